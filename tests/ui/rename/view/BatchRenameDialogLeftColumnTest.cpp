/*
 * Checks the left column of BatchRenameDialog as a whole: the plain cards, the rules editor that
 * takes their place, and the stored state that restores both. Mouse input goes through a Window
 * with a real peer, typed text through typeInto, and the outcome is read from the preview names,
 * the current options or the saved JSON. The cards viewport and the rules editor share one area,
 * so the tests expect one to be hidden while the other shows. State is restored before the inputs
 * arrive, and the preview appears only with the inputs.
 */
#include "analysis/plans/RenameOptionsJson.h"
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/rename/support/RenameTestRows.h"

#include <gtest/gtest.h>

namespace batch_rename_dialog_left_column_test
{
using CorvaneRename::InfoPart;
using CorvaneRename::Options;
using Parts = std::vector<InfoPart>;

// Names come in list order, so index 0 is the first previewed row; the array is empty while the
// dialog still waits for its files.
juce::StringArray newNames (BatchRenameDialog& dialog)
{
    juce::StringArray names;
    for (const auto& row : dialog.getPreviewList().getRows())
        names.add (row.newName);
    return names;
}

// Typed as the user does, one key at a time; the text's change reaches the
// rules editor through the message loop, so the queue is drained.
void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // The keys go straight to the field, so it needs no keyboard focus.
    for (auto c : text)
        field.keyPressed (juce::KeyPress (c, juce::ModifierKeys(), c));
    // Shared with the callback because pumpUntil may give up first; a flag on the stack would then
    // be written after this function had returned.
    auto delivered = std::make_shared<bool> (false);
    // Posted behind the messages the typing has caused, so once this one arrives the earlier ones
    // have been handled.
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    ASSERT_TRUE (widget_test::pumpUntil ([delivered] { return *delivered; }));
}

// Builds the whole line the rules editor shows, with the card's title in quotes, so a test also
// notices a change in the wording around it.
juce::String startedFrom (const char* title)
{
    return "Started from \"" + juce::String (title) + "\". Rules run from top to bottom.";
}

// A dialog in a window of its own, so presses and drags go through JUCE's
// own dispatch (a disabled component hears nothing, a drag reaches the
// component the press began in).
struct Window
{
    // The host may stay null in tests that never start a run. The dialog must be on the desktop
    // before send() is used, as the peer comes from there.
    explicit Window (BatchRenameHost* host = nullptr) : dialog (0, host)
    {
        dialog.setBounds (0, 0, 1200, 700);
        dialog.addToDesktop (0);
        dialog.setVisible (true);
    }
    // Takes the peer away while the dialog is still whole; the member itself is destroyed after
    // this body.
    ~Window() { dialog.removeFromDesktop(); }

    // A press, drag or release is not named here but follows from how held differs from the
    // previous call, so a gesture has to end with held false or the next one would begin with the
    // button down.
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

    // Three events: move there, press, release. The target may be a parent such as the chip row;
    // JUCE finds the component under the point.
    void click (juce::Component& target, juce::Point<int> local)
    {
        const auto at = inDialog (target, local);
        send (at, false);
        send (at, true);
        send (at, false);
    }

    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        const auto a = inDialog (target, from), b = inDialog (target, to);
        send (a, false);
        send (a, true);
        // The moves between the ends reach the pressed component as drag events. Step 4 has the
        // offset (b - a) * 4 / 4, so the release happens where the last drag event was.
        for (int step = 1; step <= 4; ++step)
            send (a + (b - a) * step / 4, true);
        send (b, false);
    }

    // A point inside a card, right of its texts.
    void clickCard (int card)
    {
        auto& cards = dialog.getCards();
        const auto b = cards.getCardBounds (card);
        click (cards, { b.getRight() - 10, b.getY() + 20 });
    }

    // Ask again after a reorder, since a chip's bounds change with its place in the row.
    juce::Rectangle<int> chipBounds (BatchRenameChipRow& row, InfoPart part)
    {
        for (const auto& chip : row.getChips())
            if (chip.part == part)
                return chip.toggle->getBounds();
        ADD_FAILURE() << "no chip " << (int) part;
        return {};
    }

    // Goes through the mouse instead of calling onClick, so a disabled or hidden button does not
    // react, which the running test depends on.
    void clickButton (juce::Button& button) { click (button, button.getLocalBounds().getCentre()); }

    BatchRenameDialog dialog;
    juce::int64 time = juce::Time::getCurrentTime().toMilliseconds();
};

