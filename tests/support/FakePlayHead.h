#pragma once

// A host play head whose position the test sets: playing or stopped at a
// quarter-note position, a tempo, 4/4 and the bar that position lies in.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace corvane::test
{
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    void set (bool playing, double ppq, double bpm = 120.0)
    {
        hasPosition = true;
        info = {};
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
    }

    bool hasPosition = false;
    PositionInfo info;
};
} // namespace corvane::test
