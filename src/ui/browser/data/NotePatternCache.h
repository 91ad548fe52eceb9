#pragma once

// The note patterns of the library files the browser window has pictured,
// keyed by library id, loaded in the background so that painting never reads
// a MIDI file on the message thread.
//
// Per id: none -> loading on request; loading -> ready (or ready-empty for a
// file without notes) on delivery; any state -> none on clear, on a request
// with another version stamp, or when the entry is evicted. One low-priority
// pool thread runs only the loader and posts the result to the message
// thread with the generation, the stamp and a shared cancelled flag; all
// entry changes happen on the message thread under the lock, and a result
// that was overtaken (cleared, stamped anew, cache destroyed) is dropped.
//
// The notes held are bounded: once a stored pattern takes the total past the
// bound, the ready entries requested least recently are evicted. getReady
// hands out a shared pointer, so an evicted pattern stays valid while a
// painter still holds it.

#include "analysis/read/NotePattern.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

class NotePatternCache
{
public:
    using Loader = std::function<NotePattern (const juce::File&)>;

    /** About 64 MiB of notes. */
    static constexpr size_t defaultMaxNotes = 2000000;

    struct Entry
    {
        enum State
        {
            none = 0,
            loading = 1,
            ready = 2,
            readyEmpty = 3
        };
        int state = none;
        juce::int64 versionStamp = 0;
        std::shared_ptr<const NotePattern> pattern;
        juce::uint64 lastRequested = 0;
    };

    /** Called on the message thread after a load was stored (also for an empty file). */
    std::function<void()> onPatternReady;

    /** `loader` reads a file's pattern on the pool thread (loadNoteOverview by default). */
    explicit NotePatternCache (Loader loader = {}, size_t maxNotes = defaultMaxNotes);
    ~NotePatternCache();

    void request (juce::int64 libraryId, const juce::String& filePath, juce::int64 versionStamp);
    std::shared_ptr<const NotePattern> getReady (juce::int64 libraryId) const;
    bool isLoading (juce::int64 libraryId) const;
    void clear();
    /** Changes with every clear: a caller that remembers it knows when to ask again. */
    int getGeneration() const;

    /** Notes held by ready entries; never above the bound except for one pattern larger than it. */
    size_t getNotesHeld() const;
    size_t getNumEntries() const;

private:
    void deliver (juce::int64 libraryId, juce::int64 versionStamp, int jobGeneration, std::shared_ptr<const NotePattern> pattern);
    void forgetReadyLocked (juce::int64 libraryId, Entry& entry);
    void evictLocked (juce::int64 keepId);

    Loader loader;
    const size_t maxNotes;

    juce::CriticalSection lock;
    std::map<juce::int64, Entry> entries;
    std::set<juce::int64> pending;
    std::set<std::pair<juce::uint64, juce::int64>> readyByUse; // (last request, id) of ready entries
    size_t notesHeld = 0;
    juce::uint64 useCounter = 0;
    int generation = 0;

    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    juce::ThreadPool pool { 1, 0, juce::Thread::Priority::low };

    JUCE_DECLARE_NON_COPYABLE (NotePatternCache)
};
