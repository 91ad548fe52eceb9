#pragma once

// What the CorvaneMCP benchmarks share: the built CorvaneMCP as a child with
// pipes on its standard input and output, spoken to one JSON line at a time,
// and the percentile of the timings.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mcp_bench
{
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
