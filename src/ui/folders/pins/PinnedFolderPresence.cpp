/*
 * Asks the pool whether paths are directories and keeps the last answer for each path. A request
 * marks a path as in flight and queues a job; the job's answer is posted to the message thread and
 * stored there. The job holds the shared state weakly, so an answer that arrives after the owner
 * is gone is dropped.
 */
#include "ui/folders/pins/PinnedFolderPresence.h"

#include <juce_events/juce_events.h>

#include <set>

struct PinnedFolderPresence::State
{
    std::map<juce::String, bool> known;
    std::set<juce::String> inFlight;
};

PinnedFolderPresence::PinnedFolderPresence (DirectoryTest directoryTest)
    : state (std::make_shared<State>()),
      test (directoryTest ? std::move (directoryTest) : DirectoryTest ([] (const juce::String& path) {
          return juce::File (path).isDirectory();
      }))
{
}

PinnedFolderPresence::~PinnedFolderPresence() = default;

std::optional<bool> PinnedFolderPresence::lookup (const juce::String& path) const
{
    const auto found = state->known.find (path);
    if (found == state->known.end())
        return std::nullopt;
    return found->second;
}

int PinnedFolderPresence::getNumPending() const noexcept
{
    return (int) state->inFlight.size();
}

void PinnedFolderPresence::request (const juce::StringArray& paths, FolderProbePool& pool, std::function<void()> onChanged)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Answers reach the state only while this object lives.
    const std::weak_ptr<State> weakState = state;
    for (const auto& path : paths)
    {
        // The insert doubles as the duplicate test: a path listed twice, or still being tested, is
        // queued once.
        if (path.isEmpty() || ! state->inFlight.insert (path).second)
            continue;
        const bool queued = pool.tryAddJob ([weakState, path, dirTest = test, onChanged] {
            const bool exists = dirTest (path);
            juce::MessageManager::callAsync ([weakState, path, exists, onChanged] {
                const auto s = weakState.lock();
                if (s == nullptr)
                    return;
                s->inFlight.erase (path);
                const auto previous = s->known.find (path);
                // Worked out before the assignment below, which overwrites the value previous
                // points at. A first answer counts as a change even when it is false.
                const bool changed = previous == s->known.end() || previous->second != exists;
                s->known[path] = exists;
                if (changed && onChanged)
                    onChanged();
            });
        });
        // A refused path leaves the set again, or later requests would skip it.
        if (! queued)
            state->inFlight.erase (path);
    }
}
