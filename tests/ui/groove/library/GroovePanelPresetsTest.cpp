/*
 * Follows a preset through its life in the panel: saved under a cleaned name, written over,
 * loaded, renamed, deleted or replaced by defaults. Commands go in through the presets menu or the
 * panel's own methods, while the fixture answers the name and confirm questions. The tests compare
 * the host's name, path and changed mark with the JSON files, the library list and the recorded
 * events.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "analysis/rhythm/GroovePresets.h"
#include "support/LogCapture.h"
#include "ui/groove/library/GroovePresetsMenu.h"

#include <gtest/gtest.h>

namespace GroovePanelPresetsTest
{
using groove_test::PanelFixture;
using groove_test::RecordedEvents;

/** A fixture whose host holds an enabled groove with a template. */
struct WithGroove : PanelFixture
{
    CorvaneGroovePanel& panelWithGroove()
    {
        // The host is filled before make(), so the panel is built around a groove that is already
        // enabled and has a template to save.
        host.settings.enabled = true;
        host.settings.grooveTemplate = lateTemplate (32);
        return make();
    }
};

// Looks at the top level of the menu, as the iterator does not enter submenus by default. An
// absent id gives false as well.
bool menuItemEnabled (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    return false;
}

// On the second save the file gets " (2)" while the preset keeps the name My Groove. Name and file
// name may therefore differ, and the key has to use the path.
TEST (GroovePanelPresets, SaveAsCleansTheNameAndNeverOverwritesAnotherPreset)
{
    WithGroove f;
    auto& panel = f.panelWithGroove();
    RecordedEvents events;
    // The colon, the final dot and the outer spaces go while the inner space stays. The next line
    // covers the other eight characters that Windows forbids in file names.
    EXPECT_EQ (cleanGroovePresetName ("  My: Groove. "), "My Groove");
    EXPECT_EQ (cleanGroovePresetName ("a/b\\c*d?e\"f<g>h|i"), "abcdefghi");

    f.textAnswer = "My: Groove.";
    runGroovePresetsMenuItem (panel, savePresetAsItem);
    runGroovePresetsMenuItem (panel, savePresetAsItem);

    EXPECT_TRUE (f.grooves().getChildFile ("My Groove.json").existsAsFile());
    const auto second = f.grooves().getChildFile ("My Groove (2).json");
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_TRUE (second.loadFileAsString().contains ("\r\n")) << "presets keep CR LF line ends";
    EXPECT_EQ (f.host.presetPath, second.getFullPathName());
    EXPECT_EQ (f.host.presetName, "My Groove");
    EXPECT_FALSE (f.host.presetDirty);
    EXPECT_EQ (panel.getCurrentPresetKey(), "u:" + second.getFullPathName());
    EXPECT_EQ (panel.getLibraryList().getNumRows(), 2);
    const auto saves = events.named ("transform.groove.preset.save");
    ASSERT_EQ (saves.size(), 2u);
    EXPECT_EQ (saves[0].values, juce::StringArray ({ "saveas", "My Groove" }));

    // Without template steps nothing is written and nothing is said.
    f.host.settings.grooveTemplate = GrooveTemplate();
    panel.savePresetAs ("Nothing");
    EXPECT_FALSE (f.grooves().getChildFile ("Nothing.json").exists());
    EXPECT_TRUE (f.messages.isEmpty());
}

