#pragma once

// Whether a tool panel's help card shows a page: the card is visible and its
// title, introduction and paragraphs are the page's, in order. For the tool
// panels' tests, which compare against the page builder of their tool.

#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <gtest/gtest.h>

namespace corvane::test
{
inline ::testing::AssertionResult showsHelpPage (HelpCardOverlay& card, const HelpPage& page)
{
    if (! card.isVisible())
        return ::testing::AssertionFailure() << "the help card is hidden";
    if (card.getTitle() != page.title)
        return ::testing::AssertionFailure() << "title \"" << card.getTitle() << "\" instead of \"" << page.title << "\"";
    if (card.getBody().getIntro() != page.intro)
        return ::testing::AssertionFailure() << "introduction \"" << card.getBody().getIntro() << "\" instead of \""
                                             << page.intro << "\"";
    const auto& shown = card.getBody().getParagraphs();
    if (shown != page.paragraphs)
        return ::testing::AssertionFailure() << shown.size() << " paragraphs shown, " << page.paragraphs.size()
                                             << " on the page, first \"" << shown[0] << "\"";
    return ::testing::AssertionSuccess();
}
} // namespace corvane::test
