#pragma once

// What the Groove panel needs from the program: the processor's groove
// settings with the identity of the current groove preset, the drum mapping
// in effect (it names the lanes of drum files), the library's path of a
// dropped library item and the length of the clip the audition plays. The
// browser window fills it in over its processor (ProcessorGrooveHost); tests
// pass a fake. Message thread only, like the panel.
//
// The preset identity: a name, a file path (empty for a built-in groove) and
// a changed mark. setGrooveSettings sets the mark; setGroovePresetIdentity
// clears it; setGroovePresetNameAndPath leaves it alone (a rename).

#include "analysis/drums/DrumMapSettings.h"
#include "analysis/rhythm/GrooveSettings.h"

#include <juce_core/juce_core.h>

class GrooveHost
{
public:
    virtual ~GrooveHost() = default;

    virtual GrooveSettings getGrooveSettings() = 0;
    /** Stores the settings; the current preset counts as changed. */
    virtual void setGrooveSettings (const GrooveSettings& settings) = 0;

    virtual juce::String getGroovePresetName() = 0;
    virtual juce::String getGroovePresetPath() = 0;
    virtual bool isGroovePresetDirty() = 0;
    /** The settings now equal this preset: name and path stored, not changed. */
    virtual void setGroovePresetIdentity (const juce::String& name, const juce::String& path) = 0;
    /** Stores name and path; the changed mark stays as it is. */
    virtual void setGroovePresetNameAndPath (const juce::String& name, const juce::String& path) = 0;

    /** The drum mapping in effect: its file name and its parsed rows. The
        default has none. */
    virtual DrumMapSettings getDrumMapSettings() { return {}; }

    /** The path of a library file, empty when the library has no such id.
        The default knows none. */
    virtual juce::String getLibraryFilePath (juce::int64 libraryId)
    {
        juce::ignoreUnused (libraryId);
        return {};
    }

    /** The length in beats of the clip the audition plays, 0 when nothing
        plays. The default plays nothing. */
    virtual double getPlayingClipLengthBeats() { return 0.0; }
};
