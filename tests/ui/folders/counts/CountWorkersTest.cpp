// The background halves of the counts on a real library file: what a pass
// reports, that a cancelled pass reports only its end, folder subtree counts
// and a membership build that makes a smart collection countable from its
// stored rows.

#include "ui/folders/counts/CountWorkers.h"

#include "library/database/LibraryFixture.h"
#include "support/StatementTrace.h"

using corvane::test::LibraryFixture;
using corvane::test::ScopedTraceOfNewConnections;
using corvane::test::StatementTrace;

namespace
{
class CountWorkers : public LibraryFixture
{
protected:
    // Inserts n rows with one statement, named "word 1.mid" to "word n.mid". The recursive query
    // always yields its first row, so n must be at least 1. The texts go into the SQL as they are:
    // extra columns and values must each begin with a comma, match in number and bring their own
    // quotes.
    void addRows (const juce::String& folder, const juce::String& word, int n, const juce::String& extraColumns = {},
                  const juce::String& extraValues = {})
    {
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (n) + ") "
              "INSERT INTO midi_files (file_name, file_path, date_added" + extraColumns + ") "
              "SELECT '" + word + " ' || i || '.mid', '" + folder + "/" + word + " ' || i || '.mid', 1" + extraValues
              + " FROM n");
    }

    /** Runs a pass and records what it reported, in order. */
    struct Heard
    {
        std::vector<juce::String> order;
        std::optional<StaticAndKeyGenreCounts> fixed;
        std::optional<FlexibleCollectionCounts> flexible;
        std::vector<MembershipBuildAsk> asks;
    };
    // The sink's callbacks write into a local by reference. That works because the pass runs on
    // the calling thread and has made its last call before `runCollectionCountPass` returns.
    Heard runPass (const CollectionCountJob& job, const CancelFlag& cancelFlag)
    {
        Heard heard;
        CountPassSink sink;
        sink.staticAndKeyGenre = [&] (StaticAndKeyGenreCounts r) { heard.order.push_back ("static+keyGenre"); heard.fixed = r; };
        sink.flexibleCount = [&] (juce::String id, juce::int32 n) { heard.order.push_back (id + "=" + juce::String (n)); };
        sink.flexibleCounts = [&] (FlexibleCollectionCounts r) { heard.order.push_back ("flexible"); heard.flexible = r; };
        sink.membershipAsks = [&] (std::vector<MembershipBuildAsk> a) { heard.order.push_back ("asks"); heard.asks = a; };
        sink.finished = [&] { heard.order.push_back ("finished"); };
        runCollectionCountPass (path, job, cancelFlag, sink);
        return heard;
    }

    // Search terms are switched off, so the stored classification alone decides what matches.
    static FlexibleCollection rolesCollection (const juce::String& id, juce::StringArray roles)
    {
        FlexibleCollection c;
        c.id = id;
        c.use_search_terms = false;
        c.ai_classification_types = std::move (roles);
        return c;
    }

    // Shared by the fixture's helpers and not reset within a test: once it is set, a further full
    // pass needs a flag of its own.
    CancelFlag cancel = std::make_shared<std::atomic<bool>> (false);
};
} // namespace

TEST_F (CountWorkers, APassCountsTheStaleGroupsAndEndsWithFinished)
{
    addRows ("/lib", "slow", 3, ", tempo, rating", ", 90, 0");
    addRows ("/lib", "edge", 2, ", tempo, rating", ", 100, 4");
    addRows ("/lib", "fast", 1, ", tempo, rating, key, genre", ", 150, 0, 'C major', 'Rock'");

    CollectionCountJob job;
    job.generation = 3;
    // The flexible group is not asked for, so neither smart-collection counts nor membership asks
    // may appear in the order below.
    job.needs.staticGroup = job.needs.keyGenreGroup = true;
    job.needs.changeCounter = 9;
    job.needs.fileEditGeneration = 2;
    const auto heard = runPass (job, cancel);

    EXPECT_EQ (heard.order, (std::vector<juce::String> { "static+keyGenre", "finished" }));
    ASSERT_TRUE (heard.fixed.has_value());
    const auto& s = heard.fixed->stats;
    EXPECT_EQ (s.totalFiles, 6);
    // A rating of 0 counts as not rated, which leaves the two "edge" files.
    EXPECT_EQ (s.ratedFiles, 2);
    // The three files at 90 and the two at 100 make 5; the same two at 100 are counted again in
    // the next range.
    EXPECT_EQ (s.tempo60to100, 5) << "100 BPM is slow and medium";
    EXPECT_EQ (s.tempo100to140, 2);
    EXPECT_EQ (s.tempoFrom140, 1);
    // The key "C major" is filed under its root "C".
    EXPECT_EQ (heard.fixed->keyCounts.at ("C").total, 1);
    // The job's stamps come back with the result, so the receiver can tell whether the counts are
    // still current.
    EXPECT_EQ (heard.fixed->changeCounter, 9);
    EXPECT_EQ (heard.fixed->fileEditGeneration, 2);
}

