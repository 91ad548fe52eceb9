// The drum-mapping files: the chooser's list, loading one into the table,
// the start from the processor's settings, Save and Save As, and the "..."
// menu's rename, delete (to the Trash) and show folder.
//
// Names that come from outside the panel (the setting of the last mapping,
// the processor's active file from a saved project) are joined to the
// mapping folder only when they are bare file names.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "analysis/drums/DrumMappingFiles.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "platform/files/Trash.h"
#include "ui/harmony/drummap/overlay/DrumMappingCreation.h"

namespace
{
// The ids begin at 1 because the menu seam answers 0 when the menu is dismissed;
// handleMappingMenuResult has no branch for 0, so a dismissal does nothing.
enum MappingMenuItem
{
    mappingMenuRename = 1,
    mappingMenuDelete = 2,
    mappingMenuShowFolder = 3
};

// Cuts at the last dot only: "kit.v2.csv" gives "kit.v2", and a name without a dot comes back
// whole. The result is the text that the rename and Save As prompts start with.
juce::String mappingNameWithoutExtension (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? name : name.substring (0, dot);
}
} // namespace

juce::File DrumMapPanel::mappingFolder()
{
    return getDrumMappingsFolder (getAppDataRoot());
}

//==============================================================================
// The list

void DrumMapPanel::refreshMappingList()
{
    // Rebuilds both file arrays together with the chooser's items, since the item ids are
    // positions in those arrays. Clearing the chooser also drops its selection, so the write,
    // rename and delete paths follow this call with selectActiveMapping.
    const auto folder = mappingFolder();
    folder.createDirectory();
    mappingFiles = DrumMappingFiles::csvFilesIn (folder);
    // Ignores case so that "alpha.csv" comes before "Beta.csv". The sort has to be finished before
    // the items are added, because each id is taken from a file's place in the sorted array.
    std::stable_sort (mappingFiles.begin(), mappingFiles.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
    mappingChooser.clear (juce::dontSendNotification);
    // Id 0 means "nothing selected" in a juce::ComboBox, hence i + 1. A skipped name leaves a gap
    // in the ids but does not shift the later ones, so id - 1 still finds the right file.
    for (int i = 0; i < mappingFiles.size(); ++i)
        if (const auto name = mappingFiles[i].getFileName(); name.isNotEmpty())
            mappingChooser.addItem (name, i + 1);

    // A first start has no mapping yet but the kit presets: the list shows
    // them, each a way into the creation dialog, rather than "(no choices)".
    presetFiles = DrumMappingCreation::listPresetFiles (folder.getChildFile ("presets"));
    // Preset ids count up from 1048576, far above those of the mapping files, so chooseMappingItem
    // can tell the two kinds apart by the number alone. The third preset, for example, has id
    // 1048578.
    if (! presetFiles.isEmpty())
    {
        mappingChooser.addSectionHeading (juce::translate ("Presets"));
        for (int j = 0; j < presetFiles.size(); ++j)
            mappingChooser.addItem (DrumMappingCreation::presetName (presetFiles[j]), firstPresetItemId + j);
    }
    if (mappingChooser.getNumItems() == 0)
        mappingChooser.addItem (juce::translate ("+ Create New Mapping"), createItemId);
}

// Sorts the answer by id range: 1048575 (create) and everything from 1048576 up (presets) go to
// the creation dialog, smaller ids to a mapping file. Id 4 loads mappingFiles[3]; id 0 gives index
// -1 and is ignored.
void DrumMapPanel::chooseMappingItem (int itemId)
{
    if (itemId == createItemId || itemId >= firstPresetItemId)
    {
        // The create item passes an empty File, which opens the dialog without a source preset.
        // juce::Array also returns an empty File for an index outside the array, so a preset id
        // past the end ends the same way.
        const auto preset = itemId >= firstPresetItemId ? presetFiles[itemId - firstPresetItemId] : juce::File();
        selectActiveMapping();
        openCreateMappingOverlay (preset);
        return;
    }
    const auto index = itemId - 1;
    if (! juce::isPositiveAndBelow (index, mappingFiles.size()))
        return;
    const auto file = mappingFiles[index];
    BrowseSettings::setBrowseDrumMapSelectedMapping (settings, file.getFileName());
    // Comes before the load, so that drumMapEnabled is already true when loadMappingFile hands the
    // mapping to the processor.
    enableIfDisabled();
    loadMappingFile (file, true);
}

// Matches the active name against the listed files, case included, so the list must be up to date
// first. With no match, as for an unsaved mapping or a name that carries a folder, the chooser is
// blanked and shows the placeholder. No notification is sent: this only mirrors the state and must
// not count as the user's choice.
void DrumMapPanel::selectActiveMapping()
{
    for (int i = 0; i < mappingFiles.size(); ++i)
        if (mappingFiles[i].getFileName() == activeMappingName)
        {
            mappingChooser.setSelectedId (i + 1, juce::dontSendNotification);
            return;
        }
    mappingChooser.setSelectedId (0, juce::dontSendNotification);
    updateChooserPlaceholder();
}

// Depends on whether the rows are empty, so a caller that changes them has to do so before it gets
// here through selectActiveMapping.
void DrumMapPanel::updateChooserPlaceholder()
{
    // A blank chooser on a first start told nothing of the presets in its list.
    mappingChooser.setTextWhenNothingSelected (rows.empty() ? juce::translate ("Choose a mapping or a preset")
                                                            : juce::translate ("Unsaved mapping"));
}

// Replaces the rows, the active name and the stored setting together, then brings the chooser,
// table and processor into line. With `notify` false the window is not told, which is how
// syncFromProcessor loads.
void DrumMapPanel::loadMappingFile (const juce::File& file, bool notify)
{
    // A missing file or an empty path leaves the present rows, name and setting as they are.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;
    rows = DrumMapProcessor::readMappingFile (file);
    activeMappingName = file.getFileName();
    BrowseSettings::setBrowseDrumMapSelectedMapping (settings, activeMappingName);
    selectActiveMapping();
    applyHeaderSort();
    refreshTable();
    applyMappingToProcessor (notify);
}

// Starts from the processor's state, then picks the rows from the first source that has them: the
// file named in the settings, the mapping the processor holds in memory, or the file the processor
// names as active. If the settings name an existing "Rock.csv" while the processor names
// "Jazz.csv", Rock is loaded and becomes the active name.
void DrumMapPanel::syncFromProcessor()
{
    const auto current = host.getDrumMapSettings();
    drumMapEnabled = current.enabled;
    enableToggle.setOn (drumMapEnabled, false);
    // Set before the choice below: rows taken from the processor's memory keep this name, and the
    // last branch looks its file up by it. A load replaces it with the loaded file's name.
    activeMappingName = current.activeFile;

    const auto folder = mappingFolder();
    const auto chosen = DrumMappingFiles::fileInFolder (folder, BrowseSettings::getBrowseDrumMapSelectedMapping (settings));
    if (chosen != juce::File() && chosen.existsAsFile())
        loadMappingFile (chosen, false);
    else if (current.mapping != nullptr)
        rows = current.mapping->rows;
    else if (activeMappingName.isNotEmpty())
        loadMappingFile (DrumMappingFiles::fileInFolder (folder, activeMappingName), false);

    // Repeated here for the paths that did not go through a completed load: rows copied from the
    // processor, or no mapping at all.
    selectActiveMapping();
    applyHeaderSort();
    refreshTable();
    refreshPreview();
}

// Used when the user picks a mapping file, so that the choice takes effect at once. If the
// transform is already on it returns early, and no second "enable" activity is recorded.
void DrumMapPanel::enableIfDisabled()
{
    if (drumMapEnabled)
        return;
    drumMapEnabled = true;
    enableToggle.setOn (true, true);
    enableToggle.repaint();
    repaint();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.drummap.enable", "Enabled DrumMap",
                             { "enabled" }, { "1" });
}

