#pragma once

// CorvaneMasterProcessor: the Radude's juce::AudioProcessor. Every Radude
// instance (the standalone window or one plug-in instance in a DAW) owns
// exactly one. It keeps the AudioProcessor's role (construction and
// destruction in their order, prepareToPlay, processBlock, the saved state
// and the four timers) and hands out the parts that do the work; a caller
// asks the part that owns an operation:
//
//   library()     the library service: start-up, watched folders, scans, the
//                 background cycle, edits, genres and collections, similar
//                 files, relocation, batch rename, the import's library half
//   audition()    auditions: settings, tempo, entry points, the preview ring,
//                 the outputs (synthesiser, preview device) and the DAW
//                 transport follow
//   routing()     the session key, the Radude slot and heartbeat, Receiver
//                 slots, the audition Receiver and the clip hand-off, the
//                 stack rows' routing
//   stack()       the MidiStack: its model, clip slots and engine
//   transforms()  key shift, groove, chord fit, drum map
//   controller()  the MIDI controller input and its adapter
//   savedState(), remote(), updateCheck(), audioState(), registry(),
//   notifications()
//
// Design note
// -----------
// Threads. The constructor, the destructor, the timers and the second stage
// of a state restore run on the message thread; processBlock runs on the
// audio thread and takes no lock and allocates nothing; prepareToPlay,
// releaseResources, getStateInformation and the first stage of
// setStateInformation run on whatever thread the host chooses. What the
// parts share (the stack lock, the shutdown flag, the registry handle, the
// audio thread's state, the editor's callbacks) is the MasterContext, built
// first and destroyed last; each part's header says what it guards.
//
// Audio-thread inputs arrive through the clip slots' triple buffers and
// atomic request flags that processBlock exchanges with false; its outputs
// leave through the two TransportSnapshot triple buffers and atomic counters.
//
// Lifetime of posted work. Every message posted to the message thread holds a
// copy of the shutdown flag and does nothing once the destructor has set it.
//
// The object is large (clip slots, row render states and held-note tables):
// always create it on the heap.

#include "foundation/MidiBootstrap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class MasterAudition;
class MasterContext;
class MasterController;
class MasterLibrary;
class MasterRemote;
class MasterRouting;
class MasterSavedState;
class MasterStack;
class MasterTransformSettings;
class MasterUpdateCheck;
class RegistryHandle;
struct MasterNotifications;
struct ProcessorAudioState;
struct TransportSnapshot;

namespace corvane::controller
{
class MidiInputAdapter;
}

class CorvaneMasterProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numStackRows = 4;
    static constexpr int numClipSlots = 16;

    CorvaneMasterProcessor();
    ~CorvaneMasterProcessor() override;

    //==========================================================================
    // juce::AudioProcessor
    const juce::String getName() const override { return "Corvane Radude"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    // The parts (each lives as long as the processor).

    MasterLibrary& library() noexcept { return *libraryPart; }
    MasterAudition& audition() noexcept { return *auditionPart; }
    MasterRouting& routing() noexcept { return *routingPart; }
    MasterStack& stack() noexcept { return *stackPart; }
    MasterTransformSettings& transforms() noexcept { return *transformsPart; }
    MasterSavedState& savedState() noexcept { return *savedStatePart; }
    MasterRemote& remote() noexcept { return *remotePart; }
    MasterUpdateCheck& updateCheck() noexcept { return *updateCheckPart; }
    MasterController& controller() noexcept { return *controllerPart; }

    /** The audio thread's state: request flags, transports, diagnostics. */
    ProcessorAudioState& audioState() noexcept;
    /** The session registry handle and this Radude's owner fields. */
    RegistryHandle& registry() noexcept;
    /** The editor's notification callbacks. */
    MasterNotifications& notifications() noexcept;

    //==========================================================================
    // What a browser window takes as already seen when it opens, and then
    // watches from its timer (message thread, no lock). The pending update
    // version is updateCheck().getPendingUpdateNotice().

    struct CellShortenedNotice
    {
        juce::uint64 sequence = 0;   // raised once per clip over 4096 notes handed to playback
        juce::uint32 noteTotal = 0;  // that clip's note count
    };

    /** Raised when a remote "set_groove" or "set_keyshift" changed something. */
    juce::uint32 getGrooveRemoteChangeCount() const noexcept;
    juce::uint32 getKeyShiftRemoteChangeCount() const noexcept;
    CellShortenedNotice getCellShortenedNotice() const noexcept;
    /** The controller input's adapter; null only while the processor is
        being made or destroyed. */
    corvane::controller::MidiInputAdapter* getMidiInputAdapter() const noexcept;

    /** The library's idle and cycle timing and the second-Radude warning
        read this clock (milliseconds since 1970); tests replace it (null
        restores the system clock). */
    void setWallClock (std::function<juce::int64()> clock);

    const juce::String& getInstanceToken() const noexcept;
    const juce::String& getLoopbackToken() const noexcept { return loopbackToken; }
    bool isGhostMopEnabled() const noexcept { return ghostMopEnabled; }

private:
    class ProcessorTimer;

    /** Opens the session registry, claims or confirms the Radude slot with
        its heartbeat and starts the adopt timer unless it runs (which also
        warns of a second Radude and finds Receivers). Message thread. */
    void startInstanceChecks();

    // First: the synthesiser and the preview device need JUCE's MIDI service
    // until they are gone.
    MidiBootstrap::Holder midiBootstrapHolder;

    const juce::String loopbackToken;
    bool ghostMopEnabled = false;

    // Built first and destroyed last: every part holds a reference.
    std::unique_ptr<MasterContext> context;

    // Declared so that what the destructor leaves goes as it always went:
    // the stack (engine, clip slots, row renderers) before the audition
    // (stack seam, player), before the routing tables.
    std::unique_ptr<MasterTransformSettings> transformsPart;
    std::unique_ptr<MasterRouting> routingPart;
    std::unique_ptr<MasterAudition> auditionPart;
    std::unique_ptr<MasterStack> stackPart;
    std::unique_ptr<MasterSavedState> savedStatePart;
    std::unique_ptr<MasterLibrary> libraryPart;
    std::unique_ptr<MasterUpdateCheck> updateCheckPart;
    // Destroyed early in the destructor: its adapter releases the registry's
    // controller owner field before the registry closes.
    std::unique_ptr<MasterController> controllerPart;

    std::unique_ptr<ProcessorTimer> adoptTimer, transportFollowTimer, stackFollowTimer, backgroundScanTimer;

    // Declared last: the server's commands reach the parts, so the
    // destructor stops it before anything else goes.
    std::unique_ptr<MasterRemote> remotePart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneMasterProcessor)
};
