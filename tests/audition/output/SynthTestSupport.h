#pragma once

// What the synthesiser suites share: the MIDI service made ready for a
// test's lifetime (the worker opens nothing before it is), and a wait for a
// condition that other threads bring about.

#include "foundation/CorvaneLog.h"
#include "foundation/MidiBootstrap.h"

#include "support/MessagePump.h"

namespace corvane::test::synth
{
/** The MIDI service counts as created for the test's lifetime. */
struct ReadyMidiService
{
    ReadyMidiService() { CorvaneLog::ensureLogger(); }   // installed before a test captures the log
    MidiBootstrap::Holder holder;
    struct Deliver
    {
        Deliver()
        {
            for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
                juce::dispatchNextMessageOnSystemQueue (true);
        }
    } deliver;
};

template <typename Predicate>
bool waitFor (Predicate p, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! p())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}
} // namespace corvane::test::synth
