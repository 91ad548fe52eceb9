// The browser window in the language its settings choose: a window built
// with "uiLanguage" "de" shows its own texts (column titles, search box,
// buttons, tooltips) in German, and one built with "en" in
// English, on a real processor in a temporary home.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/look/UiLanguage.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <gtest/gtest.h>

namespace browse_editor_language_test
{
// Builds a complete browser window once for each language, copies a few of its texts out and
// compares them with a table. textsOfAWindowIn saves the language into a fresh temporary home
// before it makes the processor and the editor, and returns plain strings that outlive all three.
// The seams for new editors and the installed translations are shared by the whole process, so it
// resets both before it returns.
struct ShownTexts
{
    juce::String octaveTitle, semitoneTitle, lastPlayedTitle, searchPrompt, searchTooltip, stopAllTooltip, scanCancel;
    juce::String uiScaleTitle, uiScaleTooltip;
};

ShownTexts textsOfAWindowIn (const char* language)
{
    corvane::test::ScopedTestHome home;
    // For "de" this saves {"uiLanguage": "de"}. It must be stored before the window exists,
    // because the texts are read right after construction.
    CorvaneSettings().save (juce::JSON::parse (juce::String ("{\"uiLanguage\": \"") + language + "\"}"));
    CorvaneBrowseEditor::Seams seams;
    // Both prompt checks answer no, so the result does not depend on what is installed on the
    // machine running the test.
    seams.prompts.legacyConnectorInstalled = [] { return false; };
    seams.prompts.legacyImportCandidate = [] { return false; };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);

    ShownTexts shown;
    {
        auto processor = std::make_unique<CorvaneMasterProcessor>();
        // Points the update check at a closed local port, so the test needs no network and
        // contacts no real server.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        auto& header = editor->table().getFileTable().getHeader();
        shown.octaveTitle = header.getColumnName (BrowseTableColumns::octave);
        shown.semitoneTitle = header.getColumnName (BrowseTableColumns::semitone);
        shown.lastPlayedTitle = header.getColumnName (BrowseTableColumns::lastPlayed);
        shown.searchPrompt = editor->search().getSearchBox().getTextToShowWhenEmpty();
        shown.searchTooltip = editor->search().getSearchBox().getTooltip();
        shown.stopAllTooltip = editor->header().getStopAllButton().getTooltip();
        shown.scanCancel = editor->statusBar().getScanCancelButton().getButtonText();
        shown.uiScaleTitle = editor->header().getUiScaleCombo().getTitle();
        shown.uiScaleTooltip = editor->header().getUiScaleCombo().getTooltip();
        // The window goes before the processor it was built on; the end of this block then
        // destroys the processor while the home still exists.
        editor.reset();
    }
    CorvaneBrowseEditor::setSeamsForNewEditors ({});
    corvane::test::deliverPendingMessages();
    // Without this the German translations would stay installed for later tests in the same
    // program.
    UiLanguage::installTranslations ("en");
    return shown;
}

TEST (BrowseEditorLanguage, AWindowShowsItsOwnTextsInTheChosenLanguage)
{
    const auto german = textsOfAWindowIn ("de");
    const auto english = textsOfAWindowIn ("en");

    struct Case
    {
        const char* what;
        // A pointer to a member lets one table row read the same field from both the German and
        // the English result.
        juce::String ShownTexts::*text;
        const char* inGerman;
        const char* inEnglish;
    };
    const Case cases[] = {
        { "octave column", &ShownTexts::octaveTitle, "Oktave", "Octave" },
        { "semitone column", &ShownTexts::semitoneTitle, "Halbton", "Semitone" },
        { "last played column", &ShownTexts::lastPlayedTitle, "Zuletzt gespielt", "Last Played" },
        { "search prompt", &ShownTexts::searchPrompt, "Suchen...", "Search..." },
        { "stop all tooltip", &ShownTexts::stopAllTooltip, "Alle Wiedergaben stoppen", "Stop all playback" },
        { "scan cancel", &ShownTexts::scanCancel, "Abbrechen", "Cancel" },
        { "ui scale tooltip", &ShownTexts::uiScaleTooltip, "UI-Skalierung", "UI Scale" },
        { "ui scale title stays English", &ShownTexts::uiScaleTitle, "UI scale", "UI scale" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (german.*(c.text), juce::String::fromUTF8 (c.inGerman)) << c.what;
        EXPECT_EQ (english.*(c.text), c.inEnglish) << c.what;
    }

    // The tooltip is built of translated lines; the search operators stay as typed.
    EXPECT_TRUE (german.searchTooltip.startsWith ("Suchsyntax:\n")) << german.searchTooltip;
    // The operator key: is the same in both languages because it is what the user types; the words
    // around it are translated.
    EXPECT_TRUE (german.searchTooltip.contains ("- key:Am - nach Tonart suchen"));
    EXPECT_TRUE (english.searchTooltip.startsWith ("Search Syntax:\n"));
}
} // namespace browse_editor_language_test
