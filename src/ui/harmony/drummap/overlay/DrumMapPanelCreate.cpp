// "+ Create New Mapping": the dialog over the window and what its results
// make: a mapping of the loaded MIDI file's notes, one from a source and a
// target kit preset, or an empty one, written at once and made active.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "analysis/drums/DrumMappingFiles.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/harmony/drummap/overlay/DrumMappingCreation.h"

// Builds the dialog, connects its choosers to the previews and enters the modal state without
// waiting; the result arrives later in the callback at the end. A sourcePreset found in the list
// is selected at once, otherwise the source stays "(empty)".
void DrumMapPanel::openCreateMappingOverlay (const juce::File& sourcePreset)
{
    const auto presets = DrumMappingCreation::listPresetFiles (mappingFolder().getChildFile ("presets"));
    juce::StringArray presetPaths, presetNames { juce::translate ("(empty)") };
    // The lists stay one apart: the preset at presetPaths[0] is chooser item 1, because
    // presetNames already starts with "(empty)". showPreset and createMappingFromOverlay both
    // subtract that 1, so the two lists must be filled in the same order.
    for (const auto& preset : presets)
    {
        presetPaths.add (preset.getFullPathName());
        presetNames.add (DrumMappingCreation::presetName (preset));
    }

    // The disk is asked as well, since the record can outlive its file.
    const bool usable = currentFile.found && currentFile.filePath.isNotEmpty() && juce::File (currentFile.filePath).existsAsFile();
    // The callback keeps its own copy of this path, so selecting another file while the dialog is
    // open does not change which one is read.
    const auto midiPath = usable ? currentFile.filePath : juce::String();
    const auto buttonText = usable ? juce::translate ("Create from '%MIDI_FILE%'")
                                         .replace ("%MIDI_FILE%", DrumMappingCreation::shortenedForButton (juce::File (midiPath).getFileName()))
                                   : juce::translate ("(no MIDI file loaded)");

    // getTopLevelComponent returns the panel itself when it has no parent, so parent is not null
    // after this.
    auto* parent = seams.overlayParent ? seams.overlayParent() : nullptr;
    if (parent == nullptr)
        parent = getTopLevelComponent();

    // An earlier dialog is destroyed before the next is built. The assignment below alone would
    // build the new one first.
    createOverlay.reset();
    createOverlay = std::make_unique<CreateMappingOverlay> (usable, buttonText, presetNames);
    auto& overlay = *createOverlay;
    auto& container = overlay.getContainer();
    parent->addAndMakeVisible (overlay);
    overlay.setBounds (parent->getLocalBounds());
    overlay.toFront (true);
    // Focus can only be taken by a component that is showing, so this follows adding it to the
    // parent.
    overlay.grabKeyboardFocus();

    // The reference to container holds because the handler belongs to a chooser inside it. The
    // paths are copied, as the local list ends with this method.
    container.sourcePresetChooser.onChange = [&container, presetPaths]
    {
        container.sourcePreview.showPreset (presetPaths, container.sourcePresetChooser.getSelectedItemIndex());
    };
    container.targetPresetChooser.onChange = [&container, presetPaths]
    {
        container.targetPreview.showPreset (presetPaths, container.targetPresetChooser.getSelectedItemIndex());
    };
    // Comes after the handlers are set and notifies synchronously, so the source preview is filled
    // before the dialog is first painted. A preset at path index 2 selects item 3.
    if (const auto index = presetPaths.indexOf (sourcePreset.getFullPathName()); sourcePreset != juce::File() && index >= 0)
        container.sourcePresetChooser.setSelectedItemIndex (index + 1, juce::sendNotificationSync);

    // The callback runs after this method has returned, when the panel, the layer or a chooser may
    // be deleted. Each SafePointer then reads as null.
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    juce::Component::SafePointer<CreateMappingOverlay> safeOverlay (&overlay);
    juce::Component::SafePointer<juce::ComboBox> sourceChooser (&container.sourcePresetChooser);
    juce::Component::SafePointer<juce::ComboBox> targetChooser (&container.targetPresetChooser);
    // The closing false keeps the modal manager from deleting the layer, which createOverlay owns;
    // with true it would be deleted twice.
    overlay.enterModalState (true, juce::ModalCallbackFunction::create (
                                       [safe, flag = destroyed, safeOverlay, sourceChooser, targetChooser, presetPaths, midiPath] (int result)
    {
        if (flag->load())
            return;
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // A chooser that no longer exists counts as item 0, "(empty)".
        const auto s = sourceChooser != nullptr ? sourceChooser->getSelectedItemIndex() : 0;
        const auto t = targetChooser != nullptr ? targetChooser->getSelectedItemIndex() : 0;
        // Only this dialog's own slot is emptied: a dialog opened since has replaced it.
        const bool current = safeOverlay != nullptr && panel->createOverlay.get() == safeOverlay.getComponent();
        panel->createMappingFromOverlay (result, presetPaths, midiPath, s, t);
        if (current)
            panel->createOverlay.reset();
    }), false);
}

