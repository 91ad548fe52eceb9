/*
 * Turns float lists into little-endian byte blobs and back, with an optional zlib layer for
 * rhythms. The rhythm functions wrap the plain ones: encoding makes the float bytes and then
 * deflates them, decoding inflates under a size limit and then hands the bytes to decodeFloats().
 * The only state kept between calls is one deflate stream per thread.
 */
#include "library/database/rules/GalaxyBlobCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

std::vector<juce::uint8> GalaxyBlobCodec::encodeFloats (const std::vector<float>& values)
{
    std::vector<juce::uint8> blob (values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Copying the bits and shifting them out gives the same bytes on any host byte order: 1.0f
        // has the bits 0x3f800000 and is stored as 00 00 80 3f.
        juce::uint32 bits;
        std::memcpy (&bits, &values[i], 4);
        blob[4 * i + 0] = (juce::uint8) (bits & 0xff);
        blob[4 * i + 1] = (juce::uint8) ((bits >> 8) & 0xff);
        blob[4 * i + 2] = (juce::uint8) ((bits >> 16) & 0xff);
        blob[4 * i + 3] = (juce::uint8) (bits >> 24);
    }
    return blob;
}

std::vector<float> GalaxyBlobCodec::decodeFloats (const void* data, size_t numBytes)
{
    // An empty blob is a valid empty list, so it returns without a log line; a length that is no
    // multiple of four is logged as corrupt.
    if (data == nullptr || numBytes == 0)
        return {};
    if (numBytes % 4 != 0)
    {
        juce::Logger::writeToLog ("GalaxyBlobCodec corrupt f32 blob size: " + juce::String ((juce::uint64) numBytes));
        return {};
    }

    auto* bytes = static_cast<const juce::uint8*> (data);
    std::vector<float> values (numBytes / 4);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Assembling the value from single bytes means the blob pointer needs no float alignment.
        const juce::uint32 bits = (juce::uint32) bytes[4 * i]
                                | ((juce::uint32) bytes[4 * i + 1] << 8)
                                | ((juce::uint32) bytes[4 * i + 2] << 16)
                                | ((juce::uint32) bytes[4 * i + 3] << 24);
        std::memcpy (&values[i], &bits, 4);
    }
    return values;
}

std::vector<juce::uint8> GalaxyBlobCodec::encodeRhythm (const std::vector<float>& values)
{
    const auto raw = encodeFloats (values);
    if (raw.empty())
        return {};

    // Setting up a deflate state allocates about 260 KB, which costs more
    // than compressing a rhythm; each thread keeps one and resets it, which
    // gives the same bytes as a fresh state.
    struct Deflater
    {
        Deflater() { ready = deflateInit2 (&stream, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
        ~Deflater()
        {
            if (ready)
                deflateEnd (&stream);
        }
        // Must be zeroed before deflateInit2, which reads the allocator fields; null there selects
        // zlib's own allocator.
        z_stream stream {};
        bool ready = false;
    };
    thread_local Deflater deflater;
    // The reset also clears whatever an earlier call left behind, including one that ended in an
    // error.
    if (! deflater.ready || deflateReset (&deflater.stream) != Z_OK)
        return {};
    auto& stream = deflater.stream;

    std::vector<juce::uint8> out (deflateBound (&stream, (uLong) raw.size()));
    stream.next_in = const_cast<Bytef*> (raw.data());
    stream.avail_in = (uInt) raw.size();
    stream.next_out = out.data();
    stream.avail_out = (uInt) out.size();

    // The bound is large enough for one finishing call; loop anyway in case a
    // zlib build reports less.
    int rc = Z_OK;
    while ((rc = deflate (&stream, Z_FINISH)) == Z_OK)
    {
        // Z_OK here means the output ran out before the stream was finished. The position is kept
        // as a count because resize may move the buffer, which would leave next_out dangling.
        const auto used = out.size() - stream.avail_out;
        out.resize (out.size() * 2);
        stream.next_out = out.data() + used;
        stream.avail_out = (uInt) (out.size() - used);
    }
    const auto produced = out.size() - stream.avail_out;

    if (rc != Z_STREAM_END)
        return {};
    out.resize (produced);
    return out;
}

// Output is collected in chunks of up to 16384 bytes, so memory grows with what the stream really
// yields, not with maxValues.
std::vector<float> GalaxyBlobCodec::decodeRhythm (const void* data, size_t numBytes, size_t maxValues)
{
    if (data == nullptr || numBytes == 0)
        return {};

    z_stream stream {};
    if (inflateInit2 (&stream, 15) != Z_OK)
        return {};

    stream.next_in = const_cast<Bytef*> (static_cast<const Bytef*> (data));
    stream.avail_in = (uInt) numBytes;

    // One byte past the most the row can hold tells a stream that holds more.
    const auto maxBytes = maxValues <= (SIZE_MAX - 1) / 4 ? maxValues * 4 : SIZE_MAX - 1;
    std::vector<juce::uint8> out;
    juce::uint8 chunk[16384];
    bool tooLong = false;
    for (;;)
    {
        stream.next_out = chunk;
        // out holds at most maxBytes here, so at least one byte is offered and the subtraction
        // cannot wrap. For 10000 values maxBytes is 40000, and a full stream is offered 16384,
        // 16384 and then 7233 bytes; filling that last one shows it is too long.
        stream.avail_out = (uInt) std::min (sizeof (chunk), maxBytes + 1 - out.size());
        const auto offered = stream.avail_out;
        const int rc = inflate (&stream, Z_NO_FLUSH);
        out.insert (out.end(), chunk, chunk + (offered - stream.avail_out));
        if (out.size() > maxBytes)
        {
            tooLong = true;
            break;
        }
        // A damaged stream keeps what it produced before the damage.
        if (rc != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    // Comes before the checks below so that each of their returns has already released the inflate
    // state.
    inflateEnd (&stream);

    if (tooLong)
    {
        juce::Logger::writeToLog ("GalaxyBlobCodec zlib rhythm blob holds more than " + juce::String ((juce::uint64) maxValues)
                                  + " values: " + juce::String ((juce::uint64) numBytes) + " bytes");
        return {};
    }

    if (out.empty())
    {
        juce::Logger::writeToLog ("GalaxyBlobCodec corrupt zlib rhythm blob size: " + juce::String ((juce::uint64) numBytes));
        return {};
    }
    // The length check there applies to partial output too: a stream cut off after 8 bytes gives
    // two values, one cut off after 10 gives none.
    return decodeFloats (out.data(), out.size());
}
