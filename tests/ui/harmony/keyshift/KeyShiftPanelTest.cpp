// The Key Shift panel: page geometry (keyboards, scrolling, the scale list's
// columns), the settings it pushes and when it switches key shift on, the
// target that follows the file's key, the shift line, and its pictures.

#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "foundation/CorvaneActivity.h"
#include "support/HelpCardContent.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace key_shift_panel_test
{
using namespace widget_test;

// Stands in for the host behind the panel. The panel reads `stored` back through
// getKeyShiftSettings, so a test sets up a state by writing `stored` and then calling
// refreshFromProcessor. Both setters update `stored`, but each keeps its own log, which lets a
// test tell a full push from a change of the target root alone.
struct FakeKeyShiftHost : KeyShiftHost
{
    KeyShiftSettings stored;
    std::vector<KeyShiftSettings> pushes;
    std::vector<int> targetRoots;

    KeyShiftSettings getKeyShiftSettings() override { return stored; }
    void setKeyShiftSettings (const KeyShiftSettings& s) override
    {
        stored = s;
        pushes.push_back (s);
    }
    // Adds nothing to `pushes`. The test of the idle target relies on that: one file with a key
    // leaves one entry in `targetRoots` and one in `pushes`.
    void setKeyShiftTargetRoot (int pc) override
    {
        stored.targetRoot = pc;
        targetRoots.push_back (pc);
    }
};

// Listens for as long as it lives: the constructor registers it and the destructor takes it out
// again, so no pointer to a dead object stays behind. Create it after any set-up whose events must
// not be counted.
struct RecordedEvents : CorvaneActivity::Sink
{
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        // Other activity may reach the same sink, so only key shift events are kept and the counts
        // in the tests stay exact.
        if (e.name.startsWith ("transform.keyshift"))
            events.push_back (e);
    }
    std::vector<CorvaneActivity::Event> events;
};

/** Keys page height H needs a panel H + 90 px high (20 margin, 32 header, 26 tabs, 12 gap). */
constexpr int pageToPanel = 90;

struct Fixture
{
    // The height is given as that of the page, and pageToPanel adds the rest: 199 makes a panel
    // 289 px high. 199 is also the height at which the Keys page fits exactly with full-size
    // keyboards.
    explicit Fixture (int width = 400, int pageHeight = 199)
    {
        panel.setSize (width, pageHeight + pageToPanel);
    }
    // Calls the handler directly, so the panel has reacted when this returns and no messages need
    // pumping. It reaches only what the panel hit-tests itself; the pills are child buttons and
    // need triggerClick.
    void click (juce::Point<int> p) { panel.mouseDown (mouseAt (panel, p.toFloat())); }
    void clickKey (const OctaveKeyRects& keys, int pitchClass)
    {
        const auto r = keys.keys[(size_t) pitchClass];
        // Low on the key: below the black keys for white ones.
        click ({ r.getCentreX(), r.getBottom() - 3 });
    }
    void showScalePage() { click (panel.getScaleTab().getCentre()); }

    // Must stay above `panel`: members are built in the order they are declared, and the panel is
    // constructed from the host. It is also destroyed after the panel.
    FakeKeyShiftHost host;
    KeyShiftPanel panel { host };
};

// A negative deltaY scrolls down the page. One unit is worth 60 px, so -0.2 moves it by 12 px.
juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}

