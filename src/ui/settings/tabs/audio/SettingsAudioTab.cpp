/*
 * Builds the audio settings page: synth volume and test chord, and above them output device,
 * sample rate and buffer size when there is a device manager. A pick in one of the three boxes is
 * applied at once through applyDeviceSetup, and a new device also has its own rates and sizes read
 * back into the boxes. Without a manager the boxes, their rows and the status label stay null,
 * which the methods check. The manager's change messages and a one-second timer keep the status
 * line current, and the timer also ends a test that cannot sound. paint and resized walk the same
 * layout separately and must take the same steps.
 */
#include "ui/settings/tabs/audio/SettingsAudioTab.h"

#include "foundation/CorvaneLog.h"
#include "foundation/music/SoundBlockTexts.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "audition/output/JackDeviceFallback.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <algorithm>

namespace
{
// Offered while no device runs. refreshSampleRates then selects 44100 and refreshBufferSizes 512
// by item id, so those two values have to stay in these lists.
constexpr double fallbackSampleRates[] { 44100.0, 48000.0, 88200.0, 96000.0 };
constexpr int fallbackBufferSizes[] { 128, 256, 512, 1024, 2048 };
constexpr float defaultSynthMasterVolume = 0.5f;

// The type is part of the key, so "ALSA|USB Audio" and "JACK|USB Audio" keep separate choices.
juce::String audioDeviceKey (const juce::String& typeName, const juce::String& name)
{
    return typeName + "|" + name;
}

void audioTabLog (const juce::String& line)
{
    CorvaneLog::log ("SettingsAudioTab: " + line);
}

/** Open and called: a device the manager still holds after its server
    ended is closed and runs nothing. */
juce::AudioIODevice* runningDevice (juce::AudioDeviceManager* manager)
{
    // A null manager is accepted, so callers can pass deviceManager without a check of their own.
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    return device != nullptr && device->isOpen() && device->isPlaying() ? device : nullptr;
}
} // namespace

SettingsAudioTab::DeviceChoices& SettingsAudioTab::DeviceChoices::processWide()
{
    // Lives until the process ends, so a rate and size picked for a device are still known when
    // the tab is closed and built again.
    static DeviceChoices choices;
    return choices;
}

SettingsAudioTab::SettingsAudioTab (CorvaneMasterProcessor& processorToUse, DeviceManagerSource deviceManagerSource,
                                    DeviceChoices* deviceChoices)
    : processor (processorToUse),
      deviceManager (deviceManagerSource ? deviceManagerSource() : nullptr),
      userChoices (deviceChoices != nullptr ? *deviceChoices : DeviceChoices::processWide())
{
    if (deviceManager != nullptr)
    {
        // These handlers run for the user's picks only: the refresh methods fill the boxes with
        // dontSendNotification, or each refresh would reconfigure the device.
        makeComboBox (deviceBox, "OutputDevice").onChange = [this] { onDeviceChosen(); };
        makeComboBox (sampleRateBox, "SampleRate").onChange = [this] { onRateOrSizeChosen ("Sample rate"); };
        makeComboBox (bufferSizeBox, "BufferSize").onChange = [this] { onRateOrSizeChosen ("Buffer size"); };
        deviceBox->setSize (260, 26);
        sampleRateBox->setSize (140, 26);
        bufferSizeBox->setSize (140, 26);

        // A placeholder that refreshFromSettings replaces at the end of this constructor.
        statusLabel = std::make_unique<juce::Label> ("StatusValue", juce::translate ("Initializing..."));
        statusLabel->setJustificationType (juce::Justification::topLeft);
        statusLabel->setFont (juce::Font (13.0f));
        statusLabel->setColour (juce::Label::textColourId, juce::Colour (0xff888888));
        addAndMakeVisible (*statusLabel);
    }

    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    volumeSlider.setRange (0.0, 1.0, 0.01);
    volumeSlider.setValue (processor.audition().outputs().loadSynthMasterVolume(), juce::dontSendNotification);
    volumeSlider.setSize (260, 26);
    volumeSlider.onValueChange = [this]
    { processor.audition().outputs().setSynthMasterVolume ((float) volumeSlider.getValue()); };

    // Sized for the wider of both translated captions, so switching between Play and Stop needs no
    // new size.
    testButton.setSize (std::max (measureSettingsButtonWidth (juce::translate ("Stop")),
                                  measureSettingsButtonWidth (juce::translate ("Play"))),
                        28);
    testButton.onClick = [this] { toggleSynthTest(); };

    if (deviceManager != nullptr)
    {
        // The rows take the boxes as plain pointers, so the boxes must have been made by now.
        deviceRow = std::make_unique<SettingRow>();
        sampleRateRow = std::make_unique<SettingRow>();
        bufferSizeRow = std::make_unique<SettingRow>();
        addSettingRow (*deviceRow, juce::translate ("Output device"),
                       juce::translate ("Audio interface used by the internal synth and drum kit."), deviceBox.get());
        addSettingRow (*sampleRateRow, juce::translate ("Sample rate"),
                       juce::translate ("Higher rates use more CPU. Match your DAW for best results."),
                       sampleRateBox.get());
        addSettingRow (*bufferSizeRow, juce::translate ("Buffer size"),
                       juce::translate ("Smaller buffers reduce latency but cost more CPU."), bufferSizeBox.get());
        bufferSizeRow->setShowsSeparator (false);
        // Undone in the destructor, or the manager would go on calling a deleted tab.
        deviceManager->addChangeListener (this);
    }
    // Also in the plug-in: a test chord whose synthesiser fails to open is
    // answered a moment after the press.
    startTimer (1000);

    addSettingRow (volumeRow, juce::translate ("Internal Synth master volume"),
                   juce::translate ("Output level of the built-in General MIDI synth."), &volumeSlider);
    addSettingRow (testRow, juce::translate ("Play test on internal synth"),
                   juce::translate ("Plays a short C major chord through the internal synth."), &testButton);
    // Last, because it fills and reads the controls and rows set up above.
    refreshFromSettings();
}

