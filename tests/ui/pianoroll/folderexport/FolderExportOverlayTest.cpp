/*
 * Drives a FolderExportOverlay through its setters and button callbacks, then checks its geometry,
 * button visibility, captions, modal state and painted pixels. Two helpers look up child
 * components by name, so the cases depend on component names rather than on member access. The
 * usual path is setTargetFolder or showTargetError, then startExport, setProgress and
 * finishExport. Clicks are simulated by calling onClick directly, which runs the handler even on a
 * disabled button.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/pianoroll/folderexport/FolderExportOverlay.h"

#include <gtest/gtest.h>

namespace folder_export_overlay_test
{
using namespace widget_test;
using State = FolderExportOverlay::State;

// Finds hidden buttons as well as visible ones, so a successful lookup says nothing about whether
// the button is shown.
StyledButton& button (FolderExportOverlay& overlay, const juce::String& name)
{
    for (auto* child : overlay.getChildren())
        if (child->getName() == name)
            return *dynamic_cast<StyledButton*> (child);
    ADD_FAILURE() << "no button " << name;
    // ADD_FAILURE records the failure but lets execution go on, and a reference must be returned,
    // so the throw ends the test here.
    throw std::runtime_error ("missing button");
}

// Names are sorted so that comparisons don't depend on the order in which children were added.
// Every visible child counts, so an unexpected one fails the comparison too.
std::vector<juce::String> visibleButtons (FolderExportOverlay& overlay)
{
    std::vector<juce::String> names;
    for (auto* child : overlay.getChildren())
        if (child->isVisible())
            names.push_back (child->getName());
    std::sort (names.begin(), names.end());
    return names;
}

TEST (FolderExportOverlay, CardAndButtonsFollowTheState)
{
    // The order matters: the loop compares steps with >=, so a finished row also goes through
    // startExport first.
    enum Step { none, error, running, finished };
    const struct
    {
        // 999 and 1000 straddle the threshold at which the card grows by 18 pixels, from 244 to
        // 262. An error adds another 18, giving 280, but leaves chooseTop unchanged, so that extra
        // space opens below Choose.
        int files;
        Step step;
        int cardHeight;
        std::vector<juce::String> rowRightToLeft;
        int chooseTop; // from the card's top; 0 when Choose is hidden
    } cases[] = {
        { 999, none, 244, { "folderExportStart", "folderExportCancel" }, 147 },
        { 1000, none, 262, { "folderExportStart", "folderExportCancel" }, 165 },
        { 999, error, 262, { "folderExportStart", "folderExportCancel" }, 147 },
        { 1000, error, 280, { "folderExportStart", "folderExportCancel" }, 165 },
        { 1000, running, 170, { "folderExportCancel" }, 0 },
        { 1000, finished, 170, { "folderExportClose", "folderExportShow" }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.files) + " files, step " + juce::String ((int) c.step));
        FolderExportOverlay overlay (c.files, "Key Shift");
        overlay.setBounds (0, 0, 800, 600);
        if (c.step == error)
            overlay.showTargetError ("Choose a folder outside of the exported folder.");
        if (c.step >= running)
            overlay.startExport (c.files);
        if (c.step == finished)
            overlay.finishExport (3, 0, false, "/tmp/out");

        const auto card = overlay.getCardBounds();
        // The card is centred in 800 x 600: x is (800 - 430) / 2 = 185, and a height of 244 puts
        // its top at 300 - 122 = 178.
        EXPECT_EQ (card, juce::Rectangle<int> (185, 300 - c.cardHeight / 2, 430, c.cardHeight));

        const int contentRight = card.getRight() - 22;
        // Walks the row leftwards from the content edge at 615 - 22 = 593. If the first button
        // were 88 wide, its left edge would be 505 and the next button would have to end at 497.
        int right = contentRight;
        std::vector<juce::String> expectedVisible = c.rowRightToLeft;
        for (const auto& name : c.rowRightToLeft)
        {
            const auto bounds = button (overlay, name).getBounds();
            EXPECT_EQ (bounds.getRight(), right) << name;
            EXPECT_EQ (bounds.getY(), card.getBottom() - 54) << name;
            EXPECT_EQ (bounds.getHeight(), 32) << name;
            EXPECT_GE (bounds.getWidth(), 88) << name;
            right = bounds.getX() - 8;
        }
        if (c.chooseTop > 0)
        {
            const auto choose = button (overlay, "folderExportChoose").getBounds();
            EXPECT_EQ (choose.getY(), card.getY() + c.chooseTop);
            EXPECT_EQ (choose.getRight(), contentRight);
            EXPECT_EQ (choose.getHeight(), 28);
            expectedVisible.push_back ("folderExportChoose");
        }
        std::sort (expectedVisible.begin(), expectedVisible.end());
        EXPECT_EQ (visibleButtons (overlay), expectedVisible);
    }
}

TEST (FolderExportOverlay, NarrowOverlaysShrinkTheCardAndClearingAnErrorMovesTheButtons)
{
    FolderExportOverlay overlay (10, {});
    overlay.setBounds (0, 0, 300, 400);
    // The 430 card doesn't fit into 300, so it keeps a margin of 16 on both sides: 300 - 32 = 268.
    EXPECT_EQ (overlay.getCardBounds(), juce::Rectangle<int> (16, 78, 268, 244));

    overlay.showTargetError ("outside, please");
    // With the error the card is 262 high and ends at 200 + 131 = 331, so the button spans 277 to
    // 309. This fails if the card grows without the buttons being laid out again.
    EXPECT_EQ (button (overlay, "folderExportStart").getBounds().getBottom(), 200 + 262 / 2 - 54 + 32);
    overlay.setTargetFolder ("/home/u/out");
    EXPECT_EQ (overlay.getCardBounds().getHeight(), 244);
    EXPECT_EQ (button (overlay, "folderExportStart").getBounds().getY(), overlay.getCardBounds().getBottom() - 54);
}

TEST (FolderExportOverlay, ExportIsOfferedOnlyForAValidTarget)
{
    FolderExportOverlay many (1000, {});
    EXPECT_EQ (button (many, "folderExportStart").getButtonText(), "Export 1000 files");

    FolderExportOverlay overlay (999, {});
    auto& start = button (overlay, "folderExportStart");
    EXPECT_EQ (start.getButtonText(), "Export");
    std::vector<juce::String> started;
    overlay.onStartExport = [&] (const juce::String& folder) { started.push_back (folder); };

    EXPECT_FALSE (start.isEnabled());
    // Of the three direct onClick calls only the one with a valid target may report a folder, so
    // the handler itself has to check the target.
    start.onClick();
    overlay.setTargetFolder ("/home/u/out");
    EXPECT_TRUE (start.isEnabled());
    start.onClick();
    overlay.showTargetError ("Choose a folder outside of the exported folder.");
    EXPECT_FALSE (start.isEnabled());
    // An error also drops the folder accepted before it.
    EXPECT_TRUE (overlay.getTargetFolder().isEmpty());
    start.onClick();
    EXPECT_EQ (started, std::vector<juce::String> { "/home/u/out" });
}

TEST (FolderExportOverlay, RunningExportCannotBeClosed)
{
    FolderExportOverlay overlay (5, {});
    overlay.setBounds (0, 0, 800, 600);
    int cancels = 0;
    overlay.onCancelExport = [&] { ++cancels; };
    overlay.enterModalState (false);
    overlay.startExport (5);

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_TRUE (overlay.keyPressed (escape)) << "consumed";
    EXPECT_TRUE (overlay.isCurrentlyModal (false)) << "and not closed";

    auto& cancel = button (overlay, "folderExportCancel");
    // Cancelling a running export only sends the request and disables the button; the state
    // changes when finishExport is called.
    cancel.onClick();
    EXPECT_EQ (cancels, 1);
    EXPECT_FALSE (cancel.isEnabled());
    EXPECT_EQ (overlay.getState(), State::running) << "the job reports its end";
    EXPECT_TRUE (overlay.isCurrentlyModal (false));

    overlay.finishExport (2, 1, true, "/home/u/out");
    EXPECT_EQ (overlay.getState(), State::finished);
    // Only a plain Escape closes the finished overlay; with Shift held it is left unconsumed, like
    // any unrelated key.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (overlay.isCurrentlyModal (false));
    EXPECT_TRUE (overlay.keyPressed (escape));
    EXPECT_FALSE (overlay.isCurrentlyModal (false));
}

TEST (FolderExportOverlay, CancelAndCloseLeaveTheModalStateAndShowRevealsTheTarget)
{
    FolderExportOverlay idle (5, {});
    idle.enterModalState (false);
    button (idle, "folderExportCancel").onClick();
    EXPECT_FALSE (idle.isCurrentlyModal (false));

    FolderExportOverlay done (5, {});
    std::vector<juce::String> shown;
    done.onShowTarget = [&] (const juce::String& folder) { shown.push_back (folder); };
    done.startExport (5);
    // No target folder was set on this overlay, so the path Show hands out must be the one given
    // to finishExport.
    done.finishExport (5, 0, false, "/home/u/written");
    done.enterModalState (false);
    button (done, "folderExportShow").onClick();
    EXPECT_EQ (shown, std::vector<juce::String> { "/home/u/written" });
    EXPECT_TRUE (done.isCurrentlyModal (false));
    button (done, "folderExportClose").onClick();
    EXPECT_FALSE (done.isCurrentlyModal (false));
}

TEST (FolderExportOverlay, ProgressBarFillsOnlyWithATotal)
{
    FolderExportOverlay overlay (5, {});
    overlay.setBounds (0, 0, 600, 400);
    overlay.startExport (0);
    // Calling paint directly leaves out the child components, so the buttons can't contribute to
    // the count.
    const auto orange = [&] {
        return countPixels (render (600, 400, [&] (juce::Graphics& g) { overlay.paint (g); }), juce::Colour (0xffff8c00));
    };
    // A total of 0 must draw no fill.
    EXPECT_EQ (orange(), 0);
    overlay.setProgress (3, 4);
    const int threeQuarters = orange();
    overlay.setProgress (9, 4); // more done than planned stays inside the bar
    const int full = orange();
    EXPECT_GT (threeQuarters, 0);
    EXPECT_GT (full, threeQuarters);
    // A full bar is about 4/3 of the three-quarter one: 300 pixels would become 400, below the
    // limit of 450. The limit leaves room for rounding at the ends, while a fill of 9/4 would be
    // three times as long.
    EXPECT_LT (full, threeQuarters * 3 / 2);
}
} // namespace folder_export_overlay_test
