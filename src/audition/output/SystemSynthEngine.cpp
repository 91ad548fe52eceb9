/*
 * Plays rendered MIDI through a software synthesiser that a worker opens and sends to, while other
 * threads leave it work in two places. Short messages go through a lock-free ring filled by
 * postRenderBuffer and setRowProgramsRealTime; slower requests go into a command list under a
 * mutex, with the openRequested flag asking for an open. Posting from the render side is gated by
 * realtimeEnabled, which the worker raises at the end of its warm-up and which falls as soon as a
 * close is requested. Both sides ask effectiveProgram which program a channel plays, so they agree
 * on the precedence.
 */
#include "audition/output/SystemSynthEngine.h"

#include "audition/output/FluidSynthOutput.h"
#include "foundation/CorvaneLog.h"
#include "foundation/MidiBootstrap.h"
#include "foundation/ScopedTimingLog.h"

namespace
{
void logSystemSynth (const juce::String& text) { CorvaneLog::log ("[SystemSynth] " + text); }

enum CommandKind
{
    // Does no work in runCommands, where it falls to the default case; it starts or wakes the
    // thread, and step then acts on openRequested.
    openCommand = 0,
    refreshProgramsCommand = 1,
    masterVolumeCommand = 2,
    closeCommand = 3
};

// Has to stay well above the warm-up in runOpenSequence, whose sleeps alone add up to 142 ms.
constexpr int workerStopTimeoutMs = 3000;
} // namespace

//==============================================================================
class SystemSynthEngine::MidiOutWorker final : public juce::Thread
{
public:
    struct Command
    {
        int kind = 0;
        int channel = 0;
        float value = 0.0f;
    };

    // The flag is shared rather than referenced, so it can still be read if the engine is
    // destroyed and this worker is abandoned. With steppedByCaller no thread is started, and the
    // caller runs step itself, sleeps of the open sequence included.
    MidiOutWorker (SystemSynthEngine& e, std::shared_ptr<std::atomic<bool>> flag, std::unique_ptr<Output> out,
                   bool steppedByCaller)
        : juce::Thread ("Corvane GM Synth Out"), engine (e), shuttingDown (std::move (flag)),
          output (std::move (out)), stepped (steppedByCaller)
    {
    }

    // The thread is stopped before the output is closed, so the two never use it at once. This
    // also covers an output whose close command was not reached before the exit.
    ~MidiOutWorker() override
    {
        stopThread (workerStopTimeoutMs);
        if (output != nullptr)
            output->close();
    }

    void enqueueCommand (Command c)
    {
        {
            std::lock_guard<std::mutex> guard (commandLock);
            commands.push_back (c);
        }
        // The thread starts with the first command, so an engine that is never asked for anything
        // has none.
        if (! stepped && ! isThreadRunning())
            startThread (juce::Thread::Priority::high);
        notify();
    }

    // The flags fall on the calling thread, so posting stops without waiting for the worker.
    // Clearing openRequested cancels an open that has not begun. If one is already warming up, the
    // queued close still runs in the next step and lowers the flags again.
    void requestClose()
    {
        if (! shuttingDown->load())
        {
            engine.realtimeEnabled = false;
            engine.warm = false;
            engine.programRefreshPending = false;
        }
        openRequested = false;
        enqueueCommand ({ closeCommand, 0, 0.0f });
    }

    juce::String getDeviceName() const
    {
        std::lock_guard<std::mutex> guard (nameLock);
        return deviceName;
    }

    // Keeps the last failure even after a later open succeeds, so the engine's getOpenFailure asks
    // hasOpenFailed first.
    SoundBlock getOpenFailure() const
    {
        std::lock_guard<std::mutex> guard (nameLock);
        return openFailure;
    }

    // Raised by raiseOpenRequest and reopenLostOutput, lowered by requestClose and at every exit
    // of runOpenSequence. It stays up through the warm-up, so isOpening covers the whole sequence
    // and further requests meanwhile add nothing.
    std::atomic<bool> openRequested { false };

    void run() override
    {
        // An idle round waits at most 2 ms, and notify ends the wait early. Messages posted
        // without a notify are therefore still picked up soon.
        while (! threadShouldExit())
            if (! step() && ! threadShouldExit())
                wait (2);
    }

