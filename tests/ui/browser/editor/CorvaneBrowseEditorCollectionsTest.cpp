// Choosing collections in the browser window on a real processor in a
// temporary home: the Ctrl/Cmd toggle, what is remembered for the next start,
// the folder selection a plain choice ends, the caption, and the collections
// list once it is connected to the window.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/scope/ActiveCollections.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"

#include <gtest/gtest.h>

namespace browse_editor_collections_test
{
// Registers itself on construction and removes itself on destruction, so the activity log never
// keeps a pointer to a recorder that is gone. It sees only what happens while it lives; the window
// already exists when a test declares one.
struct Recorder : CorvaneActivity::Sink
{
    Recorder() { CorvaneActivity::addSink (this); }
    ~Recorder() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        // Every other event is dropped, so the size of the list is the number of collection
        // choices and an index into it counts choices in order.
        if (event.name == "collection.select")
            events.push_back (event);
    }
    std::vector<CorvaneActivity::Event> events;
};

// The third member is always 0. The parameter matters for kinds such as genre and stays empty for
// fixed ones such as favorites.
ActiveCollection collection (int kind, const juce::String& param = {})
{
    return { kind, param, 0 };
}

// Member order carries the lifetimes: the temporary home is made before the processor and outlives
// it, and the window, which refers to the processor, is declared last.
class BrowseEditorCollections : public ::testing::Test
{
protected:
    BrowseEditorCollections()
    {
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Must come before the window is built, because the seams are handed to editors created
        // afterwards.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
    }

    ~BrowseEditorCollections() override
    {
        // The window goes while the processor it refers to is still alive. The seams are then
        // reset so that the next test's windows do not inherit them, and messages still queued are
        // delivered before the members are destroyed.
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // Keys keep the order of the active collections, so a comparison checks which one is primary
    // as well as which are active. With none active the result is an empty string.
    juce::String activeKeys() const
    {
        juce::StringArray keys;
        for (const auto& c : editor->fileList().getActiveCollections())
            keys.add (ActiveCollections::collectionKey (c));
        return keys.joinIntoString (",");
    }

    // Reads through a fresh settings object instead of asking the window, so it shows what was
    // stored. "none" stands for a lookup that found nothing.
    juce::String remembered() const
    {
        ActiveCollection stored;
        return BrowseSettings::getLastBrowseCollection (CorvaneSettings(), stored) ? ActiveCollections::collectionKey (stored)
                                                                                    : juce::String ("none");
    }

    // Describes the tab in front, which must exist: the result of getTab is dereferenced
    // unchecked.
    juce::String caption() const { return editor->fileList().getTab (editor->fileList().getActiveTabIndex())->caption; }

    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorCollections, CtrlClicksCombineAndOnlyThePrimaryIsRemembered)
{
    Recorder recorder;
    const auto favorites = collection (ActiveCollection::favorites);
    const auto recent = collection (ActiveCollection::recent);
    const auto unrated = collection (ActiveCollection::unrated);

    // The second argument tells a plain choice (false) from a Ctrl/Cmd one (true). Favorites comes
    // first and is therefore the primary.
    editor->collections().selectCollection (favorites, false);
    editor->collections().selectCollection (recent, true);
    EXPECT_EQ (activeKeys(), "static:favorites,static:recent");
    EXPECT_EQ (remembered(), "static:favorites");
    EXPECT_EQ (caption(), "Favorites AND Recent");

    editor->collections().selectCollection (unrated, true);   // same group as Favorites: replaced in place
    EXPECT_EQ (activeKeys(), "static:unrated,static:recent");
    editor->collections().selectCollection (unrated, true);   // added again: removed
    // Removing the primary promotes the one left: Recent was second and not remembered, and now it
    // is both primary and remembered.
    EXPECT_EQ (activeKeys(), "static:recent");
    EXPECT_EQ (remembered(), "static:recent");

    // Choosing All leaves no active collection at all, so the remembered one is cleared as well.
    editor->collections().selectCollection (collection (ActiveCollection::all), false);
    EXPECT_EQ (activeKeys(), "");
    EXPECT_EQ (remembered(), "none");
    EXPECT_EQ (caption(), "All Files");

    // Five calls, five events: removing a collection and choosing All are reported too. Index 3 is
    // the second choice of unrated, the one that removed it, and its values name Recent, the
    // collection that remained.
    ASSERT_EQ (recorder.events.size(), 5u);
    const auto& last = recorder.events[3];
    EXPECT_EQ (last.category, CorvaneActivity::Category::Collection);
    EXPECT_EQ (last.values, juce::StringArray ({ "2", "Recent" }));
}

TEST_F (BrowseEditorCollections, APlainChoiceEndsTheFolderSelectionAndAnAddedOneKeepsIt)
{
    FolderScope scope;
    scope.pathPrefixes.push_back ("/music/loops");
    editor->fileList().openFoldersInNewTab (scope, "loops");
    // Without a folder selection to begin with, the checks that it is kept and later ended would
    // prove nothing.
    ASSERT_FALSE (editor->fileList().getFolderScope().isEmpty());

    editor->collections().selectCollection (collection (ActiveCollection::genre, "House"), true);
    EXPECT_FALSE (editor->fileList().getFolderScope().isEmpty());
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()), juce::StringArray ("/music/loops"));
    EXPECT_EQ (caption(), "loops AND House");

    // House is already active here, yet a plain choice does not toggle it off: it stays as the
    // only filter and the folder ends. The remembered key has the parameter in lower case,
    // "genre:house".
    editor->collections().selectCollection (collection (ActiveCollection::genre, "House"), false);
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
    EXPECT_TRUE (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()).isEmpty());
    EXPECT_EQ (remembered(), "genre:house");
}