// The preset path comes from saved state and may name any file, so it is checked before writing: a
// target outside the grooves folder or a link out of it is refused. A refusal leaves the file, the
// changed mark and the event list untouched.
TEST (GroovePanelPresets, SavePresetWritesOnlyTheGroovesFoldersOwnFiles)
{
    WithGroove f;
    auto& panel = f.panelWithGroove();
    RecordedEvents events;

    // A saved state naming a file of the user outside the grooves folder.
    const auto outside = f.home.home().getChildFile ("notes.json");
    outside.replaceWithText ("keep me");
    f.host.presetName = "Mine";
    f.host.presetPath = outside.getFullPathName();
    f.host.presetDirty = true;
    EXPECT_FALSE (menuItemEnabled (buildGroovePresetsMenu (panel), savePresetItem));
    corvane::test::ScopedLogCapture log;
    // Runs the command although its item is disabled, so the refusal must come from the panel and
    // not from the menu.
    runGroovePresetsMenuItem (panel, savePresetItem);
    EXPECT_EQ (outside.loadFileAsString(), "keep me");
    EXPECT_TRUE (f.host.presetDirty);
    EXPECT_EQ (f.messages, juce::StringArray ({ "Error|Could not save preset" }));
    EXPECT_TRUE (log.contains ("[Groove] overwriteCurrentPreset refused"));

    // A link in the grooves folder to that file is refused too.
    f.grooves().createDirectory();
    const auto link = f.grooves().getChildFile ("Linked.json");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    // By its path alone this file is in the folder, so comparing folders is not enough to refuse
    // it.
    f.host.presetPath = link.getFullPathName();
    panel.overwriteCurrentPreset();
    EXPECT_EQ (outside.loadFileAsString(), "keep me");
    EXPECT_TRUE (events.named ("transform.groove.preset.save").empty());

    // The current preset in the folder is written over, and the mark goes.
    f.textAnswer = "Mine";
    panel.askNameAndSavePresetAs();
    const auto own = f.grooves().getChildFile ("Mine.json");
    ASSERT_EQ (f.host.presetPath, own.getFullPathName());
    panel.getKnob (swingKnob).setValue (55);
    EXPECT_TRUE (f.host.presetDirty);
    EXPECT_TRUE (menuItemEnabled (buildGroovePresetsMenu (panel), savePresetItem));
    runGroovePresetsMenuItem (panel, savePresetItem);
    EXPECT_FALSE (f.host.presetDirty);
    // Read back from disk, since the host's fields alone would not show that the swing of 55 was
    // written.
    EXPECT_EQ (readGroovePresetFile (own).config.swing, 55);
    EXPECT_EQ (events.named ("transform.groove.preset.save").back().values, juce::StringArray ({ "overwrite", "Mine" }));
}

// A factory groove has a name but no path, so its key is "f:" plus the name. Loading changes the
// settings, yet that must not count as the user adjusting them: one load event and no adjust
// event.
TEST (GroovePanelPresets, LoadingAFactoryGrooveSelectsItsChipAndLeavesThePresetClean)
{
    PanelFixture f;
    auto& panel = f.make();
    RecordedEvents events;
    const auto laidBack = builtInGrooves()[5];

    panel.loadPreset (laidBack);
    EXPECT_TRUE (f.host.settings.enabled);
    EXPECT_EQ (f.host.presetName, "Laid-Back");
    EXPECT_EQ (f.host.presetPath, "");
    EXPECT_FALSE (f.host.presetDirty);
    EXPECT_EQ (panel.getCurrentPresetKey(), "f:Laid-Back");
    EXPECT_EQ (panel.getLibraryList().getSelectedChip(), 5);
    EXPECT_FALSE (menuItemEnabled (buildGroovePresetsMenu (panel), savePresetItem))
        << "a factory groove has no file to save over";
    ASSERT_EQ (events.named ("transform.groove.preset.load").size(), 1u);
    EXPECT_EQ (events.named ("transform.groove.preset.load")[0].values, juce::StringArray ({ "factory", "Laid-Back" }));
    EXPECT_TRUE (events.named ("transform.groove.adjust").empty());
}

