#pragma once

// What a new drum mapping starts with: the rows and the file name made from
// a MIDI file's notes or from a source and a target kit preset, the preset
// list of the "presets" folder and the texts of the creation dialog that
// depend on them. Pure, apart from listing the folder and reading a preset.

#include "analysis/drums/DrumMapProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <set>
#include <vector>

namespace DrumMappingCreation
{
/** The distinct notes of the file's note-ons with a velocity above 0. */
std::set<int> playedNotes (const juce::MidiFile& file);

/** One unmapped row per note, in ascending order, named after its General
    MIDI drum sound (empty outside 35..81). */
std::vector<DrumMapRow> rowsFromNotes (const std::set<int>& notes);

/** Every source row sent to the target row of the same kind of sound, or
    left unmapped; without source rows, every target row maps to itself. */
std::vector<DrumMapRow> rowsFromPresets (const std::vector<DrumMapRow>& sourceRows,
                                         const std::vector<DrumMapRow>& targetRows);

/** stem + "_" + the time as "%Y%m%d_%H%M%S" + ".csv". */
juce::String timeStampedName (const juce::String& stem, juce::Time time);

/** source + "_to_" + target + ".csv", blanks as "_". */
juce::String presetPairName (const juce::String& sourceName, const juce::String& targetName);

/** The "*.csv" files directly in the folder, by name without extension,
    ignoring case. */
juce::Array<juce::File> listPresetFiles (const juce::File& presetsFolder);

/** The name a preset is shown and named by. */
juce::String presetName (const juce::File& presetFile);

/** The file name as the MIDI button shows it: at most 40 characters, else
    its first 37 and "...". */
juce::String shortenedForButton (const juce::String& fileName);
} // namespace DrumMappingCreation
