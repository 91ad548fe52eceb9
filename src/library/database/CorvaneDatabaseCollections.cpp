// Stored membership of smart collections, and the count of many collections
// at once.
//
// A collection whose rule SQL cannot answer with an index keeps its member
// ids in collection_membership under a small key (collection_ref, an id of
// collection_keys), with a token in app_config ("collmemb::" + ref) saying
// for which state of the collection and the library they were built. The
// token is opaque here; the caller computes it and compares it as text.
//
// A rebuild deletes the token first and stores it last, in chunks of 20000
// rows, so an interrupted rebuild leaves the membership stale, never wrongly
// current; the direct count reads token and rows in one read transaction, so
// it never sees a rebuild half done.

#include "library/database/CorvaneDatabase.h"

#include "analysis/layout/ParallelChunks.h"
#include "library/database/BrowseQueryPlan.h"
#include "library/database/rules/FlexibleCollection.h"
#include "library/database/rules/SearchGrammar.h"
#include "library/database/rules/StoredLists.h"
#include "platform/UsableCpus.h"

#include <algorithm>
#include <future>
#include <set>
#include <system_error>

namespace
{
constexpr size_t membershipChunkRows = 20000;
constexpr int rowsBetweenCancelChecks = 256;


juce::String elapsedMs (double startMs)
{
    return juce::String (juce::Time::getMillisecondCounterHiRes() - startMs, 1);
}
} // namespace

bool CorvaneDatabase::isCancelRequested() const
{
    return cancelFlag != nullptr && cancelFlag->load (std::memory_order_relaxed);
}

juce::int64 CorvaneDatabase::internCollectionKey (const FlexibleCollection& collection)
{
    if (connection == nullptr)
        return -1;
    {
        ScopedStatement s (connection, "INSERT OR IGNORE INTO collection_keys(collection_key) VALUES(?1)");
        if (! s)
        {
            juce::Logger::writeToLog ("internCollectionKey insert prepare failed: " + getLastErrorMessage());
            return -1;
        }
        s.bind (1, collection.id);
        if (s.step() != SQLITE_DONE)
        {
            juce::Logger::writeToLog ("internCollectionKey insert failed: " + getLastErrorMessage());
            return -1;
        }
    }

    ScopedStatement s (connection, "SELECT id FROM collection_keys WHERE collection_key = ?1");
    if (! s)
    {
        juce::Logger::writeToLog ("internCollectionKey select prepare failed: " + getLastErrorMessage());
        return -1;
    }
    s.bind (1, collection.id);
    if (s.step() != SQLITE_ROW || s.columnIsNull (0))
    {
        juce::Logger::writeToLog ("internCollectionKey select failed: " + getLastErrorMessage());
        return -1;
    }
    return s.columnInt64 (0);
}

juce::int64 CorvaneDatabase::findCollectionKeyId (const juce::String& key)
{
    ScopedStatement s (connection, "SELECT id FROM collection_keys WHERE collection_key = ?1");
    if (! s)
        return -1;
    s.bind (1, key);
    if (s.step() != SQLITE_ROW || s.columnIsNull (0))
        return -1;
    return s.columnInt64 (0);
}

juce::String CorvaneDatabase::readMembershipToken (juce::int64 collectionRef)
{
    if (connection == nullptr || collectionRef <= 0)
        return {};
    ScopedStatement s (connection, "SELECT value FROM app_config WHERE key = ?1");
    if (! s)
        return {};
    s.bind (1, collectionMembershipTokenKey (collectionRef));
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return s.columnText (0);
    if (rc != SQLITE_DONE)
        juce::Logger::writeToLog ("DB collection membership token read failed: " + getLastErrorMessage());
    return {};
}

