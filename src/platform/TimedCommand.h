#pragma once

// Running a system tool with a time limit and taking what it prints.
//
// The program is started through posix_spawnp with the argument vector as
// given: no shell reads any of it. Its standard output is collected (standard
// input and error are /dev/null) until it closes the output and ends, until
// the time limit passes, until the output limit is reached, or until the
// caller's cancel flag is raised; in the last three cases the child is killed
// and reaped, so nothing keeps running behind the caller. Blocks the calling
// thread for at most the time limit (plus the reaping of a killed child):
// call it off the message thread.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

namespace corvane::platform
{
struct TimedCommandResult
{
    enum class Outcome
    {
        finished,       // the program ended on its own; exitCode is set
        couldNotStart,  // empty argument vector or the program was not found
        timedOut,       // killed at the time limit; output holds what came before
        outputTooLarge, // killed at the output limit; output holds the first bytes
        cancelled       // killed because the cancel flag was raised
    };

    Outcome outcome = Outcome::couldNotStart;
    int exitCode = -1;
    juce::MemoryBlock output;

    /** The output as UTF-8 text (invalid sequences are replaced by JUCE). */
    juce::String outputText() const;
};

/** arguments[0] is the program, looked up in PATH. A cancel flag (may be
    null) is looked at several times a second while the tool runs. */
TimedCommandResult runTimedCommand (const juce::StringArray& arguments, int timeLimitMs,
                                    size_t outputLimitBytes = 8u * 1024u * 1024u,
                                    const std::atomic<bool>* cancel = nullptr);
} // namespace corvane::platform
