/*
 * Releases free heap pages through glibc's malloc_trim, asking for no padding.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace corvane::platform
{
void returnFreedMemoryToSystem() noexcept
{
    ::malloc_trim (0);
}
} // namespace corvane::platform