SettingsAudioTab::~SettingsAudioTab()
{
    // The chord belongs to the processor, which stays when the tab goes, and no button would be
    // left to stop it.
    if (synthTestRunning)
        processor.audition().stopSynthTest();
    stopTimer();
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
}

// Makes the box in the given member and returns it, so that the caller can attach its handler in
// the same statement.
juce::ComboBox& SettingsAudioTab::makeComboBox (std::unique_ptr<juce::ComboBox>& box, const juce::String& name)
{
    box = std::make_unique<juce::ComboBox> (name);
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    box->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a1a1a));
    box->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe0e0e0));
    box->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3a3a3a));
    box->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe0e0e0));
    return *box;
}

//==============================================================================
void SettingsAudioTab::refreshFromSettings()
{
    // Without a notification, since onValueChange would hand the value just loaded back as if the
    // user had set it.
    volumeSlider.setValue (processor.audition().outputs().loadSynthMasterVolume(), juce::dontSendNotification);
    refreshDeviceList();
    refreshSampleRates();
    refreshBufferSizes();
    updateStatusLabel();
    updateTestRow();
}

juce::String SettingsAudioTab::getResetDescription() const
{
    return juce::translate ("Resets Internal Synth master volume to factory default. Audio device, sample rate, and buffer size are left unchanged.");
}

void SettingsAudioTab::resetToDefaults()
{
    processor.audition().outputs().setSynthMasterVolume (defaultSynthMasterVolume);
    // The new volume has already been passed on above; this only moves the slider to match.
    volumeSlider.setValue (defaultSynthMasterVolume, juce::dontSendNotification);
}

void SettingsAudioTab::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != deviceManager)
        return;
    // Only the status line follows the manager here; the boxes keep their contents until
    // refreshFromSettings runs or a device is picked.
    updateStatusLabel();
    audioTabLog ("Device manager changed");
}

void SettingsAudioTab::timerCallback()
{
    // Polled as well, so that a device which stops without a change message still shows within
    // about a second.
    updateStatusLabel();
    updateTestRow();
}

//==============================================================================
void SettingsAudioTab::refreshDeviceList()
{
    if (deviceManager == nullptr || deviceBox == nullptr)
        return;
    // The box and deviceEntries are emptied and filled together: item i of the box is entry i of
    // the vector, which chosenDevice relies on.
    deviceBox->clear (juce::dontSendNotification);
    deviceEntries.clear();

    for (auto* type : deviceManager->getAvailableDeviceTypes())
    {
        // JUCE wants a scan before the names of a type are asked for.
        type->scanForDevices();
        for (const auto& name : type->getDeviceNames (false))
        {
            // Ids start at 1 because a combo box uses 0 for no selection; later look-ups go by
            // index, not by this id.
            deviceBox->addItem (name + " (" + type->getTypeName() + ")", deviceBox->getNumItems() + 1);
            deviceEntries.emplace_back (name, type->getTypeName());
        }
    }

    if (auto* active = deviceManager->getCurrentAudioDevice())
    {
        // Compared by name and type together, as two types may list the same name. If the device
        // is in neither list entry, the box stays without a selection.
        const std::pair<juce::String, juce::String> current { active->getName(), active->getTypeName() };
        const auto found = std::find (deviceEntries.begin(), deviceEntries.end(), current);
        if (found != deviceEntries.end())
            deviceBox->setSelectedItemIndex ((int) (found - deviceEntries.begin()), juce::dontSendNotification);
    }
    audioTabLog ("Found " + juce::String (deviceBox->getNumItems()) + " output devices");
}

