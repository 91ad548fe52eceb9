#include "RollTestSupport.h"

#include "ui/pianoroll/roll/DetailRollInternal.h"
#include "ui/pianoroll/roll/RollNoteFills.h"

#include <gtest/gtest.h>

#include <random>

namespace detail_roll_picture_test
{
const juce::Colour backdrop (0xff2c2c2c);

juce::Image noisyPicture (int width, int height, unsigned seed)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    std::mt19937 random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random() | 0xff000000u));
    return image;
}

// The first pixel where two pictures differ, as text; empty when none does.
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return "sizes differ";
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return "(" + std::to_string (x) + ", " + std::to_string (y) + "): "
                       + a.getPixelAt (x, y).toDisplayString (true).toStdString() + " against "
                       + b.getPixelAt (x, y).toDisplayString (true).toStdString();
    return {};
}

TEST (DetailRollPicture, NoteFillsLayDownTheRenderersPixels)
{
    // Rectangles of every kind of edge (whole pixels, fractions, thinner than
    // a pixel, one pixel wide), in solid colours of any opacity and in
    // vertical gradients of three opaque colours whose ends lie on, inside or
    // beyond the rectangle, over noise, with the context's origin moved or
    // not: the direct fills against Graphics::fillRect on the same picture.
    std::mt19937 random (2024);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto anyColour = [&] (bool opaque) {
        return juce::Colour ((juce::uint8) (random() & 0xff), (juce::uint8) (random() & 0xff), (juce::uint8) (random() & 0xff),
                             (juce::uint8) (opaque ? 0xff : random() & 0xff));
    };

    for (int round = 0; round < 600; ++round)
    {
        const bool wholeX = round % 3 == 0;
        const float x = wholeX ? (float) (int) (unit (random) * 30.0f) : unit (random) * 30.0f;
        const float width = wholeX ? (float) (1 + (int) (unit (random) * 6.0f)) : 0.2f + unit (random) * 6.0f;
        const float y = round % 5 == 0 ? (float) (int) (unit (random) * 30.0f) : unit (random) * 30.0f;
        const float height = 0.2f + unit (random) * 9.0f;
        const juce::Point<int> origin = round % 7 == 0 ? juce::Point<int>() : juce::Point<int> ((int) (random() % 9) - 4, -(int) (random() % 400));
        const juce::Rectangle<float> area (x - (float) origin.x, y - (float) origin.y, width, height);

        auto expected = noisyPicture (40, 40, (unsigned) round);
        auto actual = expected.createCopy();
        // The renderer's fill of the rectangle with the fill type, and the
        // direct one with the same fill.
        const auto fillBoth = [&] (const juce::FillType& fill, auto&& direct) {
            {
                juce::Graphics g (expected);
                g.setOrigin (origin);
                g.setFillType (fill);
                g.fillRect (area);
            }
            juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
            direct (pixels);
        };
        if (round % 2 == 0)
        {
            const auto colour = anyColour (round % 4 == 0);
            fillBoth (colour, [&] (auto& pixels) { DetailRoll::fillRectInPicture (pixels, origin, area, colour); });
        }
        else
        {
            const float top = area.getY() + (unit (random) - 0.5f) * 4.0f;
            const float bottom = area.getBottom() + (unit (random) - 0.5f) * 4.0f;
            juce::ColourGradient gradient (anyColour (true), 0.0f, top, anyColour (true), 0.0f, std::max (bottom, top + 0.5f), false);
            gradient.addColour (0.5, anyColour (true));
            fillBoth (gradient, [&] (auto& pixels) { DetailRoll::fillRectInPicture (pixels, origin, area, gradient); });
        }
        EXPECT_EQ (firstDifference (expected, actual), "") << "round " << round << ": " << area.toString() << " at origin "
                                                            << origin.toString();
    }
}

