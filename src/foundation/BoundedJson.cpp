/*
 * Reads JSON text into a juce::var by recursive descent, under ceilings on length, depth, names
 * and member searches. The entry points lead to parseText, which cuts the bytes at the first zero
 * and checks length and UTF-8 before a Parser runs, since the Parser relies on that. One cursor
 * moves through the text: parseAny picks the reader for a value, and parseObject and parseArray
 * call it back for what they hold. Failure is a recorded state that callers test after a nested
 * read. The result var is assigned on success only; the member text and lists fill during the
 * parse and are emptied if it fails.
 */
#include "foundation/BoundedJson.h"

#include "foundation/DecimalText.h"
#include "platform/ExternalText.h"
#include "platform/files/RegularFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

namespace BoundedJson
{
namespace bounded_json_detail
{
using corvane::platform::ExternalText;

using DecimalText::isAsciiSpace;
using DecimalText::isDigit;

// The digit's value, 0 to 15 in either letter case, or -1 for any other character, which
// readHexUnit takes as a broken escape.
static int hexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

static bool isHighSurrogate (juce::uint32 unit) { return unit >= 0xd800 && unit <= 0xdbff; }
static bool isLowSurrogate (juce::uint32 unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

/** The unit of the four hex digits at p (moved past them), or nothing when
    fewer than four come before end. */
static std::optional<juce::uint32> readHexUnit (const char*& p, const char* end)
{
    if (end - p < 4)
        return std::nullopt;
    juce::uint32 unit = 0;
    for (int i = 0; i < 4; ++i)
    {
        // A bad digit returns before p has moved, so the caller's position is unchanged on
        // failure.
        const auto digit = hexValue (p[i]);
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up four bits: "00e9" gives 0, 0, 0xe, then 0xe9. Four
        // digits never exceed 0xffff.
        unit = (unit << 4) | (juce::uint32) digit;
    }
    p += 4;
    return unit;
}

/** A recursive reader of [begin, end), which is well-formed UTF-8 without a
    zero byte. The first failure stops it; every caller returns at once. */
class Parser
{
public:
    // Keeps pointers into the caller's text and to the caller's outputs, and owns none of them, so
    // all must outlive the parser. A null output means that the thing is not collected; a null
    // zeros also makes an escaped U+0000 a failure.
    Parser (const char* b, const char* e, const Limits& l, MemberText* m = nullptr, LoneSurrogateMembers* lone = nullptr,
            ZeroCharacterMembers* zeros = nullptr)
        : begin (b), end (e), p (b), limits (l), watched (m), loneMembers (lone), zeroMembers (zeros)
    {
    }

    juce::Result parseTop (juce::var& result)
    {
        skipWhitespace();
        // Parsed into a local first, so a failure leaves the caller's result as it was. Text that
        // is empty or all white space takes none of the branches and succeeds with a void value.
        juce::var value;
        if (p < end && *p == '{')
        {
            ++p;
            value = parseObject (1);
        }
        else if (p < end && *p == '[')
        {
            ++p;
            value = parseArray (1);
        }
        else if (p < end)
            fail ("Expected '{' or '['", p);

        if (failed())
            return juce::Result::fail (describeFailure());
        result = std::move (value);
        return juce::Result::ok();
    }

private:
    const char* const begin;
    const char* const end;
    // The next unread byte, between begin and end. Nothing relies on a terminating zero, so p is
    // compared with end before each byte is read.
    const char* p;
    const Limits limits;
    MemberText* const watched;
    LoneSurrogateMembers* const loneMembers;
    ZeroCharacterMembers* const zeroMembers;
    std::vector<std::string> memberPath;   // kept only for loneMembers and zeroMembers
    // Meaningful only once errorMessage is set. That pointer doubles as the failure flag, and no
    // copy is made of the message, so fail must be given string literals.
    const char* errorAt = nullptr;
    const char* errorMessage = nullptr;

    // The names met so far, and the members the objects' searches have
    // looked at (see Limits).
    std::unordered_set<std::string> names;
    std::uint64_t membersSearched = 0;

    // Escaped halves of a surrogate pair met alone, and escaped zeros where
    // they are listed (each read as U+FFFD).
    std::uint64_t loneSurrogates = 0;
    std::uint64_t zeroCharacters = 0;

    bool keepsMemberPath() const noexcept { return loneMembers != nullptr || zeroMembers != nullptr; }

    // Records where the parser stands now. Arrays add nothing to memberPath, and a name is read
    // before it is pushed, which is why an element counts as the member holding the array and a
    // name as its object. Comparing with the last entry drops repeats in a row: two lone halves in
    // one string list their member once.
    void listMember (std::vector<std::vector<std::string>>* members)
    {
        if (members != nullptr && (members->empty() || members->back() != memberPath))
            members->push_back (memberPath);
    }

    bool failed() const noexcept { return errorMessage != nullptr; }

    // Keeps the first message and place; a later call changes neither. It returns a void var so
    // that a reader can fail and return in one statement.
    juce::var fail (const char* message, const char* where)
    {
        if (! failed())
        {
            errorMessage = message;
            errorAt = where;
        }
        return {};
    }

    juce::String describeFailure() const
    {
        // Line and column are worked out here, on failure, so that reading does not have to track
        // them. Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the
        // column counts characters: {"é" 1} fails at the 1 with "1:6", though six bytes come
        // before it.
        int line = 1, column = 1;
        for (auto* i = begin; i < errorAt; ++i)
        {
            if (*i == '\n')
            {
                ++line;
                column = 1;
            }
            else if (((unsigned char) *i & 0xc0) != 0x80)
                ++column;
        }
        return juce::String (line) + ":" + juce::String (column) + ": error: " + errorMessage;
    }

    void skipWhitespace()
    {
        while (p < end && isAsciiSpace (*p))
            ++p;
    }

    bool matchIf (char c)
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }

    // Matches the rest of a word whose first letter is already consumed. A mismatch can leave p
    // partway through, which does no harm because parseAny then fails at the word's start. A
    // longer word such as "trueish" matches here and is refused by the object or array, which
    // finds no separator after it.
    bool matchWord (const char* rest)
    {
        for (; *rest != 0; ++rest)
            if (! matchIf (*rest))
                return false;
        return true;
    }

    // depth is the level of the object or array that holds the value; a nested one is read at
    // depth + 1, and its own reader checks that against maxDepth.
    juce::var parseAny (int depth)
    {
        skipWhitespace();
        const auto* const start = p;
        if (p == end)
            return fail ("Syntax error", start);

        const auto c = *p++;
        switch (c)
        {
            case '{': return parseObject (depth + 1);
            case '[': return parseArray (depth + 1);
            case '"':
            case '\'':
            {
                auto text = parseString (c);
                // A failed string must not pass for a value, so the bytes read before the failure
                // are dropped.
                return failed() ? juce::var() : juce::var (std::move (text));
            }
            case '-':
                // White space between the sign and the first digit is accepted, so "- 5" reads as
                // -5.
                skipWhitespace();
                if (p == end || ! isDigit (*p))
                    return fail ("Syntax error in number", p);
                return parseNumber (true);
            case 't':
                if (matchWord ("rue"))
                    return true;
                break;
            case 'f':
                if (matchWord ("alse"))
                    return false;
                break;
            case 'n':
                // A JSON null is the same void var that fail returns. Callers therefore have to
                // ask failed() and cannot tell an error from the value.
                if (matchWord ("ull"))
                    return {};
                break;
            default:
                if (isDigit (c))
                {
                    // The digit was consumed to choose the case; parseNumber needs it back.
                    p = start;
                    return parseNumber (false);
                }
                break;
        }
        return fail ("Syntax error", start);
    }

    /** p at the number's first digit. */
    juce::var parseNumber (bool negative)
    {
        const auto* const start = p;
        std::uint64_t magnitude = 0;
        bool tooLarge = false;
        for (; p < end && isDigit (*p); ++p)
        {
            const auto digit = (std::uint64_t) (*p - '0');
            // Tests before multiplying, so magnitude cannot wrap. 18446744073709551615 still fits;
            // with a final 6 instead, 1844674407370955161 exceeds the bound of 1844674407370955160
            // and tooLarge is set. The flag stays set, so what magnitude holds afterwards no
            // longer counts, and the loop goes on just to find the end of the digits.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                tooLarge = true;
            else
                magnitude = magnitude * 10 + digit;
        }

        // A fraction or exponent makes the value a double even when it is whole, so 2.0 does not
        // become an int. The number is read again from its first digit, and the sign, which lies
        // before start, is applied afterwards.
        if (p < end && (*p == 'e' || *p == 'E' || *p == '.'))
        {
            p = start;
            const auto value = DecimalText::readDouble (p, end);
            if (! value)
                return fail ("Number out of range", start);
            return negative ? -*value : *value;
        }

        // A whole number must end at a separator, so "12abc" fails here. The end of the text is
        // let through, and the enclosing object or array then reports what is missing.
        if (p < end && ! (isAsciiSpace (*p) || *p == ',' || *p == '}' || *p == ']'))
            return fail ("Syntax error in number", p);

        constexpr auto largest = (std::uint64_t) std::numeric_limits<juce::int64>::max();
        // The negative range reaches one further: 9223372036854775808 stays an int64 with a minus
        // sign and becomes a double without one.
        if (tooLarge || magnitude > largest + (negative ? 1 : 0))
        {
            // JUCE wraps it; JSON.stringify writes every whole double below
            // 1e21 in digits, so it means the double, read as JUCE reads a
            // number with a fraction. No finite double has more than 309
            // digits, and DecimalText writes the exponent of a longer run in
            // three places only.
            const auto* first = start;
            // Leading zeros are left out of the digit count, so a long run of them before a small
            // number is not taken for a huge one.
            while (first < p && *first == '0')
                ++first;
            if (p - first > std::numeric_limits<double>::max_exponent10 + 1)
                return fail ("Number out of range", start);
            const auto* digits = start;
            const auto value = DecimalText::readDouble (digits, p);
            if (! value || ! std::isfinite (*value))
                return fail ("Number out of range", start);
            return negative ? -*value : *value;
        }

        // Two's complement gives -2^63 for the one magnitude past the range.
        const auto value = negative ? (juce::int64) (0 - magnitude) : (juce::int64) magnitude;
        // Tests the magnitude and not the signed value, so 2147483647 is an int, while 2147483648
        // and -2147483648 are both int64.
        if ((magnitude >> 31) != 0)
            return value;
        return (int) value;
    }

    static juce::String stringOf (const std::string& bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    }

    /** p after the opening quote. */
    juce::String parseString (char quote) { return stringOf (parseStringBytes (quote)); }

    /** p after the opening quote: the string's UTF-8 bytes, escapes
        decoded. */
    std::string parseStringBytes (char quote)
    {
        std::string out;
        for (;;)
        {
            if (p == end)
            {
                fail ("Unexpected EOF in string constant", p);
                return {};
            }

            const auto* const from = p;
            auto c = *p++;
            // Comparing single bytes is enough to find the quote and the backslash, because every
            // byte of a multi-byte UTF-8 character is 0x80 or above. The other quote style, and a
            // raw line break, are ordinary characters here.
            if (c == quote)
                break;

            if (c != '\\')
            {
                out += c;   // the bytes of a UTF-8 sequence one by one
                continue;
            }

            if (p == end)
            {
                fail ("Unexpected EOF in string constant", p);
                return {};
            }

            c = *p++;
            switch (c)
            {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                {
                    const auto unit = readHexUnit (p, end);
                    if (! unit)
                    {
                        fail ("Syntax error in unicode escape sequence", from + 1);
                        return {};
                    }
                    if (*unit == 0)
                    {
                        // JUCE ends the string there and then misreads the rest.
                        if (zeroMembers == nullptr)
                        {
                            fail ("Unexpected EOF in string constant", p);
                            return {};
                        }
                        ++zeroCharacters;
                        listMember (zeroMembers);
                        ExternalText::appendUtf8 (out, 0xfffd);
                        break;
                    }
                    // A character beyond the Basic Multilingual Plane comes
                    // as two escapes, as JSON writers (JavaScript's
                    // JSON.stringify for a lone half, Python's json.dumps
                    // for every such character) spell it; half of a pair
                    // alone is no character and reads as U+FFFD.
                    auto codePoint = *unit;
                    if (isHighSurrogate (codePoint) && end - p >= 2 && p[0] == '\\' && p[1] == 'u')
                    {
                        auto next = p + 2;
                        if (const auto low = readHexUnit (next, end); low && isLowSurrogate (*low))
                        {
                            codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (*low - 0xdc00);
                            p = next;
                        }
                    }
                    // A joined pair is 0x10000 or more and matches neither test, so what enters
                    // here is a half without its partner.
                    if (isHighSurrogate (codePoint) || isLowSurrogate (codePoint))
                    {
                        codePoint = 0xfffd;
                        ++loneSurrogates;
                        listMember (loneMembers);
                    }
                    ExternalText::appendUtf8 (out, codePoint);
                    break;
                }
                default:
                    // Any other escaped character stands for itself, as in
                    // JUCE: \" \' \\ \/ and also \x or \é.
                    out += c;
                    while (p < end && ((unsigned char) *p & 0xc0) == 0x80)
                        out += *p++;
                    break;
            }
        }
        return out;
    }

    /** p after '{'. */
    juce::var parseObject (int depth)
    {
        // Checked before anything deeper is read, which bounds the recursion and with it the use
        // of the stack. p - 1 is the opening brace.
        if (depth > maxDepth)
            return fail ("Nested too deeply", p - 1);

        auto* object = new juce::DynamicObject();
        // The var takes shared ownership at once, so each early return below frees the object. The
        // raw pointer is good for as long as result lives.
        juce::var result (object);
        const auto* const startOfObject = p;

        for (;;)
        {
            skipWhitespace();
            const auto* const at = p;
            if (p == end)
                return fail ("Unexpected EOF in object declaration", startOfObject);

            const auto c = *p++;
            // Reached for an empty object and also after a comma, which is how {"a":1,} is
            // accepted.
            if (c == '}')
                break;
            if (c != '"')
                return fail ("Expected a property name in double-quotes", at);

            const auto* const nameAt = p;
            auto name = parseStringBytes ('"');
            if (failed())
                return {};
            if (name.empty())
                return fail ("Invalid property name", nameAt);
            // Counted before the name becomes an Identifier, which is what
            // costs (see Limits).
            if (names.insert (name).second && names.size() > (size_t) juce::jmax (0, limits.maxNames))
                return fail ("Too many distinct property names", nameAt);

            skipWhitespace();
            if (! matchIf (':'))
                return fail ("Expected ':'", p);

            skipWhitespace();
            const auto* const valueAt = p;
            // Taken after the name has been read, so the difference afterwards tells about the
            // value alone, nested values included.
            const auto loneSurrogatesBefore = loneSurrogates;
            const auto zeroCharactersBefore = zeroCharacters;
            if (keepsMemberPath())
                memberPath.push_back (name);
            auto value = parseAny (depth);
            if (keepsMemberPath())
                memberPath.pop_back();
            if (failed())
                return {};
            // At depth 1 this is a member of the outermost object, so the same name deeper down is
            // passed over. parseAny stops right behind the value, so [valueAt, p) has no white
            // space around it. A repeated name overwrites the text, in step with the value that
            // setProperty keeps.
            if (depth == 1 && watched != nullptr && name == watched->name)
            {
                watched->text.assign (valueAt, p);
                watched->hadLoneSurrogate = loneSurrogates != loneSurrogatesBefore;
                watched->hadZeroCharacter = zeroCharacters != zeroCharactersBefore;
            }

            // Setting a member searches those before it (see Limits).
            const auto maxMembers = (std::uint64_t) juce::jmax (0, limits.maxMembers);
            // Adds the members already present, which the coming search may walk through. With
            // maxMembers 4 the ceiling is 16: an object of four adds 0 + 1 + 2 + 3 = 6, two of
            // them make 12, and a third is refused at its fourth member, at 18. The sum spans all
            // objects of the text, and 64 bits hold the square of any int.
            membersSearched += (std::uint64_t) object->getProperties().size();
            if (membersSearched > maxMembers * maxMembers)
                return fail ("Too many properties in large objects", nameAt);
            object->setProperty (juce::Identifier (stringOf (name)), std::move (value));
            // Measured after setting, because a repeated name replaces a value and does not make
            // the object larger.
            if ((std::uint64_t) object->getProperties().size() > maxMembers)
                return fail ("Too many properties in one object", nameAt);

            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf ('}'))
                break;
            return fail ("Expected ',' or '}'", p);
        }
        return result;
    }

