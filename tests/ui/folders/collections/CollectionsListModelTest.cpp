// The collections list without a window: rows, group order, expansion,
// chips, drop positions, clicks and menus.

#include "ui/folders/collections/CollectionsListModel.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/folders/scope/ActiveCollections.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace collections_list_model_test
{
// Runs the model alone against a settings folder in a temporary home. All models made within one
// test share the same settings object, so a second makeModel() shows what the first model stored.
// The callbacks installed by wire() capture the fixture, so a model must not outlive it; the tests
// keep theirs as locals.
struct CollectionsList : public ::testing::Test
{
    // The next two members are built from this one in turn, home to folder to settings, so their
    // order must stay.
    corvane::test::ScopedTestHome home;
    juce::File settingsFolder = home.home().getChildFile ("settings");
    CorvaneSettings settings { settingsFolder };
    std::vector<ActiveCollection> active;
    // Counts onRowsChanged. The rebuild inside makeModel() does not add to it, so a test starts at
    // 0 and sees just the changes it causes itself.
    int rowsChanged = 0;

    std::unique_ptr<CollectionsListModel> makeModel()
    {
        settingsFolder.createDirectory();
        auto model = std::make_unique<CollectionsListModel> (settings);
        // The callbacks go in before the rebuild because the genre and smart collection rows are
        // made from what they return.
        wire (*model);
        model->rebuildRows();
        return model;
    }

    void wire (CollectionsListModel& model)
    {
        model.getEnabledGenres = [] { return juce::StringArray { "House", "Hip-Hop" }; };
        // Two collections that the menus treat differently: "bass" counts as built in, "mine" as
        // the user's own, which can be edited, renamed and deleted.
        model.getEnabledSmartCollections = [] {
            FlexibleCollection a, b;
            a.id = "bass";
            a.name = "Bass";
            a.icon = "=";
            b.id = "mine";
            b.name = "Mine";
            b.icon = "*";
            return std::vector<FlexibleCollection> { a, b };
        };
        model.getActiveCollections = [this]() -> const std::vector<ActiveCollection>& { return active; };
        model.onRowsChanged = [this] { ++rowsChanged; };
    }

    // Joins all labels into one string, so a single comparison checks the number of rows, their
    // order and their text.
    static juce::String labelsOf (const CollectionsListModel& model)
    {
        juce::StringArray labels;
        for (const auto& row : model.getRows())
            labels.add (row.label);
        return labels.joinIntoString ("|");
    }

    // Its existence tells whether anything has been stored: a new model alone does not create it.
    juce::File settingsFile() const { return settingsFolder.getChildFile ("settings.json"); }
};

// The four rows above the groups, at indices 0 to 3. The first group header is therefore row 4
// whatever the group order is.
const juce::String fixedLabels = "All Files|Favorites|Recent|Unrated";

TEST_F (CollectionsList, AllCollapsedGivesEightRowsAndExpandingByKeyAddsTheTwelveRoots)
{
    auto model = makeModel();
    EXPECT_EQ (labelsOf (*model), fixedLabels + "|By Key|By Tempo|By Genre|Smart Collections");
    EXPECT_EQ (model->getNumRows(), 8);
    EXPECT_EQ (model->nonHeaderRowCount(), 4);

    model->toggleGroup (CollectionGroups::key);
    // The 4 fixed rows plus 12 roots; the four headers are not counted.
    EXPECT_EQ (model->nonHeaderRowCount(), 16);
    EXPECT_EQ (labelsOf (*model), fixedLabels + "|By Key|C|C#|D|D#|E|F|F#|G|G#|A|A#|B|By Tempo|By Genre|Smart Collections");
    EXPECT_EQ (rowsChanged, 1);
    EXPECT_TRUE (BrowseSettings::getCollKeyExpanded (settings));

    // The flag survives a new model, as at the next start.
    auto reloaded = makeModel();
    EXPECT_EQ (reloaded->nonHeaderRowCount(), 16);
}

TEST_F (CollectionsList, ExpandedGroupsListTheirItemsWithTheCollectionsTheyActivate)
{
    auto model = makeModel();
    // By Key stays collapsed, which gives these indices: tempo header 5 with its buckets at 6 to
    // 8, genre header 9 with House at 10 and Hip-Hop at 11, smart header 12 with Bass at 13 and
    // Mine at 14.
    for (int group : { CollectionGroups::tempo, CollectionGroups::genre, CollectionGroups::flexible })
        model->toggleGroup (group);
    EXPECT_EQ (labelsOf (*model), fixedLabels + "|By Key|By Tempo|Slow BPM (60-100)|Medium BPM (100-140)|High BPM (140+)"
                                                "|By Genre|House|Hip-Hop|Smart Collections|Bass|Mine");

    struct Case { const char* label; int kind; const char* param; int tempoIdx; };
    for (const auto& c : { Case { "High BPM (140+)", ActiveCollection::tempoBucket, "", 2 },
                           Case { "Hip-Hop", ActiveCollection::genre, "Hip-Hop", 0 },
                           Case { "Mine", ActiveCollection::flexible, "mine", 0 } })
    {
        const auto& rows = model->getRows();
        auto it = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.label == c.label; });
        ASSERT_NE (it, rows.end()) << c.label;
        // Each kind uses its own field: a tempo bucket is told by its zero-based index, so the
        // third one has 2 and an empty text, while a genre or smart collection is told by its text
        // and leaves the index at 0.
        EXPECT_EQ (it->collection, (ActiveCollection { c.kind, c.param, c.tempoIdx })) << c.label;
        EXPECT_EQ (model->indexOfCollection (it->collection), (int) std::distance (rows.begin(), it)) << c.label;
    }
    // A genre is found by its key, which ignores case.
    EXPECT_EQ (model->indexOfCollection ({ ActiveCollection::genre, "hip-hop", 0 }), 11);
    // The collection itself is valid, but only rows now in the list can be found.
    EXPECT_EQ (model->indexOfCollection ({ ActiveCollection::keyRoot, "C", 0 }), -1);   // By Key collapsed
}

