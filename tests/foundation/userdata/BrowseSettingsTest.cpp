// The browser's saved tabs, pinned items, folder paths and recent references
// in "settings.json".

#include "support/JsonNesting.h"
#include "support/TestEnvironment.h"

#include "foundation/AppDataFolders.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <gtest/gtest.h>

namespace
{
// Records and lists are pushed through the settings file in both directions. Tests store
// hand-written JSON to see which entries the loaders keep, then save from code and look at the raw
// members to see what was written and what was left alone. The recurring rules are that malformed
// entries are dropped one at a time, that an older key is used when the newer one is unusable, and
// that a save leaves the file's other members in place. The tests near the end cover helpers that
// work without the settings object: folder config reading, language codes and data folder paths.
class BrowseState : public ::testing::Test
{
protected:
    // This overwrites the complete file, so a test that wants to see a member survive a save must
    // include that member in the text it stores.
    void store (const juce::String& json)
    {
        ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json));
    }

    // Reading past the getters makes visible what they would filter or replace, such as an older
    // key that is still in the file.
    juce::var storedMember (const juce::String& key) { return settings.load()[juce::Identifier (key)]; }

    // The settings object below is built from this one, so the two declarations can't change
    // places.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.home().getChildFile ("state") };
};
} // namespace

// One bad entry must not cost the user the rest of the tabs. Of the four array entries here, the
// number and the text are skipped and the two objects are loaded.
TEST_F (BrowseState, TabsAreReadLeniently)
{
    // The member exists but is not an array, which reads as no tabs at all.
    store (R"({"browseTabs": 3})");
    EXPECT_TRUE (BrowseSettings::loadBrowseTabs (settings).empty());

    store (R"({"browseTabs": [4, {"kind": "genre", "param": "House",
                                  "folderIds": [0, 5, 5, 7], "folderPathPrefixes": ["", "/a", "/a"],
                                  "similarityScores": {"17": 0.5, "x": 0.25}}, "text",
                              {"folderIds": 3, "folderId": 12, "folderPathPrefix": "/b"}]})");
    const auto tabs = BrowseSettings::loadBrowseTabs (settings);
    ASSERT_EQ (tabs.size(), 2u);
    EXPECT_EQ (tabs[0].kind, "genre");
    EXPECT_EQ (tabs[0].param, "House");
    EXPECT_EQ (tabs[0].sortColumnId, 0) << "absent members read as 0, not as a new record's default";
    EXPECT_FALSE (tabs[0].sortForwards);
    // From [0, 5, 5, 7] the zero and the repeated 5 are dropped and the order is kept. The
    // prefixes follow the same rule, with the empty text in place of zero.
    EXPECT_EQ (tabs[0].folderScope.folderIds, (std::vector<juce::int64> { 5, 7 }));
    EXPECT_EQ (tabs[0].folderScope.pathPrefixes, (std::vector<juce::String> { "/a" }));
    // Score keys are file ids written as text. The key "x" is no number, so it turns into id 0,
    // and its score is kept under that id.
    EXPECT_EQ (tabs[0].similarityScores, (std::vector<std::pair<juce::int64, float>> { { 17, 0.5f }, { 0, 0.25f } }));
    EXPECT_EQ (tabs[1].folderScope.folderIds, (std::vector<juce::int64> { 12 })) << "a non-array falls back to the older key";
    // This tab has no list of prefixes, so the single older member supplies the only one.
    EXPECT_EQ (tabs[1].folderScope.pathPrefixes, (std::vector<juce::String> { "/b" }));
}

