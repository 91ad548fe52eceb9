#pragma once

// MidiBootstrap: the process-wide guard that has JUCE's MIDI service created
// exactly once per period in which at least one Radude processor exists, and
// always on the message thread.
//
// JUCE builds its MIDI service the first time anyone lists MIDI devices, and
// that first request must come from the message thread. Corvane's first wishes
// for MIDI devices come from worker threads, timers and constructors, so every
// user checks isReady() before touching JUCE's MIDI device functions; while it
// is false it calls ensure() and carries on as if there were no device.
//
// State (three process-wide atomics, no lock):
//   holderCount  live holders (one per processor, see Holder / acquire())
//   generation   +1 whenever holderCount goes 0 -> 1 or 1 -> 0
//   state        Idle -> Pending (ensure(), exactly one caller wins the
//                compare-exchange and posts one message) -> Ready (the
//                message ran on the message thread for the current
//                generation). A holder change resets it to Idle; a failed
//                post or a message delivered off the message thread puts
//                Pending back to Idle (abandonPending()).
// The message carries the generation it was posted for, so a message posted
// before the last holder left and delivered after a new first holder arrived
// does nothing.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

class MidiBootstrap
{
public:
    enum State : int32_t
    {
        Idle = 0,
        Pending = 1,
        Ready = 2
    };

    /** One per processor, declared before its MIDI members so that it is
        constructed before and destroyed after them. */
    class Holder
    {
    public:
        Holder() { acquire(); }
        ~Holder() { release(); }
        Holder (const Holder&) = delete;
        Holder& operator= (const Holder&) = delete;
    };

    /** Any thread: makes sure a bootstrap message is queued or has run for the
        current generation. Lock-free; allocates only when it posts. */
    static void ensure();

    /** Any thread: true once the service exists. One atomic load. */
    static bool isReady() noexcept { return state.load (std::memory_order_acquire) == Ready; }

    /** Counts a user in; the first one starts a new generation and calls ensure(). */
    static void acquire();

    /** Counts a user out; the last one starts a new generation, making a
        queued message stale. */
    static void release();

    /** The body of the bootstrap message, for the generation it carries. */
    static void runOnMessageThread (uint64_t messageGeneration);
    static void onMessage (uint64_t messageGeneration) { runOnMessageThread (messageGeneration); }

    /** Pending -> Idle, but only while `messageGeneration` is still current,
        so that the next ensure() posts again. */
    static void abandonPending (uint64_t messageGeneration);

    static State getState() noexcept { return static_cast<State> (state.load (std::memory_order_acquire)); }
    static int getHolderCount() noexcept { return holderCount.load(); }
    static uint64_t getGeneration() noexcept { return generation.load(); }

    /** Seam for tests: how the bootstrap message for a generation is posted.
        Returns false when posting failed. nullptr restores the real poster
        (juce::MessageManager::callAsync). Returns the previous function. */
    using PostFunction = bool (*) (uint64_t messageGeneration);
    static PostFunction setPostFunction (PostFunction function);

private:
    MidiBootstrap() = delete;

    static bool post (uint64_t messageGeneration);

    static std::atomic<int32_t> state;
    static std::atomic<int32_t> holderCount;
    static std::atomic<uint64_t> generation;
    static std::atomic<PostFunction> postFunction;
};
