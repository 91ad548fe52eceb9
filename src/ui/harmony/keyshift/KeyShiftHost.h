#pragma once

// What the Key Shift panel needs from the program: the processor's key-shift
// settings, read and stored whole, and the target root stored alone. The
// browser window fills it in (ProcessorKeyShiftHost over the processor's
// transform settings); tests use a fake. Message thread.

#include "analysis/harmony/KeyShiftSettings.h"

class KeyShiftHost
{
public:
    virtual ~KeyShiftHost() = default;

    /** A copy of the settings. */
    virtual KeyShiftSettings getKeyShiftSettings() = 0;

    /** Stores every field; a change of what the clips are rendered with
        re-renders the MidiStack rows that play. */
    virtual void setKeyShiftSettings (const KeyShiftSettings& settings) = 0;

    /** Stores the target root alone (clamped to 0..11); nothing re-renders. */
    virtual void setKeyShiftTargetRoot (int pitchClass) = 0;
};
