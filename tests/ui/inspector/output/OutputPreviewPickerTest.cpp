// The output chooser's menu: which choice each entry reports, that a gone
// Receiver cannot be chosen, and that the indicator moves only while a
// preview plays.

#include "ui/inspector/output/OutputPreviewPicker.h"

#include "support/PumpUntil.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace output_preview_picker_test
{
using namespace output_choice;

// Drives the output chooser without a user: menus are built and read as data, and answers go
// straight to handleMenuResult(). The choices it reports through its callbacks are written down as
// strings, so one comparison covers both which callback ran and its arguments. Items and the
// selected index come from buildItems() and selectedIndex() on the same state and go in through
// setItems(); setProgram() supplies the instrument separately. The later tests cover the
// indicator, the width, the menu's look-and-feel and the chip's text and colour.
struct Heard
{
    std::vector<juce::String> events;
};

// The callbacks keep a reference to heard, so it must stay alive for as long as the picker may
// report a choice.
void listen (OutputPreviewPicker& picker, Heard& heard)
{
    picker.onTargetChosen = [&heard] (const OutputPreviewPicker::Target& t) {
        // The uuid is empty for outputs that are not Receivers, which leaves the trailing space
        // seen in "target 1 ".
        heard.events.push_back ("target " + juce::String (t.kind) + " " + t.uuid);
    };
    picker.onProgramChosen = [&heard] (int program, bool drums) {
        heard.events.push_back ("program " + juce::String (program) + (drums ? " drums" : ""));
    };
    picker.onRemoveChosen = [&heard] { heard.events.push_back ("remove"); };
}

// The stored u2 is not among the live Receivers, so the item list gains an offline entry at its
// end and that one is selected.
OutputState pluginWithGoneReceiver()
{
    OutputState s;
    s.isPlugin = true;
    s.receivers = { { "u1", "Keys", 0 } };
    s.target = targetReceiver;
    s.storedReceiverUuid = "u2";
    return s;
}

/** One entry of a menu as the user sees it. */
struct Entry
{
    int id;
    juce::String text;
    bool enabled, ticked;
    // Not owned: it points into the menu the entry was read from, so that menu must be kept while
    // the submenu is read.
    const juce::PopupMenu* subMenu;
};

std::vector<Entry> entries (const juce::PopupMenu& menu)
{
    std::vector<Entry> out;
    // The false keeps the iterator on this level; submenus are read by calling entries() on them.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            out.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.subMenu.get() });
    }
    return out;
}

// Packs id, text and state into one string, so a failed comparison prints the whole menu. A
// trailing ">" marks an entry with a submenu.
std::vector<juce::String> describe (const std::vector<Entry>& list)
{
    std::vector<juce::String> out;
    for (const auto& e : list)
        out.push_back (juce::String (e.id) + " " + e.text + (e.enabled ? "" : " (greyed)") + (e.ticked ? " (ticked)" : "")
                       + (e.subMenu != nullptr ? " >" : ""));
    return out;
}

