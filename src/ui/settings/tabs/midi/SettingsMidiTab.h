#pragma once

// The "MIDI" page of the settings: where preview notes go (the built-in
// sound or a MIDI output of this computer) and whether that output works,
// drum files on channel 10, a test chord, and the MIDI controller the
// program listens to with a button that opens the controller chooser.
//
// Every control acts at once on the processor's preview outputs: the device
// choice goes to the preview sink, which saves it ("midiPreviewOutputId",
// "midiPreviewOutputName"), the drums switch to the audition, which writes
// "auditionDrumsOnChannel10". A 1000 ms timer fills the device list once
// JUCE's MIDI service is ready and keeps the status line and the controller
// name current; the list itself is rebuilt only by refreshFromSettings, so a
// device that vanished stays selected and its status says so.
//
// "Built-in sound" counts as available unless the built-in synthesiser's
// last attempt to open failed (on Linux: no SoundFont or no audio output for
// it). When neither it nor a device works, a red warning box grows the page
// from 448 to 502 px.
//
// The "Play" button plays a one-second chord on an open device, or starts
// the built-in synthesiser's two-second test chord and turns into "Stop"
// until it is pressed again, a device is chosen or the page goes.
//
// Message thread only. The preview sink's own worker opens devices; the page
// reads its state and reaches it only through queued messages.

#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CorvaneMasterProcessor;

class SettingsMidiTab : public SettingsTabBase, public juce::Timer
{
public:
    /** Where the list of MIDI outputs comes from. Empty members ask JUCE's
        MIDI service through the processor; tests give lists of their own. */
    struct DeviceSource
    {
        /** Whether the service can list devices yet (asking starts it). */
        std::function<bool()> isReady;
        std::function<juce::Array<juce::MidiDeviceInfo>()> listOutputs;
    };

    /** Opens the controller chooser at the given screen rectangle (the
        controller button's); empty: the button does nothing. */
    using ControllerPopupOpener = std::function<void (juce::Rectangle<int>)>;

    SettingsMidiTab (CorvaneMasterProcessor& processor, ControllerPopupOpener onShowMidiControllerPopup = {},
                     DeviceSource devices = {});
    ~SettingsMidiTab() override;

    /** Refills the device list and reloads the status, the controller name
        and the drums switch. */
    void refreshFromSettings() override;
    juce::String getResetDescription() const override;
    /** The built-in sound as preview output and drums on channel 10 off; the
        controller and its mappings stay as they are. */
    void resetToDefaults() override;
    /** 448, or 502 while the warning box shows. */
    int getContentHeight() const override;

    /** The 1000 ms tick: the device list (once the service is ready), the
        status line and the controller row. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ComboBox& getOutputBox() noexcept { return outputBox; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    StyledButton& getTestButton() noexcept { return testButton; }
    PillToggle& getDrumsToggle() noexcept { return drumsToggle; }
    StyledButton& getControllerButton() noexcept { return controllerButton; }
    SettingRow& getOutputRow() noexcept { return outputRow; }
    SettingRow& getDrumsRow() noexcept { return drumsRow; }
    SettingRow& getTestRow() noexcept { return testRow; }
    SettingRow& getControllerRow() noexcept { return controllerRow; }
    bool isWarningShown() const noexcept { return warningShown; }
    bool isBuiltInTestRunning() const noexcept { return builtInTestRunning; }
    /** The warning box and the "Input" caption where the last layout put them. */
    juce::Rectangle<int> getWarningBounds() const noexcept { return warningBounds; }
    juce::Rectangle<int> getInputCaptionBounds() const noexcept { return inputCaptionBounds; }

private:
    void refreshDeviceList();
    void updateOutputStatus();
    void updateControllerRow();
    void onOutputDeviceChosen();
    void toggleSynthTest();
    void stopBuiltInTest();
    bool isBuiltInSoundAvailable() const;

    CorvaneMasterProcessor& processor;
    ControllerPopupOpener onShowMidiControllerPopup;
    DeviceSource deviceSource;

    juce::ComboBox outputBox { "MidiOutputDevice" };
    juce::Label statusLabel { "MidiOutputStatus" };
    StyledButton testButton;
    SettingRow outputRow;
    PillToggle drumsToggle { {}, PillToggle::switchStyle };
    SettingRow drumsRow;
    SettingRow testRow;
    StyledButton controllerButton;
    SettingRow controllerRow;

    /** The outputs listed after "Built-in sound", in list order (item id = index + 2). */
    juce::Array<juce::MidiDeviceInfo> outputDevices;
    bool listPopulated = false;
    bool warningShown = false;
    bool builtInTestRunning = false;

    juce::Rectangle<int> warningBounds;
    juce::Rectangle<int> inputCaptionBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMidiTab)
};
