#pragma once

// The folder tree's pure rules: the watched roots' identity that tells an
// in-place refresh from a rebuild, the expanded-paths set and its pruning,
// the selection pruning after roots vanished, the plan of a child re-sync and
// the reordering of roots by drag. Paths use '/' and compare exactly
// (corvane::platform::isPathInsideAny tells whether a path is under a root).

#include "foundation/userdata/FolderScope.h"
#include "library/database/CorvaneDatabase.h"
#include "platform/files/PathPrefix.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace FolderTreeRules
{
/** What makes the tree's roots the same roots: each record's id and path, in
    order. Compared as it is, never joined into one text (a tree of
    thousands of roots makes one at every refresh). */
using RootIdentity = std::vector<std::pair<juce::int64, juce::String>>;
RootIdentity rootIdentity (const std::vector<CorvaneDatabase::WatchedFolder>& records);

/** The expanded paths that stay: non-empty, under a root, an existing
    directory by the caller's test, without duplicates, in order. Nothing is
    pruned while roots is empty (the caller then keeps the set as is). */
juce::StringArray pruneExpandedPaths (const juce::StringArray& expanded, const juce::StringArray& roots,
                                      const std::function<bool (const juce::String&)>& isDirectory);

/** Opening adds the path; closing removes it and every path below it, so
    that the subtree reopens collapsed. */
void applyOpennessChange (juce::StringArray& expanded, const juce::String& path, bool isNowOpen);

/** Drops subfolder paths outside every root and root ids no root carries.
    Returns true when a subfolder path was dropped. */
bool pruneSelection (FolderScope& selection, const juce::StringArray& rootPaths, const std::vector<juce::int64>& rootIds);

/** How a built node's children come in line with a new listing: the
    indices of current children to remove (last first) and the desired
    entries to insert with their positions. */
struct ChildSyncPlan
{
    std::vector<int> removals;
    std::vector<std::pair<int, juce::String>> insertions;
    bool isEmpty() const noexcept { return removals.empty() && insertions.empty(); }
};
ChildSyncPlan planChildSync (const juce::StringArray& current, const juce::StringArray& desired);

/** The roots' new order after dropping the root with movedId at insertIndex
    among the invisible root's children (their ids in child order, ids below
    1 for other children); none when nothing changes. */
std::optional<std::vector<juce::int64>> reorderRoots (const std::vector<juce::int64>& childIds,
                                                      juce::int64 movedId, int insertIndex);
} // namespace FolderTreeRules
