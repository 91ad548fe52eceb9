// The editor's pure helpers: UI scale steps and the fit test, the file table's
// columns and sort rules, the input rules, the start-up page queue and the
// single-flight pass.

#include "ui/browser/editor/BrowseInputRules.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/browser/editor/UiScaleSteps.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (UiScaleSteps, RequestsSnapToTheNearestStepWithTiesGoingDown)
{
    // 1.125 lies exactly between 1.0 and 1.25 and goes down, while 1.13 is already nearer to 1.25.
    // Requests beyond the ends, negative ones included, land on the first step 0.75 or the last
    // step 2.0.
    const std::pair<float, float> cases[] { { 0.5f, 0.75f }, { 1.125f, 1.0f }, { 1.13f, 1.25f },
                                            { 3.0f, 2.0f }, { 1.6f, 1.5f }, { -4.0f, 0.75f } };
    for (const auto& [requested, step] : cases)
        EXPECT_FLOAT_EQ (UiScaleSteps::snap (requested), step) << requested;

    // Both sizes are 720 x 460 multiplied by the scale: 720 * 1.5 = 1080 and 460 * 1.5 = 690.
    EXPECT_EQ (UiScaleSteps::minimumSize (1.5f), juce::Point<int> (1080, 690));
    EXPECT_EQ (UiScaleSteps::minimumSize (1.25f), juce::Point<int> (900, 575));
}

TEST (UiScaleSteps, ASmallDisplayOffersOnlyTheStepsThatFitAndTheCurrentOne)
{
    // A 1366 x 728 user area, a frame of 31 px on top and 8 px elsewhere,
    // nothing else around the editor.
    const UiScaleSteps::Placement placement { { 0, 0, 1366, 728 }, { 31, 8, 8, 8 }, { 880, 620 }, { 880, 620 } };
    // The frame comes off the user area: 1366 - 8 - 8 = 1350 wide and 728 - 31 - 8 = 689 high.
    const auto available = UiScaleSteps::availableEditorSize (placement);
    EXPECT_EQ (available, juce::Point<int> (1350, 689));

    // Step 1.25 needs 900 x 575 and fits. Step 1.5 needs 1080 x 690 and misses by a single pixel
    // of height. Step 2.0 does not fit either, but it is offered when it is the current one, and
    // 1.5 still stays out.
    EXPECT_EQ (UiScaleSteps::offeredSteps (available, 1.0f), (std::vector<float> { 0.75f, 1.0f, 1.25f }));
    EXPECT_EQ (UiScaleSteps::offeredSteps (available, 2.0f), (std::vector<float> { 0.75f, 1.0f, 1.25f, 2.0f }));
}

TEST (BrowseTableColumns, AFreshHeaderShowsItsColumnsInOrderSortedByName)
{
    juce::TableHeaderComponent header;
    BrowseTableColumns::addColumns (header);
    BrowseTableColumns::showSimilarityColumn (header, false);

    std::vector<int> visible;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        visible.push_back (header.getColumnIdOfIndex (i, true));
    // These are column ids in display order, 14 of the 19 columns. Similarity (10) and File Path
    // (13) are among the hidden ones, which is why the total is asked for separately with `false`.
    EXPECT_EQ (visible, (std::vector<int> { 9, 1, 3, 2, 17, 19, 8, 4, 5, 6, 18, 7, 11, 16 }));
    EXPECT_EQ (header.getNumColumns (false), 19);
    EXPECT_EQ (header.getSortColumnId(), 2);
    EXPECT_TRUE (header.isSortedForwards());
    EXPECT_EQ (header.getColumnName (13), "File Path");
    EXPECT_EQ (header.getColumnWidth (3), 126);
}

TEST (BrowseTableColumns, ARestoredSortTheTableCannotApplyBecomesNameAscending)
{
    struct Case
    {
        int savedColumn;
        bool forwards, similarityShown;
        int column;
        bool expectForwards;
    };
    // A refused sort loses its direction as well as its column: Genre descending becomes Name
    // ascending. An accepted one keeps both, as Tempo descending does.
    const Case cases[] {
        { 11, false, false, 2, true },   // Genre
        { 13, true, false, 2, true },    // File Path
        { 10, false, false, 2, true },   // Sim% without a similarity list
        { 10, false, true, 10, false },  // Sim% beside one
        { 5, false, false, 5, false },   // Tempo
        { 8, true, false, 8, true },     // Rating
    };
    for (const auto& c : cases)
    {
        // The sort travels through the header's saved text, the way a stored layout would come
        // back, and is validated after the restore.
        juce::TableHeaderComponent saved;
        BrowseTableColumns::addColumns (saved);
        saved.setSortColumnId (c.savedColumn, c.forwards);

        juce::TableHeaderComponent header;
        BrowseTableColumns::addColumns (header);
        header.restoreFromString (saved.toString());
        const auto sort = BrowseTableColumns::validateSort (header, c.similarityShown);
        EXPECT_EQ (sort.columnId, c.column) << c.savedColumn;
        EXPECT_EQ (sort.forwards, c.expectForwards) << c.savedColumn;
        // `validateSort` does more than return the sort to use: it also has to write a replaced
        // one back into the header.
        EXPECT_EQ (header.getSortColumnId(), c.column) << "the header shows the sort the table uses";
    }
}

