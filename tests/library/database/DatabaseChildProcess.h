#pragma once

// Child processes for the cross-process tests: this test executable run again
// with only the disabled test "DatabaseChild.DISABLED_Main", which performs
// the role named in its environment (see DatabaseChildTest.cpp). The child
// shares the parent's lock folder, reports over its standard output with lines
// "child:<tag> <text>", and ends when its standard input closes or it is
// killed.

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corvane::test
{
constexpr const char* childRoleVariable = "CORVANE_TEST_DB_CHILD_ROLE";
constexpr const char* childArgumentsVariable = "CORVANE_TEST_DB_CHILD_ARGUMENTS";   // '\n'-separated
constexpr const char* childRuntimeVariable = "CORVANE_TEST_DB_PARENT_RUNTIME_DIR";

class DatabaseChildProcess
{
public:
    DatabaseChildProcess (const juce::String& role, const juce::StringArray& arguments)
    {
        int out[2], in[2];
        if (::pipe2 (out, O_CLOEXEC) != 0 || ::pipe2 (in, O_CLOEXEC) != 0)
            return;

        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back (*e);
        env.push_back (std::string (childRoleVariable) + "=" + role.toStdString());
        env.push_back (std::string (childArgumentsVariable) + "=" + arguments.joinIntoString ("\n").toStdString());
        env.push_back (std::string (childRuntimeVariable) + "=" + std::string (std::getenv ("XDG_RUNTIME_DIR")));

        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        std::vector<std::string> args { exe, "--gtest_filter=DatabaseChild.DISABLED_Main", "--gtest_also_run_disabled_tests" };

        std::vector<char*> envp, argv;
        for (auto& s : env)
            envp.push_back (s.data());
        envp.push_back (nullptr);
        for (auto& s : args)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, in[0], STDIN_FILENO);
        if (::posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (out[1]);
        ::close (in[0]);
        input = in[1];
        output = ::fdopen (out[0], "r");
    }

    ~DatabaseChildProcess()
    {
        if (pid > 0 && ! reaped)
        {
            ::kill (pid, SIGKILL);
            wait();
        }
        closeInput();
        if (output != nullptr)
            ::fclose (output);
    }

    DatabaseChildProcess (const DatabaseChildProcess&) = delete;
    DatabaseChildProcess& operator= (const DatabaseChildProcess&) = delete;

    bool started() const { return pid > 0; }

    /** The text after "child:<tag> " of the first such line; nothing when the
        child ended first. */
    std::optional<juce::String> waitForLine (const juce::String& tag)
    {
        const auto prefix = "child:" + tag + " ";
        char buffer[4096];
        while (output != nullptr && std::fgets (buffer, sizeof (buffer), output) != nullptr)
        {
            const auto line = juce::String::fromUTF8 (buffer).trimCharactersAtEnd ("\r\n");
            if (line.startsWith (prefix))
                return line.substring (prefix.length());
        }
        return std::nullopt;
    }

    void closeInput()
    {
        if (input >= 0)
            ::close (input);
        input = -1;
    }

    /** Waits for the end; the exit code, or -signal when a signal ended it. */
    int wait()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid (pid, &status, 0) != pid)
            return -1000;
        reaped = true;
        return WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
    }

private:
    pid_t pid = -1;
    FILE* output = nullptr;
    int input = -1;
    bool reaped = false;
};

/** Prints one report line for the parent. */
inline void reportToParent (const juce::String& tag, const juce::String& text)
{
    std::printf ("child:%s %s\n", tag.toRawUTF8(), text.toRawUTF8());
    std::fflush (stdout);
}
} // namespace corvane::test
