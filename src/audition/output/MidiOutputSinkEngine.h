#pragma once

// The preview device's engine: its worker thread, FIFO, commands and device
// check (see MidiOutputSink.h). Tests build one with autoStart off and run
// serviceStep themselves.

#include "audition/output/MidiOutputSink.h"

#include <juce_core/juce_core.h>

class MidiOutputSink::Engine final : public juce::Thread
{
public:
    static constexpr int fifoCapacity = 2048;

    Engine (std::unique_ptr<DeviceIo> device, bool autoStart, std::unique_ptr<Clock> clock);
    ~Engine() override;

    // Message thread.
    void selectDevice (const juce::String& identifier, const juce::String& name);
    void enqueue (Command command);
    void checkDevice();
    bool takeSavePending();
    /** Stops the worker (3000 ms); false when it had to be abandoned. */
    bool stopWorker();

    // Audio thread.
    bool post (const juce::uint8* bytes, int length, int token) noexcept;

    // Worker thread (tests call it directly).
    bool serviceStep();

    std::atomic<bool> offline { false };
    std::atomic<bool> silenceRequested { false };
    std::atomic<bool> recoveryPending { false };
    std::atomic<int> status { 0 };
    std::atomic<int> openToken { 0 };
    std::atomic<int> nextToken { 1 };
    std::atomic<int> selectionGeneration { 0 };
    std::atomic<int> droppedLongCount { 0 }, overflowCount { 0 };

    mutable std::mutex selectionLock;
    juce::String selectedId, selectedName, openDeviceName;
    bool savePending = false;

private:
    void run() override;
    bool processCommands();
    bool drain();
    void discardFifo();
    void openSelected (const Command& command);
    void closeDevice (int newStatus);
    void sendAllNotesOff();
    void stopTestChord();
    bool fifoEmpty() const noexcept;

    std::unique_ptr<DeviceIo> device;
    std::unique_ptr<Clock> clock;
    const bool autoStart;
    std::atomic<bool> stopping { false };

    std::array<std::array<juce::uint8, 8>, fifoCapacity> fifo {};
    std::atomic<int> readPos { 0 }, writePos { 0 };
    int currentToken = 0;
    juce::uint32 lastOverflowLogMs = 0;
    bool testNoteActive = false;
    juce::uint32 testNoteEndMs = 0;

    std::mutex commandLock;
    std::vector<Command> commands;
};
