/*
 * Carries MIDI from the caller's blocks to one output device through a worker thread. postBlock
 * stamps short messages with the current open token and puts them into a lock-free ring; the
 * worker drains it and sends those whose token still matches. Opening, closing, silencing and the
 * test chord travel apart from this, as commands in a locked list that each step handles before
 * the ring. A selection generation voids an open that a newer choice has overtaken. A periodic
 * check compares the selected device with the listed ones and queues a reopen or a close for the
 * worker.
 */
#include "audition/output/MidiOutputSink.h"

#include "audition/output/JuceDeviceIo.h"
#include "audition/output/MidiOutputSinkEngine.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/MidiBootstrap.h"

namespace
{
constexpr int checkPeriodMs = 2000;
constexpr int sinkStopTimeoutMs = 3000;
constexpr juce::uint32 testNoteLengthMs = 1000;
constexpr int testChord[] = { 60, 64, 67 };

void logMidiOutSink (const juce::String& text) { CorvaneLog::log ("[MidiOutSink] " + text); }

// The signed difference stays right when the millisecond counter wraps: with a deadline of
// 0xFFFFFFF0 and now at 5 it is 21, so reached; the other way round it is -21. The two times must
// lie less than 2^31 ms apart.
bool deadlineReached (juce::uint32 now, juce::uint32 deadline) { return (juce::int32) (now - deadline) >= 0; }

// A missing key and a value that is not a string both give an empty string, which callers treat as
// nothing remembered.
juce::String settingText (const juce::var& settings, const char* key)
{
    const auto v = settings.getProperty (key, {});
    return v.isString() ? v.toString() : juce::String();
}
} // namespace

//==============================================================================
MidiOutputSink::Engine::Engine (std::unique_ptr<DeviceIo> d, bool start, std::unique_ptr<Clock> c)
    : juce::Thread ("Corvane MIDI Out Sink"), device (std::move (d)),
      clock (c != nullptr ? std::move (c) : std::make_unique<RealClock>()), autoStart (start)
{
}

MidiOutputSink::Engine::~Engine()
{
    // The thread has to end before the device is closed here, because run uses the device up to
    // its last line.
    stopThread (sinkStopTimeoutMs);
    if (device != nullptr)
        device->close();
}

void MidiOutputSink::Engine::selectDevice (const juce::String& identifier, const juce::String& name)
{
    // Clearing the token makes postBlock stop queueing at once, before the worker gets to the
    // command. Raising the generation voids opens still waiting: after picking A (1) and then B
    // (2), A's command finds 2 and returns without opening A.
    openToken = 0;
    const int generation = ++selectionGeneration;
    {
        std::lock_guard<std::mutex> guard (selectionLock);
        selectedId = identifier;
        selectedName = name;
    }
    if (identifier.isNotEmpty() || name.isNotEmpty())
    {
        MidiBootstrap::ensure();
        enqueue ({ Command::open, identifier, name, 0, generation });
    }
    else
        enqueue ({ Command::close, {}, {}, statusNone, generation });
}

void MidiOutputSink::Engine::enqueue (Command command)
{
    if (stopping.load())
        return;
    {
        std::lock_guard<std::mutex> guard (commandLock);
        commands.push_back (std::move (command));
    }
    // The worker starts with the first command, not with the constructor.
    if (autoStart && ! isThreadRunning())
        startThread (juce::Thread::Priority::high);
    notify();
}

bool MidiOutputSink::Engine::takeSavePending()
{
    // Reading and clearing under one lock lets a healed selection be saved once, though both
    // timerCallback and flushDiagnostics ask.
    std::lock_guard<std::mutex> guard (selectionLock);
    const bool pending = savePending;
    savePending = false;
    return pending;
}

// Producer side of the ring, for one thread at a time. It takes no lock and does not wake the
// worker, which finds the event on its next step. The length must be 1 to 3, as the token begins
// at byte 4 of the slot.
bool MidiOutputSink::Engine::post (const juce::uint8* bytes, int length, int token) noexcept
{
    const int w = writePos.load (std::memory_order_relaxed);
    const int next = (w + 1) % fifoCapacity;
    // One slot stays free so that a full ring differs from an empty one, where both positions are
    // equal. When full, the newest event is dropped; it may have been a note-off, so
    // recoveryPending asks the worker to silence the device later.
    if (next == readPos.load (std::memory_order_acquire))
    {
        overflowCount.fetch_add (1);
        recoveryPending = true;
        return false;
    }
    auto& slot = fifo[(size_t) w];
    slot.fill (0);
    slot[0] = (juce::uint8) length;
    for (int i = 0; i < length; ++i)
        slot[(size_t) i + 1] = bytes[i];
    std::memcpy (slot.data() + 4, &token, 4);
    // The release store publishes the filled slot: a worker that sees the new position also sees
    // the bytes.
    writePos.store (next, std::memory_order_release);
    return true;
}

