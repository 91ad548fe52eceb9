// The Drum Map panel's mapping files and its creation dialog: new mappings
// from a MIDI file or two presets, the question before an existing file is
// replaced, a failed write, Save and Save As, choosing, renaming, deleting to
// the Trash and the "..." menu.

#include "ui/harmony/drummap/DrumMapTestSupport.h"

#include "analysis/drums/DrumMappingFiles.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/LogCapture.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <regex>

namespace DrumMapPanelFilesTest
{
using namespace drum_map_test;

// regex_match has to cover the whole text, so the patterns need no anchors. Names with a time
// stamp are checked by shape, as the clock differs from run to run.
bool matches (const juce::String& text, const char* pattern)
{
    return std::regex_match (text.toStdString(), std::regex (pattern));
}

// Lands in the presets folder below the mappings folder, replacing a file of the same name. The
// tests call it once ShownPanel has its home, either in the setup function or afterwards.
juce::File writePreset (const juce::String& name, const std::vector<DrumMapRow>& rows)
{
    const auto file = mappingsFolder().getChildFile ("presets").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (DrumMapProcessor::writeMappingCsv (rows));
    return file;
}

// Counts how often the drum map transform is reported as switched on; an event with any value but
// "1" is passed over. It listens for as long as it lives, so it is declared before the panel whose
// events it should catch.
struct EnableEvents : CorvaneActivity::Sink
{
    int count = 0;
    EnableEvents() { CorvaneActivity::addSink (this); }
    ~EnableEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        if (event.name == "transform.drummap.enable" && event.values == juce::StringArray ("1"))
            ++count;
    }
};

TEST (DrumMapPanelFiles, AMidiFileBecomesOneUnmappedRowPerNoteInATimeStampedCrLfFile)
{
    corvane::test::ScopedLogCapture log;
    ShownPanel shown;
    auto& panel = *shown.panel;
    int changes = 0;
    panel.onMappingChanged = [&] { ++changes; };
    // Five notes on four pitches: 36 comes twice and must give one row. 42 stands first here,
    // while the rows are expected in pitch order: 36, 38, 42, 90.
    const auto midi = shown.writeDrumFile ("Groove 01.mid", { { 42, 0, 80 }, { 36, 0, 100 }, { 38, 1, 100 }, { 36, 2, 90 }, { 90, 3, 50 } });
    panel.setSelectedFile (ShownPanel::record (midi));

    // The arguments are what the dialog would hand over: 2 for the MIDI file button, the preset
    // paths, the MIDI file's path, and the chosen source and target entries.
    panel.createMappingFromOverlay (2, {}, midi.getFullPathName(), 0, 0);
    const auto& rows = panel.getRows();
    ASSERT_EQ (rows.size(), 4u);
    const juce::StringArray names { rows[0].sourceInst, rows[1].sourceInst, rows[2].sourceInst, rows[3].sourceInst };
    EXPECT_EQ (names, juce::StringArray ({ "Bass Drum 1", "Acoustic Snare", "Closed Hi-Hat", "" })) << "90 has no GM name";
    for (const auto& r : rows)
        EXPECT_EQ (r.targetNote, -1);

    const auto name = panel.getActiveMappingFileName();
    EXPECT_TRUE (matches (name, R"(Groove 01_\d{8}_\d{6}\.csv)")) << name;
    // Read as raw bytes so that the line ends are checked just as they are stored.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (mappingsFolder().getChildFile (name).loadFileAsData (bytes));
    const juce::String text ((const char*) bytes.getData(), bytes.getSize());
    EXPECT_TRUE (text.startsWith ("# Corvane Drum Mapping v1.0\r\n"));
    // With each CR LF pair taken out, any CR or LF left over would be a line ended some other way.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends in CR LF";
    EXPECT_EQ (log.count ("DrumMap: created mapping from MIDI: " + name + " (4 notes)"), 1);

    // The name must agree in the places that hold it: the saved settings, the chooser, and the
    // host, which has the rows as well.
    EXPECT_EQ (BrowseSettings::getBrowseDrumMapSelectedMapping (shown.settings), name);
    EXPECT_EQ (panel.getMappingChooser().getText(), name);
    ASSERT_NE (shown.host.stored.mapping, nullptr);
    EXPECT_EQ (shown.host.stored.mapping->rows.size(), 4u);
    EXPECT_EQ (shown.host.stored.activeFile, name);
    // One creation sets rows, file, chooser and host, yet listeners must hear of it once.
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (shown.host.stored.enabled) << "creating does not switch the transform on";
}