TEST (OutputPreviewPicker, EachMenuEntryReportsItsChoice)
{
    const auto state = pluginWithGoneReceiver();  // items: synth, this track, u1, the gone one
    OutputPreviewPicker picker;
    const auto items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));
    EXPECT_EQ (picker.getSelectedIndex(), 3);

    Heard heard;
    listen (picker, heard);
    // A Receiver's id is idFirstReceiver plus its index among all items, not among Receivers: u1
    // is item 2. That is why the bare idFirstReceiver points at the synthesiser and must report
    // nothing. Programs run from 0 to 127, so an offset of 128 is out of range, and 0 is what a
    // JUCE menu returns when it is dismissed.
    const std::pair<int, const char*> cases[] = {
        { OutputPreviewPicker::idSynth, "target 1 " },
        { OutputPreviewPicker::idThisTrack, "target 0 " },
        { OutputPreviewPicker::idFirstReceiver + 2, "target 2 u1" },
        { OutputPreviewPicker::idFirstReceiver + 3, nullptr },  // the gone Receiver
        { OutputPreviewPicker::idFirstReceiver + 4, nullptr },  // beyond the items
        { OutputPreviewPicker::idFirstReceiver, nullptr },      // the synthesiser's place is no Receiver
        { OutputPreviewPicker::idAutoProgram, "program -1" },
        { OutputPreviewPicker::idDrums, "program -1 drums" },
        { OutputPreviewPicker::idFirstProgram, "program 0" },
        { OutputPreviewPicker::idFirstProgram + 127, "program 127" },
        { OutputPreviewPicker::idFirstProgram + 128, nullptr },
        { OutputPreviewPicker::idRemove, "remove" },
        { 0, nullptr },
    };
    for (const auto& [id, expected] : cases)
    {
        // Events are cleared per id, so the size check below also catches a choice reported twice.
        heard.events.clear();
        picker.handleMenuResult (id);
        if (expected == nullptr)
            EXPECT_TRUE (heard.events.empty()) << id;
        else
        {
            ASSERT_EQ (heard.events.size(), 1u) << id;
            EXPECT_EQ (heard.events[0], expected) << id;
        }
    }
}

TEST (OutputPreviewPicker, AnAnswerMeansWhatTheMenuShowedEvenAfterARefresh)
{
    OutputState s;
    s.receivers = { { "u1", "Keys", 0 }, { "u2", "Bass", 1 } };
    OutputPreviewPicker picker;
    const auto shown = buildItems (s);  // synth, u1, u2
    picker.setItems (shown, 0);
    Heard heard;
    listen (picker, heard);

    // Keys leaves while the menu is open: Bass moves to its place.
    s.receivers.erase (s.receivers.begin());
    picker.setItems (buildItems (s), 0);
    // The answer is read against the list the menu was built from. Against the refreshed list,
    // offset 1 would mean u2 instead of u1, and offset 2 would lie beyond the end and be lost.
    picker.handleMenuResult (OutputPreviewPicker::idFirstReceiver + 1, shown);
    picker.handleMenuResult (OutputPreviewPicker::idFirstReceiver + 2, shown);
    EXPECT_EQ (heard.events, (std::vector<juce::String> { "target 2 u1", "target 2 u2" }));
}

