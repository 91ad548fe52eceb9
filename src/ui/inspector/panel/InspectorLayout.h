#pragma once

// Where the inspector's parts go, as pure functions of the panel's size and of
// a few measured text widths, so the window and the tests can read the same
// rectangles the panel uses. Every size comes out at least 0: a rectangle
// with no width or height means "not shown".

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Text widths the layout needs; the panel measures them with its fonts. */
struct InspectorMeasures
{
    int transformCaption = 0;   // "TRANSFORM" at 8 px + 2
    int playCaption = 0;        // "PLAY" at 8 px + 2
    std::array<int, 4> chips {}; // each chip label in bold 11 px + 16
    int speed = 0;              // the widest speed label + 28
    int tempo = 0;              // "1000 BPM" at 11 px + 16
    int autoplay = 0;           // the Autoplay label at 11 px + 60
    int factsLine = 0;          // the one-line facts of the collapsed strip (bold 11 px)
    int nameText = 0;           // the file name (bold 11 px)
};

struct InspectorLayout
{
    juce::Rectangle<int> bar, toggleSlot, header, thumbnailArea, title, folderRow, stars, facts, commentsCaption, notesArea,
        transformCaption, playCaption;
    std::array<juce::Rectangle<int>, 4> chips;
    juce::Rectangle<int> autoplay, midiLearn, speed, tempo;
    bool wide = false, compactChips = false, showCaptions = false, compactAutoplay = false;
};

struct CollapsedLayout
{
    juce::Rectangle<int> playButton, name, facts, stars, toggleSlot;
    std::array<juce::Rectangle<int>, 4> chips;
    juce::Rectangle<int> autoplay;
    bool compactAutoplay = false;
};

namespace InspectorGeometry
{
constexpr int fullHeight = 186;
constexpr int collapsedHeight = 30;
constexpr int compactChipWidth = 24;
constexpr int compactAutoplayWidth = 52;
constexpr int wideRightColumn = 214; // from this width on, facts stand in a column
} // namespace InspectorGeometry

/** The full band; tempoFieldWanted is the panel's "tempo field shown" state. */
InspectorLayout computeLayout (int width, int height, const InspectorMeasures& m, bool tempoFieldWanted);

/** The one-line strip. */
CollapsedLayout computeCollapsedLayout (int width, int height, const InspectorMeasures& m);
