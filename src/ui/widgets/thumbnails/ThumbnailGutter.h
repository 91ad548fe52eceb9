#pragma once

// The marker column at the right edge of every note thumbnail. It holds the
// markers its owners hand it; drawing them as buttons and handling their
// clicks and drags comes with the groove panel, so for now the column shows
// nothing and answers no mouse. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ThumbnailGutter : public juce::Component
{
public:
    struct Marker
    {
        juce::String iconId;   // "play", "stop", ...
        juce::String text;
        std::function<void()> onClick;
        std::function<void()> onDrag;
        std::array<std::uint8_t, 3> flags {};  // flags[0] != 0: the marker is enabled
        juce::String tooltip;
    };

    ThumbnailGutter();

    /** Replaces all markers. */
    void setEntries (std::vector<Marker> markers);
    const std::vector<Marker>& getEntries() const noexcept { return entries; }

private:
    std::vector<Marker> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailGutter)
};