TEST (DrumMapPanelFiles, AMidiFileThatCannotGiveRowsSaysWhy)
{
    corvane::test::ScopedLogCapture log;
    ShownPanel shown;
    auto& panel = *shown.panel;
    const auto notMidi = shown.home.home().getChildFile ("text.mid");
    notMidi.replaceWithText ("not a midi file");
    juce::MidiMessageSequence tempoOnly;
    // A tempo event makes a readable MIDI file with a track but no note, which separates "no
    // notes" from "cannot be read". 500000 microseconds per quarter note is 120 beats per minute.
    tempoOnly.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    const auto silent = shown.home.home().getChildFile ("silent.mid");
    ASSERT_TRUE (corvane::test::writeTrackFile (silent, tempoOnly));

    // An empty title means that no dialog is expected. The logged texts ending in ": " stop before
    // the path, which differs with each fresh home.
    struct Case { juce::String path, title, message, logged; };
    const Case cases[] = {
        { {}, {}, {}, "DrumMap: create from MIDI failed - no MIDI file loaded" },
        { shown.home.home().getChildFile ("gone.mid").getFullPathName(), "Error", "MIDI file not found.", "DrumMap: MIDI file not found: " },
        { notMidi.getFullPathName(), "Error", "Failed to read MIDI file.", "DrumMap: failed to parse MIDI file: " },
        { silent.getFullPathName(), "No Notes Found", "The MIDI file contains no note events.", "DrumMap: no notes found in MIDI file" },
    };
    for (const auto& c : cases)
    {
        // Cleared so that dialogs[0] below belongs to this case. The log is not cleared; a count
        // of 1 works because the four logged texts differ.
        shown.recorder.dialogs.clear();
        panel.createMappingFromOverlay (2, {}, c.path, 0, 0);
        EXPECT_EQ (log.count (c.logged), 1) << c.logged;
        EXPECT_EQ (shown.recorder.count ("message"), c.title.isEmpty() ? 0 : 1) << c.logged;
        if (c.title.isNotEmpty())
        {
            EXPECT_EQ (shown.recorder.dialogs[0].title, c.title);
            EXPECT_EQ (shown.recorder.dialogs[0].message, c.message);
        }
    }
    // Checked once after the loop, since a file or row left by any of the cases would still be
    // there.
    EXPECT_TRUE (panel.getRows().empty());
    EXPECT_EQ (mappingsFolder().findChildFiles (juce::File::findFiles, false, "*.csv").size(), 0);
}