    /** p after '['. */
    juce::var parseArray (int depth)
    {
        if (depth > maxDepth)
            return fail ("Nested too deeply", p - 1);

        juce::var result { juce::Array<juce::var>() };
        // Points at the array inside result, so elements are added in place and go away with
        // result on an early return.
        auto* items = result.getArray();
        const auto* const startOfArray = p;

        for (;;)
        {
            skipWhitespace();
            // Ends an empty array and also one with a comma before the bracket: [1,] has one
            // element.
            if (matchIf (']'))
                break;
            if (p == end)
                return fail ("Unexpected EOF in array declaration", startOfArray);

            auto value = parseAny (depth);
            if (failed())
                return {};
            items->add (std::move (value));

            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf (']'))
                break;
            return fail ("Expected ',' or ']'", p);
        }
        return result;
    }
};

static juce::Result parseText (const void* bytes, size_t size, juce::var& result, const Limits& limits, MemberText* member,
                               LoneSurrogateMembers* lone = nullptr, ZeroCharacterMembers* zeros = nullptr)
{
    const auto* text = static_cast<const char*> (bytes);
    // A null pointer counts as no bytes, whatever size says; the test of size below then also
    // keeps memchr away from it.
    if (text == nullptr)
        size = 0;
    // The cut comes before the length check, so a large buffer holding a short zero-terminated
    // text is judged by the text.
    if (const auto* zero = size > 0 ? static_cast<const char*> (std::memchr (text, 0, size)) : nullptr)
        size = (size_t) (zero - text);

    if (size > maxBytes)
        return juce::Result::fail ("1:1: error: Text longer than " + juce::String ((juce::int64) maxBytes) + " bytes");
    if (! ExternalText::isValidUtf8 (text, size))
        return juce::Result::fail ("1:1: error: Text is not well-formed UTF-8");

    return Parser (text, text + size, limits, member, lone, zeros).parseTop (result);
}
} // namespace bounded_json_detail

juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, const Limits& limits)
{
    return bounded_json_detail::parseText (bytes, size, result, limits, nullptr);
}

namespace bounded_json_detail
{
// Shared by the forms that report on members. A null zeros leaves an escaped U+0000 refused.
static juce::Result parseWatching (const void* bytes, size_t size, juce::var& result, MemberText& member,
                                   LoneSurrogateMembers& lone, ZeroCharacterMembers* zeros, const Limits& limits)
{
    auto clear = [&] {
        member.text.clear();
        member.hadLoneSurrogate = false;
        member.hadZeroCharacter = false;
        lone.clear();
        if (zeros != nullptr)
            zeros->clear();
    };
    // Cleared first so that nothing from an earlier call remains, and again on failure, because
    // the parser fills these as it goes: {"id":7,"a":} has stored "7" for id before it fails.
    // member.name is the caller's input and is left alone.
    clear();
    const auto parsed = parseText (bytes, size, result, limits, &member, &lone, zeros);
    if (parsed.failed())
        clear();
    return parsed;
}
} // namespace bounded_json_detail

juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member,
                        LoneSurrogateMembers& lone, const Limits& limits)
{
    return bounded_json_detail::parseWatching (bytes, size, result, member, lone, nullptr, limits);
}

juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member,
                        LoneSurrogateMembers& lone, ZeroCharacterMembers& zeros, const Limits& limits)
{
    return bounded_json_detail::parseWatching (bytes, size, result, member, lone, &zeros, limits);
}

