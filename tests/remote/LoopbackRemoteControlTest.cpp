// Whether a Radude listens, and with which identity, across switching remote
// control on and off.

#include "remote/LoopbackRemoteControl.h"

#include "FakeRemoteTarget.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace loopback_remote_control_test
{
const juce::String owner = "fedcba9876543210fedcba9876543210";

// gtest builds a new fixture for each test, so no settings, target state or discovery file carry
// over. home is declared first and is therefore built before the other members and destroyed after
// them.
class RemoteControl : public ::testing::Test
{
protected:
    corvane::test::ScopedTestHome home;
    FakeRemoteTarget target;
    juce::File runtime;

    void SetUp() override
    {
        // The process logger installs itself on first use; do that before a
        // capture takes its place.
        CorvaneLog::ensureLogger();
        getAppDataRoot().createDirectory();
        runtime = getAppDataRoot().getChildFile ("runtime");
    }

    // Exactly one discovery file is expected. The check is EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value; with no file the caller gets a void var,
    // whose keys also read as void.
    juce::var discoveryJson() const
    {
        const auto files = runtime.findChildFiles (juce::File::findFiles, false, "loopback-*.json");
        EXPECT_EQ (files.size(), 1);
        return files.isEmpty() ? juce::var() : juce::JSON::parse (files[0].loadFileAsString());
    }
};

TEST_F (RemoteControl, staysOffWhileTheSettingIsAbsent)
{
    corvane::test::ScopedLogCapture log;
    LoopbackRemoteControl control (target, owner, LoopbackRemoteControl::makeAuthToken(), "Standalone");
    control.startLoopbackServer();
    EXPECT_FALSE (control.isLoopbackListening());
    EXPECT_EQ (control.getLoopbackPort(), 0);
    EXPECT_TRUE (log.contains ("LoopbackCommandServer: disabled (remoteControlEnabled=false)"));
    // With the setting off not even the runtime folder is created.
    EXPECT_FALSE (runtime.exists());
}

TEST_F (RemoteControl, switchingOffAndOnPublishesANewFileWithTheSameTokens)
{
    // Written through a separate CorvaneSettings object and before the start, because
    // startLoopbackServer stays off while the stored setting is absent.
    CorvaneSettings().setRemoteControlEnabled (true);
    const auto auth = LoopbackRemoteControl::makeAuthToken();
    // ASSERT, since an empty token would keep the server down and make every later check fail for
    // the wrong reason.
    ASSERT_EQ (auth.length(), 64);

    corvane::test::ScopedLogCapture log;
    LoopbackRemoteControl control (target, owner, auth, "VST3");
    control.startLoopbackServer();
    ASSERT_TRUE (control.isLoopbackListening());
    const int firstPort = control.getLoopbackPort();
    // The expected text stops at "pid=" because the process id differs from run to run.
    EXPECT_TRUE (log.contains ("LoopbackCommandServer: listening on 127.0.0.1:" + juce::String (firstPort) + " pid="));
    EXPECT_TRUE (log.contains (" wrapper=VST3"));
    // Read now: switching off deletes the file, and the values are needed for the comparison with
    // the second one.
    const auto first = discoveryJson();

    // On again while listening: nothing changes, no second file.
    control.setRemoteControlEnabled (true);
    EXPECT_EQ (control.getLoopbackPort(), firstPort);

    control.setRemoteControlEnabled (false);
    EXPECT_FALSE (control.isLoopbackListening());
    EXPECT_TRUE (runtime.findChildFiles (juce::File::findFiles, false, "loopback-*.json").isEmpty());
    // Switching off through the control also writes the stored setting, seen here through a fresh
    // settings object.
    EXPECT_FALSE (CorvaneSettings().getRemoteControlEnabled());

    control.setRemoteControlEnabled (true);
    ASSERT_TRUE (control.isLoopbackListening());
    const auto second = discoveryJson();
    EXPECT_EQ (second["ownerToken"], first["ownerToken"]);
    EXPECT_EQ (second["authToken"], first["authToken"]);
    // Compared with the token handed in as well, since two missing values would also be equal to
    // each other.
    EXPECT_EQ (second["authToken"].toString(), auth);
    EXPECT_EQ ((int) second["port"], control.getLoopbackPort());
}

TEST_F (RemoteControl, aMissingAuthTokenKeepsTheServerDown)
{
    CorvaneSettings().setRemoteControlEnabled (true);
    corvane::test::ScopedLogCapture log;
    // The setting is on, so the empty token is the one thing that can hold the server back here.
    LoopbackRemoteControl control (target, owner, {}, "Standalone");
    control.startLoopbackServer();
    EXPECT_FALSE (control.isLoopbackListening());
    EXPECT_TRUE (log.contains ("LoopbackCommandServer: OS CSPRNG unavailable"));
}

TEST_F (RemoteControl, aFailedStartIsLoggedAndLeavesTheFlagOn)
{
    CorvaneSettings().setRemoteControlEnabled (true);
    // A plain file where the runtime folder belongs.
    runtime.replaceWithText ("not a folder");
    corvane::test::ScopedLogCapture log;
    LoopbackRemoteControl control (target, owner, LoopbackRemoteControl::makeAuthToken(), "Standalone");
    control.startLoopbackServer();
    EXPECT_FALSE (control.isLoopbackListening());
    // A failed start must not overwrite the stored choice: the setting says on while nothing
    // listens.
    EXPECT_TRUE (control.getRemoteControlEnabled());
    EXPECT_TRUE (log.contains ("LoopbackCommandServer: bind/start/publish failed"));
}
} // namespace loopback_remote_control_test
