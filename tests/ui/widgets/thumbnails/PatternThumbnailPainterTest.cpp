/*
 * Paints small note patterns into images and compares single pixels, pixel counts or whole
 * pictures, and also checks the layout helpers for pitch rows, bar labels and section labels by
 * their numbers. Most picture tests fill a Paint with a pattern and a style and call into, which
 * hands both to the painter. Expected note colours go through blendedOverBackground, because notes
 * are drawn slightly transparent. A 2 px frame surrounds the inner area, so a 104 px picture has
 * 100 px for notes, starting at x 2. The last test compares a full picture with a stored PNG.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <gtest/gtest.h>

namespace pattern_thumbnail_painter_test
{
using namespace widget_test;

// The defaults give full velocity on track 0, so a test names only the values it is about.
NotePattern::Note note (double start, double length, int pitch, int velocity = 127, int track = 0)
{
    NotePattern::Note n;
    n.startBeat = start;
    n.lengthBeats = length;
    n.noteNumber = pitch;
    n.velocity = velocity;
    n.track = track;
    return n;
}

// Derives the pitch range and length from the notes, starting from NotePattern's own defaults. A
// positive length replaces the derived one even when it is shorter: notes ending at beat 12.5 with
// length 10 give a 10-beat pattern whose last note runs past the end. Zero or a negative length
// keeps the derived value.
NotePattern patternOf (std::vector<NotePattern::Note> notes, double length = -1.0)
{
    NotePattern p;
    p.notes = std::move (notes);
    for (const auto& n : p.notes)
    {
        p.lowestNote = std::min (p.lowestNote, n.noteNumber);
        p.highestNote = std::max (p.highestNote, n.noteNumber);
        p.lengthBeats = std::max (p.lengthBeats, n.startBeat + n.lengthBeats);
    }
    if (length > 0.0)
        p.lengthBeats = length;
    p.contentEndBeats = p.lengthBeats;
    return p;
}

// Flat colours only, so that probes can compare exact pixels.
PatternThumbnailStyle flatStyle()
{
    PatternThumbnailStyle style;
    style.velocityShading = false;
    style.colourByTrack = false;
    return style;
}

// The inputs of one painter call, with defaults that draw neither playhead nor selection.
// Rendering changes none of them, so one Paint can be drawn several times and at different sizes.
struct Paint
{
    NotePattern pattern;
    PatternThumbnailStyle style = flatStyle();
    // A negative fraction means no playhead.
    float playhead = -1.0f;
    double length = 0.0;
    bool selection = false;
    float selectionStart = 0.0f, selectionEnd = 1.0f;

    juce::Image into (int w, int h, juce::Rectangle<int> bounds) const
    {
        return render (w, h, [&] (juce::Graphics& g) {
            paintPatternThumbnail (g, bounds, pattern, style, playhead, length, selection, selectionStart,
                                   selectionEnd, false, false);
        });
    }
    juce::Image into (int w, int h) const { return into (w, h, { 0, 0, w, h }); }
};

// What a 1 px fill of `colour` over the thumbnail background gives.
juce::Colour blendedOverBackground (juce::Colour colour)
{
    const auto image = render (1, 1, [&] (juce::Graphics& g) {
        // Drawn with the same graphics code as the thumbnail, so the rounding of the blend matches
        // and pixels can be compared for equality. Green at alpha 235 over this grey gives a green
        // channel of roughly 237, not 255.
        g.fillAll (juce::Colour (0xff141414));
        g.setColour (colour);
        g.fillRect (0, 0, 1, 1);
    });
    return image.getPixelAt (0, 0);
}

TEST (PatternThumbnailPainter, TinyRectanglesDrawNothingOrOnlyTheFrame)
{
    // Asks for notes, playhead and selection together, so that anything drawn in too small a space
    // would show up in the comparison.
    Paint full;
    full.pattern = patternOf ({ note (0, 4, 60) });
    full.playhead = 0.5f;
    full.selection = true;
    full.selectionStart = 0.2f;
    full.selectionEnd = 0.6f;

    const auto blank = render (10, 10, [] (juce::Graphics&) {});
    for (const auto bounds : { juce::Rectangle<int> (2, 2, 0, 6), juce::Rectangle<int> (2, 2, 6, 0) })
        EXPECT_TRUE (samePixels (full.into (10, 10, bounds), blank)) << bounds.toString();

    // 4 x 4 leaves no inner area: background and border only, whatever else is asked.
    Paint frameOnly;
    frameOnly.pattern = NotePattern {};
    EXPECT_TRUE (samePixels (full.into (4, 4), frameOnly.into (4, 4)));
}

TEST (PatternThumbnailPainter, PitchWindowIsAtLeastThirteenRowsAroundTheNotes)
{
    struct Case { std::vector<int> pitches; int low, high; };
    // One pitch gets six rows on either side, 54 to 66 around 60. At the ends of the range the
    // window is shifted, not cut: pitch 0 gives 0 to 12, still 13 rows. For 40 and 100 the margin
    // is 6 semitones each way, 73 rows in all.
    const Case cases[] {
        { { 60 }, 54, 66 },
        { { 0 }, 0, 12 },
        { { 127 }, 115, 127 },
        { { 40, 100 }, 34, 106 },  // a 10 % margin of 60 semitones
        { {}, 48, 72 },            // nothing to draw
    };
    for (const auto& c : cases)
    {
        std::vector<NotePattern::Note> notes;
        for (int p : c.pitches)
            notes.push_back (note (0, 1, p));
        const auto layout = computePitchLayout ({ 0, 0, 100, 26 }, patternOf (notes));
        EXPECT_EQ (layout.lowNote, c.low) << c.pitches.size();
        EXPECT_EQ (layout.highNote, c.high);
        // With 13 rows in 26 px each row is 2 px high; with 73 rows it is about 0.36 px, so rows
        // can be thinner than a pixel.
        EXPECT_DOUBLE_EQ (layout.rowHeight, 26.0 / (c.high - c.low + 1));
    }
    // An area without height gives rows of height 0 instead of a negative or undefined value.
    EXPECT_DOUBLE_EQ (computePitchLayout ({ 0, 0, 100, 0 }, NotePattern {}).rowHeight, 0.0);
}

TEST (PatternThumbnailPainter, TheFirstNoteInOrderOwnsOverlappingPixels)
{
    auto style = flatStyle();
    style.colourByTrack = true;
    // Indexed by track: track 0 is red, track 1 green.
    style.trackPalette = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00) };

    // Both notes have the same pitch and span, so every pixel of one is also claimed by the other.
    const auto red = note (0, 4, 60, 127, 0);
    const auto green = note (0, 4, 60, 127, 1);
    const auto paint = [&] (std::vector<NotePattern::Note> notes) {
        Paint p;
        p.pattern = patternOf (std::move (notes));
        p.style = style;
        return p.into (60, 30);
    };

    // The second note adds nothing: not its colour, and no second layer of the first.
    EXPECT_TRUE (samePixels (paint ({ red, green }), paint ({ red })));
    EXPECT_TRUE (samePixels (paint ({ green, red }), paint ({ green })));
    EXPECT_EQ (paint ({ red, green }).getPixelAt (30, 15), blendedOverBackground (juce::Colour (0xffff0000).withAlpha ((juce::uint8) 235)));
}

TEST (PatternThumbnailPainter, FullBrightnessKeepsTheNoteColourExact)
{
    struct Case { int velocity; bool shading; bool exact; };
    // Velocity 127 with shading and velocity 20 without it both give the plain note colour; 64
    // with shading must change it. The low velocity in the second case shows that the flag, not
    // the value, switches shading off.
    const Case cases[] { { 127, true, true }, { 20, false, true }, { 64, true, false } };
    for (const auto& c : cases)
    {
        Paint p;
        p.style.noteColour = juce::Colour (0xff3278c8);
        p.style.velocityShading = c.shading;
        p.pattern = patternOf ({ note (0, 4, 60, c.velocity) });
        const auto pixel = p.into (60, 30).getPixelAt (30, 15);
        const auto exact = blendedOverBackground (juce::Colour (0xff3278c8).withAlpha ((juce::uint8) 235));
        EXPECT_EQ (pixel == exact, c.exact) << c.velocity;
    }
}

TEST (PatternThumbnailPainter, NoteColumnsCoverAtLeastOnePixelAndStopAtTheRightEdge)
{
    Paint p;
    p.style.noteColour = juce::Colour (0xff00ff00);
    // 100 px of note area for 10 beats: a 0.001-beat note at beat 5 and one running past the end.
    p.pattern = patternOf ({ note (5.0, 0.001, 60), note (9.5, 3.0, 60) }, 10.0);
    const auto image = p.into (104, 30);
    const auto colour = blendedOverBackground (juce::Colour (0xff00ff00).withAlpha ((juce::uint8) 235));
    // Of the 30 px height, 26 are inner area from y 2, giving 13 rows of 2 px. Pitch 60 in the
    // window 54 to 66 is six rows below the top, at y 14 and 15.
    const int row = 15;
    // Ten pixels per beat put beat 5 at column 50. The note is only 0.01 px long and still fills
    // that one column, with neither neighbour touched.
    EXPECT_EQ (image.getPixelAt (2 + 50, row), colour);
    EXPECT_NE (image.getPixelAt (2 + 51, row), colour);
    EXPECT_NE (image.getPixelAt (2 + 49, row), colour);
    // The second note starts at column 95 and would run to column 125, but it is cut at the last
    // inner column, 99.
    EXPECT_EQ (image.getPixelAt (2 + 99, row), colour);
    EXPECT_NE (image.getPixelAt (2 + 100, row), colour);  // the border column
}

TEST (PatternThumbnailPainter, PlayheadSitsAtTheTruncatedFractionOfTheArea)
{
    const juce::Colour playhead { 0xff10e0f0 };
    struct Case { float fraction; int column; };
    // Inner area of a 104 px picture: x 2, width 100.
    const Case cases[] { { 0.0f, 2 }, { 0.375f, 39 }, { 0.999f, 101 }, { 1.0f, 101 }, { 2.0f, 101 } };
    for (const auto& c : cases)
    {
        Paint p;
        p.style.playheadColour = playhead;
        p.pattern = patternOf ({ note (0, 1, 60) }, 8.0);
        p.playhead = c.fraction;
        const auto image = p.into (104, 30);
        EXPECT_EQ (image.getPixelAt (c.column, 20), playhead) << c.fraction;
        EXPECT_NE (image.getPixelAt (c.column - 1, 20), playhead) << c.fraction;
        // The count holds even for fraction 0.0, where the line crosses the note at the start, so
        // the playhead is drawn over the notes and is opaque.
        EXPECT_EQ (countPixels (image, playhead), 26) << c.fraction;  // one column over the inner height
    }

    Paint hidden;
    hidden.style.playheadColour = playhead;
    hidden.pattern = patternOf ({ note (0, 1, 60) });
    hidden.playhead = -0.1f;
    EXPECT_EQ (countPixels (hidden.into (104, 30), playhead), 0);
}

TEST (PatternThumbnailPainter, EmptyPatternShowsOnlyFrameSelectionAndPlayhead)
{
    Paint p;
    p.pattern = NotePattern {};
    p.style.playheadColour = juce::Colour (0xff10e0f0);
    p.playhead = 0.5f;
    p.selection = true;
    p.selectionStart = 0.25f;
    p.selectionEnd = 0.75f;
    // The playhead falls at 2 + 50 = 52. The selection covers x 27 to 77, so of the two pixels
    // compared below, x 10 lies outside it and x 40 inside.
    const auto image = p.into (104, 30);
    EXPECT_EQ (image.getPixelAt (52, 15), juce::Colour (0xff10e0f0));
    EXPECT_NE (image.getPixelAt (10, 15), image.getPixelAt (40, 15));  // the outside is dimmed

    // A pattern that cannot be drawn (notes but no length) looks exactly the same.
    Paint undrawable = p;
    undrawable.pattern = patternOf ({ note (0, 1, 60) });
    // Set by hand afterwards, because patternOf treats a length of 0 as not given and would keep
    // the one beat of the note.
    undrawable.pattern.lengthBeats = 0.0;
    EXPECT_TRUE (samePixels (undrawable.into (104, 30), image));
}

TEST (PatternThumbnailPainter, VelocityLaneNeedsTwentyPixelsOfNotesAboveIt)
{
    const auto paintWithLane = [] (bool lane, int laneHeight) {
        Paint p;
        // Two different velocities give the lane something to draw, so a lane that appears changes
        // the picture.
        p.pattern = patternOf ({ note (0, 1, 60, 100), note (2, 1, 64, 50) });
        p.style.showVelocityLane = lane;
        p.style.velocityLaneHeight = laneHeight;
        return p.into (100, 50);
    };
    const auto without = paintWithLane (false, 0);
    EXPECT_TRUE (samePixels (paintWithLane (true, 30), without));  // inner height 46 is not above 50
    EXPECT_TRUE (samePixels (paintWithLane (true, 26), without));  // nor above 46
    // 25 + 20 = 45 is below the 46 px of inner height, which makes 25 the tallest lane that still
    // fits in this picture.
    EXPECT_FALSE (samePixels (paintWithLane (true, 25), without));
}

TEST (PatternThumbnailPainter, NarrowKeyboardTakesTheWholeInnerArea)
{
    Paint p;
    p.style.showKeyboard = true;
    p.style.noteColour = juce::Colour (0xff00ff00);
    p.pattern = patternOf ({ note (0, 8, 60) });
    const auto green = blendedOverBackground (juce::Colour (0xff00ff00).withAlpha ((juce::uint8) 235));
    // 28 px leave 24 inside the frame, and the keyboard takes them all, so no note pixel is left.
    // At 60 px wide there is room beside it again.
    EXPECT_EQ (countPixels (p.into (28, 40), green), 0);
    EXPECT_GT (countPixels (p.into (60, 40), green), 0);
}

TEST (PatternThumbnailPainter, ScratchMaskIsClearedBetweenPictures)
{
    Paint dense;
    std::vector<NotePattern::Note> notes;
    // Notes start every quarter beat and last two beats, so up to eight sound at once over 20
    // pitches. That gives many overlaps for the mask to settle.
    for (int i = 0; i < 40; ++i)
        notes.push_back (note (i * 0.25, 2.0, 50 + i % 20));
    dense.pattern = patternOf (notes);
    const auto first = dense.into (160, 60);

    Paint other;
    other.pattern = patternOf ({ note (0, 1, 70) });
    // A larger picture with other notes comes in between. Marks left over from it would make
    // pixels look already taken, and the second dense picture would lose parts of its notes.
    other.into (300, 120);

    EXPECT_TRUE (samePixels (dense.into (160, 60), first));
}

TEST (PatternThumbnailPainter, GroupFourIsTheOtherColourOnlyInTheNotePass)
{
    // Groups 4 and 6 repeat the colours of 0 and 2, and the negative group gets the colour of 0.
    const std::pair<int, juce::uint32> colours[] { { -3, 0xff64d6ff }, { 0, 0xff64d6ff }, { 1, 0xffffc857 },
                                                   { 2, 0xff7ee081 }, { 3, 0xffe07be0 }, { 4, 0xff64d6ff },
                                                   { 6, 0xff7ee081 } };
    for (const auto& [group, colour] : colours)
        EXPECT_EQ (roleGroupColour (group).getARGB(), colour) << group;

    Paint p;
    const std::vector<int> groups { 4 };
    p.style.colourByGroup = true;
    p.style.glowGroups = false;
    // The style keeps a pointer to the groups, so the vector has to live until the picture is
    // drawn. Groups belong to notes by index, one entry per note.
    p.style.noteGroups = &groups;
    p.pattern = patternOf ({ note (0, 4, 60) });
    EXPECT_EQ (p.into (60, 30).getPixelAt (30, 15),
               blendedOverBackground (juce::Colour (0xffff6f61).withAlpha ((juce::uint8) 235)));
}

TEST (PatternThumbnailPainter, BarLabelsKeepTwentySixPixelsApart)
{
    struct Case { double length, beatsPerBar; int width, step; };
    // In the first case 64 beats are 16 bars of 6.25 px. A step of 4 gives 25 px, just under 26,
    // so it doubles to 8 and 50 px; a step of 5 would have been enough, but is not used. With two
    // bars in 10 px the step stops at 2, although the labels are then closer than 26 px.
    const Case cases[] {
        { 64.0, 4.0, 100, 8 },   // 6.25 px per bar: labels "1" and "9"
        { 16.0, 4.0, 104, 1 },   // 26 px per bar
        { 16.0, 4.0, 100, 2 },
        { 8.0, 4.0, 10, 2 },     // never beyond the number of bars
        { 0.0, 4.0, 100, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (barLabelStep (c.length, c.beatsPerBar, c.width, 26), c.step) << c.length << " " << c.width;
}

TEST (PatternThumbnailPainter, SectionLabelsThatWouldMeetAreLeftOutNotDrawnOverEachOther)
{
    using Section = PatternThumbnailStyle::Section;
    const juce::Rectangle<int> area { 10, 5, 400, 60 };   // 16 beats: 100 px a bar
    // Returns the indexes of the sections that kept their label, in layout order, so the
    // expectations name sections by their place in the list.
    const auto placed = [&] (const std::vector<Section>& sections)
    {
        std::vector<size_t> shown;
        for (const auto& p : layoutSectionLabels (area, 16.0, sections))
            shown.push_back (p.section);
        return shown;
    };

    // Two chords found in one bar both cover it: the first keeps the label.
    const std::vector<Section> sameBar { { 0, 4, "E", 0 }, { 0, 4, "F#", 1 }, { 4, 8, "A", 2 } };
    EXPECT_EQ (placed (sameBar), (std::vector<size_t> { 0, 2 }));

    // A longer chord from the same bar line: its pill, centred further on,
    // would still cover the first; the chord after both shows.
    const std::vector<Section> across { { 0, 4, "C#m7b5", 0 }, { 0, 6, "Fmaj7", 1 }, { 8, 12, "G", 2 } };
    EXPECT_EQ (placed (across), (std::vector<size_t> { 0, 2 }));

    // Side by side, each label shows as long as it fits its own section.
    const std::vector<Section> row { { 0, 4, "Am", 0 }, { 4, 8, "F", 1 }, { 8, 8.4, "Gsus4", 2 }, { 8.4, 16, "E7", 3 } };
    EXPECT_EQ (placed (row), (std::vector<size_t> { 0, 1, 3 }));

    // Whatever the sections, no two pills overlap or come within 2 px.
    std::vector<Section> crowded;
    // Starts lie 12.5 px apart while the sections are 25 to 100 px wide, so each one overlaps the
    // next.
    for (int i = 0; i < 24; ++i)
        crowded.push_back ({ i * 0.5, i * 0.5 + 1.0 + (i % 4), "C#m" + juce::String (i % 7), i });
    const auto pills = layoutSectionLabels (area, 16.0, crowded);
    // Keeps the checks below from passing on an empty or nearly empty result.
    ASSERT_GE (pills.size(), 4u);
    for (size_t i = 0; i < pills.size(); ++i)
    {
        EXPECT_TRUE (area.contains (pills[i].pill));
        // Widening one pill by 2 px on each side is enough to test the gap from both directions,
        // so each pair is checked once.
        for (size_t j = i + 1; j < pills.size(); ++j)
            EXPECT_FALSE (pills[i].pill.expanded (2, 0).intersects (pills[j].pill)) << pills[i].section << " and " << pills[j].section;
    }
}

TEST (PatternThumbnailPainter, CornerBadgeNeedsRoom)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    // A refused badge returns a number other than 0, here 20 for a width of 19 and 9 for a height
    // of 8. A drawn one returns 0.
    EXPECT_EQ (drawCornerBadge (g, { 0, 0, 19, 30 }), 20);
    EXPECT_EQ (drawCornerBadge (g, { 0, 0, 30, 8 }), 9);
    // All 40 x 40 pixels are still transparent, so neither refused call painted anything.
    EXPECT_EQ (countPixels (image, juce::Colours::transparentBlack), 1600);
    EXPECT_EQ (drawCornerBadge (g, { 0, 0, 30, 30 }), 0);
    EXPECT_LT (countPixels (image, juce::Colours::transparentBlack), 1600);
}

TEST (PatternThumbnailPainter, MatchesTheReferencePicture)
{
    std::vector<NotePattern::Note> notes;
    std::vector<int> groups;
    for (int i = 0; i < 24; ++i)
    {
        // Seven and 24 share no factor, so the 24 notes use each pitch from 48 to 71 once. Lengths
        // cycle through 0.5, 0.75 and 1 beat, and the last note ends at 12.5, past the pattern's
        // 12 beats, so cutting at the edge is part of the picture too.
        notes.push_back (note (i * 0.5, 0.5 + (i % 3) * 0.25, 48 + (i * 7) % 24, 40 + i * 3, i % 3));
        // Filled in step with the notes. Every sixth note gets -1, a value outside the groups 0 to
        // 4 that the others use.
        groups.push_back (i % 6 == 5 ? -1 : i % 5);
    }
    Paint p;
    p.pattern = patternOf (notes, 12.0);
    // Replaces the flat test style with the defaults, so shading and the other effects are covered
    // here.
    p.style = PatternThumbnailStyle {};
    p.style.showKeyboard = true;
    p.style.colourByGroup = true;
    p.style.noteGroups = &groups;
    p.playhead = 0.75f;
    p.selection = true;
    p.selectionStart = 0.2f;
    p.selectionEnd = 0.6f;
    // On an opaque ground, so that the PNG keeps every pixel exactly.
    const auto image = render (300, 120, [&] (juce::Graphics& g) {
        paintPatternThumbnail (g, { 0, 0, 300, 120 }, p.pattern, p.style, p.playhead, p.length, p.selection,
                               p.selectionStart, p.selectionEnd, false, false);
    }, juce::Colours::black);

    const auto golden = juce::File (CORVANE_WIDGETS_GOLDEN_DIR).getChildFile ("pattern_thumbnail.png");
    // Any non-empty value rewrites the picture, even 0. The test is then skipped, not passed,
    // because it would only compare the picture with itself.
    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_UPDATE_GOLDEN", {}).isNotEmpty())
    {
        // FileOutputStream appends to an existing file, so the old picture has to go first or the
        // new data would end up behind it.
        golden.deleteFile();
        juce::FileOutputStream out (golden);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        GTEST_SKIP() << "rewrote " << golden.getFullPathName();
    }

    // An opaque PNG may load without an alpha channel, so it is brought to ARGB before the
    // comparison.
    const auto expected = juce::ImageFileFormat::loadFrom (golden).convertedToFormat (juce::Image::ARGB);
    ASSERT_TRUE (expected.isValid()) << "missing " << golden.getFullPathName()
                                     << "; run once with CORVANE_UPDATE_GOLDEN=1 to create it";
    EXPECT_TRUE (samePixels (image, expected));
}
} // namespace pattern_thumbnail_painter_test
