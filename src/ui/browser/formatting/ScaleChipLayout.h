#pragma once

// Where the Key Shift panel's scale list puts its fourteen scale chips: four
// headed groups (modes, minor variants, pentatonic and blues, exotic) in as
// many 150 px columns as the width holds. The panel's list keeps one and
// paints and hit-tests from its rectangles. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <array>

class ScaleChipLayout
{
public:
    struct Chip
    {
        const char* id;
        const char* label;
    };
    struct Group
    {
        const char* title;
        int firstChip;
        int chipCount;
    };

    static constexpr int numChips = 14;
    static constexpr int numGroups = 4;
    static const std::array<Chip, numChips>& chips();
    static const std::array<Group, numGroups>& groups();

    /** Lays the chips out for the width (a negative width counts as 0) and
        returns the height the list needs. */
    int layoutChips (int width);

    const std::array<juce::Rectangle<int>, numChips>& getChipBounds() const noexcept { return chipBounds; }
    const std::array<juce::Rectangle<int>, numGroups>& getHeaderBounds() const noexcept { return headerBounds; }

private:
    std::array<juce::Rectangle<int>, numChips> chipBounds {};
    std::array<juce::Rectangle<int>, numGroups> headerBounds {};
};
