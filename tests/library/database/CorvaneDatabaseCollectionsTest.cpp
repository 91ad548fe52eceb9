// Stored membership of smart collections: keys, tokens, rebuilds in chunks,
// and counting many collections by their cheapest exact method.

#include "LibraryFixture.h"
#include "support/LogCapture.h"
#include "support/StatementTrace.h"

#include "library/database/rules/FlexibleCollection.h"

using corvane::test::LibraryFixture;
using corvane::test::ScopedLogCapture;
using corvane::test::StatementTrace;

namespace
{
// Leaves use_search_terms at its default, under which the words decide membership. Such a
// collection can be counted through the full-text index.
FlexibleCollection termsCollection (const juce::String& id, juce::StringArray terms)
{
    FlexibleCollection c;
    c.id = id;
    c.search_terms = std::move (terms);
    return c;
}

// Switches the search words off so that the types alone decide. This rule has no full-text form,
// so counting it takes a scan of the files unless its stored members are current.
FlexibleCollection rolesCollection (const juce::String& id, juce::StringArray roles)
{
    FlexibleCollection c;
    c.id = id;
    c.use_search_terms = false;
    c.ai_classification_types = std::move (roles);
    return c;
}

class Collections : public LibraryFixture
{
protected:
    /** n files named "<word> <i>.mid" below folder. */
    void addNamed (const juce::String& word, int n, const juce::String& folder = "/lib", const juce::String& classification = {})
    {
        // Ids run on from one call to the next: after two kicks, the first bass gets id 3. An
        // empty classification is stored as NULL and not as an empty text.
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (n) + ") "
              "INSERT INTO midi_files (file_name, file_path, date_added, midi_classification) "
              "SELECT '" + word + " ' || i || '.mid', '" + folder + "/" + word + " ' || i || '.mid', 1, "
              + (classification.isEmpty() ? juce::String ("NULL") : "'" + classification + "'") + " FROM n");
    }
};
} // namespace

// Interning an id again returns the number it already has, while looking up an unknown id gives -1
// and does not create one. A key without a built membership has the empty token, as has ref 0.
TEST_F (Collections, EachCollectionIdIsInternedOnce)
{
    const auto a = db.internCollectionKey (termsCollection ("a", {}));
    const auto b = db.internCollectionKey (termsCollection ("b", {}));
    EXPECT_GT (a, 0);
    EXPECT_EQ (b, a + 1);
    EXPECT_EQ (db.internCollectionKey (termsCollection ("a", {})), a);
    EXPECT_EQ (db.findCollectionKeyId ("b"), b);
    EXPECT_EQ (db.findCollectionKeyId ("missing"), -1);
    EXPECT_EQ (db.readMembershipToken (a), "");
    EXPECT_EQ (db.readMembershipToken (0), "");
}

// The token names the state the rows were built for. Direct counting answers for exactly that
// token, so rows left from an older rule or library are not taken for current ones.
TEST_F (Collections, StoredMembersCountOnlyForTheTokenTheyWereBuiltFor)
{
    addNamed ("kick", 3);
    addNamed ("pad", 2);
    const auto kicks = termsCollection ("kicks", { "kick" });
    const auto ref = db.internCollectionKey (kicks);

    ASSERT_TRUE (db.rebuildCollectionMembership (ref, kicks, "token-1"));
    EXPECT_EQ (db.readMembershipToken (ref), "token-1");
    EXPECT_EQ (db.countMembershipDirect (kicks, "token-1"), 3);
    EXPECT_EQ (db.countMembershipDirect (kicks, "token-2"), -1);
    // The empty token stands for "nothing built". It must not match as a token, or a membership
    // without one would count as current.
    EXPECT_EQ (db.countMembershipDirect (kicks, ""), -1);

    ScopedLogCapture log;
    std::map<juce::String, juce::int32> counts;
    juce::StringArray stale;
    // The stored token is "token-1", so asking for "token-2" reports the collection as stale. Its
    // count still has to be right and is taken from the live full-text query.
    db.countFlexibleCollections (counts, { kicks }, { { "kicks", "token-2" } }, &stale);
    EXPECT_EQ (stale, juce::StringArray ({ "kicks" }));
    EXPECT_EQ (counts["kicks"], 3);
    EXPECT_TRUE (log.contains ("collection counts: flexible 'kicks' tier=1 = 3 in "));

    // Both outputs are added to or kept between calls, so they are emptied before the second
    // count. Now the tokens agree, and the log shows that the stored rows answered without a live
    // query.
    log.clear();
    stale.clear();
    db.countFlexibleCollections (counts, { kicks }, { { "kicks", "token-1" } }, &stale);
    EXPECT_TRUE (stale.isEmpty());
    EXPECT_TRUE (log.contains ("collection counts: flexible 'kicks' membership-direct = 3 in "));
    EXPECT_FALSE (log.contains ("tier=1"));
}

