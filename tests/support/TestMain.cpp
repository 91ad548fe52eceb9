// Main of every test executable: isolates the process from the real home
// folder before anything else runs, then starts JUCE's message manager so that
// code which posts to the message thread can be tested.

#include "TestChildProcess.h"
#include "TestEnvironment.h"
#include "TestProcessCleanup.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace corvane::test
{
void setProcessTestHome (const juce::File& home);
}

int main (int argc, char** argv)
{
    // Homes that processes killed by their time-out left are cleared first.
    const auto temporary = corvane::test::temporaryFolderForTestHomes();
    corvane::test::removeHomesOfEndedTestProcesses (temporary);
    const auto home = corvane::test::makeHomeForThisProcess (temporary);
    if (home == juce::File())
        return 2;

    // curl honours the proxy variables: requests to the tests' local servers
    // must go straight to 127.0.0.1, and nothing may leave the machine.
    for (const char* name : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
        ::unsetenv (name);
    ::setenv ("no_proxy", "127.0.0.1", 1);
    ::setenv ("NO_PROXY", "127.0.0.1", 1);

    // The built-in synthesiser plays into a running JACK server: tests meet
    // only the servers they start themselves (under names of their own),
    // never the machine's, and never start one.
    const auto noServer = "corvane-test-none-" + std::to_string (::getpid());
    ::setenv ("JACK_DEFAULT_SERVER", noServer.c_str(), 1);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);

    corvane::test::setProcessTestHome (home);

    // A child may be killed before it can clean up: its parent removes the home.
    if (corvane::test::childRole().isNotEmpty())
        corvane::test::reportToParent ("home", home.getFullPathName());

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    // A child a library forked that never reached its exec would spin on
    // after this process ends.
    if (const auto killed = corvane::test::killRemainingChildren(); killed > 0)
        std::fprintf (stderr, "corvane test main: killed %d child process(es) still running at exit\n", killed);

    // A home kept for a look takes a name the next test process leaves alone.
    if (std::getenv ("CORVANE_KEEP_TEST_HOME") == nullptr)
        home.deleteRecursively();
    else
        corvane::test::keepHome (home);
    return result;
}
