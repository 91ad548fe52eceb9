#pragma once

// SystemSynthEngine: the Radude's built-in audition sound. On Linux that is
// an in-process General MIDI synthesiser (FluidSynth with the GM SoundFont)
// played through an audio output device of its own; the processor's own
// audio output stays silent.
//
// Design note
// -----------
// Threads. The audio thread posts the audition's short messages into a
// single-producer, single-consumer FIFO (postRenderBuffer) and reads
// isReady; the message thread queues commands; one worker thread,
// "Corvane GM Synth Out", owns the output: it opens and warms it on
// request, drains the FIFO to it and runs the commands. The audio thread
// never waits for the worker.
//
// States: Closed (nothing open) -> Opening (device open, warming) -> Ready
// (warm, realtimeEnabled: the audio thread may post) -> Refresh pending (a
// RefreshPrograms command is queued). isReady is true only in Ready. A
// failed open leaves the engine Closed and sets openFailed, which the
// processor reads to end its warm-up hold; getOpenFailure says why.
//
// The output is a seam (Output): tests pass a fake device list; the program
// passes FluidSynthOutput.

#include "foundation/music/SoundBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SystemSynthEngine
{
public:
    /** The name the built-in synthesiser is listed under; an output device
        qualifies when its name contains it, ignoring case. */
    static constexpr const char* synthDeviceName = "Corvane GM Synth";
    static constexpr int fifoCapacity = 2048;

    struct DeviceInfo
    {
        juce::String name, identifier;
    };

    /** Where the worker sends: the device list and one open device. Only the
        worker calls it. */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual std::vector<DeviceInfo> listDevices() = 0;
        /** Opens the device, replacing any open one; whether one is open after. */
        virtual bool open (const juce::String& identifier) = 0;
        virtual bool isOpen() const = 0;
        virtual void send (const juce::MidiMessage& message) = 0;
        virtual void close() = 0;
        /** Why the synthesiser was not listed, or why the last open of it
            failed, as far as the output knows (a cause of noSynthOutput or
            noSoundFont, and the detail for the log). */
        virtual SoundBlock describeFailure() const { return { SoundBlock::Cause::noSynthOutput, false, {} }; }
        /** What the output knows will fail before anything is opened (its
            SoundFont is not installed); none when only an open can tell.
            Asked once, by the engine's constructor. */
        virtual SoundBlock failureKnownBeforeOpen() const { return {}; }
    };

    /** Who runs the worker's work: its own thread, or whoever calls
        serviceStep (a test that needs to know what reached the device when). */
    enum class WorkerThread
    {
        own,
        steppedByCaller
    };

    /** A null output uses FluidSynthOutput. */
    explicit SystemSynthEngine (std::unique_ptr<Output> output = nullptr, WorkerThread workerThread = WorkerThread::own);
    ~SystemSynthEngine();

    //==========================================================================
    // Message thread.
    void requestOpen();
    void requestReopen();
    void release();
    void setChannelPrograms (const std::array<int, 16>& programs);
    void setGlobalProgram (int program);
    void requestProgramRefresh (bool fullReset);
    void setMasterVolume (float volume);
    /** The channel volume (controller 7) that carries a master volume. */
    static int masterVolumeLevel (float volume) noexcept;
    void flushDiagnostics();
    /** With WorkerThread::steppedByCaller: one round of the worker's work on
        the calling thread; whether there was any. */
    bool serviceStep();

    //==========================================================================
    // Audio thread (and any thread for the readers).
    bool isReady() const noexcept;
    bool isOpen() const noexcept { return deviceOpen.load(); }
    /** True once anything asked the synthesiser to open (requestOpen: an
        audition, a stack row, a preview note, the synthesiser test); a
        synthesiser nothing has played through leaves the machine's audio
        output alone. */
    bool wasOpenRequested() const noexcept { return openRequestedOnce.load(); }
    /** True from an open request until its open sequence has ended, either
        way. */
    bool isOpening() const noexcept;
    /** True once an open sequence failed and no later one was asked for. */
    bool hasOpenFailed() const noexcept { return openFailed.load(); }
    /** Why the last open sequence failed (cause noSynthOutput or
        noSoundFont); before any open was tried, what the output knew at
        construction (a missing SoundFont), so that the window says it from
        its first frame; else none while hasOpenFailed is false. */
    SoundBlock getOpenFailure() const;
    void postRenderBuffer (const juce::MidiBuffer& buffer) noexcept;
    /** The programs of the stack rows that play on the synthesiser, by
        channel (-1: none). A channel whose program this changes is sent its
        bank and program through the FIFO, ahead of what the audio thread
        posts after. */
    void setRowProgramsRealTime (const std::array<int, 16>& programs) noexcept;

    /** The effective program of channel 1..16 (0 outside), always 0..127:
        the audition's program forced on the channel, else a stack row's
        program on it, else the audition's program for every channel but 10,
        else the program the stream last sent there. */
    int effectiveProgram (int channel) const noexcept;

    int getFifoOverflowCount() const noexcept { return fifoOverflowCount.load(); }
    int getDroppedLongCount() const noexcept { return droppedLongCount.load(); }
    float getMasterVolume() const noexcept { return masterVolume.load(); }
    juce::String getDeviceName() const;
    /** Messages waiting in the FIFO (tests, diagnostics). */
    int numQueued() const noexcept;

    class MidiOutWorker;

private:
    void raiseOpenRequest();
    bool postSlot (juce::uint8 length, juce::uint8 b0, juce::uint8 b1, juce::uint8 b2) noexcept;
    int freeSlots() const noexcept;
    void postProgramTriple (int channel) noexcept;
    void requestRefresh();

    friend class MidiOutWorker;

    std::array<std::array<juce::uint8, 4>, fifoCapacity> fifo {};
    std::atomic<int> readPos { 0 }, writePos { 0 };

    std::atomic<bool> realtimeEnabled { false };
    std::atomic<bool> deviceOpen { false };
    std::atomic<bool> warm { false };
    std::atomic<bool> programRefreshPending { false };
    std::atomic<bool> fullResetPending { true };
    std::atomic<bool> openFailed { false };
    std::atomic<bool> openRequestedOnce { false };
    std::atomic<bool> openTried { false };   // an open of the output has ended, either way
    SoundBlock failureBeforeOpen;            // set by the constructor only
    std::atomic<float> masterVolume { 1.0f };
    std::atomic<int> globalProgram { -1 };
    std::array<std::atomic<int>, 16> streamPrograms {};
    std::array<std::atomic<int>, 16> channelOverrides {};
    std::array<std::atomic<int>, 16> rowPrograms {};
    std::atomic<int> droppedLongCount { 0 }, fifoOverflowCount { 0 };

    std::shared_ptr<std::atomic<bool>> shuttingDown;
    std::unique_ptr<MidiOutWorker> worker;

    JUCE_DECLARE_NON_COPYABLE (SystemSynthEngine)
};
