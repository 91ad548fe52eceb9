#include "analysis/plans/RenamePlanValidation.h"

#include <gtest/gtest.h>

namespace
{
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

const ExistingNamesByFolder loopFolder { { "/lib", { "a.mid", "b.mid", "Loop.mid", "taken.mid" } } };
} // namespace

TEST (RenamePlanValidation, GivesEachItemItsOwnStatusFirst)
{
    auto excludedItem = item ("/lib/a.mid", "taken.mid");
    excludedItem.included = false;
    auto readOnlyItem = item ("/lib/c.mid", "c2.mid");
    readOnlyItem.readOnly = true;
    auto missingItem = item ("/lib/d.mid", "d2.mid");
    missingItem.missing = true;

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

    const auto empty = validateRenamePlan ({}, loopFolder);
    EXPECT_TRUE (empty.checks.empty());
    EXPECT_TRUE (empty.noConflicts);
}

TEST (RenamePlanValidation, FindsNamesUsedTwiceWithExactCase)
{
    auto tooLong = item ("/lib/c.mid", juce::String::repeatedString ("x", 300));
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
    EXPECT_EQ (statusesOf (v), (std::vector<int> { 3, 4, 4, 3 }));
}
