// Texts that carry a count read in the singular for one thing, in English
// and in a translation whose language has a singular (German), and in the
// plural otherwise: the list's banner, the folder count under the tree and
// the genre wizard's outcome.

#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/sidebar/CountUpLabel.h"
#include "ui/genres/wizard/GenreWizardModel.h"
#include "ui/inspector/strips/StatusBanner.h"

#include <gtest/gtest.h>

namespace count_texts_test
{
/** Installs a language for the test's length; English again afterwards. */
struct ScopedLanguage
{
    explicit ScopedLanguage (const char* code) { UiLanguage::installTranslations (code); }
    ~ScopedLanguage() { UiLanguage::installTranslations ("en"); }
};

juce::String bannerText (juce::int64 total, const char* search)
{
    StatusBanner banner;
    banner.setCounts (total, false, "Drums", search, false, 0);
    return banner.getCountsText (false);
}

juce::String folderCountText (int folders)
{
    CountUpLabel label ([] { return 0.0; });
    label.setCount (folders, TRANS (" folders"), TRANS (" folder"));
    return label.getText();
}

juce::String wizardText (int created)
{
    std::vector<GenreWizardEntry> entries;
    for (int i = 0; i < created; ++i)
    {
        GenreWizardEntry entry;
        entry.genre.name = "Genre " + juce::String (i);
        entry.selected = true;
        entries.push_back (entry);
    }
    std::vector<GenreManager::Genre> working;
    return applyGenreWizardEntries (entries, working).message;
}

TEST (CountTexts, OneThingReadsInTheSingularInEnglishAndGerman)
{
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    struct Case
    {
        const char* language;
        std::function<juce::String()> text;
        juce::String expected;
    };
    const Case cases[] = {
        { "en", [] { return bannerText (1, ""); }, "1 file in \"Drums\"" },
        { "en", [] { return bannerText (2, ""); }, "2 files in \"Drums\"" },
        { "en", [] { return bannerText (0, ""); }, "0 files in \"Drums\"" },
        { "en", [] { return bannerText (1, "kick"); }, "1 result for \"kick\"" + dot + "in Drums" },
        { "en", [] { return bannerText (3, "kick"); }, "3 results for \"kick\"" + dot + "in Drums" },
        { "en", [] { return folderCountText (1); }, "1 folder" },
        { "en", [] { return folderCountText (2); }, "2 folders" },
        { "en", [] { return wizardText (1); }, "1 genre created" },
        { "en", [] { return wizardText (2); }, "2 genres created" },
        { "de", [] { return bannerText (1, ""); }, juce::String::fromUTF8 ("1 Datei in \"Drums\"") },
        { "de", [] { return bannerText (2, ""); }, juce::String::fromUTF8 ("2 Dateien in \"Drums\"") },
        { "de", [] { return bannerText (1, "kick"); }, juce::String::fromUTF8 ("1 Ergebnis f\xc3\xbcr \"kick\"") + dot + "in Drums" },
        { "de", [] { return bannerText (5, "kick"); }, juce::String::fromUTF8 ("5 Ergebnisse f\xc3\xbcr \"kick\"") + dot + "in Drums" },
        { "de", [] { return folderCountText (1); }, "1 Ordner" },
        { "de", [] { return wizardText (1); }, "1 Genre erstellt" },
        { "de", [] { return wizardText (3); }, "3 Genres erstellt" },
        { "fr", [] { return bannerText (1, ""); }, juce::String::fromUTF8 ("1 fichier dans \"Drums\"") },
        { "fr", [] { return folderCountText (1); }, "1 dossier" },
        { "fr", [] { return folderCountText (4); }, "4 dossiers" },
    };
    for (const auto& c : cases)
    {
        ScopedLanguage language (c.language);
        EXPECT_EQ (c.text(), c.expected) << c.language;
    }
}

TEST (CountTexts, TheFolderCountFollowsTheNumberShownWhileItCountsUp)
{
    double ms = 0.0;
    CountUpLabel label ([&] { return ms; });
    label.setCount (1, " folders", " folder");
    EXPECT_EQ (label.getText(), "1 folder");
    label.setCount (3, " folders", " folder");
    ms += 300.0;
    label.countStep();
    EXPECT_EQ (label.getText(), "3 folders");
    label.setCount (1, " folders", " folder");
    ms += 300.0;
    label.countStep();
    EXPECT_EQ (label.getText(), "1 folder") << "counting down to one ends in the singular";
}
} // namespace count_texts_test