TEST (DrumMapPanelFiles, PresetsMapSoundsOfOneKindAndAnExistingMappingIsNotReplacedWithoutAsking)
{
    corvane::test::ScopedLogCapture log;
    ShownPanel shown;
    auto& panel = *shown.panel;
    // The kit's notes lie outside the usual places on purpose of the check: matching has to go by
    // the names, as 24 and 36 share only the word "Kick" or "Drum" with their kind.
    const auto kit = writePreset ("My Kit.csv", { { 24, "Kick", -1, "", "" }, { 26, "Snare", -1, "", "" }, { 30, "Tom 1", -1, "", "" },
                                                  { 31, "Tom 2", -1, "", "" }, { 33, "Cowbell", -1, "", "" } });
    const auto gm = writePreset ("GM.csv", { { 36, "Bass Drum 1", -1, "", "" }, { 38, "Acoustic Snare", -1, "", "" },
                                             { 45, "Low Tom", -1, "", "" }, { 47, "Mid Tom", -1, "", "" }, { 50, "High Tom", -1, "", "" } });
    // The last two arguments of createMappingFromOverlay() count from 1 in this list, with 0 for
    // "(empty)". So 2, 1 below means source My Kit and target GM.
    const juce::StringArray presets { gm.getFullPathName(), kit.getFullPathName() };

    panel.createMappingFromOverlay (1, presets, {}, 2, 1);
    EXPECT_EQ (panel.getActiveMappingFileName(), "My_Kit_to_GM.csv");
    std::vector<int> targets;
    for (const auto& r : panel.getRows())
        targets.push_back (r.targetNote);
    // Kick 24 goes to 36 and snare 26 to 38. The two toms spread over the three targets 45, 47 and
    // 50 by taking the first and the last, and the cowbell stays at -1.
    EXPECT_EQ (targets, (std::vector<int> { 36, 38, 45, 50, -1 })) << "two toms over three, no cowbell in GM";
    EXPECT_EQ (panel.getRows()[0].targetInst, "Bass Drum 1");
    EXPECT_EQ (log.count ("DrumMap: created mapping: My_Kit_to_GM.csv"), 1);

    // The user edits and saves the mapping; making the same pair again asks.
    panel.addRow();
    panel.saveMapping();
    const auto file = mappingsFolder().getChildFile ("My_Kit_to_GM.csv");
    // The text as saved, kept to show below that declining leaves the file as it was to the last
    // character.
    const auto edited = file.loadFileAsString();
    ASSERT_EQ (DrumMapProcessor::readMappingFile (file).size(), 6u);
    EXPECT_EQ (shown.recorder.count ("confirm"), 0) << "Save writes the active mapping's own file without a question";

    // The answer the recorder gives to the next question. Without one the question stays open, as
    // the Save As test relies on.
    shown.recorder.confirmAnswers = { false };
    panel.createMappingFromOverlay (1, presets, {}, 2, 1);
    EXPECT_EQ (shown.recorder.count ("confirm"), 1);
    EXPECT_EQ (file.loadFileAsString(), edited) << "declined: the edited file stays";
    EXPECT_EQ (panel.getRows().size(), 6u) << "and so do the rows on show";

    shown.recorder.confirmAnswers = { true };
    panel.createMappingFromOverlay (1, presets, {}, 2, 1);
    // Back to five rows: after a yes the file is made anew and the added row is gone.
    EXPECT_EQ (DrumMapProcessor::readMappingFile (file).size(), 5u);

    // Only a target: every target sound maps to itself; neither: an empty file.
    panel.createMappingFromOverlay (1, presets, {}, 0, 1);
    EXPECT_EQ (panel.getActiveMappingFileName(), "Empty_to_GM.csv");
    ASSERT_EQ (panel.getRows().size(), 5u);
    EXPECT_EQ (panel.getRows()[2].sourceNote, 45);
    EXPECT_EQ (panel.getRows()[2].targetNote, 45);
    EXPECT_EQ (panel.getRows()[2].targetInst, "Low Tom");
    EXPECT_TRUE (panel.getRows()[2].sourceInst.isEmpty());

    // With neither side chosen there is no pair to name the file after, so it gets a time stamp.
    // The file is written even though it has no rows.
    panel.createMappingFromOverlay (1, presets, {}, 0, 0);
    EXPECT_TRUE (matches (panel.getActiveMappingFileName(), R"(NewMapping_\d{8}_\d{6}\.csv)"));
    EXPECT_TRUE (panel.getRows().empty());
    EXPECT_TRUE (mappingsFolder().getChildFile (panel.getActiveMappingFileName()).existsAsFile());

    // 0 is the dialog's cancel. GM to GM would have given five rows, so the list staying empty
    // shows that the choices were ignored.
    panel.createMappingFromOverlay (0, presets, {}, 1, 1);
    EXPECT_TRUE (panel.getRows().empty()) << "cancel makes nothing";
}

TEST (DrumMapPanelFiles, AFailedWriteIsShownAndLoggedNotReportedAsCreated)
{
    corvane::test::ScopedLogCapture log;
    ShownPanel shown;
    auto& panel = *shown.panel;
    const auto gm = writePreset ("GM.csv", { { 36, "Bass Drum 1", -1, "", "" } });
    // A folder where the file should go: the write cannot succeed.
    mappingsFolder().getChildFile ("GM_to_GM.csv").createDirectory();
    // A yes is ready in case the existing name raises the question, so that the write is really
    // tried.
    shown.recorder.confirmAnswers = { true };
    // Taken as a starting value because the panel may have stored something before this; what
    // matters is that the failed write adds nothing.
    const auto stores = shown.host.stores;

    panel.createMappingFromOverlay (1, { gm.getFullPathName() }, {}, 1, 1);
    EXPECT_EQ (shown.recorder.count ("message"), 1);
    EXPECT_EQ (shown.recorder.dialogs.back().message, "Could not write mapping file.");
    EXPECT_EQ (log.count ("DrumMap: created mapping"), 0);
    EXPECT_EQ (log.count ("DrumMap: could not write mapping GM_to_GM.csv"), 1);
    EXPECT_EQ (shown.host.stores, stores) << "the processor is not told";
    EXPECT_EQ (panel.getRows().size(), 1u) << "the new rows stay on show for another try";
}

