#pragma once

// The "Audio" page of the settings. In the standalone program it chooses the
// audio output device, sample rate and buffer size of the program's device
// manager and applies each change at once, with a status line of what runs;
// in both builds it sets the built-in synthesiser's master volume and plays
// a test chord on it. The plug-in has no device manager of its own: the
// device section is absent there.
//
// A newly chosen device starts at its own default rate and buffer size, not
// at the ones the previous device ran: only a rate or size the user picked
// for that very device is asked for again. Those choices outlive the page
// (a DeviceChoices the window hands in, by default one for the process), so
// reopening the settings does not forget them. After
// every change the rate and size lists show what the now active device
// offers. The device choice is the device manager's, never "settings.json";
// the only key written here is "synthMasterVolume" (through the processor).
// Message thread only.

#include "foundation/music/SoundBlock.h"
#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CorvaneMasterProcessor;

class SettingsAudioTab : public SettingsTabBase, private juce::ChangeListener, private juce::Timer
{
public:
    /** The standalone program's device manager, or null (the plug-in);
        asked once, when the tab is made (the holder's manager lives as long
        as the program). Empty means none. */
    using DeviceManagerSource = std::function<juce::AudioDeviceManager*()>;

    /** The rate and buffer size the user picked per device ("type|name"),
        kept outside the page so that a later page asks for them again. */
    struct DeviceChoices
    {
        std::map<juce::String, std::pair<double, int>> byDevice;

        /** The one the page uses when it is handed none. Message thread only. */
        static DeviceChoices& processWide();
    };

    /** deviceChoices: where the user's per-device choices are kept (must
        outlive the tab); null means DeviceChoices::processWide(). */
    explicit SettingsAudioTab (CorvaneMasterProcessor& processor, DeviceManagerSource deviceManagerSource = {},
                               DeviceChoices* deviceChoices = nullptr);
    ~SettingsAudioTab() override;

    void refreshFromSettings() override;
    juce::String getResetDescription() const override;
    /** The volume back to 0.5; the device is left as it is. */
    void resetToDefaults() override;
    /** 556 with a device manager, 300 without. */
    int getContentHeight() const override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "Active: ..." of the running device, else "No audio device active"
        and what to do about it. */
    juce::String getStatusText() const;
    void toggleSynthTest();

    // The controls, for the window's tests; the device ones are null in the plug-in.
    juce::ComboBox* getDeviceBox() const noexcept { return deviceBox.get(); }
    juce::ComboBox* getSampleRateBox() const noexcept { return sampleRateBox.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeBox.get(); }
    juce::Label* getStatusLabel() const noexcept { return statusLabel.get(); }
    juce::Slider& getVolumeSlider() noexcept { return volumeSlider; }
    StyledButton& getTestButton() noexcept { return testButton; }
    /** The rows in display order (the device rows only with a manager). */
    juce::Array<SettingRow*> getRows();

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    juce::ComboBox& makeComboBox (std::unique_ptr<juce::ComboBox>& box, const juce::String& name);
    void refreshDeviceList();
    void refreshSampleRates();
    void refreshBufferSizes();
    void updateStatusLabel();
    /** A running test chord that nothing sounds any more is stopped; the
        test row says why while nothing would sound, and forgets it once
        sound is back. */
    void updateTestRow();
    void showTestBlocked (const SoundBlock& silent);
    void onDeviceChosen();
    void onRateOrSizeChosen (const juce::String& what);
    /** Asks the manager for the chosen device; with useDeviceDefaults the
        device's own rate and size unless the user picked some for it.
        True when the manager took it. */
    bool applyDeviceSetup (bool useDeviceDefaults);
    /** The chosen device as (name, type name); the type is empty when the
        item is not one of the listed entries. */
    std::pair<juce::String, juce::String> chosenDevice() const;

    CorvaneMasterProcessor& processor;
    juce::AudioDeviceManager* deviceManager = nullptr;

    std::unique_ptr<juce::ComboBox> deviceBox, sampleRateBox, bufferSizeBox;
    std::unique_ptr<juce::Label> statusLabel;
    juce::Slider volumeSlider;
    StyledButton testButton { juce::translate ("Play"), StyledButton::secondary };

    std::unique_ptr<SettingRow> deviceRow, sampleRateRow, bufferSizeRow;
    SettingRow volumeRow;
    SettingRow testRow;

    bool synthTestRunning = false;
    bool testBlocked = false;   // the test row shows why nothing would sound
    std::vector<std::pair<juce::String, juce::String>> deviceEntries;   // (name, type name) per item
    DeviceChoices& userChoices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsAudioTab)
};
