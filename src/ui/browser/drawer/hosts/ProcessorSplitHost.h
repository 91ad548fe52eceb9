#pragma once

// The processor's split behind the Split panel's two file calls. The panel
// runs them on its worker, so they go to MasterSplit's any-thread forms,
// which read and write only files. The window tells the host which library
// record the panel's source is (message thread); a call for that file splits
// it under its library id, any other file as a file without one.
//
// Given the processor, it also answers the cards' renders (the source
// record's tempo and metre, the key shift's scale, the drag settings' drum
// question) and their sends to the stack (message thread); without it those
// keep SplitHost's defaults.
//
// What the panel's records mean, by mode: a channel part shows the channel
// it was read from and plays on its channel after the remap; a drum lane
// shows and colours by its note and plays on channel 10; a voice shows and
// plays on its voice number, the channel its notes were moved to.
//
// The previews go to the processor's audition on the message thread: the
// mix through MasterSplit's message-thread form, the programs of a running
// preview straight to the built-in synthesiser. Without a processor they
// play nothing.

#include "library/database/CorvaneDatabase.h"
#include "master/split/SplitResults.h"
#include "ui/variations/split/SplitHost.h"

#include <mutex>

class CorvaneMasterProcessor;

class ProcessorSplitHost : public SplitHost
{
public:
    /** `owner` (may be null) must outlive the host. */
    explicit ProcessorSplitHost (CorvaneMasterProcessor* owner = nullptr) : processor (owner) {}

    /** Message thread: the library record of the panel's source. */
    void setSourceRecord (const CorvaneDatabase::FileRecord& record);

    /** Worker thread. */
    SplitSourceAnalysis analyseSplitSource (const juce::File& source) override;
    SplitResult applySplit (const juce::File& source, const SplitOptions& options) override;

    /** Message thread. */
    SplitRenderContext renderContext (const juce::File& partFile) override;
    SplitStackPlacement sendPartToStack (int row, const juce::File& partFile) override;
    juce::StringArray stackRowLabels() override;
    /** Any thread: reads the file. */
    double loopLengthBeats (const juce::File& source) override;

    /** Any thread: the library record of `source` when it is the panel's
        source, else a record of the file alone (no library id). */
    CorvaneDatabase::FileRecord recordFor (const juce::File& source) const;

    void auditionFile (const SplitAuditionRequest& request) override;
    void stopPlayback() override;
    SplitPlaybackState playbackState() override;
    juce::String mixSplitParts (const juce::File& source, const juce::StringArray& partFiles) override;
    void setSynthChannelPrograms (const std::array<int, 16>& programs) override;
    juce::String sourceKeyText() override;

    /** A written part as the panel's card shows it. */
    static SplitPartRecord toPanelRecord (const SplitPartDto& part, SplitMode mode);

private:
    CorvaneMasterProcessor* processor = nullptr;
    mutable std::mutex lock;
    CorvaneDatabase::FileRecord sourceRecord; // guarded by lock
};
