#pragma once

// A home of the benchmark's own: HOME and the XDG data, config, cache and
// state folders point into one temporary folder, so settings, logs, caches
// and session files a measured run writes never reach the user's. Made once
// per process; header-only.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace bench
{
/** The temporary folder ("<prefix>" in the temporary directory, made the
    first time), with the environment pointing into it. */
inline juce::File pointHomeAtTemporaryFolder (const char* prefix)
{
    static const auto root = [prefix]
    {
        auto dir = juce::File::createTempFile (prefix);
        dir.createDirectory();
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        {
            const auto sub = dir.getChildFile (name);
            sub.createDirectory();
            ::setenv (name, sub.getFullPathName().toRawUTF8(), 1);
        }
        return dir;
    }();
    return root;
}
} // namespace bench