bool MidiOutputSink::Engine::fifoEmpty() const noexcept
{
    return readPos.load (std::memory_order_acquire) == writePos.load (std::memory_order_acquire);
}

void MidiOutputSink::Engine::discardFifo()
{
    // Only the consumer moves the read position, up to where the producer is.
    readPos.store (writePos.load (std::memory_order_acquire), std::memory_order_release);
}

//==============================================================================
void MidiOutputSink::Engine::run()
{
    // Sleeps only after a step that found nothing to do. Commands end the wait through notify,
    // while ring events may sit for about 2 ms.
    while (! threadShouldExit())
        if (! serviceStep())
            wait (2);
    // stopWorker queues a close and then signals the exit, so the loop can end with that command
    // unhandled; this last pass carries it out.
    processCommands();
    if (device != nullptr)
        device->close();
}

bool MidiOutputSink::Engine::serviceStep()
{
    bool work = processCommands();

    // Set by setOfflineRender when offline rendering begins. The messages sent here silence the
    // test chord as well, so its flag is cleared without separate note-offs.
    if (silenceRequested.exchange (false))
    {
        if (device->isOpen())
        {
            logMidiOutSink ("Offline render started: silencing the device");
            sendAllNotesOff();
        }
        testNoteActive = false;
        work = true;
    }

    work = drain() || work;

    // The flag is cleared before the ring is looked at, so an overflow arriving meanwhile sets it
    // again. Silencing waits for an empty ring, since note-ons still queued would sound after it;
    // until then the flag is put back.
    if (recoveryPending.load() && device->isOpen() && recoveryPending.exchange (false))
    {
        if (fifoEmpty())
        {
            logMidiOutSink ("Recovering from queue overflow: sending all notes off");
            sendAllNotesOff();
        }
        else
            recoveryPending = true;
    }

    if (testNoteActive && deadlineReached (clock->nowMs(), testNoteEndMs))
    {
        stopTestChord();
        testNoteActive = false;
        logMidiOutSink ("Test note finished");
    }

    if (overflowCount.load() > 0)
    {
        const auto now = clock->nowMs();
        // Logs at most about once a second, with 0 standing for not logged yet. Drops in between
        // keep adding to the counter and appear in the next line.
        if (lastOverflowLogMs == 0 || now - lastOverflowLogMs > 999u)
        {
            lastOverflowLogMs = now;
            logMidiOutSink ("Queue overflow, dropped newest event(s): " + juce::String (overflowCount.exchange (0)));
        }
    }
    return work;
}

bool MidiOutputSink::Engine::processCommands()
{
    std::vector<Command> batch;
    {
        std::lock_guard<std::mutex> guard (commandLock);
        // Swapping the list out keeps the lock short: slow device calls then do not hold up a
        // thread that is in enqueue.
        batch.swap (commands);
    }
    if (batch.empty())
        return false;
    for (const auto& c : batch)
    {
        switch (c.kind)
        {
            case Command::open:
                openSelected (c);
                break;
            case Command::close:
                closeDevice (c.status);
                break;
            case Command::allNotesOff:
                // Events already waiting would start notes again after the silencing, so they go
                // first.
                discardFifo();
                sendAllNotesOff();
                break;
            case Command::testNoteOn:
                // A test note queued for an earlier selection must not sound on the device chosen
                // since, nor during an offline render.
                if (c.generation == selectionGeneration.load() && openToken.load() != 0 && device->isOpen()
                    && ! offline.load())
                {
                    if (testNoteActive)
                        stopTestChord();
                    for (int note : testChord)
                        device->send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
                    testNoteActive = true;
                    testNoteEndMs = clock->nowMs() + testNoteLengthMs;
                    logMidiOutSink ("Test note started");
                }
                break;
            case Command::testNoteOff:
                if (testNoteActive)
                {
                    stopTestChord();
                    testNoteActive = false;
                    logMidiOutSink ("Test note stopped");
                }
                break;
            default:
                break;
        }
    }
    return true;
}