TEST (KeyShiftPanel, TheKeysPageShrinksItsKeyboardsThenScrolls)
{
    struct Case
    {
        int page;
        int keyHeight, keyGap;
        bool shiftLine;
        // Larger than `page` only when the page has to scroll.
        int contentHeight;
    };
    // Height is given up in steps. At 150 px both keyboards shrink from 66 to 41, which saves 50
    // of the 199 px and leaves 149. At 100 px the shift line goes and the gap drops to 2. At 80 px
    // the keys stop at their minimum of 30, the content stays 98 px high, and the missing 18 px
    // must be scrolled.
    const Case cases[] {
        { 199, 66, 12, true, 199 },
        { 300, 66, 12, true, 199 },
        { 150, 41, 12, true, 149 },
        { 100, 31, 2, false, 100 },
        { 80, 30, 2, false, 98 },
    };
    for (const auto& c : cases)
    {
        Fixture f (400, c.page);
        const auto& keys = f.panel.getKeysPage();
        EXPECT_EQ (f.panel.getContentArea().getHeight(), c.page);
        EXPECT_EQ (keys.keyHeight, c.keyHeight) << c.page;
        EXPECT_EQ (keys.sourceKeys.bounds.getHeight(), c.keyHeight) << c.page;
        EXPECT_EQ (keys.keyGap, c.keyGap) << c.page;
        // Measures the gap between the laid-out rectangles as well, so that the reported keyGap
        // cannot drift from what is placed on the page.
        EXPECT_EQ (keys.targetHeading.getY() - keys.sourceKeys.bounds.getBottom(), c.keyGap) << c.page;
        EXPECT_EQ (! keys.shiftLine.isEmpty(), c.shiftLine) << c.page;
        EXPECT_EQ (f.panel.getContentHeight(), c.contentHeight) << c.page;
    }

    // 400 px wide: two 160 px tabs, 320 px headings, 315 px keyboards of 45 px white keys.
    Fixture f (400, 199);
    EXPECT_EQ (f.panel.getKeysTab().getWidth(), 160);
    EXPECT_EQ (f.panel.getScaleTab().getX(), 170);
    EXPECT_EQ (f.panel.getKeysPage().sourceHeading.getWidth(), 320);
    // Seven white keys share the 320 px of the heading. 320 / 7 is cut to 45 whole pixels, and 7 *
    // 45 gives 315, so the keyboard ends 5 px short of the heading.
    EXPECT_EQ (f.panel.getKeysPage().targetKeys.bounds.getWidth(), 315);
    EXPECT_EQ (f.panel.getKeysPage().targetKeys.keys[2].getWidth(), 45);
}

/** Hears the wheel events the panel passes on. */
struct WheelParent : juce::Component
{
    // Does not call the base class, so the event ends here. A JUCE component hands wheel events it
    // does not use to its parent, so `received` counts those the panel left alone.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++received; }
    int received = 0;
};

TEST (KeyShiftPanel, TheWheelScrollsAKeysPageThatDoesNotFitAndOtherwiseReachesTheParent)
{
    // Declared before the fixture so that the panel, its child, is destroyed first.
    WheelParent parent;
    Fixture f (400, 80);
    parent.addAndMakeVisible (f.panel);
    const auto at = f.panel.getContentArea().getCentre().toFloat();
    // Taken before any scrolling, as the base for the pill's later position.
    const int pillTop = f.panel.getTransposeToggle().getY();
    EXPECT_TRUE (f.panel.getTransposeToggle().isVisible());

    f.panel.mouseWheelMove (mouseAt (f.panel, at), wheel (-0.2f)); // 12 px down
    EXPECT_EQ (f.panel.getScrollOffset(), 12);
    EXPECT_EQ (f.panel.getTransposeToggle().getY(), pillTop - 12);
    EXPECT_FALSE (f.panel.getTransposeToggle().isVisible()) << "a pill pushed out of the page hides";
    EXPECT_EQ (parent.received, 0);

    // 12 + 60 would be 72, but the content is only 18 px taller than the page. The event still
    // moved the page by 6 px, so the parent hears nothing.
    f.panel.mouseWheelMove (mouseAt (f.panel, at), wheel (-1.0f)); // clamped at 98 - 80
    EXPECT_EQ (f.panel.getScrollOffset(), 18);
    // Nothing is left to move, so this time the event goes on to the parent.
    f.panel.mouseWheelMove (mouseAt (f.panel, at), wheel (-1.0f)); // already at the end
    EXPECT_EQ (parent.received, 1);

    // Back up from 18 by 60, clamped at 0. This event is used up by the panel too: the parent's
    // count of 2 further down comes from one event at the end of the page and one on the Scale
    // page.
    f.panel.mouseWheelMove (mouseAt (f.panel, at), wheel (1.0f));
    EXPECT_EQ (f.panel.getScrollOffset(), 0);
    EXPECT_TRUE (f.panel.getTransposeToggle().isVisible());

    // The Scale page never scrolls itself.
    f.showScalePage();
    f.panel.mouseWheelMove (mouseAt (f.panel, at), wheel (-1.0f));
    EXPECT_EQ (parent.received, 2);
    EXPECT_FALSE (f.panel.getTransposeToggle().isVisible());
    // Adding a child does not hand over ownership. The fixture owns the panel, so it is only
    // detached here.
    parent.removeChildComponent (&f.panel);
}

