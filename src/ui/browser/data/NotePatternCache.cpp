/*
 * Loads note patterns on a pool thread and keeps them within a budget of notes. A request marks
 * its entry as loading and queues a job; the job's result returns through the message thread to
 * deliver, which stores it and evicts older patterns if needed. The entries, the pending set, the
 * use order and the note total describe the same state and change together under one lock. The
 * loader itself runs without that lock.
 */
#include "ui/browser/data/NotePatternCache.h"

#include "analysis/read/NoteOverview.h"

NotePatternCache::NotePatternCache (Loader loaderToUse, size_t maxNotesHeld)
    : loader (loaderToUse ? std::move (loaderToUse) : Loader ([] (const juce::File& f) { return loadNoteOverview (f); })),
      maxNotes (maxNotesHeld)
{
}

NotePatternCache::~NotePatternCache()
{
    cancelled->store (true);
    onPatternReady = nullptr;
    // A running load finishes first; results it posts find the flag set.
    pool.removeAllJobs (true, -1);
}

void NotePatternCache::request (juce::int64 libraryId, const juce::String& filePath, juce::int64 versionStamp)
{
    if (libraryId == 0 || filePath.isEmpty())
        return;

    int jobGeneration = 0;
    {
        const juce::ScopedLock sl (lock);
        auto& entry = entries[libraryId];

        // A changed stamp also overtakes a load still running: the id leaves the pending set so a
        // second job can start, and the first job's result later fails the stamp check in deliver.
        // The old pattern has to be forgotten before the state is reset, because forgetReadyLocked
        // only adjusts the totals of a ready entry.
        if (entry.state != Entry::none && entry.versionStamp != versionStamp)
        {
            // A new version of the file discards the old pattern.
            forgetReadyLocked (libraryId, entry);
            entry.state = Entry::none;
            entry.versionStamp = 0;
            pending.erase (libraryId);
        }

        if (entry.state == Entry::ready)
        {
            // The use number is part of the set's key, so the old pair must be erased before the
            // number changes, or a stale pair would stay behind.
            readyByUse.erase ({ entry.lastRequested, libraryId });
            entry.lastRequested = ++useCounter;
            readyByUse.insert ({ entry.lastRequested, libraryId });
            return;
        }
        entry.lastRequested = ++useCounter;
        // A file known to have no notes is not read again until its stamp changes, and a load
        // under way is not queued twice.
        if (entry.state == Entry::readyEmpty || pending.count (libraryId) != 0)
            return;

        entry.state = Entry::loading;
        entry.versionStamp = versionStamp;
        pending.insert (libraryId);
        jobGeneration = generation;
    }

    // The job and its callback share ownership of the flag, so it can still be read after the
    // cache is gone; the callback touches the cache only once the flag has been checked.
    const auto flag = cancelled;
    pool.addJob ([this, flag, libraryId, filePath, versionStamp, jobGeneration, load = loader]
                 {
                     auto pattern = std::make_shared<const NotePattern> (load (juce::File (filePath)));
                     juce::MessageManager::callAsync ([this, flag, libraryId, versionStamp, jobGeneration, pattern]
                                                      {
                                                          if (flag->load())
                                                              return;
                                                          deliver (libraryId, versionStamp, jobGeneration, pattern);
                                                      });
                 });
}

void NotePatternCache::deliver (juce::int64 libraryId, juce::int64 versionStamp, int jobGeneration,
                                std::shared_ptr<const NotePattern> pattern)
{
    {
        const juce::ScopedLock sl (lock);
        // Catches results from before a clear, even when the same id and stamp were requested
        // again since: a job started in generation 3 is dropped once the generation is 4.
        if (jobGeneration != generation)
            return;
        const auto it = entries.find (libraryId);
        if (it == entries.end() || it->second.state != Entry::loading || it->second.versionStamp != versionStamp)
            return;

        auto& entry = it->second;
        if (pattern->notes.empty())
        {
            entry.state = Entry::readyEmpty;
        }
        else
        {
            entry.state = Entry::ready;
            entry.pattern = std::move (pattern);
            notesHeld += entry.pattern->notes.size();
            readyByUse.insert ({ entry.lastRequested, libraryId });
            // With a bound of 100 notes, 60 and 30 held and 50 just stored, the total is 140;
            // evicting the older 60 leaves 80 and the loop stops.
            evictLocked (libraryId);
        }
        pending.erase (libraryId);
    }
    // Called after the lock is released, so the listener's work does not hold it.
    if (onPatternReady)
        onPatternReady();
}

void NotePatternCache::forgetReadyLocked (juce::int64 libraryId, Entry& entry)
{
    if (entry.state == Entry::ready && entry.pattern != nullptr)
    {
        notesHeld -= entry.pattern->notes.size();
        readyByUse.erase ({ entry.lastRequested, libraryId });
    }
    entry.pattern.reset();
}

void NotePatternCache::evictLocked (juce::int64 keepId)
{
    auto it = readyByUse.begin();
    while (notesHeld > maxNotes && it != readyByUse.end())
    {
        const auto id = it->second;
        // Advanced before the entry is forgotten, since that erases the current pair from the set
        // being walked.
        ++it;
        // The pattern just delivered stays even if it alone exceeds the bound; otherwise it would
        // be loaded and evicted over and over.
        if (id == keepId)
            continue;
        const auto entryIt = entries.find (id);
        if (entryIt == entries.end())
            continue;
        forgetReadyLocked (id, entryIt->second);
        // With the entry gone, the next request for this id starts from none and loads again.
        entries.erase (entryIt);
    }
}

std::shared_ptr<const NotePattern> NotePatternCache::getReady (juce::int64 libraryId) const
{
    const juce::ScopedLock sl (lock);
    const auto it = entries.find (libraryId);
    if (it == entries.end() || it->second.state != Entry::ready)
        return nullptr;
    return it->second.pattern;
}

bool NotePatternCache::isLoading (juce::int64 libraryId) const
{
    const juce::ScopedLock sl (lock);
    const auto it = entries.find (libraryId);
    return it != entries.end() && it->second.state == Entry::loading;
}

void NotePatternCache::clear()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    pending.clear();
    readyByUse.clear();
    notesHeld = 0;
    // Jobs still running are not stopped; the new generation makes deliver ignore them.
    ++generation;
}

size_t NotePatternCache::getNotesHeld() const
{
    const juce::ScopedLock sl (lock);
    return notesHeld;
}

size_t NotePatternCache::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries.size();
}

int NotePatternCache::getGeneration() const
{
    const juce::ScopedLock sl (lock);
    return generation;
}