TEST (OutputPreviewPicker, TheMenuListsOutputsThenTheSynthesiserWithItsInstruments)
{
    auto state = pluginWithGoneReceiver();
    OutputPreviewPicker picker;
    auto items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));

    // A gone Receiver stays ticked but greyed, and only then "Remove" follows.
    const auto top = entries (picker.buildMenu());
    // The Receiver ids show the index rule again: Keys is item 2 and gets 1002, the offline one is
    // item 3 and gets 1003. The synthesiser is the first item but comes last in the menu, with its
    // instruments below it.
    EXPECT_EQ (describe (top), (std::vector<juce::String> { "2 This track (Corvane Radude)", "1002 Receiver: Keys",
                                                            "1003 Receiver (offline) (greyed) (ticked)", "2000 Remove",
                                                            "1 Internal Synth (GM) >" }));

    state.storedReceiverUuid = "u1";  // the chosen Receiver is live: nothing to remove
    items = buildItems (state);
    picker.setItems (items, selectedIndex (state, items));
    EXPECT_EQ (describe (entries (picker.buildMenu())),
               (std::vector<juce::String> { "2 This track (Corvane Radude)", "1002 Receiver: Keys (ticked)",
                                            "1 Internal Synth (GM) >" }));

    // The standalone program has no track of its own.
    OutputState standalone;
    items = buildItems (standalone);
    picker.setItems (items, selectedIndex (standalone, items));
    const auto synthOnly = entries (picker.buildMenu());
    EXPECT_EQ (describe (synthOnly), (std::vector<juce::String> { "1 Internal Synth (GM) (ticked) >" }));

    struct Case
    {
        int program;
        bool drums;
        std::vector<juce::String> ticked;  // the ticked entries of the instruments, families included
    };
    // A program's id is 100 plus its number, and its label counts from 1: program 9 gives id 109
    // and "010". Families hold eight programs each, so 9 / 8 = 1 picks the second family. Family
    // entries have id 0, which reports no choice, and are ticked along with the program inside
    // them.
    const Case cases[] = {
        { -1, false, { "10 Auto (File)" } },
        { -1, true, { "11 Drums" } },
        { 0, false, { "0 Piano", "100 001 - Acoustic Grand Piano" } },
        { 127, false, { "0 Sound FX", "227 128 - Gunshot" } },
        { 9, false, { "0 Chromatic Perc", "109 010 - Glockenspiel" } },
        { 9, true, { "11 Drums" } },  // drums win over a stored program
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program) + (c.drums ? " drums" : ""));
        // The items stay those of the standalone state above; only the instrument changes, so the
        // menu must read it afresh on each build.
        picker.setProgram (c.program, c.drums);
        const auto built = picker.buildMenu();  // owns the submenus the entries point into
        const auto menu = entries (built);
        ASSERT_FALSE (menu.empty());
        // The synthesiser is the last entry, and its submenu is needed for the reads that follow.
        ASSERT_NE (menu.back().subMenu, nullptr);
        const auto instruments = entries (*menu.back().subMenu);
        ASSERT_EQ (instruments.size(), 18u);  // Auto, Drums, sixteen families
        std::vector<juce::String> ticked;
        for (const auto& e : instruments)
        {
            // The family is noted before its programs are read, which gives the order used in the
            // expected lists.
            if (e.ticked)
                ticked.push_back (juce::String (e.id) + " " + e.text);
            if (e.subMenu == nullptr)
                continue;
            const auto programs = entries (*e.subMenu);
            // Sixteen families of eight cover all 128 programs.
            EXPECT_EQ (programs.size(), 8u) << e.text;
            for (const auto& p : programs)
                if (p.ticked)
                    ticked.push_back (juce::String (p.id) + " " + p.text);
        }
        EXPECT_EQ (ticked, c.ticked);
    }
}

TEST (OutputPreviewPicker, TheIndicatorMovesOnlyWhileAPreviewPlays)
{
    OutputPreviewPicker picker;
    EXPECT_FALSE (picker.isAnimating());
    picker.setPlaying (true);
    EXPECT_TRUE (picker.isAnimating());
    // Waits for the phase itself to move, not for a fixed time, so a slow machine does not fail
    // the test.
    ASSERT_TRUE (corvane::test::pumpUntil ([&picker] { return picker.getPhase() > 0.0f; })) << "no tick moved the indicator";
    picker.setPlaying (false);
    EXPECT_FALSE (picker.isAnimating());
    // The exact comparison is meant: the phase was above 0 a moment ago, so merely halting the
    // animation would not bring it to 0.
    EXPECT_EQ (picker.getPhase(), 0.0f) << "stopping puts the indicator back at rest";
}

TEST (OutputPreviewPicker, ThePreferredWidthFitsTheLabelWithinTheSpace)
{
    const juce::String longName = "Studio B Keyboard Rack - Layer Two (Strings)";
    // Repeats the picker's own sum: the label's width in an 11-point font, rounded up, plus 50 for
    // everything beside the text. A change to the chip's font or margins has to be made here too.
    const auto fitted = (int) std::ceil (juce::Font (11.0f).getStringWidthFloat ("Receiver: " + longName)) + 50;
    ASSERT_GT (fitted, 200) << "the long name must need more than the old fixed width";
    struct Case
    {
        const char* name;
        int available, expected;
    };
    // The label's width is raised to at least 116, then cut to the available space, and never goes
    // below 0. "K" in 400 gives 116, in 80 gives 80, and in -3 gives 0; the long name gets its
    // full width in 1000 but only 150 in 150.
    const Case cases[] = {
        { "K", 400, 116 },  // a short label keeps the floor
        { "K", 80, 80 },    // the space wins over the floor
        { "K", -3, 0 },     // no space, no chip
        { longName.toRawUTF8(), 1000, fitted },
        { longName.toRawUTF8(), 150, 150 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " in " + juce::String (c.available));
        OutputState s;
        s.receivers = { { "u1", c.name, 0 } };
        s.target = targetReceiver;
        s.storedReceiverUuid = "u1";
        OutputPreviewPicker picker;
        const auto items = buildItems (s);
        picker.setItems (items, selectedIndex (s, items));
        // The width is computed from this label, so a wrong label would make the width check below
        // meaningless.
        ASSERT_EQ (picker.getCurrentLabel(), "Receiver: " + juce::String (c.name));
        EXPECT_EQ (picker.getPreferredWidth (c.available), c.expected);
    }
}

