/*
 * Drives a live BatchRenameDialog with synthetic mouse events and checks what the cards and chips
 * do to the selection, the part order and the previewed names. A test creates a Window, hands rows
 * from songs() to setInputs, presses or drags at positions read from the current layout, then
 * reads the result back through newNames. The preview has no rows until setInputs has run, so
 * clicks made before it can only be checked on the cards themselves.
 */
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace batch_rename_dialog_cards_test
{
using CorvaneRename::InfoPart;
using CorvaneRename::Options;
using Parts = std::vector<InfoPart>;

// Fills rows only and leaves namesByFolder empty, so no existing names in the folder take part in
// these previews.
RenameInputs songs (int count)
{
    RenameInputs inputs;
    inputs.loaded = true;
    for (int i = 0; i < count; ++i)
    {
        RenameInputs::Row row;
        // Ids start at 1 while the names count from 0: songs (2) gives id 1 for "Take 0.mid" and
        // id 2 for "Take 1.mid".
        row.id = i + 1;
        row.path = "/music/Songs/Take " + juce::String (i) + ".mid";
        row.info.oldName = "Take " + juce::String (i);
        row.info.extension = ".mid";
        row.info.types = "bass";
        row.info.key = "F min";
        row.info.bpm = 124;
        row.info.bars = 4;
        inputs.rows.push_back (row);
    }
    return inputs;
}

juce::StringArray newNames (BatchRenameDialog& dialog)
{
    juce::StringArray names;
    for (const auto& row : dialog.getPreviewList().getRows())
        names.add (row.newName);
    return names;
}

// A dialog in a window of its own, so presses and drags go through JUCE's
// own dispatch (a disabled component hears nothing, a drag reaches the
// component the press began in).
struct Window
{
    // The bounds are set first so the layout exists before any press. addToDesktop then creates
    // the peer that send() needs; without it getPeer() would return null.
    explicit Window (BatchRenameHost* host = nullptr) : dialog (0, host)
    {
        dialog.setBounds (0, 0, 1200, 700);
        dialog.addToDesktop (0);
        dialog.setVisible (true);
    }
    ~Window() { dialog.removeFromDesktop(); }

    // The peer belongs to the dialog itself, so positions are in the dialog's coordinates. JUCE
    // compares the button state with that of the event before: false then true is a press, true
    // then true a drag, true then false a release.
    void send (juce::Point<int> at, bool held)
    {
        time += 1000;   // never a double click
        dialog.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                            held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Point<int> inDialog (juce::Component& target, juce::Point<int> local)
    {
        return dialog.getLocalPoint (&target, local);
    }

    // The first event only moves the pointer onto the target, so the press does not start from
    // where the last gesture ended.
    void click (juce::Component& target, juce::Point<int> local)
    {
        const auto at = inDialog (target, local);
        send (at, false);
        send (at, true);
        send (at, false);
    }

    // Four held moves lead from a to b, and the last lands exactly on b. A distance of -50 gives
    // offsets -12, -25, -37 and -50, as the integer division drops the fraction.
    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        const auto a = inDialog (target, from), b = inDialog (target, to);
        send (a, false);
        send (a, true);
        for (int step = 1; step <= 4; ++step)
            send (a + (b - a) * step / 4, true);
        send (b, false);
    }

    // A point inside a card, right of its texts.
    void clickCard (int card)
    {
        auto& cards = dialog.getCards();
        // Read at the time of the click, since choosing a card changes the height of the cards.
        const auto b = cards.getCardBounds (card);
        click (cards, { b.getRight() - 10, b.getY() + 20 });
    }

    // The bounds are relative to the chip row, so pass them to click or drag with the row as
    // target. A missing part fails the test without stopping it and yields an empty rectangle.
    juce::Rectangle<int> chipBounds (BatchRenameChipRow& row, InfoPart part)
    {
        for (const auto& chip : row.getChips())
            if (chip.part == part)
                return chip.toggle->getBounds();
        ADD_FAILURE() << "no chip " << (int) part;
        return {};
    }

    BatchRenameDialog dialog;
    juce::int64 time = juce::Time::getCurrentTime().toMilliseconds();
};

TEST (BatchRenameDialogCards, ChoosingTheOneNameCardRebuildsThePreview)
{
    Window w;
    auto& cards = w.dialog.getCards();
    EXPECT_TRUE (w.dialog.getCardsViewport().isVisible());
    EXPECT_EQ (w.dialog.getCardsViewport().getBounds(), w.dialog.getLayout().leftColumn);
    EXPECT_EQ (cards.getHeight(), cards.getPreferredHeight (cards.getWidth()));

    // Chosen while the files load: the cards take their new height at once,
    // the preview waits for the files.
    const int metadataHeight = cards.getHeight();
    w.clickCard (1);
    EXPECT_EQ (cards.getSelectedCard(), 1);
    EXPECT_EQ (w.dialog.getPlainCard(), 1);
    EXPECT_LT (cards.getHeight(), metadataHeight) << "the chips are gone with card 0's selection";
    EXPECT_EQ (cards.getHeight(), cards.getPreferredHeight (cards.getWidth()));

    w.dialog.setInputs (songs (3));
    EXPECT_EQ (newNames (w.dialog), (juce::StringArray { "My Ideas 001.mid", "My Ideas 002.mid", "My Ideas 003.mid" }));

    w.clickCard (0);
    EXPECT_EQ (w.dialog.getPlainCard(), 0);
    // Row 0 supplies the pieces: the kept old name "Take 0", then "bass", 124, "F min" and 4 bars
    // written as Bass, 124BPM, Fmin and 4bar, with the running number 001 last.
    EXPECT_EQ (newNames (w.dialog)[0], "Take 0_Bass_124BPM_Fmin_4bar_001.mid");
    EXPECT_EQ (cards.getHeight(), metadataHeight);
}

TEST (BatchRenameDialogCards, AChipDragReordersTheNames)
{
    Window w;
    w.dialog.setInputs (songs (2));
    auto& row = w.dialog.getCards().getChipRow();
    const auto type = w.chipBounds (row, InfoPart::type);
    const auto bpm = w.chipBounds (row, InfoPart::bpm);
    // The drop uses Type's vertical centre, so on a shared line only the horizontal position
    // decides between before and after.
    ASSERT_EQ (type.getY(), bpm.getY()) << "both on one line";

    // BPM dropped on the left half of Type goes before it.
    w.drag (row, bpm.getCentre(), { type.getX() + 3, type.getCentreY() });
    // The card's row shows six parts. Genre and folder have no chip here but keep their places at
    // the end of the full order checked next.
    EXPECT_EQ (row.getDisplayOrder(), (Parts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm, InfoPart::type,
                                               InfoPart::key, InfoPart::bars }));
    EXPECT_EQ (w.dialog.getInfoOrder(), (Parts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm, InfoPart::type,
                                                 InfoPart::key, InfoPart::bars, InfoPart::genre, InfoPart::folder }));
    EXPECT_TRUE (row.isPartEnabled (InfoPart::bpm)) << "a drag does not switch the chip";
    EXPECT_EQ (newNames (w.dialog)[0], "Take 0_124BPM_Bass_Fmin_4bar_001.mid");
    EXPECT_EQ (w.dialog.getCurrentOptions().infoOrder, w.dialog.getInfoOrder());
}

