/*
 * Runs real command-line tools through runTimedCommand and checks each way a run can end:
 * finished, not started, out of time, or over the output limit. The tools are picked so that their
 * output and end are known in advance. The hanging scripts also leave their process id in a file,
 * so that the test can ask ProcessInfo afterwards whether the tool is really gone.
 */
#include "platform/ProcessInfo.h"
#include "platform/TimedCommand.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace TimedCommandTest
{
using corvane::platform::runTimedCommand;
using Outcome = corvane::platform::TimedCommandResult::Outcome;

TEST (TimedCommand, collectsTheOutputAndExitCodeOfAToolThatEnds)
{
    // The line sent to stderr must not show up in the collected output, which is stdout alone.
    const auto run = runTimedCommand ({ "sh", "-c", "printf 'first\\nsecond'; echo ignored >&2; exit 3" }, 10000);
    EXPECT_EQ (run.outcome, Outcome::finished);
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_EQ (run.outputText(), "first\nsecond");
}

TEST (TimedCommand, passesEachArgumentAsItIsWithoutAShell)
{
    corvane::test::ScopedTestHome home;
    const auto marker = home.home().getChildFile ("injected");
    // If a shell read this argument, the command substitution or the command after the semicolon
    // would create the marker; handed over as it is, printf merely prints it.
    const juce::String argument = "\"$(touch " + marker.getFullPathName() + ")\"; touch " + marker.getFullPathName();
    const auto run = runTimedCommand ({ "printf", "%s", argument }, 10000);
    EXPECT_EQ (run.outcome, Outcome::finished);
    EXPECT_EQ (run.outputText(), argument);
    EXPECT_FALSE (marker.exists());
}

TEST (TimedCommand, aMissingProgramOrNoArgumentsCannotStart)
{
    EXPECT_EQ (runTimedCommand ({ "/nonexistent/corvane-tool" }, 10000).outcome, Outcome::couldNotStart);
    EXPECT_EQ (runTimedCommand ({ "no-such-corvane-tool-in-path" }, 10000).outcome, Outcome::couldNotStart);
    EXPECT_EQ (runTimedCommand ({}, 10000).outcome, Outcome::couldNotStart);
}

// The tool writes its process id first, so the test can see it was killed.
juce::uint32 readPid (const juce::File& file)
{
    // A missing or empty file gives 0, which the caller rejects before it asks about the process.
    return (juce::uint32) file.loadFileAsString().trim().getLargeIntValue();
}

TEST (TimedCommand, aToolThatHangsIsKilledAtTheLimitWithWhatItPrintedSoFar)
{
    corvane::test::ScopedTestHome home;
    struct Case
    {
        const char* name;
        const char* script;   // $1 is the pid file
    };
    // exec replaces the shell and keeps its process id, so the id written is that of the sleep.
    // The second script closes stdout first: the reader sees the end of output at once, yet the
    // time limit must still apply to the process.
    const Case cases[] = {
        { "silent after a line", "echo $$ > \"$1\"; echo started; exec sleep 600" },
        { "output closed, still running", "echo $$ > \"$1\"; exec >&-; exec sleep 600" },
    };
    for (const auto& c : cases)
    {
        const auto pidFile = home.home().getChildFile (juce::String ("pid-") + juce::String (c.name).removeCharacters (" ,"));
        // A limit long enough for a loaded machine to start the shell.
        const auto run = runTimedCommand ({ "sh", "-c", c.script, "sh", pidFile.getFullPathName() }, 3000);
        EXPECT_EQ (run.outcome, Outcome::timedOut) << c.name;
        const auto pid = readPid (pidFile);
        ASSERT_NE (pid, 0u) << c.name;
        EXPECT_FALSE (corvane::platform::ProcessInfo::isProcessAlive (pid)) << c.name << ": the tool keeps running";
        // What came before the kill is kept, never more than the tool wrote.
        const juce::String printed = juce::String (c.name).startsWith ("silent") ? "started\n" : "";
        // A prefix is accepted because the kill may come before the output was collected; for the
        // second script only empty output passes.
        EXPECT_TRUE (printed.startsWith (run.outputText())) << c.name << ": " << run.outputText();
    }
}

TEST (TimedCommand, aToolThatPrintsWithoutEndIsStoppedAtTheOutputLimit)
{
    const auto run = runTimedCommand ({ "yes", "corvane" }, 10000, 1000);
    // The tool never ends by itself, so the cap of 1000 bytes has to stop it; at 8 bytes a line
    // that is exactly 125 lines.
    EXPECT_EQ (run.outcome, Outcome::outputTooLarge);
    EXPECT_EQ (run.output.getSize(), 1000u);
    EXPECT_TRUE (run.outputText().startsWith ("corvane\ncorvane\n"));
}
} // namespace TimedCommandTest