// A canvas as the roll shows it, on the panel's colour.
struct Canvas
{
    Canvas (const NotePattern& pattern, int width, int height, juce::Colour backdropColour)
    {
        canvas.setBackdropColour (backdropColour);
        canvas.setPattern (pattern);
        canvas.setKeyColumnWidth (56);
        canvas.setBounds (0, 0, width, height);
    }

    DetailPianoRollOverlay::RollCanvas canvas;
};

NotePattern denseSong()
{
    // Three tracks of short and long notes over 64 bars.
    std::mt19937 random (7);
    std::vector<NotePattern::Note> notes;
    for (int i = 0; i < 6000; ++i)
        notes.push_back ({ (double) (random() % 1024) / 4.0, 0.125 + (double) (random() % 9) * 0.25, 30 + (int) (random() % 60),
                           1 + (int) (random() % 127), i % 3 });
    return roll_test::patternOf (std::move (notes), 256.0);
}

// What the canvas painted straight onto the panel's colour gives: the
// picture a canvas keeps must be exactly that.
juce::Image paintedStraight (const NotePattern& pattern, int width, int height, double start, double length, int transpose)
{
    Canvas straight (pattern, width, height, juce::Colours::transparentBlack);
    straight.canvas.setTimeView (start, length);
    straight.canvas.setTransposeSemitones (transpose);
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (backdrop);
        straight.canvas.paintEntireComponent (g, false);
    }
    return image;
}

juce::Image painted (DetailPianoRollOverlay::RollCanvas& canvas)
{
    juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    juce::Graphics g (image);
    canvas.paintEntireComponent (g, false);
    return image;
}

TEST (DetailRollPicture, TheKeptPictureIsWhatPaintingStraightOntoThePanelGives)
{
    // Zoomed out (small notes, filled straight into the picture), zoomed in
    // (rounded notes through the renderer), tall rows of one track (with
    // labels) and a transposition.
    const auto song = denseSong();
    const auto melody = roll_test::patternOf ({ { 0.0, 2.0, 60, 100, 0 }, { 2.0, 1.5, 64, 40, 0 }, { 4.0, 4.0, 67, 127, 0 },
                                                { 6.5, 1.0, 62, 5, 1 } },
                                              8.0);
    struct Case
    {
        const char* what;
        const NotePattern* pattern;
        int width, height;
        double start, length;
        int transpose;
    };
    const Case cases[] = {
        { "whole song", &song, 900, 512, 0.0, 256.0, 0 },
        { "eight beats of the song", &song, 900, 1800, 40.0, 8.0, 0 },
        { "melody with labels", &melody, 700, 1536, 0.0, 8.0, 0 },
        { "melody transposed", &melody, 700, 640, 0.0, 8.0, 5 },
    };
    for (const auto& c : cases)
    {
        Canvas kept (*c.pattern, c.width, c.height, backdrop);
        kept.canvas.setTimeView (c.start, c.length);
        kept.canvas.setTransposeSemitones (c.transpose);
        const auto expected = paintedStraight (*c.pattern, c.width, c.height, c.start, c.length, c.transpose);
        EXPECT_EQ (firstDifference (expected, painted (kept.canvas)), "") << c.what;
        EXPECT_EQ (firstDifference (expected, painted (kept.canvas)), "") << c.what << ", painted again";
    }
}

