#pragma once

// How much longer a test may wait for real work in a build under
// AddressSanitizer or ThreadSanitizer, whose instrumented code runs several
// times slower than the optimised build (a count pass over half a million
// files: tens of seconds there, minutes here). A wait scaled by it still
// only bounds how long a broken piece of work hangs the run; what the test
// checks once the work is done is the same in every build.

namespace corvane::test
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int instrumentedWaitFactor = 4;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int instrumentedWaitFactor = 4;
 #else
constexpr int instrumentedWaitFactor = 1;
 #endif
#else
constexpr int instrumentedWaitFactor = 1;
#endif
} // namespace corvane::test
