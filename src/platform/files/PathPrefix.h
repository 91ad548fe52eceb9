#pragma once

// Whether a path is a folder itself or lies below it. Paths here use '/' and
// are compared exactly (case-sensitively), as the file system does, and the
// separator must follow the folder, or "/data/Loops" would hold
// "/data/LoopsX". Any thread; touches no file system.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
/** True when the path equals the folder or lies below it. A '/' at the end of
    the folder is ignored, so "/" holds every absolute path; an empty folder
    holds nothing. */
bool isSameOrUnderPath (const juce::String& path, const juce::String& folder);

/** True when isSameOrUnderPath holds for one of the folders. */
bool isPathInsideAny (const juce::String& path, const juce::StringArray& folders);
} // namespace corvane::platform
