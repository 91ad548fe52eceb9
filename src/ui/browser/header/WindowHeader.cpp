// WindowHeader: the header band's controls and their layout, Stop All, the
// audition output choice - the picker, the status line of the DAW and its
// Receivers, the DAW setup button - with what a choice does to the processor
// and the running preview, and the DAW setup call-out.

#include "ui/browser/header/WindowHeader.h"

#include "foundation/ProgramVersion.h"
#include "foundation/music/SoundBlockTexts.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/remote/MasterRemote.h"
#include "master/remote/MasterRemoteTarget.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/editor/UiScaleSteps.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/browser/formatting/HostAndPathTexts.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowPrompts.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;
} // namespace

// Keeps a reference to the window's context, so the context must outlive this object. No control
// exists on screen until buildHeader has run.
WindowHeader::WindowHeader (WindowContext& context) : ctx (context) {}

WindowHeader::~WindowHeader() = default;

// Adds the controls to ctx.content without giving them bounds; layoutHeader does that. They are
// members here, and the content component only refers to them. Their callbacks capture this, so
// they may run only while this object is alive.
void WindowHeader::buildHeader()
{
    logoButton.setPlateImage (corvaneLogoMarkImage());
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.setTooltip (TRANS ("About Corvane"));
    // The title is the name assistive tools read out. Unlike the tooltip, it is not passed through
    // translation.
    logoButton.setTitle ("About Corvane");
    logoButton.onClick = [this] { ctx.prompts().showAbout(); };
    ctx.content.addAndMakeVisible (logoButton);

    versionLabel.setText (juce::String ("Corvane V") + programVersionText, juce::dontSendNotification);
    versionLabel.setEditable (false);
    versionLabel.setFont (juce::Font (13.0f, juce::Font::bold));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::primaryText));
    // The text may be squeezed to three quarters of its width before it is cut, because
    // layoutHeader can give this label less than its usual 152 pixels.
    versionLabel.setMinimumHorizontalScale (0.75f);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setInterceptsMouseClicks (false, false);
    ctx.content.addAndMakeVisible (versionLabel);
    ctx.content.addAndMakeVisible (headerSeparatorLeft);

    setHeaderButtonImage (settingsButton, headerGearImage());
    settingsButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    settingsButton.setTooltip (TRANS ("Settings"));
    settingsButton.setTitle ("Settings");
    settingsButton.onClick = [this] { ctx.prompts().openSettings(); };
    ctx.content.addAndMakeVisible (settingsButton);
    buildHelpChip();

    buildOutputHeader();

    stopAllButton.setLabel (TRANS ("Stop All"));
    stopAllButton.setTooltip (TRANS ("Stop all playback"));
    stopAllButton.onClick = [this] { stopAll(); };
    ctx.content.addAndMakeVisible (stopAllButton);

    uiScaleLabel.setText (TRANS ("UI Scale"), juce::dontSendNotification);
    uiScaleLabel.setJustificationType (juce::Justification::centredRight);
    uiScaleLabel.setFont (juce::Font (11.0f));
    uiScaleLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::secondaryText));
    // No squeezing here: layoutHeader measures the translated text and sizes the label to fit it.
    uiScaleLabel.setMinimumHorizontalScale (1.0f);
    uiScaleLabel.setInterceptsMouseClicks (false, false);
    ctx.content.addAndMakeVisible (uiScaleLabel);

    uiScaleCombo.setTitle ("UI scale");
    // The combo box only borrows the look-and-feel; releaseLookAndFeel has to clear it before the
    // look-and-feel is destroyed.
    uiScaleCombo.setLookAndFeel (&ctx.lookAndFeel);
    uiScaleCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (EditorPalette::deepBackground));
    uiScaleCombo.setColour (juce::ComboBox::textColourId, juce::Colour (EditorPalette::primaryText));
    uiScaleCombo.setColour (juce::ComboBox::arrowColourId, juce::Colour (EditorPalette::secondaryText));
    uiScaleCombo.setColour (juce::ComboBox::outlineColourId, juce::Colour (EditorPalette::outline));
    // Item ids start at 1 because a combo box uses 0 for "nothing selected". The step at index 0
    // thus gets id 1, and a factor of 1.25 would read "125%".
    for (int i = 0; i < UiScaleSteps::numSteps; ++i)
        uiScaleCombo.addItem (juce::String (juce::roundToInt (UiScaleSteps::steps[i] * 100.0f)) + "%", i + 1);
    uiScaleCombo.setTooltip (TRANS ("UI Scale"));
    uiScaleCombo.onChange = [this] {
        const int id = uiScaleCombo.getSelectedId();
        // Id 0 comes back when no item is selected; without this test the lookup below would read
        // index -1.
        if (id < 1 || id > UiScaleSteps::numSteps)
            return;
        const float factor = UiScaleSteps::steps[id - 1];
        ctx.shell().setUiScale (factor);
        BrowseSettings::setUiScaleFactor (ctx.settings, factor);
    };
    ctx.content.addAndMakeVisible (uiScaleCombo);
}
// Stops everything first and refreshes the views last, so that the stack grid, the preview state
// and the panels are drawn from the stopped state and not from the one before.
void WindowHeader::stopAll()
{
    // The host-output reset is asked for in the standalone program too: it
    // costs nothing there and clears notes a plug-in host may still hold.
    playingFileId = -1;
    ctx.processor.audition().stopPlayback();
    ctx.processor.stack().stopStack();
    ctx.processor.audioState().requestHostPanic();
    ctx.processor.audition().panicPreviewOutputs();
    ctx.stack().refreshMidiStackGrid();
    ctx.audition().refreshPreviewState();
    ctx.audition().updatePanelsPlaybackState();
}
// Opens the call-out on the window and returns at once. Ownership of the panel passes to the
// call-out box; this object keeps only references, used later to push new states and to close the
// box.
void WindowHeader::launchDawSetupCallOut (DawSetupState state)
{
    auto panel = std::make_unique<DawSetupPanel> (std::move (state), ctx.window.getHeight());
    // Taken before the move below, which leaves the local pointer empty.
    dawSetupContent = panel.get();
    // The call-out's parent is the window, so the button's area is converted into the window's
    // coordinates for the arrow to point at the right place.
    const auto pointAt = ctx.window.getLocalArea (&dawSetupButton, dawSetupButton.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), pointAt, &ctx.window);
    box.setLookAndFeel (&ctx.lookAndFeel);
    dawSetupCallOut = &box;
    // Counting starts afresh, so the first periodic push comes on the twelfth tick after opening.
    dawSetupTicks = 0;
}
// Does nothing unless a panel is open. The hooks are attached in showDawSetupPanel to the state
// the panel is opened with, not to the one built here.
void WindowHeader::pushDawSetupState()
{
    if (dawSetupCallOut != nullptr && dawSetupContent != nullptr)
        dawSetupContent->setState (buildDawSetupState());
}
void WindowHeader::tickDawSetupPanel()
{
    // About every 240 ms: Receivers come and go and rows start and stop.
    if (dawSetupCallOut == nullptr)
        return;
    // Pushes on ticks 12, 24, 36 and so on. The interval given above therefore assumes a caller
    // that ticks about every 20 ms; changing that timer changes this rate too.
    if (++dawSetupTicks % 12 == 0)
        pushDawSetupState();
}
void WindowHeader::closeDawSetupCallOutNow()
{
    // The call-out is a child of the window: it ends here, not after it.
    if (auto* box = dawSetupCallOut.getComponent())
    {
        // The look-and-feel is cleared first because leaving the modal state deletes the box only
        // later, from the message loop, when the window's look-and-feel may be gone. Hiding the
        // box takes it off the screen without waiting for that.
        box->setLookAndFeel (nullptr);
        box->exitModalState (0);
        box->setVisible (false);
    }
}
void WindowHeader::buildHelpChip()
{
    helpChip.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    helpChip.setTooltip (juce::translate ("Help"));
    helpChip.setTitle ("Help");
    helpChip.onClick = [this] { ctx.prompts().showHelpOverlay(); };
    ctx.content.addAndMakeVisible (helpChip);
}
// Sets up the picker, the two captions and the DAW setup button, but not their changing texts:
// refreshOutputChoices fills those in from the processor's state.
void WindowHeader::buildOutputHeader()
{
    outputCaption.setFont (juce::Font (11.0f, juce::Font::bold));
    outputCaption.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    outputCaption.setInterceptsMouseClicks (false, false);
    ctx.content.addAndMakeVisible (outputCaption);

    outputPreviewPicker.setLookAndFeel (&ctx.lookAndFeel);
    // A default state supplies the tooltip until the first refresh replaces it.
    outputPreviewPicker.setTooltip (output_choice::pickerTooltip ({}));
    outputPreviewPicker.programName = [] (int program) { return formatGmProgramName (program); };
    outputPreviewPicker.onTargetChosen = [this] (const OutputPreviewPicker::Target& item) { chooseOutputItem (item); };
    outputPreviewPicker.onProgramChosen = [this] (int program, bool drums) { chooseOutputProgram (program, drums); };
    // forgetOutputReceiver changes only the processor, so the refresh must follow for the picker
    // to show the new target.
    outputPreviewPicker.onRemoveChosen = [this] {
        forgetOutputReceiver();
        refreshOutputChoices();
    };
    ctx.content.addAndMakeVisible (outputPreviewPicker);

    dawCaption.setFont (juce::Font (11.0f));
    dawCaption.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    dawCaption.setInterceptsMouseClicks (false, false);
    ctx.content.addAndMakeVisible (dawCaption);
    dawSetupButton.setIconImage (headerGearImage());
    dawSetupButton.onClick = [this] { showDawSetupPanel(); };
    ctx.content.addAndMakeVisible (dawSetupButton);
    ctx.content.addAndMakeVisible (headerSeparatorOutput);
}
// Gathers what the output controls show into one plain value. The header's refresh and the DAW
// setup panel both read through here, so they describe the output in the same way.
output_choice::OutputState WindowHeader::readOutputState()
{
    output_choice::OutputState s;
    auto& audition = ctx.processor.audition();
    auto& routing = ctx.processor.routing();
    s.isPlugin = ! ctx.isStandaloneApp();
    if (s.isPlugin)
        s.dawName = hostDawName (ctx.seams.hostText);
    s.target = audition.getAuditionOutputTarget();
    s.storedReceiverUuid = routing.getAuditionReceiverUuid();
    s.gmProgram = audition.getAuditionGmProgram();
    s.gmDrums = audition.getAuditionGmDrums();

    // One copy of the playback state feeds the three fields below, so they cannot disagree if
    // playback stops in between. With nothing playing, the program is -1 and the drum flag is
    // false.
    const auto playback = audition.getPlaybackState();
    s.playing = playback.active;
    s.playingProgram = playback.active ? playback.program : -1;
    s.playingAutoDrums = playback.active && playback.drumRouted;

    auto& outputs = audition.outputs();
    s.deviceOpen = outputs.isPreviewDeviceOpen();
    s.deviceIdentifier = outputs.getPreviewDeviceId();
    s.deviceName = outputs.getPreviewDeviceName();
    s.builtInUnavailable = audition.getBuiltInSound() == MasterAudition::BuiltInSound::unavailable;
    // The cause and both texts come from the same answer, so the message always matches the flag.
    const auto silent = audition.whyAuditionsAreSilent();
    s.noAudioDevice = silent.cause == SoundBlock::Cause::noAudioDevice;
    s.silentText = soundBlockMessage (silent);
    s.silentShortText = soundBlockShortText (silent);

    auto& follow = audition.follow();
    s.dawSync = follow.getDawSyncEnabled();
    s.followTransport = follow.getAutoFollowDawTransport();
    s.followSource = follow.getTransportFollowSource();

    for (const auto& r : routing.listAuditionReceivers())
        s.receivers.push_back ({ r.uuid, r.displayName, r.slot });
    return s;
}
// Cheap to call often: it reads the state, reduces it to a signature and returns if that equals
// the last one. A change that the signature does not cover will not redraw the header by itself,
// so a newly displayed field has to be part of the signature.
void WindowHeader::refreshOutputChoices()
{
    const auto state = readOutputState();
    auto signature = output_choice::signature (state);
    if (signature == outputSignature)
        return;
    // Stored before the controls change, so a nested call with the same state ends at the test
    // above.
    outputSignature = std::move (signature);

    const auto items = output_choice::buildItems (state);
    outputPreviewPicker.setChipLabel (output_choice::chipLabel (state, [] (int p) { return formatGmProgramName (p); }));
    outputPreviewPicker.setProgram (state.gmProgram, state.gmDrums);
    // The selected index refers to this very list, so both are handed over together.
    outputPreviewPicker.setItems (items, output_choice::selectedIndex (state, items));
    outputPreviewPicker.setTooltip (output_choice::pickerTooltip (state));

    dawCaption.setText (output_choice::statusLine (state), juce::dontSendNotification);
    // The caption can be cut short in a narrow window; the tooltip still gives the whole line.
    dawCaption.setTooltip (dawCaption.getText());
    dawSetupButton.setButtonText (output_choice::dawSetupButtonText (state));
    // Read from the picker after its items and program are set, or the caption would describe the
    // previous choice.
    outputCaption.setText (TRANS ("File preview") + ": " + outputPreviewPicker.getDescription(),
                           juce::dontSendNotification);
    // Layout comes after the texts because layoutHeader measures the picker, the setup button and
    // the status line to divide the width.
    ctx.shell().layoutStatusAndToolbars();
    pushDawSetupState();
}
// The DAW setup panel's way to change the output. Unknown kinds, and a Receiver without a uuid,
// are ignored. Otherwise the order is to switch the target, restart what plays, then redraw from
// the result.
void WindowHeader::setOutputTarget (int kind, const juce::String& uuid)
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
// The picker's way to change the output. For a Receiver that is offline, the target still switches
// to Receiver, but the stored uuid is left as it was.
void WindowHeader::chooseOutputItem (const OutputPreviewPicker::Target& item)
{
    // A Receiver that is gone keeps its place; only a live one is chosen anew.
    chooseOutputTarget (item.kind, item.uuid, item.kind == output_choice::kindReceiver && item.online && item.uuid.isNotEmpty());
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}
// Picks a synthesiser program or the drums. Choosing drums leaves the stored program alone, so it
// is still there when drums are turned off. The sound is set before the target, so the synthesiser
// is switched to with the new choice in place. This path does not go through chooseOutputTarget
// and records no activity event.
void WindowHeader::chooseOutputProgram (int program, bool drums)
{
    auto& audition = ctx.processor.audition();
    audition.setAuditionGmDrums (drums);
    if (! drums)
        audition.setAuditionGmProgram (program);
    audition.setAuditionOutputTarget (output_choice::targetSynth, true);
    restartPlayingOnNewOutput();
    refreshOutputChoices();
}
// Starts the playing file again where its sound depends on how it was started; in other cases
// playback is left running untouched.
void WindowHeader::restartPlayingOnNewOutput()
{
    auto& audition = ctx.processor.audition();
    const auto playback = audition.getPlaybackState();
    // A restart needs a library id to start from, so a preview with an id of 0 or less is left
    // alone, as is everything when the list has no active model.
    if (! playback.active || playback.dbId <= 0 || ctx.fileList().getActiveModel() == nullptr)
        return;
    // The file's own instruments are heard again only on the synthesiser
    // with the file's programs; a clip sent to drums follows any change.
    const bool ownInstruments = audition.getAuditionOutputTarget() == output_choice::targetSynth
                                && audition.getAuditionGmProgram() < 0 && ! audition.getAuditionGmDrums();
    // Example: a clip not routed to drums, with the synthesiser as target and program -1, is
    // restarted; with program 5 it plays on without a break. A clip routed to drums is restarted
    // in both cases.
    if (! playback.drumRouted && ! ownInstruments)
        return;
    // The restart keeps the position: progress 0.4 starts again at 0.4, and a value slightly over
    // the end is held to 1.0.
    playingFileId = playback.dbId;
    // In time with the host when DAW sync asks for it, as a click would start.
    ctx.audition().startFileAudition (playback.dbId, juce::jlimit (0.0, 1.0, (double) playback.progress), false, true,
                       ctx.audition().currentPreviewStartMode());
}
DawSetupState WindowHeader::buildDawSetupState()
{
    const auto output = readOutputState();
    // One grid snapshot names the rows and tells which play; the routing
    // and the rows' synthesiser flags are copies taken under the stack lock.
    const auto grid = ctx.processor.remote().getRemoteTarget().getStackGridSnapshot();
    const auto model = ctx.processor.stack().getStackModelCopy();
    const auto synthFlags = ctx.processor.routing().getInternalSynthFlags();
    DawSetupRowsReading rows;
    // The grid snapshot, the flags and the model are all indexed by the same row number, so each
    // has to cover numRows rows.
    for (int r = 0; r < DawSetupState::numRows; ++r)
    {
        rows.names[(size_t) r] = grid.rows[(size_t) r].label;
        rows.playing[(size_t) r] = grid.rows[(size_t) r].playing;
        rows.usesSynth[(size_t) r] = synthFlags[(size_t) r];
        rows.channels[(size_t) r] = model.getRowChannel (r);
    }
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    return ::buildDawSetupState (output, ctx.processor.audition().getPlaybackQuantization(),
                                 ctx.processor.routing().getReceiverRouting(), rows);
}
// Builds the state, attaches the hooks and opens the call-out. While one is open, a further click
// does nothing.
void WindowHeader::showDawSetupPanel()
{
    if (dawSetupCallOut != nullptr)
        return;
    // Another instance may have switched DAW sync or transport follow.
    ctx.processor.audition().follow().refreshDawFollowSettings();

    auto state = buildDawSetupState();
    // A reference into state, so every hook has to be set before state is handed on at the end.
    auto& hooks = state.hooks;
    // These callbacks capture nothing and reach the header through the window they are passed, so
    // the panel holds no direct pointer to this object.
    hooks.onDawSyncChanged = guardedWindowHook (ctx, [] (WindowContext& e, bool on) {
        e.header().setDawSyncFromSetup (on);
    });
    hooks.onFollowTransportChanged = guardedWindowHook (ctx, [] (WindowContext& e, bool on) {
        e.header().setFollowTransportFromSetup (on);
    });
    hooks.onFollowSourceChanged = guardedWindowHook (ctx, [] (WindowContext& e, bool midiStack) {
        e.header().setFollowSourceFromSetup (midiStack);
    });
    hooks.onLaunchQuantizationChanged = guardedWindowHook (ctx, [] (WindowContext& e, int q) {
        e.header().setLaunchQuantizationFromSetup (q);
    });
    hooks.onPreviewTargetChosen = guardedWindowHook (
        ctx, [] (WindowContext& e, int kind, const juce::String& uuid) { e.header().setOutputTarget (kind, uuid); });
    hooks.onDone = guardedWindowHook (ctx, [] (WindowContext& e) { e.header().dismissDawSetupPanel(); });
    hooks.onOpenMidiStack = guardedWindowHook (ctx, [] (WindowContext& e) { e.header().openMidiStackFromSetup(); });
    // The call-out goes first; the grid then matches Receivers to rows by name.
    hooks.onAutoAssign = guardedWindowHook (ctx, [] (WindowContext& e) {
        e.header().dismissDawSetupPanel();
        // The window may close before the posted step runs, so the step holds a weak reference and
        // tests it, and then the grid, before using either. Dismissing also works by posting a
        // message, and this one is queued behind it.
        WindowRef safe (e);
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr && safe->stack().getMidiStackGrid() != nullptr)
                safe->stack().getMidiStackGrid()->autoAssignReceivers();
        });
    });

    // When this hook is set it receives the finished state in place of the call-out.
    // dawSetupCallOut then stays empty, so the next call gets through the test at the top again.
    if (ctx.seams.header.dawSetupPanel)
    {
        ctx.seams.header.dawSetupPanel (state);
        return;
    }
    launchDawSetupCallOut (std::move (state));
}
// The setting is stored first and the browser's armed preview staged again after it, so that the
// staging meets the new value. The transport follow and launch quantization setters below keep the
// same order.
void WindowHeader::setDawSyncFromSetup (bool enabled)
{
    ctx.processor.audition().follow().setDawSyncEnabled (enabled);
    ctx.audition().restageBrowserArm();
}
void WindowHeader::setFollowTransportFromSetup (bool enabled)
{
    ctx.processor.audition().follow().setAutoFollowDawTransport (enabled);
    ctx.audition().restageBrowserArm();
}
// Unlike its neighbours, this one hands the whole change to the audition control and does no
// staging itself.
void WindowHeader::setFollowSourceFromSetup (bool midiStack)
{
    ctx.audition().chooseTransportFollowSource (midiStack);
}
void WindowHeader::setLaunchQuantizationFromSetup (int quantization)
{
    ctx.processor.audition().setPlaybackQuantization (quantization);
    ctx.audition().restageBrowserArm();
}
// Asks the call-out to close and returns before it has gone. closeDawSetupCallOutNow is the one to
// use when the window itself is ending.
void WindowHeader::dismissDawSetupPanel()
{
    if (dawSetupCallOut != nullptr)
        dawSetupCallOut->dismiss();
}
// Closes the panel, then opens the drawer on its first tab in a posted step, which is dropped if
// the window has gone by then.
void WindowHeader::openMidiStackFromSetup()
{
    dismissDawSetupPanel();
    postToWindowIfAlive (ctx, [] (WindowContext& e) {
        // Each value is set in the drawer and saved in the settings as a pair, so that the two
        // stay equal. The layout runs only after the collapsed state has changed, since it depends
        // on the space the drawer takes.
        e.drawer().drawerActiveTab = 0;
        BrowseSettings::setDrawerActiveTab (e.settings, 0);
        e.drawer().drawerCollapsed = false;
        BrowseSettings::setDrawerCollapsed (e.settings, false);
        e.drawer().getDrawerTabs().setCollapsed (false);
        e.drawer().updateDrawerToolsShown();
        e.shell().layoutStatusAndToolbars();
        e.drawer().getDrawerTabs().repaint();
    });
}
// Switches the processor's target and records the choice. Kinds and targets are numbered
// differently: kind 0 sets target 2, kind 1 sets target 0 and kind 2 sets target 1. The namesOne
// flag matters for kind 2 only and decides whether the uuid is stored. Nothing is restarted or
// redrawn here; the callers do that.
void WindowHeader::chooseOutputTarget (int kind, const juce::String& receiverUuid, bool namesOne)
{
    juce::String mode;
    switch (kind)
    {
        case 0: ctx.processor.audition().setAuditionOutputTarget (2, true); mode = "direct"; break;
        case 1: ctx.processor.audition().setAuditionOutputTarget (0, true); mode = "gm"; break;
        case 2:
            // An entry naming one Receiver chooses it first, so that the
            // switch plays to that one and not the one chosen before.
            if (namesOne)
                ctx.processor.routing().setAuditionReceiverUuid (receiverUuid);
            ctx.processor.audition().setAuditionOutputTarget (1, true);
            mode = "receiver";
            break;
        // An unknown kind leaves before the event is built, so nothing is changed and nothing
        // recorded.
        default: return;
    }

    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Playback;
    event.name = "output.mode.set";
    event.detail = "Set audition output target";
    event.keys.add ("mode");
    event.values.add (mode);
    // The uuid recorded is the one passed in, whether or not namesOne had it stored. Keys and
    // values are parallel lists, so each key needs its value added in the same step.
    if (kind == 2 && receiverUuid.isNotEmpty())
    {
        event.keys.add ("uuid");
        event.values.add (receiverUuid);
    }
    CorvaneActivity::record (event);
}
void WindowHeader::forgetOutputReceiver()
{
    // An empty uuid stops a clip staged on the Receiver and forgets it, so a
    // later Receiver choice does not quietly pick the removed one again.
    ctx.processor.routing().setAuditionReceiverUuid ({});
    // Falls back to the target that suits the program: 0 in the standalone application, 2 in a
    // plug-in, where there is a host track to play to.
    ctx.processor.audition().setAuditionOutputTarget (ctx.isStandaloneApp() ? 0 : 2, true);
}

