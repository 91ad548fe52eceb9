/*
 * Checks one hook card on its own: the score badge is judged by its bounds and by rendered pixels,
 * the play, expand and drag markers by the gutter's own entry list. cardData builds the one-note
 * card both tests start from, varied by score and, for the loop card, by index. Callbacks are
 * plain fields on the card, so a test assigns them first and then has the markers updated.
 */
#include "ui/analysis/hooks/cards/HookCard.h"

#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <gtest/gtest.h>

namespace hook_card_test
{
using namespace widget_test;

HookCardData cardData (int score)
{
    HookCardData data;
    data.index = 0;
    data.title = "Motif A";
    data.subtitle = "5 notes";
    data.accentColour = 0xff64d6ff;
    data.score = score;
    NotePattern::Note n;
    n.lengthBeats = 1.0;
    n.noteNumber = 60;
    n.velocity = 100;
    data.pattern.notes = { n };
    // Five beats do not fill whole bars of four, so the picture has to be rounded up: 5 beats
    // become the 8 that the last test expects.
    data.pattern.lowestNote = data.pattern.highestNote = 60;
    data.pattern.lengthBeats = data.pattern.contentEndBeats = 5.0;
    data.noteMarks = { 0 };
    return data;
}

TEST (HookCard, TheBadgeIsFilledOrangeAndBoldFrom80AndAGreyOutlineBelow)
{
    // Both sides of the limit: 80 is the lowest score drawn strong, 79 the highest drawn plain.
    for (const int score : { 80, 79 })
    {
        HookCard card;
        card.setData (cardData (score));
        card.setSize (400, 128);
        const auto image = renderComponent (card);
        const auto badge = card.getBadgeBounds();
        const bool strong = score >= 80;
        ASSERT_FALSE (badge.isEmpty()) << score;

        // The badge is as wide as its text in the bold or the plain face.
        const auto font = makeUiFont (10.0f, strong ? juce::Font::bold : juce::Font::plain);
        EXPECT_EQ (badge.getWidth(), textWidthCeil (font, hookScoreBadgeText (score)) + 12) << score;
        EXPECT_EQ (badge.getRight(), 400 - 8) << "right-aligned in the header row";

        // Two pixels in lies past the outline and shows the fill, while the first column shows the
        // outline's own colour.
        const auto inside = image.getPixelAt (badge.getX() + 2, badge.getCentreY());
        const auto edge = image.getPixelAt (badge.getX(), badge.getCentreY());
        if (strong)
        {
            EXPECT_NE (inside.getARGB(), 0xff141414u) << "filled";
            EXPECT_GT ((int) edge.getRed(), (int) edge.getBlue() + 80) << "orange outline";
        }
        else
        {
            EXPECT_EQ (inside.getARGB(), 0xff141414u) << "not filled";
            EXPECT_EQ (edge.getRed(), edge.getBlue());
            EXPECT_NE (edge.getARGB(), 0xff141414u) << "grey outline";
        }
    }

    // A score of -1 means there is nothing to rate, and the card then leaves its badge bounds
    // empty.
    HookCard loop;
    auto data = cardData (-1);
    data.index = 100;
    loop.setData (data);
    loop.setSize (400, 128);
    renderComponent (loop);
    EXPECT_TRUE (loop.getBadgeBounds().isEmpty());
}

TEST (HookCard, MarkersFollowTheCallbacksAndThePlayingState)
{
    HookCard card;
    card.setData (cardData (50));
    card.setSize (300, 128);
    for (const auto& marker : card.getThumbnail().getGutter().getEntries())
        EXPECT_FALSE (marker.enabled) << marker.id;

    std::vector<int> played, dragged;
    card.onPlay = [&] (int index) { played.push_back (index); };
    card.onDrag = [&] (int index) { dragged.push_back (index); };
    // The callbacks were assigned after setData, so the markers are worked out again before they
    // are read.
    card.updateGutterMarkers();
    const auto& markers = card.getThumbnail().getGutter().getEntries();
    ASSERT_EQ (markers.size(), 3u);
    EXPECT_EQ (markers[0].id, "play");
    EXPECT_TRUE (markers[0].enabled);
    EXPECT_FALSE (markers[1].enabled) << "no expand callback";
    EXPECT_TRUE (markers[2].enabled);
    markers[0].onClick();
    markers[2].onDrag();
    EXPECT_EQ (played, std::vector<int> { 0 });
    EXPECT_EQ (dragged, std::vector<int> { 0 });

    card.setPlayhead (0.5f, 8.0);
    card.setPlaying (true);
    EXPECT_EQ (card.getThumbnail().getGutter().getEntries()[0].id, "stop");
    EXPECT_TRUE (card.getThumbnail().getGutter().isPlaying());
    card.setPlaying (false);
    EXPECT_EQ (card.getThumbnail().getGutter().getEntries()[0].id, "play");
    EXPECT_LT (card.getThumbnail().getPlayhead(), 0.0f) << "stopping hides the playhead";

    // The picture spans whole bars under a 34 px header.
    EXPECT_DOUBLE_EQ (card.getThumbnail().lengthOverrideBeats, 8.0);
    // With 5 px margins on a 300 x 128 card, y is 34 + 5 = 39, the width 300 - 10 = 290 and the
    // height 128 - 39 - 5 = 84.
    EXPECT_EQ (card.getThumbnail().getBounds(), juce::Rectangle<int> (5, 39, 290, 84));
}
} // namespace hook_card_test
