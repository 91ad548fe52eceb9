// Fuzz target for BoundedJson, the reader of outside JSON, and DecimalText,
// its number reader. Besides crashes and sanitizer reports, these are
// reported as crashes:
// - the bytes and a juce::String made of them unchecked read differently;
// - a string or member name read is not UTF-8;
// - text the reader takes reads to another value than JUCE's own reader
//   gives it, checked whenever JUCE can read it without overflowing (no run
//   of more than 18 digits, which JUCE gathers in an int64 before it looks
//   for a fraction, and no escaped surrogate, which JUCE keeps as a
//   character of its own where the reader decodes the pair);
// - a number DecimalText reads differs from JUCE's reading of it.

#include "FuzzSupport.h"

#include "foundation/BoundedJson.h"
#include "foundation/DecimalText.h"
#include "platform/ExternalText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using namespace corvane::fuzz;

bool hasLongDigitRun (const char* text, size_t size)
{
    size_t run = 0;
    for (size_t i = 0; i < size; ++i)
        if ((run = (text[i] >= '0' && text[i] <= '9') ? run + 1 : 0) > 18)
            return true;
    return false;
}

/** "\\u" followed by D800..DFFF (also after an escaped backslash, which only
    skips more). */
bool hasSurrogateEscape (const char* text, size_t size)
{
    for (size_t i = 0; i + 3 < size; ++i)
        if (text[i] == '\\' && text[i + 1] == 'u' && (text[i + 2] == 'd' || text[i + 2] == 'D')
            && juce::String ("89abcdefABCDEF").containsChar (text[i + 3]))
            return true;
    return false;
}

/** Every string and member name of the value is well-formed UTF-8. */
bool allTextIsUtf8 (const juce::var& value)
{
    if (value.isString())
        return isUtf8 (value.toString());
    if (const auto* items = value.getArray())
        return std::all_of (items->begin(), items->end(), [] (const juce::var& item) { return allTextIsUtf8 (item); });
    if (auto* object = value.getDynamicObject())
        for (const auto& member : object->getProperties())
            if (! isUtf8 (member.name.toString()) || ! allTextIsUtf8 (member.value))
                return false;
    return true;
}

void checkDecimalText (const char* text, size_t size)
{
    const auto copy = juce::String::fromUTF8 (text, (int) size);

    const char* p = text;
    if (const auto value = DecimalText::readDouble (p, text + size))
    {
        auto juceEnd = copy.getCharPointer();
        const auto expected = juce::CharacterFunctions::readDoubleValue (juceEnd);
        const bool same = std::isnan (expected) ? std::isnan (*value) : std::memcmp (&expected, &*value, sizeof (double)) == 0;
        if (! same || p - text != juceEnd.getAddress() - copy.toRawUTF8())
            mismatch ("DecimalText::readDouble differs from JUCE", copy.substring (0, 40));
    }

    // atoi, behind String::getIntValue, wraps only values out of the range.
    if (const auto value = DecimalText::readInt (copy); value && *value != copy.getIntValue())
        mismatch ("DecimalText::readInt differs from JUCE", copy.substring (0, 40));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    privateHome();
    const auto* text = reinterpret_cast<const char*> (data);
    const auto* zero = size > 0 ? static_cast<const char*> (std::memchr (text, 0, size)) : nullptr;
    const auto length = zero != nullptr ? (size_t) (zero - text) : size;

    juce::var fromBytes;
    const auto read = BoundedJson::parseUtf8 (data, size, fromBytes);

    juce::var fromString;
    const auto unchecked = juce::String::fromUTF8 (text, (int) size);
    if (BoundedJson::parse (unchecked, fromString).wasOk() != read.wasOk()
        || (read.wasOk() && varDifference (fromBytes, fromString).isNotEmpty()))
        mismatch ("bytes and an unchecked String read differently", read.getErrorMessage());

    if (read.wasOk() && ! allTextIsUtf8 (fromBytes))
        mismatch ("a string read is not UTF-8", {});

    if (! corvane::platform::ExternalText::isValidUtf8 (text, length))
        return 0;

    if (read.wasOk() && ! hasLongDigitRun (text, length) && ! hasSurrogateEscape (text, length))
    {
        juce::var expected;
        const auto copy = juce::String::fromUTF8 (text, (int) length);
        if (juce::JSON::parse (copy, expected).failed())
            mismatch ("BoundedJson takes text JUCE refuses", copy.substring (0, 60));
        if (const auto d = varDifference (fromBytes, expected); d.isNotEmpty())
            mismatch ("BoundedJson reads another value than JUCE", d);
    }

    checkDecimalText (text, length);
    return 0;
}
