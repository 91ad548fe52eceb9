#pragma once

// LibraryDbLock: a scoped lock that serialises whole-library maintenance on
// one library file between its participants: optimise and the swap of a safe
// import in every Radude process, and CorvaneMCP around its writes. Nobody
// else takes it; scanner, edits, relocation and backfills rely on SQLite's own
// locking.
//
// Two levels, taken in this order and released in reverse:
// - a recursive in-process mutex per library file, so threads of one process
//   queue among themselves (polling every 5 ms) and a thread that already
//   holds the lock takes it again at once;
// - the named cross-process lock "CorvaneLibDb_" + the hash of the file's
//   canonical path, counted per process so that nesting releases it only when
//   the outermost holder ends.
//
// Both sides derive the name with lockNameFor, so every process that names the
// same file, directly or through a symbolic link, meets on one lock.
//
//     LibraryDbLock lock (db.getPath());
//     if (! lock.isHeld())
//         return busy;   // the time-out has been logged

#include <juce_core/juce_core.h>

class LibraryDbLock
{
public:
    static constexpr int defaultTimeoutMs = 60000;

    /** Tries to take the lock within timeoutMs (below 1 counts as 0: one
        attempt at each level, no sleep). Never throws; a busy lock leaves the
        object not held and logs "Library DB lock timeout for <name> after
        <timeout>ms". */
    explicit LibraryDbLock (const juce::String& databasePath, int timeoutMs = defaultTimeoutMs);
    ~LibraryDbLock();

    LibraryDbLock (const LibraryDbLock&) = delete;
    LibraryDbLock& operator= (const LibraryDbLock&) = delete;

    bool isHeld() const noexcept { return holdsInterProcessLock; }
    const juce::String& getLockName() const noexcept { return lockName; }
    const juce::String& getCanonicalPath() const noexcept { return canonicalPath; }

    /** The path with its final component followed while it is a symbolic
        link, at most 16 times; a missing path or one that is no link comes
        back unchanged. */
    static juce::String canonicalPathOf (const juce::String& databasePath);

    /** "CorvaneLibDb_" + lower-case hex of the hash of the canonical text
        (h = h * 101 + code point, modulo 2^64), no leading zeros. Takes the
        canonical path as it is ("abc" gives "CorvaneLibDb_f4046"). */
    static juce::String lockNameForCanonicalPath (const juce::String& canonicalPath);

    /** lockNameForCanonicalPath (canonicalPathOf (databasePath)). */
    static juce::String lockNameFor (const juce::String& databasePath);

    struct Entry;

private:
    juce::String canonicalPath;
    Entry* entry = nullptr;
    juce::String lockName;
    int timeoutMs = defaultTimeoutMs;
    bool holdsInProcessLock = false;
    bool holdsInterProcessLock = false;
};
