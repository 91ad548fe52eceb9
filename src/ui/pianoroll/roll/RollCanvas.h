#pragma once

// The drawn note area of the detail roll: all 128 pitches from note 0 at the
// bottom to 127 at the top, a keyboard column at the left and the time area
// beside it. The viewport scrolls it vertically only; the visible beat range
// is set on it by the overlay. It paints keys, rows, grid and notes, names
// the hovered note in its tooltip and hands every time-area gesture to the
// overlay through its callbacks; it never changes the overlay's state.
// Message thread.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

namespace DetailRoll
{
/** x of `beat` in a time area `width` px wide showing [start, start + length)
    of content `lengthBeats` long: 0 when width, the content length or the
    view length is not positive; else truncated toward zero and clamped to
    0..width - 1. Callers add the area's left edge. */
int beatToX (double beat, double lengthBeats, double start, double length, int width);

/** Beats per bar of a pattern, 4 when not positive. */
double beatsPerBarOf (const NotePattern& pattern);

/** The pattern's length rounded up to whole bars (total beats, else its
    length; 0 when the beats per bar are not positive); `fallback` when
    neither length is positive. */
double roundedPatternLength (const NotePattern& pattern, double fallback);
} // namespace DetailRoll

class DetailPianoRollOverlay::RollCanvas : public juce::Component, public juce::SettableTooltipClient
{
public:
    RollCanvas();

    void setPattern (const NotePattern& newPattern);
    void setLengthOverride (double beats);
    void setTimeView (double startBeats, double lengthBeats);
    /** Draws every note that many semitones off its pitch, except those on
        channel 10 beside other notes: the shift leaves a song's drums alone
        and moves a file of drums alone. */
    void setTransposeSemitones (int semitones);
    void clearHover();

    void setKeyColumnWidth (int width);
    void setRowHeight (double height) { rowHeight = height; }

    /** The opaque colour the canvas lies on (the overlay's panel). With one
        set the canvas is opaque: it paints that colour first and keeps the
        picture of its visible part (the viewport's view, when it lies in
        one) in an image, drawn again as it is until something it shows
        changes or it scrolls (a moving playhead or an edited loop repaints
        it every frame). Transparent, the default, paints straight onto what
        lies behind, every time. */
    void setBackdropColour (juce::Colour colour);
    /** Whether the next paint draws the picture again (tests). */
    bool isPictureStale() const noexcept { return ! picture.isValid(); }

    int getKeyColumnWidth() const noexcept { return keyColumnWidth; }
    int getTransposeSemitones() const noexcept { return transposeSemitones; }
    double getViewStartBeats() const noexcept { return viewStartBeats; }
    double getViewLengthBeats() const noexcept { return viewLengthBeats; }
    double getLengthOverride() const noexcept { return lengthOverrideBeats; }
    int getHoveredPitch() const noexcept { return hoveredPitch; }

    /** Content length in beats (the override, else the pattern rounded up to bars, else 16). */
    double contentLengthBeats() const;
    juce::Rectangle<int> timeArea() const;
    /** Height of one pitch row (canvas height / 128). */
    double pitchRowHeight() const { return getHeight() / 128.0; }

    std::function<void (int x, juce::ModifierKeys)> onMouseDown;
    std::function<void (int x, juce::ModifierKeys)> onMouseDrag;
    std::function<void (const juce::MouseEvent&)> onMouseUp;
    std::function<void (const juce::MouseEvent&)> onDoubleClick;
    std::function<bool (int x)> onHoverTest;
    std::function<bool (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
    std::function<void()> onPanStart;
    std::function<void (juce::Point<int> delta)> onPanDrag;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void moved() override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    struct NoteGeometry
    {
        juce::Rectangle<float> bounds; // already cut to the time area
        int drawnPitch = 0;
        bool visible = false;
    };
    // What every note's rectangle is worked out from, the same for all notes
    // of one paint.
    struct NoteFrame
    {
        juce::Rectangle<int> area;
        double lengthBeats = 0.0;
        double rowHeight = 0.0;
        double noteHeight = 0.0;
        double inset = 0.0;
    };
    NoteFrame noteFrame() const;
    NoteGeometry geometryOf (const NotePattern::Note& note, const NoteFrame& frame) const;
    void paintPicture (juce::Graphics&) const;
    void paintKeys (juce::Graphics&) const;
    void paintRows (juce::Graphics&) const;
    void paintGrid (juce::Graphics&) const;
    /** With the picture's pixels given (and where the context's origin lies
        in them), small notes are filled straight into them (RollNoteFills.h)
        instead of through the renderer. */
    void paintNotes (juce::Graphics&, juce::Image::BitmapData* picturePixels = nullptr, juce::Point<int> origin = {}) const;
    /** The part of the canvas on screen: the viewport's view, or all of it. */
    juce::Rectangle<int> visibleArea() const;
    void paintSeam (juce::Graphics&) const;

    NotePattern pattern;
    int keyColumnWidth = 40;
    double rowHeight = 14.0;
    double lengthOverrideBeats = 0.0;
    double viewStartBeats = 0.0;
    double viewLengthBeats = 16.0;
    int transposeSemitones = 0;
    bool drumsAlone = false;   // every note of the pattern is on channel 10
    int hoveredPitch = -1;
    bool isPanning = false;
    juce::Point<int> panAnchor;

    void invalidatePicture();
    juce::Colour backdrop = juce::Colours::transparentBlack;
    // The keys and rows of the visible part depend only on the size and on
    // where that part is; the picture on everything the canvas shows. Both
    // are drawn over the backdrop at one device pixel a pixel, so drawing
    // them again lays down what painting them would.
    juce::Image staticLayer;
    juce::Rectangle<int> staticArea;
    juce::Image picture;
    juce::Rectangle<int> pictureArea;
};
