// The cell menu (what a right click offers per cell, what each item does),
// the grid's tooltips, and revealing a cell's file without a shell.

#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/menus/GridTooltips.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/midistack/support/FakeGridHost.h"

#include <gtest/gtest.h>

namespace cell_menu_test
{
using namespace grid_fakes;

/** Each item as "id text", with " (off)" when greyed and " (ticked)"; a
    sub-menu's items follow its name, indented. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are left out, so the expected lists fix the items and their order but not the
        // grouping.
        if (item.isSeparator)
            continue;
        // A sub-menu's own entry is written without id or state, which is why the tests look for a
        // bare "Rating" and for its items with two leading spaces.
        if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text);
            lines.addArray (describe (*item.subMenu, indent + "  "));
            continue;
        }
        lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                   + (item.isTicked ? " (ticked)" : ""));
    }
    return lines;
}

// Fixture with one real file on disk shared by two loaded cells. Cells are stored row by row, four
// to a row, so index 5 is row 1, column 1. The grid's hooks write into calls while the fake host
// records its own commands, which lets a test tell the two routes apart.
struct CellMenu : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    juce::TemporaryFile midi { ".mid" };
    std::vector<juce::String> calls;

    void SetUp() override
    {
        // The file has to exist, because showing and sending it are greyed out once it is gone
        // from disk.
        ASSERT_TRUE (midi.getFile().replaceWithText ("x"));
        const auto path = midi.getFile().getFullPathName();
        host.snapshot.cells[0] = loadedCell (-1, path);   // drums, no library id
        host.snapshot.cells[5] = loadedCell (41, path);   // bass, library file with a loop region
        host.snapshot.cells[5].loopLenBeats = 8.0;
        host.snapshot.hasLoadedCells = true;
    }

    // Installs the hooks a window would provide. The menu leaves out items whose hook is absent,
    // so a grid that skips this call offers less. The lambdas capture the fixture, which outlives
    // the grids because those are locals of the test bodies.
    void wire (MidiStackGridComponent& grid, juce::int64 selected)
    {
        grid.getSelectedBrowserFileId = [selected] { return selected; };
        grid.onRevealInLibrary = [this] (juce::int64 id) { calls.push_back ("reveal " + juce::String (id)); };
        grid.onSetFileRating = [this] (juce::int64 id, int stars) {
            calls.push_back ("rate " + juce::String (id) + " " + juce::String (stars));
        };
        grid.onSendToSplit = [this] (const juce::File& f) { calls.push_back ("split " + f.getFileName()); };
        grid.onSendToVariations = [this] (const juce::File& f) { calls.push_back ("variations " + f.getFileName()); };
        // Start 4 and length 8 for whatever id is asked; they come back as "loop=4+8" when the
        // selection is loaded.
        grid.getFileLoopRegion = [] (juce::int64) { return std::pair<double, double> { 4.0, 8.0 }; };
    }

    // Follows the path from cell to menu without opening a popup: the context captures the cell,
    // the options are derived from that context, and the menu is built from both. A new context is
    // made on each call, so changes to the snapshot, the ratings or the disk show up in the next
    // menu.
    juce::StringArray menuOf (MidiStackGridComponent& grid, int row, int column)
    {
        const auto context = grid.makeCellMenuContext (row, column);
        return describe (buildCellMenu (context, grid.makeCellMenuOptions (context)));
    }
};

TEST_F (CellMenu, EachCellOffersWhatItsStateAllows)
{
    MidiStackGridComponent grid (host, patterns);
    wire (grid, 77);

    // An empty cell: only the column actions.
    EXPECT_EQ (menuOf (grid, 2, 3), juce::StringArray ({ "2 Clear column", "3 Load selection here" }));

    // A drum cell without a library id: reveal greyed, no rating, no key shift item.
    EXPECT_EQ (menuOf (grid, 0, 0),
               juce::StringArray ({ "4 Reveal in Library (off)", "5 Show in file manager", "6 Copy path",
                                    "7 Send to Variations...", "9 Send to Split...", "1 Remove", "2 Clear column",
                                    "3 Load selection here" }));

    // A library file rated 7: five stars ticked; global key shift off greys the cell's switch.
    host.ratings[41] = 7;
    auto menu = menuOf (grid, 1, 1);
    // Star items have the id 20 plus the number of stars, so a rating of 7 is limited to 5 and
    // ticks item 25. The escapes are UTF-8 bytes and need CharPointer_UTF8, since a plain char
    // string is taken as ASCII.
    EXPECT_TRUE (menu.contains (juce::String (juce::CharPointer_UTF8 ("  25 \xe2\x98\x85\xe2\x98\x85\xe2\x98\x85\xe2\x98\x85\xe2\x98\x85 (ticked)")))) << menu.joinIntoString ("|");
    // Tick and greying are independent: the cell keeps its own setting while the global switch
    // only decides whether the item can be used.
    EXPECT_TRUE (menu.contains ("10 Key Shift for this cell (off) (ticked)"));
    EXPECT_TRUE (menu.contains ("11 Use whole file"));
    host.ratings[41] = -1;
    host.snapshot.keyShift.enabled = true;
    menu = menuOf (grid, 1, 1);
    // A negative rating counts as unrated and ticks the zero-star item.
    EXPECT_TRUE (menu.contains ("  20 No rating (ticked)")) << menu.joinIntoString ("|");
    EXPECT_TRUE (menu.contains ("10 Key Shift for this cell (ticked)"));

    // Without the window's hooks: no sending, no rating, no loading.
    MidiStackGridComponent bare (host, patterns);
    EXPECT_EQ (menuOf (bare, 2, 3), juce::StringArray ({ "2 Clear column" }));
    menu = menuOf (bare, 1, 1);
    // StringArray::contains compares whole entries, so the lines are joined first to search for a
    // part of one.
    EXPECT_FALSE (menu.joinIntoString ("|").contains ("Send to"));
    EXPECT_FALSE (menu.contains ("Rating"));

    // A file that is gone cannot be revealed or sent.
    midi.getFile().deleteFile();
    // The snapshot still describes the cell as loaded; only the disk has changed, so the menu must
    // look at the file itself. The items stay in place and are greyed.
    menu = menuOf (grid, 1, 1);
    EXPECT_TRUE (menu.contains ("5 Show in file manager (off)"));
    EXPECT_TRUE (menu.contains ("9 Send to Split... (off)"));
}

TEST_F (CellMenu, ChosenItemsRunTheirCommandWithAnUndoPointAndNothingAfterTheGridIsGone)
{
    MidiStackGridComponent grid (host, patterns);
    wire (grid, 77);
    // Both contexts are made once, before any command runs, and must outlive the case table, which
    // refers to them instead of copying.
    const auto bass = grid.makeCellMenuContext (1, 1);
    const auto empty = grid.makeCellMenuContext (2, 3);

    struct Case
    {
        const CellMenuContext& context;
        int id;
        std::vector<juce::String> commands;
        std::vector<juce::String> calls;
    };
    const auto file = midi.getFile().getFileName();
    // "backup" has to come first in a changing command, so that undo returns to the state before
    // it. Clearing column 3 makes no backup although other columns hold cells, so the check is per
    // column. Key shift was on for the cell, hence the switch to 0, and ids 20 to 25 become the
    // rating by subtracting 20. Id 0 is what a popup returns when it is dismissed.
    const std::vector<Case> cases {
        { bass, CellMenuId::remove, { "backup", "clear 1,1" }, {} },
        { bass, CellMenuId::useWholeFile, { "backup", "loop 1,1 0 0" }, {} },
        { bass, CellMenuId::keyShift, { "backup", "keyshift 1,1 0" }, {} },
        { empty, CellMenuId::clearColumn, { "clear column 3" }, {} },        // nothing loaded: no undo point
        { bass, CellMenuId::clearColumn, { "backup", "clear column 1" }, {} },
        { bass, CellMenuId::loadSelection, { "load 1,1  id=77 loop=4+8" }, {} },   // the selection and its loop; no question
        { bass, CellMenuId::revealInLibrary, {}, { "reveal 41" } },
        { bass, 25, {}, { "rate 41 5" } },
        { bass, 20, {}, { "rate 41 0" } },
        { bass, CellMenuId::sendToSplit, {}, { "split " + file } },
        { bass, CellMenuId::sendToVariations, {}, { "variations " + file } },
        { bass, 0, {}, {} },
    };
    for (const auto& c : cases)
    {
        // Both records are emptied per case, so a command left over from the previous one cannot
        // satisfy or spoil the comparison.
        host.commands.clear();
        calls.clear();
        grid.handleCellMenuResult (c.context, c.id);
        EXPECT_EQ (host.commands, c.commands) << "id " << c.id;
        EXPECT_EQ (calls, c.calls) << "id " << c.id;
    }

    // The file vanished while the menu was open: sending does nothing.
    midi.getFile().deleteFile();
    calls.clear();
    // The context was made while the file existed, so its existence has to be checked again when
    // the choice is carried out.
    grid.handleCellMenuResult (bass, CellMenuId::sendToSplit);
    EXPECT_TRUE (calls.empty());

    // A menu still open when its grid went away does nothing.
    auto stale = bass;
    // Only the copy gets a new flag. The pointer is shared, so setting the flag through it would
    // also mark the original context as destroyed.
    stale.destroyed = std::make_shared<std::atomic<bool>> (true);
    host.commands.clear();
    grid.handleCellMenuResult (stale, CellMenuId::remove);
    EXPECT_TRUE (host.commands.empty());
}

TEST (GridTooltips, ZonesNameTheirActionsAndCellsTheirLimitsAndKeyShift)
{
    StackGridSnapshot s;
    s.cells[5] = loadedCell (1, "/m/a.mid");
    s.cells[5].totalNotes = 5000;
    s.cells[6] = loadedCell (2, "/m/b.mid");
    s.cells[7].state = 3;
    s.hasLoadedCells = true;
    s.keyShift.enabled = true;
    s.chordFitEnabled = true;
    s.cellKeyShift[6] = { CellKeyShiftInfo::shifted, "C maj", "D maj" };

    // The state refers to the snapshot instead of copying it: receivers added and flags cleared in
    // s further down change the texts without building a new state.
    GridTooltipState state (s);
    state.anchorRow = 3;
    state.anchorChordsFound = true;
    state.rowTargetLabel = [] (int row) { return "Receiver " + juce::String (row); };

    // Builds a hit by hand, so no layout or mouse position is involved. A -1 stands for a row,
    // column or segment that does not apply.
    auto hit = [] (GridZone zone, int row, int column, CellPart part = CellPart::none, int segment = -1,
                   OutputTargetKind target = OutputTargetKind::track) {
        GridHit h;
        h.zone = zone;
        h.row = row;
        h.column = column;
        h.part = part;
        h.segment = segment;
        h.target = target;
        return h;
    };
    struct Case
    {
        GridHit hit;
        juce::String text;
    };
    // The expected texts follow from the snapshot. Cell 7 is a suggestion, so its buttons offer
    // the next one or dismissal, and column 3 offers to clear suggestions where column 0 offers to
    // fill. Rows 0 and 2 hold no file, so the first cannot generate variations and the second has
    // nothing to clear. The anchor in row 3 names only Bass, because Drums and Harmony bypass
    // Chord Fit.
    const std::vector<Case> cases {
        { hit (GridZone::cell, 1, 1), "This cell has more notes than Corvane can play: 5000 in the file, only the first 4096 are used." },
        { hit (GridZone::cell, 1, 2), "Key Shift: C maj -> D maj" },
        { hit (GridZone::cell, 1, 3, CellPart::reroll), "Next suggestion.\nClick the cell to accept it." },
        { hit (GridZone::cell, 1, 2, CellPart::reroll), "Replace with a similar file" },
        { hit (GridZone::cell, 1, 3, CellPart::clear), "Dismiss suggestion" },
        { hit (GridZone::cell, 1, 2, CellPart::playStop), "" },
        { hit (GridZone::outputTarget, 1, -1), "" },   // between segments
        { hit (GridZone::outputTarget, 1, -1, CellPart::none, 2, OutputTargetKind::receiver), "No Receiver plugins connected" },
        { hit (GridZone::addVariations, 0, -1), "Add a file first" },
        { hit (GridZone::addVariations, 1, -1), "Generate variations for this row" },
        { hit (GridZone::chordFitAnchor, 0, -1), "Drums bypass Chord Fit - percussion notes are never remapped." },
        { hit (GridZone::chordFitAnchor, 2, -1), "Harmony always bypasses Chord Fit - it can only act as anchor, never as a fitted row." },
        { hit (GridZone::chordFitAnchor, 3, -1), "Anchor - this row's chord progression fits: Bass." },
        { hit (GridZone::columnFill, -1, 3), "Clear suggestions" },
        { hit (GridZone::columnFill, -1, 0), "Auto-fill empty cells with matching files" },
        { hit (GridZone::clearRow, 1, -1), "Clear row (Cmd/Ctrl+Z to undo)" },
        { hit (GridZone::clearRow, 2, -1), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gridTooltip (c.hit, state), c.text) << c.text;

    // One connected receiver is enough to replace the "none connected" text; the name shown comes
    // from rowTargetLabel for row 1.
    s.liveReceivers.push_back ({});
    EXPECT_EQ (gridTooltip (hit (GridZone::outputTarget, 1, -1, CellPart::none, 2, OutputTargetKind::receiver), state),
               "Route to a Receiver plugin: Receiver 1");
    state.anchorChordsFound = false;
    EXPECT_EQ (gridTooltip (hit (GridZone::chordFitAnchor, 1, -1), state), "No chords detected in Melody - Chord Fit is bypassed.");
    // The changes add up, which tests precedence: pending detection hides the missing chords set
    // just above, and a missing anchor then hides both.
    state.transformStatusSettled = false;
    EXPECT_EQ (gridTooltip (hit (GridZone::chordFitAnchor, 1, -1), state), "Detecting chords...");
    state.anchorRow = -1;
    EXPECT_EQ (gridTooltip (hit (GridZone::chordFitAnchor, 1, -1), state), "No anchor found - Chord Fit bypassed for this row.");
    s.hasLoadedCells = false;
    // The cell still holds its file and its key shift; the snapshot's flag alone silences the
    // tooltip.
    EXPECT_EQ (gridTooltip (hit (GridZone::cell, 1, 2), state), "");
}

TEST (CellMenuReveal, ANameHoldingQuotesAndCommandTextOpensItsFolderAsOneArgumentWithoutAShell)
{
    const auto folder = juce::File::createTempFile ("reveal");
    ASSERT_TRUE (folder.createDirectory());
    // The quote would end a quoted argument and the $(...) would run as a command if the path ever
    // passed through a shell, leaving a file named x behind.
    const auto file = folder.getChildFile ("a\"$(touch x).mid");
    ASSERT_TRUE (file.create());
    const auto output = folder.getChildFile ("argv.txt");
    const auto bin = folder.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());

    // The opener is a stand-in named xdg-open writing its argument vector;
    // the file manager's D-Bus call fails, so the folder is what opens.
    const auto opener = bin.getChildFile ("xdg-open");
    // The script writes its name and then one argument per line, so a path split in two would show
    // as an extra line. It writes to a .part file and renames it, so the waiting loop cannot read
    // a half-written result. The explicit "\n" matters because a carriage return after #!/bin/sh
    // would become part of the interpreter's name.
    opener.replaceWithText ("#!/bin/sh\n{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                            + output.getFullPathName() + ".part'\nmv '" + output.getFullPathName() + ".part' '"
                            + output.getFullPathName() + "'\n",
                            false, false, "\n");
    opener.setExecutePermission (true);
    const auto dbus = bin.getChildFile ("dbus-send");
    dbus.replaceWithText ("#!/bin/sh\nexit 1\n", false, false, "\n");
    dbus.setExecutePermission (true);

    const auto strayHere = juce::File::getCurrentWorkingDirectory().getChildFile ("x");
    // An x already in the working directory would make the check after the reveal meaningless.
    ASSERT_FALSE (strayHere.exists());

    corvane::platform::FileManagerPrograms programs;
    programs.opener = opener.getFullPathName();
    programs.dbusSend = dbus.getFullPathName();
    // Shared with the reveal's thread, which may still write it after a failed wait.
    auto outcome = std::make_shared<std::atomic<int>> (-1);
    revealPathInFileManager (file.getFullPathName(), [outcome] (corvane::platform::RevealOutcome o) { *outcome = (int) o; },
                             programs);

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // Script output and reported outcome arrive independently, so the loop waits for both, for ten
    // seconds at most. On a timeout the outcome is still -1 and the comparison below fails.
    while ((! output.existsAsFile() || outcome->load() < 0) && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    EXPECT_EQ (outcome->load(), (int) corvane::platform::RevealOutcome::folderOpened);
    const juce::StringArray expected { juce::String ("xdg-open"), folder.getFullPathName() };
    // Exactly two lines are expected: the opener's name and the folder as a single argument,
    // without the file's name.
    EXPECT_EQ (juce::StringArray::fromLines (output.loadFileAsString().trimEnd()), expected);
    EXPECT_FALSE (strayHere.exists());
    EXPECT_FALSE (folder.getChildFile ("x").exists());
    EXPECT_TRUE (file.existsAsFile());
    folder.deleteRecursively();
}
} // namespace cell_menu_test
