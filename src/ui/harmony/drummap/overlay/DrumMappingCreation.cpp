/*
 * Derives the rows, file names and button text of a new mapping from notes or preset rows, keeping
 * no state between calls. For a MIDI file, playedNotes gives the set that rowsFromNotes turns into
 * rows; for presets, rowsFromPresets pairs rows that were read beforehand. Saving the result is
 * left to the caller.
 */
#include "ui/harmony/drummap/overlay/DrumMappingCreation.h"

#include "analysis/drums/DrumMappingFiles.h"
#include "analysis/drums/DrumPresetMatching.h"

#include <algorithm>

namespace DrumMappingCreation
{
// The channel is not tested, so notes of melodic tracks count too.
std::set<int> playedNotes (const juce::MidiFile& file)
{
    std::set<int> notes;
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            for (const auto* holder : *track)
                if (holder->message.isNoteOn())
                    notes.insert (holder->message.getNoteNumber());
    return notes;
}

std::vector<DrumMapRow> rowsFromNotes (const std::set<int>& notes)
{
    std::vector<DrumMapRow> rows;
    for (const auto note : notes)
        rows.push_back ({ note, gmDrumNameForNote (note), -1, {}, {} });
    return rows;
}

std::vector<DrumMapRow> rowsFromPresets (const std::vector<DrumMapRow>& sourceRows,
                                         const std::vector<DrumMapRow>& targetRows)
{
    std::vector<DrumMapRow> rows;
    // A preset note 36 becomes 36 to 36, with its name on the target side only.
    if (sourceRows.empty())
    {
        for (const auto& target : targetRows)
            rows.push_back ({ target.sourceNote, {}, target.sourceNote, target.sourceInst, {} });
        return rows;
    }

    // Used by index: matches[i] belongs to sourceRows[i] and is a position in targetRows, or
    // negative for no match, which leaves the row at -1.
    const auto matches = matchPresetDrumRows (sourceRows, targetRows);
    for (size_t i = 0; i < sourceRows.size(); ++i)
    {
        const auto& source = sourceRows[i];
        DrumMapRow row { source.sourceNote, source.sourceInst, -1, {}, source.comment };
        if (const auto match = matches[i]; match >= 0)
        {
            row.targetNote = targetRows[(size_t) match].sourceNote;
            row.targetInst = targetRows[(size_t) match].sourceInst;
        }
        rows.push_back (row);
    }
    return rows;
}

juce::String timeStampedName (const juce::String& stem, juce::Time time)
{
    return stem + "_" + time.formatted ("%Y%m%d_%H%M%S") + ".csv";
}

juce::String presetPairName (const juce::String& sourceName, const juce::String& targetName)
{
    return sourceName.replaceCharacter (' ', '_') + "_to_" + targetName.replaceCharacter (' ', '_') + ".csv";
}

juce::Array<juce::File> listPresetFiles (const juce::File& presetsFolder)
{
    auto files = DrumMappingFiles::csvFilesIn (presetsFolder);
    // Stable, so names that differ only in case keep the order of the folder listing.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
    });
    return files;
}

juce::String presetName (const juce::File& presetFile)
{
    return presetFile.getFileNameWithoutExtension();
}

juce::String shortenedForButton (const juce::String& fileName)
{
    // 41 characters become 37 + 3 = 40.
    return fileName.length() > 40 ? fileName.substring (0, 37) + "..." : fileName;
}
} // namespace DrumMappingCreation
