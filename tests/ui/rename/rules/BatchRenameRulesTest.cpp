/*
 * Drives a BatchRenameRules panel through its own controls and checks the options it builds, the
 * changes it reports, its layout and its painted boxes. Options go in through loadOptions, which
 * is expected to report nothing, and come back out of getOptions. Fixture counts the
 * onRulesChanged calls. Typing and button clicks report through the message queue, so a test has
 * to wait for the count before it looks at the result, and drain the queue before it claims that
 * no further report came. Chip gestures are checked straight after the mouse is released.
 */
#include "ui/rename/rules/BatchRenameRules.h"

#include "analysis/plans/RenameOptionsJson.h"
#include "support/PumpUntil.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace batch_rename_rules_test
{
using corvane::test::pumpUntil;
using Options = CorvaneRename::Options;
using CorvaneRename::InfoPart;

// Indexes for getField. They have to match the order in which the panel numbers its fields, or a
// test would type into a different control.
enum Field
{
    separatorField = 0,
    findField = 1,
    withField = 2,
    firstField = 3,
    lastField = 4,
    numberPrefixField = 5,
    prefixField = 6,
    suffixField = 7,
    insertField = 8,
    insertAtField = 9,
    startField = 10,
    incrementField = 11,
    placesField = 12
};

// Indexes for getToggle, with the same need to match the panel. Indexes 1 and 2 have no name here,
// so the values are written out: counting on from 0 would make keepAtEndToggle 1.
enum Toggle
{
    matchCaseToggle = 0,
    keepAtEndToggle = 3,
    moveToBackToggle = 4,
    atEndToggle = 5,
    atStartToggle = 6,
    perFolderToggle = 7,
    continuousToggle = 8
};

// Compares all serialised options in one check and prints both texts on a mismatch. A member that
// optionsToJson does not write would go unnoticed.
juce::String jsonOf (const Options& o)
{
    return juce::JSON::toString (CorvaneRename::optionsToJson (o), true);
}

// Typing as the user does: one key press per character, then the message
// loop until the editor has reported the change.
void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // The keys go straight to the editor, without needing keyboard focus. Nothing is pumped in
    // here, so the caller has to wait for the reports, one for each key press.
    for (auto c : text)
        field.keyPressed (juce::KeyPress (c, juce::ModifierKeys(), c));
}

// Everything posted before this call (text-change and click messages) has
// been delivered when it returns: the message queue is first in, first out.
void drainMessages()
{
    // The callback holds its own share of the flag, so it still writes to live memory if it runs
    // after this function has returned.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    pumpUntil ([delivered] { return *delivered; });
}

// The backspace removes the whole selection at once, so clearing counts as one change however long
// the text was.
void clearByKeys (juce::TextEditor& field)
{
    field.selectAll();
    field.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
}

// The callback captures this, so a Fixture must stay where it was built and not be copied or
// moved.
struct Fixture
{
    BatchRenameRules rules;
    int changes = 0;

    Fixture()
    {
        rules.setSize (480, 600);
        rules.onRulesChanged = [this] { ++changes; };
    }

    // The count is the total since the fixture was built, not a number of further changes. The
    // wait ends as soon as the total is reached, so catching a surplus report takes drainMessages
    // and an exact comparison afterwards.
    bool waitForChanges (int count)
    {
        return pumpUntil ([&] { return changes >= count; });
    }
};

Options everyFieldChanged()
{
    Options o;
    // Not the custom card, so that the round trip shows getOptions replacing it.
    o.card = Options::cardOneName;
    o.useInfo = false;
    o.writeUnsure = true;
    // All eight parts, in the reverse of the order that a default Options has.
    o.infoOrder = { InfoPart::folder, InfoPart::genre, InfoPart::bars,        InfoPart::key,
                    InfoPart::bpm,    InfoPart::type,  InfoPart::keepOldName, InfoPart::wordStem };
    o.useType = false;
    o.useGenre = true;
    o.useWordStem = true;
    o.keepOldName = true;
    o.wordStem = "Bass";
    // An empty separator and, below, a single space as replacement are real values: they must come
    // back as they are, not as a default or trimmed away.
    o.separator = "";
    o.replaceEnabled = true;
    o.find = "Loop";
    o.with = " ";
    o.matchCase = true;
    o.removeEnabled = true;
    o.firstN = 2;
    // The largest number that fits a field of four digits.
    o.lastN = 9999;
    o.removeDigits = true;
    o.removeSpaces = true;
    o.moveNumberEnabled = true;
    o.moveNumberMode = "leadingNumberToBack";
    o.moveNumberPrefix = "#";
    o.addEnabled = true;
    o.prefix = "A ";
    o.suffix = " Z";
    o.insertText = "-";
    o.insertAt = 12;
    o.numberingEnabled = true;
    o.numberingStart = 0;
    o.numberingStep = 5;
    o.numberingDigits = 0;
    o.numberingAtEnd = false;
    o.numberingPerFolder = false;
    o.numberingSeparator = "-";
    o.oneName = "Kick";
    return o;
}