void SettingsAudioTab::refreshSampleRates()
{
    if (sampleRateBox == nullptr)
        return;
    sampleRateBox->clear (juce::dontSendNotification);
    // A device that is held but closed counts as none here, so the fallback list is shown for it.
    auto* active = runningDevice (deviceManager);
    if (active == nullptr)
    {
        for (const double rate : fallbackSampleRates)
            sampleRateBox->addItem (juce::String (rate, 0) + " Hz", juce::roundToInt (rate));
        sampleRateBox->setSelectedId (44100, juce::dontSendNotification);
        return;
    }
    // The item id is the rate itself in whole Hz, which lets applyDeviceSetup read the rate
    // straight from the selected id.
    for (const double rate : active->getAvailableSampleRates())
        sampleRateBox->addItem (juce::String (rate, 0) + " Hz", juce::roundToInt (rate));
    // A rate that is not among the items leaves the box empty with id 0, which applyDeviceSetup
    // would pass on as a free choice for the manager.
    sampleRateBox->setSelectedId (juce::roundToInt (active->getCurrentSampleRate()), juce::dontSendNotification);
}

void SettingsAudioTab::refreshBufferSizes()
{
    if (bufferSizeBox == nullptr)
        return;
    bufferSizeBox->clear (juce::dontSendNotification);
    auto* active = runningDevice (deviceManager);
    if (active == nullptr)
    {
        for (const int size : fallbackBufferSizes)
            bufferSizeBox->addItem (juce::String (size) + " samples", size);
        bufferSizeBox->setSelectedId (512, juce::dontSendNotification);
        return;
    }
    // As with the rates, the id carries the value: 256 samples has id 256.
    for (const int size : active->getAvailableBufferSizes())
        bufferSizeBox->addItem (juce::String (size) + " samples", size);
    bufferSizeBox->setSelectedId (active->getCurrentBufferSizeSamples(), juce::dontSendNotification);
}

juce::String SettingsAudioTab::getStatusText() const
{
    auto* active = runningDevice (deviceManager);
    if (active == nullptr)
    {
        // Must come before describeDevice, which takes the manager by reference.
        if (deviceManager == nullptr)
            return juce::translate ("No audio device active");
        // What the user can do: start the server the device list waits for,
        // or take one of the devices that are there.
        return JackDeviceFallback::describeDevice (*deviceManager).audioServerMissing
                   ? juce::translate ("No audio device active - the audio server (JACK) is not running and no other device is open. Start the audio server, or pick a device above.")
                   : juce::translate ("No audio device active - pick a device above.");
    }
    // The placeholders are filled in after the translation, so the key is the same for every
    // device and a translation may reorder them.
    return juce::translate ("Active: {dev}; Sample Rate: {sr} Hz; Buffer Size: {buf} samples; Latency: {lat} samples")
        .replace ("{dev}", active->getName())
        .replace ("{sr}", juce::String (active->getCurrentSampleRate(), 0))
        .replace ("{buf}", juce::String (active->getCurrentBufferSizeSamples()))
        .replace ("{lat}", juce::String (active->getOutputLatencyInSamples()));
}

void SettingsAudioTab::updateStatusLabel()
{
    if (statusLabel == nullptr)
        return;
    // Decides both tooltip and colour below: green without a tooltip while a device runs,
    // otherwise orange with the details, if there is a manager to describe.
    const bool active = runningDevice (deviceManager) != nullptr;
    statusLabel->setText (getStatusText(), juce::dontSendNotification);
    // What each device type lists, for whoever wonders why none runs.
    statusLabel->setTooltip (active || deviceManager == nullptr ? juce::String()
                                                                : JackDeviceFallback::describeDevice (*deviceManager).detail);
    statusLabel->setColour (juce::Label::textColourId, juce::Colour (active ? 0xff90ee90 : 0xffffa500));
}

//==============================================================================
std::pair<juce::String, juce::String> SettingsAudioTab::chosenDevice() const
{
    // The index is -1 when nothing is selected, and the text is used instead.
    const int index = deviceBox->getSelectedItemIndex();
    if (index >= 0 && index < (int) deviceEntries.size())
        return deviceEntries[(size_t) index];
    // Cuts the type off the shown text, so "USB Audio (ALSA)" gives "USB Audio". The type is
    // returned empty, which makes applyDeviceSetup keep the current one.
    const auto shown = deviceBox->getText();
    return { shown.contains (" (") ? shown.upToFirstOccurrenceOf (" (", false, false) : shown, {} };
}