//==============================================================================
// Layout.

namespace
{
/** Slots taken from one end of a span: each takes min(n, what is left). */
struct LayoutSpan
{
    // The space not yet handed out, from left up to but not including right. Taking from either
    // end only ever shrinks it.
    int left, right;
    // Never negative, so a take from a used-up span gives a slot of width 0.
    int free() const { return juce::jmax (0, right - left); }
    // Puts the slot's left edge in start and returns its width. From a span of 8 to 100, taking 30
    // gives start 70 and width 30; with only 20 pixels left it gives 20 and empties the span.
    int takeRight (int n, int& start)
    {
        const int slot = juce::jmin (n, free());
        right -= slot;
        start = right;
        return slot;
    }
    int takeLeft (int n, int& start)
    {
        const int slot = juce::jmin (n, free());
        start = left;
        left += slot;
        return slot;
    }
};

/** A control of size w x h centred in a slot; it overhangs a smaller slot. */
juce::Rectangle<int> centredInSlot (int slotX, int slotW, int bandH, int w, int h)
{
    // Example: a 26 pixel control in a 10 pixel slot at 100 lands at 92, 8 pixels over on each
    // side. In a band 48 high it sits at y 11.
    return { slotX + (slotW - w) / 2, (bandH - h) / 2, w, h };
}

// Rounded up, so that a fraction of a pixel does not get the text cut.
int layoutTextWidth (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }
} // namespace

