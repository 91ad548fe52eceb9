/*
 * Counts what the collection list and the folder tree show, and rebuilds stored smart-collection
 * membership, each job on a connection of its own. A pass works through the static, key+genre and
 * flexible groups in that order, handing results to its sink as they become ready and marking them
 * with the stamp taken from the job. The flexible step also collects what a membership build
 * needs, so that runMembershipBuildJob can later work from the signature and member ids the pass
 * already had.
 */
#include "ui/folders/counts/CountWorkers.h"

#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollectionSignature.h"

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
juce::String oneDecimal (double ms) { return juce::String (ms, 1); }
// A null flag means the job cannot be cancelled.
bool isCancelled (const CancelFlag& cancel) { return cancel != nullptr && cancel->load(); }

/** The connection of one job, with the job's cancel flag installed. The
    database's own close runs PRAGMA optimize unless it is read-only. */
struct JobConnection
{
    JobConnection (const juce::String& path, const CancelFlag& cancel)
    {
        ok = db.open (path);
        // The database gets the bare pointer, so the caller's shared flag has to outlive this
        // connection.
        if (ok && cancel != nullptr)
            db.setQueryCancelFlag (cancel.get());
    }
    // The destructor body runs before db is destroyed, so the flag is detached first and a raised
    // cancel does not reach the work done on closing.
    ~JobConnection() { db.setQueryCancelFlag (nullptr); }

    CorvaneDatabase db;
    bool ok = false;
};
} // namespace

