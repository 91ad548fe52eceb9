#pragma once

// MasterController: the Radude's MIDI controller input. It owns the device
// port (JUCE's MIDI classes) and the one MidiInputAdapter of the processor,
// and wires the adapter to the stack, the session registry's controller
// owner field and the editor's three controller callbacks
// (MasterNotifications).
//
// Threads. Made and destroyed with the processor, which hosts and the
// standalone make and destroy on the message thread in practice. A processor
// made on another thread (a host's own) works: the adapter's device poll
// timer starts in its constructor (JUCE lets a timer start on any thread; its
// callbacks come on the message thread), and start posts the mapping read,
// the device opening and with it the pad-light timer to the message thread.
// Destruction off the message thread is not supported: a timer stopped there
// does not wait for a callback the message thread is running, which could
// then reach the destroyed adapter (the destructor asserts the thread).
// Reload runs on the message thread. The adapter claims and releases the
// owner field on its own worker, so those two closures reach the registry
// only through the handle's published pointer and never create it: a claim
// that finds no registry asks the message thread to make one and answers
// no, and the next poll claims.
//
// Lifetime. The processor destroys this part before the registry closes:
// the adapter's destructor releases the owner field.

#include "controller/leds/PadGridSnapshot.h"

#include <memory>

class MasterContext;
class MidiDevicePort;

namespace corvane::controller
{
class MidiInputAdapter;
}

class MasterController
{
public:
    explicit MasterController (MasterContext& context);
    ~MasterController();

    /** Reads "midi_mappings.json" and, unless input is off, chooses the device
        it names (message thread; posted there when called elsewhere). */
    void start();
    /** After a legacy import replaced the mapping file: reads it again and,
        unless input is off, listens to the device it names. Message thread. */
    void reloadMappings();

    corvane::controller::MidiInputAdapter* getAdapter() const noexcept { return adapter.get(); }

    /** The part of the stack the pad lights show, under one hold of the stack
        lock (message thread). */
    PadGridSnapshot takePadGridSnapshot() const;

private:
    void chooseSavedDevice();

    MasterContext& ctx;
    // Declared first, destroyed last: the adapter's inputs go before it.
    std::unique_ptr<MidiDevicePort> port;
    std::unique_ptr<corvane::controller::MidiInputAdapter> adapter;

    MasterController (const MasterController&) = delete;
    MasterController& operator= (const MasterController&) = delete;
};
