#pragma once

// TransposeCoalescer: merges quick transpose steps of one file into one
// library write. Each step restarts a 150 ms timer; when it fires, the
// file's latest octave and semitone values are stored once. A step on
// another file stores the pending one first, and the owner flushes in its
// destructor, so no step is ever lost by closing the window quickly.
// Message thread only.
//
// States: idle (no file, timer stopped) or pending (a file id above 0 with
// an octave value, a semitone value or both, timer running). schedule moves
// to pending; flush, the timer and cancelIfPendingIn move back to idle.

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>
#include <vector>

class TransposeCoalescer : private juce::Timer
{
public:
    enum class Which { octave, semitone };

    static constexpr int delayMs = 150;

    /** commit stores one value of one file (the table's octave or semitone
        change); isOwnerClosing tells the timer that the owner is being torn
        down, when a late timer must store nothing. */
    TransposeCoalescer (std::function<void (juce::int64, Which, int)> commit, std::function<bool()> isOwnerClosing);
    ~TransposeCoalescer() override;

    /** Takes the value for the file; a pending change of another file is
        stored first. (Re)starts the timer. */
    void schedule (juce::int64 fileId, Which which, int value);
    /** Stops the timer and stores what is pending now. */
    void flush();
    /** Drops the pending change when its file is in the list (a batch on
        those files decides instead). */
    void cancelIfPendingIn (const std::vector<juce::int64>& ids);
    /** Drops a pending change of this file. */
    void forget (juce::int64 fileId);

    /** The value waiting for the file, if any. */
    std::optional<int> pendingValue (juce::int64 fileId, Which which) const;
    bool hasPending() const noexcept { return pendingFileId > 0; }
    bool isWaiting() const { return isTimerRunning(); }

    /** What the timer does when it fires (public for tests, which fire it
        by hand instead of waiting). */
    void fireNow() { timerCallback(); }

private:
    void timerCallback() override;
    void commitPending();
    void clear();

    std::function<void (juce::int64, Which, int)> commit;
    std::function<bool()> isOwnerClosing;
    juce::int64 pendingFileId = 0;
    bool octavePending = false, semitonePending = false;
    int pendingOctave = 0, pendingSemitone = 0;

    JUCE_DECLARE_NON_COPYABLE (TransposeCoalescer)
};
