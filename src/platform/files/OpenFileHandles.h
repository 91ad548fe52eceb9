#pragma once

// Whether this process holds a file open: its descriptors in /proc/self/fd
// compared with the file by identity, so any path to the file counts.

#include "platform/files/FileIdentity.h"

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct OpenFileHandles
{
    /** Descriptors of this process open on the file; 0 when the file does not
        exist or the descriptors cannot be listed. */
    static int countInThisProcess (const juce::File& file);
};
} // namespace corvane::platform
