// Fuzz target for the Radude's saved-state reader (readStateBlob): each input
// is the bytes a host hands back. Besides crashes, sanitizer reports and
// hangs, a state the reader takes whose tree JUCE's own reader would read
// differently is reported as a crash (see StateBlobCheck.h).

#include "StateBlobCheck.h"

#include "master/state/MasterStateBlob.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    corvane::fuzz::privateHome();
    const auto blob = readStateBlob (data, (int) size);
    if (blob.ok)
        corvane::fuzz::checkTreeAgainstJuce (blob.tree, reinterpret_cast<const char*> (data) + 4, size - 4);
    return 0;
}
