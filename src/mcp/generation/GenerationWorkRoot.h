#pragma once

// Where CorvaneMCP's generation work happens: the folder "corvane_mcp_gen"
// in this user's own temporary folder ("corvane-<uid>" in $TMPDIR, 0700),
// one "cmd_<uuid>" folder per tool call inside it. A folder in the shared
// system temporary folder could have been made by another user; sweeping or
// writing there would act on their files.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
struct GenerationWorkRoot
{
    /** The work root (not created). */
    static juce::File get();

    /** Creates the work root and its parent owner-only; false when either
        exists but is not this user's own private folder. */
    static bool ensure (const juce::File& root);
};

/** Removes the "cmd_*" folders directly in root whose last modification is
    maxAgeMs or more ago; returns how many. Does nothing (0) unless root is a
    folder owned by this user that nobody else can enter. */
int cleanTempCommands (const juce::File& root, juce::int64 maxAgeMs);
} // namespace corvane::mcp
