#pragma once

// The permission bits of a file, for a replacement written beside a file and
// renamed over it: the new file is created with the process's defaults and
// would otherwise change who may read or write the user's file.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct FileMode
{
    /** Gives `to` the permission bits of `from`. False when either file cannot
        be looked at or changed. */
    static bool copyPermissions (const juce::File& from, const juce::File& to);
};
} // namespace corvane::platform
