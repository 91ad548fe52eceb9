#pragma once

// Renaming a file to a name that must not already be taken.
//
// A plain rename silently replaces an existing target, which would destroy a
// file another process has just put there (for example a quarantined copy of
// an unreadable settings file). This rename fails instead, atomically.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct NoReplaceRename
{
    enum class Outcome
    {
        renamed,
        targetExists,
        failed
    };

    /** Renames source to target inside one file system; never replaces an
        existing target. */
    static Outcome rename (const juce::File& source, const juce::File& target);
};
} // namespace corvane::platform
