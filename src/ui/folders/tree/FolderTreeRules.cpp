/*
 * Works out, from plain lists of paths and ids, which expanded and selected entries survive, how a
 * node's children change and where a dragged root lands. Nothing here touches a tree node or keeps
 * state between calls: two functions edit the list or selection they are given, the others return
 * a new value. A child plan holds indices, so it fits only the child list it was computed from.
 */
#include "ui/folders/tree/FolderTreeRules.h"

#include "platform/files/PathPrefix.h"

#include <algorithm>

namespace FolderTreeRules
{
RootIdentity rootIdentity (const std::vector<CorvaneDatabase::WatchedFolder>& records)
{
    RootIdentity identity;
    identity.reserve (records.size());
    for (const auto& record : records)
        identity.emplace_back (record.id, record.folderPath);
    return identity;
}

juce::StringArray pruneExpandedPaths (const juce::StringArray& expanded, const juce::StringArray& roots,
                                      const std::function<bool (const juce::String&)>& isDirectory)
{
    if (roots.isEmpty())
        return expanded;

    juce::StringArray kept;
    // The directory test stands last, so it runs only for new paths under a root.
    for (const auto& path : expanded)
        if (path.isNotEmpty() && ! kept.contains (path) && corvane::platform::isPathInsideAny (path, roots) && isDirectory (path))
            kept.add (path);
    return kept;
}

void applyOpennessChange (juce::StringArray& expanded, const juce::String& path, bool isNowOpen)
{
    if (path.isEmpty())
        return;

    if (isNowOpen)
    {
        expanded.addIfNotAlreadyThere (path);
        return;
    }

    // Walks backwards so that a removal does not shift the entries still to be visited.
    for (int i = expanded.size(); --i >= 0;)
        if (corvane::platform::isSameOrUnderPath (expanded[i], path))
            expanded.remove (i);
}

bool pruneSelection (FolderScope& selection, const juce::StringArray& rootPaths, const std::vector<juce::int64>& rootIds)
{
    auto& paths = selection.pathPrefixes;
    const auto before = paths.size();
    paths.erase (std::remove_if (paths.begin(), paths.end(),
                                 [&] (const juce::String& p) { return ! corvane::platform::isPathInsideAny (p, rootPaths); }),
                 paths.end());

    auto& ids = selection.folderIds;
    ids.erase (std::remove_if (ids.begin(), ids.end(),
                               [&] (juce::int64 id) { return std::find (rootIds.begin(), rootIds.end(), id) == rootIds.end(); }),
               ids.end());
    // Dropped ids alone leave the result false.
    return paths.size() != before;
}

ChildSyncPlan planChildSync (const juce::StringArray& current, const juce::StringArray& desired)
{
    ChildSyncPlan plan;
    juce::StringArray kept;
    for (int i = current.size(); --i >= 0;)
    {
        if (desired.contains (current[i]))
            kept.insert (0, current[i]);
        else
            plan.removals.push_back (i);
    }

    // Replays the insertions on the kept entries, so each index is valid once the removals and
    // earlier insertions are done. Current A, B, C and desired B, D, C give removal 0 and
    // insertion (1, D). Shared entries need the same relative order in both lists, as a kept one
    // is never moved.
    for (int k = 0; k < desired.size(); ++k)
    {
        if (k < kept.size() && kept[k] == desired[k])
            continue;
        plan.insertions.emplace_back (k, desired[k]);
        kept.insert (k, desired[k]);
    }
    return plan;
}

std::optional<std::vector<juce::int64>> reorderRoots (const std::vector<juce::int64>& childIds,
                                                      juce::int64 movedId, int insertIndex)
{
    if (movedId < 0)
        return std::nullopt;

    std::vector<juce::int64> order;
    for (auto id : childIds)
        if (id >= 1)
            order.push_back (id);

    const auto found = std::find (order.begin(), order.end(), movedId);
    if (found == order.end())
        return std::nullopt;
    const auto from = (int) std::distance (order.begin(), found);

    const auto limit = std::max (0, std::min (insertIndex, (int) childIds.size()));
    // Turns the drop index among all children into one among the roots. With ids 5, 0, 7, 9 and
    // root 5 dropped at 3, two roots lie before the gap; taking 5 out shifts the gap to 1, giving
    // 7, 5, 9.
    auto to = (int) std::count_if (childIds.begin(), childIds.begin() + limit, [] (juce::int64 id) { return id > 0; });
    to = std::clamp (to, 0, (int) order.size());
    if (from < to)
        --to;
    if (to == from)
        return std::nullopt;

    auto moved = order;
    moved.erase (moved.begin() + from);
    moved.insert (moved.begin() + to, movedId);
    if (moved == order)
        return std::nullopt;
    return moved;
}
} // namespace FolderTreeRules
