// The count cache's groups: which go stale on which change, what a refresh
// drops, which results still apply, and the genre rows' case rule.

#include "ui/folders/counts/CollectionCountCache.h"

#include <gtest/gtest.h>

namespace
{
// Sets the values that tell how old a count is, and leaves the three group flags as constructed.
// Tests pass only the values they vary.
CollectionCountNeeds stamp (int changeCounter, int fileEdit = 0, int recent = 0, const juce::String& signature = "0{}")
{
    CollectionCountNeeds s;
    s.changeCounter = changeCounter;
    s.fileEditGeneration = fileEdit;
    s.recentGeneration = recent;
    s.collectionsSignature = signature;
    return s;
}

// A finished result for the static and the key/genre group, marked with the stamps of `s`. The
// collections signature is not part of it, as only the flexible group depends on that.
StaticAndKeyGenreCounts everythingAt (const CollectionCountNeeds& s)
{
    StaticAndKeyGenreCounts r;
    r.staticCounted = r.keyGenreCounted = true;
    r.stats.totalFiles = 10;
    r.stats.ratedFiles = 4;
    r.stats.unratedFiles = 6;
    // Three counts for one key, of which the key mode picks one: mode 0 shows 5, mode 1 shows 3
    // and mode 2 shows 2.
    r.keyCounts["C"] = { 5, 3, 2 };
    r.genreCounts = { { "hip-hop", 3 }, { "Rock", 2 } };
    r.changeCounter = s.changeCounter;
    r.fileEditGeneration = s.fileEditGeneration;
    r.recentGeneration = s.recentGeneration;
    return r;
}

// Carries the change counter and the signature but no file-edit or recent generation, so a new
// rating does not make these counts old.
FlexibleCollectionCounts flexibleAt (const CollectionCountNeeds& s)
{
    FlexibleCollectionCounts r;
    r.ids = { "a", "b" };
    r.countsById["a"] = 7;   // "b" reported nothing: it shows 0
    r.changeCounter = s.changeCounter;
    r.collectionsSignature = s.collectionsSignature;
    return r;
}

/** A cache with all three groups counted at `s`. */
CollectionCountCache countedAt (const CollectionCountNeeds& s)
{
    CollectionCountCache cache;
    // The same `s` serves as the result's stamp and as the current one, so nothing is refused as
    // outdated. The genre list names the rows to fill.
    cache.applyStaticAndKeyGenre (everythingAt (s), s, { "Hip-Hop", "Rock" }, 0);
    cache.applyFlexibleCounts (flexibleAt (s), s);
    return cache;
}

// The first two names end in a blank and the last does not, so the expected texts below must carry
// the same blanks.
juce::String staleGroups (const CollectionCountNeeds& n)
{
    return juce::String (n.staticGroup ? "static " : "") + (n.keyGenreGroup ? "keyGenre " : "")
         + (n.flexibleGroup ? "flexible" : "");
}
} // namespace

TEST (CollectionCountCache, EachChangeMakesOnlyItsGroupsStale)
{
    const auto base = stamp (5, 1, 1, "sigA");
    const auto cache = countedAt (base);

    struct Case { const char* change; CollectionCountNeeds now; bool expanded; const char* stale; };
    // Each row differs from `base` in at most one stamp. The file-edit and recent generations
    // reach only the static group, the signature only the flexible one, and the change counter all
    // three. A collapsed smart group is not asked for even when its counts are old.
    const Case cases[] = {
        { "nothing", base, true, "" },
        { "a rating stored", stamp (5, 2, 1, "sigA"), true, "static " },
        { "Recent cleared", stamp (5, 1, 2, "sigA"), true, "static " },
        { "a smart collection's rules", stamp (5, 1, 1, "sigB"), true, "flexible" },
        { "the library", stamp (6, 1, 1, "sigA"), true, "static keyGenre flexible" },
        { "the library, smart group collapsed", stamp (6, 1, 1, "sigA"), false, "static keyGenre " },
    };
    for (auto& c : cases)
        EXPECT_EQ (staleGroups (cache.computeNeeds (c.now, c.expanded)), c.stale) << c.change;

    EXPECT_EQ (staleGroups (CollectionCountCache().computeNeeds (base, false)), "static keyGenre ")
        << "nothing counted yet; smart collections only while expanded";
}

TEST (CollectionCountCache, InvalidatingDropsOnlyTheStaleGroupsEntriesUntilTheirNewCountsArrive)
{
    const auto s = stamp (1);
    auto cache = countedAt (s);
    ASSERT_EQ (cache.find ("static:all"), 10);
    ASSERT_EQ (cache.find ("key:C"), 5);
    ASSERT_EQ (cache.find ("flexible:a"), 7);
    // An id that was counted but reported nothing reads as 0, which differs from the empty result
    // for a count that is not known.
    EXPECT_EQ (cache.find ("flexible:b"), 0);

    // Only the file-edit generation moves on, so the needs passed to `invalidate` name the static
    // group alone.
    auto rated = stamp (1, 1);
    cache.invalidate (cache.computeNeeds (rated, true));

    EXPECT_FALSE (cache.find ("static:all").has_value());
    // Tempo rows belong to the static group and go with it.
    EXPECT_FALSE (cache.find ("tempo:0").has_value());
    EXPECT_FALSE (cache.isValid (CollectionCountCache::Group::staticGroup));
    EXPECT_EQ (cache.find ("key:C"), 5);
    EXPECT_EQ (cache.find ("genre:rock"), 2);
    EXPECT_EQ (cache.find ("flexible:a"), 7);
    EXPECT_TRUE (cache.isValid (CollectionCountCache::Group::keyGenre));
}