TEST_F (BrowseState, ASavedTabReadsBackWithEveryFieldAndOtherKeysStayInPlace)
{
    // The tabs member sits between two others so that the test can see both whether its position
    // is kept and whether its neighbours survive.
    store (R"({"first": 1, "browseTabs": [], "last": true})");

    // The numbers and texts are chosen so that a field left out or swapped on the way through the
    // file changes one of the comparisons below.
    SavedBrowseTab tab;
    tab.kind = "keyRoot";
    tab.param = "F#";
    tab.tempoIdx = 2;
    tab.folderScope.addFolderId (9);
    tab.folderScope.addPathPrefix ("/music/A");
    tab.search = "bass 120";
    tab.sortColumnId = 4;
    tab.sortForwards = false;
    tab.columnFilters = juce::JSON::parse (R"({"tempo": {"type": 1, "exact": 90}})");
    tab.similarityActive = tab.similarityIsRandomSet = tab.similarityPreserveOrder = tab.randomSetActive = true;
    tab.similaritySourceName = "src.mid";
    tab.randomSetDrums = 1;
    tab.randomSetBass = 2;
    tab.randomSetChords = 3;
    tab.randomSetMelodies = 4;
    tab.randomSetKey = "Am";
    // This id needs more than 32 bits, as does the second result id below. A narrowing anywhere
    // between the record and the file would change them.
    tab.randomSetReferenceId = 5000000000LL;
    tab.similarityResultIds = { 3, 5000000001LL };
    tab.similarityScores = { { 3, 0.75f } };
    // The second record is left as built, so that its defaults can be checked after the round
    // trip.
    BrowseSettings::saveBrowseTabs (settings, { tab, SavedBrowseTab() });

    // Index 1 is the place the member had in the stored text. Had the save removed and re-added
    // it, it would have moved behind "last". The var returned by load() is a temporary that holds
    // the object, so the whole chain stays in one expression.
    EXPECT_EQ (settings.load().getDynamicObject()->getProperties().getName (1).toString(), "browseTabs");
    EXPECT_TRUE ((bool) storedMember ("last"));

    const auto loaded = BrowseSettings::loadBrowseTabs (settings);
    ASSERT_EQ (loaded.size(), 2u);
    const auto& t = loaded[0];
    EXPECT_EQ (juce::JSON::toString (t.columnFilters, true), juce::JSON::toString (tab.columnFilters, true));
    // Joining the five texts in a fixed order checks them all at once and also catches two that
    // have traded places.
    EXPECT_EQ (t.kind + t.param + t.search + t.similaritySourceName + t.randomSetKey, "keyRootF#bass 120src.midAm");
    EXPECT_EQ (std::vector<int> ({ t.tempoIdx, t.sortColumnId, t.randomSetDrums, t.randomSetBass, t.randomSetChords, t.randomSetMelodies }),
               std::vector<int> ({ 2, 4, 1, 2, 3, 4 }));
    EXPECT_FALSE (t.sortForwards);
    EXPECT_TRUE (t.similarityActive && t.similarityIsRandomSet && t.similarityPreserveOrder && t.randomSetActive);
    EXPECT_EQ (t.randomSetReferenceId, 5000000000LL);
    EXPECT_EQ (t.similarityResultIds, tab.similarityResultIds);
    // Exact comparison of the float works because 0.75 has an exact binary form.
    EXPECT_EQ (t.similarityScores, tab.similarityScores);
    EXPECT_EQ (t.folderScope.folderIds, tab.folderScope.folderIds);
    EXPECT_EQ (t.folderScope.pathPrefixes, tab.folderScope.pathPrefixes);
    EXPECT_EQ (loaded[1].sortColumnId, 2) << "a record built in code keeps its defaults through a save";
}

// The two lists treat empty paths differently: the expanded list returns them as stored, and the
// selected list drops them when it is set.
TEST_F (BrowseState, FolderListsKeepTheirOwnRules)
{
    store (R"({"browseFolderExpandedPaths": ["", "/a"], "browseFolderSelectedPaths": [], "browseFolderSelectedPath": "/old"})");
    EXPECT_EQ (BrowseSettings::getBrowseFolderExpandedPaths (settings), juce::StringArray ({ "", "/a" }));
    EXPECT_TRUE (BrowseSettings::getBrowseFolderSelectedPaths (settings).isEmpty()) << "an empty array does not fall back";

    // With the list member absent, the single older path is returned as a list of one. An empty
    // list, as above, counts as a real answer: nothing is selected.
    store (R"({"browseFolderSelectedPath": "/old"})");
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), juce::StringArray ({ "/old" }));
    BrowseSettings::setBrowseFolderSelectedPaths (settings, { "/new", "" });
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), juce::StringArray ({ "/new" }));
    EXPECT_EQ (storedMember ("browseFolderSelectedPath").toString(), "/old") << "the older key is left in place";
}

