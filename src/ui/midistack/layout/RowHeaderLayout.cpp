/*
 * Divides a row header's height between a title line, a middle band and a bottom band, and places
 * the target segments and channel chip within the resulting lines. computeRowHeaderLayout serves
 * title and bottom band first, and the middle band gets what is left. Its output-target rectangle
 * has the shape splitTargetSegments divides, and placeChannelChip uses those segments to line up
 * the chip.
 */
#include "ui/midistack/layout/RowHeaderLayout.h"

#include <algorithm>

RowHeaderLayout computeRowHeaderLayout (juce::Rectangle<int> header, const RowHeaderFacts& facts)
{
    RowHeaderLayout l;
    const int x0 = header.getX(), y0 = header.getY();
    const int g = std::max (0, header.getHeight() - 12);
    const int lh = std::min (g, 20);
    l.lineHeight = lh;

    // The title spans x offsets 14 to 174 and so runs beneath mute (122 to 146) and solo (150 to
    // 174); a hit on the title rectangle alone does not rule out a button.
    l.title = { x0 + 14, y0 + 6, 160, lh };
    l.solo = { x0 + 150, y0 + 6, 24, lh };
    l.mute = { x0 + 122, y0 + 6, 24, lh };
    l.addVariations = { x0 + 122, y0 + 6 + g - lh, 52, lh };
    if (facts.chordFitOn && lh > 13)
        l.chordFitPill = { x0 + 14, y0 + 6 + g - lh + (lh - 18) / 2, 68, 18 };

    const int b = std::min (std::max (0, g - lh), 20);   // bottom band
    const int m = g - lh - b;                            // between title and bottom band
    // A height of 130 gives m = 78 and an 18 px control. Heights of 53 and 54 give m = 1 and 2,
    // which the clamp turns into an empty rectangle.
    if (m > 0)
        l.outputTarget = { x0 + 14, y0 + lh + 7, 160, std::max (0, m < 20 ? m - 2 : 18) };

    const int s = std::min (m, 20);
    const int spacing = std::min (std::max (0, m - s), 2);
    const int m2 = m - s - spacing;
    // The detail line needs 14 px left under the target control, so it first appears at a height
    // of 88, 12 px high, and reaches 18 px at 94.
    if (m2 > 13)
        l.rowDetail = { x0 + 14, y0 + lh + s + spacing + 7, 160, m2 < 20 ? m2 - 2 : 18 };

    // Just one of the three gets the detail rectangle, and the synthesiser wins over an assigned
    // Receiver. That rectangle may itself be empty.
    if (facts.usesSynth)
        l.instrumentDropdown = l.rowDetail;
    else if (facts.hasReceiver)
        l.receiverStatus = l.rowDetail;
    else
        l.channelLine = l.rowDetail;

    if (! l.outputTarget.isEmpty())
    {
        int lowest = l.outputTarget.getBottom();
        if (! l.rowDetail.isEmpty())
            lowest = std::max (lowest, l.rowDetail.getBottom());
        // The button needs a 6 px gap plus its own 18 px, and must end 2 px above the bottom band.
        // This first holds at a height of 119, where it covers 73 to 91 and the band starts at 93.
        if (lowest + 24 <= y0 + 4 + lh + m)
            l.clearRow = { x0 + 150, lowest + 6, 18, 18 };
    }
    return l;
}

std::vector<TargetSegment> splitTargetSegments (juce::Rectangle<int> control, bool pluginBuild, bool offerReceiver)
{
    std::vector<TargetSegment> segments;
    if (control.isEmpty())
        return segments;
    std::vector<OutputTargetKind> kinds { OutputTargetKind::synth };
    if (pluginBuild)
        kinds.push_back (OutputTargetKind::track);
    if (offerReceiver)
        kinds.push_back (OutputTargetKind::receiver);
    const int n = (int) kinds.size(), x = control.getX(), w = control.getWidth();
    for (int i = 0; i < n; ++i)
    {
        // Multiplying before dividing makes each right edge the next left edge, so no pixel is
        // lost: 160 px in three segments gives 53, 53 and 54.
        const int left = x + i * w / n, right = x + (i + 1) * w / n;
        segments.push_back ({ kinds[(size_t) i], { left, control.getY(), right - left, control.getHeight() } });
    }
    return segments;
}

juce::Rectangle<int> placeChannelChip (juce::Rectangle<int> line, const std::vector<TargetSegment>& segments,
                                       int textWidth)
{
    if (line.isEmpty())
        return {};
    const int d = std::min (textWidth + 22, line.getWidth());
    int centre = line.getCentreX();
    for (const auto& s : segments)
        if (s.kind == OutputTargetKind::track)
            centre = s.bounds.getCentreX();
    // Capping d at the line's width keeps the upper limit from falling below the lower one, which
    // jlimit requires. With a line from 14 to 174, Track centred at 134 and d = 100, the wanted x
    // of 84 becomes 74.
    const int x = juce::jlimit (line.getX(), line.getRight() - d, centre - d / 2);
    return { x, line.getY(), d, line.getHeight() };
}