//==============================================================================
// Save and Save As

void DrumMapPanel::saveMapping()
{
    // Rows that never had a file get a time-stamped name. An active name is passed on as it is,
    // and confirmReplaceThen then lets the mapping's own file be overwritten without a question.
    writeMappingFile (activeMappingName.isNotEmpty() ? activeMappingName
                                                     : DrumMappingCreation::timeStampedName ("DrumMap", juce::Time::getCurrentTime()));
}

void DrumMapPanel::saveMappingAs()
{
    if (! onRequestSaveAs)
        return;
    // Drops any folder part, with either kind of slash. For "kits\Rock.csv" the last separator is
    // at 4, so the text from 5 on, "Rock.csv", is kept and "Rock" is offered. Without a separator
    // both searches give -1, and the substring from 0 is the whole name.
    const auto name = activeMappingName.substring (std::max (activeMappingName.lastIndexOfChar ('\\'),
                                                             activeMappingName.lastIndexOfChar ('/')) + 1);
    const auto defaultName = name.isNotEmpty() ? mappingNameWithoutExtension (name) : juce::String ("DrumMap");
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    // The answer may come after the panel has closed. The lambda owns a share of the flag, so it
    // can be read even then; the flag covers the time from the start of the destructor, before the
    // SafePointer becomes null.
    onRequestSaveAs (defaultName, [safe, flag = destroyed] (const juce::String& chosen)
    {
        if (flag->load())
            return;
        if (auto* panel = safe.getComponent())
            panel->writeMappingFile (chosen);
    });
}