TEST (KeyShiftPanel, TheScaleListTakesAsManyColumnsAsTheWidthHolds)
{
    struct Case
    {
        int width;
        int height;
        int secondRowX;   // "minor"
        int rowWidth;
    };
    // A column is 150 px wide with 6 px between columns, so two need 306, three 462, four 618 and
    // seven 1086. Below 306 there is one column, whose rows shrink with the width and never go
    // below zero. Going from one column to two saves 560 - 368 = 192 px, which is six rows of 32
    // px.
    const Case cases[] {
        { -5, 560, 0, 0 },   { 0, 560, 0, 0 },     { 100, 560, 0, 100 }, { 149, 560, 0, 149 },
        { 305, 560, 0, 150 }, { 306, 368, 156, 150 }, { 461, 368, 156, 150 }, { 462, 304, 156, 150 },
        { 618, 272, 156, 150 }, { 1086, 240, 156, 150 },
    };
    for (const auto& c : cases)
    {
        KeyShiftPanel::ScaleList list;
        EXPECT_EQ (list.computeLayout (c.width), c.height) << c.width;
        // In a single column the second row lies under the first, at x 0. With more columns it
        // moves beside it, to 150 + 6.
        EXPECT_EQ (list.getRowBounds (1).getX(), c.secondRowX) << c.width;
        EXPECT_EQ (list.getRowBounds (1).getWidth(), c.rowWidth) << c.width;
    }

    // Two columns: "blues" starts the second row of its group, alone on the left,
    // and the second column ends exactly at the list's edge.
    KeyShiftPanel::ScaleList list;
    list.computeLayout (306);
    EXPECT_EQ (list.getRowBounds (11).getX(), 0);
    EXPECT_EQ (list.getRowBounds (11).getY(), list.getRowBounds (9).getY() + 32);
    EXPECT_EQ (list.getRowBounds (10).getRight(), 306);
    // Group headings span all the columns, however many there are.
    EXPECT_EQ (list.getHeaderBounds (3).getWidth(), 306);

    // The panel gives the list the viewport's width less its scroll bar.
    Fixture f (400, 199);
    f.showScalePage();
    // 400 less the 20 px of margin is 380, less 8 for the scroll bar is 372. That holds two
    // columns but not three, hence the height of 368 from the table above.
    EXPECT_EQ (f.panel.getScaleList().getWidth(), 380 - 8);
    EXPECT_EQ (f.panel.getScaleList().getHeight(), 368);
    EXPECT_TRUE (f.panel.getScaleViewport().isVisible());
}

TEST (KeyShiftPanel, TheShiftLineTellsTheShiftOnlyWhenTransposing)
{
    Fixture f;
    EXPECT_EQ (f.panel.getShiftLineText(), "No shift - scale only");

    // Writing to `stored` changes nothing on the panel until refreshFromProcessor reads it.
    f.host.stored.algorithm = "transpose";
    f.host.stored.sourceRoot = 2;
    f.host.stored.targetRoot = 0;
    f.panel.refreshFromProcessor();
    // The shift is counted upwards within an octave: from 2 to 0 is -2, shown as +10.
    EXPECT_EQ (f.panel.getShiftLineText(), "D  ->  +10 semitones");
    EXPECT_TRUE (f.panel.getTransposeToggle().getToggleState());

    f.host.stored.targetRoot = 2;
    f.panel.refreshFromProcessor();
    EXPECT_EQ (f.panel.getShiftLineText(), "D  ->  +0 semitones");

    // The record counts as a file because `found` is set, but its key cannot be parsed. That
    // differs from having no file, which clearSelectedFile brings about below.
    CorvaneDatabase::FileRecord unreadable;
    unreadable.found = true;
    unreadable.key = "???";
    f.panel.setSelectedFile (unreadable);
    EXPECT_EQ (f.panel.getShiftLineText(), "Source key could not be read - no shift");
    EXPECT_FALSE (f.host.stored.sourceKeyKnown);
    EXPECT_EQ (f.panel.getSourceRoot(), 2) << "the last readable key stays";

    f.panel.clearSelectedFile();
    // Without a file the warning goes, and the line is built again from the source root that was
    // kept.
    EXPECT_EQ (f.panel.getShiftLineText(), "D  ->  +0 semitones");
}

