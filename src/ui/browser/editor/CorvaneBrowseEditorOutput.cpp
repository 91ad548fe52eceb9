// CorvaneBrowseEditor: the audition output choice in the header - the
// picker, the status line of the DAW and its Receivers, the DAW setup
// button - and what a choice does to the processor and the running preview.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/audition/AuditionOutputs.h"
#include "master/audition/DawTransportFollow.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "ui/browser/formatting/HostAndPathTexts.h"

namespace
{
/** The DAW's display name, or empty when the host does not tell. JUCE names
    only the hosts it knows; on Linux the others are told by their program's
    path. */
juce::String hostDawName (const std::function<juce::String()>& hostText)
{
    juce::String text;
    if (hostText != nullptr)
        text = hostText();
    else
    {
        const juce::PluginHostType host;
        text = host.getHostDescription();
        if (text.isEmpty() || text == "Unknown")
            text = juce::File (juce::PluginHostType::getHostPath()).getFileNameWithoutExtension();
    }
    return text.isEmpty() ? juce::String() : detectDawName (text);
}
} // namespace

void CorvaneBrowseEditor::buildOutputHeader()
{
    outputCaption.setFont (juce::Font (11.0f, juce::Font::bold));
    outputCaption.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    outputCaption.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (outputCaption);

    outputPreviewPicker.setLookAndFeel (&lookAndFeel);
    outputPreviewPicker.setTooltip (TRANS ("Choose what you hear when you click a file - this does not route the MidiStack rows"));
    outputPreviewPicker.programName = [] (int program) { return formatGmProgramName (program); };
    outputPreviewPicker.onTargetChosen = [this] (const OutputPreviewPicker::Target& item) { chooseOutputItem (item); };
    outputPreviewPicker.onProgramChosen = [this] (int program, bool drums) { chooseOutputProgram (program, drums); };
    outputPreviewPicker.onRemoveChosen = [this] {
        forgetOutputReceiver();
        refreshOutputChoices();
    };
    content.addAndMakeVisible (outputPreviewPicker);

    dawCaption.setFont (juce::Font (11.0f));
    dawCaption.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    dawCaption.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (dawCaption);
    content.addAndMakeVisible (dawSetupButton);
}

output_choice::OutputState CorvaneBrowseEditor::readOutputState()
{
    output_choice::OutputState s;
    auto& audition = processor->audition();
    auto& routing = processor->routing();
    s.isPlugin = ! isStandaloneApp();
    if (s.isPlugin)
        s.dawName = hostDawName (seams.hostText);
    s.target = audition.getAuditionOutputTarget();
    s.storedReceiverUuid = routing.getAuditionReceiverUuid();
    s.gmProgram = audition.getAuditionGmProgram();
    s.gmDrums = audition.getAuditionGmDrums();

    const auto playback = audition.getPlaybackState();
    s.playing = playback.active;
    s.playingProgram = playback.active ? playback.program : -1;
    s.playingAutoDrums = playback.active && playback.drumRouted;

    auto& outputs = audition.outputs();
    s.deviceOpen = outputs.isPreviewDeviceOpen();
    s.deviceIdentifier = outputs.getPreviewDeviceId();
    s.deviceName = outputs.getPreviewDeviceName();

    auto& follow = audition.follow();
    s.dawSync = follow.getDawSyncEnabled();
    s.followTransport = follow.getAutoFollowDawTransport();
    s.followSource = follow.getTransportFollowSource();

    for (const auto& r : routing.listAuditionReceivers())
        s.receivers.push_back ({ r.uuid, r.displayName, r.slot });
    return s;
}

void CorvaneBrowseEditor::refreshOutputChoices()
{
    const auto state = readOutputState();
    auto signature = output_choice::signature (state);
    if (signature == outputSignature)
        return;
    outputSignature = std::move (signature);

    const auto items = output_choice::buildItems (state);
    outputPreviewPicker.setChipLabel (output_choice::chipLabel (state, [] (int p) { return formatGmProgramName (p); }));
    outputPreviewPicker.setProgram (state.gmProgram, state.gmDrums);
    outputPreviewPicker.setItems (items, output_choice::selectedIndex (state, items));

    dawCaption.setText (output_choice::statusLine (state), juce::dontSendNotification);
    dawCaption.setTooltip (dawCaption.getText());
    dawSetupButton.setButtonText (output_choice::dawSetupButtonText (state));
    outputCaption.setText (TRANS ("File preview").toUpperCase() + ": " + outputPreviewPicker.getDescription(),
                           juce::dontSendNotification);
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::setOutputTarget (int kind, const juce::String& uuid)
{
    // A Receiver comes from the DAW setup panel with its uuid; without one
    // there is nothing to choose.
    if (kind == output_choice::kindReceiver && uuid.isEmpty())
        return;
    if (kind != output_choice::kindThisTrack && kind != output_choice::kindSynth && kind != output_choice::kindReceiver)
        return;
    chooseOutputTarget (kind, uuid, kind == output_choice::kindReceiver);
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}

void CorvaneBrowseEditor::chooseOutputItem (const OutputPreviewPicker::Target& item)
{
    // A Receiver that is gone keeps its place; only a live one is chosen anew.
    chooseOutputTarget (item.kind, item.uuid, item.kind == output_choice::kindReceiver && item.online && item.uuid.isNotEmpty());
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}

void CorvaneBrowseEditor::chooseOutputProgram (int program, bool drums)
{
    auto& audition = processor->audition();
    audition.setAuditionGmDrums (drums);
    if (! drums)
        audition.setAuditionGmProgram (program);
    audition.setAuditionOutputTarget (output_choice::targetSynth, true);
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}

void CorvaneBrowseEditor::restartPlayingOnNewOutput()
{
    auto& audition = processor->audition();
    const auto playback = audition.getPlaybackState();
    if (! playback.active || playback.dbId <= 0)
        return;
    // The file's own instruments are heard again only on the synthesiser
    // with the file's programs; a clip sent to drums follows any change.
    const bool ownInstruments = audition.getAuditionOutputTarget() == output_choice::targetSynth
                                && audition.getAuditionGmProgram() < 0 && ! audition.getAuditionGmDrums();
    if (! playback.drumRouted && ! ownInstruments)
        return;
    playingFileId = playback.dbId;
    startFileAudition (playback.dbId, juce::jlimit (0.0, 1.0, (double) playback.progress), false, true);
}