TEST (BrowseTableColumns, TheDragHandleComesBackFirstAndSimilaritySitsBesideName)
{
    juce::TableHeaderComponent header;
    BrowseTableColumns::addColumns (header);
    // The handle is both moved away and hidden, so the call below has two things to undo. The
    // lookup at index 0 counts visible columns alone and therefore proves both.
    header.moveColumn (BrowseTableColumns::dragHandle, 5);
    header.setColumnVisible (BrowseTableColumns::dragHandle, false);
    BrowseTableColumns::keepDragHandleFirst (header);
    EXPECT_EQ (header.getColumnIdOfIndex (0, true), BrowseTableColumns::dragHandle);
    EXPECT_EQ (header.getColumnWidth (BrowseTableColumns::dragHandle), 40);

    // The index is taken after the handle is back in front, since that shifts the other columns.
    // Similarity must then appear at the very place Name held.
    const int nameIndex = header.getIndexOfColumnId (BrowseTableColumns::name, true);
    BrowseTableColumns::showSimilarityColumn (header, true);
    EXPECT_TRUE (header.isColumnVisible (BrowseTableColumns::similarity));
    EXPECT_EQ (header.getIndexOfColumnId (BrowseTableColumns::similarity, true), nameIndex);
}

TEST (BrowseInputRules, TheBpmCheckAcceptsWholeNumbersFrom20To1000)
{
    const juce::String error ("Please enter a whole number between 20 and 1000.");
    // Blanks around the number and leading zeros are allowed; signs, decimals and empty text are
    // not. The long run of zeros shows that the guard against overflow cannot simply count digits.
    const std::pair<const char*, bool> cases[] {
        { "20", true },     { "1000", true },  { "0120", true },  { " 120 ", true },
        { "19", false },    { "1001", false }, { "12.5", false }, { "-50", false },
        { "abc", false },   { "", false },     { "   ", false },
        { "4294967396", false },   // would wrap to 100 through a 32-bit conversion
        { "00000000000000000000000000120", true },
    };
    // An empty result means the text is accepted; otherwise the result is the message to show.
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ (BrowseInputRules::checkBpmText (text), accepted ? juce::String() : error) << "'" << text << "'";
}

TEST (BrowseInputRules, AMappingNeedsANameBesidesBlanks)
{
    // Tabs count as blanks too, and blanks around a real name do no harm.
    EXPECT_EQ (BrowseInputRules::checkMappingName ("  \t "), "Please enter a name.");
    EXPECT_EQ (BrowseInputRules::checkMappingName (""), "Please enter a name.");
    EXPECT_TRUE (BrowseInputRules::checkMappingName (" Kit ").isEmpty());
}

TEST (BrowseInputRules, SpeedTempoAndBeatSnapBounds)
{
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampAuditionSpeed (8.0), 4.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampAuditionSpeed (0.1), 0.25);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampAuditionSpeed (1.5), 1.5);

    // Zero stays apart from the range 20 to 1000: 5 is raised to 20, but 0, negative values and
    // NaN all give 0. NaN compares false with any bound, so a plain clamp would let it through.
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (5.0), 20.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (2000.0), 1000.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (0.0), 0.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (-3.0), 0.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (std::nan ("")), 0.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::clampCustomAuditionTempo (128.5), 128.5);

    // The position is a fraction of a length given in beats: 0.3 * 4 = 1.2 rounds to beat 1, which
    // is 0.25, and 0.4 * 4 = 1.6 rounds to beat 2, which is 0.5. A position past the end stops at
    // 1.0, and with no beats it comes back unchanged, as there is nothing to divide by.
    EXPECT_DOUBLE_EQ (BrowseInputRules::snapToWholeBeat (0.3, 4.0), 0.25);
    EXPECT_DOUBLE_EQ (BrowseInputRules::snapToWholeBeat (0.4, 4.0), 0.5);
    EXPECT_DOUBLE_EQ (BrowseInputRules::snapToWholeBeat (1.2, 4.0), 1.0);
    EXPECT_DOUBLE_EQ (BrowseInputRules::snapToWholeBeat (0.3, 0.0), 0.3);
}

