/*
 * Turns the bytes of a settings file into name and value pairs in one forward pass. The static
 * read functions cut, measure and check the bytes first; a Reader then walks them with a cursor
 * that never moves back, one method per piece of syntax. The first failure is kept in a shared
 * reason, and methods return early once it is set. Pairs collect in the Reader and become the
 * returned array only when the root element was read to its end, so a refused file yields no
 * partial settings.
 */
#include "foundation/LegacyPropertiesXml.h"

#include "platform/ExternalText.h"
#include "platform/files/RegularFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace legacy_properties_xml_detail
{
static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// JUCE's reader takes other letters in names only where the process locale
// calls them letters; the writer's names are ASCII.
static bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

// The span `a` has no terminator, so its length is compared first and the loop never leaves it;
// `b` must end in a zero. Only ASCII letters fold, independent of the locale: "Value" equals
// "VALUE".
static bool equalsIgnoringAsciiCase (const char* a, size_t length, const char* b)
{
    if (std::strlen (b) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        auto x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = (char) (x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = (char) (y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

static juce::String textOf (const char* from, const char* to)
{
    // JUCE looks at the first byte of even an empty range.
    if (from == to)
        return {};
    return juce::String (juce::CharPointer_UTF8 (from), juce::CharPointer_UTF8 (to));
}

/** A span of the text: a name as written. */
struct Span
{
    // Points into the text being read and owns nothing, so a Span is valid only while those bytes
    // live.
    const char* start = nullptr;
    size_t length = 0;
    bool is (const char* name) const { return equalsIgnoringAsciiCase (start, length, name); }
};

/** Reads [p, end), which is well-formed UTF-8 without a zero byte. The first
    failure records its reason; every caller returns at once. */
class Reader
{
public:
    Reader (const char* b, const char* e) : p (b), end (e) {}

    // Good for one call per Reader, since the cursor, the reason and the collected entries are not
    // reset. whyRefused is written only on refusal.
    std::optional<juce::StringPairArray> readDocument (juce::String& whyRefused)
    {
        readProlog();
        if (! failed() && ! startsWith ("<"))
            fail ("no root element");
        Span tag;
        bool selfClosing = false;
        if (! failed())
            readStartTag (tag, selfClosing, nullptr);
        if (! failed() && ! tag.is ("PROPERTIES"))
            fail ("the root element is not PROPERTIES");
        // A self-closed root, <PROPERTIES/>, is a valid empty list and gives an empty array rather
        // than nothing.
        if (! failed() && ! selfClosing)
            readPropertiesContent (tag);

        if (failed())
        {
            whyRefused = reason;
            return std::nullopt;
        }

        // Each name is set once, so the array's searches stay within the
        // square of maxNames however often the file repeats a name.
        juce::StringPairArray values { false };
        for (const auto& [name, value] : entries)
            values.set (name, value);
        return values;
    }

private:
    const char* p;
    const char* const end;
    // Null means no failure so far. It is set from string literals, so nothing has to be freed or
    // copied.
    const char* reason = nullptr;

    // The names in file order with their last values, and where each is.
    std::vector<std::pair<juce::String, juce::String>> entries;
    // Holds positions in `entries` rather than pointers, because the vector may move its elements
    // as it grows.
    std::unordered_map<std::string, size_t> entryOfName;

    // emplace offers the next free position; for a known name it changes nothing and returns the
    // old position, whose value is then replaced. So a=1, b=2, a=3 ends as a=3, b=2. The 4097th
    // distinct name fails, and by then the map already holds a position with no entry behind it,
    // so reading must stop there.
    void setValue (const juce::String& name, const juce::String& value)
    {
        static_assert (LegacyPropertiesXml::maxNames == 4096, "the refusal below names the limit");
        const auto [found, isNew] = entryOfName.emplace (name.toStdString(), entries.size());
        if (! isNew)
            entries[found->second].second = value;
        else if (entries.size() >= (size_t) LegacyPropertiesXml::maxNames)
            fail ("more than 4096 distinct names");
        else
            entries.emplace_back (name, value);
    }

    bool failed() const noexcept { return reason != nullptr; }
    // Keeps the first reason, so a later failure on the way out cannot hide the real cause.
    void fail (const char* why)
    {
        if (! failed())
            reason = why;
    }

    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        // The length test comes first, so memcmp never reads past `end`; near the end of the text
        // the answer is simply false.
        return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
    }

    void skipSpace()
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    /** p after `text`'s end, or a failure when it never comes. */
    void skipPast (const char* text, const char* why)
    {
        const auto length = std::strlen (text);
        // Stops as soon as fewer bytes remain than `text` has, which also keeps the unsigned
        // difference from wrapping: p never passes `end`.
        for (; (size_t) (end - p) >= length; ++p)
            if (std::memcmp (p, text, length) == 0)
            {
                p += length;
                return;
            }
        fail (why);
    }

    void skipComments()
    {
        // White space and comments may alternate, hence the loop. It leaves p at the first byte
        // that is neither, or at `end`, so callers test failed() and then the end before they look
        // at *p.
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return;
            // Steps over the opening first, so its dashes cannot double as the closing ones:
            // "<!-->" is still an open comment.
            p += 4;
            skipPast ("-->", "an unterminated comment");
            if (failed())
                return;
        }
    }

    void readProlog()
    {
        skipSpace();
        if (startsWith ("<?xml"))
            skipPast ("?>", "an unterminated XML declaration");
        if (failed())
            return;
        // Has to run before the "<!" test below, which would otherwise refuse a leading comment as
        // a declaration.
        skipComments();
        if (startsWith ("<?"))
            fail ("a processing instruction");
        else if (startsWith ("<!"))
            fail ("a DOCTYPE or other declaration");
    }

    Span readName()
    {
        Span name { p, 0 };
        while (p < end && isNameChar (*p))
            ++p;
        name.length = (size_t) (p - name.start);
        if (name.length == 0)
            fail ("a name missing");
        return name;
    }

    /** An attribute value after its opening quote, entities decoded. */
    juce::String readQuoted (char quote)
    {
        // Collected as bytes. The quote and '&' are ASCII and never occur inside a multi-byte
        // UTF-8 character, so copying byte by byte keeps characters whole. The other kind of
        // quote, '<' and line breaks are kept as they stand.
        std::string out;
        for (;;)
        {
            if (p == end)
            {
                fail ("an unterminated attribute value");
                return {};
            }
            const auto c = *p++;
            if (c == quote)
                break;
            if (c != '&')
            {
                out += c;
                continue;
            }
            if (! readEntity (out))
                return {};
        }
        return textOf (out.data(), out.data() + out.size());
    }

    /** After '&': one of the five named entities (in any case, as JUCE reads
        them) or a character reference to a Unicode scalar value. */
    bool readEntity (std::string& out)
    {
        // Looks at 12 bytes at most, so a stray '&' in a long value costs little. A name may thus
        // have up to 11 characters before the ';', which limits zero padding: "#0000000065" still
        // fits, one more zero does not.
        const auto* semicolon = static_cast<const char*> (std::memchr (p, ';', (size_t) juce::jmin<std::ptrdiff_t> (end - p, 12)));
        if (semicolon == nullptr)
        {
            fail ("an entity without its ';'");
            return false;
        }
        const Span name { p, (size_t) (semicolon - p) };
        p = semicolon + 1;

        static const std::pair<const char*, char> named[] = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' },
                                                              { "quot", '"' }, { "apos", '\'' } };
        for (const auto& [entity, c] : named)
            if (name.is (entity))
            {
                out += c;
                return true;
            }

        // The length test guards the read of start[1] below. A lone "#" is refused here, while
        // "#x" gets through and fails for having no digits.
        if (name.length < 2 || name.start[0] != '#')
        {
            fail ("an unknown entity");
            return false;
        }
        const bool hex = name.start[1] == 'x' || name.start[1] == 'X';
        const auto* digit = name.start + (hex ? 2 : 1);
        const auto* const last = name.start + name.length;
        if (digit == last)
        {
            fail ("a character reference without digits");
            return false;
        }
        // Example: for "&#x41;" the code goes from 4 to 4 * 16 + 1 = 65, the letter A.
        std::uint32_t code = 0;
        for (; digit < last; ++digit)
        {
            const auto d = *digit;
            int value = -1;
            if (d >= '0' && d <= '9')
                value = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                value = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                value = d - 'A' + 10;
            if (value < 0)
            {
                fail ("a character reference with a non-digit");
                return false;
            }
            code = code * (hex ? 16u : 10u) + (std::uint32_t) value;
            // Tested after each digit, so the code is at most 0x10ffff before the next step, and
            // 0x10ffff * 16 + 15 still fits in 32 bits. Testing only after the loop would let long
            // numbers wrap round to a valid code.
            if (code > 0x10ffff)
            {
                fail ("a character reference past U+10FFFF");
                return false;
            }
        }
        // A String ends at its first zero, so it could not hold this character.
        if (code == 0)
        {
            fail ("a character reference to no character");
            return false;
        }
        // JUCE's writer writes a String's lone surrogate as a reference to
        // it; one such value must not cost the file's other settings.
        if (code >= 0xd800 && code <= 0xdfff)
            code = 0xfffd;
        out += juce::String::charToString ((juce::juce_wchar) code).toStdString();
        return true;
    }

    /** p at '<' of a start tag. The "name" and "val" attributes go to the
        given slots when there are any (the first of each, as JUCE's
        getStringAttribute finds it). */
    using NameAndValue = std::pair<std::optional<juce::String>, std::optional<juce::String>>;

    void readStartTag (Span& tag, bool& selfClosing, NameAndValue* nameAndValue)
    {
        ++p;
        tag = readName();
        for (;;)
        {
            // At the head of the loop, this one test covers both readName above and the value read
            // in the previous pass.
            if (failed())
                return;
            // White space between attributes is optional here: a="1"b="2" reads as two attributes.
            skipSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                return;
            }
            if (startsWith (">"))
            {
                ++p;
                selfClosing = false;
                return;
            }
            if (p == end || ! isNameChar (*p))
            {
                fail ("a character that starts no attribute");
                return;
            }
            const auto attribute = readName();
            skipSpace();
            if (p == end || *p != '=')
            {
                fail ("an attribute without '='");
                return;
            }
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
            {
                fail ("an attribute value without quotes");
                return;
            }
            // Hands over the quote found and moves p past it before readQuoted starts.
            const auto value = readQuoted (*p++);
            // Even unwanted values are read in full first, so a '>' or "/>" inside quotes does not
            // end the tag.
            if (nameAndValue == nullptr)
                continue;
            // Attribute names compare exactly, as JUCE compares them.
            auto isAttribute = [&attribute] (const char* name) {
                return attribute.length == std::strlen (name) && std::memcmp (attribute.start, name, attribute.length) == 0;
            };
            if (isAttribute ("name") && ! nameAndValue->first)
                nameAndValue->first = value;
            else if (isAttribute ("val") && ! nameAndValue->second)
                nameAndValue->second = value;
        }
    }

    /** p after the '</'; the name must be the open element's. */
    void readEndTag (const Span& open)
    {
        // Callers have already seen "</" at p, so these two bytes exist.
        p += 2;
        const auto name = readName();
        if (failed())
            return;
        // Compared exactly, although tag.is() ignores case: <Value> closed by </VALUE> is refused.
        if (name.length != open.length || std::memcmp (name.start, open.start, name.length) != 0)
        {
            fail ("a closing tag that does not match");
            return;
        }
        skipSpace();
        if (p == end || *p != '>')
        {
            fail ("an unterminated closing tag");
            return;
        }
        ++p;
    }

    void readPropertiesContent (const Span& open)
    {
        for (;;)
        {
            // One child of the root per pass. Comments go first, so a "<!" still found below is a
            // declaration or CDATA, and the end test stands before *p is read.
            skipComments();
            if (failed())
                return;
            if (p == end)
                return fail ("PROPERTIES is never closed");
            if (startsWith ("</"))
                return readEndTag (open);
            if (startsWith ("<?"))
                return fail ("a processing instruction");
            if (startsWith ("<!"))
                return fail ("a declaration or CDATA inside PROPERTIES");
            if (*p != '<')
                return fail ("text inside PROPERTIES");

            // Declared inside the loop, so that a name or value from one element cannot carry over
            // to the next.
            Span tag;
            bool selfClosing = false;
            NameAndValue nameAndValue;
            readStartTag (tag, selfClosing, &nameAndValue);
            if (failed())
                return;

            const bool isValue = tag.is ("VALUE");
            std::optional<juce::String> childText;
            // Elements other than VALUE are walked by the same rules with no slot for the text, so
            // <OTHER>text</OTHER> refuses the file even though its content is not wanted.
            if (! selfClosing)
                readValueContent (tag, isValue ? &childText : nullptr);
            if (failed())
                return;

            const auto name = nameAndValue.first.value_or (juce::String());
            // A missing name and name="" are treated alike: skipped. A child element wins over
            // "val", and with neither the value is an empty string, so <VALUE name="a"/> still
            // records "a".
            if (isValue && name.isNotEmpty())
                setValue (name, childText ? *childText : nameAndValue.second.value_or (juce::String()));
        }
    }

    /** The content of a VALUE (or any other child of PROPERTIES): white
        space, comments and elements; the first element's text as written
        goes to firstElement when asked for. */
    void readValueContent (const Span& open, std::optional<juce::String>* firstElement)
    {
        for (;;)
        {
            skipComments();
            if (failed())
                return;
            if (p == end)
                return fail ("an element is never closed");
            if (startsWith ("</"))
                return readEndTag (open);
            if (startsWith ("<?"))
                return fail ("a processing instruction");
            if (startsWith ("<!"))
                return fail ("a declaration or CDATA inside a value");
            if (*p != '<')
                return fail ("text inside a value");

            // Remembered so that the element's source can be copied unchanged, from its '<' to
            // just after its last '>'; an "&amp;" in it stays undecoded.
            const auto* const start = p;
            skipElement (1);
            if (failed())
                return;
            // Later elements are still walked and can still refuse the file, but only the first
            // one's text is kept.
            if (firstElement != nullptr && ! *firstElement)
                *firstElement = textOf (start, p);
        }
    }

    /** p at '<' of an element inside a value: skipped whole, with its
        text, comments, CDATA and elements. */
    void skipElement (int depth)
    {
        // Each nested element is one more recursive call, so this limit also bounds the stack.
        // Counting starts at 1: the 32nd level is read, the 33rd refused.
        if (depth > LegacyPropertiesXml::maxDepth)
            return fail ("elements nested too deeply");

        Span tag;
        bool selfClosing = false;
        readStartTag (tag, selfClosing, nullptr);
        if (failed() || selfClosing)
            return;

        for (;;)
        {
            if (p == end)
                return fail ("an element is never closed");
            // The order of these tests matters: "</", comments and CDATA must be recognised before
            // the general "<!" case, and that one before a bare '<', which is taken for a child
            // element.
            if (startsWith ("</"))
                return readEndTag (tag);
            if (startsWith ("<!--"))
            {
                p += 4;
                skipPast ("-->", "an unterminated comment");
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                skipPast ("]]>", "an unterminated CDATA section");
            }
            else if (startsWith ("<?") || startsWith ("<!"))
                return fail ("a processing instruction or declaration");
            else if (*p == '<')
                skipElement (depth + 1);
            else if (*p == '&')
            {
                // Decoded only to check it: the character is thrown away, but an unknown entity
                // refuses the file here as it does in an attribute.
                ++p;
                std::string ignored;
                readEntity (ignored);
            }
            else
                ++p;
            // Covers all branches above, including a failure deep in a nested element, which stops
            // each outer level in turn.
            if (failed())
                return;
        }
    }
};
} // namespace legacy_properties_xml_detail

