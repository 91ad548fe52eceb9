// MasterLibrary: the genre catalogue and the smart collections as
// stored in "settings.json", the genre editor's save and folder pinning, the
// background rewrite of the genre lists stored with the files, and the
// similar-file and random-set lists of the browser.
//
// The genre rewrite runs at most once at a time. Requests that arrive while
// it runs accumulate (renames and removals append; the match tables and the
// done function are replaced) and are taken by one more run; only the done
// function of a run that no newer request overtook is ever called.

#include "master/library/MasterLibrary.h"

#include "analysis/harmony/KeyRootParsing.h"
#include "analysis/similarity/MidiFingerprint.h"
#include "analysis/similarity/SequenceSimilarity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"

#include <algorithm>
#include <random>

//==============================================================================
MasterLibrary::GenreRewritePlan MasterLibrary::buildGenreRewritePlan (
                                                                      const std::vector<GenreManager::Genre>& received, const std::vector<GenreManager::Genre>& edited,
                                                                      const std::vector<juce::String>& deletedNames)
{
    auto editedHas = [&] (const juce::String& name) {
        return std::any_of (edited.begin(), edited.end(), [&] (const GenreManager::Genre& g) { return g.name == name; });
    };

    // Deleted genres are taken out first, so that an index in this list lines up with an index in
    // the edited list. With House, Techno, Trance received and Techno deleted, kept is House,
    // Trance; an edited list of House, Hard Trance then pairs Trance at index 1 with Hard Trance.
    std::vector<juce::String> kept;
    for (auto& genre : received)
        if (std::find (deletedNames.begin(), deletedNames.end(), genre.name) == deletedNames.end())
            kept.push_back (genre.name);

    // A name that is gone is taken to be the editor's genre at the same
    // position under its new name: the editor keeps the order it received
    // and reports every deletion.
    GenreRewritePlan plan;
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (editedHas (kept[i]))
            continue;
        // A vanished name past the end of the edited list has no partner to be renamed to, so it
        // is stripped from the files instead.
        if (i < edited.size())
            plan.renames.emplace_back (kept[i], edited[i].name);
        else
            plan.removedNames.push_back (kept[i]);
    }
    // A deleted name that the edited list uses again stays out of the removals, since removing it
    // would strip the genre that now has that name from the files.
    for (auto& name : deletedNames)
        if (! editedHas (name))
            plan.removedNames.push_back (name);
    return plan;
}

// The three lists give the plan of renames and removals; the edited genres go to the manager and
// the settings, and the scanner and the stored file lists follow. done is not called here but
// travels with the rewrite. A call from another thread changes no genre and drops done.
void MasterLibrary::saveGenresFromEditor (const std::vector<GenreManager::Genre>& edited,
                                          const std::vector<GenreManager::Genre>& received,
                                          const std::vector<juce::String>& deletedNames,
                                          std::function<void()> done)
{
    lastLibraryActivityMs = ctx.nowMs();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("saveGenresFromEditor skipped: not on message thread");
        return;
    }

    auto plan = buildGenreRewritePlan (received, edited, deletedNames);

    for (auto& genre : genreManager.getGenres())
        genreManager.removeGenre (genre.name);
    for (auto& genre : edited)
        genreManager.upsertGenre (genre);
    saveGenres();

    auto tables = buildGenreMatchTables (genreManager.getEnabledGenres());
    // The scanner gets a copy of its own, because the tables themselves are moved into the queue
    // below.
    if (scanner != nullptr)
        scanner->setGenreMatchTables (GenreMatchTables (tables));
    queueGenreRewrite (std::move (plan), std::move (tables), std::move (done));
    notifyLibraryChanged (true);
}

