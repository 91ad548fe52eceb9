#pragma once

// Where the Rhythm Transform panel writes its preview files, and how the
// folders of panels that have gone away are removed.
//
// Layout: the data root's "transforms" folder holds "rhythm"; "rhythm" holds
// one session folder per panel instance, named by 32 lower-case hexadecimal
// digits of a random id; a session folder holds one folder per generation
// of the panel's row list (its number in decimal), and those hold the row
// files (rhythmRowFileName) and the companion part files the panel writes
// when it sends a row to the MidiStack:
//
//     transforms/rhythm/3f2a...c9/4/maqsum.mid
//                                  /maqsum_companions.mid
//                                  /simplify_preview.mid
//                                  /simplify_7.mid
//
// Several Radude instances share "rhythm". A panel being built queues one
// clean-up (removeExpiredSessionFolders) on its pool, before any preview
// job: every other child of "rhythm" whose own last-write time is more than
// 24 hours old is removed. A live panel's session must never look idle, so
// the panel calls keepAlive() from a timer of its own (any period up to an
// hour): it sets the session folder's last-write time once an hour has passed
// since the last touch, so touches are never two timer periods plus an hour
// apart, also while the user selects nothing and no generation folder is made.
//
// The clean-up never follows a symbolic link: a link in "rhythm" (or inside
// an expired session) is removed as a link and its target is left alone. A
// child whose own attributes cannot be read is skipped, not removed. Names
// are handled as the system's bytes, so a name that is not UTF-8 is still
// seen and removed.

#include "ui/rhythm/preview/RhythmClock.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>

class RhythmPreviewPool;

/** "rhythm" inside the data root's "transforms" folder (not created). */
juce::File rhythmSessionsRoot();

/** 32 lower-case hexadecimal digits of a new random id. */
juce::String makeRhythmSessionId();

/** The base name, then "_preview" for a preview, else "_" and the revision
    when it is 1 or more, then ".mid": maqsum.mid, simplify_preview.mid,
    simplify_7.mid. */
juce::String rhythmRowFileName (const juce::String& baseName, bool preview, int revision);

/** A child of "rhythm" idle for longer than this is removed. */
inline constexpr juce::int64 rhythmSessionExpiryMs = 24 * 60 * 60 * 1000;

/** What the clean-up asks of the file system: the last-write time of an
    entry itself (a link's own, not its target's), nothing when it cannot be
    read. Tests replace it to make an entry unreadable; empty means lstat. */
using RhythmEntryTimeProbe = std::function<std::optional<juce::int64> (const std::string& path)>;

/** Creates `root` and `keep`, then removes every child of `root` other than
    `keep` (files, folders and links alike, not recursing into the choice)
    whose own last-write time is older than nowMs - rhythmSessionExpiryMs;
    a folder goes with everything inside it, links removed as links. Returns
    the number of children removed whole and logs "RhythmTransform: removed
    <n> expired session directories" (also for 0). Any thread (the panel's
    pool). */
int removeExpiredSessionFolders (const juce::File& root, const juce::File& keep, juce::int64 nowMs,
                                 const RhythmEntryTimeProbe& probe = {});

/** One panel's session folder. Message thread, except the clean-up job it
    queues. */
class RhythmSessionFolder
{
public:
    /** The session's last-write time is set at least this often. */
    static constexpr juce::int64 keepAliveIntervalMs = 60 * 60 * 1000;

    /** A new session with a fresh id below `root`; nothing is created yet. */
    explicit RhythmSessionFolder (juce::File root = rhythmSessionsRoot(), RhythmClock clock = {});

    const juce::File& getRoot() const noexcept { return root; }
    const juce::File& getFolder() const noexcept { return folder; }   // the panel's `sessionFolder`

    /** The folder of one generation's files (not created: the job makes it). */
    juce::File generationFolder (int generation) const;

    /** Queues removeExpiredSessionFolders (root, this folder, now) on the
        pool; the panel does it once, in its constructor, before any job. */
    void queueCleanup (RhythmPreviewPool& pool) const;

    /** From the panel's timer: when keepAliveIntervalMs has passed since the
        last touch (the first call always touches), creates the folder if
        needed and sets its last-write time to the clock's now. True when it
        touched and the file system took it. */
    bool keepAlive();

private:
    juce::File root;
    juce::File folder;
    RhythmClock clock;
    std::optional<juce::int64> lastTouchMs;
};