TEST (DrumMapPanelFiles, SaveSaveAsAndChoosingAMapping)
{
    // Declared before the panel, so it hears events from the panel's construction on and is
    // removed after the panel is gone.
    EnableEvents events;
    ShownPanel shown;
    auto& panel = *shown.panel;
    // Rows without a file. The first save has to find a name itself and uses "DrumMap_" with a
    // time stamp.
    panel.setRows ({ { 36, "Kick", 38, "Snare", "" } });

    panel.saveMapping();
    const auto saved = panel.getActiveMappingFileName();
    EXPECT_TRUE (matches (saved, R"(DrumMap_\d{8}_\d{6}\.csv)")) << saved;
    EXPECT_EQ (panel.getMappingChooser().getText(), saved);

    juce::String offered;
    std::function<void (const juce::String&)> answer;
    // Takes the place of the name prompt: it keeps the suggested name and the callback, and the
    // test answers when it is ready.
    panel.onRequestSaveAs = [&] (const juce::String& defaultName, std::function<void (const juce::String&)> onName)
    {
        offered = defaultName;
        answer = std::move (onName);
    };
    panel.saveMappingAs();
    // The suggestion is the active file's name without its four characters of ".csv".
    EXPECT_EQ (offered, saved.dropLastCharacters (4));
    // "Mine" gets the extension added. "Other.CSV" below already has one, recognised whatever its
    // case, and keeps it as typed.
    answer ("Mine");
    EXPECT_EQ (panel.getActiveMappingFileName(), "Mine.csv");
    panel.saveMappingAs();
    answer ("Other.CSV");
    EXPECT_EQ (panel.getActiveMappingFileName(), "Other.CSV") << "no second extension";

    // Save As onto another existing mapping asks first.
    panel.saveMappingAs();
    // No answer is queued here, so the question stays open and the active mapping must not change
    // meanwhile.
    answer ("Mine");
    EXPECT_EQ (shown.recorder.count ("confirm"), 1);
    EXPECT_EQ (panel.getActiveMappingFileName(), "Other.CSV") << "unanswered: nothing written";

    // A name that differs from an existing mapping only in case is refused as
    // a rename refuses it: no question, no second file.
    shown.recorder.dialogs.clear();
    panel.saveMappingAs();
    answer ("MINE");
    EXPECT_EQ (shown.recorder.count ("confirm"), 0);
    ASSERT_EQ (shown.recorder.count ("message"), 1);
    EXPECT_EQ (shown.recorder.dialogs[0].message, "A mapping with this name already exists.");
    EXPECT_EQ (panel.getActiveMappingFileName(), "Other.CSV");
    // The time-stamped file from the first save, "Mine.csv" and "Other.CSV"; the refused "MINE"
    // adds none.
    EXPECT_EQ (DrumMappingFiles::csvFilesIn (mappingsFolder()).size(), 3);

    // Choosing a mapping while the transform is off switches it on, once.
    mappingsFolder().getChildFile ("Kick only.csv").replaceWithText ("36,C1,Kick,35,B0,Kick,\n");
    panel.refreshMappingList();
    // The saves so far must not have switched the transform on, or choosing a mapping could not be
    // seen to do it.
    ASSERT_FALSE (panel.isDrumMapEnabled());
    auto& chooser = panel.getMappingChooser();
    // Selects by text, because an entry's place depends on the other files in the list. The
    // synchronous notification makes the panel react before choose() returns, so the checks can
    // follow directly.
    auto choose = [&chooser] (const juce::String& text)
    {
        for (int i = 0; i < chooser.getNumItems(); ++i)
            if (chooser.getItemText (i) == text)
                chooser.setSelectedItemIndex (i, juce::sendNotificationSync);
    };
    EXPECT_EQ (chooser.getNumItems(), 4) << "\"Other.CSV\" is a mapping too";
    choose ("Kick only.csv");
    EXPECT_EQ (panel.getActiveMappingFileName(), "Kick only.csv");
    EXPECT_TRUE (panel.isDrumMapEnabled());
    EXPECT_TRUE (shown.host.stored.enabled);
    EXPECT_EQ (panel.getRows().size(), 1u);
    EXPECT_EQ (panel.getRows()[0].targetNote, 35);
    choose ("Mine.csv");
    EXPECT_EQ (panel.getActiveMappingFileName(), "Mine.csv");
    // The first choice switched the transform on; the second found it on already and must not
    // report it again.
    EXPECT_EQ (events.count, 1);
}