TEST (StartupPromptQueue, TheFlagsDecideThePagesAndTheirOrder)
{
    struct Case
    {
        StartupPromptFlags flags;
        std::vector<int> pages;
    };
    // The values are given by position, so a change in the order of the struct's fields would
    // change what this test sets. The variants below copy this one and alter named fields.
    StartupPromptFlags everything { true, false, true, false, false, true };
    StartupPromptFlags declined = everything;
    declined.importDeclined = true;
    StartupPromptFlags seenAndDone = everything;
    seenAndDone.overviewSeen = true;
    seenAndDone.importCompleted = true;
    StartupPromptFlags noConnector = everything;
    noConnector.connectorInstalled = false;
    // Page 0 drops out without the connector and page 1 once the import is declined. Overview seen
    // and import completed together leave page 2, and default flags ask for no page at all.
    const Case cases[] {
        { {}, {} },
        { everything, { 0, 1, 2 } },
        { declined, { 0, 2 } },
        { seenAndDone, { 2 } },
        { noConnector, { 1, 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StartupPromptQueue::duePages (c.flags), c.pages);
}

TEST (StartupPromptQueue, APageIsLeftOnlyOnceAnsweredExceptTheOverview)
{
    StartupPromptQueue queue ({ 0, 1, 2 });
    EXPECT_EQ (queue.currentPage(), 0);
    EXPECT_TRUE (queue.canLeaveCurrent());
    EXPECT_FALSE (queue.markCurrentDone()) << "the overview has nothing to answer";
    ASSERT_TRUE (queue.advance());
    EXPECT_EQ (queue.currentPage(), 1);
    // Page 1 has not been answered, so moving on is refused, yet going back from it is allowed.
    EXPECT_FALSE (queue.advance());
    EXPECT_TRUE (queue.goBack());
    EXPECT_EQ (queue.currentPage(), 0);
    ASSERT_TRUE (queue.advance());
    EXPECT_TRUE (queue.markCurrentDone());
    ASSERT_TRUE (queue.advance());
    EXPECT_EQ (queue.currentPage(), 2);
    EXPECT_EQ (queue.previousOpenIndex(), 0) << "the answered import page is skipped going back";
    EXPECT_TRUE (queue.markCurrentDone());
    // Advancing from the last answered page succeeds and leaves the queue with no current page; a
    // further call has nowhere to go and returns false.
    ASSERT_TRUE (queue.advance());
    EXPECT_EQ (queue.currentPage(), StartupPromptQueue::none);
    EXPECT_FALSE (queue.advance());
}

TEST (StartupPromptQueue, OnlyOneClaimHoldsTheProcessWideFlag)
{
    // The flag belongs to the process and outlives this test, so the second successful claim is
    // released at the end too; otherwise a later claim in the same run would fail.
    ASSERT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    EXPECT_FALSE (StartupPromptQueue::tryClaimStartupPrompts());
    StartupPromptQueue::releaseStartupPrompts();
    EXPECT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    StartupPromptQueue::releaseStartupPrompts();
}

TEST (SingleFlightPass, TwoRequestsDuringAPassGiveOneRerun)
{
    SingleFlightPass pass;
    int started = 0;
    // `request` returns true when the caller should start a pass now. During a pass it returns
    // false and notes that a rerun is wanted, however often it is asked.
    auto request = [&] {
        if (pass.request())
            ++started;
    };
    // A dummy pass: finishing it starts the queued rerun, as the editor does.
    auto finish = [&] {
        // `finished` tells whether a rerun was noted. It must have ended the pass by then, or the
        // new request would be queued again instead of starting.
        if (pass.finished())
            request();
    };

    // The first request starts a pass and the next two merge into one rerun. The first finish
    // therefore brings the count to 2, and the second finds nothing queued and leaves it there.
    request();
    request();
    request();
    EXPECT_EQ (started, 1);
    EXPECT_TRUE (pass.isRerunRequested());
    finish();
    EXPECT_EQ (started, 2);
    EXPECT_TRUE (pass.isInFlight());
    finish();
    EXPECT_EQ (started, 2);
    EXPECT_FALSE (pass.isInFlight());
}
