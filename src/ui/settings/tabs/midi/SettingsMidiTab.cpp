/*
 * Lets the user pick the preview output, test it, and see its state and the current controller.
 * The stored choice lives in the processor's audition outputs; the page fills its combo box from
 * there and then polls once a second for the status line, the test button, the warning and the
 * controller name. refreshDeviceList keeps outputDevices and the item ids in step, and
 * onOutputDeviceChosen relies on that to turn an id back into a device. warningShown is the state
 * that layout, height and painting share, so it changes before any of them is run again.
 */
#include "ui/settings/tabs/midi/SettingsMidiTab.h"

#include "foundation/CorvaneLog.h"
#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/music/SoundBlockTexts.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"

#include <algorithm>

namespace
{
constexpr int midiTabTimerMs = 1000;
// A ComboBox reserves id 0 for no selection, so the built-in sound is 1 and the device at index i
// has id i + 2.
constexpr int midiTabBuiltInItemId = 1;
constexpr int midiTabFirstDeviceItemId = 2;
// Of the 54 px, 6 stay free above the 42 px box and 6 below it.
constexpr int midiTabWarningBand = 54;

const juce::Colour midiTabOkColour (0xff4caf50);
const juce::Colour midiTabErrorColour (0xffe04040);

/** Where the page's parts go for a tab of this size. */
struct MidiTabLayout
{
    juce::Rectangle<int> outputRow, status, drumsRow, testRow, warning, inputCaption, controllerRow;
    int contentHeight = 0;
};

// Used by resized, paint and getContentHeight, so all of them agree on where things are. The
// warning flag is a parameter because the band pushes the input section down when it is shown.
MidiTabLayout layOutMidiTab (SettingsPageLayout layout, bool warning)
{
    MidiTabLayout parts;
    parts.outputRow = layout.takeRow();
    // The status line sits in a 28 px band under its row, inset like a hint.
    layout.skip (4);
    const auto statusLine = layout.takeRow (20);
    // Inset by 4 px on both sides, hence 8 off the width: a 600 px line gives 592. The max keeps a
    // very narrow tab from producing a negative width.
    parts.status = { statusLine.getX() + 4, statusLine.getY(), std::max (0, statusLine.getWidth() - 8), statusLine.getHeight() };
    layout.skip (4);
    parts.drumsRow = layout.takeRow();
    parts.testRow = layout.takeRow();
    if (warning)
    {
        const auto band = layout.takeRow (midiTabWarningBand);
        // Trims the gap off the top, then limits the box to 42 px. If the layout gives a band of 6
        // px or less, the height becomes 0 and paint leaves the box out.
        parts.warning = band.withTrimmedTop (6).withHeight (std::min (42, std::max (0, band.getHeight() - 6)));
    }
    parts.inputCaption = layout.takeSection();
    parts.controllerRow = layout.takeRow();
    parts.contentHeight = layout.getNextY() + SettingsPageLayout::margin;
    return parts;
}

// The constructor and stopBuiltInTest both need this text, the one for the first label and the
// width, the other to restore the label.
juce::String midiTabPlayText() { return juce::translate ("Play"); }
} // namespace