juce::Result parseUtf8 (const void* bytes, size_t size, juce::var& result, MemberText& member, const Limits& limits)
{
    // The list is thrown away, but member.hadLoneSurrogate still tells the caller about the
    // watched value.
    LoneSurrogateMembers ignored;
    return parseUtf8 (bytes, size, result, member, ignored, limits);
}

juce::Result parse (const juce::String& text, juce::var& result, const Limits& limits)
{
    const auto* utf8 = text.toRawUTF8();
    return parseUtf8 (utf8, std::strlen (utf8), result, limits);
}

juce::var parse (const juce::String& text)
{
    juce::var result;
    // Refused text and empty text both come back void; a caller that must tell them apart needs
    // the form that returns a Result.
    if (parse (text, result).failed())
        return {};
    return result;
}

juce::Result parseFile (const juce::File& file, juce::var& result, size_t maxFileBytes, const Limits& limits)
{
    using namespace bounded_json_detail;
    // A caller may lower the ceiling but not raise it past maxBytes. The check on the file comes
    // before loading, so an oversized one is never brought into memory.
    maxFileBytes = juce::jmin (maxFileBytes, maxBytes);
    if (! corvane::platform::RegularFile::isRegularFileOfAtMost (file, (std::int64_t) maxFileBytes))
        return juce::Result::fail ("Not a regular file of at most " + juce::String ((juce::int64) maxFileBytes)
                                   + " bytes");

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        return juce::Result::fail ("Unreadable file");
    if (block.getSize() > maxFileBytes)   // grown since it was looked at
        return juce::Result::fail ("File longer than " + juce::String ((juce::int64) maxFileBytes) + " bytes");

    // Conversion can lengthen the text, since a Latin-1 byte of 0x80 or above takes two bytes in
    // UTF-8: 40 MiB of them become 80 MiB, which parseText refuses although the file passed.
    // Failures from here on carry a line and column; the ones above do not.
    return parse (ExternalText::fromFileBytes (block.getData(), block.getSize()), result, limits);
}
} // namespace BoundedJson