TEST (DetailRollPicture, EveryChangeTheCanvasShowsDrawsThePictureAgain)
{
    // The picture of one state must never be shown for another: after each
    // change the canvas paints what a canvas made in the new state paints.
    const auto song = denseSong();
    const auto other = roll_test::patternOf ({ { 1.0, 3.0, 48, 90, 0 } }, 16.0);
    Canvas kept (song, 600, 512, backdrop);
    kept.canvas.setTimeView (0.0, 256.0);
    (void) painted (kept.canvas);
    ASSERT_FALSE (kept.canvas.isPictureStale());

    struct Step
    {
        const char* what;
        std::function<void (DetailPianoRollOverlay::RollCanvas&)> change;
    };
    const Step steps[] = {
        { "time view", [] (auto& c) { c.setTimeView (32.0, 64.0); } },
        { "transposition", [] (auto& c) { c.setTransposeSemitones (-7); } },
        { "length", [] (auto& c) { c.setLengthOverride (320.0); } },
        { "size", [] (auto& c) { c.setSize (640, 520); } },
        { "key column", [] (auto& c) { c.setKeyColumnWidth (70); } },
        { "pattern", [&] (auto& c) { c.setPattern (other); } },
    };
    for (const auto& step : steps)
    {
        step.change (kept.canvas);
        Canvas fresh (juce::String (step.what) == "pattern" ? other : song, kept.canvas.getWidth(), kept.canvas.getHeight(), backdrop);
        fresh.canvas.setKeyColumnWidth (kept.canvas.getKeyColumnWidth());
        fresh.canvas.setTimeView (kept.canvas.getViewStartBeats(), kept.canvas.getViewLengthBeats());
        fresh.canvas.setTransposeSemitones (kept.canvas.getTransposeSemitones());
        fresh.canvas.setLengthOverride (kept.canvas.getLengthOverride());
        EXPECT_EQ (firstDifference (painted (fresh.canvas), painted (kept.canvas)), "") << "after a change of the " << step.what;
    }
}
// How two pictures of one size differ: the share of pixels whose colour
// differs, and the largest difference of one channel.
struct PictureDifference
{
    double share = 0.0;
    int largest = 0;
};

PictureDifference differenceOf (const juce::Image& a, const juce::Image& b)
{
    int differing = 0, largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            int pixel = 0;
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                pixel = std::max (pixel, std::abs (d));
            differing += pixel > 0 ? 1 : 0;
            largest = std::max (largest, pixel);
        }
    return { (double) differing / (double) std::max (1, a.getWidth() * a.getHeight()), largest };
}

TEST (DetailRollPicture, TheRollShowsWhatItsCanvasPaintingStraightShowsWhereverItScrolls)
{
    // The whole overlay, with a loop and a playhead over the notes, against
    // the same with a canvas that paints straight onto what is behind it,
    // before and after scrolling to other rows. The renderer works out edge
    // coverage and gradient steps in window coordinates, so a picture made
    // at the canvas's own corner and a canvas painted where it lies in the
    // window can differ at a few edge and step pixels (as two scroll
    // positions of the same straight canvas do). What must never show is a
    // picture of other rows, which one kept from before the scroll would be.
    roll_test::Roll roll (denseSong());
    roll.overlay.setLoopRegion (0.25, 0.5, true);
    roll.overlay.setPlayhead (0.3f, 0.0);
    auto& canvas = roll.overlay.getCanvas();
    const auto time = roll.overlay.getLayout().rollTime();
    const auto render = [&] (juce::Colour backdropColour) {
        canvas.setBackdropColour (backdropColour);
        return widget_test::renderComponent (roll.overlay).getClippedImage (time);
    };
    const auto expectAlike = [] (const juce::Image& straight, const juce::Image& kept) {
        const auto difference = differenceOf (straight, kept);
        EXPECT_LT (difference.share, 0.002);
        EXPECT_LE (difference.largest, 16);
    };

    const auto kept = render (DetailRoll::panelColour);
    ASSERT_FALSE (canvas.isPictureStale());
    const auto straight = render (juce::Colours::transparentBlack);
    expectAlike (straight, kept);

    (void) render (DetailRoll::panelColour);
    roll.overlay.getViewport().setViewPosition (0, 240);
    const auto scrolledKept = render (DetailRoll::panelColour);
    const auto scrolledStraight = render (juce::Colours::transparentBlack);
    const auto moved = differenceOf (straight, scrolledStraight);
    ASSERT_GT (moved.share, 0.1);
    ASSERT_GT (moved.largest, 40);
    expectAlike (scrolledStraight, scrolledKept);
}
} // namespace detail_roll_picture_test
