/*
 * Turns foreign bytes into a juce::String by picking one of UTF-8, UTF-16 and Latin-1. File
 * contents enter through fromFileBytes, which looks for a byte-order mark and passes the rest to
 * fromUtf16 or fromBytes; fromBytes cuts at the first zero byte, validates, and falls back to
 * Latin-1. Both converting paths build their result with appendUtf8, and every path ends in
 * fromValidUtf8, which relies on the earlier steps for well-formed input.
 */
#include "platform/ExternalText.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace corvane::platform
{
namespace
{
using Byte = unsigned char;

// The bytes must already be well-formed, as nothing is checked here. The end pointer bounds the
// text, so no terminating zero is needed.
juce::String fromValidUtf8 (const char* bytes, size_t size)
{
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));
}

juce::String fromValidUtf8 (const std::string& bytes) { return fromValidUtf8 (bytes.data(), bytes.size()); }

/** Text after a UTF-16 byte-order mark: pairs of surrogates combine, an
    unpaired one becomes U+FFFD, a zero unit ends the text and an odd last
    byte is ignored. */
juce::String fromUtf16 (const Byte* bytes, size_t size, bool bigEndian)
{
    const auto units = size / 2;
    // Assembles unit i from single bytes, which works at any alignment and on any host byte order:
    // 20 AC read as big-endian and AC 20 read as little-endian both give 0x20AC.
    auto unitAt = [&] (size_t i) -> juce::uint32
    {
        const auto* u = bytes + 2 * i;
        return bigEndian ? ((juce::uint32) u[0] << 8) | u[1] : ((juce::uint32) u[1] << 8) | u[0];
    };
    auto isHigh = [] (juce::uint32 u) { return u >= 0xd800 && u <= 0xdbff; };
    auto isLow = [] (juce::uint32 u) { return u >= 0xdc00 && u <= 0xdfff; };

    std::string out;
    out.reserve (units * 3 / 2);
    for (size_t i = 0; i < units; ++i)
    {
        const auto u = unitAt (i);
        if (u == 0)
            break;

        // The bound on i + 1 keeps the look-ahead inside the buffer, and ++i consumes the low half
        // so that it is not read again as unpaired. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600.
        if (isHigh (u) && i + 1 < units && isLow (unitAt (i + 1)))
            ExternalText::appendUtf8 (out, 0x10000 + ((u - 0xd800) << 10) + (unitAt (++i) - 0xdc00));
        else if (isHigh (u) || isLow (u))
            ExternalText::appendUtf8 (out, 0xfffd);
        else
            ExternalText::appendUtf8 (out, u);
    }
    return fromValidUtf8 (out);
}
} // namespace

// The lead byte takes the top bits and each following byte six more: U+20AC becomes E2 82 AC. The
// range is not checked, so callers must pass at most U+10FFFF.
void ExternalText::appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

bool ExternalText::isValidUtf8 (const void* bytes, size_t size) noexcept
{
    const auto* p = static_cast<const Byte*> (bytes);
    const auto* const end = p + size;

    while (p < end)
    {
        // Eight ASCII bytes at a time: most text read from a library is ASCII.
        std::uint64_t eight = 0;
        // The size test comes first so that memcpy never reads past the end. The mask tests the
        // top bit of each byte, so host byte order does not matter.
        if (end - p >= 8 && (std::memcpy (&eight, p, 8), (eight & 0x8080808080808080u) == 0))
        {
            p += 8;
            continue;
        }

        const Byte lead = *p;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The lead byte fixes how many continuation bytes follow and narrows
        // the range of the first one: that range is what refuses overlong
        // forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
        size_t continuations = 0;
        Byte low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            continuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            continuations = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            continuations = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;   // a stray continuation byte, C0, C1 or F5..FF

        // Equality also fails because the lead byte itself counts: E2 82 at the end leaves 2 bytes
        // where 3 are needed.
        if ((size_t) (end - p) <= continuations)
            return false;   // cut short
        // Only the first continuation byte has a narrowed range: E0 80 80 fails here since 80 is
        // below A0. The later ones need just the 10xxxxxx pattern.
        if (p[1] < low || p[1] > high)
            return false;
        for (size_t i = 2; i <= continuations; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += continuations + 1;
    }
    return true;
}

juce::String ExternalText::fromBytes (const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};

    const auto* text = static_cast<const char*> (bytes);
    // Cutting before validation keeps stray bytes after the zero from pushing good UTF-8 text into
    // the Latin-1 branch.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, size)))
        size = (size_t) (zero - text);

    if (isValidUtf8 (text, size))
        return fromValidUtf8 (text, size);

    std::string latin1;
    latin1.reserve (size * 2);
    // The Byte cast matters where char is signed: E9 must arrive as 0xE9, giving C3 A9, and not as
    // a huge value. No byte needs more than two in UTF-8, so the reserved space is enough.
    for (size_t i = 0; i < size; ++i)
        appendUtf8 (latin1, (Byte) text[i]);
    return fromValidUtf8 (latin1);
}

juce::String ExternalText::fromBytes (const juce::MemoryBlock& bytes)
{
    return fromBytes (bytes.getData(), bytes.getSize());
}

juce::String ExternalText::loadFile (const juce::File& file)
{
    juce::MemoryBlock block;
    // An unreadable file and an empty one give the same result, so a caller that must tell them
    // apart has to check the file itself.
    if (! file.loadFileAsData (block))
        return {};
    return fromFileBytes (block.getData(), block.getSize());
}

juce::String ExternalText::fromFileBytes (const void* data, size_t size)
{
    if (data == nullptr)
        return {};
    const auto* bytes = static_cast<const Byte*> (data);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return fromBytes (bytes + 3, size - 3);
    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return fromUtf16 (bytes + 2, size - 2, true);
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return fromUtf16 (bytes + 2, size - 2, false);
    return fromBytes (bytes, size);
}
} // namespace corvane::platform
