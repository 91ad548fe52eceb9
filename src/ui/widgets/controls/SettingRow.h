#pragma once

// One line of a settings tab: a title, an optional grey description under it
// and one control held at the right edge. The tab owns the control; the row
// only lays out and paints, and lets clicks through to its children.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SettingRow : public juce::Component
{
public:
    SettingRow();
    ~SettingRow() override;

    void setTitle (const juce::String& text);
    void setDescription (const juce::String& text);
    /** The description's colour; a transparent one (the default) is the
        usual grey. */
    void setDescriptionColour (juce::Colour colour);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getDescription() const noexcept { return description; }

    /** Replaces the control (null removes it); the row does not own it. */
    void setControl (juce::Component* newControl);
    juce::Component* getControl() const noexcept { return control; }

    /** false dims the texts and disables the control. */
    void setRowEnabled (bool enabled);
    bool isRowEnabled() const noexcept { return rowEnabled; }

    /** The sub-setting look: texts moved right and a connector mark. */
    void setIndented();
    void setShowsSeparator (bool shows);

    /** Where the texts go: left edge and width after the control's room. */
    juce::Rectangle<int> getTextColumn() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String title;
    juce::String description;
    juce::Colour descriptionColour;
    bool indented = false;
    bool rowEnabled = true;
    bool showsSeparator = true;
    juce::Component* control = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingRow)
};