void SettingsAudioTab::onDeviceChosen()
{
    audioTabLog ("Device selection changed, auto-applying");
    // The rate and size still shown belong to the previous device, so they are not passed on. The
    // result is not needed: the refreshes below show what really runs, after a failure too.
    applyDeviceSetup (true);
    // What the new device runs, not what the old one offered.
    refreshSampleRates();
    refreshBufferSizes();
    updateStatusLabel();
}

void SettingsAudioTab::onRateOrSizeChosen (const juce::String& what)
{
    audioTabLog (what + " selection changed, auto-applying");
    // Remembered only once the manager has accepted it, so a pair that failed is not tried again
    // when the device is next picked.
    if (applyDeviceSetup (false))
    {
        const auto [name, typeName] = chosenDevice();
        // Holds what the boxes say, under the same key applyDeviceSetup looks up; a later pick for
        // this device overwrites it.
        userChoices.byDevice[audioDeviceKey (typeName, name)] = { (double) sampleRateBox->getSelectedId(),
                                                                  bufferSizeBox->getSelectedId() };
    }
    updateStatusLabel();
}

bool SettingsAudioTab::applyDeviceSetup (bool useDeviceDefaults)
{
    if (deviceManager == nullptr || deviceBox == nullptr || sampleRateBox == nullptr || bufferSizeBox == nullptr)
        return false;

    const auto [name, typeName] = chosenDevice();
    if (typeName.isNotEmpty())
        for (auto* type : deviceManager->getAvailableDeviceTypes())
            if (type->getTypeName() == typeName)
            {
                // Has to come before the setup is applied, because the manager looks the device
                // name up within its current type.
                deviceManager->setCurrentAudioDeviceType (typeName, true);
                audioTabLog ("Setting device type to: " + typeName);
                break;
            }

    // The ids are the values themselves, in Hz and samples.
    double sampleRate = sampleRateBox->getSelectedId();
    int bufferSize = bufferSizeBox->getSelectedId();
    if (useDeviceDefaults)
    {
        // 0 lets the manager take the device's own rate and size.
        const auto remembered = userChoices.byDevice.find (audioDeviceKey (typeName, name));
        const bool known = remembered != userChoices.byDevice.end();
        // A device with 48000 and 256 remembered gets exactly these; one without an entry gets 0.0
        // and 0.
        sampleRate = known ? remembered->second.first : 0.0;
        bufferSize = known ? remembered->second.second : 0;
    }

    // Read after the type switch, which can change the setup itself. Only output name, rate and
    // size are replaced, so the input side and the channels stay as the manager has them.
    auto setup = deviceManager->getAudioDeviceSetup();
    setup.outputDeviceName = name;
    setup.sampleRate = sampleRate;
    setup.bufferSize = bufferSize;
    audioTabLog ("About to change device to: " + name + " (" + typeName + ")" + ", Sample rate: "
                 + juce::String (sampleRate, 0) + ", Buffer size: " + juce::String (bufferSize));

    // An empty string means success. The second argument marks this as the user's own choice,
    // which the manager keeps as the explicit setting.
    const auto error = deviceManager->setAudioDeviceSetup (setup, true);
    if (error.isNotEmpty())
    {
        audioTabLog ("ERROR configuring device - " + error);
        showMessageDialog (this, juce::translate ("Audio Configuration Error"),
                           juce::translate ("Failed to configure audio device:") + "\n" + error);
        return false;
    }

    audioTabLog ("Successfully configured audio device");
    // Logs what the device settled on, which may differ from the values asked for, above all when
    // those were 0.
    if (auto* active = deviceManager->getCurrentAudioDevice())
        audioTabLog ("New device active: " + active->getName() + ", SR: " + juce::String (active->getCurrentSampleRate(), 0)
                     + ", Buffer: " + juce::String (active->getCurrentBufferSizeSamples()));
    return true;
}

