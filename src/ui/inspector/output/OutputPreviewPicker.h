#pragma once

// The header's chooser of what a clicked file plays on: a chip showing the
// current output and instrument; a click opens a menu of the outputs (the
// internal synthesiser, this track in a host, each Receiver), the
// instruments of the synthesiser and, for a chosen Receiver that has gone,
// "Remove". The browser window fills it from the processor (OutputChoice
// computes the items) and hears the user's choices through the three
// callbacks. While a preview plays, a 33 ms timer advances the phase of the
// chip's indicator. Message thread only.

#include "ui/inspector/output/OutputChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class OutputPreviewPicker : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    using Target = output_choice::Item;

    // Menu item ids.
    enum
    {
        idSynth = 1,
        idThisTrack = 2,
        idAutoProgram = 10,
        idDrums = 11,
        idFirstProgram = 100,
        idFirstReceiver = 1000,
        idRemove = 2000,
    };

    /** The chip's colour while the built-in synthesiser it names is unavailable. */
    static constexpr juce::uint32 unavailableRed = 0xffe04040;

    std::function<void (const Target&)> onTargetChosen;
    /** program -1 with drums false: the file's own program; drums true: the drum kit. */
    std::function<void (int program, bool drums)> onProgramChosen;
    std::function<void()> onRemoveChosen;
    /** Instrument names of the menu; empty means "001 - Acoustic Grand Piano"
        and so on. */
    std::function<juce::String (int program)> programName;

    OutputPreviewPicker();
    ~OutputPreviewPicker() override;

    void setItems (std::vector<Target> items, int selectedIndex);
    void setProgram (int program, bool drums);
    void setChipLabel (const juce::String& label);
    /** The editor tells the picker whether a preview plays; the indicator
        moves only then. */
    void setPlaying (bool isPlaying);

    const std::vector<Target>& getItems() const noexcept { return items; }
    int getSelectedIndex() const noexcept { return selected; }
    juce::String getChipLabel() const { return chipLabel; }
    bool isAnimating() const { return isTimerRunning(); }
    float getPhase() const noexcept { return phase; }

    /** The current choice in words, shown after "File preview: ": the
        output alone (the chip shows the instrument), for a Receiver its name
        in quotes. */
    juce::String getDescription() const;
    /** The text on the chip: the output, and for the internal synthesiser
        its instrument. */
    juce::String getCurrentLabel() const;
    /** The chip's width in the given space: its label at 11 px plus the bar
        and the chevron, at least 116 px, at most the space. */
    int getPreferredWidth (int available) const;

    /** This track, the live Receivers, a chosen Receiver that has gone
        (greyed, ticked) with "Remove", and the synthesiser's entry with its
        instruments in sixteen families. A Receiver's id is idFirstReceiver
        plus its place in the items. */
    juce::PopupMenu buildMenu() const;
    /** Acts on a menu result read against the items the menu showed;
        0 (dismissed) and unknown ids do nothing. */
    void handleMenuResult (int menuId, const std::vector<Target>& shownItems);
    /** The same against the current items. */
    void handleMenuResult (int menuId);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    std::vector<Target> items;
    int selected = 0;
    int program = -1;
    bool drums = false;
    bool playing = false;
    float phase = 0.0f;
    juce::String chipLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPreviewPicker)
};
