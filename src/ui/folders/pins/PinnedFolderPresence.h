#pragma once

// Whether pinned subfolders still exist on the disk. A folder on a dead
// network mount can block a disk query for a long time, so the test runs on
// the folder probe pool and its answer comes back to the message thread;
// until then a path reads as unknown (the chip keeps its last state).

#include "ui/folders/probes/FolderProbePool.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class PinnedFolderPresence
{
public:
    using DirectoryTest = std::function<bool (const juce::String& path)>;

    /** The test defaults to juce::File::isDirectory. */
    explicit PinnedFolderPresence (DirectoryTest test = {});
    ~PinnedFolderPresence();

    /** The last answer for the path; none before the first one. */
    std::optional<bool> lookup (const juce::String& path) const;

    /** Tests each path again on the pool (a path still being tested is
        skipped); onChanged runs on the message thread after an answer that
        differs from the one before. Message thread. */
    void request (const juce::StringArray& paths, FolderProbePool& pool, std::function<void()> onChanged);
    /** Paths whose answer has not come back yet. */
    int getNumPending() const noexcept;

private:
    struct State;
    std::shared_ptr<State> state;
    DirectoryTest test;
};