    /** One round of the worker's work: the FIFO, the commands and a requested
        open; whether there was any. */
    bool step()
    {
        // The three results are stored separately because joining the calls with || would skip the
        // later ones once one had work. A lost output is handled first, so the drain does not send
        // to it.
        const bool lost = reopenLostOutput();
        const bool sent = drainFifo();
        const bool ran = runCommands();
        bool work = lost || sent || ran;
        if (! threadShouldExit() && openRequested.load())
        {
            // While the bootstrap is not ready the request stays raised and is tried again in the
            // next round; that does not count as work, so run waits in between.
            if (MidiBootstrap::isReady())
            {
                runOpenSequence();
                work = true;
            }
            else
                MidiBootstrap::ensure();
        }
        return work;
    }

private:
    // Once the engine's destructor has begun, its state flags must no longer be written, since an
    // abandoned worker can outlive them.
    bool engineFlagsWritable() const { return ! shuttingDown->load(); }

    /** An output that closed under the engine (the JACK server it played
        into stopped) is closed here too and opened again at once, so that
        it finds where the sound goes now and a playing audition is neither
        held nor posted into nothing. */
    bool reopenLostOutput()
    {
        if (output == nullptr || ! engine.deviceOpen.load() || output->isOpen() || ! engineFlagsWritable())
            return false;
        // Closed before it is said: whoever reads the line finds the engine
        // no longer ready, rather than ready on an output that is gone.
        const auto name = getDeviceName();
        // closeDevice clears the device name and lowers deviceOpen, so the name is copied
        // beforehand and the next round does not see the same loss again. The raised request is
        // served at the end of this same step.
        closeDevice();
        openRequested = true;
        logSystemSynth ("Output went away: " + name + "; opening it again");
        return true;
    }

    bool drainFifo()
    {
        auto& e = engine;
        // Messages queued while nothing is open are discarded, so they do not sound late on the
        // next device.
        if (output == nullptr || ! output->isOpen())
        {
            // Empty it by moving the read position up to the write position:
            // zeroing both would race with a producer that is still posting.
            const int w = e.writePos.load (std::memory_order_acquire);
            const bool had = e.readPos.load (std::memory_order_relaxed) != w;
            e.readPos.store (w, std::memory_order_release);
            juce::ignoreUnused (had);
            return false;
        }
        int taken = 0;
        // The limit lets commands and open requests have their turn under a steady stream. It is
        // tested between batches, so a round can pass it: after 500 messages another 128 may
        // follow, giving 628.
        while (taken < 512)
        {
            int r = e.readPos.load (std::memory_order_relaxed);
            const int w = e.writePos.load (std::memory_order_acquire);
            if (r == w)
                break;
            int batch = 0;
            while (r != w && batch < 128)
            {
                const auto& slot = e.fifo[(size_t) r];
                const int length = slot[0];
                // Byte 0 of a slot is the length and the message follows it; a slot with any other
                // length is skipped but still consumed.
                if (length >= 1 && length <= 3)
                    output->send (juce::MidiMessage (slot.data() + 1, length, 0.0));
                r = (r + 1) % fifoCapacity;
                ++batch;
            }
            // Publishing the position after each batch hands its slots back to the producer before
            // the round ends. It must follow the reads, or the producer could overwrite a slot
            // still being sent.
            e.readPos.store (r, std::memory_order_release);
            taken += batch;
        }
        return taken > 0;
    }

    // Bank select, coarse (0) then fine (32), has to precede the program change, because a bank
    // takes effect with the next program change.
    void sendProgramBlock (int channel)
    {
        output->send (juce::MidiMessage::controllerEvent (channel, 0, 0));
        output->send (juce::MidiMessage::controllerEvent (channel, 32, 0));
        output->send (juce::MidiMessage::programChange (channel, engine.effectiveProgram (channel)));
    }

    void sendResetControllers (int channel)
    {
        // All notes off, all sound off, reset all controllers, then sustain pedal up, so neither
        // ringing nor held notes survive.
        for (int cc : { 123, 120, 121, 64 })
            output->send (juce::MidiMessage::controllerEvent (channel, cc, 0));
    }

    void sendFullReset()
    {
        if (output == nullptr || ! output->isOpen())
            return;
        for (int ch = 1; ch <= 16; ++ch)
            sendResetControllers (ch);
    }

    void sendMasterVolume (float value)
    {
        if (output == nullptr || ! output->isOpen())
            return;
        const int level = masterVolumeLevel (value);
        for (int ch = 1; ch <= 16; ++ch)
            output->send (juce::MidiMessage::controllerEvent (ch, 7, level));
    }

