/*
 * Tests the import overlay without a window on screen or a running message loop: its layout, its
 * clock, its progress state and the pixels it paints. Progress goes in through setProgress as
 * done, total and phase, and comes out through getters or through a snapshot image. The clock can
 * be passed in, so elapsed time is tested without waiting.
 */
#include "ui/services/LegacyImportProgressOverlay.h"

#include <gtest/gtest.h>

namespace LegacyImportProgressOverlayTest
{
juce::Image renderOverlay (LegacyImportProgressOverlay& overlay)
{
    // A scale of 1.0 makes one image pixel one component unit, so the tests can look up pixels by
    // layout coordinates.
    return overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

TEST (LegacyImportProgressOverlay, centresItsPanelAndPlacesCancelAtItsFoot)
{
    LegacyImportProgressOverlay overlay;
    overlay.setSize (800, 600);
    // Centred: (800 - 440) / 2 = 180 and (600 - 300) / 2 = 150. Cancel ends at x 598, 22 inside
    // the panel's right edge at 620.
    EXPECT_EQ (overlay.getPanelBounds(), juce::Rectangle<int> (180, 150, 440, 300));
    EXPECT_EQ (overlay.getCancelButton().getBounds(), juce::Rectangle<int> (448, 407, 150, 30));
    EXPECT_TRUE (overlay.isAlwaysOnTop());
}

TEST (LegacyImportProgressOverlay, showsElapsedMinutesAndSecondsOfItsOwnClock)
{
    // The overlay counts from the clock's value at construction, so 80000 - 5000 = 75000 ms reads
    // 01:15.
    juce::uint32 now = 5000;
    LegacyImportProgressOverlay overlay ([&now] { return now; });
    EXPECT_EQ (overlay.getElapsedText(), "00:00");
    now += 75000;
    EXPECT_EQ (overlay.getElapsedText(), "01:15");
    // Part seconds are cut off, not rounded: 3599.999 s stays 59:59.
    EXPECT_EQ (LegacyImportProgressOverlay::formatElapsed (3599999), "59:59");
}

TEST (LegacyImportProgressOverlay, hidesCancelWhileVerifyingAndShowsAPercentageOnlyWhenItMeansSomething)
{
    struct Case
    {
        juce::int64 done, total;
        int phase;
        bool cancelVisible, determinate;
        float fraction;
    };
    // Phase 1 hides Cancel, and phases 1 and 3 stay indeterminate even with a usable fraction. A
    // total of 0 gives fraction 0 instead of a division by zero, and 300 of 200 is held at 1.
    const Case cases[] = {
        { 50, 200, 0, true, true, 0.25f },
        { 0, 0, 1, false, false, 0.0f },
        { 10, 20, 1, false, false, 0.5f },
        { 0, 0, 2, true, false, 0.0f },
        { 300, 200, 2, true, true, 1.0f },
        { 5, 10, 3, true, false, 0.5f },
    };

    LegacyImportProgressOverlay overlay;
    overlay.setSize (800, 600);
    int cancels = 0;
    overlay.onCancel = [&cancels] { ++cancels; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.phase);
        overlay.setProgress (c.done, c.total, c.phase);
        EXPECT_EQ (overlay.getCancelButton().isVisible(), c.cancelVisible);
        EXPECT_EQ (overlay.isDeterminate(), c.determinate);
        EXPECT_FLOAT_EQ (overlay.getFraction(), c.fraction);
    }
    overlay.getCancelButton().onClick();
    EXPECT_EQ (cancels, 1);
}

TEST (LegacyImportProgressOverlay, fillsTheCurrentBarByItsFractionAndEarlierBarsInGreen)
{
    LegacyImportProgressOverlay overlay;
    overlay.setSize (800, 600);
    overlay.setProgress (50, 100, 0);   // copying, half done

    // Row 0's bar: x from panel 180 + 22 + 24 + 8 = 234, y = 150 + 60 + 18 + 5 = 233, width 364.
    auto image = renderOverlay (overlay);
    // Half of 364 is 182, so the fill ends at x 416: 334 lies inside it and 534 beyond.
    EXPECT_EQ (image.getPixelAt (234 + 100, 238).getARGB(), 0xffff8c00u);   // inside the filled half
    EXPECT_NE (image.getPixelAt (234 + 300, 238).getARGB(), 0xffff8c00u);   // beyond it

    overlay.setProgress (0, 0, 2);
    image = renderOverlay (overlay);
    // The same pixel that was unfilled at half progress is now green, so a finished row is filled
    // to its full width. The next row's bar lies 43 lower.
    EXPECT_EQ (image.getPixelAt (234 + 300, 238).getARGB(), 0xff4caf50u);   // copying done
    EXPECT_EQ (image.getPixelAt (234 + 300, 238 + 43).getARGB(), 0xff4caf50u); // verifying done
}
} // namespace LegacyImportProgressOverlayTest