TEST (KeyShiftPanel, OnlyAMajorOrMinorKeyIsASourceToShiftFrom)
{
    struct Case
    {
        const char* key;
        bool readable;
        int sourceRoot;  // the panel starts from D
    };
    // The panel starts from 2, so a wrongly accepted "C dorian" would show up as 0. For "A minor
    // (C major)" the key in front of the bracket counts, giving 9 and not 0.
    const Case cases[] = {
        { "C dorian", false, 2 }, { "Atonal", false, 2 }, { "A minor (C major)", true, 9 }, { "F#m", true, 6 },
    };
    for (const auto& c : cases)
    {
        Fixture f;
        // The line names an unreadable key only while transposing; when quantising it would say
        // there is no shift either way.
        f.host.stored.algorithm = "transpose";
        f.host.stored.sourceRoot = 2;
        f.host.stored.targetRoot = 2;
        f.panel.refreshFromProcessor();

        CorvaneDatabase::FileRecord record;
        record.found = true;
        record.key = c.key;
        f.panel.setSelectedFile (record);

        EXPECT_EQ (f.panel.getShiftLineText() == "Source key could not be read - no shift", ! c.readable) << c.key;
        EXPECT_EQ (f.host.stored.sourceKeyKnown, c.readable) << c.key;
        EXPECT_EQ (f.panel.getSourceRoot(), c.sourceRoot) << c.key;
        // An unreadable key must not drag the idle target along.
        EXPECT_EQ (f.panel.getTargetRoot(), c.sourceRoot) << c.key;
    }
}

TEST (KeyShiftPanel, WithoutAChosenTargetAnIdleKeyShiftFollowsTheFilesKey)
{
    Fixture f;
    CorvaneDatabase::FileRecord e;
    e.found = true;
    e.key = "E minor";
    f.panel.setSelectedFile (e);
    EXPECT_EQ (f.panel.getTargetRoot(), 4);
    // The followed target travels through setKeyShiftTargetRoot alone, while the file's source
    // root arrives in a full push.
    EXPECT_EQ (f.host.targetRoots, std::vector<int> { 4 });
    EXPECT_EQ (f.host.stored.sourceRoot, 4);
    EXPECT_TRUE (f.host.stored.sourceKeyKnown);

    // A record without a file sends nothing.
    f.panel.setSelectedFile ({});
    EXPECT_EQ (f.host.pushes.size(), 1u);

    // Once the user picked a target, later files leave it.
    f.clickKey (f.panel.getKeysPage().targetKeys, 7);
    ASSERT_EQ (f.panel.getTargetRoot(), 7);
    CorvaneDatabase::FileRecord a;
    a.found = true;
    a.key = "Am (relative C)";
    f.panel.setSelectedFile (a);
    EXPECT_EQ (f.panel.getSourceRoot(), 9);
    EXPECT_EQ (f.panel.getTargetRoot(), 7);
    // Still the one call from the first file. The user's own choice of 7 went out in a full push,
    // and the second file moved only the source.
    EXPECT_EQ (f.host.targetRoots.size(), 1u);

    // Nor does a file move it while key shift is on.
    Fixture on;
    on.host.stored.enabled = true;
    on.panel.refreshFromProcessor();
    on.panel.setSelectedFile (e);
    EXPECT_EQ (on.panel.getTargetRoot(), 0);
    EXPECT_TRUE (on.host.targetRoots.empty());
}