/** The texts of the chooser's open list, section headings in brackets. */
juce::StringArray listedTexts (juce::ComboBox& chooser)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (*chooser.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSectionHeader ? "[" + item.text + "]" : item.text);
    }
    return texts;
}

TEST (DrumMapPanelFiles, TheChooserShowsTheInstalledPresetsAndLeadsFromOneToANewMapping)
{
    // Declared outside so that the file written in the setup can be deleted later in the test. It
    // comes before the panel, as the setup lambda refers to it.
    juce::File gm;
    ShownPanel shown ([&gm] (FakeDrumMapHost&, CorvaneSettings&)
    {
        // Written in the setup, as the list is checked without a call to refreshMappingList(): the
        // panel has to find the preset when it is first built.
        gm = writePreset ("Standard_GeneralMIDI.csv", { { 36, "Bass Drum 1", -1, "", "" }, { 38, "Acoustic Snare", -1, "", "" } });
    });
    auto& panel = *shown.panel;
    auto& chooser = panel.getMappingChooser();

    // A first start: no mapping yet, but the list is not "(no choices)".
    EXPECT_EQ (listedTexts (chooser), juce::StringArray ({ "[Presets]", "Standard_GeneralMIDI" }));

    // A preset opens the creation dialog with it as the source; the chooser
    // stays on the active mapping (none) and no file is written yet.
    chooser.setSelectedItemIndex (0, juce::sendNotificationSync);
    auto* overlay = panel.getCreateOverlay();
    ASSERT_NE (overlay, nullptr);
    auto& card = overlay->getContainer();
    EXPECT_EQ (card.sourcePresetChooser.getText(), "Standard_GeneralMIDI");
    EXPECT_EQ (card.sourcePreview.notes, (std::set<int> { 36, 38 })) << "its preview shows at once";
    EXPECT_EQ (card.targetPresetChooser.getSelectedItemIndex(), 0);
    // An id of 0 means that nothing is selected. The preset was picked only to start the dialog,
    // so the chooser must fall back to the active mapping.
    EXPECT_EQ (chooser.getSelectedId(), 0);
    EXPECT_TRUE (panel.getActiveMappingFileName().isEmpty());
    EXPECT_TRUE (DrumMappingFiles::csvFilesIn (mappingsFolder()).isEmpty());

    // The mapping made from it is listed above the presets.
    panel.createMappingFromOverlay (1, { gm.getFullPathName() }, {}, 1, 1);
    const auto made = panel.getActiveMappingFileName();
    EXPECT_EQ (made, "Standard_GeneralMIDI_to_Standard_GeneralMIDI.csv");
    EXPECT_EQ (listedTexts (chooser), juce::StringArray (made, "[Presets]", "Standard_GeneralMIDI"));
    EXPECT_EQ (chooser.getText(), made);

    // Neither a mapping nor a preset: the one thing to do.
    mappingsFolder().getChildFile (made).deleteFile();
    gm.deleteFile();
    panel.refreshMappingList();
    EXPECT_EQ (listedTexts (chooser), juce::StringArray ({ "+ Create New Mapping" }));
    // The first dialog is closed and waited for, so that the overlay found after the next choice
    // must be a new one.
    overlay->exitModalState (0);
    ASSERT_TRUE (widget_test::pumpUntil ([&panel] { return panel.getCreateOverlay() == nullptr; }));
    // The same index now means "+ Create New Mapping", which has no preset to offer: the new
    // dialog starts with "(empty)" as its source, not with the preset from before.
    chooser.setSelectedItemIndex (0, juce::sendNotificationSync);
    ASSERT_NE (panel.getCreateOverlay(), nullptr);
    EXPECT_EQ (panel.getCreateOverlay()->getContainer().sourcePresetChooser.getText(), "(empty)");
    EXPECT_EQ (chooser.getSelectedId(), 0);
}

