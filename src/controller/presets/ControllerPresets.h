#pragma once

// The controller configuration on disk: "midi_mappings.json" in the data
// root, the built-in presets, and the user presets in "midi_presets" (one
// "<name>.json" per preset). Every operation works on a ControllerConfig the
// caller owns and runs on the message thread; failures are log lines
// ("[MidiAdapter] ...") and false results, never exceptions.
//
//     ControllerPresets presets (getAppDataRoot());
//     presets.loadMappings (config);          // first start: generic, input off
//     presets.copyToUserPreset (config, "My Pads");
//     presets.saveMappings (config);
//
// A mappings file that does not parse is moved aside to
// "midi_mappings.json.bad" before the generic preset takes over, so the next
// save never writes over what the user had.
//
// The pad lights are not touched here: whoever owns the device opens or
// closes the LED output after loading, resetting, selecting or creating a
// preset.

#include "controller/presets/ControllerConfig.h"

#include <juce_core/juce_core.h>

namespace corvane::controller
{
class ControllerPresets
{
public:
    /** An empty dataRoot (no data folder found) reads as a first start and
        writes nothing. */
    explicit ControllerPresets (juce::File dataRoot);

    /** "midi_mappings.json" in the data root. */
    juce::File mappingsFile() const;

    /** Where an unreadable mappings file is kept; when that file already
        exists, a numbered sibling ("midi_mappings.json (2).bad"). */
    juce::File keptBadMappingsFile() const;

    /** The folder "midi_presets" in the data root, created when missing. */
    juce::File presetsFolder() const;

    /** Reads the mappings file into config. No file: the generic table with
        input off, nothing written. A file that is not a JSON object: kept as
        ".bad" (never replacing an earlier kept file), the generic table; the device fields, the input switch and
        the remembered presets keep their values. A "user:" preset is read
        from its preset file; when that fails the generic preset is used and
        the devices that remembered it forget it. */
    void loadMappings (ControllerConfig& config) const;

    /** Writes the mappings file; false (and a log line) when the ".tmp" file
        cannot be written or renamed over the target. */
    bool saveMappings (const ControllerConfig& config) const;

    /** Makes a built-in preset current (an unknown id installs the generic
        table and is stored as it is), or the user preset a "user:" id
        names. */
    void resetToPreset (ControllerConfig& config, const juce::String& id) const;

    /** The preset memory of a device choice (empty identifier = all
        devices): input is switched on, the device being left remembers the
        current preset, and a newly chosen device that remembered one gets
        it back. Choosing the device already chosen, or all devices, keeps
        the preset. A remembered user preset that cannot be read is
        forgotten and the generic preset used. Devices are remembered by
        name when it is known, by identifier otherwise, and looked up the
        same way: ALSA's "client:port" identifiers change between sessions,
        the names do not. Opening and closing the inputs is the caller's. */
    void chooseDevicePreset (ControllerConfig& config, const juce::String& identifier,
                             const juce::String& name) const;

    //==========================================================================
    // User presets

    /** The preset file of a name, or an empty File when it sanitizes to
        nothing. */
    juce::File userPresetFile (const juce::String& name) const;

    /** The user presets on disk, sorted ignoring case. Only files named
        "<name>.json" whose name is already in its sanitized form are listed:
        any other file could not be selected by the name shown. Two names
        that differ only in case are both listed. */
    juce::StringArray listUserPresetNames() const;

    /** Whether a listed preset equals name, ignoring case. */
    bool userPresetExists (const juce::String& name) const;

    /** Installs a user preset's table; false, config unchanged, when the
        file is missing, not a JSON object or has no "mappings" array. */
    bool selectUserPreset (ControllerConfig& config, const juce::String& name) const;

    /** Writes an empty preset and makes it current; false, nothing changed,
        for an empty or reserved name, one that exists in any letter case, or
        a failed write. */
    bool createUserPreset (ControllerConfig& config, const juce::String& name) const;

    /** Writes the current table as a user preset (replacing one of that
        name) and makes it current. */
    bool copyToUserPreset (ControllerConfig& config, const juce::String& name) const;

    /** Moves a preset file to a new name and rewrites its "presetName".
        False, both files as they were, when either name is empty, they are
        equal, the new name is reserved or exists in any letter case (so a
        change of case alone fails), or the move fails. */
    bool renameUserPresetFile (const juce::String& oldName, const juce::String& newName) const;

    /** Removes a preset file, forgets it in the remembered device presets
        and returns to the generic preset. False, nothing changed, for a name
        that sanitizes to nothing or an existing file that cannot be
        removed. */
    bool deleteUserPreset (ControllerConfig& config, const juce::String& name) const;

    /** Sets "presetName" in one preset file, keeping its other members and
        their order. */
    static bool rewritePresetName (const juce::File& presetFile, const juce::String& name);

    /** Re-points remembered device presets from "user:" + oldName (any
        case) to "user:" + newName. */
    static void renameDevicePresetRefs (ControllerConfig& config, const juce::String& oldName,
                                        const juce::String& newName);

    /** Drops remembered device presets that point to "user:" + name (any
        case). */
    static void forgetDevicePresetRefs (ControllerConfig& config, const juce::String& name);

private:
    bool hasRoot() const;

    juce::File root;
};
} // namespace corvane::controller
