// The line at the window's foot: at the window's first width a long notice
// beside a short status is drawn whole, when both are long they share the
// line, and what the line cannot hold whole is the panel's tooltip.

#include "ui/browser/status/WindowStatusBar.h"

#include "support/DrawnText.h"

#include <gtest/gtest.h>

// Checks how the status panel shares its one line between status and notice. The tests set a size
// and a status, paint the panel into a DrawnText of the same size and look up whole texts in it; a
// text that was cut is not found. The tooltip must agree with the drawing: it is empty while
// everything fits and otherwise holds the shortened texts. The division of the width is also
// checked with plain numbers through `noticeWidthFor`, which needs no panel.
TEST (WindowStatusPanel, ALongNoticeBesideAShortStatusIsDrawnWhole)
{
    // The English text and its German translation.
    const std::pair<const char*, const char*> texts[] {
        { "Ready", "No sound: the audio server (JACK) is not running and no other audio device is open. "
                   "Start the audio server, or pick a device in Settings > Audio." },
        { "Bereit", "Kein Ton: Der Audioserver (JACK) l\xc3\xa4uft nicht, und kein anderes Audioger\xc3\xa4t ist "
                    "ge\xc3\xb6" "ffnet. Starte den Audioserver oder w\xc3\xa4hle ein Ger\xc3\xa4t unter Einstellungen > Audio." },
    };
    for (const auto& [statusText, noticeText] : texts)
    {
        const auto noSound = juce::String::fromUTF8 (noticeText);
        // The notices contain UTF-8 bytes, so they are decoded explicitly; the same string is then
        // used for setting and for finding.
        WindowStatusBar::Panel panel ("Status", juce::Colours::black);
        panel.setSize (880, 22);   // a window at its first size
        panel.setStatus (statusText, noSound, -1.0);
        DrawnText drawn (880, 22);
        drawn.paint (panel);

        const auto notice = drawn.find (noSound);
        ASSERT_TRUE (notice.has_value()) << "the notice is cut: " << noSound;
        const auto status = drawn.find (statusText);
        ASSERT_TRUE (status.has_value());
        // Finding both texts is not enough, since they could overlap. The status has to end before
        // the notice begins, and the notice inside the panel.
        EXPECT_LE (status->bounds.getRight(), notice->bounds.getX());
        EXPECT_LE (notice->bounds.getRight(), 880.0f);
        EXPECT_EQ (panel.getTooltip(), "") << "nothing is shortened";
    }
}

TEST (WindowStatusPanel, TheNoticeTakesWhatTheStatusLeavesAndAtLeastHalfTheLine)
{
    struct Case
    {
        int line, status, notice, expected;
        const char* what;
    };
    // The results follow min(notice, max(line - status, line / 2)). With 800, 600 and 700 the
    // status leaves 200, half the line is 400, and the notice gets 400. With 800, 40 and 900 it
    // gets 760.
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

TEST (WindowStatusPanel, WhatTheLineShortensIsItsTooltip)
{
    const auto longNotice = juce::String::fromUTF8 (
        "Sem som: o servidor de \xc3\xa1udio (JACK) n\xc3\xa3o est\xc3\xa1 em execu\xc3\xa7\xc3\xa3o e nenhum outro "
        "dispositivo de \xc3\xa1udio est\xc3\xa1 aberto. Inicie o servidor de \xc3\xa1udio ou escolha um dispositivo "
        "em Configura\xc3\xa7\xc3\xb5" "es > \xc3\x81udio.");
    const juce::String longStatus ("Step 1/2: Resuming interrupted scan - 1.3K/5.0K (27%) - about 2 min left - Music/Big Folder/Parts");

    WindowStatusBar::Panel panel ("Status", juce::Colours::black);
    panel.setSize (880, 22);
    panel.setStatus ("Pronto", longNotice, -1.0);
    DrawnText drawn (880, 22);
    drawn.paint (panel);
    ASSERT_FALSE (drawn.find (longNotice).has_value()) << "the fixture must be too long for the line";
    EXPECT_EQ (panel.getTooltip(), longNotice);

    panel.setStatus (longStatus, longNotice, -1.0);
    // Status first, then the notice on a line of its own. The same status without a notice has all
    // 880 px, fits, and leaves the tooltip empty.
    EXPECT_EQ (panel.getTooltip(), longStatus + "\n" + longNotice) << "both shortened, both told";

    panel.setStatus (longStatus, {}, -1.0);
    EXPECT_EQ (panel.getTooltip(), "") << "a status alone has the line";

    // A notice given a little less than its margin is still drawn whole.
    const juce::String shortNotice ("Folder added.");
    // Rounded up, because a width cut to whole pixels could be smaller than the text and shorten
    // it.
    const int textWidth = (int) std::ceil (juce::Font (11.0f).getStringWidthFloat (shortNotice));
    panel.setSize (12 + textWidth + 4, 22);
    panel.setStatus ({}, shortNotice, -1.0);
    DrawnText tight (panel.getWidth(), 22);
    tight.paint (panel);
    ASSERT_TRUE (tight.find (shortNotice).has_value());
    EXPECT_EQ (panel.getTooltip(), "") << "nothing is shortened";
    panel.setStatus (longStatus, {}, -1.0);
    // The size changes after the status was set and nothing is painted in between, so the tooltip
    // has to follow the current width and not the one at setStatus.
    panel.setSize (300, 22);
    EXPECT_EQ (panel.getTooltip(), longStatus);
}