// `write` may run before this returns, after the user's answer, or not at all. Whatever depends on
// the file having been written therefore belongs inside `write`, which is given the panel instead
// of capturing it.
void DrumMapPanel::confirmReplaceThen (const juce::String& name, bool evenTheActiveOne,
                                       std::function<void (DrumMapPanel&)> write)
{
    // A name that differs from an existing one only in case would make a
    // second file that a rename refuses for the same reason.
    if (DrumMappingFiles::hasCaseOnlyClash (mappingFolder(), name))
    {
        showMessage (juce::translate ("DrumMap"), juce::translate ("A mapping with this name already exists."));
        return;
    }
    const auto target = mappingFolder().getChildFile (name);
    if (! target.exists() || (! evenTheActiveOne && name == activeMappingName))
    {
        write (*this);
        return;
    }
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    seams.askConfirm (juce::translate ("Replace Mapping"),
                      juce::translate ("A mapping named \"%s\" already exists. Replace it?").replace ("%s", name),
                      juce::translate ("Replace"), juce::translate ("Cancel"),
                      [safe, flag = destroyed, write = std::move (write)] (bool replace)
                      {
                          if (! replace || flag->load())
                              return;
                          if (auto* panel = safe.getComponent())
                              write (*panel);
                      });
}

// Turns typed text into a file name: " Rock " becomes "Rock.csv", "kits/Rock" becomes
// "kitsRock.csv" because the slash is not a legal character, and "rock.CSV" keeps its own ending.
// Empty text ends up as ".csv" and is refused.
void DrumMapPanel::writeMappingFile (const juce::String& requested)
{
    auto name = juce::File::createLegalFileName (requested.trim());
    if (! name.endsWithIgnoreCase (".csv"))
        name << ".csv";
    if (! DrumMappingFiles::isBareFileName (name) || name.equalsIgnoreCase (".csv"))
    {
        showMessage (juce::translate ("DrumMap"), juce::translate ("This name cannot be used as a file name."));
        return;
    }

    // The name is captured by value because the call can outlive this function. The rows are read
    // from the panel when the file is written, so they are those of that moment, not of the moment
    // the question was asked.
    confirmReplaceThen (name, false, [name] (DrumMapPanel& panel)
    {
        const auto folder = mappingFolder();
        folder.createDirectory();
        panel.activeMappingName = name;
        if (! DrumMappingFiles::saveMappingFile (folder.getChildFile (name), panel.rows))
        {
            panel.showMessage (juce::translate ("DrumMap"), juce::translate ("Could not write mapping file."));
            return;
        }
        // The list comes first: selectActiveMapping can only find a newly created file once it is
        // in mappingFiles.
        panel.refreshMappingList();
        BrowseSettings::setBrowseDrumMapSelectedMapping (panel.settings, name);
        panel.selectActiveMapping();
        panel.applyMappingToProcessor (true);
    });
}

//==============================================================================
// The "..." menu

void DrumMapPanel::showMappingMenu()
{
    // Rename and Delete need a file on disk, so they are greyed out for unsaved rows and for a
    // name whose file is gone. Showing the folder works in any case, as the handler creates it
    // when needed.
    const auto active = DrumMappingFiles::fileInFolder (mappingFolder(), activeMappingName);
    const bool hasFile = active != juce::File() && active.existsAsFile();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (mappingMenuRename, juce::translate ("Rename..."), hasFile);
    menu.addItem (mappingMenuDelete, juce::translate ("Delete..."), hasFile);
    menu.addSeparator();
    menu.addItem (mappingMenuShowFolder, juce::translate ("Show Mapping Folder"));

    juce::Component::SafePointer<DrumMapPanel> safe (this);
    seams.showMenu (std::move (menu), &moreButton, [safe, flag = destroyed] (int result)
    {
        if (flag->load())
            return;
        if (auto* panel = safe.getComponent())
            panel->handleMappingMenuResult (result);
    });
}

