// The flat property list of an older "settings.xml", read without JUCE's XML
// reader.

#include "foundation/LegacyPropertiesXml.h"

#include "support/MalformedUtf8.h"
#include "support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace legacy_properties_xml_test
{
// Reads text that is expected to be well formed, and checks on the way that a reason is given
// exactly when there is no result.
std::optional<juce::StringPairArray> readText (const std::string& text)
{
    juce::String why;
    auto values = LegacyPropertiesXml::read (text.data(), text.size(), why);
    EXPECT_EQ (values.has_value(), why.isEmpty()) << why;
    return values;
}

TEST (LegacyPropertiesXml, readsWhatPropertiesFileWroteAsPropertiesFileReadsIt)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("settings.xml");
    {
        // The writer lives in its own block, so it is gone before the file is read back by both
        // readers.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile legacy (file, options);
        legacy.setValue ("uiScaleFactor", 1.25);
        legacy.setValue ("drawerHeightStep", 5);
        legacy.setValue ("drawerCollapsed", true);
        // Quotes, angle brackets, an ampersand, a newline and a tab all have to survive being
        // escaped inside an attribute.
        legacy.setValue ("quoted", "a \"b\" 'c' <d> & e\nnext line\ttab");
        legacy.setValue ("accented", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9")));
        legacy.setValue ("empty", "");
        // Two names that differ only in case must stay two entries.
        legacy.setValue ("Case", "upper");
        legacy.setValue ("case", "lower");
        // PropertiesFile stores a value that parses as XML as a child element of VALUE and not in
        // the val attribute, so this value takes a different way through the reader.
        legacy.setValue ("window", "<WINDOW x=\"1\"><PANE w=\"2\"/></WINDOW>");
        ASSERT_TRUE (legacy.save());
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A fresh PropertiesFile loads its values from disk, so the comparison is with what JUCE reads
    // and not with what was set in memory.
    juce::PropertiesFile expected (file, options);
    const auto& juceValues = expected.getAllProperties();

    juce::String why;
    const auto ours = LegacyPropertiesXml::readFile (file, why);
    ASSERT_TRUE (ours.has_value()) << why;
    // StringArray compares in order, so the names must also come in the same sequence as JUCE's.
    // It is an ASSERT because the loop below looks up each name in both lists.
    ASSERT_EQ (ours->getAllKeys(), juceValues.getAllKeys());
    for (const auto& key : juceValues.getAllKeys())
    {
        const auto& a = (*ours)[key];
        const auto& b = juceValues[key];
        if (key == "window")
        {
            // JUCE writes an element value again on one line; as written it
            // is the same element, and starts with the same '<'.
            ASSERT_TRUE (a.startsWithChar ('<') && b.startsWithChar ('<'));
            // parseXML returns null for text it cannot parse, hence the check before either
            // element is used. Passing false to isEquivalentTo makes the order of attributes count
            // as well.
            const auto x = juce::parseXML (a), y = juce::parseXML (b);
            ASSERT_TRUE (x != nullptr && y != nullptr);
            EXPECT_TRUE (x->isEquivalentTo (y.get(), false));
        }
        else
            EXPECT_EQ (a, b) << key;
    }
}

TEST (LegacyPropertiesXml, readsTheFormsAroundTheListThatTheWriterMayLeave)
{
    // Each text must yield exactly one entry, with this name and this value.
    struct Case
    {
        const char* what;
        std::string text;
        const char* name;
        const char* value;
    };
    // Two rules for duplicates differ: of a repeated name the last value wins ("4"), but of a val
    // attribute given twice the first wins ("5"). In the references, 65 and hex 42 are "A" and
    // "B", and hex e9 becomes the two UTF-8 bytes c3 a9. Of an element value the comment before it
    // and the sibling after it are left out. The zero-byte text is given its length, 50 characters
    // of list plus the zero and "<", since a std::string built from the pointer alone would stop
    // at the zero.
    const Case cases[] = {
        { "no declaration", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>", "a", "1" },
        { "byte-order mark, comments, single quotes", "\xef\xbb\xbf<?xml version='1.0'?>\n<!-- x -->\n<PROPERTIES>\n"
          "  <!-- y --><VALUE val = '2' name = 'a' />\n</PROPERTIES >\n", "a", "2" },
        { "tags in another case", "<properties><value name=\"a\" val=\"3\"/></properties>", "a", "3" },
        { "the last of a repeated name", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"a\" val=\"4\"/></PROPERTIES>",
          "a", "4" },
        { "entities and references", "<PROPERTIES><VALUE name=\"a\" val=\"&LT;&amp;&#65;&#x42;&#xe9;\"/></PROPERTIES>", "a",
          "<&AB\xc3\xa9" },
        { "an element value", "<PROPERTIES><VALUE name=\"a\"><!-- c --><X y=\"1\">t<![CDATA[<]]></X><Z/></VALUE></PROPERTIES>",
          "a", "<X y=\"1\">t<![CDATA[<]]></X>" },
        { "other elements and nameless values skipped", "<PROPERTIES><OTHER><VALUE name=\"a\" val=\"9\"/></OTHER>"
          "<VALUE val=\"8\"/><VALUE name=\"a\" val=\"5\" val=\"6\"/></PROPERTIES>", "a", "5" },
        { "a missing val", "<PROPERTIES><VALUE name=\"a\"/></PROPERTIES>", "a", "" },
        { "whatever follows the root", "<PROPERTIES><VALUE name=\"a\" val=\"7\"/></PROPERTIES> trailing <junk", "a", "7" },
        { "a zero byte ends the text", std::string ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>\0<", 52), "a", "1" },
    };
    for (const auto& c : cases)
    {
        const auto values = readText (c.text);
        ASSERT_TRUE (values.has_value()) << c.what;
        // A size of one proves that skipped elements, such as the VALUE nested in OTHER, leave no
        // entry behind.
        EXPECT_EQ (values->size(), 1) << c.what;
        // Compared as UTF-8 bytes, because juce::String's constructor from a plain char pointer is
        // meant for ASCII and one expected value is not.
        EXPECT_STREQ ((*values)[c.name].toRawUTF8(), c.value) << c.what;
    }
    // A list without entries is a successful reading, to be told apart from a refusal, which has
    // no value at all.
    const auto empty = readText ("<PROPERTIES/>");
    ASSERT_TRUE (empty.has_value());
    EXPECT_EQ (empty->size(), 0);
}

TEST (LegacyPropertiesXml, refusesWhatJucesReaderHangsOnOverReadsOrTheWriterNeverWrites)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The well-formed base for the cut-off cases; its full length is never added, since that would
    // be accepted.
    const std::string good = "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>";
    // A vector, because more cases are added below. The nested case opens one <X> more than
    // maxDepth and closes them all, so depth is the sole thing wrong with it. The binary form
    // contains zero bytes and therefore needs its length of 12 spelled out.
    std::vector<Case> cases {
        { "an instruction inside the list", "<PROPERTIES><?a?>x</PROPERTIES>" },
        { "an instruction before the root", "<?xml version=\"1.0\"?><?other?><PROPERTIES/>" },
        { "a DOCTYPE", "<!DOCTYPE x [<!ENTITY e \"v\">]><PROPERTIES/>" },
        { "text inside the list", "<PROPERTIES>x<VALUE name=\"a\" val=\"1\"/></PROPERTIES>" },
        { "text inside a value", "<PROPERTIES><VALUE name=\"a\">1</VALUE></PROPERTIES>" },
        { "CDATA inside the list", "<PROPERTIES><![CDATA[x]]></PROPERTIES>" },
        { "an unknown entity", "<PROPERTIES><VALUE name=\"a\" val=\"&e;\"/></PROPERTIES>" },
        { "a bare ampersand", "<PROPERTIES><VALUE name=\"a\" val=\"a & b\"/></PROPERTIES>" },
        { "a reference to U+0000", "<PROPERTIES><VALUE name=\"a\" val=\"&#0;\"/></PROPERTIES>" },
        { "a reference past U+10FFFF", "<PROPERTIES><VALUE name=\"a\" val=\"&#x110000;\"/></PROPERTIES>" },
        { "a closing tag that does not match", "<PROPERTIES><VALUE name=\"a\"><X></Y></VALUE></PROPERTIES>" },
        { "another root", "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>" },
        { "no root", "  <!-- only a comment -->" },
        { "an attribute without quotes", "<PROPERTIES><VALUE name=a val=\"1\"/></PROPERTIES>" },
        { "an unterminated comment", "<PROPERTIES><!-- x </PROPERTIES>" },
        { "elements nested past the limit", "<PROPERTIES><VALUE name=\"a\">"
              + juce::String::repeatedString ("<X>", LegacyPropertiesXml::maxDepth + 1).toStdString()
              + juce::String::repeatedString ("</X>", LegacyPropertiesXml::maxDepth + 1).toStdString()
              + "</VALUE></PROPERTIES>" },
        { "JUCE's binary form", std::string ("PROP\1\0\0\0a\0b\0", 12) },
    };
    // Every piece of a good file that stops before the root is closed.
    for (size_t size = 0; size < good.size(); ++size)
        cases.push_back ({ "cut short", good.substr (0, size) });
    // The bytes sit inside an otherwise correct list, so a refusal can come from nothing but the
    // malformed UTF-8.
    for (const auto& [what, bytes] : corvane::test::malformedUtf8)
        cases.push_back ({ what, "<PROPERTIES><VALUE name=\"a\" val=\"" + std::string (bytes.begin(), bytes.end()) + "\"/></PROPERTIES>" });

    for (const auto& c : cases)
    {
        // A new string for each case, so a reason left by the case before cannot satisfy the check
        // below.
        juce::String why;
        EXPECT_FALSE (LegacyPropertiesXml::read (c.text.data(), c.text.size(), why).has_value()) << c.what << ": " << c.text;
        EXPECT_TRUE (why.isNotEmpty()) << c.what;
    }

    // Nesting up to the limit is read.
    const auto nested = "<PROPERTIES><VALUE name=\"a\">" + juce::String::repeatedString ("<X>", LegacyPropertiesXml::maxDepth).toStdString()
                        + juce::String::repeatedString ("</X>", LegacyPropertiesXml::maxDepth).toStdString() + "</VALUE></PROPERTIES>";
    // Together with the refused case above this fixes the limit as inclusive: maxDepth levels of
    // <X> inside the VALUE are read, one more is not. The PROPERTIES and VALUE around them do not
    // use up any of it.
    EXPECT_TRUE (readText (nested).has_value());
}

TEST (LegacyPropertiesXml, aReferenceToALoneSurrogateIsTheReplacementCharacter)
{
    // JUCE's writer writes a String's lone surrogate as a reference to it.
    juce::String lone;
    // Hex d800 is 55296, one half of a UTF-16 pair and no character by itself.
    lone += (juce::juce_wchar) 0xd800;
    juce::XmlElement written ("VALUE");
    written.setAttribute ("val", lone);
    // Confirms the premise of this test: if JUCE's writer stopped producing such references, it
    // would show here first.
    ASSERT_TRUE (written.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).contains ("&#55296;"));

    const juce::String replacement = juce::String::charToString (0xfffd);
    // The surrogates run from hex d800 to dfff, and d7ff and e000 are the neighbours on either
    // side, which must stay as they are. The references D83D and DE00 would form one character as
    // a UTF-16 pair, but each is replaced on its own, giving two replacement characters.
    const std::pair<const char*, juce::String> cases[] = {
        { "&#55296;", replacement },
        { "&#xD800;", replacement },
        { "&#xdfff;", replacement },
        { "a&#56320;b&#xD83D;&#xDE00;", "a" + replacement + "b" + replacement + replacement },
        { "&#xD7FF;&#xE000;", juce::String::charToString (0xd7ff) + juce::String::charToString (0xe000) },
    };
    for (const auto& [reference, expected] : cases)
    {
        // The second entry shows that reading carries on correctly after the replaced reference.
        const auto values = readText (std::string ("<PROPERTIES><VALUE name=\"a\" val=\"") + reference
                                      + "\"/><VALUE name=\"b\" val=\"after\"/></PROPERTIES>");
        ASSERT_TRUE (values.has_value()) << reference;
        EXPECT_EQ ((*values)["a"], expected) << reference;
        EXPECT_EQ ((*values)["b"], "after") << reference;
    }
}

TEST (LegacyPropertiesXml, distinctNamesAreBoundedAndARepeatedNameKeepsItsFirstPlace)
{
    // Each name set in the list searches those before it.
    auto listOf = [] (int distinct, int passes) {
        // Writes the names n0, n1 and so on once per pass, with the pass number as the value, so a
        // value tells which pass set it last.
        std::string text = "<PROPERTIES>";
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 0; i < distinct; ++i)
                text += "<VALUE name=\"n" + std::to_string (i) + "\" val=\"" + std::to_string (pass) + "\"/>";
        return text + "</PROPERTIES>";
    };

    // Three passes make three times maxNames elements but only maxNames distinct names, so this
    // passes only if repeats do not count towards the limit.
    const auto atLimit = readText (listOf (LegacyPropertiesXml::maxNames, 3));
    ASSERT_TRUE (atLimit.has_value());
    ASSERT_EQ (atLimit->size(), LegacyPropertiesXml::maxNames);
    EXPECT_EQ (atLimit->getAllKeys()[0], "n0");
    EXPECT_EQ (atLimit->getAllKeys()[LegacyPropertiesXml::maxNames - 1], "n" + juce::String (LegacyPropertiesXml::maxNames - 1));
    // The passes are numbered 0 to 2, so the last one has won.
    EXPECT_EQ ((*atLimit)["n7"], "2");

    juce::String why;
    // One name too many in a single pass, without any repeats.
    const auto pastLimit = listOf (LegacyPropertiesXml::maxNames + 1, 1);
    EXPECT_FALSE (LegacyPropertiesXml::read (pastLimit.data(), pastLimit.size(), why).has_value());
    EXPECT_EQ (why, "more than " + juce::String (LegacyPropertiesXml::maxNames) + " distinct names");

    // The second "b" overwrites the value 1 with 3 but keeps the first position, and "B" is a name
    // of its own. Hence the order b, a, B with the values 3, 2, 4.
    const auto repeated = readText (R"(<PROPERTIES><VALUE name="b" val="1"/><VALUE name="a" val="2"/>)"
                                    R"(<VALUE name="b" val="3"/><VALUE name="B" val="4"/></PROPERTIES>)");
    ASSERT_TRUE (repeated.has_value());
    EXPECT_EQ (repeated->getAllKeys().joinIntoString (","), "b,a,B");
    EXPECT_EQ (repeated->getAllValues().joinIntoString (","), "3,2,4");
}

TEST (LegacyPropertiesXml, aNameThatIsALoneSurrogateReferenceIsTheReplacementCharacter)
{
    // Found by fuzzing the reader against JUCE's, which keeps the surrogate:
    // the intended reading, which the fuzz target now checks for.
    juce::String why;
    const auto values = LegacyPropertiesXml::readFile (
        corvane::test::fixturesFolder().getChildFile ("legacy_settings_xml__property-other-names"), why);
    ASSERT_TRUE (values.has_value()) << why;
    // Joining all names also checks their number: a second entry would add a comma.
    EXPECT_EQ (values->getAllKeys().joinIntoString (","), juce::String::charToString (0xfffd));
}

TEST (LegacyPropertiesXml, theFilesTheFuzzingFoundAreRefused)
{
    const auto found = corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "settings__*");
    // The number is fixed so that a missing fixture, or a pattern that matches nothing, fails
    // here; the loop below would otherwise pass without testing anything.
    ASSERT_EQ (found.size(), 3);
    for (const auto& file : found)
    {
        juce::String why;
        EXPECT_FALSE (LegacyPropertiesXml::readFile (file, why).has_value()) << file.getFileName();
        EXPECT_TRUE (why.isNotEmpty()) << file.getFileName();
    }
}

