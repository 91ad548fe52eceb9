#pragma once

// LocalCommand: a Radude-to-Receiver clip command. The caller fills one and
// SessionRegistry::stageLocalCommand copies it into the Receiver slot's
// command area together with a generation number; the Receiver loads the
// clip, acknowledges the generation, and the Radude then activates it.

#include <juce_core/juce_core.h>

#include <cstdint>

struct LocalCommand
{
    enum Kind : int32_t
    {
        none = 0,
        loadAndPlay = 1,
        stop = 2
    };

    enum LaunchMode : int32_t
    {
        Immediate = 0,
        Beat = 1,
        Bar = 2,
        TransportStart = 3
    };

    /** Longest clip path the slot stores, in UTF-8 bytes (the field is 512). */
    static constexpr int maxPathBytes = 511;

    int32_t kind = none;
    int32_t launchMode = TransportStart;
    juce::String clipPath;
    int64_t libraryId = -1;      // -1 = not a library file
    double speed = 1.0;          // stored clamped to 0.25..4.0
    uint8_t loop = 1;
    uint8_t loopRegionEnabled = 0;
    double regionStart = 0.0;    // fractions of the clip, stored clamped to 0..1
    double regionEnd = 1.0;
    uint8_t clipFlagA = 0;       // copied from the audition clip's two flags
    uint8_t clipFlagB = 0;
};
