/*
 * Runs the legacy migration between two throwaway folders, one standing for the old data root and
 * one for the new, and checks the plan, the result of each item, the log lines and the files left
 * on disk. Most tests take the same path: write files under the legacy root, turn the roots into
 * Sources, let buildPlan mark what is worth moving, hand both to runMigration and read the target
 * back. The fixture makes both roots before a test and deletes them after it, so tests share no
 * files. The last test needs no roots and calls the small value, label and settings-key helpers
 * directly.
 */
#include "services/LegacyMigration.h"

#include "foundation/CorvaneSettings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>

namespace LegacyMigrationTest
{
using namespace LegacyMigration;
using corvane::test::ScopedLogCapture;

struct LegacyMigrationRoots : ::testing::Test
{
    // createTempFile only picks an unused name; SetUp creates the folders. base must stay declared
    // first, because legacy and target are initialised from it in declaration order.
    juce::File base = juce::File::createTempFile ("legacy-migration");
    juce::File legacy = base.getChildFile ("roaming/Corvane");
    juce::File target = base.getChildFile ("local/Corvane");

    void SetUp() override
    {
        ASSERT_TRUE (legacy.createDirectory());
        ASSERT_TRUE (target.createDirectory());
    }
    void TearDown() override { base.deleteRecursively(); }

    // Nothing is kept between calls, so a test that writes more files and calls this again gets
    // Sources located anew.
    Sources sources() const { return locateSources (legacy, target); }

    // A failed ASSERT here records the failure but returns only from this helper; the calling test
    // carries on with its next line.
    void write (const juce::File& root, const juce::String& relative, const juce::String& text) const
    {
        const auto file = root.getChildFile (relative);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    void writeConfig (const juce::String& json) const { write (legacy, "config.json", json); }

    // The pointer points into the caller's vector, so the vector must outlive it. It is null when
    // the run reported nothing for that item, which is why callers assert on it before reading.
    static const ItemResult* find (const std::vector<ItemResult>& results, Item item)
    {
        for (auto& r : results)
            if (r.item == item)
                return &r;
        return nullptr;
    }
};

TEST_F (LegacyMigrationRoots, plansOnlyItemsThatHoldSomething)
{
    struct Case
    {
        const char* name;
        std::function<void (LegacyMigrationRoots&)> arrange;
        // A pointer to member lets each row name the one Plan flag it is about; the other flags
        // are not looked at.
        bool Plan::*flag;
        bool expected;
    };
    // What counts as holding something differs by item. A loop file needs only some text, so "{}"
    // is planned, while a genres list needs an entry. A playback key set to false counts, since it
    // is a choice, but an empty string does not. Presets are found in subfolders; drum maps only
    // directly in their folder.
    const Case cases[] = {
        { "empty loop regions", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "loop_regions.json", ""); }, &Plan::loop, false },
        { "loop regions", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "loop_regions.json", "{}"); }, &Plan::loop, true },
        { "empty genres", [] (LegacyMigrationRoots& r) { r.writeConfig (R"({"genres":[]})"); }, &Plan::genres, false },
        { "genres", [] (LegacyMigrationRoots& r) { r.writeConfig (R"({"genres":[{"name":"House"}]})"); }, &Plan::genres, true },
        { "false playback key", [] (LegacyMigrationRoots& r) { r.writeConfig (R"({"dawSyncEnabled":false})"); }, &Plan::playbackPrefs, true },
        { "empty quantisation", [] (LegacyMigrationRoots& r) { r.writeConfig (R"({"playbackQuantization":""})"); }, &Plan::playbackPrefs, false },
        { "set that is no json", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "midi_stacks/a.txt", "x"); }, &Plan::sets, false },
        { "set", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "midi_stacks/a.json", "{}"); }, &Plan::sets, true },
        { "nested preset", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "midi_presets/deep/p.json", "{}"); }, &Plan::presets, true },
        { "drum map in a subfolder", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "drum_mappings/sub/a.csv", "x"); }, &Plan::drumMappings, false },
        { "database", [] (LegacyMigrationRoots& r) { r.write (r.legacy, "db/Corvane_Library.db", "SQLite"); }, &Plan::db, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // SetUp runs once for the whole test, so the rows would otherwise pile up: the "{}" loop
        // file of one row would still be there for the rows after it.
        legacy.deleteRecursively();
        ASSERT_TRUE (legacy.createDirectory());
        c.arrange (*this);
        EXPECT_EQ (buildPlan (sources()).*c.flag, c.expected);
    }
}

