#pragma once

// The write-ahead log of batch renames: one file of JSON lines per run in the
// journal folder. The journaled rename records every file of a block before
// it moves one and appends a marker after each phase; the start-up repair
// reads back what an interrupted run left open. Every record is forced to
// disk before its append returns, so a record that was reported written
// survives a crash of the process or of the machine. This file knows nothing
// about moving files or the database.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace CorvaneRename
{
class RenameJournal
{
public:
    /** How far the run got in putting a failed block back. */
    enum class Rollback
    {
        none,
        begun,        // files may still sit at their new names (if the block was final) or temporary names
        secondPass,   // every file has left its new name: each is at its temporary or its old name
        finished      // the run put the whole block back
    };

    /** One file of a block as written and as read back. */
    struct Entry
    {
        juce::int64 id = 0;
        juce::String oldPath, newPath, tempPath;
        int block = 0;
        bool finalReached = false;             // read back only: the journal holds the block's final marker
        Rollback rollback = Rollback::none;    // read back only
        juce::File journal;                    // read back only: the journal the entry is from
    };

    /** Milliseconds since 1970-01-01 UTC, the stamp a new journal is named by. */
    using Clock = std::function<juce::int64()>;

    /** The clock is the real one unless a test gives its own. */
    explicit RenameJournal (juce::File directory, Clock clock = {});
    ~RenameJournal();

    RenameJournal (const RenameJournal&) = delete;
    RenameJournal& operator= (const RenameJournal&) = delete;

    /** Creates the folder (it must be the user's own, not a link) and a new
        journal named after the current time in milliseconds; a name already
        taken, also by a run opened in the same millisecond, moves on to the
        next number, so two runs never share a journal. False, with no
        journal left behind, when its name cannot be forced to disk. */
    bool open();

    bool appendEntry (const Entry& entry);
    bool appendFinal (int block);
    bool appendCommitted (int block);
    /** Before the run starts putting a failed block back. */
    bool appendRollingBack (int block);
    /** Once every file of the block being put back has left its new name,
        before any returns to its old one. */
    bool appendRollbackSecondPass (int block);
    /** After the run moved a failed block's files back. */
    bool appendRolledBack (int block);
    /** Writes the done record, closes the file and prunes the folder. */
    bool appendDone();

    juce::File getFile() const { return file; }

    /** Deletes finished journals beyond the 20 newest; unfinished ones stay. */
    static void pruneDoneJournals (const juce::File& directory);
    /** Appends the second-pass record of a block being put back to a journal
        an earlier run left open (after a line a crash may have cut off),
        forced to disk. */
    static bool appendRollbackSecondPassTo (const juce::File& journalFile, int block);
    /** Finishes every unfinished journal of the folder, then prunes. */
    static void markAllDone (const juce::File& directory);
    /** The entries of all unfinished journals whose block was not committed,
        in line order per journal. A folder or journal that is not the user's
        own, or is a link, is skipped and logged. */
    static std::vector<Entry> readJournal (const juce::File& directory);

    /** Forces a folder's entries (names added, moved or removed) to disk;
        counted in forcedFlushCount. False when the folder could not be
        forced. */
    static bool syncFolder (const juce::File& folder);
    /** syncFolder for each folder path; false when any failed. */
    static bool syncFolders (const std::set<juce::String>& folders);

    /** Journal lines and folders forced to disk by this process so far. */
    static std::uint64_t forcedFlushCount();

    static constexpr int keptFinishedJournals = 20;

private:
    bool appendLine (const juce::String& jsonObject);

    juce::File directory, file;
    Clock clock;
    int fd = -1;
};

/** True when the folder exists as a folder of the current user and is no link. */
bool isOwnJournalFolder (const juce::File& directory);
} // namespace CorvaneRename
