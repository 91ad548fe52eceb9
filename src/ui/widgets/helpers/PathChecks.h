#pragma once

// Path tests the folder tree and the folder probes share. Paths are this
// system's: "/" separates folders and names are compared case-sensitively,
// as the file system does. Any thread.

#include <juce_core/juce_core.h>

/** True when the path equals one of the folders or lies below one (the folder
    followed by "/"). Exact comparison; an empty list gives false. */
bool isPathInsideAny (const juce::String& path, const juce::StringArray& folders);

/** True when the path lies on a file system that reaches another machine;
    the answer per mount is cached for the process. */
bool isNetworkPath (const juce::String& path);