// The host ignores startRun and never calls the completion, so the model stays in the running
// phase while the clicks are tried.
TEST (BatchRenameDialogCards, ARunningDialogTakesNoChoices)
{
    struct Host final : BatchRenameHost
    {
        void startRun (std::vector<BatchRenameRunner::Item>, BatchRenameRunner::Progress, BatchRenameRunner::Completion) override {}
        void stopRun() override {}
    } host;
    Window w (&host);
    w.dialog.setInputs (songs (3));
    const auto before = newNames (w.dialog);
    w.dialog.startRename();
    // Must hold before the clicks: in any other phase the dialog would accept them and the checks
    // below would mean nothing.
    ASSERT_EQ (w.dialog.getModel().getPhase(), BatchRenameModel::Phase::running);

    auto& cards = w.dialog.getCards();
    auto& row = cards.getChipRow();
    w.clickCard (1);
    w.click (row, w.chipBounds (row, InfoPart::bars).getCentre());
    w.drag (row, w.chipBounds (row, InfoPart::bpm).getCentre(), w.chipBounds (row, InfoPart::wordStem).getCentre());

    EXPECT_EQ (cards.getSelectedCard(), 0);
    EXPECT_TRUE (row.isPartEnabled (InfoPart::bars));
    EXPECT_EQ (w.dialog.getInfoOrder(), Options().infoOrder);
    EXPECT_EQ (newNames (w.dialog), before);
}
} // namespace batch_rename_dialog_cards_test