//==============================================================================
SettingsMidiTab::SettingsMidiTab (CorvaneMasterProcessor& processorToUse, ControllerPopupOpener popupOpener,
                                  DeviceSource devices)
    : processor (processorToUse),
      onShowMidiControllerPopup (std::move (popupOpener)),
      deviceSource (std::move (devices)),
      testButton (midiTabPlayText(), StyledButton::secondary),
      controllerButton (juce::translate ("Choose controller..."), StyledButton::secondary)
{
    // Each missing function is filled in on its own, so a caller may replace just one of them.
    // Afterwards both can be called without a check.
    if (! deviceSource.isReady)
        deviceSource.isReady = [this] { return processor.audition().outputs().isMidiServiceReady(); };
    if (! deviceSource.listOutputs)
        deviceSource.listOutputs = [this] { return processor.audition().outputs().listMidiOutputDevices(); };

    outputBox.setSize (260, 26);
    outputBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    outputBox.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a1a1a));
    outputBox.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe0e0e0));
    outputBox.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3a3a3a));
    outputBox.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe0e0e0));
    outputBox.onChange = [this] { onOutputDeviceChosen(); };

    statusLabel.setJustificationType (juce::Justification::topLeft);
    statusLabel.setFont (juce::Font (13.0f, juce::Font::plain));
    addAndMakeVisible (statusLabel);

    testButton.setSize (measureSettingsButtonWidth (midiTabPlayText()), 28);
    testButton.onClick = [this] { toggleSynthTest(); };

    controllerButton.setSize (measureSettingsButtonWidth (controllerButton.getButtonText()), 28);
    // The opener may be empty, in which case the press does nothing. It gets the button's bounds
    // in screen coordinates, so that a popup can be placed beside the button.
    controllerButton.onClick = [this]
    {
        if (onShowMidiControllerPopup)
            onShowMidiControllerPopup (controllerButton.getScreenBounds());
    };

    outputRow.setTitle (juce::translate ("Preview output"));
    outputRow.setDescription (juce::translate ("Built-in sound, or any MIDI device on this computer."));
    outputRow.setControl (&outputBox);

    drumsToggle.onToggle = [this] (bool on)
    {
        // refreshFromSettings sets the toggle with suppressCallbacks on, and this test keeps that
        // from being stored as a user's choice.
        if (! suppressCallbacks)
            processor.audition().setAuditionDrumsOnChannel10 (on);
    };
    drumsRow.setTitle (juce::translate ("Drum files on channel 10"));
    drumsRow.setDescription (
        juce::translate ("Single-channel drum files preview and drag out on channel 10, as drum plugins expect."));
    drumsRow.setControl (&drumsToggle);

    testRow.setTitle (juce::translate ("Send test note"));
    testRow.setDescription (juce::translate ("Plays a short C major chord through the selected output."));
    testRow.setControl (&testButton);
    testRow.setShowsSeparator (false);

    controllerRow.setTitle (juce::translate ("MIDI controller"));
    controllerRow.setControl (&controllerButton);
    controllerRow.setShowsSeparator (false);

    for (auto* row : { &outputRow, &drumsRow, &testRow, &controllerRow })
        addAndMakeVisible (*row);

    // Fills the page at once and does not leave it blank until the first tick. If the MIDI service
    // is not ready yet, the list stays empty here and the timer completes it.
    refreshFromSettings();
    startTimer (midiTabTimerMs);
}

SettingsMidiTab::~SettingsMidiTab()
{
    // Stopped first, so that no tick works on a page that is being taken down.
    stopTimer();
    // A chord sounding on a device ends with the page.
    if (auto* sink = processor.audition().outputs().previewSinkOrNull())
        sink->stopTestNote();
    // Does nothing unless the page started a built-in test. Called in the destructor body, where
    // the button whose text it sets still exists.
    stopBuiltInTest();
}

//==============================================================================
void SettingsMidiTab::refreshFromSettings()
{
    // Forces the list to be read again; without this, refreshDeviceList would return at once after
    // its first success. If the service is not ready now, the old items stay until a tick
    // succeeds.
    listPopulated = false;
    refreshDeviceList();
    updateOutputStatus();
    updateControllerRow();

    // Covers the drum toggle; refreshDeviceList sets its own guard while it changes the combo box.
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);
    drumsToggle.setOn (processor.audition().getAuditionDrumsOnChannel10(), false);
}

juce::String SettingsMidiTab::getResetDescription() const
{
    return juce::translate ("Resets the preview output to the built-in sound and switches Drum files on channel 10 off.");
}

