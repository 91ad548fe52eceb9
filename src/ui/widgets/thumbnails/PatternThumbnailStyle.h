#pragma once

// What a picture of a NotePattern shows beyond the notes: keyboard strip,
// bar grid, sections, region boxes, colouring by track, group, pitch class or
// an explicit map, selected and dimmed notes, and a velocity lane.
//
// Optional inputs are pointers to the caller's vectors so that callers
// without them pay nothing; they must outlive the paint call. Per-note
// vectors are indexed like NotePattern::notes and may be shorter (missing
// entries count as "not set").

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct PatternThumbnailStyle
{
    struct Section
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        juce::String label;
        int colourIndex = 0;
    };

    struct Region
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        int lowNote = 0;
        int highNote = 0;
        int group = 0;  // a role group
    };

    /** Paints over the background before the notes: (context, note area, length in beats). */
    using BackgroundPainter = std::function<void (juce::Graphics&, juce::Rectangle<int>, double)>;

    juce::Colour backgroundColour { 0xff141414 };
    juce::Colour borderColour { 0xff3a3a3a };
    juce::Colour noteColour { 0xffff8c00 };
    juce::Colour playheadColour { 0xffffa040 };
    bool showKeyboard = false;
    bool showKeyLabels = false;
    bool showKeyboardOutline = false;
    bool showBarGrid = false;
    double beatsPerBar = 4.0;
    const std::vector<Section>* sections = nullptr;
    std::vector<juce::Colour> trackPalette { juce::Colour (0xffffffff), juce::Colour (0xff4a90e2),
                                             juce::Colour (0xffffc107), juce::Colour (0xff2196f3),
                                             juce::Colour (0xffffeb3b), juce::Colour (0xff1976d2),
                                             juce::Colour (0xffff9800) };
    BackgroundPainter backgroundPainter;
    bool velocityShading = true;
    bool colourByTrack = true;
    const std::map<int, juce::Colour>* noteColourOverrides = nullptr;
    bool highlightPitchClasses = false;
    std::array<bool, 12> pitchClassMask {};
    juce::Colour pitchClassColour { 0xffe0524d };
    bool showRegions = false;
    const std::vector<Region>* regions = nullptr;
    int focusGroup = -1;
    const std::vector<std::uint8_t>* selectedNotes = nullptr;
    juce::Colour selectedNoteColour { 0x00000000 };
    const std::vector<std::uint8_t>* dimmedNotes = nullptr;
    bool colourByGroup = false;
    const std::vector<int>* noteGroups = nullptr;  // -1 none, 0..3 role groups, 4 "other"
    bool glowGroups = true;
    juce::Colour otherGroupColour { 0xffff6f61 };
    bool showVelocityLane = false;
    int velocityLaneHeight = 0;
};
