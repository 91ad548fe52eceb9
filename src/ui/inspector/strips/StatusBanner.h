#pragma once

// The one-line banner above the file list: what the list shows and how many
// files that is. Three modes, set only through the setters:
//   counts     the list of a scope, maybe narrowed by a search:
//              `1,234 files in "All Files"`, `12 results for "kick" · in
//              Drums`, "(counting...)" while the total is a lower bound,
//              the number of selected rows, and after them, in the accent,
//              a note on the search's words that were not understood;
//   similar    files similar to a reference file, with a Clear button;
//   randomSet  a random set around a reference file, with role tags, its
//              key, and Re-roll and Clear buttons.
// The owner decides the mode and the numbers and hears the buttons through
// onClear and onReroll. The buttons exist only in the last two modes and are
// placed at every paint. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class StatusBanner : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Mode { counts = 0, similar = 1, randomSet = 2 };

    struct RoleTag
    {
        juce::String label;
        int count = 0;
        juce::Colour colour;
    };

    std::function<void()> onClear;
    std::function<void()> onReroll;

    StatusBanner();

    /** A total below 0 is not known yet (its pass has not finished) and is
        shown as an ellipsis. */
    void setCounts (juce::int64 total, bool counting, juce::String scopeText, juce::String searchText, bool global,
                    int selectedCount);
    /** The counts mode's note after its text ("Not understood: ..."); empty
        for none. The other modes clear it. It is also the banner's tooltip,
        so a note cut short by a narrow list can be read whole. */
    void setSearchNote (juce::String note);
    const juce::String& getSearchNote() const noexcept { return searchNote; }
    void setSimilarTo (juce::String referenceName, juce::int64 total, bool counting);
    void setRandomSet (juce::String referenceName, juce::int64 total, std::vector<RoleTag> tags, juce::String keyText);

    /** Set by the owner's layout while the banner shares its row with the
        column-filter chips: the counts text then carries the selection. */
    void setInlineLayout (bool isInline);
    bool isInlineLayout() const noexcept { return inlineLayout; }

    /** -1 in the similar and random-set modes; otherwise the width of the
        counts text with its selection part and the search note, + 24. */
    int getIdealWidth() const;

    /** The counts text as painted; withSelection adds " · 3 selected". */
    juce::String getCountsText (bool withSelection) const;

    /** The count of the similar and random-set forms: "1 result", "12 results". */
    static juce::String resultsText (juce::int64 count);

    Mode getMode() const noexcept { return mode; }
    juce::int64 getTotal() const noexcept { return total; }
    bool isCounting() const noexcept { return counting; }
    int getSelectedCount() const noexcept { return selectedCount; }
    /** The buttons as placed by the latest paint; empty when not shown. */
    juce::Rectangle<int> getClearBounds() const noexcept { return clearBounds; }
    juce::Rectangle<int> getRerollBounds() const noexcept { return rerollBounds; }
    int getHoverTarget() const noexcept { return hoverTarget; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int hitTestButtons (juce::Point<int> position) const;
    void updateHover (juce::Point<int> position);
    void paintButton (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label, bool hovered);
    void paintButtons (juce::Graphics&, juce::Rectangle<int> area);

    Mode mode = Mode::counts;
    bool inlineLayout = false;
    juce::int64 total = 0;
    bool counting = false;
    bool isGlobal = false;
    int selectedCount = 0;
    juce::String scopeText, searchText, searchNote, referenceName, keyText;
    std::vector<RoleTag> tags;
    juce::Rectangle<int> clearBounds, rerollBounds;
    int hoverTarget = 0;
};