void SettingsMidiTab::resetToDefaults()
{
    // Clears the device in the outputs and not in the combo box; the refresh below then finds no
    // remembered device and selects "Built-in sound".
    processor.audition().outputs().clearPreviewDevice();
    processor.audition().setAuditionDrumsOnChannel10 (false);
    refreshFromSettings();
}

int SettingsMidiTab::getContentHeight() const
{
    // Depends on warningShown as well as on the width, so the height changes when the warning
    // comes or goes. updateOutputStatus resizes the tab for that.
    return layOutMidiTab (SettingsPageLayout::unbounded (getWidth()), warningShown).contentHeight;
}

void SettingsMidiTab::timerCallback()
{
    // Cheap once the list is filled, as it returns at once. The two calls below do their work on
    // every tick, because the device and the controller can change without any action on this
    // page.
    refreshDeviceList();
    updateOutputStatus();
    updateControllerRow();
}

//==============================================================================
void SettingsMidiTab::refreshDeviceList()
{
    // The list is built once per refresh. A device plugged in while the page is open appears after
    // the next refreshFromSettings, not on a tick.
    if (listPopulated)
        return;
    // Asking starts the service; the next tick lists the devices.
    if (! deviceSource.isReady())
        return;

    listPopulated = true;
    const juce::ScopedValueSetter<bool> quiet (suppressCallbacks, true);

    outputBox.clear (juce::dontSendNotification);
    // Kept as a member because the item ids are positions in this array. Replace it only together
    // with the items of the box.
    outputDevices = deviceSource.listOutputs();
    outputBox.addItem (juce::translate ("Built-in sound"), midiTabBuiltInItemId);
    // Ids come from the array index, not from the count of items added. With three devices of
    // which the second has no name, the items get ids 2 and 4, and 4 still leads to index 2.
    for (int i = 0; i < outputDevices.size(); ++i)
        if (outputDevices.getReference (i).name.isNotEmpty())   // an unnamed device keeps its index
            outputBox.addItem (outputDevices.getReference (i).name, i + midiTabFirstDeviceItemId);

    const auto& outputs = processor.audition().outputs();
    const auto selectedId = outputs.getPreviewDeviceId();
    const auto selectedName = outputs.getPreviewDeviceSelectedName();
    // Neither an id nor a name is remembered, which stands for the built-in sound. A name alone
    // still counts as a chosen device and goes on to the search.
    if (selectedId.isEmpty() && selectedName.isEmpty())
    {
        outputBox.setSelectedId (midiTabBuiltInItemId, juce::dontSendNotification);
        return;
    }
    for (int i = 0; i < outputDevices.size(); ++i)
    {
        // Compares the identifier, not the name, so two devices of the same name are told apart.
        if (outputDevices.getReference (i).identifier == selectedId)
        {
            outputBox.setSelectedId (i + midiTabFirstDeviceItemId, juce::dontSendNotification);
            return;
        }
    }
    // The remembered device is not there: it stays listed, and selected.
    const int missingItemId = outputDevices.size() + midiTabFirstDeviceItemId;
    // The id is one past the last device: three devices use 2 to 4 and the missing one gets 5.
    // onOutputDeviceChosen turns 5 into index 3, which is not below the size, and leaves the
    // choice alone.
    outputBox.addItem (selectedName.isNotEmpty() ? selectedName : selectedId, missingItemId);
    outputBox.setSelectedId (missingItemId, juce::dontSendNotification);
}

bool SettingsMidiTab::isBuiltInSoundAvailable() const
{
    const auto* synth = processor.audition().outputs().systemSynthOrNull();
    // A synth that exists may still be blocked, so both conditions count. The block reason is
    // asked for only when there is a synth.
    return synth != nullptr && ! processor.audition().whySynthIsSilent().blocks();
}

