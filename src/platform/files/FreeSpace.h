#pragma once

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct FreeSpace
{
    /** Bytes an unprivileged user may still write on the volume holding the
        file or folder (the nearest existing parent is asked); -1 on error. */
    static juce::int64 bytesAvailable (const juce::File& fileOrFolder);
};
} // namespace corvane::platform
