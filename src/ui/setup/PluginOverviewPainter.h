#pragma once

// The plug-in overview page's drawing: the two setups side by side, the
// table of plug-ins and the footnote, each into the rectangle the page gives
// it. Free functions over a Graphics; the page keeps the selection.

#include "ui/setup/SetupHostInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace PluginOverviewPainter
{
/** The setup column under a point of the diagram: 0, 1, or -1 outside
    both (and in the 10 px between them). */
int columnAt (juce::Rectangle<int> diagram, juce::Point<int> point);

/** The two columns' boxes: "Radude alone" takes 55 % of the width less the gap. */
juce::Rectangle<int> columnBounds (juce::Rectangle<int> diagram, int column);

void paintDiagram (juce::Graphics& g, juce::Rectangle<int> diagram, const HostInfo& host, int selectedColumn,
                   int hoverColumn);

/** The table's name column: as wide as the widest name plus 16, leaving
    256 for the version and use columns. */
int nameColumnWidth (int tableWidth);

void paintTable (juce::Graphics& g, juce::Rectangle<int> table, int selectedColumn);

/** A host the overview does not know is named; otherwise the untested hosts
    are. The second line says where the overview opens again. */
juce::String footerText (const HostInfo& host);

void paintFooter (juce::Graphics& g, juce::Rectangle<int> footer, const HostInfo& host);
} // namespace PluginOverviewPainter
