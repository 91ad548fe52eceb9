#pragma once

// The processor behind the Groove panel: its groove settings and preset
// identity (MasterTransformSettings, under the stack lock), the drum mapping
// in effect, the library's path of a dropped library item and the length of
// the clip the audition plays. Message thread, like the panel.

#include "ui/groove/GrooveHost.h"

class CorvaneMasterProcessor;

class ProcessorGrooveHost : public GrooveHost
{
public:
    /** `owner` must outlive the host. */
    explicit ProcessorGrooveHost (CorvaneMasterProcessor& owner) : processor (owner) {}

    GrooveSettings getGrooveSettings() override;
    void setGrooveSettings (const GrooveSettings& settings) override;
    juce::String getGroovePresetName() override;
    juce::String getGroovePresetPath() override;
    bool isGroovePresetDirty() override;
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path) override;
    void setGroovePresetNameAndPath (const juce::String& name, const juce::String& path) override;
    DrumMapSettings getDrumMapSettings() override;
    juce::String getLibraryFilePath (juce::int64 libraryId) override;
    double getPlayingClipLengthBeats() override;

private:
    CorvaneMasterProcessor& processor;
};
