#pragma once

// Writes past a file size fail while it lives, as on a full disk (the signal
// the kernel sends for them is ignored, so the write reports EFBIG or is cut
// short).

#include <csignal>

#include <sys/resource.h>

namespace corvane::test
{
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};
} // namespace corvane::test
