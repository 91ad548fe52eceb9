#pragma once

// What the Drum Map panel needs from the program: the processor's drum-map
// settings, its preview-note ring and the facts of the running audition, the
// loop regions the browser keeps per file, and the seeding of the factory
// presets that come with the program. The browser window fills it in (its
// adapter is ProcessorDrumMapHost); tests pass a fake. Message thread only.

#include "analysis/drums/DrumMapSettings.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

class DrumMapHost
{
public:
    virtual ~DrumMapHost() = default;

    /** A copy of the processor's settings (the mapping shared). */
    virtual DrumMapSettings getDrumMapSettings() = 0;

    /** Replaces the processor's settings under its lock; nothing else. */
    virtual void setDrumMapSettings (const DrumMapSettings& settings) = 0;

    /** One message into the preview ring (status, two data bytes); false
        when it was dropped. */
    virtual bool queuePreviewNote (int status, int data1, int data2) = 0;

    /** Before a one-shot note: a clean synthesiser, unless a preview MIDI
        device takes the previews. */
    virtual void resetSystemSynthScheduler() {}

    /** The two facts the one-shot log line reports. */
    virtual bool isPreviewDeviceReady() { return false; }
    virtual bool isBuiltInSynthAvailable() { return false; }

    /** The playing clip's length in beats; 0 when nothing plays. */
    virtual double playingClipLengthBeats() { return 0.0; }

    /** The stored loop region {start, end} (fractions 0..1) of exactly this
        path, or none. */
    virtual std::optional<std::pair<double, double>> loopRegionFor (const juce::String& path)
    {
        juce::ignoreUnused (path);
        return std::nullopt;
    }

    /** Writes the factory presets into "drum_mappings/presets" when that
        folder does not exist yet. */
    virtual void seedFactoryDrumPresets() {}
};
