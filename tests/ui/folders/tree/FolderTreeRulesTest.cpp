/*
 * Exercises the pure rules behind the folder tree on plain lists, paths and ids, with no tree view
 * and no disk access. Moving a root, syncing children, pruning expanded paths and pruning a
 * selection are each fed small literal inputs and compared with exact results. Folder existence
 * comes in as a callback, so a test decides which folders count as gone.
 */
#include "ui/folders/tree/FolderTreeRules.h"

#include <gtest/gtest.h>

using namespace FolderTreeRules;

TEST (FolderTreeRules, DroppingARootReordersOnlyWhenItLandsSomewhereElse)
{
    // Roots 10, 20, 30 under the invisible root.
    const std::vector<juce::int64> children { 10, 20, 30 };
    struct Case { juce::int64 moved; int insertIndex; std::vector<juce::int64> expected; };
    // insertIndex counts gaps in the list before the moved root is taken out. Root 20 sits at
    // index 1, so gaps 1 and 2 both put it back where it was, and an empty expected list stands
    // for no result.
    for (const auto& c : { Case { 20, 1, {} },                 // its own place
                           Case { 20, 2, {} },                 // one slot after it
                           Case { 10, 3, { 20, 30, 10 } },     // after the last root
                           Case { 10, 99, { 20, 30, 10 } },
                           Case { 30, 0, { 30, 10, 20 } },
                           Case { 30, -4, { 30, 10, 20 } },
                           Case { 40, 0, {} },                 // not a root
                           Case { -1, 0, {} } })
    {
        const auto order = reorderRoots (children, c.moved, c.insertIndex);
        if (c.expected.empty())
            EXPECT_FALSE (order.has_value()) << c.moved << " at " << c.insertIndex;
        else
            EXPECT_EQ (order.value_or (std::vector<juce::int64> {}), c.expected) << c.moved << " at " << c.insertIndex;
    }
}

TEST (FolderTreeRules, ASyncPlanKeepsShownChildrenRemovesVanishedOnesAndInsertsNewOnesInPlace)
{
    const juce::StringArray current { "/m/a", "/m/b", "/m/d" };
    const juce::StringArray desired { "/m/a", "/m/c", "/m/d", "/m/e" };
    const auto plan = planChildSync (current, desired);

    // Removals are indexes into the current list: /m/b is at 1.
    EXPECT_EQ (plan.removals, std::vector<int> { 1 });
    ASSERT_EQ (plan.insertions.size(), 2u);
    EXPECT_EQ (plan.insertions[0], std::make_pair (1, juce::String ("/m/c")));
    // Insertions are positions in the finished list, applied in order after the removals: a, d
    // becomes a, c, d, and then e goes in at 3.
    EXPECT_EQ (plan.insertions[1], std::make_pair (3, juce::String ("/m/e")));
    EXPECT_TRUE (planChildSync (current, current).isEmpty());
}

TEST (FolderTreeRules, ExpandedPathsArePrunedToExistingFoldersUnderARootAndClosingDropsTheSubtree)
{
    const juce::StringArray roots { "/music/Songs" };
    const juce::StringArray gone { "/music/Songs/old" };
    const auto isDirectory = [&] (const juce::String& p) { return ! gone.contains (p); };

    const juce::StringArray expanded { "/music/Songs/a", "", "/music/songs/b", "/music/Songsx/c", "/music/Songs/old",
                                       "/music/Songs/a", "/other/d" };
    EXPECT_EQ (pruneExpandedPaths (expanded, roots, isDirectory), (juce::StringArray { "/music/Songs/a" }))
        << "a root's path compares exactly: /music/songs is another folder";
    // With no roots to judge by, the list comes back untouched, blank and repeated entries
    // included.
    EXPECT_EQ (pruneExpandedPaths (expanded, {}, isDirectory), expanded);

    // Only /r/a and paths continuing it with a slash go. Two entries remain, and opening /r/x
    // twice adds it once, which makes three.
    juce::StringArray open { "/r/a", "/r/a/b", "/r/a/b/c", "/r/ab", "/r/A/b" };
    applyOpennessChange (open, "/r/a", false);
    EXPECT_EQ (open, (juce::StringArray { "/r/ab", "/r/A/b" }));
    applyOpennessChange (open, "/r/x", true);
    applyOpennessChange (open, "/r/x", true);
    EXPECT_EQ (open.size(), 3);
}

TEST (FolderTreeRules, ASelectionLosesFoldersOutsideEveryRootAndIdsNoRootCarries)
{
    FolderScope selection;
    selection.addFolderId (1);
    selection.addFolderId (7);
    selection.addPathPrefix ("/music/Songs/x");
    selection.addPathPrefix ("/gone/y");

    EXPECT_TRUE (pruneSelection (selection, { "/music/Songs" }, { 1 }));
    EXPECT_EQ (selection.folderIds, std::vector<juce::int64> { 1 });
    EXPECT_EQ (selection.pathPrefixes, std::vector<juce::String> { "/music/Songs/x" });
    // The result tells whether anything was removed, so a second pass over the pruned selection
    // returns false.
    EXPECT_FALSE (pruneSelection (selection, { "/music/Songs" }, { 1 }));
}

TEST (FolderTreeRules, TheRootIdentityNamesEveryRootByIdAndPathInOrder)
{
    CorvaneDatabase::WatchedFolder a, b;
    a.id = 3;
    a.folderPath = "/m/a";
    b.id = 12;
    b.folderPath = "/m/b";
    const RootIdentity expected { { 3, "/m/a" }, { 12, "/m/b" } };
    EXPECT_EQ (rootIdentity ({ a, b }), expected);
    EXPECT_NE (rootIdentity ({ b, a }), rootIdentity ({ a, b }));
    auto moved = b;
    moved.folderPath = "/m/c";
    EXPECT_NE (rootIdentity ({ a, moved }), rootIdentity ({ a, b }));
}
