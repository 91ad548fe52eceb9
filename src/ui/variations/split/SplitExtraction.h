#pragma once

// The split itself: when it runs, on what, and what comes back.
//
// Option changes only mark a split as due (markOutOfDate) and start an 80 ms
// one-shot timer that later changes do not restart, so a burst of changes
// runs one split that takes all of them. The analysis of a new source and
// the split run on the panel's worker, never on the message thread;
// meanwhile the status reads "Pattern loading". Each run carries the
// generation it was started for; a result whose generation is stale (a
// newer source was chosen) is dropped and the split is due again. A change
// made while a split runs is split again when it ends. Nothing runs while
// the panel is hidden: the status then reads "Select Split tab to extract"
// until the tab shows. A selection send asked for while a split is due
// waits for it. Message thread only, apart from the jobs.

#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SplitExtraction : private juce::Timer
{
public:
    explicit SplitExtraction (SplitPanelContext& context);
    ~SplitExtraction() override;

    /** A new source (or the same one again): what ran for the old one is
        dropped; `sameFile` keeps its analysis. */
    void sourceChanged (bool sameFile);
    /** The source is gone: nothing is due. */
    void cancel();

    /** The options changed: a split is due. */
    void markOutOfDate();
    /** Starts the coalescing timer for a split that is due, when it may run. */
    void schedule();
    /** Whether a split is waiting for its 80 ms timer. */
    bool isScheduled() const { return isTimerRunning(); }
    /** A split is due or running: the send waits for it and follows it;
        false when the cards match the options. */
    bool deferSendUntilSplit();

private:
    void timerCallback() override;
    void run();
    void finish (int generation, const juce::String& key, SplitResult result, bool analysed, double workMs, double waitedMs);
    SplitOptions currentOptions() const;

    SplitPanelContext& ctx;
    int generation = 0;
    bool pending = false;
    bool running = false;
    double requestedAt = 0.0;
    juce::String lastSplitKey;
    bool sourceAnalysed = false;
    bool modeFromAnalysis = false;
    bool sendAfterSplit = false;      // a selection send waits for the split that was due

    JUCE_DECLARE_NON_COPYABLE (SplitExtraction)
};
