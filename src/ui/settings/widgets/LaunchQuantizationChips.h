#pragma once

// A row of equal chip buttons of which exactly one is selected: the launch
// quantisation ("Bar", "Beat", "Song") of the Playback tab and the DAW setup
// panel, and there also the Browser / MidiStack choice of what follows the
// host's transport. The component knows nothing of what the chips mean: the
// owner gives the labels, maps the index to its setting and shows a stored
// value with setSelectedIndex (index, false), so showing never writes back.
// The selected chip has the primary look, the others the secondary one.
// Paints nothing itself. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class LaunchQuantizationChips : public juce::Component
{
public:
    /** One chip per label, chip 0 selected (without notification). */
    explicit LaunchQuantizationChips (const juce::StringArray& labels);
    ~LaunchQuantizationChips() override;

    /** Called with the new index when a chip is chosen with notify on. */
    std::function<void (int)> onChange;

    /** An index outside the chips is ignored; the selected index again with
        notify on does nothing (a click on the selected chip reports
        nothing); otherwise selects it, sets every chip's look and, with
        notify on, calls onChange. */
    void setSelectedIndex (int index, bool notify);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    int getNumChips() const noexcept { return (int) chips.size(); }
    /** The chip at the index (for tooltips), null outside the chips. */
    StyledButton* getChip (int index) const;

    /** Chips separated by 3 px, the last one ending at the right edge. */
    void resized() override;

private:
    std::vector<std::unique_ptr<StyledButton>> chips;
    int selectedIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchQuantizationChips)
};
