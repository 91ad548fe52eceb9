#pragma once

// What the DAW setup call-out shows and the hooks through which its controls
// act. The browser window builds a fresh state from the processor each time
// the call-out opens or anything it shows changes; the call-out keeps its own
// copy and never changes a setting itself.

#include "ui/inspector/output/OutputChoice.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

struct DawSetupState
{
    static constexpr int numRows = 4;

    /** A live Receiver as a place where browser files can play. */
    struct Target
    {
        juce::String uuid, name;
        bool online = true;
        bool rowPlaying = false;  // the MidiStack row routed to it plays
        bool selected = false;    // it is the audition output now
    };

    /** Where one MidiStack row plays. */
    struct Row
    {
        juce::String name, targetText, channelText;
    };

    /** What the controls of the call-out call; the window fills them. */
    struct Hooks
    {
        std::function<void (bool)> onDawSyncChanged;
        std::function<void (bool)> onFollowTransportChanged;
        std::function<void (bool midiStack)> onFollowSourceChanged;
        std::function<void (int quantization)> onLaunchQuantizationChanged;  // 0 bar, 1 beat, 2 song
        std::function<void (int kind, const juce::String& uuid)> onPreviewTargetChosen;
        std::function<void()> onDone, onAutoAssign, onOpenMidiStack;
    };

    juce::String title;  // the DAW's name; empty standalone or when the host does not tell
    bool isPlugin = false;
    bool dawSyncEnabled = false;
    bool transportFollow = false;
    bool followSourceIsMidiStack = false;
    int launchQuantization = 1;
    int previewKind = output_choice::kindSynth;
    std::vector<Target> targets;
    std::array<Row, numRows> rows;
    Hooks hooks;
};

/** One reading of the MidiStack rows, taken by the window. */
struct DawSetupRowsReading
{
    std::array<juce::String, DawSetupState::numRows> names;
    std::array<bool, DawSetupState::numRows> playing {};
    std::array<bool, DawSetupState::numRows> usesSynth {};
    std::array<int, DawSetupState::numRows> channels {};
};

/** The state (without hooks) from the output reading, the launch
    quantisation, the routing map (Receiver uuid to row) and the rows. */
DawSetupState buildDawSetupState (const output_choice::OutputState& output, int launchQuantization,
                                  const std::map<juce::String, int>& routing, const DawSetupRowsReading& rows);
