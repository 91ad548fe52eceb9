// The drum-map table's rules: sorting, the shown rows, note texts, status dots
// and the name a row takes or keeps with a new note.

#include "ui/harmony/drummap/table/DrumMapTableRules.h"

#include <gtest/gtest.h>

namespace DrumMapTableRulesTest
{
std::vector<DrumMapRow> sampleRows()
{
    return { { 42, "closed hat", 44, "Pedal", "b" },
             { 36, "Kick", 36, "kick", "A" },
             { 38, "snare", -1, "", "" },
             { 36, "kick 2", 44, "pedal", "c" } };
}

std::vector<int> sources (const std::vector<DrumMapRow>& rows)
{
    std::vector<int> notes;
    for (const auto& r : rows)
        notes.push_back (r.sourceNote * 1000 + r.targetNote + 1);
    return notes;
}

TEST (DrumMapTableRules, SortsStablyByTheColumnAndKeepsTheOrderUnderOthers)
{
    struct Case { int column; bool forwards; std::vector<int> expected; };
    const Case cases[] = {
        // Equal source notes keep their order in both directions.
        { 1, true, { 36037, 36045, 38000, 42045 } },
        { 1, false, { 42045, 38000, 36037, 36045 } },
        // Names ignore case: "Kick" < "kick 2" < "snare"; "closed hat" first.
        { 2, true, { 42045, 36037, 36045, 38000 } },
        { 4, true, { 38000, 36037, 42045, 36045 } },
        // "Pedal" and "pedal" are equal: they keep their order.
        { 5, false, { 42045, 36045, 36037, 38000 } },
        { 11, true, { 38000, 36037, 42045, 36045 } },
        // Play button, drag, delete and the dot sort nothing.
        { 3, true, { 42045, 36037, 38000, 36045 } },
        { 9, false, { 42045, 36037, 38000, 36045 } },
        { 10, true, { 42045, 36037, 38000, 36045 } },
    };
    for (const auto& c : cases)
    {
        auto rows = sampleRows();
        sortDrumMapRows (rows, c.column, c.forwards);
        EXPECT_EQ (sources (rows), c.expected) << "column " << c.column << (c.forwards ? " forwards" : " backwards");
    }
}

TEST (DrumMapTableRules, StatusDotsCountTargetsOverTheWholeMapping)
{
    const auto rows = sampleRows();
    EXPECT_EQ (drumMapStatusColour (rows, 0), 0xffffff00u); // 44 twice
    EXPECT_EQ (drumMapStatusColour (rows, 1), 0xff008000u);
    EXPECT_EQ (drumMapStatusColour (rows, 2), 0xffff0000u);
    EXPECT_EQ (drumMapStatusColour (rows, 3), 0xffffff00u);

    auto fewer = rows;
    fewer.erase (fewer.begin());
    EXPECT_EQ (drumMapStatusColour (fewer, 2), 0xff008000u) << "the other row of 44 is gone";
    EXPECT_EQ (drumMapStatusColour ({ { 36, "", 128, "", "" } }, 0), 0xffff0000u) << "out of range counts as unmapped";
}

TEST (DrumMapTableRules, ShownRowsAndNoteTexts)
{
    EXPECT_EQ (usedRowIndices (sampleRows(), { 36, 38 }), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE (usedRowIndices (sampleRows(), {}).empty());
    EXPECT_EQ (drumMapNoteCellText (36), "36 C1");
    EXPECT_EQ (drumMapNoteCellText (0), "0 C-2");
    EXPECT_EQ (drumMapNoteCellText (-1), "-");
    EXPECT_EQ (drumMapNoteCellText (128), "-");
}

TEST (DrumMapTableRules, ANewNoteTakesTheNameOfItsOwnSound)
{
    struct Case
    {
        std::vector<DrumMapRow> rows;
        size_t edited;
        bool sourceSide;
        int note;
        const char* expected;
    };
    const std::vector<DrumMapRow> blanks { { 40, "-", 40, "  ", "" }, { 40, "Rim", 45, "", "" } };
    const Case cases[] = {
        // Another row's word for the note on the edited side, the first one.
        { sampleRows(), 2, false, 44, "Pedal" },
        { sampleRows(), 0, false, 44, "pedal" },      // not its own old name
        { sampleRows(), 0, true, 36, "Kick" },
        { sampleRows(), 1, true, 36, "kick 2" },
        // No other row names it: the General MIDI sound, if there is one.
        { sampleRows(), 1, false, 36, "Bass Drum 1" }, // source names do not count for a target
        { sampleRows(), 2, false, 40, "Electric Snare" },
        { sampleRows(), 2, false, 100, "" },
        { sampleRows(), 2, false, -1, "" },           // unmapped names no sound
        // Blank and "-" names name nothing.
        { blanks, 1, false, 40, "Electric Snare" },
        { blanks, 1, true, 40, "Electric Snare" },
        { blanks, 0, true, 40, "Rim" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (drumMapNameForNewNote (c.rows, c.edited, c.sourceSide, c.note), juce::String (c.expected))
            << "row " << c.edited << (c.sourceSide ? " source " : " target ") << c.note;
}
TEST (DrumMapTableRules, ATypedNameStaysWithTheRowAndOnlyTheOldSoundsNameFollowsANewNote)
{
    struct Case
    {
        DrumMapRow edited;
        bool sourceSide;
        int note;
        const char* expected;
    };
    // The first row names 38 "Kit Snare" on both sides.
    const DrumMapRow kit { 38, "Kit Snare", 38, "Kit Snare", "" };
    const Case cases[] = {
        // What the user typed is kept, on either side.
        { { 36, "My Kit Kick", 36, "", "" }, true, 38, "My Kit Kick" },
        { { 36, "", 36, "Deep one", "" }, false, 40, "Deep one" },
        { { 36, "Acoustic Snare", 36, "", "" }, true, 40, "Acoustic Snare" },   // another note's name, typed
        // The old note's General MIDI name, in any case, follows: the kit's word, else General MIDI's.
        { { 36, "Bass Drum 1", 36, "", "" }, true, 38, "Kit Snare" },
        { { 36, " bass drum 1 ", 36, "", "" }, true, 40, "Electric Snare" },
        { { 36, "", 36, "Bass Drum 1", "" }, false, 42, "Closed Hi-Hat" },
        { { 36, "", 36, "Bass Drum 1", "" }, false, -1, "" },                    // unmapped names nothing
        // No name, or "-", takes the new note's.
        { { 36, "", 36, "", "" }, true, 41, "Low Floor Tom" },
        { { 36, "-", 36, "", "" }, true, 38, "Kit Snare" },
        { { 36, "", -1, "", "" }, false, 38, "Kit Snare" },
        // The same note again changes nothing.
        { { 36, "Bass Drum 1", 36, "", "" }, true, 36, "Bass Drum 1" },
        { { 36, "-", 36, "", "" }, true, 36, "-" },
    };
    for (const auto& c : cases)
    {
        const std::vector<DrumMapRow> rows { kit, c.edited };
        EXPECT_EQ (drumMapNameAfterNoteChange (rows, 1, c.sourceSide, c.note), juce::String (c.expected))
            << (c.sourceSide ? c.edited.sourceInst : c.edited.targetInst) << (c.sourceSide ? " source -> " : " target -> ") << c.note;
    }
}
} // namespace DrumMapTableRulesTest
