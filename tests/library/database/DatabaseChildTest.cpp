// The roles that the cross-process tests run in a child process. Run only
// through DatabaseChildProcess, which enables this disabled test.

#include "DatabaseChildProcess.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace corvane::test;

namespace
{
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
    waitForParentToCloseInput();
}
} // namespace

TEST (DatabaseChild, DISABLED_Main)
{
    const auto role = childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the database tests";
    shareParentRuntimeFolder();

    const auto args = childArguments();
    if (role == "hold-lock")
        holdLock (args);
    else if (role == "import")
        importLibrary (args);
    else
        FAIL() << "unknown role " << role;
}