TEST_F (CollectionsList, StoredGroupOrderIsTrimmedDeduplicatedAndCompleted)
{
    // Known names keep their stored order, unknown ones and repeats are dropped, and missing
    // groups follow in the default order key, tempo, genre, flexible. In the first case genre and
    // key remain, then tempo and flexible are added. Names are case-sensitive: "Genre,TEMPO"
    // matches nothing and gives the plain default.
    struct Case { const char* stored; const char* order; };
    for (const auto& c : { Case { " genre , key ,bogus,key", "genre,key,tempo,flexible" },
                           Case { "flexible,key", "flexible,key,tempo,genre" },
                           Case { "", "key,tempo,genre,flexible" },
                           Case { "Genre,TEMPO", "key,tempo,genre,flexible" } })
    {
        BrowseSettings::setCollGroupOrder (settings, c.stored);
        auto model = makeModel();
        EXPECT_EQ (CollectionGroups::formatOrder (model->getGroupOrder()), c.order) << c.stored;
    }

    // The same stored text once more, now to show that the rows follow the order and not just
    // getGroupOrder().
    BrowseSettings::setCollGroupOrder (settings, " genre , key ,bogus,key");
    auto model = makeModel();
    EXPECT_EQ (labelsOf (*model), fixedLabels + "|By Genre|By Key|By Tempo|Smart Collections");
}

TEST_F (CollectionsList, MovingAGroupOntoItsOwnPlaceWritesNothing)
{
    auto model = makeModel();
    // Guards the check below: if the file were already there, its existence would say nothing
    // about the moves.
    ASSERT_FALSE (settingsFile().existsAsFile());

    // Group 2 (genre) at position 2 or 3 stays where it is.
    model->moveGroup (CollectionGroups::genre, 3);
    model->moveGroup (CollectionGroups::genre, 2);
    EXPECT_FALSE (settingsFile().existsAsFile());
    EXPECT_EQ (rowsChanged, 0);

    model->moveGroup (CollectionGroups::genre, 0);
    EXPECT_EQ (BrowseSettings::getCollGroupOrder (settings), "genre,key,tempo,flexible");
    EXPECT_EQ (labelsOf (*model), fixedLabels + "|By Genre|By Key|By Tempo|Smart Collections");
    EXPECT_EQ (rowsChanged, 1);

    // The last gap is 4, so 9 is taken as the end: genre leaves the front and lands behind
    // flexible.
    model->moveGroup (CollectionGroups::genre, 9);   // clamped to the end
    EXPECT_EQ (BrowseSettings::getCollGroupOrder (settings), "key,tempo,flexible,genre");
}

