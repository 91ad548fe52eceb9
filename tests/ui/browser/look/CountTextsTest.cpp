// Texts that carry a count read in the singular for one thing, in English
// and in a translation whose language has a singular (German), and in the
// plural otherwise: the list's banner, the folder count under the tree, the
// genre wizard's outcome, the relocation question and its notice, the
// rename offer after an import and a split part's facts.

#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/sidebar/CountUpLabel.h"
#include "ui/browser/sidebar/folders/ImportRenameOffer.h"
#include "ui/folders/relocation/RelocationRules.h"
#include "ui/genres/wizard/GenreWizardModel.h"
#include "ui/inspector/strips/StatusBanner.h"
#include "ui/variations/split/autosplit/AutoSplitOverlay.h"
#include "ui/galaxy/cards/GalaxyHoverCard.h"
#include "ui/genres/editor/GenreEditorRules.h"
#include "ui/genres/test/GenreTestCount.h"
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/variations/panel/VariationChoice.h"
#include "ui/variations/split/modes/SplitModeRules.h"

#include <gtest/gtest.h>

namespace count_texts_test
{
/** Installs a language for the test's length; English again afterwards. */
struct ScopedLanguage
{
    // The language is global state, so the text under test has to be built while this object
    // lives. The destructor installs English rather than the language before it, which means that
    // nested objects wouldn't restore the outer one.
    explicit ScopedLanguage (const char* code) { UiLanguage::installTranslations (code); }
    ~ScopedLanguage() { UiLanguage::installTranslations ("en"); }
};

juce::String bannerText (juce::int64 total, const char* search)
{
    StatusBanner banner;
    // The search text picks the wording: an empty one gives "1 file in "Drums"", while "kick"
    // gives "1 result for "kick"" with the folder named after the dot.
    banner.setCounts (total, false, "Drums", search, false, 0);
    return banner.getCountsText (false);
}

juce::String folderCountText (int folders)
{
    // The clock stands still and no count step is made, so the first count must appear at once
    // instead of being counted up to.
    CountUpLabel label ([] { return 0.0; });
    // Both suffixes are translated at this point and begin with a space, because the label puts
    // them straight behind the number.
    label.setCount (folders, TRANS (" folders"), TRANS (" folder"));
    return label.getText();
}

juce::String wizardText (int created)
{
    // The names "Genre 0", "Genre 1" and so on are distinct and the working list is empty, so no
    // entry can clash and each one counts as created.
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

/** The line of the relocation question that says how many files follow the folder. */
juce::String relinkLine (int total)
{
    const auto dialog = buildRelocateDialog ("/old/Drums", "/new/Drums", 5, 5, total, {}, {}, false);
    // The question has several lines and only one of them is wanted. English is found by
    // "re-linked", German by "verkn", which stops short of the umlaut.
    for (const auto& line : juce::StringArray::fromLines (dialog.message))
        if (line.containsIgnoreCase ("re-linked") || line.contains ("verkn"))
            return line;
    // Matches none of the expected texts, so a missing line fails with a readable message instead
    // of an empty string.
    return "(no line)";
}

juce::String splitPartFacts (int notes)
{
    SplitPartDto part;
    part.name = "Kick";
    part.channel = 10;
    part.noteCount = notes;
    // Builds the real row and reads its label. The part's name doesn't appear in the expected
    // text, only the channel and the note count.
    AutoSplitOverlay::PartRow row (part, { "Drums", "Bass" });
    return row.getInfoLabel().getText();
}

TEST (CountTexts, OneThingReadsInTheSingularInEnglishAndGerman)
{
    // The bytes are a middle dot in UTF-8. They go through fromUTF8 because juce::String takes
    // plain char literals as ASCII. In the table below one literal is split after \xbc, because
    // the following "be" are hex digits and would be read as part of the escape.
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    struct Case
    {
        const char* language;
        // A function rather than a finished string, because the table is built before the loop
        // installs a language; a string made here would be in the wrong one.
        std::function<juce::String()> text;
        juce::String expected;
    };
    // Zero takes the plural, as in "0 files". Where a text carries two counts, each picks its own
    // form: relocateDoneNotice (3, 1) gives "3 folders" beside "1 file". A single moved folder is
    // named without a number. The folder name stays as it is in each language, and German keeps
    // the English "in Drums" after the dot.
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
        { "en", [] { return relinkLine (1); }, "1 file is re-linked, not scanned again." },
        { "en", [] { return relinkLine (40); }, "40 files are re-linked, not scanned again." },
        { "de", [] { return relinkLine (1); }, juce::String::fromUTF8 ("1 Datei wird neu verkn\xc3\xbcpft, nicht neu gescannt.") },
        { "en", [] { return splitPartFacts (1); }, "Ch 10, 1 note" },
        { "en", [] { return splitPartFacts (12); }, "Ch 10, 12 notes" },
        { "de", [] { return splitPartFacts (1); }, "Kan. 10, 1 Note" },
        { "en", [] { return relocateDoneNotice (1, 1); }, "Moved folder, 1 file re-linked" },
        { "en", [] { return relocateDoneNotice (1, 0); }, "Moved folder, 0 files re-linked" },
        { "en", [] { return relocateDoneNotice (3, 1); }, "Moved 3 folders, 1 file re-linked" },
        { "en", [] { return relocateDoneNotice (3, 7); }, "Moved 3 folders, 7 files re-linked" },
        { "de", [] { return relocateDoneNotice (2, 1); }, juce::String::fromUTF8 ("2 Ordner verschoben, 1 Datei neu verkn\xc3\xbcpft") },
        { "en", [] { return ImportRenameOffer::offerMessage (1); },
          "1 file has a name that says nothing about its content. Rename it now?" },
        { "en", [] { return ImportRenameOffer::offerMessage (6); },
          "6 files have names that say nothing about their content. Rename them now?" },
        { "de", [] { return ImportRenameOffer::offerMessage (1); },
          juce::String::fromUTF8 ("1 Datei hat einen Namen, der nichts \xc3\xbc" "ber ihren Inhalt sagt. Jetzt umbenennen?") },
    };
    for (const auto& c : cases)
    {
        // Lives for one round, so the text is built in the case's language and the next case
        // starts from English.
        ScopedLanguage language (c.language);
        EXPECT_EQ (c.text(), c.expected) << c.language;
    }
}

juce::String genreTest (int assigned, int loose)
{
    GenreTestCountResult result;
    result.outcome = GenreTestCountResult::Outcome::counted;
    result.genreName = "Funk";
    result.assigned = assigned;
    // The loose matches get a sentence of their own in the cases where they outnumber the assigned
    // files: (0, 1) and (2, 5) show it, (1, 1) leaves it out.
    result.loose = loose;
    // Cuts the explanation that follows the counts, together with the blank lines before it. A
    // text without that phrase passes through whole.
    return genreTestResultText (result).upToFirstOccurrenceOf ("The difference", false, false).trimEnd();
}

juce::String variationSummary (std::initializer_list<const char*> methods, int amount, int mirrorModes)
{
    VariationChoice choice;
    for (const auto* id : methods)
        choice.setSelected (id, true);
    // Counts files per method: two methods with an amount of 2 give 4 files. Mirror goes by its
    // modes instead, so one mode gives "1 file" although the amount is 4.
    choice.amount = amount;
    // Turns the count into switches from the first on: 1 gives true, false, false, and 3 or more
    // turns on all three.
    choice.mirrorModes = { mirrorModes > 0, mirrorModes > 1, mirrorModes > 2 };
    return describeChoice (choice);
}

juce::String hoverLine (double bars, int notes)
{
    GalaxyTooltipData data;
    data.bars = bars;
    data.notes = notes;
    // Bars are shown as a whole number: 8.5 reads "8 bars", and 1.0 takes the singular.
    return galaxyHoverDetailLine (data);
}

juce::String splitSourceItem (int notes)
{
    SplitSourcePart part;
    part.name = "Bass";
    part.noteCount = notes;
    return SplitModeRules::sourcePartItemText (part);
}

TEST (CountTexts, CountsInTheGenresVariationsSplitRenameAndGalaxyTextsReadInTheSingularForOne)
{
    struct Case
    {
        const char* language;
        // Called inside the loop for the same reason as in the first table: the language must be
        // installed before the text is built.
        std::function<juce::String()> text;
        juce::String expected;
    };
    // Not only the noun changes with the count. "1 file has" becomes "4 files have", and the
    // delete question also switches from "Its genre tag" to "Their genre tags". In
    // formatRunSummary the file and method counts choose separately: (1, 2, 5) in German gives "1
    // Datei" beside "2 Methoden". The count of 1200 also checks the thousands separator.
    const Case cases[] = {
        { "en", [] { return BatchRenameDialog::remarksText (1); }, "1 file has remarks" },
        { "en", [] { return BatchRenameDialog::remarksText (4); }, "4 files have remarks" },
        { "de", [] { return BatchRenameDialog::remarksText (1); }, "1 Datei hat Hinweise" },
        { "en", [] { return StatusBanner::resultsText (1); }, "1 result" },
        { "en", [] { return StatusBanner::resultsText (1200); }, "1,200 results" },
        { "en", [] { return genreTest (1, 1); }, "1 file would be assigned to \"Funk\"." },
        { "en", [] { return genreTest (0, 1); }, "0 files would be assigned to \"Funk\".\n\n1 file contains a keyword as a loose substring in its path." },
        { "en", [] { return genreTest (2, 5); }, "2 files would be assigned to \"Funk\".\n\n5 files contain a keyword as a loose substring in their path." },
        { "de", [] { return genreTest (1, 1); }, juce::String::fromUTF8 ("1 Datei w\xc3\xbcrde \"Funk\" zugeordnet.") },
        { "en", [] { return GenreEditorRules::deleteGenreMessage ("Funk", 1); },
          "Delete genre \"Funk\"?\n1 file is tagged with this genre. Its genre tag will be cleared on Save." },
        { "en", [] { return GenreEditorRules::deleteGenreMessage ("Funk", 3); },
          "Delete genre \"Funk\"?\n3 files are tagged with this genre. Their genre tags will be cleared on Save." },
        { "en", [] { return variationSummary ({ "shrinkexpand" }, 1, 0); }, "1 method -> 1 file" },
        { "en", [] { return variationSummary ({ "mirror" }, 4, 1); }, "Mirror: 1 file" },
        { "en", [] { return variationSummary ({ "melodyvariationy", "shrinkexpand" }, 2, 0); }, "2 methods -> 4 files" },
        { "de", [] { return variationSummary ({ "shrinkexpand" }, 1, 0); }, "1 Methode -> 1 Datei" },
        { "en", [] { return formatFilesCreated (1); }, "1 file created" },
        { "en", [] { return formatFilesCreated (0); }, "0 files created" },
        { "de", [] { return formatFilesCreated (1); }, "1 Datei erstellt" },
        { "en", [] { return formatRunSummary (1, 1, 1); }, juce::String::fromUTF8 ("1 file \xc2\xb7 1 method \xe2\x86\x92 1") },
        { "en", [] { return formatRunSummary (7, 2, 8); }, juce::String::fromUTF8 ("7 files \xc2\xb7 2 methods \xe2\x86\x92 8") },
        { "de", [] { return formatRunSummary (1, 2, 5); }, juce::String::fromUTF8 ("1 Datei \xc2\xb7 2 Methoden \xe2\x86\x92 5") },
        { "en", [] { return splitSourceItem (1); }, "Bass (1 note)" },
        { "en", [] { return splitSourceItem (9); }, "Bass (9 notes)" },
        { "en", [] { return hoverLine (1.0, 1); }, "1 bar | 1 note" },
        { "en", [] { return hoverLine (8.5, 40); }, "8 bars | 40 notes" },
    };
    for (const auto& c : cases)
    {
        ScopedLanguage language (c.language);
        EXPECT_EQ (c.text(), c.expected) << c.language;
    }
}

TEST (CountTexts, TheFolderCountFollowsTheNumberShownWhileItCountsUp)
{
    // The label reads this variable through its clock function, so the test moves time forward
    // itself and needs no timer.
    double ms = 0.0;
    CountUpLabel label ([&] { return ms; });
    // The suffixes are passed untranslated, so this test doesn't depend on the installed language.
    label.setCount (1, " folders", " folder");
    EXPECT_EQ (label.getText(), "1 folder");
    label.setCount (3, " folders", " folder");
    // The jump has to cover the whole animation, so that a single step lands on the target instead
    // of on a number in between.
    ms += 300.0;
    label.countStep();
    EXPECT_EQ (label.getText(), "3 folders");
    // Starts from the 3 on show, so the plural has to give way to the singular on the way down.
    label.setCount (1, " folders", " folder");
    ms += 300.0;
    label.countStep();
    EXPECT_EQ (label.getText(), "1 folder") << "counting down to one ends in the singular";
}
} // namespace count_texts_test
