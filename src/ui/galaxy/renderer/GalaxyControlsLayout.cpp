/*
 * Anchors every control to the right and bottom edges by fixed offsets and clamps nothing, so in a
 * map under 238 pixels high the zoom-in button starts above the top edge.
 */
#include "ui/galaxy/renderer/GalaxyControlsLayout.h"

GalaxyControlsLayout galaxyControlsLayout (int width, int height) noexcept
{
    const int columnX = width - 38;
    constexpr int columnWidth = 28;

    GalaxyControlsLayout layout;
    layout.zoomIn = { columnX, height - 238, columnWidth, 28 };
    layout.zoomSlider = { columnX, height - 206, columnWidth, 100 };
    layout.zoomOut = { columnX, height - 102, columnWidth, 28 };
    layout.reset = { columnX, height - 64, columnWidth, 28 };
    layout.viewToggle = { width - 106, height - 30, 96, 26 };
    return layout;
}
