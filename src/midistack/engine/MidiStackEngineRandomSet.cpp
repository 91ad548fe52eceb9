// MidiStackEngine: Random Set to Grid. A seed file's key, then files of each
// row's role near it, written into the target cells with an undo backup.

#include "midistack/MidiFileRef.h"
#include "midistack/engine/MidiStackEngineInternal.h"

#include <algorithm>

using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

namespace
{
const char* roleWordOf (int row)
{
    // The index is not checked here. Callers must pass a row from 0 to 3.
    static const char* const words[] = { "drums", "bass", "chord", "melody" };
    return words[row];
}
} // namespace

//==============================================================================
std::vector<RandomSetPick> MidiStackEngine::buildRandomSetForGrid (bool fillEmpty)
{
    CommandScope command (*this);
    // Chooses files and changes nothing in the model; applyRandomSetToGrid does the writing. An
    // empty result means that the library is closed, no cell needs a file, or no file was found.
    std::vector<RandomSetPick> picks;
    if (! host.isLibraryOpen())
    {
        host.log ("buildRandomSetForGrid skipped: database not ready");
        return picks;
    }

    std::array<std::array<bool, 4>, numRows> target {};
    std::array<int, numRows> need {};
    int total = 0;
    {
        const juce::ScopedLock sl (lock);
        // Marks the cells to be filled. With fillEmpty, cells in state 1 are kept; without it
        // every cell is a target. need holds the count per row, which sets how many files are
        // asked for.
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                if (! fillEmpty || model.cellAt (r, c).state != 1)
                {
                    target[(size_t) r][(size_t) c] = true;
                    ++need[(size_t) r];
                    ++total;
                }
    }
    if (total == 0)
    {
        host.log ("Random Set to Grid: no target cells");
        return picks;
    }

    const auto seedId = host.pickRandomSeedFileId();
    if (seedId == 0)
    {
        host.log ("Random Set to Grid: library has no files");
        return picks;
    }
    // The seed supplies the key that the other rows are matched to. If it has none, a key from the
    // library stands in, so the search still has something to go by.
    auto key = host.getLibraryRecord (seedId).key;
    if (key.isEmpty())
        key = host.getRandomLibraryKey();
    // Drops a note in brackets after the key: "Am (8A)" becomes "Am".
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();

    // The list is shared by all rows and starts with the seed, so neither the seed nor a file
    // taken for one row can turn up again in another.
    std::vector<juce::int64> excluded { seedId };
    std::array<std::vector<juce::int64>, numRows> rowFiles;
    for (int r = 0; r < numRows; ++r)
    {
        const int n = need[(size_t) r];
        if (n <= 0)
            continue;
        auto& files = rowFiles[(size_t) r];
        // The drum row plays every note as a drum: it takes only files of
        // drums alone. A file typed as drums that plays a tune beside its kit
        // is passed over, and never offered again in this set.
        auto fits = [&] (juce::int64 id)
        {
            // Rows other than 0 accept any candidate without looking up its record; just the drum
            // row pays for examining the file.
            return r != 0 || isDrumsAloneFile (juce::File (host.getLibraryRecord (id).path));
        };
        auto take = [&] (const std::vector<juce::int64>& candidates)
        {
            for (auto id : candidates)
            {
                // This test comes before the id is excluded, so spare candidates stay free for
                // later rows. With n = 2 and four ids that all fit, the first two are taken and
                // the other two can still be offered elsewhere.
                if ((int) files.size() >= n)
                    break;
                if (std::find (excluded.begin(), excluded.end(), id) != excluded.end())
                    continue;
                excluded.push_back (id);
                if (fits (id))
                    files.push_back (id);
            }
        };
        // Two more than needed are requested, to make up for candidates that are turned down. A
        // row that needs 3 asks for 5.
        take (r == 0 ? host.pickRandomDrumFileIds (n + 2, excluded)
                     : host.findRoleCandidatesNearSeed (seedId, key, roleWordOf (r), n + 2, excluded));
        // A second search by role alone, without the key, fills the gap. If 2 of 3 files were
        // found, it asks for 3 - 2 + 2 = 3 more. What is still lacking after this stays unfilled.
        if ((int) files.size() < n)
            take (host.pickRandomRoleFileIds (roleWordOf (r), n - (int) files.size() + 2, excluded));
    }

    // Counts cells, not rows: a row with four targets and three files adds 1.
    int shortCells = 0;
    for (int r = 0; r < numRows; ++r)
    {
        size_t next = 0;
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            if (! target[(size_t) r][(size_t) c])
                continue;
            // Files are dealt to the row's target columns from left to right, so a shortage leaves
            // the rightmost targets without a pick.
            if (next < rowFiles[(size_t) r].size())
                picks.push_back ({ rowFiles[(size_t) r][next++], c, r });
            else
                ++shortCells;
        }
    }
    if (picks.empty())
    {
        host.log ("Random Set to Grid: no candidates resolved");
        return picks;
    }
    host.log ("Random Set to Grid: seed=" + juce::String (seedId) + " key=" + key + " mode="
              + (fillEmpty ? "FillEmpty" : "OverwriteAll") + " candidates=" + juce::String ((int) picks.size())
              + (shortCells > 0 ? " short_rows=" + juce::String (shortCells) : juce::String()));
    return picks;
}

