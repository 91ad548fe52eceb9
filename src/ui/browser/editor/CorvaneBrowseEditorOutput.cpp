// CorvaneBrowseEditor: the audition output choice in the header - the
// picker, the status line of the DAW and its Receivers, the DAW setup
// button - and what a choice does to the processor and the running preview.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audition/AuditionOutputs.h"
#include "master/audition/DawTransportFollow.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/remote/MasterRemote.h"
#include "master/remote/MasterRemoteTarget.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/controls/IconPlateButton.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/browser/formatting/HostAndPathTexts.h"

// Builds the header's output controls, which start the path shared by the rest of this code: a
// choice is stored in the processor, a running preview is restarted if the choice affects it, and
// the controls are then refreshed from the processor's state. The widgets hold no choice of their
// own, so a fresh reading is what fills both the header and the DAW setup panel. Changes made in
// that panel come back through hooks that check whether the editor still exists.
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
    dawSetupButton.setIconImage (headerGearImage());
    dawSetupButton.onClick = [this] { showDawSetupPanel(); };
    content.addAndMakeVisible (dawSetupButton);
    content.addAndMakeVisible (headerSeparatorOutput);
}

// Gathers a fresh reading on each call and changes nothing. The header and the DAW setup panel
// both start from it, so they describe the same state in the same terms.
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
    // Without a running preview the program is -1, so a leftover value cannot pass for a sounding
    // one.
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

// Can be called often, because it stops when the signature equals the last one shown. A new field
// in the state appears on screen only if a change to it also changes the signature.
void CorvaneBrowseEditor::refreshOutputChoices()
{
    const auto state = readOutputState();
    auto signature = output_choice::signature (state);
    if (signature == outputSignature)
        return;
    // Stored before the widgets are updated, so a nested call with the same state would end at the
    // comparison above.
    outputSignature = std::move (signature);

    const auto items = output_choice::buildItems (state);
    outputPreviewPicker.setChipLabel (output_choice::chipLabel (state, [] (int p) { return formatGmProgramName (p); }));
    outputPreviewPicker.setProgram (state.gmProgram, state.gmDrums);
    outputPreviewPicker.setItems (items, output_choice::selectedIndex (state, items));

    dawCaption.setText (output_choice::statusLine (state), juce::dontSendNotification);
    dawCaption.setTooltip (dawCaption.getText());
    dawSetupButton.setButtonText (output_choice::dawSetupButtonText (state));
    // The caption takes its words from the picker, so it must be set after the picker has its new
    // label, program and items.
    outputCaption.setText (TRANS ("File preview") + ": " + outputPreviewPicker.getDescription(),
                           juce::dontSendNotification);
    // New texts do not resize the content, so the layout pass is called here.
    layoutStatusAndToolbars();
    pushDawSetupState();
}

