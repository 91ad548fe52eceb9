/*
 * Builds the presets menu from the panel's current state, shows it at the Presets button and turns
 * the returned id into a call on the panel. Building and dispatching share the header's item ids,
 * and showing chains the two through an asynchronous callback.
 */
#include "ui/groove/library/GroovePresetsMenu.h"

#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/widgets/helpers/RevealPath.h"

juce::PopupMenu buildGroovePresetsMenu (CorvaneGroovePanel& panel)
{
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, juce::translate ("Save Preset"), panel.canOverwriteCurrentPreset());
    menu.addItem (savePresetAsItem, juce::translate ("Save Preset As..."));
    menu.addSeparator();
    menu.addItem (newPresetItem, juce::translate ("New Preset"));
    menu.addItem (openGroovesFolderItem, juce::translate ("Open Grooves Folder"));
    return menu;
}

void runGroovePresetsMenuItem (CorvaneGroovePanel& panel, int itemId, std::function<void (const juce::File&)> reveal)
{
    switch (itemId)
    {
        case savePresetItem:
            panel.overwriteCurrentPreset();
            break;
        case savePresetAsItem:
            panel.askNameAndSavePresetAs();
            break;
        case newPresetItem:
            panel.newPreset();
            break;
        case openGroovesFolderItem:
        {
            const auto folder = panel.getGroovesFolder();
            // The folder may not exist yet, and it has to before it can be shown; createDirectory
            // leaves an existing one as it is.
            folder.createDirectory();
            if (reveal)
                reveal (folder);
            else
                revealPathInFileManagerOrSay (folder.getFullPathName(), &panel);
            break;
        }
        default:
            break;
    }
}

void showGroovePresetsMenu (CorvaneGroovePanel& panel)
{
    // The call returns while the menu is still open. If the panel is deleted before an item is
    // chosen, the SafePointer turns null and the choice is dropped.
    juce::Component::SafePointer<CorvaneGroovePanel> safe (&panel);
    buildGroovePresetsMenu (panel).showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea (panel.getPresetsButtonScreenBounds()),
        [safe] (int itemId)
        {
            if (safe != nullptr)
                runGroovePresetsMenuItem (*safe, itemId);
        });
}
