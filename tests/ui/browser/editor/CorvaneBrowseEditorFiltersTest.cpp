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
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <gtest/gtest.h>

namespace browse_editor_filters_test
{
// Column filters are set through the same popups a user would open, and each change is then looked
// for wherever it has to arrive: the filter state, the chips bar, the marked header columns and
// the stored settings. A popup is made for a column id, edited and applied, and posted clicks are
// delivered before anything is read. The recorder notes the name of every activity event while it
// lives, so where a test creates it decides which events count. Closing the window and opening
// another on the same processor plays the part of a restart.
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
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Has to come before open() below, because the window is built inside this constructor.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        open();
    }

    ~BrowseEditorFilters() override
    {
        // The window closes first, then the shared seams are reset for the next test, and the
        // messages left over are delivered last.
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
        // The popup belongs to this local variable and is destroyed on return, so the click posted
        // below has to be delivered before the function ends.
        auto component = editor->filters().createColumnFilterPopup (columnId);
        auto* popup = dynamic_cast<Popup*> (component.get());
        // Also checks that the column id leads to the popup type the caller named.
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
    // The popup type must be spelled out, as it cannot be deduced from a generic lambda. Value 0
    // is the root C, and with no mode chosen the chip reads "maj+min".
    applyPopup<KeyFilterPopupContent> (4, [] (auto& p) { p.toggleValue (0); });

    EXPECT_EQ (editor->filters().getColumnFilters().key.roots, std::set<int> { 0 });
    ASSERT_TRUE (editor->filters().getColumnFilterChips().hasChips());
    EXPECT_EQ (editor->filters().getColumnFilterChips().getChips()[0].text, "C (maj+min)");
    EXPECT_TRUE (editor->filters().getColumnFilterChips().isVisible());
    EXPECT_FALSE (editor->filters().getColumnFilterChips().getBounds().isEmpty());
    EXPECT_EQ (editor->filters().getEditorLookAndFeel().activeFilterColumns, std::set<int> { 4 });
    EXPECT_EQ (recorder.names, juce::StringArray ("columnfilter.apply"));
    // Read through a fresh settings object, so this proves the filter was stored and not just held
    // by the window.
    EXPECT_TRUE (BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (CorvaneSettings())).key.isActive());

    editor.reset();
    // The new window has only the stored settings to go by, so the filter, chip and mark below
    // must all be rebuilt from them.
    open();
    EXPECT_EQ (editor->filters().getColumnFilters().key.roots, std::set<int> { 0 });
    EXPECT_TRUE (editor->filters().getColumnFilterChips().hasChips());
    EXPECT_EQ (editor->filters().getEditorLookAndFeel().activeFilterColumns, std::set<int> { 4 });
}

TEST_F (BrowseEditorFilters, ClearingOneOfTwoAppliesAndClearingTheLastClears)
{
    applyPopup<RatingFilterPopupContent> (8, [] (auto& p) { p.toggleValue (5); });
    applyPopup<TracksFilterPopupContent> (12, [] (auto& p) { p.applyPreset (3); }); // "9+"
    EXPECT_EQ (editor->filters().getColumnFilterChips().getChips().size(), 2u);

    // Created after both applies, so their two events stay out of the list checked below.
    Recorder recorder;
    editor->filters().getColumnFilterChips().getChips()[0].closeButton->triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (editor->filters().getColumnFilters().rating.isActive());
    EXPECT_TRUE (editor->filters().getColumnFilters().tracks.isActive());
    editor->filters().getColumnFilterChips().getClearButton().triggerClick();
    corvane::test::deliverPendingMessages();
    // Removing the rating chip leaves the tracks filter in force and is recorded as an apply. Only
    // the change that leaves no filter counts as a clear.
    EXPECT_EQ (recorder.names, (juce::StringArray { "columnfilter.apply", "columnfilter.clear" }));
    EXPECT_FALSE (editor->filters().getColumnFilterChips().isVisible());
    EXPECT_TRUE (editor->filters().getEditorLookAndFeel().activeFilterColumns.empty());
}