TEST_F (LegacyMigrationRoots, findsLegacyDataInAnyFileButNeverWhenTheRootsOverlap)
{
    EXPECT_FALSE (hasLegacyData (sources()));
    write (legacy, "somewhere/deep/notes.txt", "x");
    // A stray file belongs to no item, so the plan stays empty although legacy data is reported.
    // The two functions answer different questions and neither can stand in for the other.
    EXPECT_FALSE (buildPlan (sources()).any());
    EXPECT_TRUE (hasLegacyData (sources()));

    // XDG_CONFIG_HOME = XDG_DATA_HOME puts both roots in one folder.
    write (target, "loop_regions.json", "{}");
    // The pairs are the same folder twice, the legacy root inside the target, and the target
    // inside the legacy root. In the first and third the legacy root holds loop_regions.json, so
    // an empty plan there comes from the overlap and not from an empty folder.
    for (const auto& [legacyRoot, targetRoot] : { std::pair { target, target }, std::pair { target.getChildFile ("old"), target },
                                                 std::pair { target, target.getChildFile ("new") } })
    {
        const auto overlapping = locateSources (legacyRoot, targetRoot);
        EXPECT_FALSE (hasLegacyData (overlapping));
        EXPECT_FALSE (buildPlan (overlapping).any());
        // With all nine flags set by hand, the run itself has to refuse the overlap. It gives an
        // empty result list, not nine failed items.
        Plan everything { true, true, true, true, true, true, true, true, true };
        EXPECT_TRUE (runMigration (overlapping, everything, true).empty());
    }
}

TEST_F (LegacyMigrationRoots, firstRunKeepsWhatIsThereAndReportsEachItem)
{
    // Of the four playback keys here only dawSyncEnabled is also set in the target below, so the
    // item still counts as migrated, with one pref reported as skipped.
    writeConfig (R"({"genres":[{"name":"House"}],"collections":{"bass":{"name":"Bass"}},
                    "stopPlaybackOnDrag":false,"stopPlaybackOnFocusLost":true,"playbackQuantization":"bar","dawSyncEnabled":true})");
    // Each file's text is its own name, so a copied file can be told from the "mine" already in
    // the target. a.json and b.json clash and c.json is new, which gives "2 existing file(s)
    // skipped".
    for (auto name : { "a.json", "b.json", "c.json" })
        write (legacy, juce::String ("midi_stacks/") + name, name);
    write (target, "sets/a.json", "mine");
    write (target, "sets/b.json", "mine");
    write (legacy, "loop_regions.json", "new regions");
    write (target, "loop_regions.json", "my regions");
    write (legacy, "midi_presets/x/p.json", "preset");

    {
        // The inner scope ends this settings object before the migration runs; the checks further
        // down read the target through a new one.
        const CorvaneSettings settings (target);
        settings.setGenres (juce::JSON::parse (R"([{"name":"Mine"}])"));
        settings.setDawSyncEnabled (false);
    }

    // The capture has to exist before the run starts, or the run's lines would be missed.
    ScopedLogCapture log;
    const auto results = runMigration (sources(), buildPlan (sources()), false);

    struct Expected
    {
        Item item;
        Status status;
        const char* message;
    };
    // Results come in a fixed order and only for planned items, so the database, the MIDI mappings
    // and the drum maps do not appear. An item made of several files or keys is migrated if at
    // least one was new; a single file or key that exists is skipped.
    const Expected expected[] = {
        { genres, skippedExists, "settings key already exists" },
        { collections, migrated, "" },
        { playbackPrefs, migrated, "1 pref(s) already set, skipped" },
        { sets, migrated, "2 existing file(s) skipped" },
        { loopRegions, skippedExists, "target already exists" },
        { midiPresets, migrated, "" },
    };
    // This must be an ASSERT: the loop runs to results.size() and indexes expected with it, so a
    // longer list would read past the array.
    ASSERT_EQ (results.size(), std::size (expected));
    for (size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE (itemLabel (expected[i].item));
        EXPECT_EQ (results[i].item, expected[i].item);
        EXPECT_EQ (results[i].status, expected[i].status);
        EXPECT_EQ (results[i].message, expected[i].message);
    }

    const CorvaneSettings settings (target);
    EXPECT_EQ (settings.getGenres()[0]["name"].toString(), "Mine");
    EXPECT_FALSE (settings.getDawSyncEnabled());
    EXPECT_EQ (settings.getPlaybackQuantization(), "bar");
    EXPECT_EQ (target.getChildFile ("sets/a.json").loadFileAsString(), "mine");
    EXPECT_EQ (target.getChildFile ("sets/c.json").loadFileAsString(), "c.json");
    EXPECT_EQ (target.getChildFile ("loop_regions.json").loadFileAsString(), "my regions");
    EXPECT_EQ (target.getChildFile ("midi_presets/x/p.json").loadFileAsString(), "preset");
    // A skipped set stays in the legacy folder, so the user's other version of it is not lost.
    EXPECT_TRUE (legacy.getChildFile ("midi_stacks/a.json").existsAsFile());

    EXPECT_TRUE (log.contains ("legacy migration: run start (overwrite=0) plan db=0 genres=1 collections=1 playbackPrefs=1 "
                               "sets=1 loop=1 mappings=0 presets=1 drumMappings=0)"));
    EXPECT_TRUE (log.contains ("legacy migration: sets -> migrated (2 existing file(s) skipped)"));
    // Migrated are collections, playback settings, sets and presets; skipped are genres and loop
    // regions. Together they make the six results.
    EXPECT_TRUE (log.contains ("legacy migration: run done -- 4 migrated, 2 skipped, 0 not found, 0 failed"));

    // Every set already there: the item is skipped as a whole.
    Plan setsOnly;
    // The first run copied c.json, so all three sets now exist in the target. With no file left to
    // copy, the status changes from migrated to skippedExists.
    setsOnly.sets = true;
    const auto again = runMigration (sources(), setsOnly, false);
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (again[0].status, skippedExists);
    EXPECT_EQ (again[0].message, "target files already exist");
}