TEST (CollectionCountCache, ResultsCountedAtAnOlderStampAreDropped)
{
    CollectionCountCache cache;
    const auto now = stamp (3, 2, 0, "sig");

    // The result was counted at file edit 1 and the cache is now at 2. The change counter 3
    // agrees, so the key half is still stored, although the call returns false for the static half
    // it dropped.
    EXPECT_FALSE (cache.applyStaticAndKeyGenre (everythingAt (stamp (3, 1)), now, {}, 0)) << "a rating came in between";
    EXPECT_FALSE (cache.find ("static:all").has_value());
    EXPECT_EQ (cache.find ("key:C"), 5) << "keys and genres do not depend on ratings";

    // The counter matches here but the signature does not; in the next call it is the other way
    // round. Either mismatch is enough to refuse a flexible count.
    EXPECT_FALSE (cache.applyFlexibleCount ("a", 1, 3, "old", now));
    EXPECT_FALSE (cache.applyFlexibleCounts (flexibleAt (stamp (2, 2, 0, "sig")), now));
    EXPECT_FALSE (cache.find ("flexible:a").has_value());

    auto failedKeys = everythingAt (stamp (4));
    // The stamps match but the key/genre read failed. The group must stay invalid, so that its
    // filled-in numbers do not pass for a count.
    failedKeys.keyGenreOk = false;
    CollectionCountCache fresh;
    fresh.applyStaticAndKeyGenre (failedKeys, stamp (4), {}, 0);
    EXPECT_FALSE (fresh.isValid (CollectionCountCache::Group::keyGenre));
    EXPECT_FALSE (fresh.find ("key:C").has_value());
}

TEST (CollectionCountCache, GenreRowsCountWithTheGenreFiltersCaseRuleAndKeysFollowTheChipMode)
{
    auto cache = countedAt (stamp (1));
    EXPECT_EQ (cache.find ("genre:hip-hop"), 3) << "files tagged hip-hop are listed under Hip-Hop, so they count";
    EXPECT_EQ (cache.find ("genre:rock"), 2);

    // No new counts are handed over: the rows are rebuilt from the stored ones for the new genre
    // list. "Jazz" has no stored count and shows 0.
    cache.applyGenreCounts ({ "Jazz" });
    EXPECT_EQ (cache.find ("genre:jazz"), 0);
    EXPECT_FALSE (cache.find ("genre:rock").has_value()) << "a genre no longer enabled loses its row's count";

    // Switching the mode picks another of the stored numbers for the key, without a new pass.
    cache.applyKeyMode (1);
    EXPECT_EQ (cache.find ("key:C"), 3);
    cache.applyKeyMode (2);
    EXPECT_EQ (cache.find ("key:C"), 2);
}

TEST (CollectionCountCache, ARunningPassCoversARequestOnlyForTheSameStampsAndGroups)
{
    auto running = stamp (1, 1, 1, "sig");
    running.staticGroup = running.keyGenreGroup = true;

    struct Case { const char* what; CollectionCountNeeds wanted; bool covered; };
    // Takes the stamps by value, so `running` itself is not changed by the cases built from it.
    auto with = [] (CollectionCountNeeds n, bool st, bool kg, bool fl) {
        n.staticGroup = st;
        n.keyGenreGroup = kg;
        n.flexibleGroup = fl;
        return n;
    };
    // A request is covered only if the pass counts each wanted group and the stamps that group
    // depends on are equal. File edit 2 against 1 therefore rules out the static group but not the
    // keys.
    const Case cases[] = {
        { "same groups", with (running, true, true, false), true },
        { "fewer groups", with (running, false, true, false), true },
        { "a rating since", with (stamp (1, 2, 1, "sig"), true, false, false), false },
        { "a rating since, keys only", with (stamp (1, 2, 1, "sig"), false, true, false), true },
        { "library changed", with (stamp (2, 1, 1, "sig"), false, true, false), false },
        { "smart group not counted", with (running, false, false, true), false },
    };
    for (auto& c : cases)
        EXPECT_EQ (CollectionCountCache::isCoveredBy (running, c.wanted), c.covered) << c.what;
}

TEST (CollectionCountCache, TheSignatureIgnoresNamesAndColoursButNotRules)
{
    FlexibleCollection c;
    c.id = "grooves";
    c.search_terms = { "funk" };
    const auto before = makeFlexibleCollectionsSignature ({ c });
    // The numbers before the colons are text lengths, 7 for "grooves" and 4 for "funk", and the
    // one before a bracket is the number of list items.
    EXPECT_EQ (before, "1{7:grooves|1|1|0|0|0|1[4:funk|]|0[]|0[]|;}");

    auto renamed = c;
    renamed.name = "Funky";
    renamed.color = 0xff112233;
    EXPECT_EQ (makeFlexibleCollectionsSignature ({ renamed }), before);

    auto moreTerms = c;
    moreTerms.search_terms.add ("soul");
    EXPECT_NE (makeFlexibleCollectionsSignature ({ moreTerms }), before);
    auto split = c;
    // Joined together the two terms still read "funk"; the item count and the lengths are what
    // make the signature differ.
    split.search_terms = { "fu", "nk" };
    EXPECT_NE (makeFlexibleCollectionsSignature ({ split }), before) << "counted texts keep list items apart";
}
