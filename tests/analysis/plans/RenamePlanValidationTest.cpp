/*
 * Feeds hand-written rename plans to validateRenamePlan and compares the status and freed flag of
 * each item, in plan order, and the verdict for the whole plan. The fixed cases go from an item's
 * own faults, through clashes between items, to clashes with names already in the folder. The last
 * test then draws random plans and compares the validator with a simpler second implementation
 * kept inside the test. Paths and folder listings are plain values built in memory, so no test
 * creates a file.
 */
#include "analysis/plans/RenamePlanValidation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Leaves the included, readOnly and missing flags at their defaults. The tests count on those
// defaults meaning a file that takes part, can be written and is there, and they set a flag only
// where a case needs it.
RenamePlanItem item (const juce::String& path, const juce::String& newName)
{
    RenamePlanItem i;
    i.path = path;
    i.newName = newName;
    return i;
}

std::vector<int> statusesOf (const RenamePlanValidation& v)
{
    std::vector<int> s;
    for (auto& c : v.checks)
        s.push_back (c.status);
    return s;
}

std::vector<bool> freedFlagsOf (const RenamePlanValidation& v)
{
    std::vector<bool> f;
    for (auto& c : v.checks)
        f.push_back (c.targetFreedByPlan);
    return f;
}

// Holds Loop.mid but no loop.mid, which the case-only rename below depends on. Many planned files,
// such as /lib/c.mid, are not listed here, so a source absent from the listing must not change its
// item's status.
const ExistingNamesByFolder loopFolder { { "/lib", { "a.mid", "b.mid", "Loop.mid", "taken.mid" } } };
} // namespace

TEST (RenamePlanValidation, GivesEachItemItsOwnStatusFirst)
{
    // The target taken.mid exists in the folder, yet status 2 is expected: being excluded is
    // decided before any collision is looked for.
    auto excludedItem = item ("/lib/a.mid", "taken.mid");
    excludedItem.included = false;
    auto readOnlyItem = item ("/lib/c.mid", "c2.mid");
    readOnlyItem.readOnly = true;
    auto missingItem = item ("/lib/d.mid", "d2.mid");
    missingItem.missing = true;

    // The length limit is 255 bytes of UTF-8, not characters: 251 + 4 = 255 passes, 252 + 4 = 256
    // fails, and 128 two-byte letters also fail although they are only 128 characters. An empty
    // name, a bare extension and the two dot names share status 5, while a name without an
    // extension is accepted.
    const std::vector<RenamePlanItem> plan {
        excludedItem,
        item ("/lib/b.mid", "b.mid"),
        item ("/lib/e.mid", ""),
        item ("/lib/f.mid", ".mid"),
        item ("/lib/g.mid", juce::String::repeatedString ("x", 251) + ".mid"),                 // 255 bytes
        item ("/lib/h.mid", juce::String::repeatedString ("x", 252) + ".mid"),                 // 256 bytes
        item ("/lib/i.mid", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 128)), // 256 bytes
        readOnlyItem,
        missingItem,
        item ("/lib/j.mid", "no-dot-name"),
        item ("/lib/k", "."),
        item ("/lib/l", ".."),   // would name the parent folder
    };
    const auto v = validateRenamePlan (plan, loopFolder);
    EXPECT_EQ (statusesOf (v), (std::vector<int> { 2, 1, 5, 5, 0, 6, 6, 7, 8, 0, 5, 5 }));
    EXPECT_FALSE (v.noConflicts);

    // With no items there is nothing to conflict, so an empty plan counts as free of conflicts.
    const auto empty = validateRenamePlan ({}, loopFolder);
    EXPECT_TRUE (empty.checks.empty());
    EXPECT_TRUE (empty.noConflicts);
}

TEST (RenamePlanValidation, FindsNamesUsedTwiceWithExactCase)
{
    auto tooLong = item ("/lib/c.mid", juce::String::repeatedString ("x", 300));
    // Targets are grouped per folder: the two same.mid in /lib clash and both get 4, while the one
    // in /other stays at 0.
    const auto v = validateRenamePlan ({ item ("/lib/a.mid", "same.mid"),
                                         item ("/lib/b.mid", "same.mid"),
                                         item ("/other/a.mid", "same.mid"),
                                         item ("/lib/k.mid", "Kick.mid"),
                                         item ("/lib/l.mid", "kick.mid"),
                                         tooLong,
                                         item ("/lib/m.mid", juce::String::repeatedString ("x", 300)) },
                                       loopFolder);
    // Kick.mid and kick.mid are two names on a case-sensitive file system. A
    // member with a conflict of its own keeps it but still makes a group.
    EXPECT_EQ (statusesOf (v), (std::vector<int> { 4, 4, 0, 0, 0, 6, 6 }));
    EXPECT_FALSE (v.noConflicts);
}

