// The window's column filters end to end: a popup's Apply and Clear, the
// chips bar's remove and clear-all, the header marks, the saved filters and
// the activity they record.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/filters/ColumnFilterPopups.h"
#include "ui/browser/filters/FilterableBrowseHeader.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace browse_editor_filters_test
{
struct Recorder : CorvaneActivity::Sink
{
    Recorder() { CorvaneActivity::addSink (this); }
    ~Recorder() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { names.add (event.name); }
    juce::StringArray names;
};

class BrowseEditorFilters : public ::testing::Test
{
protected:
    BrowseEditorFilters()
    {
        seams.legacyConnectorInstalled = [] { return false; };
        seams.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        open();
    }

    ~BrowseEditorFilters() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    void open()
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
    }

    /** Opens the column's popup, lets edit() change it and presses Apply. */
    template <typename Popup>
    void applyPopup (int columnId, std::function<void (Popup&)> edit)
    {
        auto component = editor->createColumnFilterPopup (columnId);
        auto* popup = dynamic_cast<Popup*> (component.get());
        ASSERT_NE (popup, nullptr);
        edit (*popup);
        popup->getApplyButton().triggerClick();
        corvane::test::deliverPendingMessages();
    }

    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorFilters, ApplyStoresShowsAChipMarksTheColumnAndSurvivesARestart)
{
    Recorder recorder;
    applyPopup<KeyFilterPopupContent> (4, [] (auto& p) { p.toggleValue (0); });

    EXPECT_EQ (editor->getColumnFilters().key.roots, std::set<int> { 0 });
    ASSERT_TRUE (editor->getColumnFilterChips().hasChips());
    EXPECT_EQ (editor->getColumnFilterChips().getChips()[0].text, "C (maj+min)");
    EXPECT_TRUE (editor->getColumnFilterChips().isVisible());
    EXPECT_FALSE (editor->getColumnFilterChips().getBounds().isEmpty());
    EXPECT_EQ (editor->getEditorLookAndFeel().activeFilterColumns, std::set<int> { 4 });
    EXPECT_EQ (recorder.names, juce::StringArray ("columnfilter.apply"));
    EXPECT_TRUE (BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (CorvaneSettings())).key.isActive());

    editor.reset();
    open();
    EXPECT_EQ (editor->getColumnFilters().key.roots, std::set<int> { 0 });
    EXPECT_TRUE (editor->getColumnFilterChips().hasChips());
    EXPECT_EQ (editor->getEditorLookAndFeel().activeFilterColumns, std::set<int> { 4 });
}

TEST_F (BrowseEditorFilters, ClearingOneOfTwoAppliesAndClearingTheLastClears)
{
    applyPopup<RatingFilterPopupContent> (8, [] (auto& p) { p.toggleValue (5); });
    applyPopup<TracksFilterPopupContent> (12, [] (auto& p) { p.applyPreset (3); }); // "9+"
    EXPECT_EQ (editor->getColumnFilterChips().getChips().size(), 2u);

    Recorder recorder;
    editor->getColumnFilterChips().getChips()[0].closeButton->triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (editor->getColumnFilters().rating.isActive());
    EXPECT_TRUE (editor->getColumnFilters().tracks.isActive());
    editor->getColumnFilterChips().getClearButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (recorder.names, (juce::StringArray { "columnfilter.apply", "columnfilter.clear" }));
    EXPECT_FALSE (editor->getColumnFilterChips().isVisible());
    EXPECT_TRUE (editor->getEditorLookAndFeel().activeFilterColumns.empty());
}

TEST_F (BrowseEditorFilters, AnExactTempoOfZeroLeavesTheMarkOffAndClearResetsTheColumn)
{
    applyPopup<TempoFilterPopupContent> (5, [] (auto& p) { p.setMode (1); });
    EXPECT_EQ (editor->getColumnFilters().tempo.type, 1);
    EXPECT_TRUE (editor->getEditorLookAndFeel().activeFilterColumns.empty());

    auto popup = editor->createColumnFilterPopup (5);
    auto* tempo = dynamic_cast<TempoFilterPopupContent*> (popup.get());
    ASSERT_NE (tempo, nullptr);
    EXPECT_EQ (tempo->getMode(), 1); // reopens in the mode it was applied in
    tempo->getClearButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->getColumnFilters().tempo.type, 0);

    EXPECT_EQ (editor->createColumnFilterPopup (2), nullptr); // Name has no filter
}

TEST_F (BrowseEditorFilters, APopupOutlivingTheWindowChangesNothing)
{
    auto popup = editor->createColumnFilterPopup (7);
    auto* type = dynamic_cast<TypeFilterPopupContent*> (popup.get());
    ASSERT_NE (type, nullptr);
    type->toggleValue (0);
    editor.reset();
    Recorder recorder;
    type->getApplyButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (recorder.names.isEmpty());
    EXPECT_FALSE (BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (CorvaneSettings())).type.isActive());
}

TEST_F (BrowseEditorFilters, AnEmptyFilteredListSaysAFilterIsActive)
{
    applyPopup<RatingFilterPopupContent> (8, [] (auto& p) { p.toggleValue (4); });
    const bool said = corvane::test::pumpUntil ([this]
    {
        for (int tick = 0; tick < 3; ++tick) // the status line is written every third tick
            editor->timerCallback();
        return editor->getStatusPanel().getStatusText() == "No matches - a filter is active";
    });
    EXPECT_TRUE (said) << editor->getStatusPanel().getStatusText();
}

TEST_F (BrowseEditorFilters, TheHeaderAutoSizesAColumnToTheModelsWidthUnlessItHasNone)
{
    auto* header = dynamic_cast<FilterableBrowseHeader*> (&editor->getFileTable().getHeader());
    ASSERT_NE (header, nullptr);
    ASSERT_NE (editor->getActiveModel(), nullptr);
    header->setColumnWidth (8, 100);    // Rating: the model asks for 48
    header->setColumnWidth (10, 70);    // Sim%: the model asks for nothing
    header->reactToMenuItem (FilterableBrowseHeader::autoSizeColumnItemId, 8);
    header->reactToMenuItem (FilterableBrowseHeader::autoSizeColumnItemId, 10);
    EXPECT_EQ (header->getColumnWidth (8), 48);
    EXPECT_EQ (header->getColumnWidth (10), 70);
}
} // namespace browse_editor_filters_test
