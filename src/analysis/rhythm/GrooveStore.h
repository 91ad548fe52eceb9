#pragma once

// The groove library: the seven built-in grooves and the user's presets, one
// JSON file each in the "grooves" folder.
//
// Message thread only; there is no lock. The preset list changes only
// through reload, which runs at construction and after every successful
// import, rename or delete, so files changed by other programs appear at the
// next reload. Failures are reported by the results alone (a blank entry, an
// empty file, false) and leave the list as it was.
//
//     GrooveStore store (getGroovesFolder (getAppDataRoot()));
//     auto saved = store.importGroove (extracted, "Tight", "mid", {});
//     if (saved.file == juce::File()) ... // not saved

#include "analysis/rhythm/GrooveEntry.h"

#include <vector>

class GrooveStore
{
public:
    /** Builds the built-in entries and reads the presets of `folder`. */
    explicit GrooveStore (const juce::File& folder);

    /** Re-reads every "*.json" file directly in the folder; files that do
        not read as a valid preset are left out silently. Presets are sorted
        by name, ignoring case. */
    void reload();

    /** The file for a preset called `name`: the trimmed name made a legal
        file name ("Groove" when nothing is left) plus ".json", or with
        " (2)", " (3)" ... when taken. `excluded` (may be none) counts as free,
        so a preset can keep its own file. */
    juce::File uniqueGrooveFileName (const juce::String& name, const juce::File& excluded = {}) const;

    /** Saves a new preset under a free file name and returns its entry with
        the file; a blank entry when the template is invalid or nothing could
        be written. */
    GrooveEntry importGroove (const GrooveTemplate& groove, const juce::String& name, const juce::String& sourceExt,
                              const GrooveConfig& config);

    /** Renames a preset (file and "name" key) and returns its new file, or
        none on failure, in which case the preset keeps its old name and
        content. */
    juce::File renamePreset (const juce::File& file, const juce::String& newName);

    /** Deletes a preset file; false when there was no such file or it could
        not be deleted. */
    bool deletePreset (const juce::File& file);

    /** Whether the file is an existing preset file directly in the folder
        (not a link): the only files overwritePreset writes. A path that comes
        from outside (a saved state) can name any file of the user. */
    bool isOwnPresetFile (const juce::File& file) const;

    /** Writes the preset over one of the folder's own preset files and
        reloads; false, with the file untouched, when the file is not one
        (isOwnPresetFile) or the write fails. */
    bool overwritePreset (const juce::File& file, const GrooveTemplate& groove, const GrooveConfig& config,
                          const juce::String& name, const juce::String& sourceExt);

    const std::vector<GrooveEntry>& getBuiltIns() const noexcept { return builtIns; }
    const std::vector<GrooveEntry>& getPresets() const noexcept { return presets; }
    const juce::File& getFolder() const noexcept { return folder; }

private:
    const juce::File folder;
    const std::vector<GrooveEntry> builtIns;
    std::vector<GrooveEntry> presets;
};
