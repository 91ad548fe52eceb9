#pragma once

// What the CorvaneMCP benchmarks share: a temporary home for the run, the
// built CorvaneMCP as a child with pipes on its standard input and output,
// spoken to one JSON line at a time, and the percentile of the timings.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mcp_bench
{
/** A fresh temporary folder made this process's HOME, with owner-only XDG
    folders below it and an "mcp-runtime" folder named by
    CORVANE_MCP_RUNTIME; the child inherits them all. */
inline juce::File makeBenchHome (const char* name)
{
    const auto home = juce::File::createTempFile (name);
    home.createDirectory();
    for (const auto& [variable, sub] : { std::pair { "HOME", "" }, { "XDG_DATA_HOME", ".local/share" },
                                         { "XDG_CONFIG_HOME", ".config" }, { "XDG_CACHE_HOME", ".cache" },
                                         { "XDG_RUNTIME_DIR", "run" } })
    {
        const auto folder = juce::String (sub).isEmpty() ? home : home.getChildFile (sub);
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        ::setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    }
    const auto runtime = home.getChildFile ("mcp-runtime");
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    return home;
}

/** CorvaneMCP with pipes on its standard input and output. */
class McpChild
{
public:
    McpChild()
    {
        int in[2], out[2];
        if (::pipe (in) != 0 || ::pipe (out) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (in[0], STDIN_FILENO);
            ::dup2 (out[1], STDOUT_FILENO);
            const int devNull = ::open ("/dev/null", O_WRONLY);
            ::dup2 (devNull, STDERR_FILENO);
            ::close (in[1]);
            ::close (out[0]);
            ::execl (CORVANE_MCP_PATH, CORVANE_MCP_PATH, (char*) nullptr);
            ::_exit (127);
        }
        ::close (in[0]);
        ::close (out[1]);
        input = in[1];
        output = ::fdopen (out[0], "r");
    }
    ~McpChild()
    {
        if (input >= 0)
            ::close (input);
        if (output != nullptr)
            std::fclose (output);
        if (pid > 0)
            ::waitpid (pid, nullptr, 0);
    }

    std::string call (const std::string& line)
    {
        const auto text = line + "\n";
        if (::write (input, text.data(), text.size()) != (ssize_t) text.size())
            return {};
        std::string reply;
        int c = 0;
        while ((c = std::fgetc (output)) != EOF && c != '\n')
            reply.push_back ((char) c);
        return reply;
    }

private:
    pid_t pid = -1;
    int input = -1;
    FILE* output = nullptr;
};

inline double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto index = (size_t) std::min ((double) values.size() - 1, std::ceil (p * (double) values.size()) - 1);
    return values[index];
}
} // namespace mcp_bench