// Hands out the width in order of importance: the right group first, then the left, and the middle
// gets the rest. A narrowing window therefore squeezes the picker, the setup button and the status
// first. Reordering the takes changes both positions and who loses space.
void WindowHeader::layoutHeader (int W, int band)
{
    // Leaves 8 pixels free at each side: a width of 1000 gives a span from 8 to 992, so the
    // settings slot starts at 962 and its 26 pixel button at 964.
    LayoutSpan span { 8, 8 + juce::jmax (0, W - 16) };
    // Receives each slot's left edge. The takes that only make gaps write to it as well, and that
    // value is not used.
    int x = 0;

    int slot = span.takeRight (30, x);
    settingsButton.setBounds (centredInSlot (x, slot, band, 26, 26));
    span.takeRight (8, x);
    slot = span.takeRight (80, x);
    uiScaleCombo.setBounds (centredInSlot (x, slot, band, 80, 24));
    span.takeRight (4, x);
    const juce::Font plain11 (11.0f), bold11 (11.0f, juce::Font::bold);
    const auto border = uiScaleLabel.getBorderSize();
    const int labelW = juce::jmax (58, layoutTextWidth (plain11, uiScaleLabel.getText()) + border.getLeftAndRight() + 4);
    slot = span.takeRight (labelW, x);
    uiScaleLabel.setBounds (centredInSlot (x, slot, band, labelW, 22));
    span.takeRight (6, x);
    const auto stopText = stopAllButton.getLabel();
    const float measured = stopText.isEmpty() ? 0.0f : bold11.getStringWidthFloat (stopText);
    const float t = measured > 0.0f ? measured + 2.0f : 0.0f;
    // Example: a label measuring 50 pixels gives 52 + 26 + 16 = 94. An empty label would give 42
    // and is raised to 80; a long translation stops at 220.
    const int stopW = juce::jlimit (80, 220, (int) std::ceil (t + 26.0f + 16.0f));
    slot = span.takeRight (stopW, x);
    stopAllButton.setBounds (centredInSlot (x, slot, band, stopW, 26));
    span.takeRight (8, x);

    // Left group: the logo, the version, the help chip and a separator.
    slot = span.takeLeft (36, x);
    logoButton.setBounds (centredInSlot (x, slot, band, 36, 36));
    span.takeLeft (8, x);
    // Up to 152 pixels, but 9 are held back from what is free: with 100 left the label gets 91,
    // and with fewer than 9 it gets 0.
    const int versionW = juce::jlimit (0, 152, span.free() - 9);
    slot = span.takeLeft (versionW, x);
    versionLabel.setBounds (centredInSlot (x, slot, band, versionW, 22));
    span.takeLeft (6, x);
    slot = span.takeLeft (24, x);
    helpChipArea = centredInSlot (x, slot, band, 24, 26);
    helpChip.setBounds (helpChipArea);
    span.takeLeft (6, x);
    slot = span.takeLeft (1, x);
    headerSeparatorLeft.setBounds (centredInSlot (x, slot, band, 1, 32));
    span.takeLeft (8, x);

    // The middle, left to right: the picker under its caption, a separator,
    // the DAW setup button and the DAW's status in what is left.
    const int inner = juce::jmax (0, band - 4);
    // Example: a band of 50 gives an inner height of 46, a caption of 14, and a control row
    // starting at 16 and 32 high, which the separator fills exactly. In a very low band the
    // caption takes what there is and the row shrinks to 0.
    const int captionH = juce::jmin (14, inner);
    const int rowTop = captionH + 2;
    const int rowH = inner - captionH;
    const auto inRow = [rowTop, rowH] (int slotX, int slotW, int w, int h) {
        return juce::Rectangle<int> (slotX + (slotW - w) / 2, rowTop + (rowH - h) / 2, w, h);
    };
    // Remembered before the picker takes its slot, since the caption above starts at the same left
    // edge.
    const int midStart = span.left;
    const int pickerW = outputPreviewPicker.getPreferredWidth (span.free());
    slot = span.takeLeft (pickerW, x);
    outputPreviewPicker.setBounds (inRow (x, slot, pickerW, 24));
    // At least 160 pixels wide even over a narrow picker, so the description has room, but never
    // past the space the right group left.
    outputCaption.setBounds (midStart, 2, juce::jmin (span.right - midStart, juce::jmax (pickerW, 160)), captionH);
    span.takeLeft (12, x);
    slot = span.takeLeft (1, x);
    headerSeparatorOutput.setBounds (inRow (x, slot, 1, 32));
    span.takeLeft (12, x);
    const int setupNeeded = getTextButtonWidth (dawSetupButton.getButtonText(), juce::Font::plain)
                            + (dawSetupButton.hasIcon() ? 30 : 12);
    // The button asks for its text plus room for an icon, and gets less when the span has less.
    const int setupW = juce::jmin (setupNeeded, span.free());
    slot = span.takeLeft (setupW, x);
    dawSetupButton.setBounds (inRow (x, slot, setupW, 30));
    span.takeLeft (10, x);
    // The DAW's status beside the button when it fits there whole; else in
    // the caption row above the button, which is wider, rather than cut to "..".
    const int setupX = dawSetupButton.getX();
    const int statusRight = span.right;
    slot = span.takeLeft (span.free(), x);
    const int statusW = layoutTextWidth (dawCaption.getFont(), dawCaption.getText()) + dawCaption.getBorderSize().getLeftAndRight() + 2;
    // Example: with a 110 pixel button, a 10 pixel gap and 120 pixels left, a status of 100 goes
    // beside the button. One of 180 goes above it, where 240 are available. The second test keeps
    // it in the row when moving up would gain no width.
    if (statusW <= slot || statusRight - setupX <= slot)
        dawCaption.setBounds (inRow (x, slot, slot, 16));
    else
        dawCaption.setBounds (setupX, 2, juce::jmax (0, statusRight - setupX), captionH);
}

// Has to run while the shared look-and-feel still exists, because these two controls point to it.
// The call-out's own reference is cleared in closeDawSetupCallOutNow.
void WindowHeader::releaseLookAndFeel()
{
    uiScaleCombo.setLookAndFeel (nullptr);
    outputPreviewPicker.setLookAndFeel (nullptr);
}
