#pragma once

// The processor's audition behind the Hooks panel: a card's temporary file
// played on its own (no live transforms: the card's notes are the clip),
// looping over the card's range, with the window's preview start mode; the
// running audition's loop region set and cleared in place; and what plays,
// as the panel reads it. Without a processor it plays nothing. Message
// thread only.

#include "master/audition/MasterAudition.h"
#include "ui/analysis/hooks/HooksPanelHost.h"

#include <functional>

class CorvaneMasterProcessor;

class ProcessorHooksHost : public HooksPanelHost
{
public:
    /** `owner` (may be null) must outlive the host; `startMode` gives the
        window's preview start mode (empty: at once). */
    explicit ProcessorHooksHost (CorvaneMasterProcessor* owner = nullptr, std::function<int()> startMode = {})
        : processor (owner), previewStartMode (std::move (startMode))
    {
    }

    void auditionFile (const HooksAuditionRequest& request) override;
    void stopPlayback() override;
    HooksPlaybackState playbackState() override;
    int previewSyncMode() override { return previewStartMode ? previewStartMode() : 0; }
    void setAuditionLoopRegion (double start, double end) override;
    void clearAuditionLoopRegion() override;

    /** The audition's state as the panel reads it: a library file by its id,
        a file played by path by its path. */
    static HooksPlaybackState toPanelState (const MasterAudition::PlaybackState& state);

private:
    CorvaneMasterProcessor* processor = nullptr;
    std::function<int()> previewStartMode;
};
