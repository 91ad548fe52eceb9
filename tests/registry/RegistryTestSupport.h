#pragma once

// Helpers for the registry suites: a stand-in for the Receiver side (claiming
// and releasing Receiver slots the way a Receiver does, under the registry
// lock), a settable clock, and child processes that run this test executable
// again in a given role.

#include "registry/RegistryImage.h"
#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::test::registry
{
using namespace corvane::registry;

/** A clock the test moves by hand. */
struct ManualClock
{
    std::shared_ptr<std::atomic<juce::int64>> ms = std::make_shared<std::atomic<juce::int64>> (1'700'000'000'000);

    SessionRegistry::Seams seams() const
    {
        auto shared = ms;
        return { [shared] { return shared->load(); } };
    }
    juce::int64 now() const { return ms->load(); }
    void advance (juce::int64 delta) const { ms->fetch_add (delta); }
};

inline juce::File freshRegistryFile()
{
    return processTestHome().getChildFile ("registries").getNonexistentChildFile ("reg", "").getChildFile ("registry.dat");
}

/** Claims the first free Receiver slot as a Receiver would: all identity
    fields written, row -1, hand-off area reset, epoch + 1, ring re-synced. */
inline int claimReceiverSlot (SessionRegistry& registry, const juce::String& uuid, const juce::String& instanceId,
                              int pid, juce::int64 heartbeatMs, const juce::String& name = "Receiver")
{
    SessionRegistry::ScopedLock lock (registry);
    auto* img = registry.image();
    if (! lock.isLocked() || img == nullptr)
        return -1;

    for (int i = 0; i < numReceiverSlots; ++i)
    {
        auto& s = img->receivers[i];
        uint8_t expected = 0;
        if (! shared::compareExchange (s.alive, expected, uint8_t { 1 }))
            continue;
        SessionRegistry::writeFixedString (s.uuid, sizeof (s.uuid), uuid);
        SessionRegistry::writeFixedString (s.displayName, sizeof (s.displayName), name);
        SessionRegistry::writeFixedString (s.boundSessionKey, sizeof (s.boundSessionKey), {});
        SessionRegistry::writeFixedString (s.instanceId, sizeof (s.instanceId), instanceId);
        shared::exchange (s.pid, pid);
        shared::exchange (s.heartbeatMs, heartbeatMs);
        shared::exchange (s.assignedRow, -1);
        registry.resetSlotSnapshots (i);
        registry.resetCommandArea (i);
        shared::fetchAdd (s.epoch, 1);
        LiveEventRing::resync (s.liveRing);
        registry.bumpSequence();
        return i;
    }
    return -1;
}

/** Releases a Receiver slot that holds this uuid (exact, non-empty). */
inline bool releaseReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid)
{
    SessionRegistry::ScopedLock lock (registry);
    auto* img = registry.image();
    if (! lock.isLocked() || img == nullptr || uuid.isEmpty())
        return false;
    auto& s = img->receivers[slot];
    if (SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid)) != uuid)
        return false;
    uint8_t expected = 1;
    if (! shared::compareExchange (s.alive, expected, uint8_t { 0 }))
        return false;
    std::memset (s.uuid, 0, 152);
    shared::exchange (s.heartbeatMs, 0);
    shared::exchange (s.pid, 0);
    shared::exchange (s.assignedRow, -1);
    registry.resetSlotSnapshots (slot);
    registry.resetCommandArea (slot);
    shared::fetchAdd (s.epoch, 1);
    registry.bumpSequence();
    return true;
}

inline juce::String receiverUuidAt (SessionRegistry& registry, int slot)
{
    SessionRegistry::ScopedLock lock (registry);
    auto& s = registry.image()->receivers[slot];
    return SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid));
}

inline juce::String masterTokenAt (SessionRegistry& registry, int slot)
{
    SessionRegistry::ScopedLock lock (registry);
    auto& m = registry.image()->masters[slot];
    return shared::load (m.alive) != 0 ? SessionRegistry::readFixedString (m.instanceToken, sizeof (m.instanceToken)) : juce::String();
}

inline int ownPid() { return static_cast<int> (::getpid()); }

//==============================================================================
// Child processes: this executable again, running the disabled test
// "RegistryChild.DISABLED_Main" in the role named by the environment.