// With two pads and no kick the collection has no members. Its token is stored all the same, so
// the count is 0 and not the -1 that would ask for another build.
TEST_F (Collections, AnEmptyMembershipIsStillCurrent)
{
    addNamed ("pad", 2);
    const auto kicks = termsCollection ("kicks", { "kick" });
    const auto ref = db.internCollectionKey (kicks);
    ASSERT_TRUE (db.rebuildCollectionMembership (ref, kicks, "t"));
    EXPECT_EQ (db.countMembershipDirect (kicks, "t"), 0);

    // A rebuild replaces the rows of its ref and no other.
    addNamed ("kick", 2);
    // The second collection gets its rows between the two builds of the first. A rebuild that
    // cleared the whole table would take its count from 2 to 0.
    const auto other = termsCollection ("other", { "pad" });
    ASSERT_TRUE (db.rebuildCollectionMembership (db.internCollectionKey (other), other, "u"));
    ASSERT_TRUE (db.rebuildCollectionMembership (ref, kicks, "t2"));
    EXPECT_EQ (db.countMembershipDirect (kicks, "t2"), 2);
    EXPECT_EQ (db.countMembershipDirect (other, "u"), 2);
}

// The order inside a rebuild matters here: the old token has to go even though the new members
// cannot be read. If "t1" or "t2" stood, old or missing rows would pass as the collection's
// members.
TEST_F (Collections, AMemberListThatCannotBeReadLeavesTheMembershipStale)
{
    addNamed ("kick", 3);
    const auto kicks = termsCollection ("kicks", { "kick" });
    const auto ref = db.internCollectionKey (kicks);
    ASSERT_TRUE (db.rebuildCollectionMembership (ref, kicks, "t1"));

    // The collection's full-text condition can no longer be prepared.
    exec ("DROP TABLE midi_files_fts");
    ScopedLogCapture log;
    EXPECT_FALSE (db.rebuildCollectionMembership (ref, kicks, "t2"));
    EXPECT_TRUE (log.contains ("DB collection member ids prepare failed: "));
    // Neither the earlier token "t1" nor the new one is left, so the next count finds the
    // membership stale and goes to the rule.
    EXPECT_EQ (db.readMembershipToken (ref), "");
    EXPECT_EQ (db.countMembershipDirect (kicks, "t2"), -1) << "not an empty collection";
}

TEST_F (Collections, ARebuildCancelledAfterItsFirstChunkKeepsThatChunkAndNoToken)
{
    // One full chunk of 20000 rows and five more. The rebuild therefore needs a second chunk, and
    // that is where the cancel takes effect.
    addNamed ("kick", 20005);
    const auto kicks = termsCollection ("kicks", { "kick" });
    const auto ref = db.internCollectionKey (kicks);

    // Cancel as the first full chunk of rows is committed.
    struct Hook
    {
        std::atomic<bool> cancel { false };
        int inserted = 0;
    } hook;
    // The database keeps the pointer, and it belongs to the fixture and outlives this test body.
    // The flag is taken back below before the hook object goes.
    db.setQueryCancelFlag (&hook.cancel);
    db.withConnection ([&] (sqlite3* c) {
        // The table has no rowid, so no update hook: a temporary trigger counts.
        sqlite3_create_function (c, "count_member_insert", 0, SQLITE_UTF8, &hook, [] (sqlite3_context* context, int, sqlite3_value**) {
            ++static_cast<Hook*> (sqlite3_user_data (context))->inserted;
        }, nullptr, nullptr);
        // SQLite calls the hook just before a commit completes. Returning 0 lets the commit go
        // through, while any other value would turn it into a rollback and the first chunk would
        // be lost.
        sqlite3_commit_hook (c, [] (void* context) {
            auto* h = static_cast<Hook*> (context);
            // Commits with fewer inserted rows, such as the one that creates the trigger below,
            // leave the flag down. The cancel falls exactly on the chunk that reaches 20000.
            if (h->inserted >= 20000)
                h->cancel = true;
            return 0;
        }, &hook);
    });
    // The trigger calls the function registered above. Both exist on one connection alone, so the
    // trigger has to be created on the connection that does the rebuild.
    exec ("CREATE TEMP TRIGGER count_members AFTER INSERT ON collection_membership BEGIN SELECT count_member_insert(); END");

    ScopedLogCapture log;
    EXPECT_FALSE (db.rebuildCollectionMembership (ref, kicks, "t"));
    db.withConnection ([] (sqlite3* c) { sqlite3_commit_hook (c, nullptr, nullptr); });
    db.setQueryCancelFlag (nullptr);

    // The committed chunk stays and the last five files are missing. The empty token keeps this
    // partial list from being counted as the collection.
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM collection_membership WHERE collection_ref = " + juce::String (ref)), "20000");
    EXPECT_EQ (db.readMembershipToken (ref), "");
    EXPECT_FALSE (log.contains ("rebuild failed")) << "a cancel is no error";
}

