#pragma once

// What the audition output chooser shows, computed from one reading of the
// processor's output state: the items of the picker and the selected one,
// the picker's caption, the status line beside it, the text of the DAW setup
// button, the signature that tells whether anything shown changed, and the
// target texts of the DAW setup rows. Pure functions; the browser window
// reads the processor, fills OutputState and hands the results on.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace output_choice
{
/** Output targets as the processor numbers them. */
enum Target
{
    targetSynth = 0,
    targetReceiver = 1,
    targetDirect = 2,
};

/** Item kinds of the picker (and preview kinds of the DAW setup panel). */
enum Kind
{
    kindThisTrack = 0,
    kindSynth = 1,
    kindReceiver = 2,
};

struct Receiver
{
    juce::String uuid;
    juce::String displayName;
    int slot = -1;
};

/** One item of the picker. */
struct Item
{
    int kind = kindSynth;
    juce::String uuid;        // Receivers only
    juce::String label;
    int slot = -1;            // registry slot; -1 for the others and an offline Receiver
    bool online = true;       // false only for a Receiver that is gone
    bool deviceOpen = false;  // synthesiser item: the preview MIDI device is open
    bool unavailable = false; // nothing chosen here would be heard (see OutputState::silentText)
};

struct OutputState
{
    bool isPlugin = false;
    /** The DAW's display name; empty in the standalone build or when the host
        reports no description. */
    juce::String dawName;

    int target = targetSynth;
    juce::String storedReceiverUuid;
    int gmProgram = -1;  // -1: the file's own program
    bool gmDrums = false;

    bool playing = false;
    int playingProgram = -1;       // -1: the playing clip has none
    bool playingAutoDrums = false; // the playing clip was routed to drums automatically

    bool deviceOpen = false;
    juce::String deviceIdentifier, deviceName;
    /** Previews go to the built-in synthesiser, and it could not open: no
        audio output took it. */
    bool builtInUnavailable = false;
    /** No audio device runs (the standalone program): no item would be heard. */
    bool noAudioDevice = false;
    /** Why nothing would be heard (the whole message, and a few words for
        the chip); empty while previews can sound. */
    juce::String silentText, silentShortText;

    bool dawSync = false;
    bool followTransport = false;
    int followSource = 2;  // 1 MidiStack, 2 Browser

    std::vector<Receiver> receivers;
};

std::vector<Item> buildItems (const OutputState& state);

/** The item the current target names, clamped to the list. */
int selectedIndex (const OutputState& state, const std::vector<Item>& items);

/** The picker's caption: "Drums", "Auto", "Auto (Drums)", "Auto (<program>)"
    or the fixed program's name; programName turns a program number into its
    text. While nothing would be heard, the few words that say why instead. */
juce::String chipLabel (const OutputState& state, const std::function<juce::String (int)>& programName);

/** What the picker's tooltip says. */
juce::String pickerTooltip (const OutputState& state);

/** Parts joined by " · ": how many Receivers (after the DAW's name in a host
    that names itself), then in a plug-in the sync state. */
juce::String statusLine (const OutputState& state);

/** "DAW setup", or "<DAW> setup" in a host that names itself. */
juce::String dawSetupButtonText (const OutputState& state);

/** Equal for two states exactly when everything shown is equal. */
juce::String signature (const OutputState& state);

/** The DAW setup panel's kind for the current target. */
int previewKind (const OutputState& state);

/** Target and channel texts of one MidiStack row in the DAW setup panel.
    routedUuid is the Receiver routed to the row, empty for none. */
struct RowTexts
{
    juce::String targetText, channelText;
};
RowTexts rowTexts (bool rowUsesSynth, const juce::String& routedUuid, int midiChannel, bool isPlugin,
                   const std::vector<Receiver>& receivers);
} // namespace output_choice
