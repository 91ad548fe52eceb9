#pragma once

// Dropping a removed watched folder from the browser's folder scope: the
// remove step of a remove-and-erase over the scope's path prefixes. A prefix
// goes when it is the folder or lies below it (the folder followed by the
// separator); the comparison is exact, so "/midi2" and "/MIDI" stay when
// "/midi" is removed. Kept prefixes keep their order.

#include <juce_core/juce_core.h>

#include <algorithm>

template <typename Iterator>
Iterator pruneScopePathPrefixes (Iterator first, Iterator last, const juce::String& removedPath, const juce::String& separator)
{
    const auto below = removedPath + separator;
    return std::remove_if (first, last, [&] (const juce::String& prefix)
                           { return prefix == removedPath || prefix.startsWith (below); });
}