// Each collection is built to land in a different method of counting, and the log lines name the
// one used. The two that need every file's types share one pass over the 14 rows.
TEST_F (Collections, ManyCollectionsAreCountedTierByTierWithOneSharedScan)
{
    addNamed ("kick", 4, "/lib/Drums", "drums");
    addNamed ("bass", 3, "/lib", "bass");
    addNamed ("bass kick", 2, "/lib", "bass;drums");
    addNamed ("pad", 5, "/lib", "pad;chord");

    // The folder holds four kicks and the word also finds the two "bass kick" files outside it, so
    // the count is 6.
    auto drums = termsCollection ("drums", { "kick" });
    drums.drum_folders = { "/lib/Drums" };
    auto basses = termsCollection ("basses", { "bass" });
    // The word finds five files, three "bass" and two "bass kick". Leaving out drums takes away
    // the latter two and gives 3.
    basses.exclude_drums = true;
    const std::vector<FlexibleCollection> collections {
        termsCollection ("pads", { "pad" }),
        drums,
        basses,
        rolesCollection ("chords", { "chord" }),
        rolesCollection ("roles", { "bass", "pad" }),
    };

    ScopedLogCapture log;
    std::map<juce::String, juce::int32> counts;
    std::vector<juce::String> heard;
    // The callback gets each collection with its finished count. "roles" has 10: three bass, two
    // bass kick and five pads.
    db.countFlexibleCollections (counts, collections, {}, nullptr, [&] (const FlexibleCollection& c, juce::int32 n) {
        heard.push_back (c.id + "=" + juce::String (n));
    });

    EXPECT_EQ (heard, (std::vector<juce::String> { "pads=5", "drums=6", "basses=3", "chords=5", "roles=10" }));
    EXPECT_TRUE (log.contains ("collection counts: flexible 'pads' tier=1 = 5"));
    EXPECT_TRUE (log.contains ("collection counts: flexible 'drums' tier=sargable = 6"));
    EXPECT_TRUE (log.contains ("collection counts: flexible 'basses' tier=2a = 3")) << "'bass kick' names are drums";
    EXPECT_TRUE (log.contains ("collection counts: flexible tier=2b full-scan [chords, roles] 14 rows in "));
    EXPECT_EQ (log.count ("full-scan"), 1);
}

// The kicks take ids 1 and 2, so the basses are 3 and 4. On a closed database the same calls give
// an empty list, -1 and false.
TEST_F (Collections, MemberIdsComeFromTheCollectionsOwnRule)
{
    addNamed ("kick", 2, "/lib", "drums");
    addNamed ("bass", 2, "/lib", "bass");
    const auto ids = db.getCollectionMemberIds (rolesCollection ("roles", { "bass" }));
    EXPECT_EQ (ids, (std::vector<juce::int64> { 3, 4 }));

    CorvaneDatabase closed;
    EXPECT_TRUE (closed.getCollectionMemberIds (rolesCollection ("roles", { "bass" })).empty());
    EXPECT_EQ (closed.internCollectionKey (rolesCollection ("roles", {})), -1);
    EXPECT_FALSE (closed.rebuildCollectionMembership (1, rolesCollection ("roles", {}), "t"));
}

