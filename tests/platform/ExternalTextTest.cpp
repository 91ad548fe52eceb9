// Bytes from outside becoming text: strict UTF-8 or, failing that, Latin-1.

#include "platform/ExternalText.h"

#include "support/MalformedUtf8.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using corvane::platform::ExternalText;

namespace
{
using corvane::test::Bytes;
using corvane::test::malformedUtf8;

/** Well-formed UTF-8 just inside each boundary the validator draws. */
const std::vector<Bytes> wellFormed {
    { 'a', 'b', 'c' },
    { 0x7f },                          // U+007F, last single byte
    { 0xc2, 0x80 },                    // U+0080, first two-byte form
    { 0xc3, 0xa9 },                    // é
    { 0xdf, 0xbf },                    // U+07FF
    { 0xe0, 0xa0, 0x80 },              // U+0800, first three-byte form
    { 0xed, 0x9f, 0xbf },              // U+D7FF, just below the surrogates
    { 0xee, 0x80, 0x80 },              // U+E000, just above them
    { 0xef, 0xbf, 0xbd },              // U+FFFD itself is a character like any other
    { 0xef, 0xbf, 0xbf },              // U+FFFF
    { 0xf0, 0x90, 0x80, 0x80 },        // U+10000, first four-byte form
    { 0xf4, 0x8f, 0xbf, 0xbf },        // U+10FFFF, the last code point
    { 'S', 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x8e, 0xb5 },  // "Sé€🎵"
};

juce::String textOf (const Bytes& bytes) { return ExternalText::fromBytes (bytes.data(), bytes.size()); }

/** The bytes a String holds, checked with the same strict rules. */
bool holdsValidUtf8 (const juce::String& s)
{
    const auto* raw = s.toRawUTF8();
    return ExternalText::isValidUtf8 (raw, std::strlen (raw));
}

} // namespace

TEST (ExternalText, WellFormedUtf8IsKeptByteForByte)
{
    for (const auto& bytes : wellFormed)
    {
        ASSERT_TRUE (ExternalText::isValidUtf8 (bytes.data(), bytes.size()));
        const auto text = textOf (bytes);
        const std::string raw (text.toRawUTF8());
        EXPECT_EQ (raw, std::string (bytes.begin(), bytes.end()));
    }
    EXPECT_EQ (textOf ({ 0xef, 0xbf, 0xbd }), juce::String::charToString ((juce::juce_wchar) 0xfffd));
    EXPECT_EQ (textOf ({ 0xf4, 0x8f, 0xbf, 0xbf })[0], (juce::juce_wchar) 0x10ffff);
}

TEST (ExternalText, EveryMalformedSequenceIsReadAsLatin1OneCodePointPerByte)
{
    for (const auto& m : malformedUtf8)
    {
        SCOPED_TRACE (m.what);
        EXPECT_FALSE (ExternalText::isValidUtf8 (m.bytes.data(), m.bytes.size()));

        const auto text = textOf (m.bytes);
        EXPECT_TRUE (holdsValidUtf8 (text));
        ASSERT_EQ (text.length(), (int) m.bytes.size());
        for (size_t i = 0; i < m.bytes.size(); ++i)
            EXPECT_EQ (text[(int) i], (juce::juce_wchar) m.bytes[i]);
    }
    EXPECT_EQ (textOf ({ 'C', 'a', 'f', 0xe9 }), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
}

TEST (ExternalText, ASequenceAmidLongAsciiTextGetsTheVerdictItGetsAlone)
{
    // Long ASCII runs are checked several bytes at a time: a sequence at any
    // place of such a run, and ASCII after it, must not change the verdict.
    const auto check = [] (const Bytes& sequence, bool valid) {
        for (size_t before = 0; before <= 17; ++before)
            for (const size_t after : std::initializer_list<size_t> { 0, 3, 8, 11 })
            {
                Bytes text (before, 'x');
                text.insert (text.end(), sequence.begin(), sequence.end());
                text.insert (text.end(), after, 'y');
                EXPECT_EQ (ExternalText::isValidUtf8 (text.data(), text.size()), valid)
                    << before << " bytes before, " << after << " after";
            }
    };
    for (const auto& bytes : wellFormed)
        check (bytes, true);
    for (const auto& m : malformedUtf8)
    {
        SCOPED_TRACE (m.what);
        check (m.bytes, false);
    }
}

TEST (ExternalText, TheTextEndsAtTheFirstZeroByte)
{
    EXPECT_EQ (textOf ({ 'a', 'b', 0, 'c' }), "ab");
    // What follows the zero plays no part in the choice of encoding.
    EXPECT_EQ (textOf ({ 0xc3, 0xa9, 0, 0xff }), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
    EXPECT_EQ (textOf ({ 0xe9, 0, 0xc3, 0xa9 }), juce::String::charToString ((juce::juce_wchar) 0xe9));
    EXPECT_TRUE (textOf ({ 0, 'a' }).isEmpty());
    EXPECT_TRUE (textOf ({}).isEmpty());
    EXPECT_TRUE (ExternalText::fromBytes (nullptr, 4).isEmpty());
}

TEST (ExternalText, FilesDropAUtf8MarkAndDecodeUtf16AfterItsMark)
{
    const auto folder = corvane::test::processTestHome().getNonexistentChildFile ("external-text", "");
    ASSERT_TRUE (folder.createDirectory());
    auto write = [&] (const char* name, const Bytes& bytes)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return ExternalText::loadFile (file);
    };
    const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));

    EXPECT_EQ (write ("utf8.txt", { 'C', 'a', 'f', 0xc3, 0xa9 }), cafe);
    EXPECT_EQ (write ("bom.txt", { 0xef, 0xbb, 0xbf, 'C', 'a', 'f', 0xc3, 0xa9 }), cafe);
    EXPECT_EQ (write ("latin1.txt", { 'C', 'a', 'f', 0xe9 }), cafe);
    EXPECT_EQ (write ("le.txt", { 0xff, 0xfe, 'C', 0, 'a', 0, 'f', 0, 0xe9, 0 }), cafe);
    EXPECT_EQ (write ("be.txt", { 0xfe, 0xff, 0, 'C', 0, 'a', 0, 'f', 0, 0xe9 }), cafe);

    const auto pair = write ("pair.txt", { 0xff, 0xfe, 0x3c, 0xd8, 0xb5, 0xdf });   // U+1F3B5
    ASSERT_EQ (pair.length(), 1);
    EXPECT_EQ (pair[0], (juce::juce_wchar) 0x1f3b5);

    const auto lone = write ("lone.txt", { 0xff, 0xfe, 0x3c, 0xd8, 'a', 0, 0x00, 0xdc });
    EXPECT_TRUE (holdsValidUtf8 (lone));
    EXPECT_EQ (lone, juce::String::charToString ((juce::juce_wchar) 0xfffd) + "a" + juce::String::charToString ((juce::juce_wchar) 0xfffd));

    EXPECT_TRUE (write ("empty.txt", {}).isEmpty());
    EXPECT_TRUE (ExternalText::loadFile (folder.getChildFile ("missing.txt")).isEmpty());
}

TEST (ExternalText, Latin1TextOfEveryByteIsValidUtf8)
{
    Bytes all;
    for (int b = 1; b < 256; ++b)
        all.push_back ((unsigned char) b);

    const auto text = textOf (all);
    EXPECT_TRUE (holdsValidUtf8 (text));
    EXPECT_EQ (text, corvane::test::latin1Of (all));
}