void runCollectionCountPass (const juce::String& libraryPath, const CollectionCountJob& job, const CancelFlag& cancel,
                             const CountPassSink& sink)
{
    JobConnection connection (libraryPath, cancel);
    // Empty slots are skipped. The flag is read anew on each call, so a cancel that rises between
    // a check further down and the report still holds the result back.
    const auto post = [&] (auto& slot, auto&&... args) {
        // A cancelled pass reports nothing but its end.
        if (slot && ! isCancelled (cancel))
            slot (std::forward<decltype (args)> (args)...);
    };
    // Skips the cancel test on purpose: the receiver has to learn that the pass ended however it
    // went. Each return below goes through here.
    const auto finish = [&] {
        if (sink.finished)
            sink.finished();
    };
    if (! connection.ok)
        return finish();

    auto& db = connection.db;
    const auto& needs = job.needs;
    const auto gen = juce::String (job.generation);
    // The first two groups log 0 or 1, the flexible one its number of collections: a pass for the
    // static group and three smart collections logs "static 1, keyGenre 0, flexible 3".
    CorvaneLog::log ("collection counts: pass start (gen " + gen + ", static " + juce::String (needs.staticGroup ? 1 : 0)
                     + ", keyGenre " + juce::String (needs.keyGenreGroup ? 1 : 0) + ", flexible "
                     + juce::String (needs.flexibleGroup ? (int) job.collections.size() : 0) + ")");
    const auto passStart = nowMs();

    StaticAndKeyGenreCounts fixed;
    // The stamp is the one the job was made with, not the state at the end, so a change during the
    // counting leaves the result recognisably stale to the cache.
    fixed.changeCounter = needs.changeCounter;
    fixed.fileEditGeneration = needs.fileEditGeneration;
    fixed.recentGeneration = needs.recentGeneration;
    if (needs.staticGroup)
    {
        const auto start = nowMs();
        fixed.stats = db.getLibraryStats (job.recentCutoffMs);
        fixed.staticCounted = true;
        CorvaneLog::log ("collection counts: static " + oneDecimal (nowMs() - start) + " ms");
        // A raised flag interrupts the running query, so its numbers may be incomplete and the
        // pass ends without using them.
        if (isCancelled (cancel))
            return finish();
    }
    if (needs.keyGenreGroup)
    {
        const auto start = nowMs();
        // A failed key read does not end the pass: keyGenreOk carries the failure along, and the
        // static counts in the same result can still be applied.
        fixed.keyCounts = db.getKeyCountsExcludingDrums (&fixed.keyGenreOk);
        fixed.genreCounts = db.getGenreCounts();
        fixed.keyGenreCounted = true;
        CorvaneLog::log ("collection counts: key+genre " + oneDecimal (nowMs() - start) + " ms");
        if (isCancelled (cancel))
            return finish();
    }
    // Both groups travel in one report, so static counts wait for key+genre when both are stale,
    // and a cancel during the second drops the first too. The struct is moved from here and must
    // not be read afterwards.
    if (fixed.staticCounted || fixed.keyGenreCounted)
        post (sink.staticAndKeyGenre, std::move (fixed));

    if (needs.flexibleGroup)
    {
        const auto start = nowMs();
        // Only collections that need a membership build get a signature; the lookup for the asks
        // below relies on the others being absent.
        std::map<juce::String, juce::String> signatures;
        for (auto& c : job.collections)
            if (c.needsMembershipBuild())
                signatures[c.id] = makeFlexibleCollectionSignature (job.libraryContentSeq, c.id, c);

        std::map<juce::String, juce::int32> counts;
        juce::StringArray rebuild;
        CorvaneDatabase::CollectionMemberLists members;
        db.countFlexibleCollections (
            counts, job.collections, signatures, &rebuild,
            [&] (const FlexibleCollection& c, juce::int32 n) { post (sink.flexibleCount, c.id, n); }, &members);
        CorvaneLog::log ("collection counts: flexible (" + juce::String ((int) job.collections.size()) + " collections) "
                         + oneDecimal (nowMs() - start) + " ms");
        if (isCancelled (cancel))
            return finish();

        // The ids name all of the job's collections, including one without a number in countsById,
        // so the cache can still give it an entry.
        FlexibleCollectionCounts result;
        for (auto& c : job.collections)
            result.ids.add (c.id);
        result.countsById = std::move (counts);
        result.changeCounter = needs.changeCounter;
        result.collectionsSignature = needs.collectionsSignature;
        post (sink.flexibleCounts, std::move (result));

        std::vector<MembershipBuildAsk> asks;
        for (auto& id : rebuild)
        {
            // Leaving the loop is enough: post reads the same flag and holds the asks back, while
            // the end is still logged and reported.
            if (isCancelled (cancel))
                break;
            const auto signature = signatures.find (id);
            const auto collection = std::find_if (job.collections.begin(), job.collections.end(),
                                                  [&] (const FlexibleCollection& c) { return c.id == id; });
            if (signature == signatures.end() || collection == job.collections.end())
                continue;
            // Without a positive reference there is nothing to store the members under, so the
            // collection is skipped.
            if (const auto ref = db.internCollectionKey (*collection); ref > 0)
            {
                // The pass read the members under the same signature.
                std::shared_ptr<const std::vector<juce::int64>> read;
                // The list is moved out of members rather than copied, and copies of the ask then
                // share it. With no list, read stays null.
                if (auto list = members.find (id); list != members.end())
                    read = std::make_shared<const std::vector<juce::int64>> (std::move (list->second));
                asks.push_back ({ ref, *collection, signature->second, std::move (read) });
            }
        }
        if (! asks.empty())
            post (sink.membershipAsks, std::move (asks));
    }

    CorvaneLog::log ("collection counts: pass done (gen " + gen + ") total " + oneDecimal (nowMs() - passStart) + " ms");
    finish();
}

FolderCountResult runFolderRecount (const juce::String& libraryPath, const juce::StringArray& paths,
                                    const CancelFlag& cancel)
{
    // The clock starts before the library is opened, so elapsedMs includes that time and is set
    // even when the open fails.
    const auto start = nowMs();
    FolderCountResult result;
    JobConnection connection (libraryPath, cancel);
    if (connection.ok)
        for (auto& path : paths)
        {
            if (isCancelled (cancel))
                break;
            result.countsByPath[path] = connection.db.countFilesUnderPath (path);
        }
    result.elapsedMs = nowMs() - start;
    return result;
}

bool runMembershipBuildJob (const juce::String& libraryPath, const MembershipBuildAsk& ask, const CancelFlag& cancel)
{
    JobConnection connection (libraryPath, cancel);
    // The rebuild is not tried when the open failed. A null member pointer tells it that the pass
    // supplied no ids.
    return connection.ok
           && connection.db.rebuildCollectionMembership (ask.collectionRef, ask.collection, ask.signature, ask.members.get());
}
