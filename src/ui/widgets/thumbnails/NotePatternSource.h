#pragma once

// Where a view gets the note pictures it draws: the browser window's
// note-pattern cache, behind this narrow interface so that the views' modules
// (the MidiStack grid, the Galaxy map) stay below the browser's. The window
// adapts its cache (NotePatternCacheSource); tests use fakes. Message thread
// only, like the views.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <memory>

class NotePatternSource
{
public:
    virtual ~NotePatternSource() = default;

    /** Queues a background load of the file's pattern unless one with the
        same stamp is loaded or loading; returns at once. */
    virtual void request (juce::int64 key, const juce::String& path, juce::int64 versionStamp) = 0;

    /** The loaded pattern, or none while it is missing or still loading. */
    virtual std::shared_ptr<const NotePattern> getReady (juce::int64 key) const = 0;

    virtual bool isLoading (juce::int64 key) const = 0;

    /** Changes when the cache is cleared. */
    virtual int getGeneration() const = 0;
};
