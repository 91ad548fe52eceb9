#pragma once

// The one-row strip above the file table that names every active column
// filter: a grey caption, one pill per filter with a round close badge, a
// "+N" count of the pills that do not fit and a "Clear all" text button at
// the right. The bar only shows and reports: the editor owns the filters,
// hands a copy to rebuild() whenever they change, and gets the user's
// requests back through onRemoveFilter and onClearAll. It hides itself while
// no filter is active. Message thread only.

#include "library/database/rules/BrowseColumnFilters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ColumnFilterChipsBar : public juce::Component
{
public:
    /** Called with the ColumnFilterKind code of the chip whose badge was clicked. */
    std::function<void (int)> onRemoveFilter;
    std::function<void()> onClearAll;

    struct Chip
    {
        int kind = 0;
        juce::String text;
        int width = 0;
        std::unique_ptr<juce::TextButton> closeButton;
    };

    ColumnFilterChipsBar();
    ~ColumnFilterChipsBar() override;

    /** Replaces every chip by those of the active members of the filters,
        shows the bar when one is active and hides it otherwise. */
    void rebuild (const BrowseColumnFilters& filters);

    bool hasChips() const noexcept { return ! chips.empty(); }
    const std::vector<Chip>& getChips() const noexcept { return chips; }

    /** How many chips fit before the clear button, at least one when there
        are chips: room is left for the "+N" count when some do not fit. */
    int getVisibleChipCount() const;

    juce::TextButton& getClearButton() noexcept { return clearButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::vector<Chip> chips;
    juce::Label caption;
    juce::TextButton clearButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColumnFilterChipsBar)
};
