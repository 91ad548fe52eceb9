#pragma once

// WindowHeader: the band across the window's top. It owns the controls in
// it (the logo, the version, the help chip, the settings button, the UI
// scale choice, Stop All, the audition output picker with its two captions
// and the "DAW setup" button), their layout, and the DAW setup call-out
// while one is open. An output choice goes to the processor's audition and
// routing and plays the running library audition again on the new output;
// the call-out's switches go to the audition's transport follow and then
// re-stage the browser's arm through the audition part. The window's timer
// ticks the call-out on every tick and asks for the output choices on every
// third. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/MidiStackModel.h"
#include "ui/browser/controls/EkgStopButton.h"
#include "ui/browser/controls/HeaderSeparator.h"
#include "ui/browser/controls/IconPlateButton.h"
#include "ui/header/DawSetupPanel.h"
#include "ui/header/HelpChipButton.h"
#include "ui/inspector/output/DawSetupState.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/inspector/output/OutputPreviewPicker.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WindowHeader
{
public:
    explicit WindowHeader (WindowContext& context);
    ~WindowHeader();

    // Building and layout.
    void buildHeader();
    /** The header band: the right group (settings, UI scale, Stop All), the left
        group (logo, version, help chip) and the output picker and DAW setup
        between them. */
    void layoutHeader (int width, int band);
    /** Shutdown: the controls that use the window's look let go of it. */
    void releaseLookAndFeel();

    /** Stop All: the audition and the stack stop, and the host output and the
        preview outputs are sent their note and controller resets. */
    void stopAll();

    // The audition output choice. The output picker raises these. kind 0 the
    // host output, 1 the internal synthesiser, 2 a Receiver (namesOne: the
    // entry names one particular Receiver, whose uuid comes with it).
    void chooseOutputTarget (int kind, const juce::String& receiverUuid, bool namesOne);
    void forgetOutputReceiver();
    /** The synthesiser's instrument: program -1 the file's own, drums the
        drum kit (the program stays); the file then plays on the synthesiser. */
    void chooseOutputProgram (int program, bool drums);
    /** Rebuilds the picker, the status line and the button text when anything
        they show changed; cheap when nothing did (the timer calls it). */
    void refreshOutputChoices();
    /** The DAW setup panel's choice: kind 0 this track, 1 the synthesiser,
        2 the Receiver with uuid (ignored without one). */
    void setOutputTarget (int kind, const juce::String& uuid);
    /** Plays the library file that plays now again, on the output in force. */
    void restartPlayingOnNewOutput();

    // The DAW setup call-out.
    /** The "DAW setup" button's click: reads the DAW-follow switches again
        and hands a fresh state with its hooks to the call-out. */
    void showDawSetupPanel();
    /** What the DAW setup call-out shows, read from the processor now; its
        hooks are left empty. */
    DawSetupState buildDawSetupState();
    // The DAW setup call-out's controls; each re-stages the browser's arm
    // for a synchronised start afterwards.
    void setDawSyncFromSetup (bool enabled);
    void setFollowTransportFromSetup (bool enabled);
    void setFollowSourceFromSetup (bool midiStack);
    void setLaunchQuantizationFromSetup (int quantization);
    /** Closes the call-out, then opens the drawer on the MidiStack tab. */
    void openMidiStackFromSetup();
    /** Closes the call-out when it is still open. */
    void dismissDawSetupPanel();
    // The call-out itself: opened over the button, sent a fresh state every
    // 12th tick and after each output change, and ended with the window.
    void launchDawSetupCallOut (DawSetupState state);
    void pushDawSetupState();
    void tickDawSetupPanel();
    void closeDawSetupCallOutNow();

    /** The help chip's slot in the header (content coordinates). */
    juce::Rectangle<int> getHelpChipArea() const noexcept { return helpChipArea; }
    HelpChipButton& getHelpChip() noexcept { return helpChip; }
    IconPlateButton& getLogoButton() noexcept { return logoButton; }
    juce::ImageButton& getSettingsButton() noexcept { return settingsButton; }
    juce::ComboBox& getUiScaleCombo() noexcept { return uiScaleCombo; }
    EkgStopButton& getStopAllButton() noexcept { return stopAllButton; }
    OutputPreviewPicker& getOutputPreviewPicker() noexcept { return outputPreviewPicker; }
    juce::Label& getOutputCaption() noexcept { return outputCaption; }
    juce::Label& getDawCaption() noexcept { return dawCaption; }
    StyledButton& getDawSetupButton() noexcept { return dawSetupButton; }
    juce::int64 getPlayingFileId() const noexcept { return playingFileId; }
    HeaderSeparator& getHeaderSeparator (int index) noexcept { return index == 0 ? headerSeparatorLeft : headerSeparatorOutput; }

    // The Galaxy host sets playingFileId when a clicked point starts or stops
    // playing; the labels, the separators and the chip's slot only this part
    // touches.
    juce::Label versionLabel;
    // Where the help chip sits; the layout keeps it for the chip.
    juce::Rectangle<int> helpChipArea;
    HeaderSeparator headerSeparatorLeft, headerSeparatorOutput;
    juce::int64 playingFileId = -1;    // the library file the window last saw playing
    juce::Label uiScaleLabel;

private:
    WindowContext& ctx;

    void buildHelpChip();
    void buildOutputHeader();
    output_choice::OutputState readOutputState();
    void chooseOutputItem (const OutputPreviewPicker::Target& item);

    // The header's controls and what the output controls show now.
    IconPlateButton logoButton;
    juce::ImageButton settingsButton;
    HelpChipButton helpChip;
    EkgStopButton stopAllButton;
    juce::Label outputCaption;
    OutputPreviewPicker outputPreviewPicker;
    juce::Label dawCaption;
    StyledButton dawSetupButton { TRANS ("DAW setup"), 1 };
    juce::String outputSignature;      // what the output controls show; empty until the first refresh
    // The DAW setup call-out and its panel while one is open.
    juce::Component::SafePointer<juce::CallOutBox> dawSetupCallOut;
    juce::Component::SafePointer<DawSetupPanel> dawSetupContent;
    int dawSetupTicks = 0;
    juce::ComboBox uiScaleCombo;

    JUCE_DECLARE_NON_COPYABLE (WindowHeader)
};