TEST (OutputPreviewPicker, TheMenuDrawsWithThePickersLookAndFeel)
{
    // Declared outside the inner block because the menu's window can outlast the picker and still
    // refer to it.
    juce::LookAndFeel_V4 lookAndFeel;
    // Looks through the desktop's top-level windows for one that uses exactly this object. The
    // picker is never put on the desktop, so it cannot be the match itself; a hit has to be the
    // menu.
    const auto menuWithIt = [&lookAndFeel] {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && &c->getLookAndFeel() == &lookAndFeel)
                return true;
        return false;
    };
    {
        OutputPreviewPicker picker;
        picker.setLookAndFeel (&lookAndFeel);
        picker.setBounds (0, 0, 180, 24);
        picker.setItems (buildItems (OutputState()), 0);
        // Releasing the mouse inside the 180 by 24 bounds opens the menu.
        picker.mouseUp (widget_test::mouseAt (picker, { 40.0f, 12.0f }));
        EXPECT_TRUE (menuWithIt());
        juce::PopupMenu::dismissAllActiveMenus();
        // Detached before the picker is destroyed, so no component in this block still refers to
        // the look-and-feel.
        picker.setLookAndFeel (nullptr);
    }
    // A dismissed menu's window may go only after further messages have run, hence the wait. It
    // also makes sure the window is gone before the look-and-feel is destroyed.
    EXPECT_TRUE (corvane::test::pumpUntil ([&menuWithIt] { return ! menuWithIt(); }));
}