// An item must say what it is and where to find it, and either an id or a path will do for the
// second part. Of five entries, the first has no kind, the second has neither id nor path, and the
// number is no object, which leaves two.
TEST_F (BrowseState, PinnedItemsNeedAKindAndAnIdOrAPath)
{
    store (R"({"browsePinnedItems": [{"kind": "", "id": "1", "path": "/a"}, {"kind": "subfolder", "id": "", "path": ""},
                                     {"kind": "subfolder", "path": "/b"}, 7, {"kind": "builtIn", "id": "genre:House"}]})");
    const auto items = BrowseSettings::getBrowsePinnedItems (settings);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].path, "/b");
    EXPECT_EQ (items[1].id, "genre:House");

    BrowseSettings::setBrowsePinnedItems (settings, { { "folderRoot", "3", "/c" } });
    // The exact text also fixes the member names and their order in the file.
    EXPECT_EQ (juce::JSON::toString (storedMember ("browsePinnedItems"), true), R"([{"kind": "folderRoot", "id": "3", "path": "/c"}])");
}

TEST_F (BrowseState, RecentReferencesKeepFiveNonEmptyEntries)
{
    store (R"({"browseChordFitRecentRefs": ["", "/1", "/2", "/3", "/4", "/5", "/6"]})");
    // On reading, empty entries are dropped before the limit applies: the leading empty text takes
    // no place, so "/1" to "/5" all fit and only "/6" is cut.
    EXPECT_EQ (BrowseSettings::getBrowseChordFitRecentRefs (settings), juce::StringArray ({ "/1", "/2", "/3", "/4", "/5" }));

    // On writing, the limit comes first. The empty text uses up one of the five places, so "/e"
    // falls outside and four entries are stored.
    BrowseSettings::setBrowseChordFitRecentRefs (settings, { "/a", "", "/b", "/c", "/d", "/e" });
    EXPECT_EQ (juce::JSON::toString (storedMember ("browseChordFitRecentRefs"), true), R"(["/a", "/b", "/c", "/d"])")
        << "the first five entries, without the empty one";
}

// The same two orders of filtering and limiting as for the references, with a limit of twenty.
TEST_F (BrowseState, RecentSearchTermsKeepTwentyNonEmptyEntries)
{
    juce::StringArray stored;
    for (int i = 0; i < 25; ++i)
        stored.add ("term" + juce::String (i));
    // The list is turned into JSON by the library, so the quoting is right without spelling out 25
    // terms by hand.
    store ("{\"recentSearchTerms\": " + juce::JSON::toString (juce::var (stored), true) + "}");
    const auto read = BrowseSettings::getRecentSearchTerms (settings);
    ASSERT_EQ (read.size(), 20);
    EXPECT_EQ (read[19], "term19");

    store (R"({"recentSearchTerms": ["", "kick", ""]})");
    EXPECT_EQ (BrowseSettings::getRecentSearchTerms (settings), juce::StringArray ({ "kick" }));

    // The list now runs term0, an empty text, term1 and on. Its first twenty entries end with
    // term18, and without the empty one nineteen remain, so term18 is at index 18.
    stored.insert (1, "");
    BrowseSettings::setRecentSearchTerms (settings, stored);
    const auto written = storedMember ("recentSearchTerms");
    ASSERT_TRUE (written.isArray());
    EXPECT_EQ (written.size(), 19) << "the first twenty entries, without the empty one";
    EXPECT_EQ (written[18].toString(), "term18");
}

