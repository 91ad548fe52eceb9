#pragma once

// The processor behind the Rhythm Transform panel: its audition plays the
// previews and the source, its stack takes the rows sent to the MidiStack
// (copies in the stack folder are reused only when their bytes are the
// same, so a preview rewritten under the same name is never mistaken for
// its older copy), and its library saves a preview as a library file.
// Message thread only, like the panel.

#include "ui/rhythm/panel/RhythmPanelHost.h"

class CorvaneMasterProcessor;

/** How every preview of the window starts against the host: 0 at once, 1 on
    the next beat, 2 on the next bar (or song position). Message thread. */
int previewStartModeOf (CorvaneMasterProcessor& processor);

class ProcessorRhythmHost : public RhythmPanelHost
{
public:
    /** `owner` must outlive the host. */
    explicit ProcessorRhythmHost (CorvaneMasterProcessor& owner) : processor (owner) {}

    void auditionFile (const RhythmAuditionRequest& request) override;
    void stopPlayback() override;
    void seekAudition (double fraction) override;
    RhythmPlaybackState playbackState() override;
    int previewSyncMode() override;
    RhythmAuditionRouting auditionRouting() override;

    RhythmStackPlacement sendFileToStackRow (const juce::File& file, int row, int tempo, const juce::String& key,
                                             bool onlyThisRow) override;
    juce::StringArray stackRowLabels() override;

    bool saveVariationToLibrary (const juce::File& file, const juce::String& name) override;

private:
    CorvaneMasterProcessor& processor;
};