void DrumMapPanel::handleMappingMenuResult (int result)
{
    if (result == mappingMenuRename)
        promptRenameMapping();
    else if (result == mappingMenuDelete)
        confirmDeleteMapping();
    else if (result == mappingMenuShowFolder)
    {
        const auto folder = mappingFolder();
        folder.createDirectory();
        seams.revealFolder (folder);
    }
}

void DrumMapPanel::promptRenameMapping()
{
    if (activeMappingName.isEmpty())
        return;
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    seams.askText (juce::translate ("Rename Mapping"), juce::translate ("Enter a new name for the mapping:"),
                   mappingNameWithoutExtension (activeMappingName), juce::translate ("Rename"), juce::translate ("Cancel"),
                   [safe, flag = destroyed, oldName = activeMappingName] (bool accepted, juce::String text)
                   {
                       if (! accepted || flag->load())
                           return;
                       if (auto* panel = safe.getComponent())
                           panel->renameMapping (oldName, text);
                   });
}

void DrumMapPanel::renameMapping (const juce::String& oldName, const juce::String& newText)
{
    using Result = DrumMappingFiles::RenameResult;
    juce::String newName;
    // The new name comes back through `newName`, because the text typed by the user need not be
    // the final file name. Only `failed` leaves the switch and reaches the message at the end; the
    // other results return from their own case.
    switch (DrumMappingFiles::renameMappingFile (mappingFolder(), oldName, newText, newName))
    {
        case Result::renamed:
            // The active name and the stored setting follow the file only if it is still the
            // active mapping; otherwise they belong to another file and stay.
            if (oldName == activeMappingName)
            {
                activeMappingName = newName;
                BrowseSettings::setBrowseDrumMapSelectedMapping (settings, newName);
            }
            refreshMappingList();
            selectActiveMapping();
            applyMappingToProcessor (true);
            return;
        case Result::sameName:
            return;
        case Result::unusableName:
            showMessage (juce::translate ("Rename Mapping"), juce::translate ("This name cannot be used as a file name."));
            return;
        case Result::nameTaken:
            showMessage (juce::translate ("Rename Mapping"), juce::translate ("A mapping with this name already exists."));
            return;
        case Result::failed:
            break;
    }
    showMessage (juce::translate ("Rename Mapping"), juce::translate ("Could not rename the mapping file."));
}

void DrumMapPanel::confirmDeleteMapping()
{
    if (activeMappingName.isEmpty())
        return;
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    seams.askConfirm (juce::translate ("Delete Mapping"),
                      juce::translate ("Move \"%s\" to the Trash? Projects that use this mapping will lose it.")
                          .replace ("%s", activeMappingName),
                      juce::translate ("Delete"), juce::translate ("Cancel"),
                      [safe, flag = destroyed, name = activeMappingName] (bool confirmed)
                      {
                          if (! confirmed || flag->load())
                              return;
                          if (auto* panel = safe.getComponent())
                              panel->deleteMapping (name);
                      });
}

void DrumMapPanel::deleteMapping (const juce::String& name)
{
    const auto file = DrumMappingFiles::fileInFolder (mappingFolder(), name);
    // An unusable name gives an empty File and is reported like a failed move. Either way nothing
    // in the panel has changed yet.
    if (file == juce::File() || ! moveFileToTrash (file))
    {
        showMessage (juce::translate ("Delete Mapping"), juce::translate ("Could not move the mapping file to the Trash."));
        return;
    }
    // Worked out before the active name is cleared, because the comparison is needed again after
    // the list has been rebuilt.
    const bool wasActive = name == activeMappingName;
    if (wasActive)
    {
        // Emptied before selectActiveMapping runs, so that the chooser invites the user to choose
        // a mapping instead of reading "Unsaved mapping". Deleting a mapping that is not active
        // leaves the rows alone and only updates the list.
        rows.clear();
        activeMappingName.clear();
        BrowseSettings::setBrowseDrumMapSelectedMapping (settings, {});
    }
    refreshMappingList();
    selectActiveMapping();
    if (wasActive)
    {
        // visibleRows holds indices into the rows just cleared, so it is rebuilt before the table
        // draws from it. The processor then gets the empty mapping, and the window is told.
        rebuildVisibleRows();
        refreshTable();
        applyMappingToProcessor (true);
    }
}
