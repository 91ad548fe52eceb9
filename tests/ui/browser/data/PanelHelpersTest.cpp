/*
 * Checks three small helpers of the browser panel that need no window: the layout of scale chips,
 * the pruning of path prefixes and the snapshot of a folder. The first two are plain calculations
 * on given values. The snapshot test works on a real temporary folder and sets the file times
 * itself, so the result does not depend on when it runs.
 */
#include "ui/browser/data/FolderSnapshot.h"
#include "ui/browser/data/PathPrefixPruning.h"
#include "ui/browser/formatting/ScaleChipLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace panel_helpers_test
{
TEST (ScaleChipLayout, HeightFollowsTheColumnCount)
{
    // Columns are 150 px wide with 6 px between them, so n columns need 156 * n - 6 px: 306, 462
    // and 618 for two, three and four. The heights fit four sections of 28 px plus 32 px a row, so
    // one column gives 112 + 14 * 32 = 560. Five or six columns save no row; seven, at 1086, put
    // the modes on one line.
    const std::pair<int, int> cases[] = {
        { -20, 560 }, { 0, 560 }, { 100, 560 }, { 305, 560 }, { 306, 368 }, { 461, 368 },
        { 462, 304 }, { 617, 304 }, { 618, 272 }, { 1085, 272 }, { 1086, 240 }, { 3000, 240 },
    };
    for (const auto& [width, height] : cases)
    {
        ScaleChipLayout layout;
        EXPECT_EQ (layout.layoutChips (width), height) << "width " << width;
    }
}

TEST (ScaleChipLayout, ChipsFillColumnsWithinTheWidth)
{
    ScaleChipLayout layout;
    layout.layoutChips (100);
    // A chip starts 20 px below the top of its header, is 26 px high and has a gap of 6 px, which
    // gives the step of 32 from 20 to 52.
    EXPECT_EQ (layout.getChipBounds()[0], juce::Rectangle<int> (0, 20, 100, 26));
    EXPECT_EQ (layout.getChipBounds()[1], juce::Rectangle<int> (0, 52, 100, 26));

    layout.layoutChips (305);
    EXPECT_EQ (layout.getChipBounds()[1], juce::Rectangle<int> (0, 52, 150, 26)) << "305 px hold one column";

    layout.layoutChips (306);
    const auto& chips = layout.getChipBounds();
    EXPECT_EQ (chips[1], juce::Rectangle<int> (156, 20, 150, 26));
    EXPECT_EQ (chips[1].getRight(), 306);
    // "Pentatonic / Blues": two chips, then "blues" alone in the left column.
    const auto& headers = layout.getHeaderBounds();
    // Chips 0 to 6 are the modes and 7 and 8 the next section, so chip 9 opens the third one. A
    // new section begins a new row even if the last row had room.
    EXPECT_EQ (chips[9].getY(), headers[2].getY() + 20);
    EXPECT_EQ (chips[10].getX(), 156);
    EXPECT_EQ (chips[11], juce::Rectangle<int> (0, headers[2].getY() + 52, 150, 26));
    for (const auto& h : headers)
        EXPECT_EQ (h.getWidth(), 306);
    EXPECT_EQ (headers[1].getY(), 28 + 32 * 4) << "seven modes take four rows";

    // A negative width is treated as zero, so no chip gets a negative size.
    layout.layoutChips (-5);
    for (const auto& c : layout.getChipBounds())
    {
        EXPECT_EQ (c.getX(), 0);
        EXPECT_EQ (c.getWidth(), 0);
    }
    EXPECT_STREQ (ScaleChipLayout::chips()[12].id, "phryg_dom");
}

TEST (PathPrefixPruning, RemovesTheFolderAndItsChildrenOnly)
{
    std::vector<juce::String> prefixes { "/midi", "/other", "/midi/Drums", "/midi2", "/MIDI", "/zz/midi", "/midi/a/b" };
    // Like std::remove_if, the function moves the kept entries forward and returns the new end, so
    // the caller must erase the rest. A match is the folder itself or the folder followed by a
    // separator, with case respected.
    prefixes.erase (pruneScopePathPrefixes (prefixes.begin(), prefixes.end(), "/midi", "/"), prefixes.end());
    EXPECT_EQ (prefixes, (std::vector<juce::String> { "/other", "/midi2", "/MIDI", "/zz/midi" }));

    // The separator is passed in, so Windows paths can be checked on any platform.
    std::vector<juce::String> windows { "D:\\Midi", "D:\\Midi\\Drums", "D:\\Midi2", "d:\\midi" };
    windows.erase (pruneScopePathPrefixes (windows.begin(), windows.end(), "D:\\Midi", "\\"), windows.end());
    EXPECT_EQ (windows, (std::vector<juce::String> { "D:\\Midi2", "d:\\midi" }));
}

TEST (FolderSnapshot, CountsFilesAndFindsTheNewestTime)
{
    juce::TemporaryFile temp;
    const auto root = temp.getFile();
    ASSERT_TRUE (root.createDirectory());
    const auto base = juce::Time (2024, 0, 1, 12, 0);
    root.setLastModificationTime (base);
    EXPECT_EQ (snapshotFolder (root), (FolderSnapshot { 0, base.toMilliseconds() })) << "an empty folder";

    const auto sub = root.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto file = sub.getChildFile (".hidden.mid");
    ASSERT_TRUE (file.replaceWithText ("x"));
    const auto other = root.getChildFile ("a.mid");
    ASSERT_TRUE (other.replaceWithText ("y"));
    // Times are set after all entries exist, because creating one can change its folder's time.
    // The subfolder is made the newest on purpose: looking at files only would give two hours
    // instead of three.
    file.setLastModificationTime (base + juce::RelativeTime::hours (1));
    other.setLastModificationTime (base + juce::RelativeTime::hours (2));
    sub.setLastModificationTime (base + juce::RelativeTime::hours (3));
    root.setLastModificationTime (base);

    const auto snap = snapshotFolder (root);
    EXPECT_EQ (snap.fileCount, 2) << "hidden files count, folders do not";
    EXPECT_EQ (snap.newestModifiedMs, (base + juce::RelativeTime::hours (3)).toMilliseconds()) << "a folder's time counts";

    // A plain file and a missing path both give the default snapshot rather than an error.
    EXPECT_EQ (snapshotFolder (other), FolderSnapshot {});
    EXPECT_EQ (snapshotFolder (root.getChildFile ("missing")), FolderSnapshot {});
    root.deleteRecursively();
}
} // namespace panel_helpers_test