TEST_F (BrowseEditorCollections, TheConnectedListFollowsTheWindowAndActsOnIt)
{
    // Stored before the model is constructed, since the row numbers below count on this group
    // being open.
    BrowseSettings::setCollFlexibleExpanded (CorvaneSettings(), true);
    CollectionsListModel model { CorvaneSettings() };
    CollectionsListBox box { model };
    box.setSize (200, 400);
    editor->collections().wireCollectionsList (model, box);

    // The enabled smart collections, in id order, under their header.
    const int smartHeader = model.headerRowOfGroupAt (3);
    // An ASSERT because the rows below are counted from this header: with it at 7, the entries
    // take rows 8 to 14, which makes 15 rows, and "bass" is the second entry at row 9.
    ASSERT_EQ (smartHeader, 7);
    EXPECT_EQ (model.getRow (8)->collection.param, "arpeggios");
    EXPECT_EQ (model.getNumRows(), 8 + 7);

    model.handleRowClick (9, {}, 200, false, false);   // "bass"
    EXPECT_EQ (activeKeys(), "flexible:bass");
    EXPECT_EQ (caption(), "Bass");
    EXPECT_EQ (box.getSelectedRow(), 9);
    // Only the last flag differs from the click before; it makes the click add to the choice
    // instead of replacing it.
    model.handleRowClick (1, {}, 200, false, true);    // Favorites added
    EXPECT_EQ (activeKeys(), "flexible:bass,static:favorites");
    EXPECT_EQ (box.getSelectedRow(), 9);   // still the primary's row

    // A header dropped before the first group moves it there.
    box.onGroupDropped ("CollGroup:flexible", 0);
    EXPECT_EQ (BrowseSettings::getCollGroupOrder (CorvaneSettings()), "flexible,key,tempo,genre");
    // The header moves from row 7 to row 4, so "bass", two rows below it, goes from 9 to 6. The
    // selection follows the collection, not the row number.
    EXPECT_EQ (model.getRow (6)->collection.param, "bass");
    EXPECT_EQ (box.getSelectedRow(), 6);

    // Menus offer only what the window can do now.
    EXPECT_EQ (model.menuItemsFor (6).size(), 3u);   // Open in new tab, a separator, Pin to top
    const int tabs = editor->fileList().getNumTabs();
    model.onMenuAction (*model.getRow (6), CollectionsListModel::MenuAction::openInNewTab);
    EXPECT_EQ (editor->fileList().getNumTabs(), tabs + 1);
    // The earlier tab combined Bass with Favorites, so "Bass" alone shows that the new tab is in
    // front and holds just the collection of that row.
    EXPECT_EQ (caption(), "Bass");
}
} // namespace browse_editor_collections_test