TEST_F (BrowseEditorFilters, AnExactTempoOfZeroLeavesTheMarkOffAndClearResetsTheColumn)
{
    // Mode 1 is chosen but no tempo entered, so the value stays 0. The mode is kept as type 1, yet
    // the filter limits nothing and the header gets no mark.
    applyPopup<TempoFilterPopupContent> (5, [] (auto& p) { p.setMode (1); });
    EXPECT_EQ (editor->filters().getColumnFilters().tempo.type, 1);
    EXPECT_TRUE (editor->filters().getEditorLookAndFeel().activeFilterColumns.empty());

    auto popup = editor->filters().createColumnFilterPopup (5);
    auto* tempo = dynamic_cast<TempoFilterPopupContent*> (popup.get());
    ASSERT_NE (tempo, nullptr);
    EXPECT_EQ (tempo->getMode(), 1); // reopens in the mode it was applied in
    tempo->getClearButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->filters().getColumnFilters().tempo.type, 0);

    EXPECT_EQ (editor->filters().createColumnFilterPopup (2), nullptr); // Name has no filter
}

TEST_F (BrowseEditorFilters, APopupOutlivingTheWindowChangesNothing)
{
    auto popup = editor->filters().createColumnFilterPopup (7);
    auto* type = dynamic_cast<TypeFilterPopupContent*> (popup.get());
    ASSERT_NE (type, nullptr);
    // The choice is made while the window is still open, so Apply has a real change to pass on
    // once the window is gone.
    type->toggleValue (0);
    editor.reset();
    Recorder recorder;
    // The popup is owned by the test and its button still works, but the window it reported to has
    // been destroyed. The click must neither reach that window nor store anything.
    type->getApplyButton().triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (recorder.names.isEmpty());
    EXPECT_FALSE (BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (CorvaneSettings())).type.isActive());
}

TEST_F (BrowseEditorFilters, AFilterPopupOpensInsideTheWindowWhoseCornersShowThroughItsFrame)
{
    auto& header = editor->table().getFileTable().getHeader();
    // Taken before the popup opens, as the reference for what lies beneath its corners.
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds());
    editor->filters().showColumnFilterPopup (4, header.localAreaToGlobal (juce::Rectangle<int> (0, 0, 20, header.getHeight())));
    corvane::test::deliverPendingMessages();

    juce::CallOutBox* box = nullptr;
    // Only the window's own children are searched. A popup opened on the desktop would not be
    // among them and would leave box null.
    for (auto* child : editor->getChildren())
        if (auto* found = dynamic_cast<juce::CallOutBox*> (child))
            box = found;
    ASSERT_NE (box, nullptr) << "the popup is a window of its own";
    EXPECT_FALSE (box->isOnDesktop());
    ASSERT_EQ (box->getNumChildComponents(), 1);
    EXPECT_NE (dynamic_cast<ColumnFilterPopup*> (box->getChildComponent (0)), nullptr);

    // Outside the rounded frame the window beneath shows (a faint shadow at
    // most), not an opaque square.
    const auto after = editor->createComponentSnapshot (editor->getLocalBounds());
    // A rectangle's bottom right lies one past its last pixel: a box at x = 10 and 100 wide ends
    // at 110, but its last column is 109. Hence the (1, 1) taken off.
    for (const auto corner : { box->getBounds().getTopLeft(), box->getBounds().getBottomRight() - juce::Point<int> (1, 1) })
    {
        const auto under = before.getPixelAt (corner.x, corner.y);
        const auto shown = after.getPixelAt (corner.x, corner.y);
        // The channel that changed most decides, so a strong shift in one colour cannot hide in an
        // average. Up to 24 of 255 is let through for the shadow.
        const int difference = std::max ({ std::abs (under.getRed() - shown.getRed()), std::abs (under.getGreen() - shown.getGreen()),
                                           std::abs (under.getBlue() - shown.getBlue()) });
        EXPECT_LE (difference, 24)
            << corner.toString() << ": " << under.toDisplayString (false) << " became " << shown.toDisplayString (false);
    }
    box->dismiss();
    // The box goes away through a posted message, which is delivered here while the window is
    // still open.
    corvane::test::deliverPendingMessages();
}