TEST_F (CollectionsList, DropPositionsCountTheHeadersAboveTheNearestBoundary)
{
    auto model = makeModel();
    model->toggleGroup (CollectionGroups::tempo);   // rows: 4 key, 5 tempo, 6-8 buckets, 9 genre, 10 flexible

    struct Case { int boundary; int position; };
    // Boundary n is the line above row n, and the answer is the number of headers above it.
    // Boundary 8 has the headers at rows 4 and 5 above it and gives 2; boundary 11 is the end of
    // the 11 rows and gives 4. A boundary of -1 counts as the top.
    for (const auto& c : { Case { -1, 0 }, Case { 0, 0 }, Case { 4, 0 },   // upper half of the first header
                           Case { 5, 1 }, Case { 6, 2 }, Case { 8, 2 },    // among tempo's items: after tempo
                           Case { 9, 2 }, Case { 10, 3 }, Case { 11, 4 } })
        EXPECT_EQ (model->groupInsertIndexAtBoundary (c.boundary), c.position) << c.boundary;

    // The way back, with the fields of Case reused: boundary holds a group position and position
    // the expected row. Tempo's open items push genre from row 6 to 9. Positions from 4 on give
    // the row count, 11.
    for (const auto& c : { Case { 0, 4 }, Case { 1, 5 }, Case { 2, 9 }, Case { 3, 10 }, Case { 4, 11 }, Case { 7, 11 } })
        EXPECT_EQ (model->groupIndexToRow (c.boundary), c.position) << c.boundary;
}

TEST_F (CollectionsList, GroupKeysToggleOnlyTheNamedGroup)
{
    auto model = makeModel();
    model->setGroupExpandedByKey ("CollGroup:tempo", true);
    EXPECT_TRUE (model->isGroupExpanded (CollectionGroups::tempo));
    for (const char* key : { "CollGroup:Tempo", "CollGroup:", "tempo", "Group:key", "CollGroup:bogus" })
        model->setGroupExpandedByKey (key, true);
    // The 4 fixed rows and the 3 tempo buckets. Had "Group:key" been accepted, the 12 roots would
    // be here too.
    EXPECT_EQ (model->nonHeaderRowCount(), 7);

    EXPECT_EQ (model->getDragSourceDescription (juce::SparseSet<int> {}).toString(), "");
    juce::SparseSet<int> header, item, two;
    // Ranges exclude their end: { 5, 6 } is the tempo header alone, { 6, 7 } its first bucket, and
    // { 4, 6 } the two headers 4 and 5. Only a single header can be dragged; a void description
    // keeps the list from starting a drag.
    header.addRange ({ 5, 6 });
    item.addRange ({ 6, 7 });
    two.addRange ({ 4, 6 });
    EXPECT_EQ (model->getDragSourceDescription (header).toString(), "CollGroup:tempo");
    EXPECT_TRUE (model->getDragSourceDescription (item).isVoid());
    EXPECT_TRUE (model->getDragSourceDescription (two).isVoid());
}

