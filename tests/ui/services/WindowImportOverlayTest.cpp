// The editor's overlay host: one overlay over the whole window, replaced on
// a second start, and gone (with its Cancel unhooked) when removed.

#include "ui/services/WindowImportOverlay.h"

#include <gtest/gtest.h>

namespace WindowImportOverlayTest
{
TEST (WindowImportOverlay, coversTheWindowForwardsProgressAndCancelAndRemovesItself)
{
    juce::Component window;
    window.setSize (800, 600);
    juce::Component sibling;
    window.addAndMakeVisible (sibling);
    WindowImportOverlay host (window);

    int cancels = 0;
    host.showImportOverlay ([&cancels] { ++cancels; });
    auto* overlay = host.getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &window);
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    // The last child is painted in front, so the overlay has to come after the sibling that was
    // added first.
    EXPECT_EQ (window.getIndexOfChildComponent (overlay), window.getNumChildComponents() - 1);
    EXPECT_EQ (overlay->getCancelButton().getBounds(), juce::Rectangle<int> (448, 407, 150, 30));

    // The third argument decides whether Cancel is offered: hidden at 1, visible at 2. The
    // fraction is 10 / 40 = 0.25.
    host.setImportProgress (10, 40, 1);
    EXPECT_FALSE (overlay->getCancelButton().isVisible());
    host.setImportProgress (10, 40, 2);
    EXPECT_TRUE (overlay->getCancelButton().isVisible());
    EXPECT_FLOAT_EQ (overlay->getFraction(), 0.25f);

    overlay->getCancelButton().onClick();
    EXPECT_EQ (cancels, 1);

    window.setSize (1000, 700);
    host.windowResized();
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));

    // A second start leaves two children, the sibling and one overlay, not three. The local
    // overlay pointer belongs to the first start, so from here on the host is asked instead.
    host.showImportOverlay ({});
    EXPECT_NE (host.getOverlay(), nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 2);

    host.removeImportOverlay();
    EXPECT_EQ (host.getOverlay(), nullptr);
    ASSERT_EQ (window.getNumChildComponents(), 1);
    EXPECT_EQ (window.getChildComponent (0), &sibling);
    // With no overlay left, removing again and reporting progress are still legal calls.
    host.removeImportOverlay();
    host.setImportProgress (1, 2, 0);
}
} // namespace WindowImportOverlayTest