TEST_F (CountWorkers, ACancelledPassReportsOnlyItsEnd)
{
    addRows ("/lib", "bass", 4, ", midi_classification", ", 'bass'");
    CollectionCountJob job;
    job.needs.staticGroup = job.needs.keyGenreGroup = job.needs.flexibleGroup = true;
    job.collections = { rolesCollection ("basses", { "bass" }) };
    job.libraryContentSeq = 1;

    cancel->store (true);
    // The end is reported even when nothing was counted, so whoever started the pass still learns
    // that it is over.
    EXPECT_EQ (runPass (job, cancel).order, (std::vector<juce::String> { "finished" }));

    // The same job with a fresh flag shows the full order: fixed groups, each collection's count,
    // their summary, the asks, then the end.
    EXPECT_EQ (runPass (job, std::make_shared<std::atomic<bool>> (false)).order,
               (std::vector<juce::String> { "static+keyGenre", "basses=4", "flexible", "asks", "finished" }));
}

TEST_F (CountWorkers, APassThatYieldsWhileCountingSmartCollectionsPostsNoFurtherCount)
{
    addRows ("/lib", "pad", 3);
    addRows ("/lib", "bass", 4, ", midi_classification", ", 'bass'");
    FlexibleCollection pads;
    pads.id = "pads";
    pads.search_terms = { "pad" };
    CollectionCountJob job;
    job.needs.flexibleGroup = true;
    // The order matters: "pads" must be counted first, so that its callback can stop the pass
    // before "basses" is reached.
    job.collections = { pads, rolesCollection ("basses", { "bass" }) };

    std::vector<juce::String> heard;
    CountPassSink sink;
    sink.flexibleCount = [&] (juce::String id, juce::int32 n) {
        heard.push_back (id + "=" + juce::String (n));
        // Set from within the pass's own callback, so the flag is up before the next collection is
        // read, with no timing involved.
        cancel->store (true);   // the file list read slowly: the pass yields
    };
    sink.flexibleCounts = [&] (FlexibleCollectionCounts) { heard.push_back ("flexible"); };
    sink.membershipAsks = [&] (std::vector<MembershipBuildAsk>) { heard.push_back ("asks"); };
    sink.finished = [&] { heard.push_back ("finished"); };
    runCollectionCountPass (path, job, cancel, sink);

    // "basses=4" is missing, and so are the summary and the asks, which would otherwise present an
    // incomplete set as the result.
    EXPECT_EQ (heard, (std::vector<juce::String> { "pads=3", "finished" }))
        << "a count read after the yield may be partial and must not look final";
}

TEST_F (CountWorkers, AStaleMembershipIsAskedForAndAfterItsBuildTheCollectionCountsFromStoredRows)
{
    addRows ("/lib", "bass", 4, ", midi_classification", ", 'bass'");
    addRows ("/lib", "pad", 2, ", midi_classification", ", 'pad'");
    CollectionCountJob job;
    job.needs.flexibleGroup = true;
    job.needs.collectionsSignature = "sig";
    job.collections = { rolesCollection ("basses", { "bass" }) };
    job.libraryContentSeq = 7;
    // Without a collection that needs stored members there would be no ask, and the rest of the
    // test would prove nothing.
    ASSERT_TRUE (job.collections[0].needsMembershipBuild());

    const auto first = runPass (job, cancel);
    // The count is already right before any membership is stored; the ask only prepares for later
    // passes.
    EXPECT_EQ (first.order, (std::vector<juce::String> { "basses=4", "flexible", "asks", "finished" }));
    ASSERT_EQ (first.asks.size(), 1u);
    ASSERT_TRUE (first.flexible.has_value());
    EXPECT_EQ (first.flexible->countsById.at ("basses"), 4);
    EXPECT_EQ (first.flexible->collectionsSignature, "sig");

    const auto& ask = first.asks.front();
    EXPECT_GT (ask.collectionRef, 0);
    ASSERT_TRUE (runMembershipBuildJob (path, ask, cancel));
    // Stored members are looked up under the ask's signature, so this finds the four rows only if
    // the build saved them under that same one.
    EXPECT_EQ (db.countMembershipDirect (ask.collection, ask.signature), 4);

    // The job is unchanged, including `libraryContentSeq`, so the membership just built still fits
    // and is not asked for again.
    const auto second = runPass (job, cancel);
    EXPECT_TRUE (second.asks.empty()) << "the stored membership is current";
    EXPECT_EQ (second.flexible->countsById.at ("basses"), 4);

    cancel->store (true);
    // A cancelled build answers false, so its caller cannot take it for a finished one.
    EXPECT_FALSE (runMembershipBuildJob (path, ask, cancel));
}