TEST (OutputPreviewPicker, TheChipAndTheDescriptionNameTheOutput)
{
    // The quotation marks are not ASCII, so they have to go through fromUTF8; juce::String's plain
    // char constructor expects ASCII.
    const auto quoted = [] (const char* name) {
        return "Receiver " + juce::String::fromUTF8 ("\xe2\x80\x9c") + name + juce::String::fromUTF8 ("\xe2\x80\x9d");
    };
    struct Case
    {
        const char* what;
        OutputState state;
        juce::String chip, description;
    };
    OutputState synth;
    OutputState named;
    named.receivers = { { "u1", "Keys", 0 } };
    named.target = targetReceiver;
    named.storedReceiverUuid = "u1";
    OutputState unnamed = named;
    unnamed.receivers[0].displayName = {};
    OutputState gone = named;
    gone.storedReceiverUuid = "u9";
    OutputState track;
    track.isPlugin = true;
    track.target = targetDirect;
    OutputState device;
    device.deviceOpen = true;
    device.deviceName = "FluidSynth";

    // The instrument label is added only for the built-in synthesiser; an open MIDI device
    // replaces the whole text with its name. A live Receiver gets the prefix "Receiver: ", which
    // doubles the word when its name is missing, while the offline label stands without the
    // prefix. In the description, Receivers are quoted and the other outputs are not.
    const Case cases[] = {
        { "synthesiser", synth, "Internal Synth (GM) - 001 - Acoustic Grand Piano", "Internal Synth (GM)" },
        { "named Receiver", named, "Receiver: Keys", quoted ("Keys") },
        { "unnamed Receiver", unnamed, "Receiver: Receiver", quoted ("Receiver") },
        { "gone Receiver", gone, "Receiver (offline)", quoted ("Receiver (offline)") },
        { "this track", track, "This track (Corvane Radude)", "This track (Corvane Radude)" },
        { "an open MIDI device", device, "FluidSynth", "FluidSynth" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OutputPreviewPicker picker;
        const auto items = buildItems (c.state);
        picker.setItems (items, selectedIndex (c.state, items));
        // Set in all cases, so its absence from the other chips shows that it is dropped there.
        picker.setChipLabel ("001 - Acoustic Grand Piano");
        EXPECT_EQ (picker.getCurrentLabel(), c.chip);
        EXPECT_EQ (picker.getDescription(), c.description);
    }

    // Before any setItems() call the picker already names the synthesiser, so it is never blank.
    OutputPreviewPicker empty;
    EXPECT_EQ (empty.getCurrentLabel(), "Internal Synth (GM)");
    EXPECT_EQ (empty.getDescription(), "Internal Synth (GM)");
}

TEST (OutputPreviewPicker, TheChipIsGreenTheDrumsColourWithTheKitRedWithoutSoundAndFadedForAGoneReceiver)
{
    const auto fillAt = [] (OutputPreviewPicker& picker) {
        picker.setSize (180, 24);
        // The image starts out fully transparent, so the pixel's alpha is the alpha the chip was
        // painted with.
        juce::Image image (juce::Image::ARGB, 180, 24, true);
        juce::Graphics g (image);
        picker.paint (g);
        return image.getPixelAt (120, 2);  // inside the fill, clear of border, text and chevron
    };
    OutputState s;
    s.receivers = { { "u1", "Keys", 0 } };
    OutputPreviewPicker picker;
    auto items = buildItems (s);
    picker.setItems (items, selectedIndex (s, items));
    EXPECT_EQ (fillAt (picker), juce::Colour (0xff4caf50));

    picker.setProgram (-1, true);
    EXPECT_EQ (fillAt (picker), juce::Colour (0xffcc2222)) << "the drums' accent";

    // A synthesiser that could not open is red, drums or not.
    auto unavailable = s;
    unavailable.builtInUnavailable = true;
    unavailable.silentShortText = "No sound - no audio output";
    // The drums are still on from the step above, so this shows that red wins over the drums'
    // colour.
    picker.setItems (buildItems (unavailable), 0);
    EXPECT_EQ (fillAt (picker), juce::Colour (OutputPreviewPicker::unavailableRed));
    // Turning the drums off leaves the chip red, and it is also needed for the green check below,
    // which would otherwise find the drums' accent.
    picker.setProgram (-1, false);
    EXPECT_EQ (fillAt (picker), juce::Colour (OutputPreviewPicker::unavailableRed));
    items = buildItems (s);
    picker.setItems (items, selectedIndex (s, items));
    EXPECT_EQ (fillAt (picker), juce::Colour (0xff4caf50)) << "and green again once it opens";

    s.target = targetReceiver;
    s.storedReceiverUuid = "u9";  // chosen, then gone
    items = buildItems (s);
    picker.setItems (items, selectedIndex (s, items));
    const auto faded = fillAt (picker);
    // About half opaque; one step either way is allowed for rounding.
    EXPECT_NEAR (faded.getAlpha(), 0x80, 1);
    // The same green, read back through the image's premultiplied store.
    EXPECT_NEAR (faded.getRed(), 0x4c, 2);
    // Colours are stored multiplied by alpha in eight bits, which loses a little. Red 0x4c is 76:
    // 76 * 128 / 255 is stored as 38 and reads back as about 75.7, so a tolerance of 2 is enough.
    EXPECT_NEAR (faded.getGreen(), 0xaf, 2);
    EXPECT_NEAR (faded.getBlue(), 0x50, 2);
}

} // namespace output_preview_picker_test
