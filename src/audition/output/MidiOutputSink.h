#pragma once

// MidiOutputSink: the preview MIDI device, a MIDI output the user picks
// (hardware port or virtual cable) that takes the audition instead of the
// built-in synthesiser while it is open.
//
// Design note
// -----------
// Threads. The audio thread posts short messages into a lock-free FIFO
// (postBlock, setOfflineRender); the message thread selects devices, asks
// for test notes and runs the 2000 ms device check (timerCallback); the
// engine thread "Corvane MIDI Out Sink" runs the commands, drains the FIFO
// and is the only one that opens, sends to and closes the device.
//
// Tokens keep devices apart: a selection, a heal or a disappearance sets
// openToken to 0 first, and every successful open takes a new token, so a
// message posted for one device is never sent to the next. Generations keep
// selections apart: an Open or TestNoteOn of an older selection is ignored.
//
// Status: 0 none, 1 open, 2 missing, 3 failed (found but would not open).
// The selection (identifier and name) is remembered in the settings keys
// midiPreviewOutputId and midiPreviewOutputName; a device whose identifier
// changed is found again by name (healed) and the new identifier saved.
//
// Devices and time are seams (DeviceIo, Clock); the program uses
// JuceDeviceIo and RealClock.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MidiOutputSink : private juce::Timer
{
public:
    struct DeviceInfo
    {
        juce::String name, identifier;
    };

    class DeviceIo
    {
    public:
        virtual ~DeviceIo() = default;
        virtual std::vector<DeviceInfo> listOutputs() = 0;
        /** Opens the device, replacing any open one; whether one is open after. */
        virtual bool open (const juce::String& identifier) = 0;
        virtual void close() = 0;
        virtual bool isOpen() const = 0;
        virtual void send (const juce::MidiMessage& message) = 0;
    };

    class Clock
    {
    public:
        virtual ~Clock() = default;
        /** A wrapping millisecond counter. */
        virtual juce::uint32 nowMs() = 0;
    };

    class RealClock final : public Clock
    {
    public:
        juce::uint32 nowMs() override { return juce::Time::getMillisecondCounter(); }
    };

    enum Status
    {
        statusNone = 0,
        statusOpen = 1,
        statusMissing = 2,
        statusFailed = 3
    };

    struct Command
    {
        enum Kind
        {
            open = 0,
            close = 1,
            allNotesOff = 2,
            testNoteOn = 3,
            testNoteOff = 4
        };
        int kind = open;
        juce::String identifier, name;
        int status = 0;
        int generation = 0;
    };

    class Engine;

    /** Uses JuceDeviceIo and a RealClock. */
    MidiOutputSink();
    /** A null clock uses a RealClock; the 2000 ms check starts at once unless
        startTimer is false (tests drive checkDevice themselves). */
    MidiOutputSink (std::unique_ptr<DeviceIo> device, std::unique_ptr<Clock> clock, bool autoStart = true,
                    bool startCheckTimer = true);
    ~MidiOutputSink() override;

    //==========================================================================
    // Message thread.
    void selectDevice (const juce::String& identifier, const juce::String& name);
    void selectNone() { selectDevice ({}, {}); }
    void saveSelectedDevice();
    void restoreRememberedDevice();
    void startTestNote();
    void stopTestNote();
    void allNotesOff();
    juce::String getSelectedId() const;
    juce::String getSelectedName() const;
    juce::String getOpenDeviceName() const;
    bool isOpen() const noexcept;
    int getStatus() const noexcept;
    void flushDiagnostics();
    /** The 2000 ms tick: the device check, then a save when one is owed. */
    void checkNow() { timerCallback(); }

    //==========================================================================
    // Audio thread.
    void setOfflineRender (bool offline) noexcept;
    void postBlock (const juce::MidiBuffer& buffer) noexcept;

    Engine& getEngine() noexcept { return *engine; }

private:
    void timerCallback() override;

    Engine* engine = nullptr;   // owned unless abandoned at destruction

    JUCE_DECLARE_NON_COPYABLE (MidiOutputSink)
};