bool MidiOutputSink::Engine::drain()
{
    // With the device closed or a render offline the events are thrown away, not kept; otherwise
    // stale notes would burst out on reopening.
    if (! device->isOpen() || offline.load())
    {
        const bool any = ! fifoEmpty();
        discardFifo();
        return any;
    }
    int taken = 0;
    // Bounds one call, four full batches of 128 making 512, so that a steady stream cannot keep
    // commands and the test note's deadline waiting.
    while (taken < 512)
    {
        int r = readPos.load (std::memory_order_relaxed);
        const int w = writePos.load (std::memory_order_acquire);
        if (r == w)
            break;
        std::array<std::array<juce::uint8, 8>, 128> copied;
        int n = 0;
        while (r != w && n < 128)
        {
            copied[(size_t) n++] = fifo[(size_t) r];
            r = (r + 1) % fifoCapacity;
        }
        // The batch has been copied, so its slots go back to the producer before the slower sends
        // begin.
        readPos.store (r, std::memory_order_release);
        taken += n;
        for (int i = 0; i < n; ++i)
        {
            const auto& slot = copied[(size_t) i];
            int token = 0;
            std::memcpy (&token, slot.data() + 4, 4);
            // Events stamped for an earlier opening are dropped: one queued under token 3 is not
            // sent once the device has been opened again as 4.
            if (slot[0] >= 1 && slot[0] <= 3 && token == currentToken)
                device->send (juce::MidiMessage (slot.data() + 1, slot[0], 0.0));
        }
    }
    return taken > 0;
}

void MidiOutputSink::Engine::sendAllNotesOff()
{
    if (! device->isOpen())
        return;
    // Sustain (64) is lifted first, so that all notes off (123) is not held by the pedal; all
    // sound off (120) then cuts the tails. That makes 48 messages over 16 channels.
    for (int ch = 1; ch <= 16; ++ch)
        for (int cc : { 64, 123, 120 })
            device->send (juce::MidiMessage::controllerEvent (ch, cc, 0));
}

void MidiOutputSink::Engine::stopTestChord()
{
    if (! device->isOpen())
        return;
    for (int note : testChord)
        device->send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
}

// Silences and closes the old device before anything can fail, so every early return leaves no
// device open. The identifier is tried first, then the name, as a replugged device may come back
// under a new identifier.
void MidiOutputSink::Engine::openSelected (const Command& c)
{
    sendAllNotesOff();
    testNoteActive = false;
    device->close();
    discardFifo();
    {
        std::lock_guard<std::mutex> guard (selectionLock);
        openDeviceName.clear();
    }
    if (c.generation != selectionGeneration.load())
        return;
    if (! MidiBootstrap::isReady())
    {
        MidiBootstrap::ensure();
        return;
    }

    const auto outputs = device->listOutputs();
    const DeviceInfo* found = nullptr;
    bool healed = false;
    if (c.identifier.isNotEmpty())
        for (const auto& d : outputs)
            if (d.identifier == c.identifier)
            {
                found = &d;
                break;
            }
    // Among devices of the same name the first listed one wins.
    if (found == nullptr && c.name.isNotEmpty())
        for (const auto& d : outputs)
            if (d.name == c.name)
            {
                found = &d;
                healed = true;
                break;
            }

    if (found == nullptr)
    {
        status = statusMissing;
        juce::String available;
        for (const auto& d : outputs)
            available << d.name << ", ";
        logMidiOutSink ("Device not found: " + (c.name.isNotEmpty() ? c.name : c.identifier) + ". Available: "
                        + (outputs.empty() ? juce::String ("none") : available));
        return;
    }

    if (healed)
        logMidiOutSink ("Healed device over name: " + found->name + " (new identifier " + found->identifier
                        + ", stale was " + c.identifier + ")");
    if (! device->open (found->identifier))
    {
        status = statusFailed;
        logMidiOutSink ("Device found but would not open: " + found->name);
        return;
    }
    sendAllNotesOff();
    // Opening can take time, so the generation is compared again: if the user chose something else
    // meanwhile, this device is closed and the newer command takes over.
    if (c.generation != selectionGeneration.load())
    {
        device->close();
        return;
    }
    {
        std::lock_guard<std::mutex> guard (selectionLock);
        openDeviceName = found->name;
        // The identifier actually found replaces a stale one. After a match by name, savePending
        // leaves writing it to the settings to timerCallback or flushDiagnostics.
        selectedId = found->identifier;
        selectedName = found->name;
        if (healed)
            savePending = true;
    }
    const int token = nextToken.fetch_add (1);
    // drain compares with currentToken, while openToken is what postBlock stamps on events; a
    // non-zero value there lets queueing begin.
    currentToken = token;
    openToken = token;
    status = statusOpen;
    recoveryPending = false;
    logMidiOutSink ("Opened: " + found->name);
}

