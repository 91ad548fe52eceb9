#pragma once

// The pictures of the MidiStack cells: a cell's background, the border of
// its state and its thumbnail, drawn once into an image of the cell's size
// and copied onto the grid at each repaint while what they show stays the
// same. The grid repaints every 33 ms while a row plays, and the notes,
// drawn see-through over the cell, cost more than all the rest of it. A
// cell in which nothing moves (no play sweep, no launch pulse, not hovered)
// is kept whole, its texts and badges included; in the others what changes
// from frame to frame is still drawn at each repaint, over the copied
// picture of the cell as far as its notes.
//
// A picture is drawn exactly as the cell would be drawn straight onto the
// grid: over the grid's background colour, at the cell's own coordinates,
// through the same software renderer, so copying it gives the same pixels
// (the anti-aliasing of curves can differ by a level where the grid itself
// is drawn at another offset: JUCE's own repaints of parts of a window do
// the same). A picture reaches a pixel past its cell, as the cell's border
// does, and the grid leaves those rectangles to the cells.
// That holds only while the grid is drawn one to one onto physical pixels;
// a scaled context draws its cells straight.
//
// Owned by the grid component and handed to the painters in
// GridPaintInputs; message thread only.
//
//     if (pictures.canCopyOnto (g))
//         g.drawImageAt (pictures.get (slot, key, background, draw).image, x, y);

#include "analysis/read/NotePattern.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <memory>

class CellPictures
{
public:
    static constexpr int numCellSlots = 16;
    /** The cells' slots, then one for each row header. */
    static constexpr int numSlots = numCellSlots + 4;
    /** The look of a row header's picture. */
    static constexpr int rowHeaderLook = 1000;
    /** How far past its cell a cell's picture reaches: the cell's border
        does by up to a pixel. Two cells' reaches must fit in the gap between
        them, and no two pictures' areas may overlap: they share one canvas. */
    static constexpr int reach = 1;

    /** What a cell's picture as far as its notes shows. */
    struct Key
    {
        std::shared_ptr<const NotePattern> pattern;   // the pattern drawn, or the one its loop cut is made of
        double loopStartBeats = 0.0, loopLengthBeats = 0.0;   // the cut; no length: none
        double thumbnailBeats = 0.0;
        juce::Rectangle<int> area;                    // the grid's pixels the picture holds
        int look = 0;                                 // the background and border of the cell's state
        juce::uint32 colour = 0;                      // the row's colour
        juce::String labels;                          // for a whole cell: what its texts and badges show

        bool operator== (const Key& other) const noexcept;
    };

    struct Picture
    {
        juce::Image image;   // the key's area of the canvas
        int labelY = 0;      // where the title pill goes over these notes
    };

    /** Draws a picture in the grid's coordinates, over the background
        already filled; returns the title pill's y. */
    using Draw = std::function<int (juce::Graphics&)>;

    /** Whether a picture copied onto this context gives the pixels drawing
        the cell onto it would: one context pixel to one physical pixel. */
    static bool canCopyOnto (juce::Graphics& g);

    /** Sizes the canvas for a grid of this size; a new size lets every
        picture go. */
    void setGridSize (int width, int height);

    /** The slot's picture for the key, drawn first when the slot holds
        another (or none). */
    const Picture& get (int slot, Key key, juce::Colour background, const Draw& draw);

    void clear();
    /** How many pictures were drawn so far (what a test counts). */
    int getPicturesDrawn() const noexcept { return picturesDrawn; }

private:
    struct Slot
    {
        Key key;
        Picture picture;
        bool valid = false;
    };

    std::array<Slot, numSlots> slots;
    juce::Image canvas;   // the grid's size: every picture at its cell's place
    int picturesDrawn = 0;
};
