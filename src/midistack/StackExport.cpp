/*
 * Gathers the active cells of the stack, has the builder turn the sounding ones into a MIDI file,
 * and writes that file to disk. Two lists run side by side: one decides the length, the other
 * decides what is heard.
 */
#include "midistack/StackExport.h"

#include "midistack/MidiStackBuilder.h"
#include "midistack/StackKeyFit.h"
#include "platform/files/DurableFile.h"

std::optional<juce::MidiFile> StackExport::build (const MidiStackModel& model, const KeyShiftSettings& keyShift)
{
    std::vector<MidiStack::Cell> active;
    std::vector<MidiStackRowInput> rows;
    for (int row = 0; row < MidiStackModel::numRows; ++row)
    {
        const int column = model.getActiveVariation (row);
        if (column < 0 || column >= MidiStackModel::numColumns)
            continue;
        const auto& cell = model.cellAt (row, column);
        if (cell.state == 0 || cell.state == 3)
            continue;
        // Added before the silence check on purpose: a silenced 16-beat cell still stretches a
        // sounding 4-beat cell to 16 beats.
        active.push_back (cell);
        if (model.isRowSilenced (row))
            continue;
        MidiStackRowInput input;
        input.row = row;
        input.cell = cell;
        input.keyShift = keyShiftParamsForCell (keyShift, row, cell);
        rows.push_back (std::move (input));
    }
    // Tests the sounding rows, so a stack whose active rows are all silenced is skipped too.
    if (rows.empty())
    {
        juce::Logger::writeToLog ("MidiStack: export skipped - no active cells");
        return std::nullopt;
    }

    // Pointers are taken only after the list is complete, since a growing vector could move its
    // cells and leave them dangling.
    std::vector<const MidiStack::Cell*> forLength;
    for (auto& cell : active)
        forLength.push_back (&cell);
    return MidiStackBuilder::rebuild (rows, MidiStackBuilder::maxLoopLength (forLength));
}

bool StackExport::write (const juce::MidiFile& file, const juce::File& target)
{
    // Serialising into memory first means the target is not touched unless the whole file could be
    // built.
    juce::MemoryOutputStream bytes;
    if (! file.writeTo (bytes, 1)
        || ! corvane::platform::DurableFile::replaceWithData (target, bytes.getData(), bytes.getDataSize()))
    {
        juce::Logger::writeToLog ("MidiStack: Export write failed for " + target.getFullPathName());
        return false;
    }
    juce::Logger::writeToLog ("MidiStack: Exported to " + target.getFullPathName());
    return true;
}

juce::File StackExport::proposedFile (const juce::File& setsFolder, const juce::String& setName)
{
    return setsFolder.getChildFile (MidiStackModel::setFileStem (setName) + ".mid");
}