std::optional<juce::StringPairArray> LegacyPropertiesXml::read (const void* data, size_t size, juce::String& whyRefused)
{
    const auto* text = static_cast<const char*> (data);
    // A null pointer counts as no bytes, whatever size was passed.
    if (text == nullptr)
        size = 0;
    // Cut before the size test, so a large buffer with an early zero is judged only by the part in
    // front of it.
    if (const auto* zero = size > 0 ? static_cast<const char*> (std::memchr (text, 0, size)) : nullptr)
        size = (size_t) (zero - text);

    if (size > maxBytes)
    {
        whyRefused = "longer than " + juce::String ((juce::int64) maxBytes) + " bytes";
        return std::nullopt;
    }
    // Dropped after the size test, so the three bytes count towards maxBytes.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    // Must precede the Reader, which passes the bytes to JUCE's UTF-8 pointers without checking
    // them again.
    if (! corvane::platform::ExternalText::isValidUtf8 (text, size))
    {
        whyRefused = "not well-formed UTF-8";
        return std::nullopt;
    }
    // The Reader's spans point into `data`, but the returned array has its own strings, so the
    // caller may free the bytes afterwards.
    return legacy_properties_xml_detail::Reader (text, text + size).readDocument (whyRefused);
}

std::optional<juce::StringPairArray> LegacyPropertiesXml::readFile (const juce::File& file, juce::String& whyRefused)
{
    juce::MemoryBlock bytes;
    // Tested before loading, so that an oversized file is not pulled into memory. read() measures
    // the loaded bytes again, which matters if the file grew in between.
    if (! corvane::platform::RegularFile::isRegularFileOfAtMost (file, (std::int64_t) maxBytes))
    {
        whyRefused = "not a regular file of at most " + juce::String ((juce::int64) maxBytes) + " bytes";
        return std::nullopt;
    }
    if (! file.loadFileAsData (bytes))
    {
        whyRefused = "unreadable";
        return std::nullopt;
    }
    return read (bytes.getData(), bytes.getSize(), whyRefused);
}