constexpr const char* childRoleVariable = "CORVANE_TEST_REGISTRY_CHILD_ROLE";
constexpr const char* childRegistryVariable = "CORVANE_TEST_REGISTRY_FILE";
constexpr const char* childRuntimeVariable = "CORVANE_TEST_PARENT_RUNTIME_DIR";
constexpr const char* childArgumentVariable = "CORVANE_TEST_CHILD_ARGUMENT";

class ChildProcess
{
public:
    ChildProcess (const juce::String& role, const juce::File& registryFile, const juce::String& argument = {})
    {
        // Close-on-exec everywhere: only the duplicates made for this child's
        // standard input and output survive into it, so no later child holds
        // on to an earlier child's pipe.
        int fds[2], inputFds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;
        if (::pipe2 (inputFds, O_CLOEXEC) != 0)
        {
            ::close (fds[0]);
            ::close (fds[1]);
            return;
        }

        juce::StringArray env;
        for (char** e = environ; *e != nullptr; ++e)
            env.add (juce::String::fromUTF8 (*e));
        env.add (juce::String (childRoleVariable) + "=" + role);
        env.add (juce::String (childRegistryVariable) + "=" + registryFile.getFullPathName());
        env.add (juce::String (childRuntimeVariable) + "=" + juce::String::fromUTF8 (std::getenv ("XDG_RUNTIME_DIR")));
        env.add (juce::String (childArgumentVariable) + "=" + argument);

        std::vector<std::string> envStrings, argStrings;
        for (auto& e : env)
            envStrings.push_back (e.toStdString());
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        argStrings = { exe, "--gtest_filter=RegistryChild.DISABLED_Main", "--gtest_also_run_disabled_tests" };

        std::vector<char*> envp, argv;
        for (auto& s : envStrings)
            envp.push_back (s.data());
        envp.push_back (nullptr);
        for (auto& s : argStrings)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, inputFds[0], STDIN_FILENO);
        if (::posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
        ::close (inputFds[0]);
        input = inputFds[1];
        output = ::fdopen (fds[0], "r");
    }

    ~ChildProcess()
    {
        if (pid > 0 && ! reaped)
        {
            ::kill (pid, SIGKILL);
            wait();
        }
        closeInput();
        if (output != nullptr)
            ::fclose (output);
        if (childHome.isNotEmpty())
            juce::File (childHome).deleteRecursively();
    }

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

    int getPid() const { return static_cast<int> (pid); }

    /** Reads the child's output until the line "child:<tag> <text>" and
        returns the text; nothing when the child ended first. */
    std::optional<juce::String> waitForLine (const juce::String& tag)
    {
        const auto prefix = "child:" + tag + " ";
        char buffer[4096];
        while (output != nullptr && std::fgets (buffer, sizeof (buffer), output) != nullptr)
        {
            const auto line = juce::String::fromUTF8 (buffer).trimCharactersAtEnd ("\r\n");
            if (line.startsWith ("child:home "))
                childHome = line.fromFirstOccurrenceOf (" ", false, false);
            if (line.startsWith (prefix))
                return line.substring (prefix.length());
        }
        return std::nullopt;
    }

    /** The child sees the end of its standard input. */
    void closeInput()
    {
        if (input >= 0)
            ::close (input);
        input = -1;
    }

    void kill()
    {
        if (pid > 0)
            ::kill (pid, SIGKILL);
    }

    /** Waits for the child to end and returns its exit code (-1 after a signal). */
    int wait()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid (pid, &status, 0) != pid)
            return -1;
        reaped = true;
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    /** Waits until the child has ended but leaves it unreaped (a zombie). */
    bool waitUntilZombie()
    {
        siginfo_t info {};
        return pid > 0 && ::waitid (P_PID, static_cast<id_t> (pid), &info, WEXITED | WNOWAIT) == 0;
    }

private:
    pid_t pid = -1;
    FILE* output = nullptr;
    int input = -1;
    bool reaped = false;
    juce::String childHome;
};

/** In a child: blocks until the parent closes the child's input. */
inline void waitForParentToCloseInput()
{
    char buffer[64];
    while (::read (STDIN_FILENO, buffer, sizeof (buffer)) > 0)
    {
    }
}

/** In a child: announces a line the parent waits for. */
inline void announce (const juce::String& tag, const juce::String& text = {})
{
    std::printf ("child:%s %s\n", tag.toRawUTF8(), text.toRawUTF8());
    std::fflush (stdout);
}
} // namespace corvane::test::registry