TEST (DrumMapPanelFiles, AFirstStartInvitesAChoiceAndAMappingOfNothingReadsEmptyNotValid)
{
    ShownPanel shown ([] (FakeDrumMapHost&, CorvaneSettings&)
    {
        writePreset ("Standard_GeneralMIDI.csv", { { 36, "Bass Drum 1", -1, "", "" } });
    });
    auto& panel = *shown.panel;
    auto& chooser = panel.getMappingChooser();
    auto& status = panel.getStatusLabel();
    // Checks text, colour and tooltip together. The tooltip must be there exactly when explained
    // is true, which here goes with "Empty"; when names the step in a failure message.
    const auto expectStatus = [&status] (const char* text, juce::uint32 colour, bool explained, const char* when)
    {
        EXPECT_EQ (status.getText(), text) << when;
        EXPECT_EQ (status.findColour (juce::Label::textColourId), juce::Colour (colour)) << when;
        EXPECT_EQ (status.getTooltip().isNotEmpty(), explained) << when;
    };

    // Nothing chosen, no rows: the chooser asks for a choice, the table is empty.
    EXPECT_EQ (chooser.getSelectedId(), 0);
    EXPECT_EQ (chooser.getTextWhenNothingSelected(), "Choose a mapping or a preset");
    expectStatus ("Empty", DrumMapSummaryColours::empty, true, "no rows");

    // Rows that map no note change nothing either.
    panel.setRows ({ { 36, "Kick", -1, "", "" }, { 38, "Snare", -1, "", "" } });
    panel.applyMappingToProcessor (false);
    expectStatus ("Empty", DrumMapSummaryColours::empty, true, "only unmapped rows");
    EXPECT_EQ (chooser.getTextWhenNothingSelected(), "Unsaved mapping") << "rows that no file holds";

    // One row that maps a note makes a mapping; a bad source note is an error.
    panel.setRows ({ { 36, "Kick", 38, "Snare", "" }, { 42, "Hat", -1, "", "" } });
    panel.applyMappingToProcessor (false);
    expectStatus ("Valid", DrumMapSummaryColours::valid, false, "a mapped row");
    // MIDI notes end at 127, so 200 cannot be a source, although the target 38 is a proper note.
    panel.setRows ({ { 200, "?", 38, "Snare", "" } });
    panel.applyMappingToProcessor (false);
    expectStatus ("1 errors", DrumMapSummaryColours::errors, false, "a source outside 0..127");

    // Saved, the chooser names the file.
    panel.getSaveButton().onClick();
    EXPECT_NE (chooser.getSelectedId(), 0);
    EXPECT_EQ (chooser.getText(), panel.getActiveMappingFileName());
}