void MasterLibrary::pinFolderToGenre (const juce::String& folderPath, const juce::String& genreName, bool applyNow)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("pinFolderToGenre skipped: not on message thread");
        return;
    }
    if (genreName.isEmpty())
        return;
    const auto* found = genreManager.findGenre (genreName);
    if (found == nullptr)
    {
        CorvaneLog::log ("pinFolderToGenre skipped: genre not found: " + genreName);
        return;
    }

    // Trailing separators of both kinds go first, so "/Music/House/" and "/Music/House" are pinned
    // under one spelling. A path of separators only, such as "/", ends up empty and is refused.
    auto trimmed = folderPath;
    while (trimmed.endsWithChar ('/') || trimmed.endsWithChar ('\\'))
        trimmed = trimmed.dropLastCharacters (1);
    if (trimmed.isEmpty())
        return;

    auto genre = *found;
    for (auto& pinned : genre.pinnedFolders)
    {
        if (pinned.equalsIgnoreCase (trimmed))
        {
            CorvaneLog::log ("pinFolderToGenre skipped: folder already pinned to " + genreName + ": " + trimmed);
            return;
        }
    }
    genre.pinnedFolders.add (trimmed);
    genreManager.updateGenre (genreName, genre);
    saveGenres();

    auto tables = buildGenreMatchTables (genreManager.getEnabledGenres());
    if (scanner != nullptr)
        scanner->setGenreMatchTables (GenreMatchTables (tables));
    CorvaneLog::log ("Pinned folder to " + genreName + ": " + trimmed + (applyNow ? " (apply now)" : " (later)"));

    // This request adds no renames or removals; its run detects the genres again with the new
    // tables. The empty done function still replaces one that waits from an earlier request.
    if (applyNow)
        queueGenreRewrite ({}, std::move (tables), {});
}

// Anything but an array in the settings leaves the manager's present genres as they are. Saving
// right after loading makes the settings hold the list that is really in use.
void MasterLibrary::loadGenres()
{
    const auto stored = CorvaneSettings().getGenres();
    if (stored.isArray())
        genreManager.loadFromVar (stored);
    saveGenres();
    CorvaneLog::log ("GenreManager loaded " + juce::String ((int) genreManager.getGenres().size()) + " genres");
}

void MasterLibrary::saveGenres()
{
    CorvaneSettings().setGenres (genreManager.toVar());
}

// An object and an array are both accepted; with anything else the collections in memory stay as
// they are. The drum-folder list is not rebuilt here, which is why reopenLibraryAfterLegacyImport
// refreshes it as a separate step.
void MasterLibrary::loadFlexibleCollections()
{
    const auto stored = CorvaneSettings().getFlexibleCollections();
    if (stored.isObject() || stored.isArray())
        FlexibleCollectionJson::validateFlexibleCollection (flexibleCollections, stored);
    storeFlexibleCollections();
}

void MasterLibrary::storeFlexibleCollections()
{
    CorvaneSettings().setFlexibleCollections (FlexibleCollectionJson::flexibleCollectionsToVar (flexibleCollections));
}

void MasterLibrary::saveFlexibleCollections()
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("saveFlexibleCollections skipped: not on message thread");
        return;
    }
    refreshDrumFolderPrefixes();
    storeFlexibleCollections();
}

//==============================================================================
void MasterLibrary::queueGenreRewrite (GenreRewritePlan plan, GenreMatchTables tables, std::function<void()> done)
{
    {
        const std::lock_guard<std::mutex> guard (genreRewriteLock);
        for (auto& rename : plan.renames)
            pendingGenreRenames.push_back (std::move (rename));
        for (auto& name : plan.removedNames)
            pendingGenreRemovals.push_back (std::move (name));
        // Replaced rather than merged: each caller builds its tables from the whole set of enabled
        // genres, so the newest tables cover the earlier ones.
        pendingGenreTables = std::move (tables);
        pendingGenreRewriteDone = std::move (done);
    }
    // Raised before the start, so that a run started by this request reads the new number, while a
    // run already under way finds its own number out of date.
    genreRewriteGeneration->fetch_add (1);
    startGenreRewriteRun();
}

