#pragma once

// The processor behind the Chord Fit panel (message thread): its chord-fit
// settings, the library's records, and the audition of the panel's files
// with no live transforms (they already hold the fit), launched with the
// browser's preview start mode. The processor must outlive the host.

#include "analysis/transform/TransformChain.h"
#include "master/audition/MasterAudition.h"
#include "ui/harmony/chordfit/ChordFitHost.h"

#include <array>
#include <functional>

class CorvaneMasterProcessor;

class ProcessorChordFitHost : public ChordFitHost
{
public:
    /** MasterAudition::auditionFile's arguments, in its order. */
    using StartAudition = std::function<bool (const juce::String& path, const TransformChain* chain, double startFraction,
                                              const std::array<int, 16>* programs,
                                              const MasterAudition::AuditionLoopRegion* loop, bool useOverviewLength,
                                              int launchMode, double fileTempo, bool keepPosition, int forcedChannel,
                                              const juce::String* fileType)>;

    /** `startMode` gives the launch mode of previews (0 at once, 1 next
        beat, 2 next bar); empty: at once. `start` replaces the processor's
        audition start (tests watch what it is asked); empty: the processor's. */
    explicit ProcessorChordFitHost (CorvaneMasterProcessor& owner, std::function<int()> startMode = {},
                                    StartAudition start = {})
        : processor (owner), previewStartMode (std::move (startMode)), startAudition (std::move (start))
    {
    }

    ChordFitSettings getChordFitSettings() override;
    void setChordFitSettings (const ChordFitSettings& settings) override;
    CorvaneDatabase::FileRecord getLibraryFileById (juce::int64 id) override;
    bool auditionFile (const juce::String& path, const LoopRegion& loop, double fileTempo = -1.0) override;
    void stopPlayback() override;
    void setAuditionLoopRegion (double start, double end) override;
    void resetAuditionLoopRegion() override;
    double playingLengthBeats() override;

    /** What the panel follows of the processor's playback state. */
    static ChordFitPlaybackState toPanelState (const MasterAudition::PlaybackState& state);

private:
    CorvaneMasterProcessor& processor;
    std::function<int()> previewStartMode;
    StartAudition startAudition;
};