TEST_F (LegacyMigrationRoots, reimportReplacesFilesAndSettingsKeys)
{
    writeConfig (R"({"genres":[{"name":"House"}]})");
    write (legacy, "loop_regions.json", "new regions");
    write (target, "loop_regions.json", "my regions");
    write (legacy, "midi_mappings.json", "new mappings");
    // Sets change folder on the way: midi_stacks in the legacy root becomes sets in the target.
    write (legacy, "midi_stacks/a.json", "new set");
    write (target, "sets/a.json", "old set");
    CorvaneSettings (target).setGenres (juce::JSON::parse (R"([{"name":"Mine"}])"));

    // The last argument turns overwriting on, so the loop regions, the set and the genres already
    // in the target no longer lead to skippedExists. The MIDI mappings have no counterpart there
    // and cover the plain copy in the same run.
    const auto results = runMigration (sources(), buildPlan (sources()), true);
    for (const auto& r : results)
        EXPECT_EQ (r.status, migrated) << itemLabel (r.item);
    EXPECT_EQ (target.getChildFile ("loop_regions.json").loadFileAsString(), "new regions");
    EXPECT_EQ (target.getChildFile ("midi_mappings.json").loadFileAsString(), "new mappings");
    EXPECT_EQ (target.getChildFile ("sets/a.json").loadFileAsString(), "new set");
    EXPECT_EQ (CorvaneSettings (target).getGenres()[0]["name"].toString(), "House");
}

