#pragma once

// What a test process leaves behind, and how the next one clears it.
//
// Each test process keeps its files in a home of its own in the temporary
// folder ($TMPDIR, else /tmp), named after the process: "corvane-test-<pid>-
// <start ticks>-XXXXXX". A process killed by its time-out cannot remove its
// home, so every test process first removes the homes whose process is gone
// (no process with that id started at that tick); a later run never meets
// them. Homes of the older form "corvane-test-XXXXXX" name no process and
// are removed once they are an hour old. A home kept on purpose
// (CORVANE_KEEP_TEST_HOME) is renamed "corvane-kept-…" and left alone.
//
// A child that a library forked and that never reached its exec (JUCE's
// ChildProcess allocates between the two, which a sanitizer's allocator lock
// held by another thread at the fork can stop for ever) outlives its parent
// and spins on. A test process kills its own children that are still there
// when its tests are done.

#include <juce_core/juce_core.h>

namespace corvane::test
{
/** The temporary folder test homes go in: $TMPDIR when it names a folder,
    else /tmp. */
juce::File temporaryFolderForTestHomes();

/** Removes the homes in `folder` that no live process owns (see above). */
void removeHomesOfEndedTestProcesses (const juce::File& folder);

/** A new home for this process in `folder`; an empty File when it cannot
    be made. */
juce::File makeHomeForThisProcess (const juce::File& folder);

/** Renames the home to "corvane-kept-…" beside it, which no sweep removes,
    and says where it is on standard error. */
void keepHome (const juce::File& home);

/** Kills (SIGKILL) and reaps every child process of this process that is
    still there; the number it killed. */
int killRemainingChildren();
} // namespace corvane::test