void SettingsMidiTab::updateOutputStatus()
{
    const auto& outputs = processor.audition().outputs();
    // Without a preview sink there is no device to ask, so the state is 0 and deviceOpen is false.
    const int state = outputs.previewSinkOrNull() != nullptr ? outputs.getPreviewDeviceStatus() : 0;
    const bool deviceOpen = outputs.previewSinkOrNull() != nullptr && outputs.isPreviewDeviceOpen();
    const bool builtInAvailable = isBuiltInSoundAvailable();

    juce::String text;
    bool ok = false;
    // Just an open device, or a built-in sound that is available with no device state to report,
    // sets ok and turns the line green. A missing or failed device stays red even if the built-in
    // sound steps in.
    switch (state)
    {
        case MidiOutputSink::statusOpen:
            text = juce::translate ("Connected: {device}").replace ("{device}", outputs.getPreviewDeviceName());
            ok = true;
            break;
        case MidiOutputSink::statusMissing:
            text = juce::translate ("Device not found - preview uses the built-in sound.");
            break;
        case MidiOutputSink::statusFailed:
            text = juce::translate ("Device could not be opened - preview uses the built-in sound.");
            break;
        default:
            // When the built-in sound is unavailable, the line gives the reason for the silence in
            // place of the output's name.
            text = builtInAvailable ? juce::translate ("Built-in sound")
                                    : soundBlockMessage (processor.audition().whySynthIsSilent());
            ok = builtInAvailable;
            break;
    }
    statusLabel.setText (text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, ok ? midiTabOkColour : midiTabErrorColour);

    const bool deviceChosen = state != MidiOutputSink::statusNone;
    // toggleSynthTest sends presses to the device as soon as one is chosen, so a running built-in
    // test could no longer be stopped with the button. It is ended here, which also restores the
    // "Play" text.
    if (deviceChosen)
        stopBuiltInTest();
    // A chosen device that is not open disables the button even if the built-in sound would work,
    // since the test goes to the chosen output.
    testButton.setEnabled ((deviceChosen && deviceOpen) || (! deviceChosen && builtInAvailable));

    // Both must fail: no open device and no built-in sound. A missing device with a working
    // built-in sound gets the red status line but no box.
    const bool warningDue = state != MidiOutputSink::statusOpen && ! builtInAvailable;
    // Acts on a change only; this function runs every second and would otherwise lay out and
    // repaint the page each time.
    if (warningDue != warningShown)
    {
        // Set before the calls below, since getContentHeight and resized both read it. The other
        // way round they would work with the old layout.
        warningShown = warningDue;
        setSize (getWidth(), getContentHeight());
        resized();   // the same size still moves the rows below the box
        repaint();
    }
}

void SettingsMidiTab::updateControllerRow()
{
    // There may be no adapter; that and an adapter with an empty device name both show "No
    // controller selected".
    const auto* adapter = processor.getMidiInputAdapter();
    const auto name = adapter != nullptr ? adapter->getDeviceName() : juce::String();
    const auto description = name.isNotEmpty() ? name : juce::translate ("No controller selected");
    // Called on every tick, so the row is only touched when its text really changes.
    if (controllerRow.getDescription() != description)
        controllerRow.setDescription (description);
}

void SettingsMidiTab::onOutputDeviceChosen()
{
    if (suppressCallbacks)
        return;

    auto& outputs = processor.audition().outputs();
    const int id = outputBox.getSelectedId();
    // Catches the built-in item and also id 0, no selection; both clear the remembered device. The
    // status is updated at once and does not wait for the next tick.
    if (id <= midiTabBuiltInItemId)
    {
        outputs.clearPreviewDevice();
        updateOutputStatus();
        return;
    }
    // Undoes the offset used when the items were added: id 4 is the device at index 2.
    const int index = id - midiTabFirstDeviceItemId;
    if (index >= outputDevices.size())
        return;   // the remembered device that is not there: nothing to open

    // Ends the built-in chord before the output changes, so it does not go on sounding beside the
    // new device.
    stopBuiltInTest();
    const auto& device = outputDevices.getReference (index);
    // The name goes along with the identifier, so that refreshDeviceList has something readable to
    // list if the device is absent later.
    outputs.selectPreviewDevice (device.identifier, device.name);
    updateOutputStatus();
}

