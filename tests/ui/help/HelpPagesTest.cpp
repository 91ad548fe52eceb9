/*
 * Builds the help pages through a table of builder functions and checks their texts against the
 * language that is installed at that moment. A page's texts are settled when its builder runs, so
 * the tests install a language first, build afterwards, and keep the English pages they want to
 * compare with. The installed language outlasts a test, so each one opens with a guard that puts
 * English back when it ends.
 */
#include "ui/help/HelpPages.h"

#include "ui/browser/look/UiLanguage.h"

#include <gtest/gtest.h>

namespace HelpPagesTest
{
// The tool name stays untranslated and must also open the English intro. The paragraph number
// leaves out title and intro, which are counted separately.
struct PageCase
{
    const char* tool;
    HelpPage (*build)();
    int paragraphs;
    const char* englishTitle;
};

const PageCase pages[] = {
    { "MidiStack", HelpPages::buildMidiStackHelpPage, 8, "MidiStack Help" },
    { "Variations", HelpPages::buildVariationsHelpPage, 8, "Variations Help" },
    { "Split", HelpPages::buildSplitHelpPage, 6, "Split Help" },
    { "Key Shift", HelpPages::buildKeyShiftHelpPage, 8, "Key Shift Help" },
    { "Chord Fit", HelpPages::buildChordFitHelpPage, 7, "Chord Fit Help" },
    { "DrumMap", HelpPages::buildDrumMapHelpPage, 6, "DrumMap Help" },
    { "Groove", HelpPages::buildGrooveHelpPage, 10, "Groove Help" },
    { "Analysis", HelpPages::buildAnalysisHelpPage, 6, "Analysis Help" },
    { "Hooks", HelpPages::buildHooksHelpPage, 9, "Hooks Help" },
    { "Rhythm Transform", HelpPages::buildRhythmTransformHelpPage, 7, "Rhythm Transform Help" },
};

// The work is in the destructor because a failed ASSERT returns from the test at once; a plain
// call at the end of the test would then be skipped and the next test would start in the wrong
// language.
struct EnglishAfterwards
{
    ~EnglishAfterwards() { UiLanguage::installTranslations ("en"); }
};

TEST (HelpPages, everyPageHasItsTitleAnIntroAndItsParagraphsInEnglish)
{
    EnglishAfterwards restore;
    UiLanguage::installTranslations ("en");
    juce::StringArray allTexts;
    int textCount = 0;
    for (const auto& p : pages)
    {
        const auto page = p.build();
        EXPECT_EQ (page.title, p.englishTitle) << p.tool;
        EXPECT_TRUE (page.intro.startsWith (p.tool)) << p.tool << ": " << page.intro;
        EXPECT_EQ (page.paragraphs.size(), p.paragraphs) << p.tool;
        // A text already in the list is not added again, so a duplicate leaves the list shorter
        // than textCount. With the table as it stands the sum is 75 paragraphs plus 20 titles and
        // intros, 95 texts.
        allTexts.addIfNotAlreadyThere (page.title);
        allTexts.addIfNotAlreadyThere (page.intro);
        for (const auto& paragraph : page.paragraphs)
        {
            EXPECT_TRUE (paragraph.isNotEmpty()) << p.tool;
            allTexts.addIfNotAlreadyThere (paragraph);
        }
        textCount += 2 + page.paragraphs.size();
    }
    EXPECT_EQ (allTexts.size(), textCount) << "two keys of the pages show the same text";
}

TEST (HelpPages, everyTextOfEveryPageIsTranslatedInEachBuiltInLanguage)
{
    EnglishAfterwards restore;
    UiLanguage::installTranslations ("en");
    // Filled in the order of the table, so index i means the same tool here and in the language
    // loop.
    std::vector<HelpPage> english;
    for (const auto& p : pages)
        english.push_back (p.build());

    int mirrorParagraphs = 0;
    for (const auto& code : UiLanguage::translatedCodes())
    {
        UiLanguage::installTranslations (code);
        for (size_t i = 0; i < std::size (pages); ++i)
        {
            const auto page = pages[i].build();
            EXPECT_NE (page.title, english[i].title) << code << " " << pages[i].tool;
            EXPECT_NE (page.intro, english[i].intro) << code << " " << pages[i].tool;
            // This has to stop the test, since the loop below uses this page's count to index the
            // English paragraphs.
            ASSERT_EQ (page.paragraphs.size(), english[i].paragraphs.size()) << code << " " << pages[i].tool;
            for (int n = 0; n < page.paragraphs.size(); ++n)
            {
                // The mirror paragraph has no entry in any language: its English text is shown everywhere.
                if (english[i].paragraphs[n].startsWith ("Mirror flips pitches"))
                {
                    ++mirrorParagraphs;
                    EXPECT_EQ (page.paragraphs[n], english[i].paragraphs[n]) << code;
                }
                else
                    EXPECT_NE (page.paragraphs[n], english[i].paragraphs[n]) << code << " " << pages[i].tool << " #" << n;
            }
        }
    }
    // Holds when exactly one English paragraph begins with the mirror words, met once per
    // language. Rewording that beginning makes the count fall to 0 and fails here too.
    EXPECT_EQ (mirrorParagraphs, UiLanguage::translatedCodes().size());
}

TEST (HelpPages, aKeyWithoutAnEntryShowsItsEnglishText)
{
    EnglishAfterwards restore;
    UiLanguage::installTranslations ("en");
    const auto english = HelpPages::buildSplitHelpPage();

    // Replaces the installed texts with just two entries, so the other keys of the page have to
    // fall back to English.
    UiLanguage::setLocalisedStringsFromText ("language: Test\ncountries: xx\n\n"
                                             "\"help.split.title\" = \"Teilen\"\n"
                                             "\"help.split.byvoice\" = \"Nach Stimme\"\n");
    const auto page = HelpPages::buildSplitHelpPage();
    EXPECT_EQ (page.title, "Teilen");
    EXPECT_EQ (page.intro, english.intro);
    ASSERT_EQ (page.paragraphs.size(), 6);
    EXPECT_EQ (page.paragraphs[2], "Nach Stimme");
    for (int n : { 0, 1, 3, 4, 5 })
        EXPECT_EQ (page.paragraphs[n], english.paragraphs[n]) << n;
}
} // namespace HelpPagesTest
