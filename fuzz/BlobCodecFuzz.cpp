// Fuzz target for the similarity data's blob codec, as the library reads its
// BLOB columns. The first byte chooses the codec (bit 0: the zlib rhythm
// blob, else the f32 blob) and, in its other bits, the melody length the
// rhythm's row holds (0 to 127 x 64 intervals); the rest is the blob.
// Besides crashes, sanitizer reports, hangs and memory past the limit, these
// are reported as crashes: a rhythm longer than its row's melody, an f32 list
// whose length is not the blob's over 4, and a list that does not encode
// back to a blob that decodes to it.

#include "FuzzSupport.h"

#include "library/database/rules/GalaxyBlobCodec.h"

#include <cstdint>
#include <cstring>

namespace
{
using namespace corvane::fuzz;

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    privateHome();   // the logger's silence
    const bool rhythm = (data[0] & 1) != 0;
    const size_t melody = (size_t) (data[0] >> 1) * 64;
    const auto* blob = data + 1;
    const auto blobSize = size - 1;

    if (rhythm)
    {
        const auto values = GalaxyBlobCodec::decodeRhythm (blob, blobSize, melody);
        if (values.size() > melody)
            mismatch ("a rhythm longer than its row's melody", juce::String ((juce::int64) values.size()));
        const auto again = GalaxyBlobCodec::encodeRhythm (values);
        if (! sameBits (GalaxyBlobCodec::decodeRhythm (again.data(), again.size(), values.size()), values))
            mismatch ("a rhythm that does not come back from its own blob", juce::String ((juce::int64) values.size()));
    }
    else
    {
        const auto values = GalaxyBlobCodec::decodeFloats (blob, blobSize);
        if (! values.empty() && values.size() * 4 != blobSize)
            mismatch ("an f32 list of another length than its blob", juce::String ((juce::int64) values.size()));
        const auto again = GalaxyBlobCodec::encodeFloats (values);
        if (! sameBits (GalaxyBlobCodec::decodeFloats (again.data(), again.size()), values))
            mismatch ("an f32 list that does not come back from its own blob", juce::String ((juce::int64) values.size()));
    }
    return 0;
}