TEST (BatchRenameRules, LoadThenGetGivesTheLoadedOptionsOnTheCustomCard)
{
    struct Case
    {
        const char* name;
        Options loaded;
        // Edits the expected options where the panel corrects a loaded value. When it is empty,
        // everything but the card must come back unchanged.
        std::function<void (Options&)> expectedChange;
    };
    // Three copies, each with one value the panel does not hand back as loaded: step 0 becomes 1,
    // 9 digits become 6, and the stem loses its outer spaces but keeps the inner one.
    auto stepZero = everyFieldChanged();
    stepZero.numberingStep = 0;      // set by code, which is trusted
    auto manyDigits = everyFieldChanged();
    manyDigits.numberingDigits = 9;
    auto paddedStem = everyFieldChanged();
    paddedStem.wordStem = "  Bass Loop ";
    const Case cases[] {
        { "metadata preset", CorvaneRename::defaultFileInfoOptions(), {} },
        { "one-name preset", CorvaneRename::defaultOneNameOptions ("Bass Loop"), {} },
        { "every field changed", everyFieldChanged(), {} },
        { "step below one", stepZero, [] (Options& o) { o.numberingStep = 1; } },
        { "digits above six", manyDigits, [] (Options& o) { o.numberingDigits = 6; } },
        { "word stem with spaces", paddedStem, [] (Options& o) { o.wordStem = "Bass Loop"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.rules.loadOptions (c.loaded, "Name from metadata");
        auto expected = c.loaded;
        expected.card = Options::cardCustom;
        if (c.expectedChange)
            c.expectedChange (expected);
        EXPECT_EQ (jsonOf (f.rules.getOptions()), jsonOf (expected));
        EXPECT_EQ (f.rules.getChipRow().getDisplayOrder(), c.loaded.infoOrder);
        EXPECT_EQ (f.rules.getStartedText(), "Started from \"Name from metadata\". Rules run from top to bottom.");
        // A report caused by loading could still be in the queue; without the drain the zero below
        // would prove nothing.
        drainMessages();
        EXPECT_EQ (f.changes, 0) << "loading reports nothing";
    }

    // A swap made both ways (prefix into the suffix field and back) passes
    // the round trip: the controls themselves show which value went where.
    Fixture f;
    const auto loaded = everyFieldChanged();
    f.rules.loadOptions (loaded, "x");
    const std::pair<Field, juce::String> fieldTexts[] {
        { findField, loaded.find },     { withField, loaded.with },        { firstField, "2" },
        { lastField, "9999" },          { numberPrefixField, loaded.moveNumberPrefix },
        { prefixField, loaded.prefix }, { suffixField, loaded.suffix },    { insertField, loaded.insertText },
        { insertAtField, "12" },        { startField, "0" },               { incrementField, "5" },
    };
    for (const auto& [field, text] : fieldTexts)
        EXPECT_EQ (f.rules.getField (field).getText(), text) << "field " << (int) field;
    // The first four toggles form two pairs that exclude each other. The mode
    // "leadingNumberToBack" turns keepAtEnd off and moveToBack on; numberingAtEnd being false
    // turns atEnd off and atStart on.
    const std::pair<Toggle, bool> toggleStates[] {
        { matchCaseToggle, true }, { keepAtEndToggle, false }, { moveToBackToggle, true }, { atEndToggle, false },
        { atStartToggle, true },   { perFolderToggle, false }, { continuousToggle, true },
    };
    for (const auto& [toggle, on] : toggleStates)
        EXPECT_EQ (f.rules.getToggle (toggle).getToggleState(), on) << "toggle " << (int) toggle;
}

TEST (BatchRenameRules, TypingIntoAnOffSectionSwitchesItOnAndReportsEachChange)
{
    Fixture f;
    f.rules.loadOptions (CorvaneRename::defaultFileInfoOptions(), "Name from metadata");
    auto& header = f.rules.getSectionHeader (BatchRenameRules::removeSection);
    // If the section were already on, the test could not show that typing switches it on.
    ASSERT_FALSE (header.getToggleState());

    typeInto (f.rules.getField (firstField), "3");
    ASSERT_TRUE (f.waitForChanges (1));
    EXPECT_TRUE (header.getToggleState());
    EXPECT_GT (header.getGlowLevel(), 0.0f) << "switched on with its animation";
    EXPECT_TRUE (f.rules.getOptions().removeEnabled);
    EXPECT_EQ (f.rules.getOptions().firstN, 3);

    typeInto (f.rules.getField (firstField), "5");
    ASSERT_TRUE (f.waitForChanges (2));
    drainMessages();
    // Two keys, two reports: switching the section on adds none of its own.
    EXPECT_EQ (f.changes, 2);
    // The second digit lands behind the first, so 3 and 5 read as 35.
    EXPECT_EQ (f.rules.getOptions().firstN, 35);
}

// Gives a point in the space of the toggle's parent, which the callers use as the row's own. A
// missing chip marks the test as failed but does not stop it; the gesture then goes to the row's
// origin.
juce::Point<float> centreOfChip (BatchRenameChipRow& row, InfoPart part)
{
    for (const auto& chip : row.getChips())
        if (chip.part == part)
            return chip.toggle->getBounds().getCentre().toFloat();
    ADD_FAILURE() << "no chip";
    return {};
}

TEST (BatchRenameRules, InfoPartChipsAndWordStemSwitchTheirSectionOn)
{
    Fixture f;
    auto options = Options();
    // The info section starts off, so the click on the chip has something to switch on.
    options.useInfo = false;
    f.rules.loadOptions (options, "x");
    auto& row = f.rules.getChipRow();
    auto& header = f.rules.getSectionHeader (BatchRenameRules::infoSection);

    widget_test::MouseGesture click { row, centreOfChip (row, InfoPart::type) };
    click.press();
    click.releaseAt (click.down);
    // Checked without pumping messages, so the chip has to report before releaseAt returns.
    EXPECT_EQ (f.changes, 1);
    EXPECT_TRUE (header.getToggleState());
    EXPECT_FALSE (f.rules.getOptions().useType);

    // A drag reports the new order of all eight parts; the order the
    // options use changes only when the dialog hands it back.
    std::vector<InfoPart> reported;
    f.rules.onInfoOrderChanged = [&] (const std::vector<InfoPart>& order) { reported = order; };
    // Turns the section off again for the drag to switch on. This adds no change itself: the drag
    // alone takes the count from 1 to 2.
    header.setOn (false, false);
    widget_test::MouseGesture drag { row, centreOfChip (row, InfoPart::folder) };
    drag.press();
    // The top left corner lies ahead of the first chip, so the part dropped there becomes the
    // first.
    drag.dragTo ({ 1.0f, 1.0f });
    drag.releaseAt ({ 1.0f, 1.0f });
    const std::vector<InfoPart> folderFirst { InfoPart::folder, InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type,
                                              InfoPart::bpm,    InfoPart::key,      InfoPart::bars,        InfoPart::genre };
    EXPECT_EQ (reported, folderFirst);
    EXPECT_EQ (f.changes, 2);
    EXPECT_TRUE (header.getToggleState());
    EXPECT_EQ (f.rules.getOptions().infoOrder, Options().infoOrder);
    // Handing the order back reports nothing either. The count is still 2 when the typing below
    // starts, and its two spaces take it to 4.
    f.rules.setInfoOrder (folderFirst);
    EXPECT_EQ (f.rules.getOptions().infoOrder, folderFirst);

    // Spaces alone leave the stem's chip off; the first real text switches
    // it on, and emptying the field leaves it on.
    auto& stem = f.rules.getWordStemEditor();
    // The field is drawn at half strength as long as its chip is off.
    EXPECT_NEAR (stem.getAlpha(), 0.5f, 0.01f);
    typeInto (stem, "  ");
    ASSERT_TRUE (f.waitForChanges (4));
    EXPECT_FALSE (row.isPartEnabled (InfoPart::wordStem));
    typeInto (stem, "B");
    ASSERT_TRUE (f.waitForChanges (5));
    EXPECT_TRUE (row.isPartEnabled (InfoPart::wordStem));
    EXPECT_EQ (stem.getAlpha(), 1.0f);
    // The field now holds two spaces and a B; the options get the trimmed text.
    EXPECT_EQ (f.rules.getOptions().wordStem, "B");
    clearByKeys (stem);
    ASSERT_TRUE (f.waitForChanges (6));
    EXPECT_TRUE (f.rules.getOptions().useWordStem);
    EXPECT_EQ (stem.getAlpha(), 1.0f);
}

TEST (BatchRenameRules, DigitFieldsTakeFourDigitsOnlyAndTextFieldsTakeAnything)
{
    struct Case
    {
        int field;
        const char* typed;
        const char* kept;
    };
    // Digit fields drop other characters one by one and go on: "a1b2c3d45" loses its letters,
    // keeps 1234 and then has no room for the 5. The minus and the decimal point are dropped too,
    // so "-7" becomes 7 and "2.5" becomes 25.
    const Case cases[] {
        { firstField, "a1b2c3d45", "1234" }, { lastField, "x9", "9" },       { insertAtField, "12345", "1234" },
        { startField, "-7", "7" },          { incrementField, "2.5", "25" }, { placesField, "e3", "3" },
        { separatorField, "a-1 ", "a-1 " }, { findField, "Loop 2", "Loop 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.field);
        Fixture f;
        typeInto (f.rules.getField (c.field), c.typed);
        EXPECT_EQ (f.rules.getField (c.field).getText(), c.kept);
    }
}

TEST (BatchRenameRules, NumberFieldsReadAsTheirLeadingNumberWithinRange)
{
    struct Case
    {
        int field;
        const char* text;
        // A pointer to member lets one loop read a different option for each row.
        int Options::*member;
        int expected;
    };
    // The step is at least 1, even for an empty field, while the other fields read empty as 0. The
    // number of digits is capped at 6, and "0042" is read as decimal 42.
    const Case cases[] {
        { incrementField, "0", &Options::numberingStep, 1 },   { incrementField, "", &Options::numberingStep, 1 },
        { incrementField, "1", &Options::numberingStep, 1 },   { incrementField, "12", &Options::numberingStep, 12 },
        { placesField, "9", &Options::numberingDigits, 6 },    { placesField, "", &Options::numberingDigits, 0 },
        { placesField, "6", &Options::numberingDigits, 6 },    { startField, "0", &Options::numberingStart, 0 },
        { startField, "9999", &Options::numberingStart, 9999 }, { firstField, "", &Options::firstN, 0 },
        { insertAtField, "0042", &Options::insertAt, 42 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.field) + " '" + c.text + "'");
        Fixture f;
        f.rules.loadOptions (Options(), "x");
        // Sets the text without a change message. The correct result therefore shows that
        // getOptions reads and limits the field when it is called, not in a change handler.
        f.rules.getField (c.field).setText (c.text, false);
        EXPECT_EQ (f.rules.getOptions().*c.member, c.expected);
    }
}

TEST (BatchRenameRules, TogglePairsReportOneClickWithTheirFinalState)
{
    Fixture f;
    f.rules.loadOptions (CorvaneRename::defaultFileInfoOptions(), "Name from metadata");
    auto& keepAtEnd = f.rules.getToggle (keepAtEndToggle);
    ASSERT_TRUE (keepAtEnd.getToggleState());
    ASSERT_FALSE (f.rules.getSectionHeader (BatchRenameRules::moveNumberSection).getToggleState());

    // triggerClick posts the click instead of running it, hence the wait. The click changes
    // neither toggle of the pair, yet it counts as a change and switches the section on.
    keepAtEnd.triggerClick();
    ASSERT_TRUE (f.waitForChanges (1));
    EXPECT_TRUE (keepAtEnd.getToggleState()) << "clicking the one that is on leaves it on";
    EXPECT_FALSE (f.rules.getToggle (moveToBackToggle).getToggleState());
    EXPECT_TRUE (f.rules.getSectionHeader (BatchRenameRules::moveNumberSection).getToggleState());

    // The partner switched off reports too; the options seen in the one
    // report must already be the final ones.
    std::vector<bool> atEndSeen;
    // Replaces the fixture's own callback, so it has to keep counting or waitForChanges would not
    // see the click.
    f.rules.onRulesChanged = [&] {
        ++f.changes;
        atEndSeen.push_back (f.rules.getOptions().numberingAtEnd);
    };
    f.rules.getToggle (atStartToggle).triggerClick();
    ASSERT_TRUE (f.waitForChanges (2));
    drainMessages();
    // One entry proves a single report, and its value proves that the partner was already off when
    // it was sent. The drain before it gives a second report time to show up.
    EXPECT_EQ (atEndSeen, std::vector<bool> { false });
    EXPECT_FALSE (f.rules.getToggle (atEndToggle).getToggleState());
    EXPECT_TRUE (f.rules.getSectionHeader (BatchRenameRules::numberingSection).getToggleState());

    // A header click reports directly and switches only its own section.
    auto& replace = f.rules.getSectionHeader (BatchRenameRules::replaceSection);
    replace.triggerClick();
    ASSERT_TRUE (f.waitForChanges (3));
    EXPECT_TRUE (f.rules.getOptions().replaceEnabled);
    replace.triggerClick();
    ASSERT_TRUE (f.waitForChanges (4));
    EXPECT_FALSE (f.rules.getOptions().replaceEnabled);
}

TEST (BatchRenameRules, ExampleFollowsThePrefixAndTheMode)
{
    Fixture f;
    f.rules.loadOptions (Options(), "Name from metadata");
    const auto example = [&] { return f.rules.getExampleLabel().getText(); };
    // The arrow is not ASCII, which a juce::String built from a plain char literal expects, so the
    // bytes are marked as UTF-8.
    const juce::String arrow (juce::CharPointer_UTF8 ("\xe2\x86\x92"));
    EXPECT_EQ (example(), "Example: Fusion1 " + arrow + " Fusion No1");

    auto& prefix = f.rules.getField (numberPrefixField);
    typeInto (prefix, ".");
    ASSERT_TRUE (f.waitForChanges (1));
    // The typed dot goes behind the prefix the defaults loaded, turning "No" into "No.".
    EXPECT_EQ (example(), "Example: Fusion1 " + arrow + " Fusion No.1");

    clearByKeys (prefix);
    ASSERT_TRUE (f.waitForChanges (2));
    // Without a prefix the number still keeps a space before it.
    EXPECT_EQ (example(), "Example: Fusion1 " + arrow + " Fusion 1");

    f.rules.getToggle (moveToBackToggle).triggerClick();
    ASSERT_TRUE (f.waitForChanges (3));
    // The other mode comes with another sample name. The number moves with its leading zero, and
    // the prefix is still empty from the step before.
    EXPECT_EQ (example(), "Example: 01 Chorus " + arrow + " Chorus 01");
    EXPECT_EQ (f.rules.getOptions().moveNumberMode, "leadingNumberToBack");

    auto moved = Options();
    moved.moveNumberMode = "leadingNumberToBack";
    f.rules.loadOptions (moved, "x");
    // Loading refreshes the example as well, without a change being reported, and brings the
    // default prefix back.
    EXPECT_EQ (example(), "Example: 01 Chorus " + arrow + " Chorus No01");
}

TEST (BatchRenameRules, LayoutFlowsControlsIntoLinesThatFit)
{
    Fixture f;
    f.rules.setSize (400, 300);
    EXPECT_EQ (f.rules.getBackButton().getBounds(), juce::Rectangle<int> (0, 3, 80, 24));
    // The reset button sits against the right edge: 400 - 90 = 310.
    EXPECT_EQ (f.rules.getResetButton().getBounds(), juce::Rectangle<int> (310, 3, 90, 24));
    EXPECT_EQ (f.rules.getViewport().getBounds(), juce::Rectangle<int> (0, 50, 400, 250));
    const int cw = 400 - f.rules.getViewport().getScrollBarThickness() - 2;
    EXPECT_EQ (f.rules.getContent().getWidth(), cw);
    // layoutContent places the controls and returns the height they need. The calls below use that
    // to try other widths without resizing the panel.
    EXPECT_EQ (f.rules.getContent().getHeight(), f.rules.layoutContent (cw));

    // Wide: a section's controls share its first line.
    const int wideHeight = f.rules.layoutContent (1000);
    const auto& wide = f.rules.getSections()[BatchRenameRules::replaceSection];
    for (auto* item : wide.items)
        EXPECT_EQ (item->getY(), wide.bounds.getY() + 32) << item->getWidth();

    // The chip row takes the whole line; the separator starts the next.
    const auto& info = f.rules.getSections()[BatchRenameRules::infoSection];
    auto& row = f.rules.getChipRow();
    // A margin of 8 on both sides leaves 1000 - 16 = 984. The row ends at 32 plus its height, and
    // the separator item starts 4 below that.
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (8, 32, 984, row.getHeightForWidth (984)));
    EXPECT_EQ (info.items[2]->getY(), 30 + row.getHeight() + 4 + 2);

    // Narrow: whatever does not fit after another control starts a new
    // line at the margin; a control wider than the content keeps its width.
    const int narrow = 100;
    const int narrowHeight = f.rules.layoutContent (narrow);
    EXPECT_GT (narrowHeight, wideHeight);
    EXPECT_EQ (row.getWidth(), narrow - 16);
    EXPECT_GT (row.getHeight(), 22) << "the chips wrap";
    int y = 0;
    for (const auto& section : f.rules.getSections())
    {
        EXPECT_EQ (section.bounds.getY(), y);
        EXPECT_EQ (section.bounds.getWidth(), narrow);
        EXPECT_EQ (section.header->getBounds(), juce::Rectangle<int> (8, y + 6, 84, 20));
        // previous is the control that the next one could share a line with, and a forced break
        // clears it. lastPlaced survives the break, so the check that a new line lies lower still
        // works after one.
        const juce::Component* previous = nullptr;
        const juce::Component* lastPlaced = nullptr;
        for (auto* item : section.items)
        {
            // A null entry is a forced line break, not a control.
            if (item == nullptr)
            {
                previous = nullptr;
                continue;
            }
            // A control right of the margin must follow another with a gap of 6 and end by 92, the
            // right margin at this width.
            if (item->getX() > 8)
            {
                ASSERT_NE (previous, nullptr);
                EXPECT_EQ (item->getX(), previous->getRight() + 6);
                EXPECT_LE (item->getRight(), narrow - 8);
            }
            else if (previous != nullptr)
            {
                // At the margin without a forced break, the control must have been too wide for
                // the line before. If the previous one ends at 60, a width of 30 gives 60 + 6 + 30
                // = 96, which is past 92.
                EXPECT_GT (previous->getRight() + 6 + item->getWidth(), narrow - 8) << "it would have fitted after";
            }
            if (item->getX() == 8 && lastPlaced != nullptr)
            {
                EXPECT_GT (item->getY(), lastPlaced->getY()) << "a new line";
            }
            lastPlaced = item;
            EXPECT_GE (item->getY(), section.bounds.getY() + 30);
            EXPECT_LE (item->getBottom(), section.bounds.getBottom() - 6) << "inside its box";
            previous = item;
        }
        // Boxes are 5 apart. The gap also follows the last box, so y ends up as the full content
        // height.
        y = section.bounds.getBottom() + 5;
    }
    EXPECT_EQ (narrowHeight, y);

    auto* addPrefixField = &f.rules.getField (prefixField);
    EXPECT_EQ (addPrefixField->getBounds().getX(), 8);
    EXPECT_EQ (addPrefixField->getWidth(), 120) << "wider than the content, not shrunk";
}

TEST (BatchRenameRules, AnOrderThatNeedsAnotherLineLaysTheSectionsOutAgain)
{
    // At 300 px the word stem chip and its field fill a line: with Type
    // before it the eight chips need one line more.
    const std::vector<InfoPart> typeFirst { InfoPart::type, InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm,
                                            InfoPart::key,  InfoPart::bars,     InfoPart::genre,       InfoPart::folder };
    struct Case
    {
        const char* how;
        std::function<void (BatchRenameRules&)> reorder;
    };
    // Three ways to reach the same order. In the drag nobody listens to onInfoOrderChanged, so
    // setInfoOrder is not called and the panel has to make room by itself.
    const Case cases[] {
        { "set by the dialog", [&] (BatchRenameRules& r) { r.setInfoOrder (typeFirst); } },
        { "loaded", [&] (BatchRenameRules& r) {
             auto o = Options();
             o.infoOrder = typeFirst;
             r.loadOptions (o, "x");
         } },
        { "dragged, not answered", [] (BatchRenameRules& r) {
             // Before the drag, chip 0 is the word stem and chip 2 is Type. Dropping 3 px inside
             // the stem's left edge puts Type in front of it.
             auto& row = r.getChipRow();
             const auto stem = row.getChips()[0].toggle->getBounds();
             const juce::Point<float> drop ((float) stem.getX() + 3.0f, (float) stem.getCentreY());
             widget_test::MouseGesture g { row, row.getChips()[2].toggle->getBounds().getCentre().toFloat() };
             g.press();
             g.dragTo (drop);
             g.releaseAt (drop);
         } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        Fixture f;
        f.rules.setSize (300, 600);
        auto& row = f.rules.getChipRow();
        const int rowHeight = row.getHeight();
        c.reorder (f.rules);
        ASSERT_EQ (row.getDisplayOrder(), typeFirst);
        // One more line is 28 px. If the chips came out at other widths and needed no extra line,
        // the checks below would prove nothing, so the test stops here.
        ASSERT_EQ (row.getHeightForWidth (row.getWidth()), rowHeight + 28) << "the fixture needs the extra line";

        EXPECT_EQ (row.getHeight(), rowHeight + 28);
        for (const auto& chip : row.getChips())
        {
            // A chip outside the row's bounds would be cut off when drawn.
            EXPECT_TRUE (row.getLocalBounds().contains (chip.toggle->getBounds()))
                << chip.toggle->getLabel() << " at " << chip.toggle->getBounds().toString();
            if (chip.attached != nullptr)
            {
                EXPECT_TRUE (row.getLocalBounds().contains (chip.attached->getBounds()));
            }
        }
        const auto& sections = f.rules.getSections();
        const auto& info = sections[BatchRenameRules::infoSection];
        EXPECT_GE (info.items[2]->getY(), row.getBottom()) << "the separator moves down";
        EXPECT_LE (info.items[3]->getBottom(), info.bounds.getBottom() - 6);
        EXPECT_EQ (sections[1].bounds.getY(), info.bounds.getBottom() + 5);
        EXPECT_EQ (f.rules.getContent().getHeight(), sections.back().bounds.getBottom() + 5);
    }
}

TEST (BatchRenameRules, SectionBoxesOfSectionsThatAreOffAreDimmer)
{
    Fixture f;
    auto options = Options();
    options.useInfo = false;
    options.replaceEnabled = true;
    f.rules.loadOptions (options, "x");
    const int cw = f.rules.getContent().getWidth();
    const int height = f.rules.getContent().getHeight();

    // The image starts out transparent, so a pixel nobody painted has alpha 0. The inner scope
    // ends the Graphics before pixels are read.
    juce::Image image (juce::Image::ARGB, cw, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // Calls paint directly, so the child controls are not drawn and cannot cover the probed
        // pixels.
        f.rules.getContent().paint (g);
    }
    const auto probe = [&] (int section) {
        const auto& b = f.rules.getSections()[(size_t) section].bounds;
        return image.getPixelAt (b.getRight() - 4, b.getCentreY());
    };
    EXPECT_EQ (probe (BatchRenameRules::replaceSection).getARGB(), 0xff141414u);
    const auto off = probe (BatchRenameRules::infoSection);
    // An off section has the same fill at 140 of 255, about 55 percent; with the alpha put back,
    // the colour must match that of a section that is on.
    EXPECT_EQ (off.getAlpha(), 140);
    EXPECT_EQ (off.withAlpha ((juce::uint8) 255).getARGB(), 0xff141414u);
    EXPECT_EQ (image.getPixelAt (cw / 2, f.rules.getSections()[1].bounds.getY() - 2).getAlpha(), 0) << "gap between boxes";
    // getBottom is one past the box, so the row above it is the outline.
    EXPECT_EQ (image.getPixelAt (cw / 2, f.rules.getSections()[1].bounds.getBottom() - 1).getARGB(), 0xff3a3a3au) << "outline";
}

TEST (BatchRenameRules, BackAndResetReachTheirCallbacks)
{
    Fixture f;
    int back = 0, reset = 0;
    f.rules.onBack = [&] { ++back; };
    f.rules.onResetFromCard = [&] { ++reset; };
    EXPECT_EQ (f.rules.getBackButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9 Back")));
    f.rules.getBackButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return back == 1; }));
    f.rules.getResetButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return reset == 1; }));
    // The reset click must not reach onBack as well, and neither button counts as a change to the
    // rules.
    EXPECT_EQ (back, 1);
    EXPECT_EQ (f.changes, 0);
}
} // namespace batch_rename_rules_test