TEST (KeyShiftPanel, TheFirstEditSwitchesKeyShiftOnAndRecordsItOnce)
{
    struct Edit
    {
        const char* what;
        // Takes the fixture as an argument because the same edit is run twice on it, and each edit
        // starts on a new panel.
        std::function<void (Fixture&)> apply;
    };
    const Edit edits[] {
        { "target key", [] (Fixture& f) { f.clickKey (f.panel.getKeysPage().targetKeys, 5); } },
        { "Transpose pill", [] (Fixture& f) { f.panel.getTransposeToggle().triggerClick(); } },
        { "foreign-notes option", [] (Fixture& f) {
              f.showScalePage();
              f.click (f.panel.getScalePage().options[0].getCentre());
          } },
        { "scale row", [] (Fixture& f) {
              f.showScalePage();
              auto& list = f.panel.getScaleList();
              list.mouseDown (mouseAt (list, list.getRowBounds (3).getCentre().toFloat()));
          } },
    };
    for (const auto& edit : edits)
    {
        Fixture f;
        // Created after the fixture, so anything reported while the panel was built is not in the
        // count.
        RecordedEvents recorded;
        int changes = 0;
        f.panel.onSettingsChanged = [&] { ++changes; };
        edit.apply (f);
        pumpMessages (1); // a triggered click is delivered asynchronously
        ASSERT_EQ (recorded.events.size(), 1u) << edit.what;
        EXPECT_EQ (recorded.events[0].name, "transform.keyshift.enable");
        EXPECT_EQ (recorded.events[0].detail, "Enabled key shift");
        EXPECT_EQ (recorded.events[0].keys, juce::StringArray ("enabled"));
        EXPECT_EQ (recorded.events[0].values, juce::StringArray ("1"));
        ASSERT_FALSE (f.host.pushes.empty()) << edit.what;
        EXPECT_TRUE (f.host.pushes.back().enabled) << edit.what;
        // Switching on and storing the edit reach the listener as a single change.
        EXPECT_EQ (changes, 1) << edit.what;
        EXPECT_TRUE (f.panel.getEnableToggle().getToggleState());
        EXPECT_TRUE (f.panel.getEnableToggle().isAnimating()) << "the pill slides on";

        // Further edits record nothing.
        edit.apply (f);
        // Also needed for the second round: without it the pill's click would still be waiting,
        // and the count would be checked too early.
        pumpMessages (1);
        EXPECT_EQ (recorded.events.size(), 1u) << edit.what;
    }
}

TEST (KeyShiftPanel, EditsStoreWhatTheyChose)
{
    Fixture f;
    f.clickKey (f.panel.getKeysPage().sourceKeys, 3);
    EXPECT_TRUE (f.host.pushes.empty()) << "the source keyboard is for transposing only";

    f.showScalePage();
    f.click (f.panel.getScalePage().options[0].getCentre());
    ASSERT_EQ (f.host.pushes.size(), 1u);
    // The choice is written to both mode fields although only one is read at a time:
    // foreignNotesMode when quantising, transposeScale when transposing. The algorithm itself
    // stays as it was.
    EXPECT_EQ (f.host.stored.foreignNotesMode, "keep");
    EXPECT_EQ (f.host.stored.transposeScale, "keep");
    EXPECT_EQ (f.host.stored.algorithm, "quantize");

    auto& list = f.panel.getScaleList();
    list.mouseDown (mouseAt (list, list.getRowBounds (13).getCentre().toFloat()));
    EXPECT_EQ (f.host.stored.scaleType, "whole_tone");
    list.mouseDown (mouseAt (list, list.getRowBounds (13).getCentre().toFloat()));
    // One push from the option and two from the scale row.
    EXPECT_EQ (f.host.pushes.size(), 3u) << "choosing the chosen scale pushes again";

    // Transposing: the source keyboard answers, and a later sync reads the
    // mode after transposing.
    f.click (f.panel.getKeysTab().getCentre());
    f.panel.getTransposeToggle().triggerClick();
    pumpMessages (1);
    EXPECT_EQ (f.host.stored.algorithm, "transpose");
    f.clickKey (f.panel.getKeysPage().sourceKeys, 3);
    EXPECT_EQ (f.host.stored.sourceRoot, 3);
    // Picking a source is not picking a target, and no edit in this test has touched the target
    // keyboard.
    EXPECT_FALSE (f.host.stored.targetRootChosen);

    // The two fields are made to differ so that the result shows which one was read. With the
    // algorithm at "transpose" it must be "constrain".
    f.host.stored.foreignNotesMode = "filter";
    f.host.stored.transposeScale = "constrain";
    f.panel.refreshFromProcessor();
    EXPECT_EQ (f.panel.getNoteMode(), "constrain");
}

