#pragma once

// The strip of shortcut chips above the folder tree: the fixed chips (All,
// Favorites, Recent), a thin separator, one chip per pinned folder or
// collection with an "x" that unpins it, and a round "+" that opens the pin
// menu. The chips wrap over as many rows as the width needs.
//
// A view only: the window builds the chip records (labels, which target is
// missing, which chip is active) and acts on the three callbacks. The timer
// drives two small animations only (the "+" turning under the pointer, a new
// chip popping in). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

class PinnedBrowseChipsBar final : public juce::Component, private juce::Timer, public juce::TooltipClient
{
public:
    struct Chip
    {
        int kind = 0;          // 1 a folder (drawn with a folder icon); 0 and 2 no icon
        juce::String key;      // identity; drives a pinned chip's arrival animation
        juce::String label;
        juce::uint32 colour = 0;   // carried for the owner; not drawn
        bool active = false;   // the open folder or collection: drawn in orange
        bool enabled = true;   // a body click reports the chip; dimmed when false
        bool closable = false; // has an "x"; a body click on a disabled one unpins it
        bool missing = false;  // the target is gone: reads "Missing"
    };

    struct HitArea
    {
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> closeBounds;   // empty without a close mark
        int index = -1;                     // -1 for the separator and the pin button
        bool pinned = false;
        bool isPinButton = false;
    };

    struct Layout
    {
        std::vector<HitArea> areas;
        int height = 38;
    };

    static constexpr int chipHeight = 22;
    static constexpr int rowStep = 27;
    static constexpr int minChipWidth = 34;
    static constexpr int maxChipWidth = 190;

    PinnedBrowseChipsBar();
    ~PinnedBrowseChipsBar() override;

    /** Replaces both groups; pinned chips whose keys were not shown before
        pop in. Does not lay out: the next paint does. */
    void setItems (std::vector<Chip> fixed, std::vector<Chip> pinned);
    /** The height the chips need at this width: 38 for one row, 27 more for
        each further row. */
    int getRequiredHeight (int width) const;

    /** The width of one chip: its text in the plain 11 px font, plus room for
        the padding, the folder icon and the close mark, within 34..190. */
    static int chipWidth (const Chip& chip);
    static Layout layoutChips (const std::vector<Chip>& fixed, const std::vector<Chip>& pinned, int width);

    const std::vector<Chip>& getFixedChips() const noexcept { return fixedChips; }
    const std::vector<Chip>& getPinnedChips() const noexcept { return pinnedChips; }
    const std::vector<HitArea>& getHitAreas() const noexcept { return hitAreas; }
    float getPlusAngle() const noexcept { return plusAngle; }
    bool isAnimating() const noexcept { return isTimerRunning(); }

    std::function<void (Chip&)> onChipClicked;
    std::function<void (Chip&)> onChipUnpin;
    std::function<void()> onPinButtonClicked;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

    /** One step of the animations, as the timer takes it. */
    void timerCallback() override;

private:
    const HitArea* hitAreaAt (juce::Point<int> p) const;
    void setHover (int index, bool pinned);
    void paintChip (juce::Graphics&, const Chip&, const HitArea&, bool hovered);

    std::vector<Chip> fixedChips, pinnedChips;
    std::vector<juce::String> knownPinnedKeys;
    std::map<juce::String, juce::uint32> popStartTimes;
    float plusAngle = 0.0f, plusTargetAngle = 0.0f;
    std::vector<HitArea> hitAreas;
    int hoverIndex = -1;
    bool hoverPinned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PinnedBrowseChipsBar)
};