TEST (BatchRenameDialogLeftColumn, ChoosingTheOneNameCardRebuildsThePreview)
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

    // Three rows share the one name, so only the number tells them apart: 001, 002, 003.
    w.dialog.setInputs (corvane::test::rename::takeRows (3));
    EXPECT_EQ (newNames (w.dialog), (juce::StringArray { "My Ideas 001.mid", "My Ideas 002.mid", "My Ideas 003.mid" }));

    w.clickCard (0);
    EXPECT_EQ (w.dialog.getPlainCard(), 0);
    EXPECT_EQ (newNames (w.dialog)[0], "Take 0_Bass_124BPM_Fmin_4bar_001.mid");
    EXPECT_EQ (cards.getHeight(), metadataHeight);
}

TEST (BatchRenameDialogLeftColumn, AChipDragReordersTheNames)
{
    Window w;
    w.dialog.setInputs (corvane::test::rename::takeRows (2));
    auto& row = w.dialog.getCards().getChipRow();
    const auto type = w.chipBounds (row, InfoPart::type);
    const auto bpm = w.chipBounds (row, InfoPart::bpm);
    ASSERT_EQ (type.getY(), bpm.getY()) << "both on one line";

    // BPM dropped on the left half of Type goes before it.
    w.drag (row, bpm.getCentre(), { type.getX() + 3, type.getCentreY() });
    EXPECT_EQ (row.getDisplayOrder(), (Parts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm, InfoPart::type,
                                               InfoPart::key, InfoPart::bars }));
    EXPECT_EQ (w.dialog.getInfoOrder(), (Parts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm, InfoPart::type,
                                                 InfoPart::key, InfoPart::bars, InfoPart::genre, InfoPart::folder }));
    // The rules' row is compared with the full order of eight parts, while the card's row above
    // shows only six of them.
    EXPECT_EQ (w.dialog.getRules().getChipRow().getDisplayOrder(), w.dialog.getInfoOrder()) << "the rules' chips follow";
    EXPECT_TRUE (row.isPartEnabled (InfoPart::bpm)) << "a drag does not switch the chip";
    EXPECT_EQ (newNames (w.dialog)[0], "Take 0_124BPM_Bass_Fmin_4bar_001.mid");
    EXPECT_EQ (w.dialog.getCurrentOptions().infoOrder, w.dialog.getInfoOrder());
}

TEST (BatchRenameDialogLeftColumn, ARunningDialogTakesNoChoices)
{
    // Empty overrides keep the run open: no progress and no completion ever reaches the dialog, so
    // it stays in the running phase to the end of the test.
    struct Host final : BatchRenameHost
    {
        void startRun (std::vector<BatchRenameRunner::Item>, BatchRenameRunner::Progress, BatchRenameRunner::Completion) override {}
        void stopRun() override {}
    } host;
    Window w (&host);
    w.dialog.setInputs (corvane::test::rename::takeRows (3));
    // Turns the whole option set into one string, read afresh at each call, so a change in any
    // stored field shows up and not just in those the clicks aim at.
    const auto optionsOf = [&] { return juce::JSON::toString (CorvaneRename::optionsToJson (w.dialog.getCurrentOptions())); };
    const auto before = optionsOf();
    w.dialog.startRename();
    ASSERT_EQ (w.dialog.getModel().getPhase(), BatchRenameModel::Phase::running);

    auto& cards = w.dialog.getCards();
    auto& row = cards.getChipRow();
    w.clickCard (1);
    w.click (row, w.chipBounds (row, InfoPart::bars).getCentre());
    w.drag (row, w.chipBounds (row, InfoPart::bpm).getCentre(), w.chipBounds (row, InfoPart::wordStem).getCentre());

    EXPECT_EQ (cards.getSelectedCard(), 0);
    EXPECT_TRUE (row.isPartEnabled (InfoPart::bars));
    EXPECT_EQ (w.dialog.getInfoOrder(), Options().infoOrder);
    // The editor must neither open nor be enabled, because it would be a second way to change the
    // options during the run.
    w.clickButton (cards.getEditRulesButton());
    EXPECT_FALSE (w.dialog.isRulesShown());
    EXPECT_FALSE (w.dialog.getRules().isEnabled());
    EXPECT_EQ (optionsOf(), before) << "no click changed the options the run was started with";
}