int CorvaneDatabase::countMembershipDirect (const FlexibleCollection& collection, const juce::String& token)
{
    if (connection == nullptr || token.isEmpty())
        return -1;
    // One read transaction: the token and the rows come from one snapshot.
    if (sqlite3_exec (connection, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;

    int count = -1;
    const auto ref = findCollectionKeyId (collection.id);
    if (ref > 0 && readMembershipToken (ref) == token)
    {
        ScopedStatement s (connection, "SELECT COUNT(*) FROM collection_membership WHERE collection_ref = ?1");
        if (s)
        {
            s.bind (1, ref);
            if (s.step() == SQLITE_ROW)
                count = s.columnInt (0);
        }
    }

    if (sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        juce::Logger::writeToLog ("DB membership direct-count COMMIT failed: " + getLastErrorMessage());
        sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return count;
}

std::vector<juce::int64> CorvaneDatabase::getCollectionMemberIds (const FlexibleCollection& collection)
{
    std::vector<juce::int64> ids;
    readCollectionMemberIds (collection, ids);
    return ids;
}

bool CorvaneDatabase::readCollectionMemberIds (const FlexibleCollection& collection, std::vector<juce::int64>& ids)
{
    ids.clear();
    if (connection == nullptr)
        return false;

    BrowseQuery query;
    query.flexibleCollection = &collection;
    query.collectionRef = -1;
    ScopedQueryContext context (*this, &collection, nullptr);

    const auto plan = BrowseQueryPlan::build (query, "m.id", false, 0, {}, {}, {}, {}, true, false, {});
    ScopedStatement s (connection, plan.sql.toRawUTF8());
    if (! s)
    {
        juce::Logger::writeToLog ("DB collection member ids prepare failed: " + getLastErrorMessage());
        return false;
    }
    plan.bind (s.get());
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        ids.push_back (s.columnInt64 (0));
    if (rc != SQLITE_DONE)
    {
        juce::Logger::writeToLog ("DB collection member ids step failed: " + getLastErrorMessage());
        ids.clear();
        return false;
    }
    return true;
}

bool CorvaneDatabase::rebuildCollectionMembership (juce::int64 collectionRef, const FlexibleCollection& collection,
                                                   const juce::String& token, const std::vector<juce::int64>* members)
{
    if (connection == nullptr || collectionRef <= 0)
        return false;
    const auto tokenKey = collectionMembershipTokenKey (collectionRef);

    // The token goes first, so readers see the rows as stale from here on.
    {
        ScopedStatement s (connection, "DELETE FROM app_config WHERE key = ?1");
        if (! s)
            return false;
        s.bind (1, tokenKey);
        if (s.step() != SQLITE_DONE)
        {
            juce::Logger::writeToLog ("DB collection membership token invalidate failed: " + getLastErrorMessage());
            return false;
        }
    }

    // Computed outside any transaction: other connections go on meanwhile.
    // A list that could not be read is no membership: stored with its token
    // it would show the collection empty until the library next changes.
    std::vector<juce::int64> readIds;
    const bool listed = members != nullptr || readCollectionMemberIds (collection, readIds);
    if (isCancelRequested() || ! listed)
        return false;
    const auto& ids = members != nullptr ? *members : readIds;

    auto failAt = [this] (const char* place)
    {
        const auto message = getLastErrorMessage();
        rollback();
        juce::Logger::writeToLog ("DB collection membership rebuild failed at " + juce::String (place) + ": " + message);
        return false;
    };
    auto commitOrRollBack = [this]
    {
        if (execSqlLogged ("COMMIT"))
            return true;
        rollback();
        return false;
    };

    if (! execSqlLogged ("BEGIN IMMEDIATE"))
        return false;
    {
        ScopedStatement s (connection, "DELETE FROM collection_membership WHERE collection_ref = ?1");
        if (! s)
            return failAt ("prepare clear");
        s.bind (1, collectionRef);
        if (s.step() != SQLITE_DONE)
            return failAt ("step clear");
    }
    if (! commitOrRollBack())
        return false;

    // One write transaction per chunk, so other writers get in between.
    for (size_t start = 0; start < ids.size(); start += membershipChunkRows)
    {
        if (isCancelRequested())
            return false;
        if (! execSqlLogged ("BEGIN IMMEDIATE"))
            return false;
        {
            ScopedStatement s (connection, "INSERT OR IGNORE INTO collection_membership (collection_ref, file_id) VALUES (?1, ?2)");
            if (! s)
                return failAt ("prepare insert");
            const auto end = juce::jmin (start + membershipChunkRows, ids.size());
            for (size_t i = start; i < end; ++i)
            {
                s.reset();
                s.bind (1, collectionRef).bind (2, ids[i]);
                // A file removed since the ids were read fails the foreign
                // key: it is no member, and the rest of the chunk goes on
                // (only the failed statement is undone).
                if (s.step() != SQLITE_DONE && sqlite3_extended_errcode (connection) != SQLITE_CONSTRAINT_FOREIGNKEY)
                    return failAt ("step insert");
            }
        }
        if (! commitOrRollBack())
            return false;
    }

    if (isCancelRequested())
        return false;
    if (! execSqlLogged ("BEGIN IMMEDIATE"))
        return false;
    {
        ScopedStatement s (connection, "INSERT INTO app_config (key, value) VALUES (?1, ?2) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        if (! s)
            return failAt ("prepare token upsert");
        s.bind (1, tokenKey).bind (2, token);
        if (s.step() != SQLITE_DONE)
            return failAt ("step token upsert");
    }
    return commitOrRollBack();
}

//==============================================================================
// Counting many collections: each by its cheapest exact method, from stored
// membership down to one full scan shared by every collection that needs it.

const std::map<juce::String, juce::int32>& CorvaneDatabase::countFlexibleCollections (
    std::map<juce::String, juce::int32>& result, const std::vector<FlexibleCollection>& collections,
    const std::map<juce::String, juce::String>& tokens, juce::StringArray* rebuildList,
    const std::function<void (const FlexibleCollection&, juce::int32)>& onCount, CollectionMemberLists* staleMembers)
{
    for (auto& collection : collections)
        result[collection.id] = 0;
    if (staleMembers != nullptr)
        staleMembers->clear();
    if (connection == nullptr)
        return result;

    auto publish = [&] (const FlexibleCollection& collection)
    {
        if (onCount)
            onCount (collection, result[collection.id]);
    };

    std::vector<const FlexibleCollection*> secondPass;
    std::set<juce::String> staleIds;
    for (auto& collection : collections)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (auto token = tokens.find (collection.id); token != tokens.end())
        {
            const int n = countMembershipDirect (collection, token->second);
            if (n >= 0)
            {
                result[collection.id] = n;
                juce::Logger::writeToLog ("collection counts: flexible '" + collection.id + "' membership-direct = " + juce::String (n)
                         + " in " + elapsedMs (start) + " ms");
                publish (collection);
                continue;
            }
            if (rebuildList != nullptr)
                rebuildList->add (collection.id);
            staleIds.insert (collection.id);
        }

        const auto expression = collection.isFtsMatchable (false) ? buildCollectionFtsMatch (collection) : juce::String();
        if (expression.isEmpty())
        {
            secondPass.push_back (&collection);
            continue;
        }
        ScopedStatement s (connection, "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH ?");
        if (! s)
            continue;
        s.bind (1, expression);
        if (s.step() == SQLITE_ROW)
            result[collection.id] = s.columnInt (0);
        juce::Logger::writeToLog ("collection counts: flexible '" + collection.id + "' tier=1 = " + juce::String (result[collection.id])
                 + " in " + elapsedMs (start) + " ms");
        publish (collection);
    }

    std::vector<const FlexibleCollection*> fullScan;
    for (auto* collection : secondPass)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (collection->isDrumFolderMatchable() && ! buildCollectionDrumRanges (collection->drum_folders).empty())
        {
            BrowseQuery query;
            query.flexibleCollection = collection;
            result[collection->id] = (juce::int32) countBrowseMidiFiles (query);
            juce::Logger::writeToLog ("collection counts: flexible '" + collection->id + "' tier=sargable = " + juce::String (result[collection->id])
                     + " in " + elapsedMs (start) + " ms");
            publish (*collection);
            if (isCancelRequested())
                return result;
            continue;
        }

        const auto expression = collection->isFtsMatchable (true) ? buildCollectionFtsMatch (*collection) : juce::String();
        if (expression.isEmpty())
        {
            fullScan.push_back (collection);
            continue;
        }
        ScopedStatement s (connection, "SELECT file_path, file_name, midi_classification FROM midi_files m "
                                       "WHERE m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)");
        if (! s)
            continue;
        s.bind (1, expression);
        juce::int32 count = 0;
        for (int row = 1; s.step() == SQLITE_ROW; ++row)
        {
            if (collection->matchesDrumsRule (s.columnText (0), s.columnText (1), s.columnText (2)))
                ++count;
            if (row % rowsBetweenCancelChecks == 0 && isCancelRequested())
                return result;
        }
        result[collection->id] = count;
        juce::Logger::writeToLog ("collection counts: flexible '" + collection->id + "' tier=2a = " + juce::String (count)
                 + " in " + elapsedMs (start) + " ms");
        publish (*collection);
    }

    if (fullScan.empty())
        return result;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    int rows = 0;
    {
        // Each row's texts are lower-cased and split once for all the
        // collections, and each collection's terms once for all the rows.
        std::vector<FlexibleCollection> rules;
        for (auto* collection : fullScan)
        {
            rules.push_back (*collection);
            rules.back().lowerCaseTermsOnce();
        }
        std::vector<juce::int32> counts (rules.size(), 0);
        auto counted = [&] () -> const std::map<juce::String, juce::int32>& {
            for (size_t i = 0; i < rules.size(); ++i)
                result[rules[i].id] += counts[i];
            return result;
        };
        // The member ids of the stale memberships, which this scan reads anyway.
        std::vector<std::vector<juce::int64>*> members (rules.size(), nullptr);
        CollectionMemberLists found;
        if (staleMembers != nullptr)
            for (size_t i = 0; i < rules.size(); ++i)
                if (staleIds.count (rules[i].id) != 0)
                    members[i] = &found[rules[i].id];
        // The rows are read once, on this connection, and matched in blocks
        // on a few other threads while the next block is read, as the
        // matching is most of the work. Each chunk of a block keeps its own
        // counts and member ids, which are joined in row order, one block
        // after the other: the result is that of one thread.
        struct ScannedRow
        {
            juce::String filePath, fileName, instruments, classification;
            juce::int64 id = 0;
        };
        struct ChunkResult
        {
            std::vector<juce::int32> counts;
            std::vector<std::vector<juce::int64>> members;
        };
        constexpr size_t blockRows = 16384, chunkRows = 1024;
        const int matchers = juce::jlimit (1, 3, corvane::platform::usableCpuCount() - 1);
        std::vector<ScannedRow> reading, matching;
        reading.reserve (blockRows);
        std::vector<ChunkResult> chunks;
        const auto matchBlock = [&] {
            const auto numChunks = (matching.size() + chunkRows - 1) / chunkRows;
            chunks.assign (numChunks, {});
            corvane::layout::runInChunks (numChunks, 1, numChunks > 1 ? matchers : 1, [&] (size_t first, size_t end) {
                for (auto c = first; c < end; ++c)
                {
                    auto& chunk = chunks[c];
                    chunk.counts.assign (rules.size(), 0);
                    chunk.members.resize (rules.size());
                    for (auto r = c * chunkRows; r < std::min (matching.size(), (c + 1) * chunkRows); ++r)
                    {
                        const auto& row = matching[r];
                        const FlexibleCollection::FileTexts file (row.filePath, row.fileName, row.instruments, row.classification);
                        for (size_t i = 0; i < rules.size(); ++i)
                            if (rules[i].matches (file))
                            {
                                ++chunk.counts[i];
                                if (members[i] != nullptr)
                                    chunk.members[i].push_back (row.id);
                            }
                    }
                }
            });
            for (auto& chunk : chunks)
                for (size_t i = 0; i < rules.size(); ++i)
                {
                    counts[i] += chunk.counts[i];
                    if (members[i] != nullptr)
                        members[i]->insert (members[i]->end(), chunk.members[i].begin(), chunk.members[i].end());
                }
        };
        // The block being matched; it is waited for before the next one
        // starts and before anything reads the counts.
        std::future<void> matched;
        const auto waitForMatching = [&] {
            if (matched.valid())
                matched.get();
        };
        const auto startMatching = [&] {
            waitForMatching();
            std::swap (reading, matching);
            // The rows matched last are freed where they were made: texts
            // freed on another thread wait on the reading thread's heap.
            reading.clear();
            try
            {
                matched = std::async (std::launch::async, matchBlock);
            }
            catch (const std::system_error&)
            {
                matchBlock();   // no thread to spare: matched here, before reading on
            }
        };

        ScopedStatement s (connection, "SELECT file_path, file_name, instruments_data, midi_classification, id FROM midi_files");
        int rc = SQLITE_DONE;
        while (s && (rc = s.step()) == SQLITE_ROW)
        {
            reading.push_back ({ s.columnText (0), s.columnText (1), s.columnText (2), s.columnText (3), s.columnInt64 (4) });
            if (++rows % rowsBetweenCancelChecks == 0 && isCancelRequested())
            {
                waitForMatching();
                return counted();
            }
            if (reading.size() == blockRows)
                startMatching();
        }
        startMatching();
        waitForMatching();
        counted();
        // Only a scan read to its end lists a collection's members.
        if (staleMembers != nullptr && s && rc == SQLITE_DONE && ! isCancelRequested())
            for (auto& [id, ids] : found)
                (*staleMembers)[id] = std::move (ids);
    }

    juce::StringArray ids;
    for (auto* collection : fullScan)
        ids.add (collection->id);
    juce::Logger::writeToLog ("collection counts: flexible tier=2b full-scan [" + ids.joinIntoString (", ") + "] " + juce::String (rows)
             + " rows in " + elapsedMs (start) + " ms");
    for (auto* collection : fullScan)
        publish (*collection);
    return result;
}