int MidiStackEngine::applyRandomSetToGrid (const std::vector<RandomSetPick>& picks)
{
    CommandScope command (*this);
    if (picks.empty())
        return 0;
    if (! host.isLibraryOpen())
    {
        host.log ("applyRandomSetToGrid skipped: database not ready");
        return 0;
    }
    // The backup comes before the first write, as it must hold the grid without the new cells. It
    // follows both early returns, so a call that cannot write does not reach it.
    backupStackGridForUndo();

    int written = 0;
    std::array<bool, numRows> touched {};
    {
        const juce::ScopedLock sl (lock);
        for (const auto& pick : picks)
        {
            // Picks come from the caller and may be out of date. One with a bad position, or whose
            // file has since vanished, is passed over and the rest are still written.
            if (! isRowIndex (pick.row) || ! isColumnIndex (pick.column))
                continue;
            const auto record = host.getLibraryRecord (pick.fileId);
            // A library path is outside input: only an absolute one names a file.
            if (! record.found || record.path.isEmpty() || ! juce::File::isAbsolutePath (record.path)
                || ! juce::File (record.path).existsAsFile())
                continue;
            const juce::File file (record.path);
            const auto cell = makeSentCell (pick.row, file, pick.fileId, record.tempo, record.key, 0.0, 0.0);
            model.setRowInstrumentAuto (pick.row, host.chooseGmProgramForRole (pick.row, file));
            model.setCell (pick.row, pick.column, cell);
            // Counted after the cell is stored, so 1 means that it is the only filled cell in the
            // grid. Such a cell gives the set its tempo and key; later ones adapt to them. An
            // unknown tempo or key leaves the master value as it is.
            if (model.countNonEmptyCells() == 1)
            {
                if (record.tempo > 0)
                    model.setMasterTempo (record.tempo);
                if (record.key.isNotEmpty())
                    model.setMasterKey (record.key);
            }
            touched[(size_t) pick.row] = true;
            ++written;
        }
        // Only rows that received a file move to their first column; the others keep their active
        // cell.
        for (int r = 0; r < numRows; ++r)
            if (touched[(size_t) r])
                model.setActiveVariation (r, 0);
        rerenderPendingLaunchSnapshots (touched);
    }
    // Publishing is limited to the touched rows, so the clips of the others are not replaced.
    republishRows (touched);
    host.log ("applyRandomSetToGrid written=" + juce::String (written) + "/" + juce::String ((int) picks.size()));
    recordEvent ("midistack.randomset.apply", "Applied random set to grid", { "cellCount" }, { juce::String (written) });
    return written;
}
