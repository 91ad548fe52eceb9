#pragma once

// How long work over a whole file learns that its caller has given up (the
// library's scan gives a file a deadline): the work asks between tracks and
// every few thousand events, and ends early when the answer is true.

#include <functional>

namespace corvane
{
/** Whether to give up; empty: never. */
using StopCheck = std::function<bool()>;

/** Events a stoppable loop handles between two questions. */
inline constexpr int eventsBetweenStopChecks = 4096;
} // namespace corvane
