#pragma once

// Why an audition entry point did not start what it was asked to play. The
// entry points log every refusal; these are the ones their callers report
// (the window's status bar, the remote play command), because the user
// would otherwise take silence for playback.

enum class AuditionRefusal
{
    none,                 // it started (or waits for its launch point)
    notStarted,           // refused for a reason only the log names
    noPlayableEvents,     // the file holds nothing to play
    noReceiverConnected,  // auditions go to a Receiver, and none is bound to this Radude
    noReceiverSelected,   // Receivers are bound, but none is chosen for auditions
    receiverOffline,      // the chosen Receiver is not live and bound to this Radude
    noAudioDevice         // the standalone program has no running audio device: no output would sound
};

/** The three that mean the audition would go to a Receiver nobody hears. */
inline bool isReceiverRefusal (AuditionRefusal refusal) noexcept
{
    return refusal == AuditionRefusal::noReceiverConnected || refusal == AuditionRefusal::noReceiverSelected
           || refusal == AuditionRefusal::receiverOffline;
}