TEST (KeyShiftPanel, TheEnablePillOnlyAsksTheWindow)
{
    Fixture f;
    std::vector<bool> asked;
    f.panel.onEnableChanged = [&] (bool on) { asked.push_back (on); };
    f.panel.getEnableToggle().triggerClick();
    pumpMessages (1);
    EXPECT_EQ (asked, std::vector<bool> { true });
    // A click only reports the wish. The panel's own flag and the host's settings stay as they
    // were until the owner acts.
    EXPECT_FALSE (f.panel.enabled);
    EXPECT_TRUE (f.host.pushes.empty());

    // The window writes the state back and the pill follows without a slide.
    f.panel.enabled = false;
    f.panel.updateToggles();
    EXPECT_FALSE (f.panel.getEnableToggle().getToggleState());
}

TEST (KeyShiftPanel, TabsTooltipsAndTheHelpCard)
{
    Fixture f;
    f.click (f.panel.getKeysTab().getCentre());
    EXPECT_EQ (f.panel.getPage(), 0);
    f.showScalePage();
    EXPECT_EQ (f.panel.getPage(), 1);
    // Empty rectangles also mean that a click on the Scale page cannot land on a key that is not
    // shown.
    EXPECT_TRUE (f.panel.getKeysPage().targetKeys.bounds.isEmpty()) << "no keyboard on the Scale page";
    EXPECT_EQ (f.panel.tooltipAt (f.panel.getScalePage().options[1].getCentre()), "Remove notes outside the scale");
    EXPECT_EQ (f.panel.tooltipAt (f.panel.getKeysTab().getCentre()), "");

    // JUCE reports a visibility change only when the state really changes. The panel must
    // therefore be visible first, or hiding it below would do nothing and the help card would stay
    // open.
    f.panel.setVisible (true);
    f.panel.getHelpButton().triggerClick();
    pumpMessages (1);
    EXPECT_TRUE (corvane::test::showsHelpPage (f.panel.getHelpCard(), HelpPages::buildKeyShiftHelpPage()));
    f.panel.setVisible (false);
    EXPECT_FALSE (f.panel.getHelpCard().isVisible()) << "hiding the panel closes its help";
}

TEST (KeyShiftPanel, KeyboardsPaintTheChosenKeysDimmedWhileKeyShiftIsOff)
{
    Fixture f;
    f.host.stored.targetRoot = 4;
    f.host.stored.sourceRoot = 0;
    f.panel.refreshFromProcessor();
    // Paints the whole panel anew on each call, so a probe shows the state after the latest
    // refresh. It samples 20 px above the bottom edge, and the pitch classes used here are all
    // white keys.
    const auto probe = [&] (const OctaveKeyRects& keys, int pc) {
        const auto image = renderComponent (f.panel);
        const auto r = keys.keys[(size_t) pc];
        return argb (image, r.getCentreX(), r.getBottom() - 20);
    };
    const auto accent = juce::Colour (0xffff8c00);
    const auto dimAccent = dimKeyColour (accent, true).getARGB();

    EXPECT_EQ (probe (f.panel.getKeysPage().targetKeys, 4), dimAccent);
    EXPECT_EQ (probe (f.panel.getKeysPage().sourceKeys, 0), dimAccent);

    f.host.stored.enabled = true;
    f.panel.refreshFromProcessor();
    EXPECT_EQ (probe (f.panel.getKeysPage().targetKeys, 4), accent.getARGB());
    // Key shift is on, yet the source keyboard stays dim because it has no effect while
    // quantising. Only the switch to "transpose" below brings it to full colour.
    EXPECT_EQ (probe (f.panel.getKeysPage().sourceKeys, 0), dimAccent) << "quantising: the source is not chosen";
    EXPECT_NE (probe (f.panel.getKeysPage().targetKeys, 5), accent.getARGB());

    f.host.stored.algorithm = "transpose";
    f.panel.refreshFromProcessor();
    EXPECT_EQ (probe (f.panel.getKeysPage().sourceKeys, 0), accent.getARGB());
}
} // namespace key_shift_panel_test