void MasterLibrary::startGenreRewriteRun()
{
    // The exchange claims the running flag in one step. A caller that finds it already true leaves
    // only a note in the rerun flag; the pending lists stay put until the completion of the
    // current run picks them up.
    bool expected = false;
    if (! genreRewriteRunning->compare_exchange_strong (expected, true))
    {
        genreRewriteRerun->store (true);
        return;
    }

    std::vector<std::pair<juce::String, juce::String>> renames;
    std::vector<juce::String> removals;
    GenreMatchTables tables;
    std::function<void()> done;
    {
        const std::lock_guard<std::mutex> guard (genreRewriteLock);
        // Swapping empties the pending lists, so a rename or removal is carried by one run only.
        // The tables and the done function are copied and stay behind.
        renames.swap (pendingGenreRenames);
        removals.swap (pendingGenreRemovals);
        tables = pendingGenreTables;
        done = pendingGenreRewriteDone;
    }

    const auto generationAtStart = genreRewriteGeneration->load();
    const auto databasePath = getLibraryDatabaseFile().getFullPathName();
    // After shutdown the library may be gone, so the worker relies on the shared flags it
    // captured. library itself is used only in the message-thread callback, after the shutdown
    // flag was read as false.
    const bool launched = libraryWorkers.launch ([library = this, flag = ctx.shutdownFlag, running = genreRewriteRunning,
                                                  rerun = genreRewriteRerun, generation = genreRewriteGeneration,
                                                  generationAtStart, databasePath, renames = std::move (renames),
                                                  removals = std::move (removals), tables = std::move (tables),
                                                  done = std::move (done)] {
        if (! flag->load())
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
            {
                CorvaneLog::log ("genre redetect worker DB open failed: " + databasePath);
            }
            else
            {
                // A file that already lists the new name keeps it once.
                for (auto& [oldName, newName] : renames)
                    if (oldName.isNotEmpty() && newName.isNotEmpty())
                        db.renameGenreInAllFiles (oldName, newName);
                for (auto& name : removals)
                    if (name.isNotEmpty())
                        db.removeGenreFromAllFiles (name);
                db.redetectGenres (tables);
            }
        }

        // Cleared before the completion is posted, since the completion may start the next run and
        // would otherwise find the flag still taken.
        running->store (false);
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([library, flag, rerun, generation, generationAtStart, done] {
                if (flag->load())
                    return;
                library->notifyLibraryChanged (true);
                // If the run started at generation 4 and a request raised it to 5, done stays
                // uncalled and the rerun below serves the newer request. done marks the end of the
                // run and is also called when the database could not be opened.
                if (generation->load() == generationAtStart && done != nullptr)
                    done();
                if (rerun->exchange (false))
                    library->startGenreRewriteRun();
            }))
            CorvaneLog::log ("genre redetect completion scheduling failed");
    });
    // No worker exists to clear the flag in this case; left set, it would turn each later request
    // into a mere rerun note.
    if (! launched)
        genreRewriteRunning->store (false);
}

//==============================================================================
std::vector<CorvaneDatabase::SimilarFileRecord> MasterLibrary::findSimilarFiles (juce::int64 sourceId, int mode)
{
    if (! libraryGuard ("findSimilarFiles"))
        return {};
    const double start = juce::Time::getMillisecondCounterHiRes();
    auto rows = libraryDb->findSimilarFiles (sourceId, maxSimilarListRows, mode);
    noteSimilarFilesRun (sourceId, mode, (int) rows.size(), juce::Time::getMillisecondCounterHiRes() - start);
    return rows;
}

// The same query as findSimilarFiles, but on a read-only connection opened for this call and with
// a cancel flag, so it does not depend on libraryDb. It logs nothing itself. If the callback is
// not run, the list stays empty.
std::vector<CorvaneDatabase::SimilarFileRecord> MasterLibrary::rankSimilarFiles (const juce::File& databaseFile,
                                                                                 juce::int64 sourceId, int mode,
                                                                                 const std::atomic<bool>* cancel)
{
    std::vector<CorvaneDatabase::SimilarFileRecord> rows;
    CorvaneDatabase::withReadOnlyConnection (databaseFile.getFullPathName(), cancel, [&] (CorvaneDatabase& db) {
        rows = db.findSimilarFiles (sourceId, maxSimilarListRows, mode);
    });
    return rows;
}

void MasterLibrary::noteSimilarFilesRun (juce::int64 sourceId, int mode, int resultCount, double elapsedMs)
{
    CorvaneLog::log ("findSimilarFiles id=" + juce::String (sourceId) + " count=" + juce::String (resultCount)
                     + " elapsedMs=" + juce::String (elapsedMs, 1));
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "similar.run", "Find similar files",
                             { "mode", "source", "resultCount" },
                             { juce::String (mode), juce::String (sourceId), juce::String (resultCount) });
}

