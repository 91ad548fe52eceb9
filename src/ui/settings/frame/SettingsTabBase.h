#pragma once

// The base of every settings tab. The overlay creates its tabs once per
// opening, calls refreshFromSettings on each once, shows one at a time in its
// scrolling viewport and sizes it to getContentHeight (narrowed by the scroll
// bar when it is taller than the viewport). "Reset to Defaults" asks with the
// tab's getResetDescription and then calls its resetToDefaults.
//
// A tab whose controls write settings from their callbacks sets
// suppressCallbacks while it reloads them (juce::ScopedValueSetter), so that
// what the reload fires writes nothing back. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SettingRow;

/** A section caption a tab's layout placed, painted by paintSettingsPage. */
struct SettingsSectionCaption
{
    juce::String text;
    juce::Rectangle<int> bounds;
};

class SettingsTabBase : public juce::Component
{
public:
    SettingsTabBase() = default;
    ~SettingsTabBase() override = default;

    /** Reloads the controls from "settings.json" (and the program); a tab
        with nothing to reload implements it empty. */
    virtual void refreshFromSettings() = 0;

    /** The translated sentence of what "Reset to Defaults" does here; empty
        (the default) when the tab has nothing to reset. */
    virtual juce::String getResetDescription() const { return {}; }

    /** Writes the tab's factory defaults and ends with its own
        refreshFromSettings (the overlay does not refresh after it). */
    virtual void resetToDefaults() {}

    /** The height the tab needs; 0 (the default) fills the viewport. */
    virtual int getContentHeight() const { return 0; }

protected:
    /** The page's background (0xff2a2a2a), its title block over the content
        area, the first section's caption under it and the later captions
        where the layout put them. Texts are drawn as given (translated). */
    void paintSettingsPage (juce::Graphics& g, const juce::String& title, const juce::String& subtitle,
                            const juce::String& firstSectionCaption,
                            const std::vector<SettingsSectionCaption>& laterSections = {}) const;

    /** Gives the row its title and description (translated) and its control
        (none when null), and shows it on the tab. */
    void addSettingRow (SettingRow& row, const juce::String& title, const juce::String& description,
                        juce::Component* control);

    bool suppressCallbacks = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTabBase)
};
