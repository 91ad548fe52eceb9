#pragma once

// Deletes a generation's work folder when the scope that made it ends, on
// every return path, so a failed or cancelled run leaves nothing behind.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
struct WorkDirGuard
{
    juce::File folder;

    WorkDirGuard() = default;
    WorkDirGuard (const WorkDirGuard&) = delete;
    WorkDirGuard& operator= (const WorkDirGuard&) = delete;

    ~WorkDirGuard()
    {
        if (folder != juce::File())
            folder.deleteRecursively (false);
    }
};
} // namespace corvane::mcp
