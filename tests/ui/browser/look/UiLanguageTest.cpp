/*
 * Checks how a language setting becomes a language code, and how installing that language changes
 * what juce::translate returns for the whole process. Locale variables come from a map passed in
 * as a lookup, so the resolving cases do not depend on the machine's own locale. Because the
 * installed language is shared state that outlives a test, most tests that change it end by
 * installing "en". The later tests check the built-in texts themselves: their headers and line
 * ends, and whether their keys cover the texts that a scan of the source tree finds marked for
 * translation.
 */
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace ui_language_test
{
using Environment = std::map<std::string, std::string>;

// The returned function keeps a reference to the map and hands out pointers into its strings, so
// the map must outlive the lookup and stay unchanged while it is in use. The callers pass a named
// local or an element of a local array, not a temporary.
UiLanguage::EnvironmentLookup lookupIn (const Environment& environment)
{
    return [&environment] (const char* name) -> const char*
    {
        const auto it = environment.find (name);
        // An unset variable gives a null pointer, as std::getenv does, while a variable set to ""
        // gives an empty string. The locale table below has a case for each.
        return it == environment.end() ? nullptr : it->second.c_str();
    };
}

// Runs first in this file: nothing in the suite installs a language before it.
TEST (UiLanguage, CurrentLanguageIsEnglishBeforeAnyInstallation)
{
    EXPECT_EQ (UiLanguage::currentUiLanguage(), "en");
}

TEST (UiLanguage, ExplicitSettingsCompareExactly)
{
    // The locale is German so that a setting which wrongly fell through to the environment would
    // give "de" where "en" is expected.
    const Environment german { { "LANG", "de_DE.UTF-8" } };
    // An explicit setting must match a code to the letter: "DE" and "de " with its trailing space
    // both end as English. "Auto" is not the keyword "auto" either, and an empty setting does not
    // consult the locale.
    const std::pair<const char*, const char*> cases[] = {
        { "de", "de" }, { "uk", "uk" }, { "ja", "ja" }, { "pt", "pt" }, { "DE", "en" },
        { "zh", "en" }, { "", "en" },   { "en", "en" }, { "Auto", "en" }, { "de ", "en" },
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ (UiLanguage::resolveUiLanguage (setting, lookupIn (german)), expected) << "setting '" << setting << "'";
}

TEST (UiLanguage, AutoFollowsTheLocaleVariablesInPrecedence)
{
    struct Case
    {
        Environment environment;
        const char* expected;
    };
    // LC_ALL comes before LC_MESSAGES, and that before LANG. An empty variable is passed over, so
    // an empty LC_ALL lets LC_MESSAGES give "ru"; but "C" counts as an answer and ends the search
    // in English, even with LANG=es_ES behind it. Country, encoding and modifier are dropped
    // ("uk@hryvnia" gives "uk"), and unlike an explicit setting the locale may be in capitals
    // ("JA_JP" gives "ja").
    const Case cases[] = {
        { { { "LANG", "pt_PT.UTF-8" } }, "pt" },
        { { { "LANG", "pt_BR" } }, "pt" },
        { { { "LANG", "nb_NO.UTF-8" } }, "en" },
        { { { "LANG", "C" } }, "en" },
        { { { "LANG", "POSIX" } }, "en" },
        { { { "LANG", "C.UTF-8" } }, "en" },
        { {}, "en" },
        { { { "LANG", "" } }, "en" },
        { { { "LANG", "uk@hryvnia" } }, "uk" },
        { { { "LANG", "JA_JP" } }, "ja" },
        { { { "LC_ALL", "de_AT.UTF-8" }, { "LC_MESSAGES", "fr_FR" }, { "LANG", "es_ES" } }, "de" },
        { { { "LC_ALL", "" }, { "LC_MESSAGES", "ru_RU.UTF-8" }, { "LANG", "es_ES" } }, "ru" },
        { { { "LC_MESSAGES", "C" }, { "LANG", "es_ES" } }, "en" },
        { { { "LANG", "nl_BE" } }, "nl" },
    };
    for (const auto& c : cases)
    {
        juce::String described;
        for (const auto& [k, v] : c.environment)
            described << k << "=" << v << " ";
        EXPECT_EQ (UiLanguage::resolveUiLanguage ("auto", lookupIn (c.environment)), c.expected) << described;
    }
}

TEST (UiLanguage, InstalledGermanTranslatesKeysOfAnyCaseAndFallsBackForUnknownOnes)
{
    UiLanguage::installTranslations ("de");
    EXPECT_EQ (UiLanguage::currentUiLanguage(), "de");
    EXPECT_EQ (juce::translate ("Send to MidiStack"), juce::String::fromUTF8 ("An MidiStack senden"));
    EXPECT_EQ (juce::translate ("send to midistack"), juce::String::fromUTF8 ("An MidiStack senden"));
    EXPECT_EQ (translateOr ("No file selected", "x"), juce::String::fromUTF8 ("Keine Datei ausgewählt"));
    // For a key without a mapping, translateOr gives its second argument, whereas juce::translate
    // would show the raw key.
    EXPECT_EQ (translateOr ("help.split.nothingHere", "Split a file"), "Split a file");

    const Environment japanese { { "LANG", "ja_JP.UTF-8" } };
    // With "auto" the language comes from the lookup passed here, so German gives way to Japanese
    // whatever locale the test machine has.
    UiLanguage::installTranslations ("auto", lookupIn (japanese));
    EXPECT_EQ (UiLanguage::currentUiLanguage(), "ja");
    EXPECT_EQ (juce::translate ("File not found"), juce::String::fromUTF8 ("ファイルが見つかりません"));

    // "fr-FR" is not an exact code, so it installs English. The Japanese mappings must go with it:
    // translate then returns its key unchanged.
    UiLanguage::installTranslations ("fr-FR");
    EXPECT_EQ (UiLanguage::currentUiLanguage(), "en");
    EXPECT_EQ (juce::translate ("Send to MidiStack"), "Send to MidiStack");
    EXPECT_EQ (translateOr ("help.split.title", "Split"), "Split");
}

TEST (UiLanguage, KeyIsTranslatedAsALabelNotInCapitals)
{
    // Keys ignore case: one "Key" serves the capitalised cell badge and the
    // analysis labels, so its translation must not be stored in capitals.
    for (const auto& code : UiLanguage::translatedCodes())
    {
        UiLanguage::installTranslations (code);
        const auto key = juce::translate ("Key");
        EXPECT_NE (key, "Key") << code;
        // Japanese script has no capitals, so there the upper-case and lower-case forms are equal
        // and the check below would fail for a correct translation.
        if (key.toUpperCase() != key.toLowerCase())
        {
            EXPECT_NE (key, key.toUpperCase()) << code;
        }
    }
    UiLanguage::installTranslations ("de");
    EXPECT_EQ (juce::translate ("KEY"), "Tonart");
    UiLanguage::installTranslations ("en");
}

TEST (UiLanguage, EmptyTextLeavesTheMappingsAlone)
{
    UiLanguage::installTranslations ("it");
    // Empty text must not replace the Italian mappings with an empty set, which would turn the
    // interface back to English.
    UiLanguage::setLocalisedStringsFromText ({});
    EXPECT_EQ (juce::translate ("File not found"), "File non trovato");
    UiLanguage::installTranslations ("en");
}

TEST (UiLanguage, CountBadgesWriteTheDecimalSignOfTheLanguage)
{
    // The English window writes "10,247 files" beside its badges, so a
    // decimal comma there would read as a thousands separator.
    const std::pair<const char*, const char*> cases[] = {
        { "en", "10.2 K" }, { "ja", "10.2 K" }, { "de", "10,2 K" }, { "fr", "10,2 K" }, { "ru", "10,2 K" },
    };
    for (const auto& [code, badge] : cases)
    {
        UiLanguage::installTranslations (code);
        // 10247 is shown in thousands with one decimal, 10.247 becoming 10.2, and only the sign
        // between the digits depends on the installed language.
        EXPECT_EQ (formatCountBadge (10247, false, UiLanguage::decimalSign()), badge) << code;
    }
    UiLanguage::installTranslations ("en");
    EXPECT_EQ (UiLanguage::decimalSignOf ("zz"), '.');
}

TEST (UiLanguage, JapaneseUsesAFaceThatHasJapaneseGlyphs)
{
    CorvaneLookAndFeel lnf;
    lnf.useTypefaceForLanguage ("ja");
    auto typeface = lnf.getTypefaceForFont (juce::Font (14.0f));
    ASSERT_NE (typeface, nullptr);
    // Needs the IPAGothic face installed on the machine that runs the test.
    EXPECT_EQ (typeface->getName(), "IPAGothic");

    // The glyph outline must exist, or Japanese labels would draw empty.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0x30d5), glyphs, offsets); // katakana "fu"
    // One character must give exactly one glyph; the assertion also guards the access to glyphs[0]
    // below.
    ASSERT_EQ (glyphs.size(), 1);
    juce::Path glyph;
    typeface->getOutlineForGlyph (glyphs[0], glyph);
    EXPECT_FALSE (glyph.isEmpty());

    // Going back to another language must undo the Japanese choice on the same look-and-feel
    // object.
    lnf.useTypefaceForLanguage ("de");
    EXPECT_NE (lnf.getTypefaceForFont (juce::Font (14.0f))->getName(), "IPAGothic");
}

TEST (UiLanguage, BuiltInTextsHaveTheFileFormatTheirHeaders)
{
    struct Expected
    {
        const char* code;
        const char* language;
        const char* countries;
    };
    const Expected table[] = {
        { "de", "German", "de at ch" }, { "es", "Spanish", "es mx ar" }, { "fr", "French", "fr be ch" },
        { "it", "Italian", "it" },      { "nl", "Dutch", "nl" },         { "pl", "Polish", "pl" },
        { "pt", "Portuguese (Brazil)", "br" }, { "ja", "Japanese", "jp" }, { "ru", "Russian", "ru" },
        { "uk", "Ukrainian", "ua" },
    };
    for (const auto& e : table)
    {
        const auto text = UiLanguage::builtInText (e.code);
        ASSERT_TRUE (text.isNotEmpty()) << e.code;
        EXPECT_NE ((juce::juce_wchar) text[0], (juce::juce_wchar) 0xfeff) << e.code << " starts with a byte-order mark";
        const auto lfCount = text.length() - text.removeCharacters ("\n").length();
        // Each CR LF pair shrinks by one character when replaced, so the loss in length is the
        // number of pairs. "a\r\nb\n" has two line feeds but loses one character, and the counts
        // differ.
        const auto crlfCount = (text.length() - text.replace ("\r\n", "\n").length());
        EXPECT_EQ (lfCount, crlfCount) << e.code << " has a line not ending in CR LF";

        juce::LocalisedStrings strings (text, true);
        EXPECT_EQ (strings.getLanguageName(), e.language);
        EXPECT_EQ (strings.getCountryCodes().joinIntoString (" "), e.countries);
    }
    // English needs no text of its own, since the keys are the English wording.
    EXPECT_TRUE (UiLanguage::builtInText ("en").isEmpty());
}

// A literal's \xNN escapes as the bytes they stand for (UTF-8 keys).
std::string withHexEscapesDecoded (const std::string& literal)
{
    std::string bytes;
    for (size_t i = 0; i < literal.size(); ++i)
    {
        // An escaped backslash is taken as a unit, so that in \\x41 the second backslash is not
        // read as the start of a hex escape.
        if (literal.compare (i, 2, "\\\\") == 0)
        {
            bytes.append (literal, i, 2);   // an escaped backslash is left for the caller
            ++i;
        }
        else if (literal.compare (i, 2, "\\x") == 0 && i + 3 < literal.size()
                 && std::isxdigit ((unsigned char) literal[i + 2]) && std::isxdigit ((unsigned char) literal[i + 3]))
        {
            bytes.push_back ((char) std::stoi (literal.substr (i + 2, 2), nullptr, 16));
            // Together with the loop's own step this passes the four characters of one escape, so
            // \xe2\x80\xa6 turns from twelve characters into three bytes.
            i += 3;
        }
        else
            bytes.push_back (literal[i]);
    }
    return bytes;
}

// Collects every text the sources mark for translation (TRANS, NEEDS_TRANS,
// translate, translateOr), with adjacent literals joined the way the compiler
// joins them.
std::set<juce::String> markedTextsInSources()
{
    std::set<juce::String> texts;
    // Group 1 holds the whole run of adjacent literals after the opening bracket. A call whose
    // argument starts with anything else, such as a variable, does not match and its text is not
    // collected.
    const std::regex call (
        R"re(\b(?:NEEDS_TRANS|TRANS|translate(?:Or)?)\s*\(\s*(?:juce::String::fromUTF8\s*\(\s*)?((?:"(?:[^"\\\n]|\\.)*"\s*)+))re");
    // A backslash is consumed together with the character after it, so \" inside a literal does
    // not end it.
    const std::regex quoted (R"re("((?:[^"\\\n]|\\.)*)")re");
    const juce::File root (CORVANE_SOURCE_ROOT_DIR);
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*.cpp;*.h", juce::File::findFiles))
    {
        const auto source = entry.getFile().loadFileAsString().toStdString();
        for (std::sregex_iterator it (source.begin(), source.end(), call), end; it != end; ++it)
        {
            const auto literals = (*it)[1].str();
            std::string joined;
            for (std::sregex_iterator p (literals.begin(), literals.end(), quoted), pend; p != pend; ++p)
                joined += (*p)[1].str();
            // The hex escapes are decoded before the UTF-8 conversion because one character may be
            // spread over several of them.
            const auto text = juce::String::fromUTF8 (withHexEscapesDecoded (joined).c_str());
            texts.insert (text.replace ("\\n", "\n").replace ("\\\"", "\"").replace ("\\\\", "\\"));
        }
    }
    return texts;
}

// Lookups ignore case, so keys are compared in lower case; keys that differ only in case become
// one entry here.
std::set<juce::String> lowerCaseKeys (const juce::StringPairArray& mappings)
{
    std::set<juce::String> keys;
    for (const auto& k : mappings.getAllKeys())
        keys.insert (k.toLowerCase());
    return keys;
}

TEST (UiLanguage, EveryTextMarkedForTranslationIsAKeyOfAllTenTexts)
{
    const auto texts = markedTextsInSources();
    // These assertions prove that the scan works before its result is used: with an empty set, the
    // loop over the texts below would pass without checking anything.
    ASSERT_GT (texts.size(), 10u) << "the source scan found almost nothing; is the path right?";
    ASSERT_EQ (texts.count ("Send to MidiStack"), 1u);
    ASSERT_EQ (texts.count ("Filter by Tempo"), 1u) << "a TRANS text is read";
    ASSERT_EQ (texts.count (juce::String::fromUTF8 ("Analysing\xe2\x80\xa6")), 1u) << "a UTF-8 key is read as such";
    ASSERT_EQ (texts.count ("This will clear all recently played MIDI files from the 'Recent' collection.\n\n"
                            "Are you sure you want to continue?"),
               1u)
        << "adjacent literals are read as one text";

    std::set<juce::String> firstKeys;
    for (const auto& code : UiLanguage::translatedCodes())
    {
        juce::LocalisedStrings strings (UiLanguage::builtInText (code), true);
        const auto keys = lowerCaseKeys (strings.getMappings());
        // The one help key left out of every language, so its English text shows.
        EXPECT_EQ (keys.count ("help.variations.mirror"), 0u) << code;
        for (const auto& text : texts)
        {
            if (text == "help.variations.mirror")
                continue;
            EXPECT_EQ (keys.count (text.toLowerCase()), 1u) << code << " lacks \"" << text << "\"";
        }
        // The first language's keys become the reference for the others, which shows extra keys as
        // well as lacking ones.
        if (firstKeys.empty())
            firstKeys = keys;
        else
            EXPECT_EQ (keys, firstKeys) << code << " maps other keys than " << UiLanguage::translatedCodes()[0];
        int mappingLines = 0;
        for (const auto& line : juce::StringArray::fromLines (UiLanguage::builtInText (code)))
            mappingLines += line.startsWithChar ('"') ? 1 : 0;
        // A repeated key collapses into one entry when the text is parsed, so a duplicate shows
        // only as more mapping lines than keys: lines for "Key" and "KEY" would count two against
        // one.
        EXPECT_EQ (mappingLines, (int) keys.size()) << code << " maps a key twice";
    }
}
} // namespace ui_language_test