// The restart must follow the choice, because it reads the new target from the processor, and the
// refresh comes last to show the result. chooseOutputItem and chooseOutputProgram keep the same
// order.
void CorvaneBrowseEditor::setOutputTarget (int kind, const juce::String& uuid)
{
    // A Receiver comes from the DAW setup panel with its uuid; without one
    // there is nothing to choose.
    if (kind == output_choice::kindReceiver && uuid.isEmpty())
        return;
    // An unknown kind is dropped before anything is stored.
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

// Choosing a program or the drums also switches the target to the synthesiser, whatever it was
// before.
void CorvaneBrowseEditor::chooseOutputProgram (int program, bool drums)
{
    auto& audition = processor->audition();
    audition.setAuditionGmDrums (drums);
    // Drums leave the stored program alone, so it is still there when the drums are switched off.
    if (! drums)
        audition.setAuditionGmProgram (program);
    audition.setAuditionOutputTarget (output_choice::targetSynth, true);
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}

// Leaves most choices to the audition itself and restarts the file only where it must be started
// anew. Nothing happens without a running library file or before the file table exists.
void CorvaneBrowseEditor::restartPlayingOnNewOutput()
{
    auto& audition = processor->audition();
    const auto playback = audition.getPlaybackState();
    if (! playback.active || playback.dbId <= 0 || fileTableModel == nullptr)
        return;
    // The file's own instruments are heard again only on the synthesiser
    // with the file's programs; a clip sent to drums follows any change.
    const bool ownInstruments = audition.getAuditionOutputTarget() == output_choice::targetSynth
                                && audition.getAuditionGmProgram() < 0 && ! audition.getAuditionGmDrums();
    // An ordinary clip moved to the synthesiser with program 5 is not restarted. With a negative
    // program and drums off it is, because then the file's own programs apply.
    if (! playback.drumRouted && ! ownInstruments)
        return;
    // The preview resumes from where it was: the progress is passed on as a fraction and clamped
    // to 0 to 1.
    playingFileId = playback.dbId;
    // In time with the host when DAW sync asks for it, as a click would start.
    startFileAudition (playback.dbId, juce::jlimit (0.0, 1.0, (double) playback.progress), false, true,
                       currentPreviewStartMode());
}

//==============================================================================
// The DAW setup call-out.

DawSetupState CorvaneBrowseEditor::buildDawSetupState()
{
    // The panel's output part comes from the same reading as the header, so the two cannot
    // describe different targets.
    const auto output = readOutputState();
    // One grid snapshot names the rows and tells which play; the routing
    // and the rows' synthesiser flags are copies taken under the stack lock.
    const auto grid = processor->remote().getRemoteTarget().getStackGridSnapshot();
    const auto model = processor->stack().getStackModelCopy();
    const auto synthFlags = processor->routing().getInternalSynthFlags();
    DawSetupRowsReading rows;
    // The arrays share one row index, so entry r of each describes the same stack row.
    for (int r = 0; r < DawSetupState::numRows; ++r)
    {
        rows.names[(size_t) r] = grid.rows[(size_t) r].label;
        rows.playing[(size_t) r] = grid.rows[(size_t) r].playing;
        rows.usesSynth[(size_t) r] = synthFlags[(size_t) r];
        rows.channels[(size_t) r] = model.getRowChannel (r);
    }
    // The leading colons pick the free function. Without them the name would mean this member
    // function, which takes no arguments.
    return ::buildDawSetupState (output, processor->audition().getPlaybackQuantization(),
                                 processor->routing().getReceiverRouting(), rows);
}

// One panel at a time: a second request while the call-out is open does nothing. The hooks go
// through guardedEditorHook because the panel may call back after the editor has gone.
void CorvaneBrowseEditor::showDawSetupPanel()
{
    if (dawSetupCallOut != nullptr)
        return;
    // Another instance may have switched DAW sync or transport follow.
    processor->audition().follow().refreshDawFollowSettings();

    // Built after the follow settings were refreshed, so the panel opens with their current
    // values.
    auto state = buildDawSetupState();
    auto& hooks = state.hooks;
    hooks.onDawSyncChanged = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e, bool on) {
        e.setDawSyncFromSetup (on);
    });
    hooks.onFollowTransportChanged = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e, bool on) {
        e.setFollowTransportFromSetup (on);
    });
    hooks.onFollowSourceChanged = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e, bool midiStack) {
        e.setFollowSourceFromSetup (midiStack);
    });
    hooks.onLaunchQuantizationChanged = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e, int q) {
        e.setLaunchQuantizationFromSetup (q);
    });
    hooks.onPreviewTargetChosen = guardedEditorHook (
        *this, destroyedFlag, [] (CorvaneBrowseEditor& e, int kind, const juce::String& uuid) { e.setOutputTarget (kind, uuid); });
    hooks.onDone = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) { e.dismissDawSetupPanel(); });
    hooks.onOpenMidiStack = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) { e.openMidiStackFromSetup(); });
    // The call-out goes first; the grid then matches Receivers to rows by name.
    hooks.onAutoAssign = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) {
        e.dismissDawSetupPanel();
        // By the time the posted call runs the editor may be gone or have no grid, so both are
        // checked there.
        juce::Component::SafePointer<CorvaneBrowseEditor> safe (&e);
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr && safe->midiStackGrid != nullptr)
                safe->midiStackGrid->autoAssignReceivers();
        });
    });

    // When this hook is set it receives the finished state, hooks included, and no call-out is
    // opened.
    if (seams.dawSetupPanel)
    {
        seams.dawSetupPanel (state);
        return;
    }
    launchDawSetupCallOut (std::move (state));
}

// The setting is written first and the browser's arm is restaged after it, so the restaging works
// with the new value. The three setters that follow keep this order.
void CorvaneBrowseEditor::setDawSyncFromSetup (bool enabled)
{
    processor->audition().follow().setDawSyncEnabled (enabled);
    restageBrowserArm();
}

void CorvaneBrowseEditor::setFollowTransportFromSetup (bool enabled)
{
    processor->audition().follow().setAutoFollowDawTransport (enabled);
    restageBrowserArm();
}

// The saved text and the live source are compared separately, so if one of them already matches,
// the other is still corrected. Unchanged values are not written again.
void CorvaneBrowseEditor::setFollowSourceFromSetup (bool midiStack)
{
    const juce::String text = midiStack ? "midistack" : "browser";
    if (BrowseSettings::getAutoFollowSource (settings) != text)
        BrowseSettings::setAutoFollowSource (settings, text);
    auto& follow = processor->audition().follow();
    const int source = midiStack ? DawTransportFollow::followMidiStack : DawTransportFollow::followBrowser;
    if (follow.getTransportFollowSource() != source)
        follow.setTransportFollowSource (source);
    restageBrowserArm();
}

void CorvaneBrowseEditor::setLaunchQuantizationFromSetup (int quantization)
{
    processor->audition().setPlaybackQuantization (quantization);
    restageBrowserArm();
}

void CorvaneBrowseEditor::dismissDawSetupPanel()
{
    if (dawSetupCallOut != nullptr)
        dawSetupCallOut->dismiss();
}

// Dismisses the panel at once and opens the drawer in a posted call, which runs only if the editor
// still exists. Tab and collapsed state are set both in the editor and in the settings, so the
// stored layout matches what is shown.
void CorvaneBrowseEditor::openMidiStackFromSetup()
{
    dismissDawSetupPanel();
    postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) {
        e.drawerActiveTab = 0;
        BrowseSettings::setDrawerActiveTab (e.settings, 0);
        e.drawerCollapsed = false;
        BrowseSettings::setDrawerCollapsed (e.settings, false);
        e.drawerTabs.setCollapsed (false);
        e.updateDrawerToolsShown();
        // Follows the change of the shown tools because the content keeps its size and would not
        // be laid out otherwise.
        e.layoutStatusAndToolbars();
        e.drawerTabs.repaint();
    });
}
