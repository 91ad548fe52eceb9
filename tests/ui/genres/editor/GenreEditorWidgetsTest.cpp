// The genre editor's small components painted headless, and which clicks
// they report.

#include "ui/genres/editor/GenreEditorWidgets.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Draws the component with its children into a transparent image of its own size, so the size must
// be set before the call.
juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Counts exact matches only, so pixels blended at the edges of text or lines are left out. The
// right and bottom edges of the area are exclusive.
int pixelsOf (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}
} // namespace

TEST (GenreEditorWidgets, PinnedFolderLabelShortensPathsLongerThan45Characters)
{
    const juce::String exact45 = "/home/user/Music/midi/Genres/Techno/Detroit/xy";
    ASSERT_EQ (exact45.length(), 46);
    // The string above has 46 characters; without its last one it has 45, the longest length that
    // is still shown unchanged.
    const auto whole = exact45.dropLastCharacters (1);
    EXPECT_EQ (shortPinnedFolderLabel (whole), whole);
    EXPECT_EQ (shortPinnedFolderLabel (exact45), ".../Detroit/xy/");
    EXPECT_EQ (shortPinnedFolderLabel ("/a/b"), "/a/b");

    // A backslash is part of a folder's name; a path of one folder has no parent part.
    const juce::String backslash = "/home/user/Music/midi/Collections/Genres/Rock/AC\\DC";
    ASSERT_GT (backslash.length(), 45);
    EXPECT_EQ (shortPinnedFolderLabel (backslash), ".../Rock/AC\\DC/");
    const auto single = juce::String::repeatedString ("x", 50);
    // With one folder there is only one name to show after the dots. A slash at the end of the
    // path changes nothing in the label.
    EXPECT_EQ (shortPinnedFolderLabel ("/" + single), ".../" + single + "/");
    EXPECT_EQ (shortPinnedFolderLabel ("/" + single + "/"), ".../" + single + "/");
}

TEST (GenreEditorWidgets, ChipsReportRemoveOnlyFromTheirCross)
{
    GenreKeywordChip keyword;
    GenrePinnedFolderChip pinned;
    keyword.setSize (100, 22);
    pinned.setSize (200, 26);
    int removedKeyword = 0, removedPin = 0;
    keyword.onRemove = [&] { ++removedKeyword; };
    pinned.onRemove = [&] { ++removedPin; };
    // The cross takes the right end of the chip: 18 pixels of the 100 here, 24 of the 200 below.
    // The inner positions stand on either side of that border, so two of the four clicks count.
    for (const auto x : { 10, 82, 83, 99 })
        keyword.mouseDown (widget_test::mouseAt (keyword, { (float) x, 10.0f }));
    for (const auto x : { 10, 176, 177, 199 })
        pinned.mouseDown (widget_test::mouseAt (pinned, { (float) x, 10.0f }));
    EXPECT_EQ (removedKeyword, 2);
    EXPECT_EQ (removedPin, 2);

    GenreColorSwatch swatch;
    swatch.setSize (22, 30);
    swatch.colour = 0xffef5350;
    // Starts at 0, so a click that is never reported cannot pass for the swatch's colour.
    juce::uint32 clicked = 0;
    swatch.onClick = [&] (juce::uint32 c) { clicked = c; };
    swatch.mouseDown (widget_test::mouseAt (swatch, { 5.0f, 5.0f }));
    EXPECT_EQ (clicked, 0xffef5350u);
}

