// JSON text that strict parsers accept.

#include "foundation/StrictJson.h"

#include <gtest/gtest.h>

namespace strict_json_test
{
TEST (StrictJson, escapesEveryControlCharacterAsAUnicodeEscape)
{
    // Control characters without a short form get four lower-case hex digits, and so does 0x7f. A
    // code point above 0xFFFF becomes a surrogate pair: 0x1f600 less 0x10000 is 0xf600, whose
    // upper ten bits give 0xd83d and lower ten bits 0xde00.
    const std::vector<std::pair<juce::juce_wchar, const char*>> cases {
        { 0x07, "\"\\u0007\"" }, { 0x0b, "\"\\u000b\"" }, { 0x1f, "\"\\u001f\"" }, { 0x7f, "\"\\u007f\"" },
        { '\n', "\"\\n\"" },     { '\t', "\"\\t\"" },     { '"', "\"\\\"\"" },    { '\\', "\"\\\\\"" },
        { 0x2014, "\"\\u2014\"" }, { 0x1f600, "\"\\ud83d\\ude00\"" },
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ (StrictJson::toSingleLine (juce::String::charToString (c)), expected) << (int) c;
}

TEST (StrictJson, valuesJsonLacksBecomeNullAndTheLayoutIsJucesSingleLine)
{
    // The var built from this pointer below holds a counted reference and frees the object, so it
    // must not be deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("u", juce::var::undefined());
    object->setProperty ("inf", std::numeric_limits<double>::infinity());
    object->setProperty ("d", 0.25);
    // A whole double keeps its ".0", which tells it apart from an integer such as "big".
    object->setProperty ("one", 1.0);
    object->setProperty ("big", (juce::int64) 9007199254740991LL);
    object->setProperty ("list", juce::Array<juce::var> { true, juce::var(), "x" });
    EXPECT_EQ (StrictJson::toSingleLine (juce::var (object)),
               "{\"u\": null, \"inf\": null, \"d\": 0.25, \"one\": 1.0, \"big\": 9007199254740991, "
               "\"list\": [true, null, \"x\"]}");
}

TEST (StrictJson, roundTripsThroughJucesParser)
{
    const auto text = juce::String::charToString (7) + "a\"b\\c" + juce::String::charToString (0x2014);
    juce::var parsed;
    // The brackets make the text a one-element array, so the string under test comes back as
    // parsed[0].
    ASSERT_TRUE (juce::JSON::parse ("[" + StrictJson::toSingleLine (text) + "]", parsed).wasOk());
    EXPECT_EQ (parsed[0].toString(), text);
}
} // namespace strict_json_test