TEST_F (LegacyMigrationRoots, aFailedCopyEndsItsItemKeepsEarlierFilesAndTheRunGoesOn)
{
    for (auto name : { "a.csv", "b.csv", "c.csv", "d.csv", "e.csv" })
        write (legacy, juce::String ("drum_mappings/") + name, name);
    // A folder where b.csv should go: nothing can replace it.
    write (target, "drum_mappings/b.csv/keep.txt", "x");
    write (legacy, "midi_mappings.json", "mappings");

    ScopedLogCapture log;
    // With overwriting on, the b.csv in the target is not passed over as existing; the copy is
    // tried and fails.
    const auto results = runMigration (sources(), buildPlan (sources()), true);

    const auto* drums = find (results, drumMappings);
    ASSERT_NE (drums, nullptr);
    EXPECT_EQ (drums->status, failed);
    EXPECT_EQ (drums->message, "could not copy b.csv");
    // Files are copied in name order and the item stops at the first failure: a.csv is kept, b.csv
    // fails, c.csv is never reached. The temporary made for b.csv must not stay behind either.
    EXPECT_EQ (target.getChildFile ("drum_mappings/a.csv").loadFileAsString(), "a.csv");
    EXPECT_FALSE (target.getChildFile ("drum_mappings/c.csv").exists());
    EXPECT_FALSE (target.getChildFile ("drum_mappings/b.csv.migration.tmp").exists());

    // The failure is confined to the drum maps; another item of the same run still succeeds.
    const auto* mappings = find (results, midiMappings);
    ASSERT_NE (mappings, nullptr);
    EXPECT_EQ (mappings->status, migrated);
    EXPECT_TRUE (log.contains ("legacy migration: drum mappings -> failed (could not copy b.csv)"));
}

TEST_F (LegacyMigrationRoots, aSafeCopyReplacesALeftoverTemporaryAndNeverLeavesAHalfTarget)
{
    write (legacy, "loop_regions.json", "new");
    write (target, "loop_regions.json", "old");
    // The temporary's name is fixed, the target's name plus ".migration.tmp", so one left by an
    // interrupted run lies exactly where the next copy wants to write.
    write (target, "loop_regions.json.migration.tmp", "half-written by a crash");

    ASSERT_TRUE (copyFileSafely (legacy.getChildFile ("loop_regions.json"), target.getChildFile ("loop_regions.json")));
    EXPECT_EQ (target.getChildFile ("loop_regions.json").loadFileAsString(), "new");
    EXPECT_FALSE (target.getChildFile ("loop_regions.json.migration.tmp").exists());

    // A source that cannot be read leaves the old target in place.
    EXPECT_FALSE (copyFileSafely (legacy.getChildFile ("missing.json"), target.getChildFile ("loop_regions.json")));
    EXPECT_EQ (target.getChildFile ("loop_regions.json").loadFileAsString(), "new");
    EXPECT_FALSE (target.getChildFile ("loop_regions.json.migration.tmp").exists());
}

TEST (LegacyMigrationValues, contentAndKeyTests)
{
    EXPECT_FALSE (hasContent ({}));
    EXPECT_FALSE (hasContent (juce::JSON::parse ("[]")));
    EXPECT_FALSE (hasContent (juce::JSON::parse ("{}")));
    EXPECT_FALSE (hasContent (juce::String()));
    // false and 0 are real values a user may have chosen, so only void, an empty string, an empty
    // array and an empty object count as no content. "[0]" has an element, and that is enough.
    EXPECT_TRUE (hasContent (false));
    EXPECT_TRUE (hasContent (0));
    EXPECT_TRUE (hasContent (juce::JSON::parse ("[0]")));

    EXPECT_EQ (statusText (1), "skipped (exists)");
    // Both functions take plain numbers, so one outside the known range needs a fallback: "?" for
    // a status, an empty label for an item.
    EXPECT_EQ (statusText (7), "?");
    EXPECT_EQ (itemLabel (3), "playback settings");
    EXPECT_EQ (itemLabel (9), "");

    const auto folder = juce::File::createTempFile ("settings-key");
    ASSERT_TRUE (folder.createDirectory());
    // No settings.json has been written yet, and a missing file has no keys. The same goes for a
    // file whose root is an array.
    EXPECT_FALSE (settingsHasKey (folder, "genres"));
    folder.getChildFile ("settings.json").replaceWithText ("[1]");
    EXPECT_FALSE (settingsHasKey (folder, "genres"));
    folder.getChildFile ("settings.json").replaceWithText (R"({"genres":null})");
    // The key's presence decides, not its value: null counts as set here, although hasContent
    // rejects a void value.
    EXPECT_TRUE (settingsHasKey (folder, "genres"));
    // Refused by the JSON reader (a number past a double's range), so as
    // unreadable.
    folder.getChildFile ("settings.json").replaceWithText (R"({"genres":null,"n":-)" + juce::String::repeatedString ("9", 310) + "}");
    EXPECT_FALSE (settingsHasKey (folder, "genres"));
    EXPECT_FALSE (settingsHasKey ({}, "genres"));
    folder.deleteRecursively();
}
} // namespace LegacyMigrationTest
