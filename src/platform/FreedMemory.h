#pragma once

// Handing memory the heap no longer uses back to the system.
//
// The C library keeps freed blocks for later allocations, in one arena per
// thread that allocated them. After a huge job (a parse of tens of millions
// of events) its arena stays at its peak size, and the next huge job on
// another thread grows another arena: the process's resident size climbs
// although it holds little. Call this after such a job has freed its memory;
// it walks every arena (a few hundred milliseconds after a gigabyte), so not
// after small ones. Any thread.

namespace corvane::platform
{
void returnFreedMemoryToSystem() noexcept;
} // namespace corvane::platform
