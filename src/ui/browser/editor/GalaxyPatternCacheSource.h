#pragma once

// The Galaxy map's pattern source over the browser window's
// NotePatternCache: the hover and neighbour cards' note pictures. It lives
// with the window, which links both the cache and the map; the map's module
// stays below the browser.

#include "ui/browser/data/NotePatternCache.h"
#include "ui/galaxy/renderer/GalaxyPatternSource.h"

class GalaxyPatternCacheSource final : public GalaxyPatternSource
{
public:
    explicit GalaxyPatternCacheSource (NotePatternCache& c) : cache (c) {}

    void request (juce::int64 fileId, const juce::String& path, juce::int64 versionStamp) override
    {
        cache.request (fileId, path, versionStamp);
    }
    std::shared_ptr<const NotePattern> getReady (juce::int64 fileId) const override { return cache.getReady (fileId); }

private:
    NotePatternCache& cache;
};
