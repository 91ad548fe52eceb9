#pragma once

// The calling thread's CPU time (kernel plus user), for the browser window's
// responsiveness lines. Any thread.

namespace ThreadCpuTime
{
/** Milliseconds of CPU time the calling thread has used; -1 when the system
    cannot tell. */
double currentThreadCpuMs() noexcept;
} // namespace ThreadCpuTime