// ids holds the reference first, then drums, bass, chords and melodies in that order, and the
// counts tell where each group ends: with 5 drums and 3 basses, index 0 is the reference, 1 to 5
// are drums and 6 to 8 basses. Each group asks for 5 files, so a full set has 1 + 4 * 5 = 21.
MasterLibrary::RandomSet MasterLibrary::createRandomSet (juce::int64 referenceId)
{
    if (! libraryGuard ("createRandomSet"))
        return {};
    const double start = juce::Time::getMillisecondCounterHiRes();
    const auto reference = libraryDb->getMidiFileById (referenceId);
    if (! reference.found)
        return {};

    RandomSet set;
    // Grows with each pick and is passed on to the next one, to keep a file from entering the set
    // twice.
    std::vector<juce::int64> excluded { referenceId };
    set.ids.push_back (referenceId);
    set.scores[referenceId] = 1.0f;
    set.referenceName = reference.fileName;

    // A drum file's own key is not used to match the other roles; a random key takes its place.
    // Other files lend their own key, unless it is empty.
    auto key = reference.classification.containsIgnoreCase ("drums") ? libraryDb->getRandomKey() : reference.key;
    if (key.isEmpty())
        key = libraryDb->getRandomKey();
    // Only the part before a bracket is used for matching: "Am (8A)" becomes "Am".
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();
    set.key = key;

    for (auto id : libraryDb->pickRandomDrumFileIds (5, excluded))
    {
        set.ids.push_back (id);
        excluded.push_back (id);
        ++set.drumCount;
    }

    for (auto* role : { "bass", "chord", "melody" })
    {
        const auto picks = pickSimilarForRole (referenceId, key, role, 5, excluded);
        for (auto& pick : picks)
        {
            set.ids.push_back (pick.dbId);
            excluded.push_back (pick.dbId);
            // Random picks carry a score of 0 and get no entry, and neither do the drums above; a
            // reader of scores must expect ids without one.
            if (pick.score > 0.0f)
                set.scores[pick.dbId] = pick.score;
        }
        auto& count = juce::String (role) == "bass" ? set.bassCount : (juce::String (role) == "chord" ? set.chordCount : set.melodyCount);
        count = (juce::int32) picks.size();
    }

    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    CorvaneLog::log ("createRandomSet id=" + juce::String (referenceId) + " count=" + juce::String ((int) set.ids.size())
                     + " drums=" + juce::String (set.drumCount) + " bass=" + juce::String (set.bassCount)
                     + " chords=" + juce::String (set.chordCount) + " melodies=" + juce::String (set.melodyCount)
                     + " elapsedMs=" + juce::String (elapsed, 1));

    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Browse;
    event.name = "randomset.create";
    event.detail = "Created random set";
    event.keys.add ("count");
    event.values.add (juce::String ((int) set.ids.size()));
    CorvaneActivity::record (event);
    return set;
}

std::vector<MasterLibrary::ScoredFileId> MasterLibrary::pickSimilarForRole (
                                                                            juce::int64 sourceId, const juce::String& key, const juce::String& role, int count,
                                                                            const std::vector<juce::int64>& excludedIds)
{
    if (libraryDb == nullptr || ! libraryDb->isOpen())
        return {};

    auto candidates = libraryDb->pickFilesByKeyAndClassification (key, enharmonicRootAlternative (key), role, excludedIds);
    if (candidates.empty())
        return {};

    // Clamped at 0 before the cast, because a negative count turned into size_t would be huge. The
    // upper limit is the candidate count, so the resize below can only shorten the list.
    const auto take = (size_t) juce::jmax (0, juce::jmin (count, (int) candidates.size()));
    std::vector<ScoredFileId> picks;
    const auto source = libraryDb->getFingerprint (sourceId);
    // Either half of the fingerprint is enough for ranking. Only a source with neither intervals
    // nor onsets falls back to a random draw.
    if (source == nullptr || (source->melodyIntervals.empty() && source->rhythmOnsets.empty()))
    {
        std::mt19937 random { std::random_device {}() };
        std::shuffle (candidates.begin(), candidates.end(), random);
        for (size_t i = 0; i < take; ++i)
            picks.push_back ({ candidates[i], 0.0f });
        return picks;
    }

    for (auto id : candidates)
    {
        // Intervals weigh 0.6 and rhythm 0.4: similarities of 0.5 and 0.8 give 0.30 + 0.32 = 0.62.
        // A candidate without a fingerprint keeps 0 but stays in the list, so it can still fill a
        // place.
        float score = 0.0f;
        if (auto candidate = libraryDb->getFingerprint (id))
            score = 0.6f * lcsSimilarity (source->melodyIntervals, candidate->melodyIntervals)
                    + 0.4f * correlationSimilarity (source->rhythmOnsets, candidate->rhythmOnsets);
        picks.push_back ({ id, score });
    }
    std::sort (picks.begin(), picks.end(), [] (const ScoredFileId& a, const ScoredFileId& b) { return a.score > b.score; });
    picks.resize (take);
    return picks;
}
