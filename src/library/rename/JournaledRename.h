#pragma once

// Renaming many library files on disk and in the library database so that a
// crash, a power cut or an error at any instant leaves a state that is either
// consistent or repaired at the next start.
//
// Files move in blocks: every file of a block first leaves its old name for a
// unique temporary name beside it and only then takes its new name, so a name
// one file gives up and another takes is never in use twice. Each step is
// written to the rename journal and forced to disk before the file operation
// that depends on it; the database learns a block's new paths in one
// transaction once all its files carry them.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

class CorvaneDatabase;

namespace CorvaneRename
{
/** One file to rename. */
struct RenameItem
{
    juce::int64 id = 0;        // library id
    juce::String oldPath;      // full path now
    juce::String newName;      // new file name with extension, no folder
};

/** What became of one item; the values are stable (the runner hands them on). */
enum class ItemState
{
    renamed = 0,
    pending = 1,   // its block never started (stop, earlier error, no journal)
    failed = 2     // it belonged to the block whose step failed
};

struct ItemOutcome
{
    ItemState state = ItemState::pending;
    juce::String message;   // empty when renamed; the error text or "stopped" otherwise
};

struct RenamedPath
{
    juce::String oldPath;   // the item's oldPath as given
    juce::String newPath;   // the folder of oldPath joined with newName
};

struct RenameRunResult
{
    std::vector<ItemOutcome> outcomes;   // one per item, in item order
    std::vector<RenamedPath> renamed;    // in the order the files were renamed
    juce::String error;                  // empty after a complete or a stopped run
};

/** Called after each committed block with the files done so far and the item
    count, on the running thread. */
using RenameProgress = std::function<void (int done, int total)>;

/** Renames the items on disk and in the database under a journal in
    journalFolder (created when missing). The stop flag is read before each
    block, so a stop takes effect after the block in progress. database is an
    open connection used only by this run; its commits are made durable
    before the first one. A new name that is no bare file name fails its
    item with "file move failed" before anything moves; the other items stay
    pending. Error texts: "could not make database commits
    durable", "could not create rename journal", "could not flush rename journal", "temporary file move
    failed", "target exists", "file move failed", "database batch update
    failed", "could not mark rename block committed". */
RenameRunResult runBatchRenameWithJournal (const std::vector<RenameItem>& items, CorvaneDatabase& database,
                                           const juce::File& journalFolder, const std::atomic<bool>& stop,
                                           const RenameProgress& progress);

/** Finishes or undoes what interrupted runs left in journalFolder, brings
    the database into agreement, closes every journal (none while a file
    could not be put back: the next start tries again) and logs "BatchRename:
    journal repair checked N, repaired M". Call it at library start-up while
    holding the library's maintenance ownership. */
void repairRenameJournal (CorvaneDatabase& database, const juce::File& journalFolder);
} // namespace CorvaneRename