void MidiOutputSink::Engine::closeDevice (int newStatus)
{
    sendAllNotesOff();
    testNoteActive = false;
    device->close();
    discardFifo();
    recoveryPending = false;
    {
        std::lock_guard<std::mutex> guard (selectionLock);
        openDeviceName.clear();
        // Only statusNone forgets the selection. With statusMissing it stays, so that checkDevice
        // can recognise the device when it returns.
        if (newStatus == statusNone)
        {
            selectedId.clear();
            selectedName.clear();
        }
    }
    status = newStatus;
}

// Lists the devices and compares them with the selection, but leaves opening and closing to the
// worker through commands.
void MidiOutputSink::Engine::checkDevice()
{
    juce::String id, name;
    {
        std::lock_guard<std::mutex> guard (selectionLock);
        id = selectedId;
        name = selectedName;
    }
    if (id.isEmpty() && name.isEmpty())
        return;
    if (! MidiBootstrap::isReady())
    {
        MidiBootstrap::ensure();
        return;
    }
    const auto outputs = device->listOutputs();
    bool idFound = false, nameFound = false;
    for (const auto& d : outputs)
    {
        idFound = idFound || (id.isNotEmpty() && d.identifier == id);
        nameFound = nameFound || (name.isNotEmpty() && d.name == name);
    }
    // The generation is passed on, not raised, so a selection made before the worker gets there
    // voids the queued open.
    const int generation = selectionGeneration.load();
    if (idFound)
    {
        // The device is listed but not open, for example plugged in again after statusMissing, so
        // it is opened anew.
        if (status.load() != statusOpen)
            enqueue ({ Command::open, id, name, 0, generation });
    }
    else if (nameFound)
    {
        openToken = 0;
        logMidiOutSink ("Selected identifier is gone, healing over name: " + name);
        enqueue ({ Command::open, id, name, 0, generation });
    }
    else if (status.load() != statusMissing)
    {
        openToken = 0;
        logMidiOutSink ("Device disappeared: " + (name.isNotEmpty() ? name : id));
        enqueue ({ Command::close, {}, {}, statusMissing, generation });
        // Set here without waiting for the worker, so that the next check does not queue a second
        // close.
        status = statusMissing;
    }
}

// Returns whether the worker has ended, which decides if the engine may be deleted. Without a
// running thread the close is done on the calling one.
bool MidiOutputSink::Engine::stopWorker()
{
    openToken = 0;
    if (! isThreadRunning())
    {
        stopping = true;
        {
            std::lock_guard<std::mutex> guard (commandLock);
            commands.clear();
        }
        closeDevice (statusNone);
        return true;
    }
    stopping = true;
    {
        std::lock_guard<std::mutex> guard (commandLock);
        // Pending commands give way to a single close, so the worker does not open a device on its
        // way out.
        commands.clear();
        commands.push_back ({ Command::close, {}, {}, statusNone, selectionGeneration.load() });
    }
    signalThreadShouldExit();
    notify();
    return waitForThreadToExit (sinkStopTimeoutMs);
}

//==============================================================================
MidiOutputSink::MidiOutputSink() : MidiOutputSink (std::make_unique<JuceDeviceIo>(), nullptr) {}

MidiOutputSink::MidiOutputSink (std::unique_ptr<DeviceIo> device, std::unique_ptr<Clock> clock, bool autoStart,
                                bool startCheckTimer)
    : engine (new Engine (std::move (device), autoStart, std::move (clock)))
{
    if (startCheckTimer)
        startTimer (checkPeriodMs);
}

