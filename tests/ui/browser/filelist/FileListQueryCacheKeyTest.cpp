/*
 * Checks, on key strings alone and without opening a library, that two browse queries share a
 * file-list cache key when they select and order the same files, and get different keys otherwise.
 * The tests take one base query, change it and compare what the key builder returns. The two
 * numbers passed after the query are the epoch and the library's content sequence, held constant
 * while only the query is under test. Some tests also search the key for literal lines, which
 * fixes part of its text layout.
 */
#include "ui/browser/filelist/FileListQueryCacheKey.h"

#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Ids and prefixes stand out of sorted order, so a key that copied them as given would fail the
// two order cases below.
BrowseQuery baseQuery()
{
    BrowseQuery q;
    q.text = "kick";
    q.folderIds = { 3, 1, 2 };
    q.pathPrefixes = { "/b", "/a" };
    q.genre = "House";
    return q;
}

// Each side has its own change because in the run-together cases neither query is the plain base.
struct KeyCase
{
    const char* name;
    std::function<void (BrowseQuery&)> changeA;
    std::function<void (BrowseQuery&)> changeB;
    bool sameKey;
};
} // namespace

TEST (FileListQueryCacheKey, queriesShareAKeyExactlyWhenTheySelectAndOrderTheSameFiles)
{
    // Prefixes joined without a mark between them would read "abc" for both { "ab", "c" } and {
    // "a", "bc" }, and one query could be given the other's list.
    const std::vector<KeyCase> cases = {
        { "plan hint", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.denseScopeHint = true; }, true },
        { "membership reference", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.collectionRef = 7; }, true },
        { "limit and offset", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.limit = 500; q.offset = 1000; }, true },
        { "folder id order", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.folderIds = { 2, 3, 1 }; }, true },
        { "path prefix order", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.pathPrefixes = { "/a", "/b" }; }, true },
        { "sort column", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.sortColumn = 2; }, false },
        { "sort direction", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.sortAscending = false; }, false },
        { "prefixes that run together", [] (BrowseQuery& q) { q.pathPrefixes = { "ab", "c" }; },
          [] (BrowseQuery& q) { q.pathPrefixes = { "a", "bc" }; }, false },
        { "search terms that run together",
          [] (BrowseQuery& q) { q.searchAlt = { { 0, "a:1", false }, { 0, "b", false } }; },
          [] (BrowseQuery& q) { q.searchAlt = { { 0, "a", false }, { 0, "1:b", false } }; }, false },
        { "recently played", [] (BrowseQuery&) {}, [] (BrowseQuery& q) { q.recentSince = 1700000000000; }, false },
    };

    for (const auto& c : cases)
    {
        auto a = baseQuery();
        auto b = baseQuery();
        c.changeA (a);
        c.changeB (b);
        EXPECT_EQ (buildFileListCacheKey (a, 4, 9) == buildFileListCacheKey (b, 4, 9), c.sameKey) << c.name;
    }
}

TEST (FileListQueryCacheKey, aNewEpochOrContentSequenceGivesANewKey)
{
    const auto q = baseQuery();
    const auto key = buildFileListCacheKey (q, 4, 9);
    EXPECT_EQ (key, buildFileListCacheKey (q, 4, 9));
    EXPECT_NE (key, buildFileListCacheKey (q, 5, 9));
    // Without a mapped registry the epoch stays 0: the library's own
    // sequence still tells an older library state apart.
    EXPECT_NE (buildFileListCacheKey (q, 0, 9), buildFileListCacheKey (q, 0, 10));
}

// The closing line feed makes the match exact: "recent=123" alone would also be found in
// "recent=1234".
TEST (FileListQueryCacheKey, theRecentLineStandsBetweenLineFeeds)
{
    auto q = baseQuery();
    EXPECT_TRUE (buildFileListCacheKey (q, 0, 0).contains ("\nrecent=0\n"));
    q.recentSince = 123;
    EXPECT_TRUE (buildFileListCacheKey (q, 0, 0).contains ("\nrecent=123\n"));
}

TEST (FileListQueryCacheKey, collectionAndColumnFiltersJoinTheKeyOnlyWhenTheyApply)
{
    auto q = baseQuery();
    const auto plain = buildFileListCacheKey (q, 1, 1);

    // Set but with nothing active, the filters must give the same key as a null pointer. The query
    // only points at them, so they have to outlive each key built from it.
    BrowseColumnFilters inactive;
    q.columnFilters = &inactive;
    EXPECT_EQ (buildFileListCacheKey (q, 1, 1), plain);

    BrowseColumnFilters keyFilter;
    keyFilter.key.roots = { 0 };
    q.columnFilters = &keyFilter;
    EXPECT_NE (buildFileListCacheKey (q, 1, 1), plain);
    EXPECT_TRUE (buildFileListCacheKey (q, 1, 1).contains ("\ncf="));

    // The drum folders count for the drum collection, not for others.
    FlexibleCollection drums;
    drums.id = "drums";
    drums.search_terms = { "kick" };
    drums.drum_folders = { "/b", "/a" };
    q.columnFilters = nullptr;
    q.flexibleCollection = &drums;
    const auto withDrums = buildFileListCacheKey (q, 1, 1);
    EXPECT_TRUE (withDrums.contains ("\ndrums=/a|/b"));
    auto otherFolders = drums;
    otherFolders.drum_folders = { "/c" };
    q.flexibleCollection = &otherFolders;
    EXPECT_NE (buildFileListCacheKey (q, 1, 1), withDrums);

    // This collection has a drum folder too, so the missing line cannot come from an empty folder
    // list.
    FlexibleCollection bass;
    bass.id = "bass";
    bass.search_terms = { "bass" };
    bass.drum_folders = { "/a" };
    q.flexibleCollection = &bass;
    EXPECT_FALSE (buildFileListCacheKey (q, 1, 1).contains ("\ndrums="));
}