// The getter reports success through its return value and fills the argument only then, so a
// caller may keep a fallback in it.
TEST_F (BrowseState, TheLastCollectionNeedsAKindAndIsNotRangeChecked)
{
    ActiveCollection collection;
    collection.param = "untouched";

    // The three ways to have no collection: the member is absent, it is an object without a kind,
    // or it is not an object.
    for (const char* json : { R"({})", R"({"lastBrowseCollection": {"param": "House"}})", R"({"lastBrowseCollection": 6})" })
    {
        store (json);
        EXPECT_FALSE (BrowseSettings::getLastBrowseCollection (settings, collection)) << json;
        EXPECT_EQ (collection.param, "untouched") << json;
    }

    // The kind 9 is past the named ones, 0 to 7, yet is handed over as it is; callers have to cope
    // with an unknown kind themselves. The old text in param is overwritten, not merged.
    store (R"({"lastBrowseCollection": {"kind": 9}})");
    ASSERT_TRUE (BrowseSettings::getLastBrowseCollection (settings, collection));
    EXPECT_EQ (collection.kind, 9);
    EXPECT_EQ (collection.param, "") << "absent members read empty";

    store (R"({"first": 1})");
    BrowseSettings::setLastBrowseCollection (settings, { ActiveCollection::tempoBucket, "p", 2 });
    EXPECT_EQ (juce::JSON::toString (storedMember ("lastBrowseCollection"), true), R"({"kind": 5, "param": "p", "tempoIdx": 2})");
    ActiveCollection read;
    ASSERT_TRUE (BrowseSettings::getLastBrowseCollection (settings, read));
    EXPECT_EQ (read, (ActiveCollection { ActiveCollection::tempoBucket, "p", 2 }));

    BrowseSettings::clearLastBrowseCollection (settings);
    // Asking for the property itself tells a removed member from one that was set to null, which
    // the getter's result would not.
    EXPECT_FALSE (settings.load().getDynamicObject()->hasProperty ("lastBrowseCollection"));
    EXPECT_EQ ((int) storedMember ("first"), 1);
}

TEST_F (BrowseState, TheLastSmartCollectionIdIsTextAndEmptyWhenAbsent)
{
    store (R"({"first": 1})");
    EXPECT_EQ (BrowseSettings::getLastSmartCollectionId (settings), "");
    BrowseSettings::setLastSmartCollectionId (settings, "bossa_user_defined");
    EXPECT_EQ (BrowseSettings::getLastSmartCollectionId (settings), "bossa_user_defined");
    EXPECT_EQ ((int) storedMember ("first"), 1);

    // An empty id is stored as an empty text, not removed.
    BrowseSettings::setLastSmartCollectionId (settings, {});
    // The getter returns "" in either case, so only the raw member shows that a text is there: an
    // absent one would be void.
    EXPECT_TRUE (storedMember ("lastSmartCollectionId").isString());
    EXPECT_EQ (BrowseSettings::getLastSmartCollectionId (settings), "");
}

TEST_F (BrowseState, SavedTabsNameTheCollectionKindExactly)
{
    // Each kind has to survive the trip to its name and back, since saved tabs hold the name and
    // not the number.
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ (ActiveCollection::kindFromName (ActiveCollection::kindName (kind)), kind);
    EXPECT_EQ (ActiveCollection::kindName (ActiveCollection::keyRoot), "keyRoot");
    // An unknown number and an unknown name both end at "all", so a bad value widens the view and
    // never fails.
    EXPECT_EQ (ActiveCollection::kindName (8), "all");
    EXPECT_EQ (ActiveCollection::kindFromName ("Genre"), ActiveCollection::all) << "case matters";
    EXPECT_EQ (ActiveCollection::kindFromName (""), ActiveCollection::all);
}

