#pragma once

// CORVANE_ALLOCATOR_WRAPPED: 1 when a test may wrap the C allocator to count
// what a thread asks of it, 0 under AddressSanitizer or ThreadSanitizer.
// AddressSanitizer owns the C allocator: wrapping malloc beside it sends
// blocks from glibc to ASan's free, which aborts the whole executable.
// ThreadSanitizer allocates while it starts, before an instrumented wrapper
// could run. Sanitizer builds therefore leave the allocator alone and skip
// the checks that count.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define CORVANE_ALLOCATOR_WRAPPED 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define CORVANE_ALLOCATOR_WRAPPED 0
 #endif
#endif
#ifndef CORVANE_ALLOCATOR_WRAPPED
 #define CORVANE_ALLOCATOR_WRAPPED 1
#endif
