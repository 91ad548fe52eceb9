// The roles that the cross-process tests run in a child process. Run only
// through DatabaseChildProcess, which enables this disabled test.

#include "DatabaseChildProcess.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

using corvane::test::reportToParent;

namespace
{
/** Blocks until the parent closes the child's standard input. */
void waitForParent()
{
    std::string line;
    while (std::getline (std::cin, line))
    {
    }
}

juce::String& crashPoint()
{
    static juce::String name;
    return name;
}

/** Dies on the spot, as a killed process does, at the chosen point. */
void dieAtCrashPoint (const char* name)
{
    if (crashPoint() == name)
        ::raise (SIGKILL);
}

void importLibrary (const juce::StringArray& args)
{
    crashPoint() = args[2];
    CorvaneDatabase::setMaintenanceSeams ({ 0, nullptr, dieAtCrashPoint });
    std::atomic<bool> cancel { false };
    const auto result = CorvaneDatabase::safeImportLegacyLibrary (args[0], args[1], {}, cancel);
    reportToParent ("imported", juce::String (result.code) + " " + result.message);
}

void holdLock (const juce::StringArray& args)
{
    LibraryDbLock lock (args[0], 5000);
    reportToParent ("locked", lock.isHeld() ? "1" : "0");
    waitForParent();
}
} // namespace

TEST (DatabaseChild, DISABLED_Main)
{
    const char* role = std::getenv (corvane::test::childRoleVariable);
    ASSERT_NE (role, nullptr);
    // Named locks live in the runtime folder; share the parent's.
    ::setenv ("XDG_RUNTIME_DIR", std::getenv (corvane::test::childRuntimeVariable), 1);
    juce::StringArray args;
    args.addTokens (juce::String::fromUTF8 (std::getenv (corvane::test::childArgumentsVariable)), "\n", {});

    const juce::String which (role);
    if (which == "hold-lock")
        holdLock (args);
    else if (which == "import")
        importLibrary (args);
    else
        FAIL() << "unknown role " << role;
}