TEST_F (BrowseState, ThePreviousGenerationsConfigIsReadUnlessTheJsonReaderRefusesIt)
{
    // This file lies directly in the test home, next to the "state" folder and not inside it.
    const auto config = home.home().getChildFile ("config.json");
    ASSERT_TRUE (config.replaceWithText (R"({"watchedFolders": ["/music"]})"));
    EXPECT_EQ (readFolderConfigJson ("watchedFolders", config)[0].toString(), "/music");

    // A number past a double's range, nesting past the reader's limit, a
    // missing file.
    ASSERT_TRUE (config.replaceWithText (R"({"watchedFolders": ["/music"], "n": )" + juce::String::repeatedString ("9", 310) + "}"));
    // 310 nines are about 1e310, past the largest double of roughly 1.8e308. The watched folders
    // come first and are well formed, yet they are not returned: a refused file gives nothing, not
    // a part.
    EXPECT_TRUE (readFolderConfigJson ("watchedFolders", config).isVoid());
    ASSERT_TRUE (config.replaceWithText (R"({"watchedFolders": ["/music"], "n": )" + corvane::test::nestingFromDepth (1, false) + "}"));
    EXPECT_TRUE (readFolderConfigJson ("watchedFolders", config).isVoid());
    // Only the flag passed to the helper differs from the call before. With false the reader
    // refuses the nesting, with true it accepts it and the folders come through.
    ASSERT_TRUE (config.replaceWithText (R"({"watchedFolders": ["/music"], "n": )" + corvane::test::nestingFromDepth (1, true) + "}"));
    EXPECT_EQ (readFolderConfigJson ("watchedFolders", config)[0].toString(), "/music");
    EXPECT_TRUE (readFolderConfigJson ("watchedFolders", home.home().getChildFile ("none.json")).isVoid());
}

TEST (BrowseSharedValues, UiLanguageKeepsOnlyTheExactCodes)
{
    for (const char* kept : { "auto", "en", "ja", "uk" })
        EXPECT_EQ (normalizeUiLanguage (kept), kept);
    // Upper case, an unlisted code, an empty text and a leading space all give "auto"; nothing is
    // trimmed or lowercased first.
    for (const char* other : { "JA", "zh", "", " en" })
        EXPECT_EQ (normalizeUiLanguage (other), "auto") << other;
}

TEST (BrowseSharedValues, ChildrenOfThePreviousGenerationsFolderAreNamedWhetherOrNotTheyExist)
{
    corvane::test::ScopedTestHome home;
    // The test creates neither "db" nor the file in it and still expects a full path, so a
    // non-empty result is no proof that the file exists. The expected value is built one level at
    // a time, which shows that the slash in the argument separates folders.
    EXPECT_EQ (childOfDataFolderIfPresent ("db/Library.db"),
               getRoamingAppDataRoot().getChildFile ("db").getChildFile ("Library.db").getFullPathName());
}

TEST_F (BrowseState, NumbersBeyondTheirRangeReadAsNone)
{
    // Found by fuzzing: a tab whose tempo index is 1e300, converted to an int
    // before any check. Beside it, numbers JUCE's conversion would wrap.
    const auto found = corvane::test::fixturesFolder().getChildFile ("browse_settings__ub-float-cast-overflow").loadFileAsString();
    // The second text aims at silent wrapping: 4294967297 is 2^32 + 1 and would turn into 1 if cut
    // to 32 bits, and -1e19 lies below even the 64-bit range. Each must read as 0.
    for (const auto& json : { found, juce::String (R"({"browseTabs":[{"kind":"all","tempoIdx":4294967297,"sortColumnId":-1e19,)"
                                                   R"("randomSetReferenceId":1e300,"folderIds":[1e300, 4]}]})") })
    {
        store (json);
        const auto tabs = BrowseSettings::loadBrowseTabs (settings);
        // A number out of range costs only its own field. The tab is still loaded, with its kind
        // intact.
        ASSERT_EQ (tabs.size(), 1u) << json;
        EXPECT_EQ (tabs[0].kind, "all");
        EXPECT_EQ (tabs[0].tempoIdx, 0) << json;
        EXPECT_EQ (tabs[0].sortColumnId, 0) << json;
        EXPECT_EQ (tabs[0].randomSetReferenceId, 0) << json;
    }
}
