/*
 * Converts between scales, one-based step ids and pixel sizes, and filters the steps by what the
 * display can hold.
 */
#include "ui/browser/editor/UiScaleSteps.h"

#include "ui/browser/formatting/BrowserHeuristics.h"

#include <cmath>

namespace UiScaleSteps
{
// The helper's result is one-based, hence the minus one.
float snap (float scale) { return steps[snapUiScale (juce::jlimit (0.5f, 2.0f, scale)) - 1]; }

int idOf (float step)
{
    // The tolerance absorbs float rounding; a scale that is no step gets 0.
    for (int i = 0; i < numSteps; ++i)
        if (std::abs (steps[i] - step) < 0.001f)
            return i + 1;
    return 0;
}

juce::Point<int> minimumSize (float scale)
{
    return { (int) std::ceil (720.0 * scale), (int) std::ceil (460.0 * scale) };
}

juce::Point<int> availableEditorSize (const Placement& p)
{
    // An area 1920 wide, editor 1000, top level 1010 and frame 8 + 8 leave 1920 + 1000 - 1010 - 16
    // = 1894.
    return { p.userArea.getWidth() + p.editorSize.x - p.topLevelSize.x - p.frame.getLeftAndRight(),
             p.userArea.getHeight() + p.editorSize.y - p.topLevelSize.y - p.frame.getTopAndBottom() };
}

bool fits (juce::Point<int> available, float scale)
{
    const auto needed = minimumSize (scale);
    return available.x >= needed.x && available.y >= needed.y;
}

std::vector<float> offeredSteps (juce::Point<int> available, float current)
{
    std::vector<float> offered;
    for (auto step : steps)
        if (idOf (step) == idOf (current) || fits (available, step))
            offered.push_back (step);
    return offered;
}
} // namespace UiScaleSteps