TEST (LegacyPropertiesXml, aValueStoredAsAnElementIsItsTextAsWritten)
{
    // JUCE's PropertiesFile would write the element again on one line, which
    // hands strlen a null pointer when the element holds text (the fuzzing
    // found this file); the text as written starts with the same '<'.
    juce::String why;
    const auto values = LegacyPropertiesXml::readFile (
        corvane::test::fixturesFolder().getChildFile ("legacy_xml__element-value-holding-text"), why);
    ASSERT_TRUE (values.has_value()) << why;
    // Compares the whole list of names, so an entry made from anything inside the element would
    // fail here.
    ASSERT_EQ (values->getAllKeys(), juce::StringArray ({ "window" }));
    const auto window = (*values)["window"];
    // The mixed quote styles show that the text was taken over as it stood; an element written out
    // again by JUCE would have double quotes throughout.
    EXPECT_TRUE (window.startsWith ("<WINDOW x=\"1\" y='2'>")) << window;
    EXPECT_TRUE (window.endsWith ("</WINDOW>")) << window;
    // Part of the text held by the element, which must not be lost along the way.
    EXPECT_TRUE (window.contains ("555555555"));
}

TEST (LegacyPropertiesXml, onlyARegularFileOfBoundedSizeIsRead)
{
    corvane::test::ScopedTestHome home;
    juce::String why;
    const auto large = home.home().getChildFile ("large.xml");
    {
        // The block closes the stream, and so flushes it, before the file is read.
        juce::FileOutputStream out (large);
        ASSERT_TRUE (out.openedOk());
        out << "<PROPERTIES><VALUE name=\"a\" val=\"";
        // The filler alone is maxBytes long, so the markup around it takes the file past the
        // limit. Apart from its size the file is well formed.
        out.writeRepeatedByte ('x', LegacyPropertiesXml::maxBytes);
        out << "\"/></PROPERTIES>";
    }
    EXPECT_FALSE (LegacyPropertiesXml::readFile (large, why).has_value());
    // Makes sure that the size was the reason for the refusal, and not some parsing error.
    EXPECT_TRUE (why.contains ("at most"));

    const auto fifo = home.home().getChildFile ("fifo.xml");
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so a reader that simply opened the path would hang the test instead of failing
    // it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (LegacyPropertiesXml::readFile (fifo, why).has_value());
    EXPECT_FALSE (LegacyPropertiesXml::readFile (home.home().getChildFile ("missing.xml"), why).has_value());
}
} // namespace legacy_properties_xml_test
