// CorvaneGroovePanel: the preset actions behind the library list and the
// window's presets menu: load, save over the current preset, save under a
// new name, start afresh, rename and delete.

#include "ui/groove/CorvaneGroovePanel.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

// Hands the entry to applyGrooveEntry first, then records the load with its kind, "factory" or
// "user", taken from entry.builtIn.
void CorvaneGroovePanel::loadPreset (const GrooveEntry& entry)
{
    applyGrooveEntry (entry);
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.preset.load", "Loaded groove preset",
                             { "kind", "name" }, { entry.builtIn ? "factory" : "user", entry.name });
}

bool CorvaneGroovePanel::canOverwriteCurrentPreset()
{
    // The path comes from the saved state, which another program may have
    // written: only a preset file directly in our grooves folder is ours.
    const auto path = host.getGroovePresetPath();
    // The absolute-path test runs first because juce::File expects an absolute path; it also makes
    // an empty path answer false without asking the store.
    return juce::File::isAbsolutePath (path) && grooveStore.isOwnPresetFile (juce::File (path));
}

// Writes the current template and knob configuration back to the preset file the host names. The
// host identity, the key and the list change only after the write has succeeded, so a refusal or a
// failed write leaves them as they were.
void CorvaneGroovePanel::overwriteCurrentPreset()
{
    const auto path = host.getGroovePresetPath();
    // An empty path means no preset file is current: there is nothing to overwrite, and no error
    // is shown.
    if (path.isEmpty())
        return;

    // The check is repeated here, right before writing, so a caller that did not ask first still
    // cannot make the panel write to a foreign path.
    if (! canOverwriteCurrentPreset())
    {
        CorvaneLog::log ("[Groove] overwriteCurrentPreset refused path outside the grooves folder path=" + path);
        showError (juce::translate ("Error"), juce::translate ("Could not save preset"));
        return;
    }

    const auto settings = host.getGrooveSettings();
    const auto name = host.getGroovePresetName();
    const juce::File file (path);
    if (! grooveStore.overwritePreset (file, settings.grooveTemplate, currentGrooveConfig(), name, currentSourceExt))
    {
        CorvaneLog::log ("[Groove] overwriteCurrentPreset write failed path=" + path);
        showError (juce::translate ("Error"), juce::translate ("Could not save preset"));
        return;
    }

    host.setGroovePresetIdentity (name, path);
    // The key must have the form grooveLibraryKey gives user entries, "u:" plus the full path.
    // With another form, setGrooves would find no matching row to mark as selected.
    currentPresetKey = "u:" + path;
    libraryList.setGrooves (grooveStore.getBuiltIns(), grooveStore.getPresets(), currentPresetKey);
    repaint();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.preset.save", "Saved groove preset",
                             { "mode", "name" }, { "overwrite", name });
}

// Stores the current groove as a new preset and makes it the current one. What follows the import
// reads name, extension, path and template from the returned entry rather than from the arguments,
// so the panel shows what the store reports.
void CorvaneGroovePanel::savePresetAs (const juce::String& name)
{
    const auto settings = host.getGrooveSettings();
    const auto entry = grooveStore.importGroove (settings.grooveTemplate, name, currentSourceExt, currentGrooveConfig());
    // An entry without a file means the import failed; the method then leaves the panel and the
    // host identity unchanged and shows no message itself.
    if (entry.file == juce::File())
        return;

    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.groove.preset.save", "Saved groove preset",
                             { "mode", "name" }, { "saveas", entry.name });
    host.setGroovePresetIdentity (entry.name, entry.file.getFullPathName());
    currentSourceExt = entry.sourceExt;
    currentPresetKey = "u:" + entry.file.getFullPathName();
    dropZone.donorName = entry.name;
    dropZone.donorDescription = describeGrooveTemplate (entry.grooveTemplate, entry.sourceExt);
    dropZone.profileStrip.setProfile (entry.grooveTemplate);
    donorTemplate = entry.grooveTemplate;
    updateDonorDisplays();
    reloadLibraryList();
    refreshThumbnailButtons();
    repaint();
}

// Trims the ends, then drops path separators, characters Windows reserves in file names, and dots:
// " Swing 8/16. " becomes "Swing 816". The result can be empty, as for "...", so callers have to
// test for that.
juce::String cleanGroovePresetName (const juce::String& typed)
{
    return typed.trim().removeCharacters ("/\\:*?\"<>|.");
}

