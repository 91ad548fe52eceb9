#pragma once

// The Split panel's mode controls: the three mode tabs, and in the options
// box what the chosen mode needs (the source-part box, the drum-map presets,
// the voice count and order, the "?" text). The mode, the voice count and
// order and the chosen source part are the split's options: a change marks
// the split out of date. The voice count and order, and the drum map, are
// read from the settings and written back. Message thread only.

#include "tools/split/SplitOptions.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/variations/split/modes/DrumMapPresetList.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One of the three mode tabs, drawn as an underline tab. */
class SplitModeTab : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SplitModeTab (const juce::String& text);
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    const juce::String& getText() const noexcept { return text; }
    std::function<void()> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String text;
    bool selected = false, hovered = false;
};

class SplitModeControls
{
public:
    /** The options' combo boxes use an 11 px plain font. */
    class ComboLookAndFeel : public CorvaneLookAndFeel
    {
    public:
        juce::Font getComboBoxFont (juce::ComboBox&) override;
    };

    explicit SplitModeControls (SplitPanelContext& context);
    ~SplitModeControls();

    void setMode (SplitMode newMode);
    SplitMode getMode() const noexcept { return mode; }
    void setVoiceCount (int count);
    /** 1 Bottom Up, 2 Top Down, 3 Pitch Range. */
    void setVoiceOrder (int order);
    int getVoiceCount() const noexcept { return voiceCount; }
    int getVoiceOrder() const noexcept { return voiceOrder; }
    /** The analysed source part to split in By Drums and By Voice mode. */
    void setSourcePart (int index);
    int getSourcePart() const noexcept { return sourcePart; }
    int getSelectedSourcePart() const { return sourcePartBox.getSelectedId() - 1; }
    int getNumSourcePartChoices() const { return sourcePartBox.getNumItems(); }
    juce::StringArray getSourcePartItemTexts() const;
    const std::vector<SplitSourcePart>& getSourceParts() const noexcept { return sourceParts; }
    /** The channel of the part chosen in the source-part box; 0 for none. */
    int getSourcePartChannel() const;

    /** Lists the ".csv" drum maps of the data root's "drum_mappings" folder
        in the drum-map box (id 1 the General MIDI map) and selects the stored one. */
    void reloadDrumMapPresets();
    /** The chosen drum map's file name; empty for the General MIDI map. */
    juce::String getSelectedDrumMapFile() const;
    juce::ComboBox& getDrumMapBox() noexcept { return drumMapBox; }

    /** The split's options as the controls hold them (the channel remap
        is the instruments' to add). */
    SplitOptions currentOptions() const;

    /** Shows what the mode needs and the choices' states. */
    void updateModeControls();
    /** A new source: its parts are not known yet. */
    void forgetSourceParts();
    /** The first analysis of a source: the mode that suits it, unless the
        user chose one already. */
    void takeSuggestedMode (SplitMode suggested);
    /** The analysed parts and the one the split cut. */
    void takeSourceParts (const std::vector<SplitSourcePart>& parts, int chosen);

    const juce::OwnedArray<SplitModeTab>& getTabs() const noexcept { return modeTabs; }
    /** Places the mode's controls in the options box (none in By Channels). */
    void layoutOptions (juce::Rectangle<int> box, bool compact);
    juce::Rectangle<int> getOptionsBox() const noexcept { return optionsBox; }
    /** A control by the name the tests use ("info", "sourcePart", "voice2", ...). */
    juce::Component* getModeControl (const juce::String& name);

private:
    void updateVoiceButtons();
    void reloadSourceParts();
    void selectDefaultSourcePart();

    SplitPanelContext& ctx;
    SplitMode mode = SplitMode::byChannels;
    int voiceCount = 2;
    int voiceOrder = 1;  // 1 bottom-up, 2 top-down, 3 pitch range
    int sourcePart = 0;
    std::vector<SplitSourcePart> sourceParts;

    juce::Label splitModeLabel, modeControlsLabel;  // named for screen readers, never shown
    juce::Label sourcePartCaption, voicesCaption, orderCaption, drumMapCaption;
    StyledButton modeInfoButton { "?", 2 };
    juce::OwnedArray<StyledButton> voiceOrderButtons;
    juce::OwnedArray<SplitModeTab> modeTabs;
    ComboLookAndFeel comboLookAndFeel;
    juce::ComboBox sourcePartBox, drumMapBox;
    DrumMapPresetList drumMapPresets;  // what the drum-map box lists
    juce::OwnedArray<juce::TextButton> voiceCountButtons;
    juce::Rectangle<int> optionsBox;

    JUCE_DECLARE_NON_COPYABLE (SplitModeControls)
};