TEST_F (CountWorkers, AnAskCarriesTheMembersThePassReadAndItsBuildDoesNotReadTheLibraryAgain)
{
    addRows ("/lib", "bass", 5, ", midi_classification", ", 'bass'");
    addRows ("/lib", "pad", 3, ", midi_classification", ", 'pad'");
    CollectionCountJob job;
    job.needs.flexibleGroup = true;
    job.collections = { rolesCollection ("basses", { "bass" }), rolesCollection ("pads", { "pad" }) };
    job.libraryContentSeq = 3;

    const auto heard = runPass (job, cancel);
    ASSERT_EQ (heard.asks.size(), 2u);
    for (const auto& ask : heard.asks)
    {
        SCOPED_TRACE (ask.collection.id.toStdString());
        ASSERT_NE (ask.members, nullptr);
        // Compares the lists themselves, not the pointers: the ask must hold the same ids that a
        // direct read of the rules gives.
        EXPECT_EQ (*ask.members, db.getCollectionMemberIds (ask.collection));

        StatementTrace trace;
        auto& reads = trace.watch ("corvane_collection_match(");   // the rule read
        {
            // Only connections opened while this object lives are traced. It must exist before the
            // build opens its own, and the inner block ends it before the fixture's database is
            // queried below.
            ScopedTraceOfNewConnections tracing (trace);
            ASSERT_TRUE (runMembershipBuildJob (path, ask, cancel));
        }
        // No rule read was started, so the stored rows came from the ids carried by the ask.
        EXPECT_EQ (reads.starts, 0);
        EXPECT_EQ (db.countMembershipDirect (ask.collection, ask.signature), (int) ask.members->size());
    }

    // An ask without members (a tab's pass) reads the rule itself.
    auto ask = heard.asks.front();
    // With no ids to take over, the build has to read the rules itself. The new signature keeps
    // its rows apart from those stored in the loop, so the 5 found below must come from this
    // build.
    ask.members = nullptr;
    ask.signature = "another";
    StatementTrace trace;
    auto& reads = trace.watch ("corvane_collection_match(");   // the rule read
    {
        ScopedTraceOfNewConnections tracing (trace);
        ASSERT_TRUE (runMembershipBuildJob (path, ask, cancel));
    }
    EXPECT_EQ (reads.starts, 1);
    EXPECT_EQ (db.countMembershipDirect (ask.collection, "another"), 5);
}

TEST_F (CountWorkers, FolderCountsTakeEachPathsWholeSubtreeAndStopWhenCancelled)
{
    addRows ("/music/Songs", "a", 3);
    addRows ("/music/Songs/Sub", "b", 2);
    addRows ("/music/Songs2", "c", 4);

    const auto result = runFolderRecount (path, { "/music/Songs", "/music/Songs/Sub", "/music/none" }, cancel);
    // "/music/Songs" takes its own 3 files and the 2 in Sub, without the 4 in "/music/Songs2". A
    // path with no files still gets an entry, with 0.
    EXPECT_EQ (result.countsByPath, (std::map<juce::String, int> { { "/music/Songs", 5 }, { "/music/Songs/Sub", 2 }, { "/music/none", 0 } }))
        << "a sibling whose name extends the path is not under it";

    cancel->store (true);
    // After a cancel the path has no entry at all, so an uncounted folder cannot be mistaken for
    // an empty one.
    EXPECT_TRUE (runFolderRecount (path, { "/music/Songs" }, cancel).countsByPath.empty());
}
