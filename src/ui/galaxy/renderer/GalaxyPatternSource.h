#pragma once

// Where the Galaxy map gets the note pictures of its hover card and of the
// neighbour card: the browser window's note-pattern cache, behind this narrow
// interface so that the map's module stays below the browser's (the window
// adapts its cache; tests use a fake). Message thread only.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <memory>

class GalaxyPatternSource
{
public:
    virtual ~GalaxyPatternSource() = default;

    /** Queues a background load of the file's pattern unless one with the same
        stamp is loaded or loading; returns at once. */
    virtual void request (juce::int64 fileId, const juce::String& path, juce::int64 versionStamp) = 0;

    /** The loaded pattern, or none while it is missing or still loading. */
    virtual std::shared_ptr<const NotePattern> getReady (juce::int64 fileId) const = 0;
};
