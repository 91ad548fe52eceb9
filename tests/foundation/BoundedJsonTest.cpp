// The bounded reader of outside JSON: JUCE's values for what JUCE reads
// safely, a refusal for what would overflow or over-read it.

#include "foundation/BoundedJson.h"

#include "support/MalformedUtf8.h"
#include "support/TestEnvironment.h"
#include "support/VarDifference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace bounded_json_test
{
using corvane::test::varDifference;

// Passes the length along, so a string built with an explicit size may hold zero bytes. A plain
// literal ends at its first zero when it is turned into a std::string.
juce::Result readBytes (const std::string& bytes, juce::var& result)
{
    return BoundedJson::parseUtf8 (bytes.data(), bytes.size(), result);
}

TEST (BoundedJson, readsWhatJuceReadsToTheSameValue)
{
    // Holds no expected values, since JUCE supplies them at run time. Besides ordinary JSON it
    // covers what JUCE lets through: blank text, single-quoted strings, unknown escapes, raw
    // control characters, leading zeros, a comma before the closing bracket, a name given twice,
    // and text after the first complete value.
    const char* const texts[] = {
        "",
        " \r\n\t",
        "{}",
        "[]",
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        R"(['single', "double", 'it\'s', "say \"hi\"", "both ' and \"", '[[[', "]]}"])",
        R"(["\a\b\f\n\r\t\/\\\x\q\u00e9\u20AC\uFFFF"])",
        "[\"caf\xc3\xa9 \xf0\x9f\x8e\xb9 \\\xc3\xa9\"]",
        "[\"raw\tcontrol\ncharacters\x01\"]",
        "[0, -0, 007, 2147483647, 2147483648, -2147483647, -2147483648, 9223372036854775807]",
        "[1.5, -1.5, 1e5, 1E+5, 1.e5, 2e-3, -0.0, 00.25, 1e308, 1e309, 1e400, 1e-400, 0e400]",
        "[123456789012345678.5, 0.00000000000000000000012345, 3.14159265358979323846]",
        "[- 5, -\n7.5, 1 , 2\t]",
        "[1, 2, ]",
        R"({"a": 1, })",
        R"({"a": 1, "b": 2, "a": 3})",
        R"({"k\u00e9y": {"nested": [[[], {}], [1]]}})",
        R"({"a": 1} trailing [ { text)",
        "[1]]",
        R"({"one": 1}{"two": 2})",
    };

    for (const auto* text : texts)
    {
        juce::var expected, ours;
        // Makes sure that JUCE does accept the text; without this a row could compare against a
        // value that was never read.
        ASSERT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (text), expected).wasOk()) << text;
        const auto result = readBytes (text, ours);
        ASSERT_TRUE (result.wasOk()) << text << " " << result.getErrorMessage();
        EXPECT_EQ (varDifference (ours, expected), "") << text;

        // The String entry point must give the same value as the byte one.
        juce::var fromString;
        ASSERT_TRUE (BoundedJson::parse (juce::String::fromUTF8 (text), fromString).wasOk()) << text;
        EXPECT_EQ (varDifference (fromString, expected), "") << text;
    }
}

