#pragma once

// CorvaneReceiverEditor: the Receiver's plug-in window. It shows whether a
// Radude has picked this Receiver up and what it routes here, a MIDI activity
// meter, and lets the user name the Receiver by typing or with a role chip or
// a recently used name. It keeps no state beyond the recent names, which live
// in "receiver-presets.json" and are read again each time it opens.
//
// Message thread only. The link status and note counters are plain values
// the heartbeat and audio threads publish; a paint may mix two updates.

#include "receiver/ReceiverDiagnostics.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class CorvaneReceiverProcessor;
class CorvaneLookAndFeel;

class CorvaneReceiverEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int windowWidth = 420;
    static constexpr int minimumHeight = 300;
    static constexpr int maxRecentNames = 9;
    static constexpr int maxNameLength = 30;

    struct Chip
    {
        juce::String name;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> removeBounds;   // name chips only
        int recentIndex = -1;                // name chips only
    };

    explicit CorvaneReceiverEditor (CorvaneReceiverProcessor& processor);
    ~CorvaneReceiverEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    void refreshNameField();
    void onNameEdited();
    void addRecentName (const juce::String& name);
    void removeRecentName (int index);
    void loadNamePresets();
    void saveNamePresets();
    int contentHeight();

    const juce::StringArray& getRecentNames() const noexcept { return recentNames; }
    const std::vector<Chip>& getRoleChips() const noexcept { return roleChips; }
    const std::vector<Chip>& getNameChips() const noexcept { return nameChips; }
    juce::Label& getNameField() noexcept { return nameField; }
    juce::Rectangle<int> getStatusBox() const noexcept { return statusBox; }
    juce::Rectangle<int> getIdLine() const noexcept { return idLine; }
    float getActivity() const noexcept { return activity; }

private:
    void timerCallback() override;
    void layoutContents();
    void relayoutAndResize();
    void paintStatus (juce::Graphics& g);
    void paintChips (juce::Graphics& g);

    CorvaneReceiverProcessor& processor;
    std::unique_ptr<CorvaneLookAndFeel> lookAndFeel;
    juce::Label nameField;
    std::vector<Chip> roleChips, nameChips;
    juce::StringArray recentNames;

    juce::Rectangle<int> statusBox, nameFieldBox, hintBox, idLine;
    int nameHeadingY = 150;
    int separatorY = 0;

    ReceiverLinkStatus shownLinkStatus;
    float activity = 0.0f;
    int lastNotes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReceiverEditor)
};