TEST_F (Collections, TheSharedScanListsTheMembersOfTheStaleMembershipsItCounts)
{
    addNamed ("kick", 3, "/lib", "drums");
    addNamed ("Bass", 3, "/lib", "bass;drums");
    addNamed ("pad", 2, "/lib", "pad");
    // One type is stored as a BLOB and one is NULL. The scan reads the column itself, while the
    // collection's own rule reads it through SQL, and the two must agree on both values.
    exec ("INSERT INTO midi_files (file_name, file_path, date_added, midi_classification) "
          "VALUES ('odd', '/lib/odd.mid', 1, CAST('bass' AS BLOB)), ('none', '/lib/none.mid', 1, NULL)");
    auto notDrums = rolesCollection ("basses", { "bass" });
    notDrums.exclude_drums = true;
    const std::vector<FlexibleCollection> collections {
        termsCollection ("pads", { "pad" }),            // full text: no membership
        rolesCollection ("roles", { "bass", "pad" }),   // stale
        rolesCollection ("drums", { "drums" }),         // current
        notDrums,                                        // stale
    };
    // This membership is built for the token "now" that the count passes for it, so it is current
    // and needs neither a scan nor a list.
    ASSERT_TRUE (db.rebuildCollectionMembership (db.internCollectionKey (collections[2]), collections[2], "now"));
    const std::map<juce::String, juce::String> tokens { { "roles", "new" }, { "drums", "now" }, { "basses", "new" } };

    std::map<juce::String, juce::int32> counts;
    juce::StringArray stale;
    CorvaneDatabase::CollectionMemberLists members;
    db.countFlexibleCollections (counts, collections, tokens, &stale, {}, &members);
    EXPECT_EQ (stale, juce::StringArray ({ "roles", "basses" }));
    ASSERT_EQ (members.size(), 2u) << "the current membership and the full-text count list nothing";

    // Each list is what the collection's own rule selects, and a rebuild with
    // it stores what a rebuild reading the rule stores.
    for (const auto& c : { collections[1], collections[3] })
    {
        SCOPED_TRACE (c.id.toStdString());
        EXPECT_EQ (members.at (c.id), db.getCollectionMemberIds (c));
        EXPECT_EQ ((int) members.at (c.id).size(), counts.at (c.id));
        const auto ref = db.internCollectionKey (c);
        // The first build reads the members by the rule and serves as the reference. The second
        // gets the list from the scan and has to store the same rows under another token.
        ASSERT_TRUE (db.rebuildCollectionMembership (ref, c, "read"));
        const auto stored = scalar ("SELECT group_concat(file_id) FROM collection_membership WHERE collection_ref = "
                                    + juce::String (ref));
        ASSERT_TRUE (db.rebuildCollectionMembership (ref, c, "new", &members.at (c.id)));
        EXPECT_EQ (scalar ("SELECT group_concat(file_id) FROM collection_membership WHERE collection_ref = " + juce::String (ref)),
                   stored);
        EXPECT_EQ (db.countMembershipDirect (c, "new"), counts.at (c.id));
    }
    // Three "Bass" files, two pads and the one with the BLOB type make six.
    EXPECT_EQ (members.at ("roles").size(), 6u) << "the BLOB type list matches as its text";
}

// The first run, with the flag down, shows that 600 members would be listed. Without it, an empty
// list after the cancel could just as well mean that the scan never lists any.
TEST_F (Collections, ACancelledSharedScanListsNoMembers)
{
    addNamed ("bass", 600, "/lib", "bass");
    const auto roles = rolesCollection ("roles", { "bass" });
    std::atomic<bool> cancel { false };
    db.setQueryCancelFlag (&cancel);

    std::map<juce::String, juce::int32> counts;
    CorvaneDatabase::CollectionMemberLists members;
    db.countFlexibleCollections (counts, { roles }, { { "roles", "t" } }, nullptr,
                                 [&] (const FlexibleCollection&, juce::int32) {}, &members);
    EXPECT_EQ (members.at ("roles").size(), 600u);

    // The list of the first run has to go, or it could be taken for members listed by the
    // cancelled one.
    members.clear();
    StatementTrace trace;
    // Raises the flag from within the run, when a statement reading midi_files is traced, so the
    // count itself starts uncancelled.
    trace.watch ("FROM midi_files", [&] (int) { cancel = true; });
    db.withConnection ([&] (sqlite3* c) { trace.attach (c); });
    db.countFlexibleCollections (counts, { roles }, { { "roles", "t" } }, nullptr, {}, &members);
    trace.detach();
    // The fixture's database outlives the local flag, so it has to let go of the pointer here.
    db.setQueryCancelFlag (nullptr);
    EXPECT_TRUE (members.empty()) << "a partial list would store a partial collection as current";
}

