#pragma once

// The header of one family's group in the Rhythm Transform list: a chevron
// that folds the group, its title (the translated family name and its row
// count) and, for a family with companion parts, the pill that plays them
// along with the drums. A click anywhere on it or on the chevron calls
// onToggle; the pill reports its new state through onCompanionsChanged.
// Message thread only.

#include "ui/widgets/controls/ChevronToggleButton.h"
#include "ui/widgets/controls/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RhythmGroupHeader : public juce::Component
{
public:
    RhythmGroupHeader (const juce::String& familyId, const juce::String& familyName, int rowCount);

    std::function<void()> onToggle;
    std::function<void (bool)> onCompanionsChanged;

    const juce::String& getFamilyId() const noexcept { return familyId; }
    const juce::String& getTitle() const noexcept { return title; }

    /** The chevron's state; animate eases it there. */
    void setOpen (bool open, bool animate);
    /** Sets the companions pill without notification and shows it. */
    void setCompanionsOn (bool on);

    ChevronToggleButton& getChevron() noexcept { return chevron; }
    PillToggle& getCompanionsToggle() noexcept { return companionsToggle; }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String familyId;
    juce::String title;
    ChevronToggleButton chevron { "GroupChevron" };
    PillToggle companionsToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmGroupHeader)
};
