#pragma once

// The floating group of six zoom buttons at the roll's bottom-right corner:
// pitch in, fit pitch, pitch out (a column) and time out, whole file, time in
// (a row). It swallows every click inside its bounds, so clicks between the
// buttons never reach the roll. Message thread.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include <array>

class DetailPianoRollOverlay::ZoomCluster : public juce::Component
{
public:
    enum Index
    {
        pitchIn = 0,
        fitPitch = 1,
        pitchOut = 2,
        timeOut = 3,
        wholeFile = 4,
        timeIn = 5
    };

    ZoomCluster();

    IconButton& button (int index) { return *buttons[(size_t) index]; }

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;

private:
    std::array<std::unique_ptr<IconButton>, 6> buttons;
};
