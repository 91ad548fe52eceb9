// MidiStackEngine: set files in the data root's "sets" folder: a new empty
// set, loading, saving, the set's name, row labels and active cells.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "analysis/harmony/KeyNames.h"
#include "foundation/AppDataFolders.h"
#include "midistack/CellToSnapshot.h"

#include <algorithm>
#include <cmath>

using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

//==============================================================================
void MidiStackEngine::resetPlayState()
{
    // Resets the bookkeeping alone and publishes nothing, so whatever sounds must be stopped
    // separately; both callers here run stopStack first. Clearing a pending record also lets go of
    // its baseline clip.
    const juce::ScopedLock sl (lock);
    scope = StackScope::stopped;
    scopeRow = scopeColumn = -1;
    for (auto& record : pending)
        record = {};
}

void MidiStackEngine::newEmptyStackSet()
{
    CommandScope command (*this);
    stopStack();
    {
        const juce::ScopedLock sl (lock);
        // A backup holds cells of the set being left, so it goes with it. Otherwise an undo could
        // put them into the new set.
        discardStackGridBackup();
        resetPlayState();
        model = MidiStackModel();
        model.setDirty (false);
        resetStackFollowState();
    }
    // Replacing the model does not reach the slots. Publishing an empty scene takes the old set's
    // clips out of them.
    publishStackScene (StackScene {}, 0.0, 0.0, false, -1);
    host.setLastSetName ({});
    host.log ("MidiStack: New empty set created");
    refreshStackPrearm();
}

bool MidiStackEngine::loadStackSet (const juce::File& file)
{
    CommandScope command (*this);
    // Checked before the stack is stopped, so a wrong path does not interrupt what is playing.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        host.log ("MidiStack: Set file not found " + file.getFullPathName());
        return false;
    }
    stopStack();
    {
        // Read into a copy: a refused file leaves the model as it was.
        MidiStackModel loaded;
        if (! loaded.loadFromFile (file))
            return false;
        const juce::ScopedLock sl (lock);
        model = loaded;
    }
    recordEvent ("midistack.set.load", "Loaded stack set", { "name" }, { file.getFileNameWithoutExtension() });

    // Copies of the cells are completed outside the lock (file reads and the
    // library lookup), then stored under it.
    std::array<MidiStack::Cell, 16> cells;
    {
        const juce::ScopedLock sl (lock);
        discardStackGridBackup();
        resetPlayState();
        // The grid is flattened by row: row 2, column 3 is at 2 * 4 + 3 = 11. The loops below use
        // the same index.
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                cells[(size_t) (r * 4 + c)] = model.cellAt (r, c);
    }
    int missing = 0;
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            auto& cell = cells[(size_t) (r * 4 + c)];
            if (cell.state == 0 || cell.filePath.isEmpty())
                continue;
            // A set file is outside input: only an absolute path names a file.
            if (! juce::File::isAbsolutePath (cell.filePath) || ! juce::File (cell.filePath).existsAsFile())
            {
                // The cell stays in the set and is only marked, so the set keeps its path. The
                // steps below need the file and are skipped.
                cell.fileMissing = true;
                ++missing;
                continue;
            }
            const juce::File midi (cell.filePath);
            cell.fileMissing = false;
            // A key stored in the set wins over one read from the file name. Row 0 holds drums and
            // gets no key.
            if (cell.key.isEmpty() && r != 0)
                if (parseKeyFromFileName (midi.getFileName()).found)
                    cell.key = normalizeKeyName ({}, midi.getFileName());
            double bars = 0.0;
            int tempo = 0;
            if (host.lookUpLibraryFile (cell.filePath, bars, tempo))
            {
                // The library's length replaces the stored one, rounded to whole bars and at least
                // 1: 3.6 becomes 4 and 0.3 becomes 1. The tempo, by contrast, only fills a gap.
                if (bars > 0.0)
                    cell.bars = std::max (1, (int) std::lround (bars));
                if (cell.tempo < 1 && tempo > 0)
                    cell.tempo = tempo;
            }
            // Runs after the library values are in place, since it works on the completed cell. If
            // the length in bars is still unknown, the snapped length serves instead.
            computeCellLoopLength (cell, r);
            if (cell.bars < 1 && cell.snappedBars >= 1)
                cell.bars = cell.snappedBars;
        }

    StackScene scene;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
            {
                const auto& cell = cells[(size_t) (r * 4 + c)];
                // The same test as in the first pass, so cells that were skipped there keep what
                // the file gave them.
                if (cell.state == 0 || cell.filePath.isEmpty())
                    continue;
                if (cell.fileMissing)
                    model.markCellFileMissing (r, c);
                else
                    model.setCell (r, c, cell);
            }
        scene = activeScene();
        // Comes after the cells are stored, so that the values filled in while loading do not
        // count as unsaved changes.
        model.setDirty (false);
    }
    publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, -1);
    if (missing > 0)
        host.log ("MidiStack: Loaded set with " + juce::String (missing) + " missing files");
    host.setLastSetName (file.getFileNameWithoutExtension());
    // Comes last, once the new scene is in the slots: with the host stopped and following enabled,
    // it may replace that scene with an armed one.
    refreshStackPrearm();
    return true;
}

bool MidiStackEngine::saveStackSet()
{
    CommandScope command (*this);
    // The file is written from a copy, so a slow disk does not hold up other users of the lock.
    MidiStackModel copy;
    {
        const juce::ScopedLock sl (lock);
        copy = model;
    }
    const auto name = copy.getSetName();
    // The set's name passes through setFileStem before it becomes a file name, so the two can
    // differ. The host is later told the name of the file.
    const auto file = getSetsFolder (getAppDataRoot()).getChildFile (MidiStackModel::setFileStem (name) + ".json");
    if (! copy.saveToFile (file))
    {
        host.log ("MidiStack: Failed to save set " + file.getFullPathName());
        recordEvent ("midistack.set.save_failed", "Failed to save stack set", { "name" }, { name });
        return false;
    }
    {
        const juce::ScopedLock sl (lock);
        // Reached after a successful write only; a failed save leaves the set marked as changed.
        model.setDirty (false);
    }
    host.setLastSetName (file.getFileNameWithoutExtension());
    recordEvent ("midistack.set.save", "Saved stack set", { "name" }, { name });
    return true;
}

bool MidiStackEngine::saveStackSetAs (const juce::String& name)
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        // saveStackSet derives the file from the model's name, so the new name must be stored
        // first. It remains in the model if the save then fails.
        model.setSetName (name);
    }
    return saveStackSet();
}

juce::String MidiStackEngine::getStackSetName() const
{
    const juce::ScopedLock sl (lock);
    return model.getSetName();
}

void MidiStackEngine::setStackRowLabel (int row, const juce::String& text)
{
    if (! isRowIndex (row))
        return;
    const juce::ScopedLock sl (lock);
    // A label does not affect the sound, so nothing is published.
    model.setRowLabel (row, text);
}

void MidiStackEngine::setStackActiveVariation (int row, int column)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    {
        const juce::ScopedLock sl (lock);
        model.setActiveVariation (row, column);
    }
    // The cell is chosen but not launched: the playing clip is not replaced here. An armed scene
    // is rendered again, so the host's start uses the new choice.
    refreshStackPrearm();
}