// The list is read at one time and written at another, and file 2 disappears in between. The
// rebuild has to drop that id and still succeed, since one deleted file must not keep the
// collection stale.
TEST_F (Collections, AMemberRemovedSinceItsIdsWereReadIsLeftOutOfTheRebuild)
{
    addNamed ("bass", 4, "/lib", "bass");
    const auto roles = rolesCollection ("roles", { "bass" });
    std::map<juce::String, juce::int32> counts;
    CorvaneDatabase::CollectionMemberLists members;
    db.countFlexibleCollections (counts, { roles }, { { "roles", "t" } }, nullptr, {}, &members);
    ASSERT_EQ (members.at ("roles"), (std::vector<juce::int64> { 1, 2, 3, 4 }));

    // Another connection removes a file before the build writes.
    exec ("DELETE FROM midi_files WHERE id = 2");
    ScopedLogCapture log;
    const auto ref = db.internCollectionKey (roles);
    ASSERT_TRUE (db.rebuildCollectionMembership (ref, roles, "t", &members.at ("roles")));
    EXPECT_FALSE (log.contains ("rebuild failed"));
    EXPECT_EQ (scalar ("SELECT group_concat(file_id) FROM collection_membership WHERE collection_ref = " + juce::String (ref)),
               "1,3,4");
    EXPECT_EQ (db.countMembershipDirect (roles, "t"), 3);
}

// Matching in parallel must not change the result or its order. The collection's own query is the
// reference for each list, and 14000 + 9000 + 11000 + 7000 files make the 41000 rows in the log.
TEST_F (Collections, ALargeSharedScanMatchedInBlocksOnSeveralThreadsGivesTheRulesOwnMembersInOrder)
{
    // Enough rows for several blocks, each split over the threads.
    addNamed ("kick loop", 14000, "/lib/Drums", "drums");
    addNamed ("Bass", 9000, "/lib", "bass;drums");
    addNamed ("pad warm", 11000, "/lib/Pads", "pad;chord");
    addNamed ("lead", 7000, "/lib");
    // Every seventh file gets the type "bass" whatever its name, so members lie scattered over all
    // the blocks and not in one run of ids.
    exec ("UPDATE midi_files SET midi_classification = 'bass' WHERE id % 7 = 0");
    // The text crosses from the folder to the file name, as in "/lib/Pads/pad warm 1.mid", so it
    // can be found in the path but not in the name.
    auto inPath = termsCollection ("inPath", { "pads/pad" });
    inPath.search_in_file_path = true;
    auto notDrums = rolesCollection ("notDrums", { "bass", "pad" });
    notDrums.exclude_drums = true;
    const std::vector<FlexibleCollection> collections { rolesCollection ("roles", { "bass" }),
                                                        termsCollection ("padWarm", { "pad warm" }), inPath, notDrums };
    std::map<juce::String, juce::String> tokens;
    // Nothing was built for these tokens, so all four memberships are stale. As their members are
    // asked for too, even the plain word collection "padWarm" joins the shared scan.
    for (const auto& c : collections)
        tokens[c.id] = "new";

    ScopedLogCapture log;
    std::map<juce::String, juce::int32> counts;
    CorvaneDatabase::CollectionMemberLists members;
    db.countFlexibleCollections (counts, collections, tokens, nullptr, {}, &members);
    ASSERT_TRUE (log.contains ("collection counts: flexible tier=2b full-scan [roles, padWarm, inPath, notDrums] 41000 rows"));
    for (const auto& c : collections)
    {
        SCOPED_TRACE (c.id.toStdString());
        const auto own = db.getCollectionMemberIds (c);
        // Two empty lists would be equal as well, so the comparison below counts only once the
        // rule has selected something.
        EXPECT_FALSE (own.empty());
        EXPECT_EQ (counts.at (c.id), (juce::int32) own.size());
        EXPECT_EQ (members.at (c.id), own);
    }
}