TEST (DrumMapPanelFiles, RenameAndDeleteActOnBareNamesAndSayWhatWentWrong)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    auto& recorder = shown.recorder;
    mappingsFolder().createDirectory();
    // Lower case on purpose of the later case "Other": the two names differ in case alone and must
    // still count as the same.
    mappingsFolder().getChildFile ("other.csv").replaceWithText ("");
    panel.setRows ({ { 36, "Kick", 38, "Snare", "" } });
    // Writes "Kit.csv" and makes it the active mapping, which the rename prompt then starts from.
    panel.writeMappingFile ("Kit");

    // The answer is a pair: whether the prompt was accepted, and the text typed. "KIT" differs
    // from "Kit" in case alone, and as the clash is with the file itself, the rename has to go
    // through.
    recorder.textAnswers = { { true, "KIT" } };
    panel.promptRenameMapping();
    // The recorder joins the prompt's message and the name it starts with by "|", so this also
    // checks that the extension is left off.
    EXPECT_EQ (recorder.dialogs.back().message, "Enter a new name for the mapping:|Kit");
    EXPECT_EQ (panel.getActiveMappingFileName(), "KIT.csv");
    EXPECT_TRUE (mappingsFolder().getChildFile ("KIT.csv").existsAsFile());
    EXPECT_FALSE (mappingsFolder().getChildFile ("Kit.csv").existsAsFile());
    EXPECT_EQ (BrowseSettings::getBrowseDrumMapSelectedMapping (shown.settings), "KIT.csv");

    struct Case { juce::String oldName, text, message; };
    // In order: a name taken by another file, a name with nothing usable in it, an old name that
    // leads out of the mappings folder, and the name the file already has, which passes without a
    // message.
    const Case cases[] = {
        { "KIT.csv", "Other", "A mapping with this name already exists." },
        { "KIT.csv", ":", "This name cannot be used as a file name." },
        { "../KIT.csv", "New", "Could not rename the mapping file." },
        { "KIT.csv", "KIT", {} },
    };
    for (const auto& c : cases)
    {
        recorder.dialogs.clear();
        panel.renameMapping (c.oldName, c.text);
        ASSERT_EQ (recorder.count ("message"), c.message.isEmpty() ? 0 : 1) << c.text;
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (recorder.dialogs[0].title, "Rename Mapping");
            EXPECT_EQ (recorder.dialogs[0].message, c.message);
        }
    }

    // A real file beside the mappings folder. It exists, so the refusal comes from the "../" in
    // the name and not from a missing file.
    const auto outside = mappingsFolder().getSiblingFile ("x.csv");
    outside.replaceWithText ("keep");
    recorder.dialogs.clear();
    panel.deleteMapping ("../x.csv");
    EXPECT_EQ (recorder.dialogs.back().message, "Could not move the mapping file to the Trash.");
    EXPECT_TRUE (outside.existsAsFile());

    recorder.confirmAnswers = { true };
    panel.confirmDeleteMapping();
    EXPECT_EQ (recorder.dialogs.back().message,
               "Move \"KIT.csv\" to the Trash? Projects that use this mapping will lose it.");
    EXPECT_FALSE (mappingsFolder().getChildFile ("KIT.csv").exists());
    // A desktop trash keeps a record of each file under info, named after it with ".trashinfo"
    // added. Its presence shows that the mapping was moved to the Trash and not erased.
    EXPECT_TRUE (shown.home.dataHome().getChildFile ("Trash/info/KIT.csv.trashinfo").existsAsFile());
    // Deleting the active mapping has to clear it wherever it is held: rows, name, chooser, host
    // and saved setting. The host gets a mapping without rows, not a null one.
    EXPECT_TRUE (panel.getRows().empty());
    EXPECT_TRUE (panel.getActiveMappingFileName().isEmpty());
    EXPECT_EQ (panel.getMappingChooser().getSelectedId(), 0);
    ASSERT_NE (shown.host.stored.mapping, nullptr);
    EXPECT_TRUE (shown.host.stored.mapping->rows.empty());
    EXPECT_TRUE (BrowseSettings::getBrowseDrumMapSelectedMapping (shown.settings).isEmpty());

    // With no active mapping the menu offers only the folder, which it makes.
    mappingsFolder().deleteRecursively();
    panel.showMappingMenu();
    ASSERT_EQ (recorder.menus.size(), 1u);
    std::vector<std::pair<int, bool>> items;
    // Collects id and enabled state, leaving separators out. Entries 1 and 2 act on an active
    // mapping and are greyed without one; 3 is the folder.
    for (juce::PopupMenu::MenuItemIterator it (recorder.menus[0]); it.next();)
        if (! it.getItem().isSeparator)
            items.emplace_back (it.getItem().itemID, it.getItem().isEnabled);
    EXPECT_EQ (items, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, false }, { 3, true } }));
    recorder.menuAnswer (3);
    ASSERT_EQ (recorder.revealed.size(), 1u);
    EXPECT_EQ (recorder.revealed[0], mappingsFolder());
    EXPECT_TRUE (mappingsFolder().isDirectory());
    // 0 is what a JUCE menu returns when it is closed without a choice, so the count of revealed
    // folders stays at 1.
    recorder.menuAnswer (0);
    EXPECT_EQ (recorder.revealed.size(), 1u) << "a dismissed menu does nothing";
}
} // namespace DrumMapPanelFilesTest
