#pragma once

// What the detail roll's implementation files share and nobody else needs.

#include <juce_graphics/juce_graphics.h>

namespace DetailRoll
{
/** The panel's fill, which the note canvas lies on. */
inline const juce::Colour panelColour { 0xff2c2c2c };

/** A region from 0.0001 or less to 0.9999 or more is the whole file: it is
    treated like no region wherever a region is exported, drawn or moved. */
inline bool isWholeFileRegion (double start, double end)
{
    return start <= 0.0001 && end >= 0.9999;
}
} // namespace DetailRoll