TEST (RenamePlanValidation, AllowsNamesThatThePlanItselfFrees)
{
    // Swaps and chains: each target is the current name of a file the plan renames.
    const auto swap = validateRenamePlan ({ item ("/lib/a.mid", "b.mid"), item ("/lib/b.mid", "a.mid"),
                                            item ("/lib/Loop.mid", "loop.mid") },
                                          loopFolder);
    EXPECT_EQ (statusesOf (swap), (std::vector<int> { 0, 0, 0 }));
    // The third flag has another cause than the first two. No listed file is called loop.mid, but
    // the target differs from the item's own current name only in case, and that also sets the
    // flag.
    EXPECT_EQ (freedFlagsOf (swap), (std::vector<bool> { true, true, true }));
    EXPECT_TRUE (swap.noConflicts);

    // A read-only file still leaves its name as far as the plan goes; the
    // plan as a whole cannot run anyway.
    auto readOnlyA = item ("/lib/a.mid", "z.mid");
    readOnlyA.readOnly = true;
    const auto chain = validateRenamePlan ({ readOnlyA, item ("/lib/b.mid", "a.mid") }, loopFolder);
    EXPECT_EQ (statusesOf (chain), (std::vector<int> { 7, 0 }));
    EXPECT_TRUE (chain.checks[1].targetFreedByPlan);
    EXPECT_FALSE (chain.noConflicts);

    // A name that is free needs no flag; one differing only in case is free.
    const auto fresh = validateRenamePlan ({ item ("/lib/a.mid", "new.mid"), item ("/lib/b.mid", "TAKEN.mid") },
                                           loopFolder);
    // TAKEN.mid resembles taken.mid, which belongs to another file, so unlike a case-only change
    // of an item's own name it sets no flag.
    EXPECT_EQ (statusesOf (fresh), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (freedFlagsOf (fresh), (std::vector<bool> { false, false }));
}

TEST (RenamePlanValidation, RefusesNamesHeldByFilesThatKeepThem)
{
    auto excludedA = item ("/lib/a.mid", "q.mid");
    excludedA.included = false;
    const ExistingNamesByFolder folder { { "/lib", { "a.mid", "b.mid", "Loop.mid", "loop.mid", "taken.mid" } } };

    const auto v = validateRenamePlan ({ item ("/lib/x.mid", "taken.mid"),   // outside the plan
                                         excludedA,
                                         item ("/lib/y.mid", "a.mid"),       // an excluded file keeps it
                                         item ("/lib/b.mid", "b.mid"),
                                         item ("/lib/z.mid", "b.mid"),       // an unchanged file keeps it
                                         item ("/lib/Loop.mid", "loop.mid") }, // would overwrite the other loop.mid
                                       folder);
    // Loop.mid to loop.mid gets 3 here but 0 in the swap test: this listing has a separate
    // loop.mid that no item moves away, and that outweighs the case-only rule.
    EXPECT_EQ (statusesOf (v), (std::vector<int> { 3, 2, 3, 1, 3, 3 }));
    EXPECT_FALSE (v.noConflicts);
}

TEST (RenamePlanValidation, ComparesFoldersHoweverTheirPathsAreSpelt)
{
    // Doubled separators and "." or ".." elements name the same folder: a
    // collision must not slip through because of how a path was written.
    const auto v = validateRenamePlan ({ item ("/lib//x.mid", "taken.mid"),
                                         item ("/lib/./y.mid", "same.mid"),
                                         item ("/other/../lib/z.mid", "same.mid"),
                                         item ("/lib/sub/../w.mid", "a.mid") },
                                       loopFolder);
    // All four paths resolve to /lib. The first and last targets meet taken.mid and a.mid there,
    // and the middle two meet each other.
    EXPECT_EQ (statusesOf (v), (std::vector<int> { 3, 4, 4, 3 }));
}

TEST (RenamePlanValidation, AgreesWithThePlainCheckOnRandomPlansOverSeveralFolders)
{
    // The plain form: every path as one "folder/name" text in ordered sets.
    const auto reference = [] (const std::vector<RenamePlanItem>& items, const ExistingNamesByFolder& existing) {
        std::vector<int> statuses;
        std::vector<juce::String> folders, names;
        std::vector<bool> renames;
        for (const auto& i : items)
        {
            const juce::File file (i.path);
            folders.push_back (file.getParentDirectory().getFullPathName());
            names.push_back (file.getFileName());
            // Read-only items count as renaming, so they still claim their target and give up
            // their old name. Excluded and unchanged items do neither.
            renames.push_back (i.included && i.newName != names.back());
            int status = RenamePlanStatus::willRename;
            if (! i.included)
                status = RenamePlanStatus::excluded;
            else if (i.newName == names.back())
                status = RenamePlanStatus::unchanged;
            else if (i.readOnly)
                status = RenamePlanStatus::fileReadOnly;
            statuses.push_back (status);
        }
        std::map<juce::String, int> targets;
        std::set<juce::String> leaving, present;
        for (size_t i = 0; i < items.size(); ++i)
            if (renames[i])
            {
                ++targets[folders[i] + "/" + items[i].newName];
                leaving.insert (folders[i] + "/" + names[i]);
            }
        // Folder keys are joined as they stand, so they must be spelt the way getFullPathName
        // returns the parent folder, or no existing name would match.
        for (const auto& [folder, inFolder] : existing)
            for (const auto& name : inFolder)
                present.insert (folder + "/" + name);
        std::vector<std::pair<int, bool>> checks;
        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto target = folders[i] + "/" + items[i].newName;
            auto status = statuses[i];
            bool freed = false;
            // Only an item without a status of its own is tested for collisions; a read-only item
            // stays read-only even if its target is taken.
            if (renames[i] && status == RenamePlanStatus::willRename)
            {
                // A shared target is reported ahead of an existing one: two items both aiming at
                // an occupied name get nameUsedTwice, not nameExists.
                if (targets[target] > 1)
                    status = RenamePlanStatus::nameUsedTwice;
                else if (present.count (target) > 0 && leaving.count (target) == 0)
                    status = RenamePlanStatus::nameExists;
                else
                    freed = leaving.count (target) > 0 || items[i].newName.toLowerCase() == names[i].toLowerCase();
            }
            checks.push_back ({ status, freed });
        }
        return checks;
    };

    // One folder lies inside another, so equal names in parent and child must be kept apart.
    const juce::StringArray folderPaths { "/lib", "/lib/sub", "/other" };
    const juce::StringArray pool { "a.mid", "A.mid", "b.mid", "kick.mid", "Kick.mid", "loop.mid", "x.mid", "\xc3\xa9.mid" };
    // The fixed seed repeats the same plans on each run, so the round number in a failure message
    // is enough to find the plan again.
    juce::Random random (20261228);
    for (int round = 0; round < 200; ++round)
    {
        // A folder gets an entry only when its first name is added, so some rounds also pass plans
        // for folders the listing does not mention.
        ExistingNamesByFolder existing;
        for (const auto& folder : folderPaths)
            for (const auto& name : pool)
                if (random.nextInt (3) == 0)
                    existing[folder].add (name);

        std::vector<RenamePlanItem> items;
        const int count = 1 + random.nextInt (12);
        for (int i = 0; i < count; ++i)
        {
            // Path and new name are drawn independently of the listing and of earlier items. A
            // plan can therefore hold unchanged names, sources that are not listed and the same
            // source twice.
            auto planned = item (folderPaths[random.nextInt (folderPaths.size())] + "/" + pool[random.nextInt (pool.size())],
                                 pool[random.nextInt (pool.size())]);
            planned.included = random.nextInt (6) != 0;
            planned.readOnly = random.nextInt (8) == 0;
            items.push_back (planned);
        }

        const auto v = validateRenamePlan (items, existing);
        const auto expected = reference (items, existing);
        // Must stop the test on a mismatch, because the loop below indexes v.checks by the length
        // of expected.
        ASSERT_EQ (v.checks.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (v.checks[i].status, expected[i].first) << "round " << round << ", item " << i;
            EXPECT_EQ (v.checks[i].targetFreedByPlan, expected[i].second) << "round " << round << ", item " << i;
        }
    }
}
