#pragma once

// The processor and the window's loop regions behind the Drum Map panel: its
// drum-map settings (MasterTransformSettings), the preview-note ring and the
// running audition (MasterAudition), the loop regions the window keeps per
// file, and the factory presets that come with the program. Message thread.

#include "ui/harmony/drummap/DrumMapHost.h"

class CorvaneMasterProcessor;
class LoopRegionStore;

class ProcessorDrumMapHost : public DrumMapHost
{
public:
    /** Both must outlive the host; the store may be null (no loop regions). */
    ProcessorDrumMapHost (CorvaneMasterProcessor& owner, const LoopRegionStore* regions)
        : processor (owner), loopRegions (regions)
    {
    }

    DrumMapSettings getDrumMapSettings() override;
    void setDrumMapSettings (const DrumMapSettings& settings) override;
    bool queuePreviewNote (int status, int data1, int data2) override;
    void resetSystemSynthScheduler() override;
    bool isPreviewDeviceReady() override;
    bool isBuiltInSynthAvailable() override;
    double playingClipLengthBeats() override;
    std::optional<std::pair<double, double>> loopRegionFor (const juce::String& path) override;
    void seedFactoryDrumPresets() override;

private:
    CorvaneMasterProcessor& processor;
    const LoopRegionStore* loopRegions = nullptr;
};