    // The order matters: the flags fall first so that no new messages are posted, the reset goes
    // out while the output can still send, and deviceOpen falls last.
    void closeDevice()
    {
        if (engineFlagsWritable())
        {
            engine.realtimeEnabled = false;
            engine.warm = false;
        }
        {
            ScopedTimingLog timing ("SystemSynth closeDevice sendFullReset");
            sendFullReset();
        }
        {
            ScopedTimingLog timing ("SystemSynth closeDevice output reset");
            if (output != nullptr)
                output->close();
        }
        {
            std::lock_guard<std::mutex> guard (nameLock);
            deviceName.clear();
        }
        if (engineFlagsWritable())
            engine.deviceOpen = false;
    }

    void refreshPrograms()
    {
        if (output != nullptr && output->isOpen())
        {
            // The full reset is taken only when it can be sent; with the output closed it stays
            // pending for a later refresh.
            const bool full = engine.fullResetPending.exchange (false);
            for (int ch = 1; ch <= 16; ++ch)
            {
                if (full)
                    sendResetControllers (ch);
                sendProgramBlock (ch);
            }
        }
        // Cleared even when nothing was sent, because isReady stays false for as long as it is
        // set.
        if (engineFlagsWritable())
            engine.programRefreshPending = false;
    }

    bool runCommands()
    {
        std::vector<Command> batch;
        {
            std::lock_guard<std::mutex> guard (commandLock);
            // Swapping the list out keeps the lock short, so callers of enqueueCommand do not wait
            // while MIDI is sent. Commands then run in the order they were queued.
            batch.swap (commands);
        }
        if (batch.empty())
            return false;
        for (const auto& c : batch)
        {
            // The rest of the batch is dropped on exit, a close included; the worker's destructor
            // closes the output.
            if (threadShouldExit())
                break;
            switch (c.kind)
            {
                case refreshProgramsCommand:
                    refreshPrograms();
                    break;
                case masterVolumeCommand:
                    sendMasterVolume (c.value);
                    break;
                case closeCommand:
                    closeDevice();
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    // Tries each listed device whose name contains synthDeviceName, ignoring case, until one
    // opens. An output that is already open is kept as it is, so a reopen request then only
    // repeats the warm-up. On failure the cause tells a device that was found but would not open
    // from none found at all.
    bool openDevice()
    {
        if (output->isOpen())
            return true;
        const auto devices = output->listDevices();
        juce::String lastTried;
        bool anyQualified = false;
        for (const auto& d : devices)
        {
            if (! d.name.containsIgnoreCase (synthDeviceName))
                continue;
            anyQualified = true;
            lastTried = d.name;
            if (output->open (d.identifier))
            {
                {
                    std::lock_guard<std::mutex> guard (nameLock);
                    deviceName = d.name;
                }
                if (engineFlagsWritable())
                    engine.deviceOpen = true;
                logSystemSynth ("Opened: " + d.name);
                return true;
            }
        }
        {
            std::lock_guard<std::mutex> guard (nameLock);
            deviceName.clear();
        }
        if (engineFlagsWritable())
        {
            engine.deviceOpen = false;
            engine.realtimeEnabled = false;
            engine.warm = false;
            engine.programRefreshPending = false;
        }
        // What the output knows of why, kept for the window (which names
        // the cause) and written to the log as it is.
        auto failure = output->describeFailure();
        if (anyQualified)
        {
            failure.cause = SoundBlock::Cause::noSynthOutput;
            logSystemSynth (lastTried + " would not open"
                            + (failure.detail.isNotEmpty() ? ": " + failure.detail : juce::String()));
        }
        else
        {
            failure.cause = SoundBlock::Cause::noSoundFont;
            juce::String names;
            for (const auto& d : devices)
                names << d.name << ", ";
            logSystemSynth (juce::String (synthDeviceName) + " not found"
                            + (failure.detail.isNotEmpty() ? " (" + failure.detail + ")" : juce::String())
                            + ". MIDI outputs: " + names);
        }
        {
            // Stored before runOpenSequence raises openFailed, so whoever sees that flag also gets
            // this attempt's failure.
            std::lock_guard<std::mutex> guard (nameLock);
            openFailure = failure;
        }
        return false;
    }

    // Opens the device, sends every channel its program twice and then the volume, and only then
    // lets messages through. The sleeps take 10 + 16 * 2 + 100 = 142 ms at least.
    void runOpenSequence()
    {
        // A new attempt may succeed: the audition waits for it again, so the
        // first beat is not lost while this sequence warms the device.
        if (engineFlagsWritable())
        {
            engine.realtimeEnabled = false;
            engine.warm = false;
            engine.openFailed = false;
        }
        const bool opened = openDevice();
        if (engineFlagsWritable())
            engine.openTried = true;
        if (! opened)
        {
            // The line is written before the flag rises, so whoever sees the
            // flag (the processor, a test reading the log) also finds the line.
            if (engineFlagsWritable())
            {
                logSystemSynth ("Open failed: auditions no longer wait for the synthesiser");
                engine.openFailed = true;
            }
            openRequested = false;
            return;
        }
        juce::Thread::sleep (10);
        for (int ch = 1; ch <= 16; ++ch)
        {
            sendProgramBlock (ch);
            juce::Thread::sleep (2);
            sendProgramBlock (ch);
        }
        juce::Thread::sleep (100);
        // An exit asked for during the sleeps ends the sequence here with warm and realtimeEnabled
        // still down.
        if (threadShouldExit())
        {
            openRequested = false;
            return;
        }
        sendMasterVolume (engine.masterVolume.load());
        if (threadShouldExit())
        {
            openRequested = false;
            return;
        }
        if (engineFlagsWritable())
        {
            engine.openFailed = false;
            engine.warm = true;
            // Raised last, so the first posted note meets programs and volume that have already
            // been sent.
            engine.realtimeEnabled = true;
        }
        openRequested = false;
    }

    SystemSynthEngine& engine;
    std::shared_ptr<std::atomic<bool>> shuttingDown;
    std::unique_ptr<Output> output;
    mutable std::mutex nameLock;
    juce::String deviceName;
    SoundBlock openFailure;   // under nameLock
    std::mutex commandLock;
    std::vector<Command> commands;
    const bool stepped;
};

//==============================================================================
SystemSynthEngine::SystemSynthEngine (std::unique_ptr<Output> output, WorkerThread workerThread)
    : shuttingDown (std::make_shared<std::atomic<bool>> (false))
{
    for (auto& p : streamPrograms)
        p.store (0);
    // -1 means no choice at this level, so effectiveProgram passes on to the next; the stream's
    // programs above start at 0 because they are the last resort.
    for (auto& p : channelOverrides)
        p.store (-1);
    for (auto& p : rowPrograms)
        p.store (-1);
    if (output == nullptr)
        output = std::make_unique<FluidSynthOutput>();
    // Must be read before the output is moved into the worker.
    failureBeforeOpen = output->failureKnownBeforeOpen();
    worker = std::make_unique<MidiOutWorker> (*this, shuttingDown, std::move (output),
                                              workerThread == WorkerThread::steppedByCaller);
}

bool SystemSynthEngine::serviceStep() { return worker != nullptr && worker->step(); }

SystemSynthEngine::~SystemSynthEngine()
{
    // Set before anything else, so that neither requestClose nor the worker writes the engine's
    // flags during teardown.
    shuttingDown->store (true);
    if (worker == nullptr)
        return;
    bool stopped = true;
    if (worker->isThreadRunning())
    {
        worker->requestClose();
        worker->signalThreadShouldExit();
        worker->notify();
        ScopedTimingLog timing ("SystemSynth teardown stopThread join");
        stopped = worker->stopThread (workerStopTimeoutMs);
    }
    if (stopped)
        worker.reset();
    else
    {
        logSystemSynth ("MidiOutWorker did not stop within 3000ms -- abandoning (leaked thread)");
        // Giving up ownership leaks the worker, but its destructor, which would stop the thread
        // again and close the output, does not run.
        worker.release();
    }
}

//==============================================================================
void SystemSynthEngine::requestOpen()
{
    openRequestedOnce = true;
    if (worker == nullptr || isReady())
        return;
    raiseOpenRequest();
}

// Unlike requestOpen, goes ahead even when the engine is ready.
void SystemSynthEngine::requestReopen()
{
    if (worker == nullptr)
        return;
    raiseOpenRequest();
}

void SystemSynthEngine::raiseOpenRequest()
{
    // The exchange lets one caller through per attempt, so repeated requests queue a single
    // command.
    if (! worker->openRequested.exchange (true))
    {
        // A failure reported before this request is no answer to it: until
        // the worker has tried again, auditions wait as for any open, and
        // the window does not take the old failure for the new press's.
        openFailed = false;
        MidiBootstrap::ensure();
        worker->enqueueCommand ({ openCommand, 0, 0.0f });
    }
}

void SystemSynthEngine::release()
{
    realtimeEnabled = false;
    warm = false;
    if (worker != nullptr)
        worker->requestClose();
}

void SystemSynthEngine::requestRefresh()
{
    if (worker == nullptr)
        return;
    // Changes made before the worker gets to the command share one refresh, which reads the
    // programs when it sends them. The flag also keeps isReady false until then.
    if (! programRefreshPending.exchange (true))
        worker->enqueueCommand ({ refreshProgramsCommand, 0, 0.0f });
}

void SystemSynthEngine::setChannelPrograms (const std::array<int, 16>& programs)
{
    for (size_t i = 0; i < 16; ++i)
        channelOverrides[i].store (juce::jlimit (-1, 127, programs[i]));
    // Set before the refresh is requested, so the worker finds it when it runs the command.
    if (worker != nullptr)
        fullResetPending = true;
    requestRefresh();
}

void SystemSynthEngine::setGlobalProgram (int program)
{
    globalProgram.store (juce::jlimit (-1, 127, program));
    if (worker != nullptr)
        fullResetPending = true;
    requestRefresh();
}

void SystemSynthEngine::requestProgramRefresh (bool fullReset)
{
    if (worker != nullptr && fullReset)
        fullResetPending = true;
    requestRefresh();
}

void SystemSynthEngine::setMasterVolume (float volume)
{
    const float v = juce::jlimit (0.0f, 1.0f, volume);
    // Kept even with nothing open, when the command sends nothing; the next open sequence sends
    // the stored value.
    masterVolume.store (v);
    if (worker != nullptr)
        worker->enqueueCommand ({ masterVolumeCommand, 0, v });
}

int SystemSynthEngine::masterVolumeLevel (float volume) noexcept
{
    // Truncates rather than rounds: 0.5 gives 63.5 and so 63, while 1.0 gives 127.
    return (int) (juce::jlimit (0.0f, 1.0f, volume) * 127.0f);
}

// Posting only counts its losses; they are logged here, and the exchange makes each line cover the
// time since the last flush. A program change that did not fit counts as 3 events.
void SystemSynthEngine::flushDiagnostics()
{
    if (const int dropped = droppedLongCount.exchange (0); dropped > 0)
        logSystemSynth ("Dropped long/SysEx render message(s): " + juce::String (dropped));
    if (const int overflow = fifoOverflowCount.exchange (0); overflow > 0)
        logSystemSynth ("RT MIDI FIFO overflow, dropped newest event(s): " + juce::String (overflow));
}

juce::String SystemSynthEngine::getDeviceName() const
{
    return worker != nullptr ? worker->getDeviceName() : juce::String();
}

bool SystemSynthEngine::isOpening() const noexcept
{
    return worker != nullptr && worker->openRequested.load();
}

SoundBlock SystemSynthEngine::getOpenFailure() const
{
    // A failed attempt reports the worker's reason. Otherwise an engine that has tried reports
    // nothing, and one that has not yet tried reports what the output knew at construction.
    if (worker != nullptr && hasOpenFailed())
        return worker->getOpenFailure();
    return openTried.load() ? SoundBlock {} : failureBeforeOpen;
}

//==============================================================================
bool SystemSynthEngine::isReady() const noexcept
{
    return deviceOpen.load() && warm.load() && ! programRefreshPending.load();
}

// The first choice set wins: channel override, row program, global program, then the stream's own.
// With only global 40 set and a stream program of 5, channel 1 plays 40 but channel 10, the
// General MIDI drum channel, plays 5; an override or row program does reach channel 10.
int SystemSynthEngine::effectiveProgram (int channel) const noexcept
{
    if (channel < 1 || channel > 16)
        return 0;
    const auto c = (size_t) channel - 1;
    const int override = channelOverrides[c].load();
    if (override >= 0)
        return juce::jmin (override, 127);
    const int row = rowPrograms[c].load();
    if (row >= 0)
        return juce::jmin (row, 127);
    const int global = globalProgram.load();
    if (global >= 0 && channel != 10)
        return juce::jmin (global, 127);
    return juce::jlimit (0, 127, streamPrograms[c].load());
}

// One slot always stays empty, so that equal positions mean empty and never full. In a ring of 8
// with read 6 and write 1, (1 - 6 + 8) % 8 = 3 are queued and 4 are free. The relaxed load of
// writePos suits the posting thread, which is the one that moves it.
int SystemSynthEngine::freeSlots() const noexcept
{
    const int queued = (writePos.load (std::memory_order_relaxed) - readPos.load (std::memory_order_acquire)
                        + fifoCapacity) % fifoCapacity;
    return fifoCapacity - queued - 1;
}

int SystemSynthEngine::numQueued() const noexcept { return fifoCapacity - 1 - freeSlots(); }

// Only one thread may post at a time, since writePos is read and stored without a compare. When
// the ring is full nothing is written and the caller counts the loss.
bool SystemSynthEngine::postSlot (juce::uint8 length, juce::uint8 b0, juce::uint8 b1, juce::uint8 b2) noexcept
{
    const int w = writePos.load (std::memory_order_relaxed);
    const int next = (w + 1) % fifoCapacity;
    if (next == readPos.load (std::memory_order_acquire))
        return false;
    fifo[(size_t) w] = { length, b0, b1, b2 };
    // The release store comes after the bytes, so a worker that sees the new position also sees
    // the whole slot.
    writePos.store (next, std::memory_order_release);
    return true;
}

void SystemSynthEngine::postProgramTriple (int channel) noexcept
{
    // All three messages go in or none, so a bank select is never queued without its program
    // change. For channel 10 the status bytes are 0xb9, 0xb9 and 0xc9.
    if (freeSlots() < 3)
    {
        fifoOverflowCount.fetch_add (3);
        return;
    }
    const auto c = (juce::uint8) (channel - 1);
    postSlot (3, (juce::uint8) (0xb0 | c), 0, 0);
    postSlot (3, (juce::uint8) (0xb0 | c), 32, 0);
    postSlot (2, (juce::uint8) (0xc0 | c), (juce::uint8) effectiveProgram (channel), 0);
}

void SystemSynthEngine::setRowProgramsRealTime (const std::array<int, 16>& programs) noexcept
{
    // A changed program goes into the FIFO like the stream's own, ahead of
    // the row's notes the same block posts, so the first of them already
    // sounds with it.
    for (int channel = 1; channel <= 16; ++channel)
    {
        const auto c = (size_t) channel - 1;
        const int program = juce::jlimit (-1, 127, programs[c]);
        if (rowPrograms[c].load() == program)
            continue;
        const int before = effectiveProgram (channel);
        rowPrograms[c].store (program);
        // Compared by effect, not by value: with an override of 12, a row change to 40 leaves 12
        // in force and posts nothing. While posting is off the program is just stored, and the
        // open sequence sends it later.
        if (realtimeEnabled.load() && effectiveProgram (channel) != before)
            postProgramTriple (channel);
    }
}

void SystemSynthEngine::postRenderBuffer (const juce::MidiBuffer& buffer) noexcept
{
    if (! realtimeEnabled.load())
        return;
    bool wrote = false;
    for (const auto event : buffer)
    {
        const int size = event.numBytes;
        if (size <= 0)
            continue;
        // A slot holds at most three message bytes, so longer messages such as SysEx are counted
        // and dropped.
        if (size >= 4)
        {
            droppedLongCount.fetch_add (1);
            continue;
        }
        const auto* d = event.data;
        const int status = d[0] & 0xf0;
        const int channel = (d[0] & 0x0f) + 1;
        if (status == 0xc0 && size >= 2)
        {
            // Stored before the triple is posted, because that sends effectiveProgram: the
            // stream's choice is heard only if no override, row or global program outranks it.
            streamPrograms[(size_t) channel - 1].store (juce::jmin ((int) d[1], 127));
            const int before = fifoOverflowCount.load();
            postProgramTriple (channel);
            // postProgramTriple returns nothing, so an unchanged overflow count is the sign that
            // it was queued.
            wrote = wrote || fifoOverflowCount.load() == before;
            continue;
        }
        // The stream's own bank selects are left out, because each program change is posted with
        // bank 0.
        if (status == 0xb0 && size >= 2 && (d[1] == 0 || d[1] == 32))
            continue;
        if (postSlot ((juce::uint8) size, d[0], size > 1 ? d[1] : 0, size > 2 ? d[2] : 0))
            wrote = true;
        else
            fifoOverflowCount.fetch_add (1);
    }
    // One wake-up for the whole buffer, and none if nothing was queued.
    if (wrote && worker != nullptr)
        worker->notify();
}
