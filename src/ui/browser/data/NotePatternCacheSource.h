#pragma once

// The pattern source of the MidiStack grid and of the Galaxy map over the
// browser window's NotePatternCache. It lives with the window, which links the
// cache and both views; the views' modules stay below the browser.

#include "ui/browser/data/NotePatternCache.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"

class NotePatternCacheSource final : public NotePatternSource
{
public:
    explicit NotePatternCacheSource (NotePatternCache& c) : cache (c) {}

    void request (juce::int64 key, const juce::String& path, juce::int64 versionStamp) override
    {
        cache.request (key, path, versionStamp);
    }
    std::shared_ptr<const NotePattern> getReady (juce::int64 key) const override { return cache.getReady (key); }
    bool isLoading (juce::int64 key) const override { return cache.isLoading (key); }
    int getGeneration() const override { return cache.getGeneration(); }

private:
    NotePatternCache& cache;
};
