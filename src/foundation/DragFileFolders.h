#pragma once

// Where files dragged out of Corvane into other programs are written, and
// when they may be removed again. Every writer of drag files (the drag
// export, the browser's shifted copies, the stack's cell files, the renamed
// copies of the note thumbnail) goes through these, so there is one cache
// folder, one clean-up rule and one root for per-drag folders.
//
//   - the drag cache, $XDG_CACHE_HOME/Corvane/DragCache: renders named after
//     their source, so a repeated drag of an unchanged file reuses its file;
//   - the per-drag root, "corvane-drag-<uid>" in the temporary folder,
//     created 0700 and refused when it is a symbolic link or not this user's
//     own folder: another user could otherwise pre-create the name and read
//     or replace what we drag.
//
// Clean-up: a file (or per-drag folder) is removed when it was last written
// more than an hour ago and this process did not hand it out during its
// current session. A DAW may still read a file long after the drag ended, so
// nothing this process gave to another program disappears under it; files
// left by earlier sessions go after an hour.
//
// Any thread: the set of handed-out files is guarded by a mutex.

#include <juce_core/juce_core.h>

namespace DragFileFolders
{
/** $XDG_CACHE_HOME/Corvane (not created here): the parent of the drag
    cache and of the tools' preview folders ("ChordFitPreview"). */
juce::File cacheRoot();

/** $XDG_CACHE_HOME/Corvane/DragCache (not created here). */
juce::File cacheFolder();

/** The per-user root of per-drag folders, created 0700; an invalid File when
    it cannot be made or is refused (a symbolic link, another user's folder). */
juce::File perDragRoot();

/** A new, empty folder below perDragRoot named by a random UUID (dashed
    8-4-4-4-12 or 32 digits); per-drag folders older than an hour that were
    not handed out are removed first. An invalid File on failure. */
juce::File makePerDragFolder (bool dashedName);

/** Removes the "*.mid" files directly in `folder` (not in sub-folders) last
    written more than an hour before `now` that were not handed out, and the
    hidden temporaries ".<name>.mid.tmp-<hex>" a write cut short by a crash
    left there. A file whose time cannot be read counts as written at the
    epoch. */
void purgeStaleFiles (const juce::File& folder, juce::Time now);

/** Removes the folders directly in `root` last written more than an hour
    before `now` that hold no handed-out file. */
void purgeStaleFolders (const juce::File& root, juce::Time now);

/** Remembers that this file was given to another program (or is about to
    be), so the clean-up leaves it alone for the rest of the session. */
void noteHandedOut (const juce::File& file);
bool wasHandedOut (const juce::File& file);

/** Writes `data` to `target` through a temporary file in the same folder that
    is renamed over it, so a reader never sees a half-written file; an
    existing file with exactly these bytes is left as it is (its time is
    renewed). The target is noted as handed out. False on any failure, with
    the target untouched. */
bool writeDragFile (const juce::File& target, const void* data, size_t size);

/** The name as one legal file name, or empty when nothing usable is left
    (empty, "." or ".."): a display name never leads out of its folder. */
juce::String legalDragFileName (const juce::String& displayName);
} // namespace DragFileFolders
