// Key fit parameters per cell, the grid's key-fit summary, and the chords an
// anchor cell gives the other rows.

#include "MidiFileFixture.h"

#include "support/TestEnvironment.h"

#include "midistack/StackKeyFit.h"

#include <gtest/gtest.h>

namespace StackKeyFitTest
{
using namespace corvane::test::midistack;

// Only the target root and the scale handling vary between tests; the target scale is major unless
// a test overwrites it.
KeyShiftSettings transposeTo (int targetRoot, const char* scaleMode = "keep")
{
    KeyShiftSettings settings;
    settings.enabled = true;
    settings.algorithm = "transpose";
    settings.targetRoot = targetRoot;
    settings.scaleType = "major";
    settings.transposeScale = scaleMode;
    return settings;
}

// No test creates this path. The parameters and the summary are worked out from the cell's fields,
// so the file need not exist.
MidiStack::Cell loadedCellInKey (const char* key)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = "/lib/part.mid";
    cell.key = key;
    return cell;
}

TEST (StackKeyFit, ParametersComeFromTheSettingsAndTheCellsKeyText)
{
    const auto cell = loadedCellInKey ("Am (relative C)");
    // The root 14 is out of range on purpose. It is limited to 11 and not wrapped round to 2.
    auto params = keyShiftParamsForCell (transposeTo (14), 1, cell);
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 11) << "clamped to a pitch class";
    // The root is read from the start of the key text, A = 9. The C in the brackets does not
    // disturb it.
    EXPECT_EQ (params.sourceRoot, 9);
    EXPECT_TRUE (params.sourceKeyKnown);

    struct Case { const char* name; const char* algorithm; int algorithmOut; };
    // The algorithm text is compared exactly, including letter case, and whatever is not
    // "quantize" becomes transposing.
    for (auto c : { Case { "quantise", "quantize", 1 }, Case { "empty transposes", "", 0 }, Case { "other text", "Quantize", 0 } })
    {
        auto settings = transposeTo (0);
        settings.algorithm = c.algorithm;
        EXPECT_EQ (keyShiftParamsForCell (settings, 2, cell).algorithm, c.algorithmOut) << c.name;
    }

    EXPECT_FALSE (keyShiftParamsForCell (transposeTo (0), 0, cell).enabled) << "never the drum row";
    // The cell's own switch and the one in the settings are independent, and either of them is
    // enough to turn the shift off.
    auto off = cell;
    off.keyShiftEnabled = false;
    EXPECT_FALSE (keyShiftParamsForCell (transposeTo (0), 3, off).enabled);
    auto disabled = transposeTo (0);
    disabled.enabled = false;
    EXPECT_FALSE (keyShiftParamsForCell (disabled, 3, cell).enabled);
}

