#pragma once

// Follow mode's controls in the grid: the pill in the top-left corner (the
// button that switches follow on and off, and the arrow that opens the
// menu), its tooltip, the menu of mode and period, and the markers painted
// over the column headers and cells while follow runs. The engine runs
// follow mode; these read its status (StackFollowStatus) and change it
// through FollowControlHost. The geometry (pill, headers, cells) comes from
// the grid's layout. Message thread only.

#include "midistack/engine/StackFollowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class FollowControlHost
{
public:
    virtual ~FollowControlHost() = default;
    virtual StackFollowStatus getStackFollowState() = 0;
    virtual void setStackFollowEnabled (bool enabled) = 0;
    /** No change (and no log line) when the mode is already set. */
    virtual void setStackFollowMode (int mode) = 0;
    virtual void setStackFollowPeriodBars (int bars) = 0;
};

/** "after one pass" (0), "every bar" (1), "every %d bars". */
juce::String followPeriodText (int bars);

/** Why a blocked mode cannot run, or "Round robin: on, every 4 bars" and its kin. */
juce::String followTooltip (const StackFollowStatus& status);

/** Mode items 1 (round robin) and 2 (random), then periods 0, 1, 2, 4, 8, 16
    as ids 100 + bars; the current ones ticked, all enabled. */
juce::PopupMenu buildFollowMenu (const StackFollowStatus& status);

/** Acts on a menu result: 1 and 2 set the mode, 100 + bars the period; 0 and others nothing. */
void applyFollowMenuResult (FollowControlHost& host, int menuId);

/** The result callback of the menu: acts (then calls `afterChoice`, the
    grid's repaint) only while `owner` still exists. */
std::function<void (int)> makeFollowMenuCallback (juce::Component& owner, FollowControlHost& host,
                                                  std::function<void()> afterChoice);

/** Shows the menu at the pill (screen coordinates) with the owner's look. */
void showFollowMenu (juce::Component& owner, juce::Rectangle<int> pillScreenArea, FollowControlHost& host,
                     std::function<void()> afterChoice);

/** A click on the pill's button: switches follow off, or on unless the mode is blocked. */
void toggleFollow (FollowControlHost& host);

/** The pill: `button` and `arrow` side by side; hover 0 none, 1 button, 2 arrow. */
void paintFollowButton (juce::Graphics& g, juce::Rectangle<int> button, juce::Rectangle<int> arrow,
                        const StackFollowStatus& status, int hover);

/** The grid's rectangles and row states the markers are drawn against. */
struct FollowMarkerScene
{
    std::array<juce::Rectangle<int>, 4> columnHeaders;               // the launch strips, left of any fill button
    std::array<std::array<juce::Rectangle<int>, 4>, 4> cells;        // [row][column]
    std::array<int, 4> playingColumn { -1, -1, -1, -1 };              // what each row's output slot holds
    std::array<bool, 4> slotFlag {};
    std::array<bool, 4> switchPending {};
    int hoverRow = -1, hoverColumn = -1;
};

/** The next-column marker, the target outlines and the random glyphs; only while follow runs and is not blocked. */
void paintFollowMarkers (juce::Graphics& g, const StackFollowStatus& status, const FollowMarkerScene& scene);

/** The period's progress as a fill with bar ticks and a play triangle. */
void paintCycleProgress (juce::Graphics& g, juce::Rectangle<int> area, const FollowProgress& progress);

/** One dot per beat at the right, only in the period's last bar and for 1..8 beats. */
void paintBeatDots (juce::Graphics& g, juce::Rectangle<int> area, const FollowProgress& progress);