TEST_F (CollectionsList, ClicksOnTheByKeyChipsSwitchTheModeAndLeaveTheGroupAlone)
{
    auto model = makeModel();
    int modeChanges = 0;
    model->onKeyModeChanged = [&] { ++modeChanges; };
    const int width = 200, height = CollectionsListModel::rowHeight;   // chips at x 127..156 and 161..190
    const int keyHeader = 4;

    // The two clicks hit the outermost pixels, 127 and 190, so both edges belong to the chips.
    // They are independent switches: the second click adds minor and leaves major on, which takes
    // the root mode from 1 (major only) to 0.
    model->handleRowClick (keyHeader, { 127, 3 }, width, false, false);
    EXPECT_TRUE (model->getKeyShowMajor());
    EXPECT_EQ (model->getKeyRootMode(), 1);
    model->handleRowClick (keyHeader, { 190, 17 }, width, false, false);
    EXPECT_EQ (model->getKeyRootMode(), 0);   // both on
    EXPECT_EQ (modeChanges, 2);
    EXPECT_FALSE (model->isGroupExpanded (CollectionGroups::key));
    EXPECT_TRUE (BrowseSettings::getKeyShowMajor (settings));
    EXPECT_TRUE (BrowseSettings::getKeyShowMinor (settings));

    // The gap between the chips and the chevron toggle the group.
    model->handleRowClick (keyHeader, { 158, 10 }, width, false, false);
    EXPECT_TRUE (model->isGroupExpanded (CollectionGroups::key));
    model->handleRowClick (keyHeader, { 9, 10 }, width, false, false);
    EXPECT_FALSE (model->isGroupExpanded (CollectionGroups::key));
    EXPECT_EQ (modeChanges, 2);

    using Chip = CollectionsListModel::HeaderChip;
    // The chips' limits to the pixel: x 156 is the last column of the major chip and 157 is
    // already the gap; y 2 is the first line of a chip and 1 is above it.
    EXPECT_EQ (CollectionsListModel::keyChipAt ({ 156, 17 }, width, height), Chip::major);
    EXPECT_EQ (CollectionsListModel::keyChipAt ({ 157, 10 }, width, height), Chip::none);
    EXPECT_EQ (CollectionsListModel::keyChipAt ({ 161, 2 }, width, height), Chip::minor);
    EXPECT_EQ (CollectionsListModel::keyChipAt ({ 161, 1 }, width, height), Chip::none);
}

TEST_F (CollectionsList, TheGenreEditorChipActsOnlyWhileShownAndNamesItselfInItsTooltip)
{
    auto model = makeModel();
    int opened = 0;
    model->onOpenGenreEditor = [&] { ++opened; };
    const int width = 184, height = CollectionsListModel::rowHeight;
    const int genreHeader = 6, keyHeader = 4;
    ASSERT_EQ (model->getRow (genreHeader)->group, CollectionGroups::genre);
    const auto chip = CollectionsListModel::genreEditorChipArea (width, height);
    // An empty area would make the clicks at its centre meaningless.
    ASSERT_FALSE (chip.isEmpty());
    using Chip = CollectionsListModel::HeaderChip;

    // Hidden (the section header holds the button): the row only toggles.
    EXPECT_EQ (model->chipAt (genreHeader, chip.getCentre(), width, height), Chip::none);
    model->handleRowClick (genreHeader, chip.getCentre(), width, false, false);
    EXPECT_TRUE (model->isGroupExpanded (CollectionGroups::genre));
    // Collapses the group again, so that the later check can tell that a click on the shown chip
    // does not expand it.
    model->toggleGroup (CollectionGroups::genre);
    EXPECT_EQ (opened, 0);

    ASSERT_TRUE (model->setGenreEditorChipShown (true));
    // The result says whether the state changed, so a caller can skip the repaint on a repeated
    // call.
    EXPECT_FALSE (model->setGenreEditorChipShown (true)) << "no change, no repaint";
    EXPECT_EQ (model->chipAt (genreHeader, chip.getCentre(), width, height), Chip::genreEditor);
    EXPECT_EQ (model->chipAt (genreHeader, { chip.getX() - 1, chip.getCentreY() }, width, height), Chip::none);
    // Compared with "not the genre editor" rather than with none, because this header has chips of
    // its own that may lie at the same point.
    EXPECT_NE (model->chipAt (keyHeader, chip.getCentre(), width, height), Chip::genreEditor)
        << "only the By Genre row carries it";
    model->handleRowClick (genreHeader, chip.getCentre(), width, false, false);
    EXPECT_EQ (opened, 1);
    EXPECT_FALSE (model->isGroupExpanded (CollectionGroups::genre));

    EXPECT_EQ (model->getTooltipForRow (genreHeader), "");
    // The tooltip depends on the stored hover and not on a mouse position: the chip was already
    // shown one line earlier, and the text was still empty.
    model->setChipHover (Chip::genreEditor);
    EXPECT_EQ (model->getTooltipForRow (genreHeader), "Open Genre Editor");
    EXPECT_EQ (model->getTooltipForRow (keyHeader), "");
    // Hiding it drops a hover left on it.
    model->setGenreEditorChipShown (false);
    EXPECT_EQ (model->getChipHover(), Chip::none);
    EXPECT_EQ (model->getTooltipForRow (genreHeader), "");
}

