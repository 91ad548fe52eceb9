/*
 * Computes every chip and header rectangle from a width, using two fixed tables tied by position:
 * a group holds a first index and a count into the chip table, so reordering chips means adjusting
 * the groups. layoutChips walks the groups downwards and fills the members behind the getters.
 * Those rectangles are empty until its first call.
 */
#include "ui/browser/formatting/ScaleChipLayout.h"

#include <algorithm>

const std::array<ScaleChipLayout::Chip, ScaleChipLayout::numChips>& ScaleChipLayout::chips()
{
    static const std::array<Chip, numChips> table { {
        { "major", "Major" },           { "minor", "Minor" },          { "dorian", "Dorian" },
        { "phrygian", "Phrygian" },     { "lydian", "Lydian" },        { "mixolydian", "Mixolydian" },
        { "locrian", "Locrian" },       { "harm_minor", "Harm. Minor" }, { "mel_minor", "Mel. Minor" },
        { "maj_penta", "Maj. Penta" },  { "min_penta", "Min. Penta" }, { "blues", "Blues" },
        { "phryg_dom", "Phryg. Dom" },  { "whole_tone", "Whole Tone" },
    } };
    return table;
}

const std::array<ScaleChipLayout::Group, ScaleChipLayout::numGroups>& ScaleChipLayout::groups()
{
    static const std::array<Group, numGroups> table { {
        { "Modes", 0, 7 }, { "Minor Variants", 7, 2 }, { "Pentatonic / Blues", 9, 3 }, { "Exotic", 12, 2 },
    } };
    return table;
}

int ScaleChipLayout::layoutChips (int width)
{
    const int w = std::max (width, 0);
    // n columns take 150n + 6(n - 1) pixels, hence the added 6: width 306 gives two columns, 305
    // only one.
    const int columns = std::max (1, (w + 6) / 156);
    const int chipWidth = std::min (w, 150);
    const int pitch = chipWidth + 6;

    int y = 0;
    int rows = 0;
    for (int g = 0; g < numGroups; ++g)
    {
        // rows still holds the previous group's count: at width 306 seven modes fill 4 rows, so
        // the second header sits at 28 + 128 = 156.
        if (g > 0)
            y += 28 + 32 * rows;
        const auto& group = groups()[(size_t) g];
        headerBounds[(size_t) g] = { 0, y, w, 16 };
        for (int k = 0; k < group.chipCount; ++k)
            chipBounds[(size_t) (group.firstChip + k)] = { pitch * (k % columns), y + 20 + 32 * (k / columns), chipWidth, 26 };
        rows = (group.chipCount + columns - 1) / columns;
    }
    return y + 28 + 32 * rows;
}
