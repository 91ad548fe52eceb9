#pragma once

// The browser window's six UI scale steps and the test whether the window
// fits its display at a step. Pure functions, any thread.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace UiScaleSteps
{
constexpr int numSteps = 6;
constexpr float steps[numSteps] { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

/** The step nearest to the scale after clamping it to 0.5..2.0 (ties take the lower). */
float snap (float scale);

/** The combo box id (1..6) of a step. */
int idOf (float step);

/** The editor's minimum physical size at a scale: ceil(720 s) by ceil(460 s). */
juce::Point<int> minimumSize (float scale);

/** Where the editor sits: the display's user area, the window frame and the
    sizes of the editor and of its outermost parent. */
struct Placement
{
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    juce::Point<int> editorSize;
    juce::Point<int> topLevelSize;
};

/** The largest editor size that keeps the window inside the user area. */
juce::Point<int> availableEditorSize (const Placement& placement);

bool fits (juce::Point<int> available, float scale);

/** The steps the scale menu offers: those that fit, and the current one always. */
std::vector<float> offeredSteps (juce::Point<int> available, float current);
} // namespace UiScaleSteps