// Deletes a preset that is not current, then declines and finally confirms deleting the current
// one. The last step drops the tie to the file and clears the donor display, but the template in
// the host settings stays.
TEST (GroovePanelPresets, DeletingTheCurrentPresetForgetsItButKeepsTheGroove)
{
    WithGroove f;
    auto& panel = f.panelWithGroove();
    f.textAnswer = "One";
    panel.askNameAndSavePresetAs();
    f.textAnswer = "Two";
    panel.askNameAndSavePresetAs();
    // auto makes a copy here, so store[0] can still be used after the panel has changed its own
    // list.
    const auto store = panel.getGrooveStore().getPresets();
    ASSERT_EQ (store.size(), 2u);
    const auto settingsBefore = f.host.settings.grooveTemplate.lengthSteps;
    const auto hasDonorMarker = [&panel]
    {
        for (const auto& m : panel.getThumbnail().getGutter().getEntries())
            if (m.id == "donor")
                return true;
        return false;
    };
    ASSERT_TRUE (hasDonorMarker());

    // Another preset goes; the current one stays.
    panel.deleteUserGroove (store[0]);   // "One"
    EXPECT_EQ (f.host.presetName, "Two");
    EXPECT_EQ (panel.getLibraryList().getNumRows(), 1);

    f.confirmAnswer = false;
    panel.deleteUserGroove (panel.getGrooveStore().getPresets()[0]);
    EXPECT_EQ (panel.getLibraryList().getNumRows(), 1);

    f.confirmAnswer = true;
    panel.deleteUserGroove (panel.getGrooveStore().getPresets()[0]);
    EXPECT_EQ (f.host.presetName, "");
    EXPECT_EQ (f.host.presetPath, "");
    EXPECT_EQ (f.host.settings.grooveTemplate.lengthSteps, settingsBefore);
    EXPECT_FALSE (panel.getDropZone().hasDonor());
    EXPECT_FALSE (hasDonorMarker()) << "nothing left to show behind the notes";
    EXPECT_EQ (panel.getLibraryList().getNumRows(), 0);
}

// A rename moves the file, and the path, the key and the donor label must follow. The swing of 10
// has not been saved, so the changed mark has to survive. Spaces around the answer are trimmed.
TEST (GroovePanelPresets, RenamingTheCurrentPresetKeepsItsChangedMark)
{
    WithGroove f;
    auto& panel = f.panelWithGroove();
    f.textAnswer = "Old";
    panel.askNameAndSavePresetAs();
    panel.getKnob (swingKnob).setValue (10);
    ASSERT_TRUE (f.host.presetDirty);

    f.textAnswer = "  New  ";
    panel.renameUserGroove (panel.getGrooveStore().getPresets()[0]);
    const auto renamed = f.grooves().getChildFile ("New.json");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (f.grooves().getChildFile ("Old.json").exists());
    EXPECT_EQ (f.host.presetName, "New");
    EXPECT_EQ (f.host.presetPath, renamed.getFullPathName());
    EXPECT_TRUE (f.host.presetDirty);
    EXPECT_EQ (panel.getCurrentPresetKey(), "u:" + renamed.getFullPathName());
    EXPECT_EQ (panel.getDropZone().donorName, "New");
}

// The reset touches settings, preset fields and knobs, but onGrooveChanged fires once for the
// whole of it.
TEST (GroovePanelPresets, ANewPresetStartsFromTheDefaultsWithoutAName)
{
    WithGroove f;
    auto& panel = f.panelWithGroove();
    f.textAnswer = "Kept";
    panel.askNameAndSavePresetAs();
    panel.getKnob (quantizeKnob).setValue (40);
    int changes = 0;
    panel.onGrooveChanged = [&] { ++changes; };

    runGroovePresetsMenuItem (panel, newPresetItem);
    EXPECT_FALSE (f.host.settings.enabled);
    EXPECT_EQ (f.host.settings.quantize, 0);
    EXPECT_FALSE (f.host.settings.grooveTemplate.isValid());
    EXPECT_EQ (f.host.presetName, "");
    EXPECT_FALSE (f.host.presetDirty);
    EXPECT_FALSE (panel.isGrooveEnabled());
    EXPECT_EQ (panel.getKnob (quantizeKnob).getValue(), 0);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (f.grooves().getChildFile ("Kept.json").existsAsFile()) << "the saved preset stays";
}

// The reveal step is passed in as a callback, so the test receives the folder and can check that
// it exists by then.
TEST (GroovePanelPresets, OpenGroovesFolderMakesTheFolderFirst)
{
    PanelFixture f;
    auto& panel = f.make();
    juce::File revealed;
    runGroovePresetsMenuItem (panel, openGroovesFolderItem, [&] (const juce::File& folder) { revealed = folder; });
    EXPECT_EQ (revealed, f.grooves());
    EXPECT_TRUE (f.grooves().isDirectory());
}
} // namespace GroovePanelPresetsTest
