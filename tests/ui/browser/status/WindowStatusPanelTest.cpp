// The line at the window's foot: at the window's first width a long notice
// beside a short status is drawn whole, and when both are long they share
// the line.

#include "ui/browser/status/WindowStatusBar.h"

#include "support/DrawnText.h"

#include <gtest/gtest.h>

TEST (WindowStatusPanel, ALongNoticeBesideAShortStatusIsDrawnWhole)
{
    const juce::String noSound ("No sound: the audio server (JACK) is not running and no other audio device is open. "
                                "Start the audio server, or pick a device in Settings > Audio.");
    WindowStatusBar::Panel panel ("Status", juce::Colours::black);
    panel.setSize (880, 22);   // a window at its first size
    panel.setStatus ("Ready", noSound, -1.0);
    DrawnText drawn (880, 22);
    drawn.paint (panel);

    const auto notice = drawn.find (noSound);
    ASSERT_TRUE (notice.has_value()) << "the notice is cut";
    const auto status = drawn.find ("Ready");
    ASSERT_TRUE (status.has_value());
    EXPECT_LE (status->bounds.getRight(), notice->bounds.getX());
    EXPECT_LE (notice->bounds.getRight(), 880.0f);
}

TEST (WindowStatusPanel, TheNoticeTakesWhatTheStatusLeavesAndAtLeastHalfTheLine)
{
    struct Case
    {
        int line, status, notice, expected;
        const char* what;
    };
    const Case cases[] {
        { 800, 40, 300, 300, "both fit: the notice takes its own width" },
        { 800, 40, 700, 700, "a long notice beside a short status takes what the status leaves" },
        { 800, 40, 900, 760, "longer than that: cut to what the status leaves" },
        { 800, 600, 700, 400, "both long: half the line each" },
        { 800, 0, 900, 800, "no status: the whole line" },
        { 0, 40, 100, 0, "no line" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WindowStatusBar::Panel::noticeWidthFor (c.line, c.status, c.notice), c.expected) << c.what;
}