// Result 2 uses the MIDI file, 1 the two presets, and other values change nothing. Each failure on
// the MIDI path returns before writeNewMapping, so the current rows and the active mapping stay as
// they are.
void DrumMapPanel::createMappingFromOverlay (int result, const juce::StringArray& presetPaths, const juce::String& midiPath,
                                             int sourceIndex, int targetIndex)
{
    const auto now = juce::Time::getCurrentTime();
    if (result == 2)
    {
        if (midiPath.isEmpty())
        {
            CorvaneLog::log ("DrumMap: create from MIDI failed - no MIDI file loaded");
            return;
        }
        const juce::File midiFile (midiPath);
        // Checked again, as the file can disappear while the dialog is open.
        if (! midiFile.existsAsFile())
        {
            CorvaneLog::log ("DrumMap: MIDI file not found: " + midiPath);
            showMessage (juce::translate ("Error"), juce::translate ("MIDI file not found."));
            return;
        }
        juce::MidiFile midi;
        if (! loadMidiFileWithRecovery (midiFile, midi, false).ok)
        {
            CorvaneLog::log ("DrumMap: failed to parse MIDI file: " + midiPath);
            showMessage (juce::translate ("Error"), juce::translate ("Failed to read MIDI file."));
            return;
        }
        const auto notes = DrumMappingCreation::playedNotes (midi);
        if (notes.empty())
        {
            CorvaneLog::log ("DrumMap: no notes found in MIDI file");
            showMessage (juce::translate ("No Notes Found"), juce::translate ("The MIDI file contains no note events."));
            return;
        }
        const auto name = DrumMappingCreation::timeStampedName (midiFile.getFileNameWithoutExtension(), now);
        // The log line is handed along and written only after the file has been saved.
        writeNewMapping (DrumMappingCreation::rowsFromNotes (notes), name,
                         "DrumMap: created mapping from MIDI: " + name + " (" + juce::String ((int) notes.size()) + " notes)");
        return;
    }
    if (result != 1)
        return;

    // Two empty sides get a time-stamped name. The pair name would be "Empty_to_Empty.csv" every
    // time and meet the previous empty mapping.
    if (sourceIndex == 0 && targetIndex == 0)
    {
        writeNewMapping ({}, DrumMappingCreation::timeStampedName ("NewMapping", now));
        return;
    }

    // Index 0 or one past the list gives no rows and the name "Empty", so a single chosen preset
    // still makes a mapping, named for example "Kit_to_Empty.csv".
    auto readPreset = [&presetPaths] (int index, juce::String& name)
    {
        name = "Empty";
        if (index < 1 || index > presetPaths.size())
            return std::vector<DrumMapRow>();
        const juce::File preset (presetPaths[index - 1]);
        name = DrumMappingCreation::presetName (preset);
        return DrumMapProcessor::readMappingFile (preset);
    };
    juce::String sourceName, targetName;
    const auto sourceRows = readPreset (sourceIndex, sourceName);
    const auto targetRows = readPreset (targetIndex, targetName);
    const auto name = DrumMappingCreation::presetPairName (sourceName, targetName);
    writeNewMapping (DrumMappingCreation::rowsFromPresets (sourceRows, targetRows), name, "DrumMap: created mapping: " + name);
}

// Changes nothing in the panel itself: the rows move into the action given to confirmReplaceThen,
// and panel state and disk are touched only when that action runs.
void DrumMapPanel::writeNewMapping (std::vector<DrumMapRow> newRows, const juce::String& name, const juce::String& logLine)
{
    // Tested before the name is joined to the mapping folder below.
    if (! DrumMappingFiles::isBareFileName (name))
    {
        showMessage (juce::translate ("DrumMap"), juce::translate ("Could not write mapping file."));
        return;
    }
    // A mapping made again from the same presets has the same name as the
    // user's edited one: that file is never replaced without a question.
    confirmReplaceThen (name, true, [newRows = std::move (newRows), name, logLine] (DrumMapPanel& panel)
    {
        // A copy, because a captured value is const in a lambda that is not mutable.
        panel.rows = newRows;
        panel.activeMappingName = name;
        const auto folder = mappingFolder();
        folder.createDirectory();
        if (! DrumMappingFiles::saveMappingFile (folder.getChildFile (name), panel.rows))
        {
            // After a failed write the new rows stay in memory and are shown, but the stored
            // selection is not changed and the processor is not given the mapping here.
            CorvaneLog::log ("DrumMap: could not write mapping " + name);
            panel.rebuildVisibleRows();
            panel.refreshTable();
            panel.showMessage (juce::translate ("DrumMap"), juce::translate ("Could not write mapping file."));
            return;
        }
        // The list is read again once the file exists, before the new mapping is selected.
        panel.refreshMappingList();
        BrowseSettings::setBrowseDrumMapSelectedMapping (panel.settings, panel.activeMappingName);
        panel.selectActiveMapping();
        panel.applyHeaderSort();
        panel.refreshTable();
        panel.applyMappingToProcessor (true);
        if (logLine.isNotEmpty())
            CorvaneLog::log (logLine);
    });
}