// Choosing the custom card seeds the rules from the plain card chosen last. After that the rules
// are a set of their own, which Back and reopening leave alone and only the reset replaces.
TEST (BatchRenameDialogLeftColumn, CustomRulesStartFromThePlainCardAndBackKeepsThemChosen)
{
    struct Case { int plainCard; const char* title; juce::StringArray seeded; };
    // Card 0 seeds rules that give the same names as the card itself. Card 1 does not: its own
    // preview reads "My Ideas 001.mid", but the rules made from it keep the old name and add the
    // number, as in "Take 0 001.mid".
    const Case cases[] {
        { 0, "Name from metadata", { "Take 0_Bass_124BPM_Fmin_4bar_001.mid", "Take 1_Bass_124BPM_Fmin_4bar_002.mid" } },
        { 1, "One name + number", { "Take 0 001.mid", "Take 1 002.mid" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // A new dialog for each case, so rules edited in the first do not leak into the second.
        Window w;
        auto& cards = w.dialog.getCards();
        auto& rules = w.dialog.getRules();
        w.dialog.setInputs (corvane::test::rename::takeRows (2));
        // Card 0 is selected from the start, so only the other case needs a click.
        if (c.plainCard == 1)
            w.clickCard (1);

        w.clickCard (2);
        EXPECT_TRUE (w.dialog.isRulesShown());
        EXPECT_TRUE (rules.isVisible());
        EXPECT_FALSE (w.dialog.getCardsViewport().isVisible());
        EXPECT_EQ (rules.getBounds(), w.dialog.getLayout().leftColumn);
        EXPECT_EQ (cards.getSelectedCard(), Options::cardCustom);
        // The custom card never becomes the plain card; the old value is kept because the reset
        // below starts from it.
        EXPECT_EQ (w.dialog.getPlainCard(), c.plainCard);
        EXPECT_EQ (rules.getStartedText(), startedFrom (c.title));
        EXPECT_EQ (w.dialog.getCurrentOptions().card, Options::cardCustom);
        EXPECT_EQ (newNames (w.dialog), c.seeded) << "the preview is the rules'";

        // An edit in the rules rebuilds the preview.
        typeInto (rules.getField (6), "Old ");
        EXPECT_EQ (newNames (w.dialog)[0], "Old " + c.seeded[0]);

        w.clickButton (rules.getBackButton());
        EXPECT_FALSE (w.dialog.isRulesShown());
        EXPECT_FALSE (rules.isVisible());
        EXPECT_TRUE (w.dialog.getCardsViewport().isVisible());
        EXPECT_EQ (cards.getSelectedCard(), Options::cardCustom) << "Back keeps the custom card";
        EXPECT_EQ (newNames (w.dialog)[0], "Old " + c.seeded[0]);

        // Opened again from the selected custom card, the rules are kept;
        // "Reset all" starts them from the plain card again.
        w.clickButton (cards.getEditRulesButton());
        ASSERT_TRUE (w.dialog.isRulesShown());
        EXPECT_EQ (rules.getField (6).getText(), "Old ");
        w.clickButton (rules.getResetButton());
        EXPECT_EQ (rules.getField (6).getText(), "");
        EXPECT_EQ (newNames (w.dialog), c.seeded);
    }
}

// The state is restored while the dialog is still loading. Cards, viewport and rules must follow
// at once, and the names must come out right when the inputs arrive later.
TEST (BatchRenameDialogLeftColumn, RestoredStateReachesTheLiveControls)
{
    struct Case
    {
        const char* json;
        int card, plainCard;
        bool rulesShown;
        const char* basis;
        const char* firstName;   // once the files are there
    };
    // Custom rules from storage are not seeded from the plain card, so the expected names carry
    // neither old name nor number, even where "custom" is absent. In the second case "custom" is
    // no valid plain card and falls back to 0. In the last, "Custom" with a capital is not
    // recognised, so card 0 is used, yet its "smart" options still count: without bars and old
    // name, "Take 0_Bass_124BPM_Fmin_4bar_001" shrinks to "Bass_124BPM_Fmin_001".
    const Case cases[] {
        { R"({"card": "custom", "plainCard": "oneName", "custom": {"addEnabled": true, "prefix": "Old "}})", 2, 1, true,
          "One name + number", "Old Bass_124BPM_Fmin_4bar.mid" },
        { R"({"card": "custom", "plainCard": "custom"})", 2, 0, true, "Name from metadata", "Bass_124BPM_Fmin_4bar.mid" },
        { R"({"card": "oneName", "plainCard": "oneName", "oneName": "Fusion"})", 1, 1, false, "One name + number",
          "Fusion 001.mid" },
        { R"({"card": "Custom", "smart": {"useBars": false, "keepOldName": false}})", 0, 0, false, "Name from metadata",
          "Bass_124BPM_Fmin_001.mid" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        Window w;
        w.dialog.restoreState (juce::JSON::parse (juce::String (c.json)));
        EXPECT_EQ (w.dialog.getCards().getSelectedCard(), c.card);
        EXPECT_EQ (w.dialog.getPlainCard(), c.plainCard);
        EXPECT_EQ (w.dialog.isRulesShown(), c.rulesShown);
        EXPECT_EQ (w.dialog.getRules().isVisible(), c.rulesShown);
        EXPECT_EQ (w.dialog.getCardsViewport().isVisible(), ! c.rulesShown);
        EXPECT_EQ (w.dialog.getRules().getStartedText(), startedFrom (c.basis));
        EXPECT_TRUE (w.dialog.getPreviewList().getRows().empty()) << "no preview while loading";

        w.dialog.setInputs (corvane::test::rename::takeRows (1));
        EXPECT_EQ (newNames (w.dialog)[0], c.firstName);
    }
}

TEST (BatchRenameDialogLeftColumn, SavingARestoredStateWritesTheSameChoices)
{
    // Holds values that do not survive unchanged: spaces around the one name, a genre switch the
    // card cannot show, and an order that lists two of the eight parts.
    const auto stored = juce::JSON::parse (R"({
        "card": "custom", "plainCard": "oneName", "oneName": "  My Loops ",
        "smart": {"useType": false, "useGenre": true, "wordStem": "Bass", "useWordStem": true, "writeUnsure": true,
                  "infoOrder": ["bars", "key"]},
        "custom": {"replaceEnabled": true, "find": "Take", "with": "Cut", "writeUnsure": true},
        "leftWidth": 500, "previewOldWidth": 300, "previewNoteWidth": 120})");
    Window w;
    w.dialog.restoreState (stored);
    const auto saved = w.dialog.saveState();

    for (const char* key : { "card", "plainCard", "leftWidth", "previewOldWidth", "previewNoteWidth" })
        EXPECT_EQ (saved[key], stored[key]) << key;
    EXPECT_EQ (saved["oneName"].toString(), "My Loops");

    const auto smart = CorvaneRename::optionsFromJson (saved["smart"]);
    EXPECT_FALSE (smart.useType);
    EXPECT_FALSE (smart.useGenre) << "the card has no Genre chip";
    EXPECT_TRUE (smart.useWordStem);
    EXPECT_EQ (smart.wordStem, "Bass");
    EXPECT_TRUE (smart.writeUnsure);
    // The stored parts come first, then the missing ones in their default order: bars and key
    // lead, followed by word stem, old name, type, BPM, genre and folder.
    const Parts order { InfoPart::bars, InfoPart::key, InfoPart::wordStem, InfoPart::keepOldName,
                        InfoPart::type, InfoPart::bpm, InfoPart::genre, InfoPart::folder };
    EXPECT_EQ (smart.infoOrder, order);

    const auto custom = CorvaneRename::optionsFromJson (saved["custom"]);
    // The stored "custom" object names no card; saving writes the custom card into it.
    EXPECT_EQ (custom.card, Options::cardCustom);
    EXPECT_TRUE (custom.replaceEnabled);
    EXPECT_EQ (custom.find, "Take");
    EXPECT_EQ (custom.with, "Cut");
    EXPECT_TRUE (custom.writeUnsure) << "a field the editor does not show";
    EXPECT_EQ (custom.infoOrder, order) << "the rules share the card's order";

    // Saved again after a round, nothing drifts.
    Window again;
    // Trimming the name and completing the order happen in the first round only, so a second
    // restore and save must give the identical text.
    again.dialog.restoreState (saved);
    EXPECT_EQ (juce::JSON::toString (again.dialog.saveState()), juce::JSON::toString (saved));
}
} // namespace batch_rename_dialog_left_column_test