TEST (StackKeyFit, TheGridSummaryTellsWhatHappensToACell)
{
    struct Case
    {
        const char* name;
        KeyShiftSettings settings;
        int row;
        MidiStack::Cell cell;
        // As the table shows, 0 is the drum row, 1 a cell with nothing to report, 2 a shift, 3 a
        // cell left as it is, 4 an unreadable key that can still be used, 5 one that cannot, and 6
        // a cell switched off. A target key is given only with 2 and 4.
        int status;
        const char* targetKey;
    };
    auto quantiseKeep = transposeTo (0);
    quantiseKeep.algorithm = "quantize";
    // Keeping foreign notes leaves quantising nothing to change, so this cell gets status 3
    // although its key differs from the target.
    quantiseKeep.foreignNotesMode = "keep";
    auto quantise = quantiseKeep;
    quantise.foreignNotesMode = "filter";
    // Quantising works towards the target scale and needs no source key, so even the key text "?"
    // gives status 2 here, where transposing gives 4 or 5.
    quantise.scaleType = "dorian";
    auto offForCell = loadedCellInKey ("Am");
    offForCell.keyShiftEnabled = false;
    auto suggestion = loadedCellInKey ("Am");
    suggestion.state = 3;
    auto settingsOff = transposeTo (0);
    settingsOff.enabled = false;

    // The two cases with target root 9 start from A minor, so the root moves by 0 semitones. With
    // the scale kept nothing is left to do, but constraining it still turns minor into major and
    // counts as a shift.
    const Case cases[] = {
        { "A minor to C major", transposeTo (0), 1, loadedCellInKey ("Am"), 2, "C maj" },
        { "A minor to A, scale kept", transposeTo (9), 2, loadedCellInKey ("A minor"), 3, "" },
        { "same root, scale constrained", transposeTo (9, "constrain"), 2, loadedCellInKey ("Am"), 2, "A maj" },
        { "unreadable key, usable", transposeTo (0, "filter"), 3, loadedCellInKey ("?"), 4, "C maj" },
        { "unreadable key, not usable", transposeTo (0, "keep"), 3, loadedCellInKey ("?"), 5, "" },
        { "drum row", transposeTo (0), 0, loadedCellInKey ("Am"), 0, "" },
        { "not loaded", transposeTo (0), 1, suggestion, 1, "" },
        { "settings off", settingsOff, 1, loadedCellInKey ("Am"), 1, "" },
        { "cell switched off", transposeTo (0), 1, offForCell, 6, "" },
        { "quantise keeping foreign notes", quantiseKeep, 1, loadedCellInKey ("Am"), 3, "" },
        { "quantise to a mode", quantise, 1, loadedCellInKey ("?"), 2, "C dorian" },
        { "no such row", transposeTo (0), 4, loadedCellInKey ("Am"), 1, "" },
    };
    for (const auto& c : cases)
    {
        const auto info = resolveCellKeyShift (c.settings, c.row, c.cell);
        EXPECT_EQ (info.status, c.status) << c.name;
        EXPECT_EQ (info.targetKey, c.targetKey) << c.name;
    }
    EXPECT_EQ (resolveCellKeyShift (transposeTo (0), 1, loadedCellInKey ("Am")).sourceKey, "Am");
    EXPECT_EQ (resolveCellKeyShift (transposeTo (0), 1, suggestion).sourceKey, "") << "cleared for a cell that is not loaded";
}

TEST (StackKeyFit, AnAnchorNeedsChordsWithMoreThanOnePitchClass)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence triads, single;
    // The triads are C-E-G on beats 0 to 4 and F-A-C on beats 4 to 8, which gives two chords, the
    // first with root 0. The single line never sounds more than one pitch class at a time.
    addNotes (triads, 480, { { 0, 4, 60 }, { 0, 4, 64 }, { 0, 4, 67 }, { 4, 4, 65 }, { 4, 4, 69 }, { 4, 4, 72 } });
    addNotes (single, 480, { { 0, 4, 60 }, { 4, 4, 62 } });

    CellRenderRequest anchor;
    // A request is invalid by default, and an invalid one yields no chords, as the last check on
    // an empty request shows.
    anchor.valid = true;
    anchor.row = 2;
    anchor.cell = cellFor (writeMidiFile (home.home().getChildFile ("pads.mid"), 480, { triads }), 3);
    const auto chords = anchorChordFitForCell (anchor);
    ASSERT_TRUE (chords.enabled);
    EXPECT_EQ (chords.anchorRow, 2);
    // This must stop the test on failure, because the next lines dereference the pointer.
    ASSERT_NE (chords.chordData, nullptr);
    EXPECT_EQ (chords.chordData->chords.size(), 2u);
    EXPECT_EQ (chords.chordData->chords[0].root, 0);

    auto lead = anchor;
    lead.cell = cellFor (writeMidiFile (home.home().getChildFile ("lead.mid"), 480, { single }), 4);
    EXPECT_FALSE (anchorChordFitForCell (lead).enabled);
    EXPECT_FALSE (anchorChordFitForCell (CellRenderRequest()).enabled);

    struct Case { int row; bool fitted; };
    // Row 0 is the drum row and row 2 is the anchor itself, so only rows 1 and 3 follow the
    // chords.
    for (auto c : { Case { 0, false }, Case { 1, true }, Case { 2, false }, Case { 3, true } })
        EXPECT_EQ (chordFitContextFromAnchor (c.row, chords).enabled, c.fitted) << c.row;
    // Moving the anchor to row 1 shows that the exclusion follows the anchor row and is not tied
    // to row 2.
    auto bassAnchor = chords;
    bassAnchor.anchorRow = 1;
    EXPECT_FALSE (chordFitContextFromAnchor (1, bassAnchor).enabled) << "the anchor is not fitted to itself";
    EXPECT_EQ (chordFitContextFromAnchor (3, bassAnchor).anchorRow, 1);
    EXPECT_FALSE (chordFitContextFromAnchor (3, StackChordFitContext()).enabled);
}
} // namespace StackKeyFitTest
