#pragma once

// MidiControllerPopup: the small panel through which the user sets up
// controller input. It chooses the input device (one, all or none) and the
// preset (built-in or the user's own), switches MIDI learn, creates, copies,
// renames and deletes user presets, opens the presets folder and shows a
// live monitor of the incoming controller messages.
//
// It holds no mapping data: every control calls the processor's adapter, and
// after each change of device, preset or preset files, and when learn is
// switched off, the mapping file is saved. The editor shows it as the
// content of a juce::CallOutBox, which owns and deletes it.
//
// Once the adapter's destroyed flag reads true the popup calls nothing on it;
// its learn and monitor buttons then only switch the popup's own state.
// Message thread only.

#include "controller/adapter/MidiInputAdapter.h"
#include "platform/FileManagerReveal.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MidiControllerPopup : public juce::Component, private juce::Timer
{
public:
    using MidiInputAdapter = corvane::controller::MidiInputAdapter;

    static constexpr int popupWidth = 320;
    static constexpr int normalHeight = 112;
    static constexpr int monitorHeight = 312;
    static constexpr int learnHeight = 342;
    static constexpr int monitorIntervalMs = 100;

    // Item ids of the two choosers.
    static constexpr int deviceOffId = 1000;
    static constexpr int allDevicesId = 1;
    static constexpr int firstDeviceId = 2;
    static constexpr int firstUserPresetId = 101;

    // Items of the preset actions menu.
    enum PresetAction
    {
        renameAction = 1,
        copyAction = 2,
        deleteAction = 3,
        revealAction = 4
    };

    /** adapterDestroyedFlag is a copy of the adapter's destroyedFlag. */
    MidiControllerPopup (MidiInputAdapter* adapter, std::shared_ptr<std::atomic<bool>> adapterDestroyedFlag);
    ~MidiControllerPopup() override;

    // Device chooser: "All Devices" is the empty identifier.
    void selectDevice (const juce::String& identifier);
    void turnInputOff();

    void buildPresetList();
    void syncPresetSelection();
    void refreshPresetActions();
    void refreshAll();
    /** The adapter's preset without "user:", or empty for a built-in one. */
    juce::String currentUserPresetName() const;

    /** The preset actions menu for that user preset (empty: a built-in one
        is current, so only copying and the folder are offered). */
    juce::PopupMenu buildPresetActionsMenu (const juce::String& userPresetName);
    void showPresetActions();
    void handlePresetAction (int itemId, const juce::String& userPresetName);

    void showNewPresetDialog();
    void createPreset (bool ok, const juce::String& text);
    void showCopyPresetDialog (const juce::String& initialName);
    void copyPreset (bool ok, const juce::String& text);
    void renamePreset (const juce::String& userPresetName, bool ok, const juce::String& text);
    void deletePreset (const juce::String& userPresetName, bool confirmed);

    /** A folder opens in the file manager, a file is shown in its folder;
        the path reaches the programs as one argument, never through a shell.
        When no program could show it, a notice over the window says so. */
    void revealInFileManager (const juce::File& target);

    void toggleLearn();
    void toggleMonitor();
    /** The monitor's text from the adapter's recent messages (the timer's work). */
    void refreshMonitor();

    bool isLearnOn() const noexcept { return learnOn; }
    bool isMonitorOn() const noexcept { return monitorOn; }
    juce::ComboBox& getDeviceBox() noexcept { return deviceBox; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::Label& getDeviceLabel() noexcept { return deviceLabel; }
    juce::Label& getPresetLabel() noexcept { return presetLabel; }
    StyledButton& getPresetActionsButton() noexcept { return presetActionsButton; }
    StyledButton& getLearnButton() noexcept { return learnButton; }
    StyledButton& getMonitorButton() noexcept { return monitorButton; }
    StyledButton& getNewPresetButton() noexcept { return newPresetButton; }
    juce::TextEditor& getMonitorView() noexcept { return monitorView; }
    const juce::StringArray& getUserPresetNames() const noexcept { return userPresetNames; }

    /** How the presets folder is opened; a test replaces it. Returns whether
        a program could be started. */
    std::function<bool (const juce::File& folder)> openFolder;
    /** The programs the file manager's reveal runs; a test points them elsewhere. */
    corvane::platform::FileManagerPrograms revealPrograms;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool adapterGone() const;
    void onDeviceChosen();
    void onPresetChosen();
    // A notice over the popup's window, or over parent while it exists.
    void tellUser (const juce::String& title, const juce::String& message);
    static void tellUserOver (juce::Component* parent, const juce::String& title, const juce::String& message);
    // The name checks shared by create and copy, telling the user over
    // messageParent why a name may not be used; true when it may.
    static bool checkNewPresetName (MidiInputAdapter& adapter, const juce::String& name,
                                    juce::Component* messageParent);
    static void recordPresetSaved (const juce::String& source, const juce::String& name);
    // Creating runs on the adapter alone and touches the popup only while it
    // exists: the New Preset dialog may be answered after the popup closed.
    // Rename, copy and delete start from the current preset the popup
    // showed, so their answers are dropped with the popup.
    static void createPresetOn (MidiInputAdapter* adapter, const std::shared_ptr<std::atomic<bool>>& adapterDestroyedFlag,
                                juce::Component::SafePointer<MidiControllerPopup> popup,
                                juce::Component::SafePointer<juce::Component> messageParent, bool ok,
                                const juce::String& text);

    void timerCallback() override;

    // First, so that it outlives every child and menu that uses it.
    CorvaneLookAndFeel lookAndFeel;

    MidiInputAdapter* adapter = nullptr;
    std::shared_ptr<std::atomic<bool>> adapterDestroyedFlag;
    bool learnOn = false;
    bool monitorOn = false;
    juce::Label deviceLabel;
    juce::ComboBox deviceBox;
    juce::Label presetLabel;
    juce::ComboBox presetBox;
    StyledButton presetActionsButton;
    StyledButton learnButton;
    StyledButton monitorButton;
    StyledButton newPresetButton;
    juce::TextEditor monitorView;
    juce::StringArray userPresetNames;
    // The devices listed at construction; item firstDeviceId + i is devices[i].
    std::vector<MidiDevicePort::Device> devices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiControllerPopup)
};