void CorvaneGroovePanel::askNameAndSavePresetAs()
{
    // The answer may arrive after the panel has gone, so the callback holds a SafePointer and its
    // own copy of the flag. The SafePointer still resolves while a derived destructor runs; a set
    // flag stops the callback in that case too.
    juce::Component::SafePointer<CorvaneGroovePanel> safe (this);
    auto flag = destroyedFlag;
    auto done = [safe, flag] (bool accepted, juce::String text)
    {
        const auto name = cleanGroovePresetName (text);
        // The test uses the cleaned name, so typing nothing but removed characters saves nothing,
        // just like Cancel.
        if (accepted && name.isNotEmpty() && ! flag->load() && safe != nullptr)
            safe->savePresetAs (name);
    };
    const auto title = juce::translate ("Save Preset As");
    const auto message = juce::translate ("Enter a name for the preset:");
    const auto initial = host.getGroovePresetName();
    // A function set in seams replaces the dialog and receives the same texts. The callback is
    // moved, so it must go to exactly one of the two branches.
    if (seams.askText)
        seams.askText (title, message, initial, juce::translate ("Save"), juce::translate ("Cancel"), std::move (done));
    else
        showTextInputDialog (this, title, message, initial, juce::translate ("Save"), juce::translate ("Cancel"),
                             std::move (done));
}

// Resets the groove to default settings with an empty template and no preset identity. The host
// gets the new values before the panel syncs and reloads its list.
void CorvaneGroovePanel::newPreset()
{
    GrooveSettings defaults;
    defaults.grooveTemplate = GrooveTemplate();
    host.setGrooveSettings (defaults);
    host.setGroovePresetIdentity ({}, {});

    currentSourceExt.clear();
    clearDonorState();
    syncFromProcessor();
    reloadLibraryList();
    resized();
    previewKey.clear();
    repaint();
    // The listener is told last, when the panel's own state has already been reset.
    if (onGrooveChanged)
        onGrooveChanged();
}

void CorvaneGroovePanel::deleteUserGroove (const GrooveEntry& entry)
{
    // The file is copied because the entry can belong to a library row, and setGrooves destroys
    // the rows. The callback must not rely on the entry still existing when the user answers.
    const auto path = entry.file;
    juce::Component::SafePointer<CorvaneGroovePanel> safe (this);
    auto flag = destroyedFlag;
    auto done = [safe, flag, path] (bool confirmed)
    {
        if (! confirmed || flag->load() || safe == nullptr)
            return;
        auto& panel = *safe;
        // Exact path compare: on Linux two names that differ in case are two files.
        const bool wasCurrent = juce::File::isAbsolutePath (panel.host.getGroovePresetPath())
                             && juce::File (panel.host.getGroovePresetPath()) == path;
        // If the store cannot delete the file, the identity, the donor display and the list stay
        // as they are.
        if (! panel.grooveStore.deletePreset (path))
            return;
        if (wasCurrent)
        {
            panel.host.setGroovePresetIdentity ({}, {});
            panel.clearDonorState();
        }
        panel.reloadLibraryList();
        panel.repaint();
    };

    const auto title = juce::translate ("Delete Groove");
    const auto message = juce::translate ("Delete") + " \"" + entry.name + "\"?";
    if (seams.confirm)
        seams.confirm (title, message, juce::translate ("Delete"), juce::translate ("Cancel"), std::move (done));
    else
        showConfirmDialog (this, title, message, juce::translate ("Delete"), juce::translate ("Cancel"), std::move (done));
}

void CorvaneGroovePanel::renameUserGroove (const GrooveEntry& entry)
{
    const auto path = entry.file;
    juce::Component::SafePointer<CorvaneGroovePanel> safe (this);
    auto flag = destroyedFlag;
    auto done = [safe, flag, path] (bool accepted, juce::String text)
    {
        const auto newName = text.trim();
        if (! accepted || newName.isEmpty() || flag->load() || safe == nullptr)
            return;
        auto& panel = *safe;
        // Compared before the rename, while the host's path and the entry's file both still use
        // the old name.
        const bool wasCurrent = juce::File::isAbsolutePath (panel.host.getGroovePresetPath())
                             && juce::File (panel.host.getGroovePresetPath()) == path;
        const auto renamed = panel.grooveStore.renamePreset (path, newName);
        if (renamed == juce::File())
            return;
        if (wasCurrent)
        {
            panel.host.setGroovePresetNameAndPath (newName, renamed.getFullPathName());
            // The key contains the path, so a rename changes it. It is updated before the list
            // reload, since the old key would no longer match the renamed row.
            panel.currentPresetKey = "u:" + renamed.getFullPathName();
            panel.dropZone.donorName = newName;
            panel.dropZone.repaint();
        }
        panel.reloadLibraryList();
        panel.repaint();
    };

    const auto title = juce::translate ("Rename Groove");
    const auto message = juce::translate ("New name:");
    if (seams.askText)
        seams.askText (title, message, entry.name, juce::translate ("Rename"), juce::translate ("Cancel"), std::move (done));
    else
        showTextInputDialog (this, title, message, entry.name, juce::translate ("Rename"), juce::translate ("Cancel"),
                             std::move (done));
}

juce::Rectangle<int> CorvaneGroovePanel::getPresetsButtonScreenBounds() const
{
    return presetsButton.getScreenBounds();
}
