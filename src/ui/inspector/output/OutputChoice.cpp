/*
 * Turns a snapshot of the output state into items and texts, keeping nothing between calls.
 * buildItems fixes the order that selectedIndex counts on: the synthesiser first, this track next
 * in a plug-in, then the Receivers, with a missing chosen Receiver last. The list given to
 * selectedIndex must therefore come from buildItems on the same state. previewKind derives the
 * kind from the target without a list, and findReceiver tells both buildItems and rowTexts whether
 * a Receiver is still present.
 */
#include "ui/inspector/output/OutputChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace output_choice
{
namespace
{
// The result points into the caller's vector, so it holds only while that vector lives unchanged.
const Receiver* findReceiver (const std::vector<Receiver>& receivers, const juce::String& uuid)
{
    for (const auto& r : receivers)
        if (r.uuid == uuid)
            return &r;
    return nullptr;
}

bool hostNamesItself (const OutputState& state) { return state.isPlugin && state.dawName.isNotEmpty(); }

const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");
} // namespace

std::vector<Item> buildItems (const OutputState& state)
{
    std::vector<Item> items;
    Item synth;
    synth.kind = kindSynth;
    synth.label = state.deviceOpen ? state.deviceName : juce::String ("GM");
    synth.deviceOpen = state.deviceOpen;
    // An open MIDI device makes up for a built-in synthesiser that could not open, but not for a
    // missing audio device, which marks the other items unavailable too.
    synth.unavailable = state.noAudioDevice || (state.builtInUnavailable && ! state.deviceOpen);
    items.push_back (synth);

    if (state.isPlugin)
    {
        Item track;
        track.kind = kindThisTrack;
        track.unavailable = state.noAudioDevice;
        items.push_back (track);
    }

    for (const auto& r : state.receivers)
    {
        Item item;
        item.kind = kindReceiver;
        item.uuid = r.uuid;
        item.label = r.displayName.isNotEmpty() ? r.displayName : TRANS ("Receiver");
        item.slot = r.slot;
        item.unavailable = state.noAudioDevice;
        items.push_back (item);
    }

    // A chosen Receiver that has gone stays the target: it is shown, but
    // cannot be chosen again until it comes back.
    if (state.target == targetReceiver && findReceiver (state.receivers, state.storedReceiverUuid) == nullptr)
    {
        Item gone;
        gone.kind = kindReceiver;
        gone.uuid = state.storedReceiverUuid;
        gone.label = state.storedReceiverUuid.isNotEmpty() ? TRANS ("Receiver (offline)") : TRANS ("Receiver");
        gone.online = false;
        gone.unavailable = state.noAudioDevice;
        items.push_back (gone);
    }
    return items;
}

int selectedIndex (const OutputState& state, const std::vector<Item>& items)
{
    int index = 0;
    if (state.target == targetReceiver)
    {
        for (int i = 0; i < (int) items.size(); ++i)
            if (items[(size_t) i].kind == kindReceiver && items[(size_t) i].online && items[(size_t) i].uuid == state.storedReceiverUuid)
                index = i;
        // Index 0 is the synthesiser, so 0 here means no live Receiver matched. The last item is
        // offline only when buildItems appended the missing one: with the synthesiser, this track,
        // one live Receiver and the gone one, the result is 3.
        if (index == 0 && ! items.empty() && ! items.back().online)
            index = (int) items.size() - 1;
    }
    else if (state.target == targetDirect && state.isPlugin)
    {
        for (int i = 0; i < (int) items.size(); ++i)
            if (items[(size_t) i].kind == kindThisTrack)
                index = i;
    }
    // For an empty list the inner jmax lifts the upper limit from -1 to 0. The result is then 0,
    // which is not a valid index, so callers must check for an empty list.
    return juce::jlimit (0, juce::jmax (0, (int) items.size() - 1), index);
}

juce::String chipLabel (const OutputState& state, const std::function<juce::String (int)>& programName)
{
    // Silence outranks the instrument, but only when there is a short text to show; otherwise the
    // usual caption follows.
    if ((state.builtInUnavailable || state.noAudioDevice) && state.silentShortText.isNotEmpty())
        return state.silentShortText;
    if (state.gmDrums)
        return TRANS ("Drums");
    // Program 0 is a real program, hence >= 0. programName must be callable here and in the last
    // return, as calling an empty std::function throws.
    if (state.gmProgram >= 0)
        return programName (state.gmProgram);
    if (state.playing && state.playingAutoDrums)
        return TRANS ("Auto (Drums)");
    if (! state.playing || state.playingProgram < 0)
        return TRANS ("Auto");
    return TRANS ("Auto") + " (" + programName (state.playingProgram) + ")";
}

juce::String pickerTooltip (const OutputState& state)
{
    const auto choose = TRANS ("Choose what you hear when you click a file - this does not route the MidiStack rows");
    if (state.silentText.isEmpty())
        return choose;
    return state.silentText + "\n" + choose;
}

juce::String statusLine (const OutputState& state)
{
    const auto count = (int) state.receivers.size();
    // Two Receivers in a plug-in whose host is named "Host", with sync on and followSource 1, give
    // "Host · 2 Receivers · DAW sync · MidiStack follows transport".
    juce::StringArray parts;
    if (hostNamesItself (state))
    {
        parts.add (state.dawName);
        parts.add (count == 1 ? TRANS ("1 Receiver") : TRANS ("%d Receivers").replace ("%d", juce::String (count)));
    }
    else if (count == 0)
        parts.add (TRANS ("No Receivers detected"));
    else
        parts.add (count == 1 ? TRANS ("1 Receiver detected in DAW")
                              : TRANS ("%d Receivers detected in DAW").replace ("%d", juce::String (count)));

    if (state.isPlugin)
    {
        if (! state.dawSync)
            parts.add (TRANS ("No sync"));
        else
        {
            parts.add (TRANS ("DAW sync"));
            if (state.followTransport)
                parts.add (state.followSource == 1 ? TRANS ("MidiStack follows transport") : TRANS ("Browser follows transport"));
        }
    }
    return parts.joinIntoString (dot);
}

juce::String dawSetupButtonText (const OutputState& state)
{
    return hostNamesItself (state) ? TRANS ("%s setup").replace ("%s", state.dawName) : TRANS ("DAW setup");
}

juce::String signature (const OutputState& state)
{
    juce::String s;
    s << (state.isPlugin ? 1 : 0) << ":" << state.dawName << "|" << state.target << ":" << state.gmProgram << ":"
      << (state.gmDrums ? 1 : 0) << "|" << (state.playing ? 1 : 0) << ":" << (state.playingAutoDrums ? 1 : 0) << ":"
      << state.playingProgram << "|" << state.storedReceiverUuid << "|" << (state.dawSync ? 1 : 0) << ":"
      << (state.followTransport ? 1 : 0) << ":" << state.followSource << "|" << (state.deviceOpen ? 1 : 0) << ":"
      << state.deviceIdentifier << ":" << state.deviceName << ":" << (state.builtInUnavailable ? 1 : 0) << ":"
      << (state.noAudioDevice ? 1 : 0) << ":" << state.silentText;
    for (const auto& r : state.receivers)
        s << "|" << r.uuid << ":" << r.displayName << ":" << r.slot;
    return s;
}

int previewKind (const OutputState& state)
{
    if (state.target == targetReceiver)
        return kindReceiver;
    // A direct target outside a plug-in falls through to the synthesiser, matching selectedIndex,
    // which stays at 0 because buildItems adds this track only in a plug-in.
    if (state.target == targetDirect && state.isPlugin)
        return kindThisTrack;
    return kindSynth;
}

RowTexts rowTexts (bool rowUsesSynth, const juce::String& routedUuid, int midiChannel, bool isPlugin,
                   const std::vector<Receiver>& receivers)
{
    // The synthesiser flag wins over any routing. Only a row playing on this track gets a channel
    // text; the other results leave it empty.
    if (rowUsesSynth)
        return { TRANS ("Internal Synth"), {} };
    if (routedUuid.isEmpty())
        return isPlugin ? RowTexts { TRANS ("This track"), TRANS ("Ch %d").replace ("%d", juce::String (midiChannel)) }
                        : RowTexts { TRANS ("Internal Synth"), {} };
    if (const auto* r = findReceiver (receivers, routedUuid))
        return { TRANS ("Receiver") + ": " + r->displayName, {} };
    return { TRANS ("Receiver gone"), {} };
}
} // namespace output_choice