void SettingsMidiTab::toggleSynthTest()
{
    auto& outputs = processor.audition().outputs();
    // Uses the same question as updateOutputStatus, whether a device is chosen, so button state
    // and action agree. The device branch always starts the chord and never sets
    // builtInTestRunning; the built-in branch below works as a switch between start and stop.
    if (outputs.previewSinkOrNull() != nullptr && outputs.getPreviewDeviceStatus() != MidiOutputSink::statusNone)
    {
        // A press while the chord sounds ends it and plays it again.
        outputs.startPreviewTestNote();
        return;
    }
    if (builtInTestRunning)
    {
        stopBuiltInTest();
        return;
    }
    CorvaneLog::log ("SettingsMidiTab: Starting built-in synth test");
    processor.audition().startSynthTest();
    // The flag and the button text change together, here and in stopBuiltInTest, so the text tells
    // what the next press does.
    builtInTestRunning = true;
    testButton.setButtonText (juce::translate ("Stop"));
}

void SettingsMidiTab::stopBuiltInTest()
{
    // Makes repeated calls harmless. updateOutputStatus calls this on every tick while a device is
    // chosen, and without the check it would log and stop the synth each second.
    if (! builtInTestRunning)
        return;
    CorvaneLog::log ("SettingsMidiTab: Stopping built-in synth test");
    processor.audition().stopSynthTest();
    builtInTestRunning = false;
    testButton.setButtonText (midiTabPlayText());
}

//==============================================================================
void SettingsMidiTab::paint (juce::Graphics& g)
{
    // Works out the layout again with the same size and warningShown as resized, so the caption
    // and the box fall into the gaps left between the rows.
    const auto parts = layOutMidiTab (SettingsPageLayout (getWidth(), getHeight()), warningShown);
    paintSettingsPage (g, juce::translate ("MIDI"),
                       juce::translate ("Where Corvane sends notes when you preview, and which controller it listens to."),
                       juce::translate ("Output"), { { juce::translate ("Input"), parts.inputCaption } });

    if (! warningShown || parts.warning.isEmpty())
        return;
    const auto box = parts.warning.toFloat();
    g.setColour (juce::Colour (0xff2a1c1c));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (midiTabErrorColour);
    // A 1 px line is centred on its path, so the outline is drawn half a pixel further in to stay
    // inside the filled box.
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    g.setFont (juce::Font (11.0f, juce::Font::plain));
    // One literal: the translation files are keyed by the whole text.
    const auto warning = juce::translate ("No sound during preview. The built-in sound is not available and no MIDI device is connected. Pick one of your MIDI devices above.");
    // The text starts 11 px in and loses 22 px of width for both sides. Of the 42 px height, 8 are
    // left above, 26 hold up to three fitted lines and 8 remain below.
    g.drawFittedText (warning, parts.warning.getX() + 11, parts.warning.getY() + 8, std::max (0, parts.warning.getWidth() - 22),
                      26, juce::Justification::topLeft, 3);
}

void SettingsMidiTab::resized()
{
    // Also called directly by updateOutputStatus when the warning changes, so it must give the
    // right result for an unchanged size and depend on nothing but the size and warningShown.
    const auto parts = layOutMidiTab (SettingsPageLayout (getWidth(), getHeight()), warningShown);
    outputRow.setBounds (parts.outputRow);
    statusLabel.setBounds (parts.status);
    drumsRow.setBounds (parts.drumsRow);
    testRow.setBounds (parts.testRow);
    controllerRow.setBounds (parts.controllerRow);
    warningBounds = parts.warning;
    inputCaptionBounds = parts.inputCaption;
}