TEST (BoundedJson, escapedSurrogatePairsAreOneCharacterAndAHalfAloneIsTheReplacementCharacter)
{
    // JUCE makes each escaped half a character of its own; the text below is
    // what every string of these must read as, in names as in values.
    struct Case
    {
        // A raw literal, so the backslashes reach the reader as JSON escapes; the utf8 member
        // holds real bytes.
        const char* json;
        const char* utf8;
        // Counts code points, not bytes: "song", one note sign and "x.mid" make 4 + 1 + 5 = 10.
        int characters;
    };
    // A pair combines as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): d83c and dfb5 give
    // 0x10000 + 0xF000 + 0x3B5 = 0x1F3B5. A high half followed by anything but a low half becomes
    // U+FFFD and what follows is read afresh, so in d83d d83d de00 the second half still finds its
    // partner.
    const Case cases[] = {
        { R"(["\ud83c\udfb5"])", "\xf0\x9f\x8e\xb5", 1 },                        // Python's json.dumps of U+1F3B5
        { R"(["song\uD83C\uDFB5x.mid"])", "song\xf0\x9f\x8e\xb5x.mid", 10 },
        { R"(['\udbff\udfff'])", "\xf4\x8f\xbf\xbf", 1 },                       // U+10FFFF, single quotes
        { R"(["\ud800\udc00\ud83d\ude00"])", "\xf0\x90\x80\x80\xf0\x9f\x98\x80", 2 },
        { R"(["a\ud83d"])", "a\xef\xbf\xbd", 2 },                                 // a high half at the end
        { R"(["\udc00 alone"])", "\xef\xbf\xbd alone", 7 },
        { R"(["\ude00\ud83d"])", "\xef\xbf\xbd\xef\xbf\xbd", 2 },               // the halves the wrong way round
        { R"(["\ud83d\ud83d\ude00"])", "\xef\xbf\xbd\xf0\x9f\x98\x80", 2 },   // a high half, then a pair
        { R"(["\ud83dx\ude00"])", "\xef\xbf\xbdx\xef\xbf\xbd", 3 },
        { R"(["\ud83d\u0041\ud83d\n"])", "\xef\xbf\xbd" "A" "\xef\xbf\xbd\n", 4 },
        { R"(["\ud83d\\ude00"])", "\xef\xbf\xbd\\ude00", 7 },                 // an escaped backslash is no escape
        { R"(["\ud7ff\ue000\uffff"])", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", 3 },   // around the surrogates
    };
    for (const auto& c : cases)
    {
        juce::var result;
        ASSERT_TRUE (readBytes (c.json, result).wasOk()) << c.json;
        const auto text = result[0].toString();
        EXPECT_EQ (std::string (text.toRawUTF8()), std::string (c.utf8)) << c.json;
        EXPECT_EQ (text.length(), c.characters) << c.json;

        if (c.json[1] != '"')
            continue;   // names are double-quoted
        juce::var named;
        // Swaps the array brackets for an object, so ["x"] becomes {"x": 1} and the same string is
        // read as a name.
        const auto object = "{" + juce::String (c.json).substring (1).dropLastCharacters (1) + ": 1}";
        ASSERT_TRUE (BoundedJson::parse (object, named).wasOk()) << object;
        ASSERT_EQ (named.getDynamicObject()->getProperties().size(), 1) << object;
        EXPECT_EQ (std::string (named.getDynamicObject()->getProperties().getName (0).toString().toRawUTF8()),
                   std::string (c.utf8))
            << object;
    }

    // An escape cut short after a high half is refused as any bad escape is.
    for (const char* text : { R"(["\ud83d\u12"])", R"(["\ud83d\uzzzz"])", R"(["\ud83d\u0000"])", R"(["\ud83d\u)" })
    {
        // The high half alone would have been accepted, so the failure has to come from the escape
        // after it.
        juce::var result;
        EXPECT_TRUE (readBytes (text, result).failed()) << text;
    }

    // Whether the watched member held a half alone, for a caller that must
    // give the value back as it came.
    for (const auto& [line, lone] : std::vector<std::pair<const char*, bool>> {
             { R"({"id": "\ud800", "x": 1})", true },
             { R"({"id": "\ud83d\ude00", "x": "\ud800"})", false },
             { R"({"x": {"id": "\ud800"}, "id": 2})", false },
             { R"({"id": ["\udfff"]})", true },
         })
    {
        juce::var result;
        // Starts at the opposite of the expected answer, so the parser has to write the flag
        // whether it is true or false. Only the outermost object's "id" is watched: the one inside
        // "x" does not count, while a half inside an array that is the value of "id" does.
        BoundedJson::MemberText id { "id", {}, ! lone };
        ASSERT_TRUE (BoundedJson::parseUtf8 (line, std::strlen (line), result, id).wasOk()) << line;
        EXPECT_EQ (id.hadLoneSurrogate, lone) << line;
    }
}

TEST (BoundedJson, saysWhichMembersHeldAHalfOfASurrogatePairAlone)
{
    using Members = BoundedJson::LoneSurrogateMembers;
    // Each entry is the path of member names leading to the half. Array positions add no step, so
    // two halves in "list" give one entry, and a half directly in the outermost array gives an
    // empty path.
    const std::vector<std::pair<const char*, Members>> cases {
        { R"({"a": "\ud83c\udfb5", "b": "\ufffd"})", {} },            // a pair, and the replacement character itself
        { R"({"params": {"arguments": {"path": "/m/\ud83c.mid", "text": "x"}}})", { { "params", "arguments", "path" } } },
        { R"({"p": {"list": ["ok", "\udfff", "\ud800"]}, "q": "\ud800"})", { { "p", "list" }, { "q" } } },
        { R"({"x": {"\ud800": 1}})", { { "x" } } },                   // in a name: the object holding it
        { R"(["\ud800", {"k": "\udbff"}])", { {}, { "k" } } },
        { R"({"a": "\ud800", "a": "fine"})", { { "a" } } },           // the value read is the last, the record stays
    };
    for (const auto& [text, expected] : cases)
    {
        juce::var result;
        BoundedJson::MemberText id { "id", {}, false };
        // Filled beforehand, so a successful parse must replace old entries and not add to them.
        Members lone { { "left over" } };
        ASSERT_TRUE (BoundedJson::parseUtf8 (text, std::strlen (text), result, id, lone).wasOk()) << text;
        EXPECT_EQ (lone, expected) << text;
    }

    // A text refused records nothing.
    const char* refused = R"({"a": "\ud800", "b": })";
    juce::var result;
    BoundedJson::MemberText id { "id", {}, false };
    // The half in "a" has been passed by the time the missing value of "b" is found, so what was
    // noted up to then must not reach the caller.
    BoundedJson::LoneSurrogateMembers lone;
    EXPECT_TRUE (BoundedJson::parseUtf8 (refused, std::strlen (refused), result, id, lone).failed());
    EXPECT_TRUE (lone.empty());
}

TEST (BoundedJson, refusesWhatJuceRefuses)
{
    // The outermost value has to be an object or an array, which rules out 42, true and a bare
    // string. Names must be double-quoted and not empty, and an escaped zero character is refused.
    for (const char* text : { "{", "[", "42", "\"text\"", "true", "x", R"({'a': 1})", R"({"": 1})", R"(["\u0000"])",
                              R"(["\u12G4"])", R"(["\u12)", R"(["unterminated)", "[\"\\", "[1 2]", R"({"a" 1})",
                              "[1,,2]", "[,]", "[truex]", "[nul]", "[1.5x]", "[1e]", "[1e+]", "[01a]", R"({"a":})",
                              R"({"a":1 "b":2})", "[1}", R"({"a":1])", "[{]}" })
    {
        // The starting value shows that a refused text leaves the caller's variable alone.
        juce::var juceResult, ours = "untouched";
        ASSERT_TRUE (juce::JSON::parse (text, juceResult).failed()) << text;
        const auto result = readBytes (text, ours);
        EXPECT_TRUE (result.failed()) << text;
        // Refusals put the position first, as line:column, and then ": error: " and the reason.
        EXPECT_TRUE (result.getErrorMessage().contains (": error: ")) << result.getErrorMessage();
        EXPECT_EQ (ours.toString(), "untouched") << text;
        // The overload without a Result has no way to report the reason; it returns a void var.
        EXPECT_TRUE (BoundedJson::parse (juce::String (text)).isVoid()) << text;
    }
}

TEST (BoundedJson, wholeNumbersPastTheInt64RangeAreTheDoublesTheyMean)
{
    // JUCE wraps these; JSON.stringify writes 1e20 as the first one.
    struct Case
    {
        std::string text;
        double value;
    };
    // 9223372036854775808 is the first whole number above the signed 64-bit range. The twenty-one
    // nines have no exact double and take the nearest one, 1e21. Leading zeros must not count
    // towards the size of a number, or the padded 18446744073709551616 would be misjudged.
    const Case cases[] = {
        { "100000000000000000000", 1e20 },
        { "-100000000000000000000", -1e20 },
        { "9223372036854775808", 9223372036854775808.0 },
        { "-9223372036854775809", -9223372036854775808.0 },
        { "18446744073709551616", 18446744073709551616.0 },
        { "0000000000000000000000018446744073709551616", 18446744073709551616.0 },
        { "123456789012345678901234567890", 123456789012345678901234567890.0 },
        { "999999999999999999999", 1e21 },
        { "1" + std::string (308, '0'), 1e308 },
    };
    for (const auto& c : cases)
    {
        juce::var ours;
        const auto result = readBytes ("{\"n\": " + c.text + "}", ours);
        ASSERT_TRUE (result.wasOk()) << c.text << " " << result.getErrorMessage();
        // Needed besides the comparison below, because the cast to double would also accept an
        // integer var.
        EXPECT_TRUE (ours["n"].isDouble()) << c.text;
        EXPECT_EQ ((double) ours["n"], c.value) << c.text;
    }

    // The ends of the 64-bit range stay whole numbers, read exactly.
    juce::var ends;
    ASSERT_TRUE (readBytes ("[9223372036854775807, -9223372036854775808, 2147483648, -2147483648]", ends).wasOk());
    // The type is checked as well as the value: a double cannot hold 9223372036854775807 and would
    // round it up to 9223372036854775808.
    EXPECT_TRUE (ends[0].isInt64() && (juce::int64) ends[0] == std::numeric_limits<juce::int64>::max());
    EXPECT_TRUE (ends[1].isInt64() && (juce::int64) ends[1] == std::numeric_limits<juce::int64>::min());
    EXPECT_TRUE (ends[2].isInt64() && (juce::int64) ends[2] == 2147483648LL);
    EXPECT_TRUE (ends[3].isInt64() && (juce::int64) ends[3] == -2147483648LL);
}

TEST (BoundedJson, refusesNumbersPastADoubleOrWithExponentsJuceWouldOverflowOn)
{
    // A double holds no whole number of 309 digits from 2e308 up, and JUCE's
    // reader overflows an int on the exponents.
    const auto twoE308 = "[2" + std::string (308, '0') + "]";
    const auto tenE309 = "[-1" + std::string (309, '0') + "]";
    const auto thousandDigits = "[" + std::string (1000, '7') + "]";
    // 2147483648 is one more than an int can hold. The exponent is judged by itself, so
    // 0e9999999999 is refused although its value would be zero, whereas 1e400 is read as JUCE
    // reads it. The text without its closing bracket shows that the number is reported before the
    // missing bracket.
    for (const auto& text : { twoE308, tenE309, thousandDigits, std::string ("[0e9999999999]"), std::string ("[0e9999999999"),
                              std::string ("[1e2147483648]"), std::string ("[1.5e-99999999999]") })
    {
        juce::var ours = "untouched";
        const auto result = readBytes (text, ours);
        EXPECT_TRUE (result.getErrorMessage().endsWith (": error: Number out of range")) << text.substr (0, 40) << " " << result.getErrorMessage();
        EXPECT_EQ (ours.toString(), "untouched");
    }
}

TEST (BoundedJson, namesAndMembersPastTheLimitsAreRefused)
{
    // Each distinct name costs a place in JUCE's global pool of names, each
    // member a search of the members before it in its object.
    BoundedJson::Limits small;
    // Small enough to reach both limits with short texts, and different so that a row can reach
    // one without the other.
    small.maxNames = 4;
    small.maxMembers = 3;

    struct Case
    {
        const char* text;
        // The column is that of the name's first character after its quote. In the row refused at
        // 1:36, four objects of 8 characters each, commas included, follow the opening bracket, so
        // the fifth object starts at 34, its quote is at 35 and the "e" at 36.
        const char* refusal;   // nullptr when read
    };
    // A repeated name replaces its member, so a fourth "a" fits into a full object. For the
    // searches, the three members of an object look at 0, 1 and 2 earlier ones, 3 in total. Three
    // objects use up 9, which is 3 * 3. In the fourth object "a" looks at none and "b" at one, the
    // tenth, so the refusal falls on "b" at column 70.
    const Case cases[] = {
        { R"([{"a":0},{"b":0},{"c":0},{"d":0}])", nullptr },
        { R"([{"a":0},{"b":0},{"c":0},{"d":0},{"e":0}])", "1:36: error: Too many distinct property names" },
        // A name counts once however often it comes, and as its decoded bytes.
        { R"([{"a":0,"a":1,"a":2,"a":3,"a":4},{"\u0061":0},{"b":{"c":{"d":0}}}])", nullptr },
        { R"([{"a":{"b":{"c":{"d":{"e":0}}}}}])", "1:24: error: Too many distinct property names" },
        { R"({"a":0,"b":0,"c":0})", nullptr },
        { R"({"a":0,"b":0,"c":0,"a":1})", nullptr },
        { R"({"a":0,"b":0,"c":0,"d":0})", "1:21: error: Too many properties in one object" },
        // The searches of all objects together look at no more than
        // maxMembers * maxMembers members: here three full objects.
        { R"([{"a":0,"b":0,"c":0},{"a":0,"b":0,"c":0},{"a":0,"b":0,"c":0}])", nullptr },
        { R"([{"a":0,"b":0,"c":0},{"a":0,"b":0,"c":0},{"a":0,"b":0,"c":0},{"a":0,"b":0,"c":0}])",
          "1:70: error: Too many properties in large objects" },
    };
    for (const auto& c : cases)
    {
        juce::var result = "untouched";
        const auto outcome = BoundedJson::parseUtf8 (c.text, std::strlen (c.text), result, small);
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE (outcome.wasOk()) << c.text << " " << outcome.getErrorMessage();
            EXPECT_TRUE (result.isObject() || result.isArray()) << c.text;
        }
        else
        {
            EXPECT_EQ (outcome.getErrorMessage(), c.refusal) << c.text;
            EXPECT_EQ (result.toString(), "untouched") << c.text;
        }
    }

    // The defaults: one object per name, as in the text that took minutes
    // before names were counted.
    auto objectPerName = [] (int count) {
        // Each object brings one new name and one member, so the name limit is the one reached.
        // The comma left before the closing bracket is accepted by the reader.
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += "{\"k" + std::to_string (i) + "\":0},";
        return text + "]";
    };
    const BoundedJson::Limits defaults;
    juce::var result;
    // A count equal to the limit is still read; one more is refused.
    EXPECT_TRUE (readBytes (objectPerName (defaults.maxNames), result).wasOk());
    EXPECT_EQ (result.size(), defaults.maxNames);
    const auto outcome = readBytes (objectPerName (defaults.maxNames + 1), result);
    EXPECT_TRUE (outcome.getErrorMessage().endsWith (": error: Too many distinct property names")) << outcome.getErrorMessage();

    auto oneObject = [] (int count) {
        std::string text = "{";
        for (int i = 0; i < count; ++i)
            text += "\"k" + std::to_string (i) + "\":0,";
        return text + "}";
    };
    // These names are distinct too, so this passes only while maxNames is at least maxMembers.
    EXPECT_TRUE (readBytes (oneObject (defaults.maxMembers), result).wasOk());
    EXPECT_EQ (result.getDynamicObject()->getProperties().size(), defaults.maxMembers);
    EXPECT_TRUE (readBytes (oneObject (defaults.maxMembers + 1), result).getErrorMessage().endsWith ("Too many properties in one object"));
}

TEST (BoundedJson, refusesTheSpellingsJuceReadsByAccident)
{
    // JUCE reads "[-x]" as [-72] and "[-]" runs its number into the bracket.
    juce::var juceResult;
    ASSERT_TRUE (juce::JSON::parse ("[-x]", juceResult).wasOk());
    // The character code of "x" is 120; taken as a digit it gives 120 - 48 = 72, and the minus
    // sign makes it -72.
    EXPECT_EQ ((int) juceResult[0], -72);

    // U+2003 is white space to JUCE in a UTF-8 locale only.
    for (const char* text : { "[-x]", "[-]", "[- ]", "[-\"1\"]", "[1,\xe2\x80\x83" "2]", "\xc2\xa0[]" })
    {
        // A minus sign needs a digit after it, though white space may stand between them, as "- 5"
        // in the first test shows. White space outside ASCII, here U+2003 and the no-break space
        // U+00A0, is refused whatever the locale.
        juce::var ours;
        EXPECT_TRUE (readBytes (text, ours).failed()) << text;
    }
}

TEST (BoundedJson, nestingIsCountedOutsideStringsOfBothQuoteStyles)
{
    // The prefix opens brackets of its own that the caller has to close and to count.
    auto nested = [] (const juce::String& prefix, int depth) {
        return prefix + juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
    };
    auto objects = [] (int depth) {
        return juce::String::repeatedString ("{\"a\":", depth) + "0" + juce::String::repeatedString ("}", depth);
    };
    struct Case
    {
        juce::String text;
        bool accepted;
    };
    // An enclosing object or array uses up one level, so maxDepth - 1 is the most that fits inside
    // it. The rows with a quote character inside a string expect a refusal at maxDepth: if that
    // quote were taken for the start or end of a string, the brackets behind it would be skipped
    // as text and the nesting missed.
    const Case cases[] = {
        { nested ("", BoundedJson::maxDepth), true },
        { nested ("", BoundedJson::maxDepth + 1), false },
        { "{\"a\":" + nested ("", BoundedJson::maxDepth - 1) + "}", true },
        { "{\"a\":" + nested ("", BoundedJson::maxDepth) + "}", false },
        // A double quote inside a single-quoted string opens nothing.
        { "['\"'," + nested ("", BoundedJson::maxDepth) + "]", false },
        { "['\"'," + nested ("", BoundedJson::maxDepth - 1) + "]", true },
        { "[\"'\"," + nested ("", BoundedJson::maxDepth) + "]", false },
        // Brackets inside strings of either style never count.
        { "[\"" + juce::String::repeatedString ("[", 5000) + "\", '" + juce::String::repeatedString ("{", 5000) + "']",
          true },
        { "[\"\\\"\"," + nested ("", BoundedJson::maxDepth) + "]", false },
        { objects (BoundedJson::maxDepth), true },
        { objects (BoundedJson::maxDepth + 1), false },
    };
    for (const auto& c : cases)
    {
        juce::var result;
        const auto outcome = BoundedJson::parse (c.text, result);
        EXPECT_EQ (outcome.wasOk(), c.accepted) << c.text.substring (0, 40) << " " << outcome.getErrorMessage();
        if (! c.accepted)
        {
            EXPECT_TRUE (outcome.getErrorMessage().contains ("error: Nested too deeply")) << c.text.substring (0, 40);
        }
    }

    // A megabyte of brackets is refused without reading past the limit.
    const std::string deep (1 << 20, '[');
    juce::var result;
    const auto outcome = readBytes (deep, result);
    ASSERT_TRUE (outcome.failed());
    // Each bracket takes one column, so the position reported is that of the first bracket past
    // the limit, not the end of the text.
    EXPECT_TRUE (outcome.getErrorMessage().startsWith ("1:" + juce::String (BoundedJson::maxDepth + 1) + ": error: Nested"))
        << outcome.getErrorMessage();
}

TEST (BoundedJson, textMustBeWellFormedUtf8)
{
    for (const auto& [what, bytes] : corvane::test::malformedUtf8)
    {
        // Wraps the bytes in an otherwise correct array with one string, so the encoding is all
        // that can be refused.
        std::string text = "[\"";
        text.append (bytes.begin(), bytes.end());
        text += "\"]";
        juce::var result;
        EXPECT_TRUE (readBytes (text, result).failed()) << what;

        // A String made from the bytes without a check holds them as they are.
        EXPECT_TRUE (BoundedJson::parse (juce::String::fromUTF8 (text.data(), (int) text.size())).isVoid()) << what;
    }

    // Outside strings too; the fuzzing found single bytes like these.
    for (const auto* bytes : { "\xc5", "\xeb", "[\xc5]", "{\"n\":\xb2\xb2}" })
    {
        juce::var result;
        EXPECT_TRUE (readBytes (bytes, result).failed()) << bytes;
    }
}

TEST (BoundedJson, theTextEndsAtItsFirstZeroByteAndItsLengthIsBounded)
{
    juce::var result;
    // The length is given because the text holds a zero byte: 3 for "[1]", 1 for the zero, 1 for
    // \xff and 8 for " garbage" make 13. The \xff would be refused as UTF-8, so success shows that
    // nothing after the zero is examined.
    ASSERT_TRUE (readBytes (std::string ("[1]\0\xff garbage", 13), result).wasOk());
    EXPECT_EQ (result.size(), 1);
    // Cut at the zero this is "[1,", an array that never closes, even though the bytes after it
    // would have completed it.
    EXPECT_TRUE (readBytes (std::string ("[1,\0 2]", 7), result).failed());
    // A null pointer counts as empty text whatever length comes with it, and the value of the
    // earlier parse is replaced by void.
    EXPECT_TRUE (BoundedJson::parseUtf8 (nullptr, 10, result).wasOk());
    EXPECT_TRUE (result.isVoid());

    // A complete "[]" followed by blanks would be accepted if shorter, so one byte over the limit
    // is the sole reason to refuse it.
    std::string longest (BoundedJson::maxBytes + 1, ' ');
    longest[0] = '[';
    longest[1] = ']';
    const auto outcome = readBytes (longest, result);
    EXPECT_TRUE (outcome.failed());
    EXPECT_TRUE (outcome.getErrorMessage().contains ("longer than"));
}

TEST (BoundedJson, theDeepNestingFoundByFuzzingIsRefused)
{
    const auto file = corvane::test::fixturesFolder().getChildFile ("json__deep-nesting-4KiB.json");
    // A missing file is refused too, so without this check the test could fail for a reason
    // unrelated to nesting.
    ASSERT_TRUE (file.existsAsFile());
    juce::var result;
    const auto outcome = BoundedJson::parseFile (file, result);
    ASSERT_TRUE (outcome.failed());
    EXPECT_TRUE (outcome.getErrorMessage().contains ("Nested too deeply")) << outcome.getErrorMessage();
}

TEST (BoundedJson, filesAreReadAsExternalTextReadsThemWithinTheirSize)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home();
    // The rows of the table all write to the same name, each replacing the file of the row before.
    auto write = [&folder] (const char* name, const std::string& bytes) {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    };

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;   // the first element's text, or nullptr for a refusal
    };
    // The UTF-16 rows give their length because they are full of zero bytes: 2 for the byte-order
    // mark and 2 for each of five characters make 12. In the Latin-1 row a lone \xe9 is not valid
    // UTF-8; parseUtf8 would refuse it, but a file with such bytes is read as Latin-1 and yields
    // the same accented letter.
    const Case cases[] = {
        { "UTF-8", "[\"caf\xc3\xa9\"]", "caf\xc3\xa9" },
        { "UTF-8 byte-order mark", "\xef\xbb\xbf[\"a\"]", "a" },
        { "UTF-16 little-endian", std::string ("\xff\xfe[\0\"\0\xe9\0\"\0]\0", 12), "\xc3\xa9" },
        { "UTF-16 big-endian", std::string ("\xfe\xff\0[\0\"\0\xe9\0\"\0]", 12), "\xc3\xa9" },
        { "Latin-1", "[\"caf\xe9\"]", "caf\xc3\xa9" },
        { "an overflowing exponent", "[1e9999999999]", nullptr },
    };
    for (const auto& c : cases)
    {
        juce::var result;
        const auto outcome = BoundedJson::parseFile (write ("case.json", c.bytes), result);
        EXPECT_EQ (outcome.wasOk(), c.expected != nullptr) << c.what << " " << outcome.getErrorMessage();
        if (c.expected != nullptr)
        {
            EXPECT_STREQ (result[0].toString().toRawUTF8(), c.expected) << c.what;
        }
    }

    juce::var result;
    const auto sized = write ("sized.json", "[1234]");
    // "[1234]" is 6 bytes long, and a limit equal to the size still lets the file through.
    EXPECT_TRUE (BoundedJson::parseFile (sized, result, 6).wasOk());
    EXPECT_TRUE (BoundedJson::parseFile (sized, result, 5).failed());
    EXPECT_TRUE (BoundedJson::parseFile (folder.getChildFile ("missing.json"), result).failed());
    EXPECT_TRUE (BoundedJson::parseFile (folder, result).failed());

    // A FIFO would block a reader that opened it.
    const auto fifo = folder.getChildFile ("fifo.json");
    // Checked, because a path where no FIFO was made would be refused as a missing file and prove
    // nothing.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (BoundedJson::parseFile (fifo, result).failed());
}
} // namespace bounded_json_test