TEST (GenreEditorWidgets, AShortKeywordShowsWholeUpToTheCross)
{
    // A chip as wide as the flow makes it for "edm", and one with room to spare:
    // left of the cross both show the same pixels when the text is not cut.
    ASSERT_LE (juce::Font (11.0f).getStringWidthFloat ("edm"), 50.0f - 8.0f - 18.0f);
    GenreKeywordChip narrow, wide;
    narrow.keyword = wide.keyword = "edm";
    narrow.setSize (50, 22);
    wide.setSize (200, 22);
    const auto a = paintOf (narrow), b = paintOf (wide);
    int differing = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 50 - 18; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (GenreEditorWidgets, SwatchOutlinesItselfWhenSelected)
{
    GenreColorSwatch swatch;
    swatch.setSize (22, 30);
    swatch.colour = 0xff42a5f5;
    const auto plain = paintOf (swatch);
    // The middle of the swatch, away from its edges, where the plain colour must show.
    EXPECT_EQ (plain.getPixelAt (11, 15), juce::Colour (0xff42a5f5));
    EXPECT_EQ (pixelsOf (plain, juce::Colours::white, { 0, 0, 22, 30 }), 0);
    swatch.selected = true;
    // A lower limit instead of an exact number, since blended outline pixels do not match pure
    // white.
    EXPECT_GT (pixelsOf (paintOf (swatch), juce::Colours::white, { 0, 0, 22, 30 }), 20);
}

TEST (GenreEditorWidgets, PreviewRowsBelowItsBottomGetNoRoom)
{
    GenreMatchingFoldersPreview preview;
    preview.setSize (300, 50);  // room for two rows of 18 from y 6
    for (int i = 0; i < 4; ++i)
        preview.rows.push_back ({ "folder" + juce::String (i), 10 });
    const auto image = paintOf (preview);
    const juce::Colour white (0xffffffff);
    EXPECT_GT (pixelsOf (image, white, { 222, 6, 70, 18 }), 0);   // first count
    EXPECT_GT (pixelsOf (image, white, { 222, 24, 70, 14 }), 0);  // second, cut by the edge
    // A third row would start at 6 + 2 * 18 = 42. The area covers y 44 to 48, which leaves out the
    // bottom pixel line of the frame.
    EXPECT_EQ (pixelsOf (image, white, { 222, 44, 70, 5 }), 0);

    GenreMatchingFoldersPreview empty;
    empty.setSize (300, 50);
    const auto frameOnly = paintOf (empty);
    EXPECT_EQ (pixelsOf (frameOnly, juce::Colour (0xffb0b0b0), { 0, 0, 300, 50 }), 0);
    empty.emptyText = "No folders yet";
    // With no rows to list, the preview draws its empty text in this grey.
    EXPECT_GT (pixelsOf (paintOf (empty), juce::Colour (0xffb0b0b0), { 8, 6, 284, 20 }), 0);
}

TEST (GenreEditorWidgets, PreviewEmptyTextKeepsItsLineBreaks)
{
    GenreMatchingFoldersPreview preview;
    preview.setSize (434, 80);
    preview.emptyText = "No files tagged yet.\nUse Test to check how many files would match.";
    const auto image = paintOf (preview);
    // Rounded up to whole pixels, so the second line can be looked for below 6 + lineH.
    const auto lineH = (int) std::ceil (juce::Font (12.0f).getHeight());
    // Counts by brightness, not by exact colour, so the blended edges of the letters count too
    // while the dark background does not.
    const auto textPixels = [&] (juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return n;
    };
    EXPECT_GT (textPixels ({ 8, 6, 200, lineH }), 0);
    EXPECT_GT (textPixels ({ 8, 6 + lineH + 1, 200, lineH - 1 }), 0) << "the second line is drawn below the first";
    // The first line ends with its own words: nothing of the second follows it.
    const auto firstW = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("No files tagged yet."));
    // The strip from the end of the first line to the right margin. If the line break were lost,
    // the words of the second line would show up here.
    EXPECT_EQ (textPixels ({ 8 + firstW + 2, 6, 434 - 16 - firstW - 2, lineH }), 0);

    // A line too long for the width ends in an ellipsis and the next still shows.
    GenreMatchingFoldersPreview narrow;
    narrow.setSize (120, 80);
    narrow.emptyText = preview.emptyText;
    const auto cut = paintOf (narrow);
    int second = 0;
    // Starts one pixel below the first line and covers the width between the margins of 8, so only
    // the second line can supply these pixels.
    for (int y = 6 + lineH + 1; y < 6 + 2 * lineH; ++y)
        for (int x = 8; x < 112; ++x)
            second += cut.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
    EXPECT_GT (second, 0);
}