MidiOutputSink::~MidiOutputSink()
{
    // The timer stops first because its callback uses the engine.
    stopTimer();
    // A worker stuck past the timeout still uses the engine's members; deleting it would pull them
    // from under the thread, so it is leaked instead.
    if (engine->stopWorker())
        delete engine;
    else
        logMidiOutSink ("Worker did not stop within " + juce::String (sinkStopTimeoutMs)
                        + "ms -- abandoning (leaked engine + thread)");
    engine = nullptr;
}

void MidiOutputSink::timerCallback()
{
    engine->checkDevice();
    if (engine->takeSavePending())
        saveSelectedDevice();
}

void MidiOutputSink::selectDevice (const juce::String& identifier, const juce::String& name)
{
    engine->selectDevice (identifier, name);
}

void MidiOutputSink::saveSelectedDevice()
{
    juce::String id, name;
    {
        // Both values are copied under one lock, so they belong to the same selection, and the
        // settings are updated after it is released.
        std::lock_guard<std::mutex> guard (engine->selectionLock);
        id = engine->selectedId;
        name = engine->selectedName;
    }
    CorvaneSettings().update ([&] (juce::DynamicObject& root)
                              {
                                  root.setProperty ("midiPreviewOutputId", id);
                                  root.setProperty ("midiPreviewOutputName", name);
                              });
}

void MidiOutputSink::restoreRememberedDevice()
{
    CorvaneSettings settings;
    const auto id = settingText (settings.load(), "midiPreviewOutputId");
    const auto name = settingText (settings.load(), "midiPreviewOutputName");
    if (id.isEmpty() && name.isEmpty())
        return;
    logMidiOutSink ("Restoring remembered device: " + (name.isNotEmpty() ? name : id));
    selectDevice (id, name);
}

void MidiOutputSink::startTestNote() { engine->enqueue ({ Command::testNoteOn, {}, {}, 0, engine->selectionGeneration.load() }); }
void MidiOutputSink::stopTestNote() { engine->enqueue ({ Command::testNoteOff, {}, {}, 0, engine->selectionGeneration.load() }); }

void MidiOutputSink::allNotesOff()
{
    // With nothing selected no command is queued, which would otherwise start the worker for
    // nothing.
    if (getSelectedId().isNotEmpty() || getSelectedName().isNotEmpty())
        engine->enqueue ({ Command::allNotesOff, {}, {}, 0, engine->selectionGeneration.load() });
}

juce::String MidiOutputSink::getSelectedId() const
{
    std::lock_guard<std::mutex> guard (engine->selectionLock);
    return engine->selectedId;
}

juce::String MidiOutputSink::getSelectedName() const
{
    std::lock_guard<std::mutex> guard (engine->selectionLock);
    return engine->selectedName;
}

juce::String MidiOutputSink::getOpenDeviceName() const
{
    std::lock_guard<std::mutex> guard (engine->selectionLock);
    return engine->openDeviceName;
}

bool MidiOutputSink::isOpen() const noexcept { return engine->openToken.load() != 0; }
int MidiOutputSink::getStatus() const noexcept { return engine->status.load(); }

void MidiOutputSink::flushDiagnostics()
{
    // postBlock only counts what it drops; the count is logged and reset here, away from its
    // thread.
    if (const int dropped = engine->droppedLongCount.exchange (0); dropped > 0)
        logMidiOutSink ("Dropped long/SysEx message(s): " + juce::String (dropped));
    if (engine->takeSavePending())
        saveSelectedDevice();
}

void MidiOutputSink::setOfflineRender (bool offline) noexcept
{
    const bool was = engine->offline.exchange (offline);
    // Only the change from off to on asks for silence; repeated calls with true do not send it
    // again.
    if (offline && ! was)
        engine->silenceRequested = true;
}

void MidiOutputSink::postBlock (const juce::MidiBuffer& buffer) noexcept
{
    if (engine->offline.load())
        return;
    // Read once, so the whole block carries one token; if the device changes midway, drain drops
    // the events of the old one.
    const int token = engine->openToken.load();
    for (const auto event : buffer)
    {
        if (event.numBytes <= 0)
            continue;
        // A ring slot holds three MIDI bytes, so a six-byte SysEx is counted and skipped, even
        // while no device is open.
        if (event.numBytes >= 4)
        {
            engine->droppedLongCount.fetch_add (1);
            continue;
        }
        if (token != 0)
            engine->post (event.data, event.numBytes, token);
    }
}
