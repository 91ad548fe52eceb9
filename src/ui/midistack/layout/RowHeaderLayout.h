#pragma once

// The inner lines of a row header (x0, y0, 178 wide, H = the cell height):
// title line with mute and solo, a middle band for the output-target control
// and below it one detail line (instrument, Receiver status or channel),
// and a bottom band with the "+Var" button and, while chord fit is on, the
// chord-fit pill. A low header drops the middle band first: from H <= 52
// there is no target control, no detail line and no clear-row button.
//
// Pure; the grid's painter and its hit tests take the same rectangles.

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What decides which of a row header's lines exist. */
struct RowHeaderFacts
{
    bool chordFitOn = false;
    bool usesSynth = false;     // the row plays on the internal synthesiser
    bool hasReceiver = false;   // a Receiver is assigned to the row
};

struct RowHeaderLayout
{
    int lineHeight = 0;   // lh
    juce::Rectangle<int> title, mute, solo, addVariations, chordFitPill;
    juce::Rectangle<int> outputTarget, rowDetail;
    juce::Rectangle<int> instrumentDropdown, receiverStatus, channelLine;
    juce::Rectangle<int> clearRow;
};

RowHeaderLayout computeRowHeaderLayout (juce::Rectangle<int> header, const RowHeaderFacts& facts);

/** 0 the plug-in's own output to the host track, 1 the internal synthesiser, 2 a Receiver. */
enum class OutputTargetKind
{
    track = 0,
    synth = 1,
    receiver = 2
};

struct TargetSegment
{
    OutputTargetKind kind = OutputTargetKind::track;
    juce::Rectangle<int> bounds;
};

/** The segments of an output-target control: Synth, Track (plug-in build
    only) and, when offered, Receiver; segment i of n spans x + i*w/n to
    x + (i+1)*w/n. An empty control has no segments. */
std::vector<TargetSegment> splitTargetSegments (juce::Rectangle<int> control, bool pluginBuild, bool offerReceiver);

/** The channel chip in the channel line, centred under the Track segment
    (else the line's centre) and kept inside the line. textWidth is the
    chosen text's width rounded up. */
juce::Rectangle<int> placeChannelChip (juce::Rectangle<int> channelLine, const std::vector<TargetSegment>& segments,
                                       int textWidth);
