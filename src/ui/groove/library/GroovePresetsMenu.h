#pragma once

// The Groove panel's presets menu, which the window opens from the panel's
// onPresetsClicked at getPresetsButtonScreenBounds: "Save Preset" (only
// while the current preset is one of the grooves folder's own files), "Save
// Preset As...", "New Preset" and "Open Grooves Folder". Message thread only.
//
//     groovePanel->onPresetsClicked = [this] { showGroovePresetsMenu (*groovePanel); };

#include <juce_gui_basics/juce_gui_basics.h>

class CorvaneGroovePanel;

/** The menu's item ids. */
enum GroovePresetsMenuItem
{
    savePresetItem = 1,
    savePresetAsItem = 2,
    newPresetItem = 3,
    openGroovesFolderItem = 4
};

juce::PopupMenu buildGroovePresetsMenu (CorvaneGroovePanel& panel);

/** Runs the item's action; 0 (a dismissed menu) does nothing. The folder is
    shown through `reveal` (the file manager's "show item" by default). */
void runGroovePresetsMenuItem (CorvaneGroovePanel& panel, int itemId,
                               std::function<void (const juce::File&)> reveal = {});

/** Shows the menu at the panel's Presets button and runs the chosen item. */
void showGroovePresetsMenu (CorvaneGroovePanel& panel);