TEST_F (BrowseEditorFilters, AnEmptyFilteredListSaysAFilterIsActive)
{
    applyPopup<RatingFilterPopupContent> (8, [] (auto& p) { p.toggleValue (4); });
    // The list needs time to run its filtered query, so the ticks are repeated until the text
    // appears or the wait gives up. Three in a row include a writing tick wherever the counter
    // stands.
    const bool said = corvane::test::pumpUntil ([this]
    {
        for (int tick = 0; tick < 3; ++tick) // the status line is written every third tick
            editor->timerCallback();
        return editor->statusBar().getStatusPanel().getStatusText() == "No matches - a filter is active";
    });
    EXPECT_TRUE (said) << editor->statusBar().getStatusPanel().getStatusText();
}

TEST_F (BrowseEditorFilters, TheHeaderAutoSizesAColumnToTheModelsWidthUnlessItHasNone)
{
    auto* header = dynamic_cast<FilterableBrowseHeader*> (&editor->table().getFileTable().getHeader());
    ASSERT_NE (header, nullptr);
    ASSERT_NE (editor->fileList().getActiveModel(), nullptr);
    header->setColumnWidth (8, 100);    // Rating: the model asks for its default width
    header->setColumnWidth (10, 70);    // Sim%: the model asks for nothing
    // The menu command is given directly, with no menu opened. Rating must leave the 100 set above
    // for its default width, while Sim% must keep its 70.
    header->reactToMenuItem (FilterableBrowseHeader::autoSizeColumnItemId, 8);
    header->reactToMenuItem (FilterableBrowseHeader::autoSizeColumnItemId, 10);
    EXPECT_EQ (header->getColumnWidth (8), BrowseTableColumns::ratingWidth);
    EXPECT_EQ (header->getColumnWidth (10), 70);
}

TEST_F (BrowseEditorFilters, ASearchNoteTakesTheBannersWholeRowAndTheChipsGoBelowIt)
{
    applyPopup<RatingFilterPopupContent> (8, [] (auto& p) { p.toggleValue (5); });
    auto& banner = editor->fileList().getStatusBanner();
    const auto& chips = editor->filters().getColumnFilterChips();
    const auto runSearch = [&] (const char* text)
    {
        editor->search().getSearchBox().setText (text, juce::dontSendNotification);
        editor->search().onSearchSubmitted();
        // The banner quotes the search text in its counts, so waiting for the quoted text makes
        // sure the layout checks do not read the previous search's banner.
        const auto quoted = "\"" + juce::String (text) + "\"";
        EXPECT_TRUE (corvane::test::pumpUntil ([&] { return banner.getCountsText (false).contains (quoted); }, 5000)) << text;
    };

    // Without a note the chips share the banner's row, and the banner is as
    // wide as its counts (a longer search text widens it).
    editor->search().clearSearch();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return banner.getCountsText (false).contains ("files in"); }, 5000));
    ASSERT_TRUE (banner.isInlineLayout());
    EXPECT_EQ (chips.getY(), banner.getY());
    // Measured with no search text, as the base for the wider banner below.
    const int shortWidth = banner.getWidth();
    runSearch ("kick snare hat loop");
    EXPECT_GT (banner.getWidth(), shortWidth) << "the banner follows its counts text without a new window layout";
    // The chips follow the banner's right edge with a gap of 2 pixels, so they must have moved
    // along when it grew.
    EXPECT_EQ (chips.getX(), banner.getRight() + 2);

    // A note needs the row: the banner spans it and the chips move below.
    runSearch ("bpm:100-130");
    // The short range form brings up a note. The same range written as two comparisons further
    // down brings none, and the banner goes back to sharing its row.
    EXPECT_FALSE (banner.getSearchNote().isEmpty());
    EXPECT_FALSE (banner.isInlineLayout());
    // The tab strip's width stands for the full row here.
    EXPECT_EQ (banner.getWidth(), editor->fileList().getBrowseTabStrip().getWidth());
    EXPECT_EQ (chips.getY(), banner.getBottom());

    runSearch ("bpm:>=100 bpm:<=130");
    EXPECT_TRUE (banner.isInlineLayout());
    EXPECT_EQ (chips.getY(), banner.getY());
}
} // namespace browse_editor_filters_test