TEST_F (CollectionsList, CollectionClicksReportTheRowsCollectionAndTheModifier)
{
    auto model = makeModel();
    model->toggleGroup (CollectionGroups::genre);
    std::vector<std::pair<juce::String, bool>> clicks;
    model->onCollectionClicked = [&] (const ActiveCollection& c, bool additive) {
        clicks.emplace_back (ActiveCollections::collectionKey (c), additive);
    };

    model->handleRowClick (1, {}, 200, false, false);
    // With By Genre open, its header is row 6, House 7 and Hip-Hop 8.
    model->handleRowClick (8, {}, 200, false, true);    // Hip-Hop, Ctrl held
    model->handleRowClick (99, {}, 200, false, false);  // outside the list
    model->handleRowClick (-1, {}, 200, false, false);
    ASSERT_EQ (clicks.size(), 2u);
    EXPECT_EQ (clicks[0], std::make_pair (juce::String ("static:favorites"), false));
    EXPECT_EQ (clicks[1], std::make_pair (juce::String ("genre:hip-hop"), true));
    // The two clicks outside the list report nothing and also leave the last valid selection in
    // place.
    EXPECT_EQ (model->getSelectedRow(), 8);
}

TEST_F (CollectionsList, MenusOfferWhatEachRowCanDo)
{
    auto model = makeModel();
    model->toggleGroup (CollectionGroups::key);
    model->toggleGroup (CollectionGroups::flexible);
    auto idsOf = [&] (int row) {
        juce::StringArray ids;
        for (const auto& [id, text] : model->menuItemsFor (row))
            ids.add (id == 0 ? juce::String ("-") : juce::String (id) + " " + text);
        return ids.joinIntoString (",");
    };
    // By Key's roots fill rows 5 to 16, so By Tempo is at 17, By Genre at 18 and the smart
    // collections header at 19, with its two items after it.
    const int keyC = 5, recentRow = 2, byGenre = 18, bass = 20, mine = 21;
    EXPECT_EQ (idsOf (keyC), "10 Open in new tab,-,1 Pin to top");
    EXPECT_EQ (idsOf (recentRow), "10 Open in new tab,-,1 Pin to top,-,20 Clear Recent Files...");
    EXPECT_EQ (idsOf (bass), "11 Open in new tab,-,10 Pin to top");   // built in
    EXPECT_EQ (idsOf (mine), "11 Open in new tab,-,10 Pin to top,-,1 Edit...,2 Rename...,-,3 Delete");
    EXPECT_EQ (idsOf (byGenre), "1 Open Genre Wizard...");
    EXPECT_EQ (idsOf (4), "");   // By Key header

    using Action = CollectionsListModel::MenuAction;
    // Ids have a meaning only together with their row: 10 opens a tab on a key row but pins a
    // smart collection, and 1 is pin, edit or the genre wizard. An id that the row's menu does not
    // offer gives no action.
    EXPECT_EQ (model->menuActionFor (keyC, 10), Action::openInNewTab);
    EXPECT_EQ (model->menuActionFor (keyC, 1), Action::pin);
    EXPECT_EQ (model->menuActionFor (mine, 10), Action::pin);
    EXPECT_EQ (model->menuActionFor (mine, 1), Action::edit);
    EXPECT_EQ (model->menuActionFor (recentRow, 20), Action::clearRecent);
    EXPECT_EQ (model->menuActionFor (byGenre, 1), Action::openGenreWizard);
    EXPECT_EQ (model->menuActionFor (bass, 3), std::nullopt);   // not offered on a built-in
    EXPECT_EQ (model->menuActionFor (keyC, 20), std::nullopt);

    // What the window cannot do yet is left out, with the separators around it.
    model->isMenuActionAvailable = [] (Action a) { return a == Action::openInNewTab || a == Action::clearRecent; };
    EXPECT_EQ (idsOf (recentRow), "10 Open in new tab,-,20 Clear Recent Files...");
    EXPECT_EQ (idsOf (mine), "11 Open in new tab");
    EXPECT_EQ (idsOf (byGenre), "");
    EXPECT_EQ (model->menuActionFor (mine, 1), std::nullopt);
    EXPECT_EQ (model->menuActionFor (mine, 11), Action::openInNewTab);
}
} // namespace collections_list_model_test