void SettingsAudioTab::toggleSynthTest()
{
    auto& audition = processor.audition();
    if (synthTestRunning)
    {
        audioTabLog ("Stopping synth test");
        audition.stopSynthTest();
        synthTestRunning = false;
        testButton.setButtonText (juce::translate ("Play"));
        return;
    }
    // Without a running device the chord would never start: the row says
    // why instead. A synthesiser that failed before is asked again by the
    // test, and the timer answers that a moment later.
    if (const auto silent = audition.whySynthIsSilent(); silent.cause == SoundBlock::Cause::noAudioDevice)
    {
        audioTabLog ("Synth test not started: " + silent.detail);
        // The button still says Play, and the timer clears the reason through updateTestRow once
        // sound is possible again.
        showTestBlocked (silent);
        return;
    }
    audioTabLog ("Starting synth test");
    audition.startSynthTest();
    synthTestRunning = true;
    testButton.setButtonText (juce::translate ("Stop"));
    // Takes away a reason left over from an earlier press that was refused.
    showTestBlocked ({});
}

void SettingsAudioTab::updateTestRow()
{
    const auto silent = processor.audition().whySynthIsSilent();
    // Ends the test here so that the button returns to Play without a press by the user.
    if (synthTestRunning && silent.blocks())
    {
        // The synthesiser's open failed after the press, or the device went.
        audioTabLog ("Stopping synth test: nothing sounds");
        processor.audition().stopSynthTest();
        synthTestRunning = false;
        testButton.setButtonText (juce::translate ("Play"));
    }
    // testBlocked remembers that a reason is on show. The first tick after sound returns still
    // gets in, restores the normal text and clears the flag; later ticks then leave the row alone.
    if (silent.blocks() || testBlocked)
        showTestBlocked (silent);   // why nothing would sound, until sound comes back
}

void SettingsAudioTab::showTestBlocked (const SoundBlock& silent)
{
    // Set first, since the text and the colour below are both chosen by it.
    testBlocked = silent.blocks();
    testRow.setDescription (testBlocked ? soundBlockMessage (silent)
                                        : juce::translate ("Plays a short C major chord through the internal synth."));
    testRow.setDescriptionColour (testBlocked ? juce::Colour (0xffe04040) : juce::Colour());
}

//==============================================================================
int SettingsAudioTab::getContentHeight() const
{
    // Fixed totals with and without the device section; they are not derived from the layout, so a
    // row or section added in resized needs a change here too.
    return deviceManager != nullptr ? 556 : 300;
}

juce::Array<SettingRow*> SettingsAudioTab::getRows()
{
    juce::Array<SettingRow*> rows;
    // The three device rows are made together in the constructor, so testing one covers all.
    if (deviceRow != nullptr)
        rows.addArray (juce::Array<SettingRow*> { deviceRow.get(), sampleRateRow.get(), bufferSizeRow.get() });
    rows.addArray (juce::Array<SettingRow*> { &volumeRow, &testRow });
    return rows;
}

void SettingsAudioTab::paint (juce::Graphics& g)
{
    // Captions after the first one. The first goes to paintSettingsPage on its own and is Device
    // or, without a manager, Volume.
    std::vector<SettingsSectionCaption> later;
    SettingsPageLayout layout (getWidth(), getHeight());
    if (deviceManager != nullptr)
    {
        // Steps over the device, sample rate and buffer size rows just to reach the place of the
        // next caption.
        for (int i = 0; i < 3; ++i)
            layout.takeRow();
        // The band resized gives to the status label; both heights must stay equal or the captions
        // drift away from the rows.
        layout.skip (28);
        later.push_back ({ juce::translate ("Volume"), layout.takeSection() });
    }
    layout.takeRow();
    later.push_back ({ juce::translate ("Test"), layout.takeSection() });
    paintSettingsPage (g, juce::translate ("Audio"),
                       juce::translate ("Audio device, internal synth volumes, and quick output tests."),
                       deviceManager != nullptr ? juce::translate ("Device") : juce::translate ("Volume"), later);
}

void SettingsAudioTab::resized()
{
    // Takes rows and sections in the order paint does, so a change to one has to be made in the
    // other.
    SettingsPageLayout layout (getWidth(), getHeight());
    if (deviceManager != nullptr)
    {
        deviceRow->setBounds (layout.takeRow());
        sampleRateRow->setBounds (layout.takeRow());
        bufferSizeRow->setBounds (layout.takeRow());
        // The status line sits 4 px into a 28 px band under the rows.
        const auto band = layout.takeRow (28);
        // In a full 28 px band the label is min (20, 24) = 20 px high; the outer limits keep width
        // and height from going negative when the page is very small.
        statusLabel->setBounds (band.getX() + 4, band.getY() + 4, std::max (0, band.getWidth() - 8),
                                std::min (20, std::max (0, band.getHeight() - 4)));
        // The returned area is not used: this only moves past the caption that paint draws there.
        layout.takeSection();
    }
    volumeRow.setBounds (layout.takeRow());
    layout.takeSection();
    testRow.setBounds (layout.takeRow());
}
