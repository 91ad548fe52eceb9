/*
 * Checks the chord, scale and drum tables through their lookups. Chord qualities and scales are
 * tested for iteration order as well as content, since the order is part of what callers rely on.
 * Drum notes are grouped in two separate ways, by class and by role, and the tests check each
 * grouping from both directions or for overlap.
 */
#include "foundation/music/MusicTables.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace
{
// The names are copied in the table's own order and not sorted here, as that order is what the
// tests compare.
std::vector<juce::String> namesOf (const MusicTables::IntervalTable& table)
{
    std::vector<juce::String> names;
    for (const auto& entry : table)
        names.push_back (entry.first);
    return names;
}
} // namespace

TEST (MusicTables, ChordQualitiesIterateInCodePointOrderOfTheirNames)
{
    const auto names = namesOf (MusicTables::chordQualities());
    // The size has to be asserted first, because front, back and the eight-name slice below need
    // enough entries.
    ASSERT_EQ (names.size(), 21u);
    EXPECT_EQ (names.front(), "5");
    EXPECT_EQ (names.back(), "Sus4");

    // Digits sort before capitals and "Dim7" before "Diminished": a consumer
    // that takes the first match depends on exactly this order.
    const std::vector<juce::String> head { "5", "7sus4", "9", "Add2", "Add9", "Augmented", "Dim7", "Diminished" };
    EXPECT_EQ (std::vector<juce::String> (names.begin(), names.begin() + 8), head);
}

TEST (MusicTables, ScalesIterateByNameAndHaveSevenAscendingSteps)
{
    const auto names = namesOf (MusicTables::scales());
    const std::vector<juce::String> expected { "Dorian", "Harmonic Minor", "Lydian", "Major",
                                               "Melodic Minor", "Minor", "Mixolydian", "Phrygian" };
    EXPECT_EQ (names, expected);

    // Steps are semitones above the root, so each scale begins with 0.
    for (const auto& [name, steps] : MusicTables::scales())
    {
        ASSERT_EQ (steps.size(), 7u) << name;
        EXPECT_EQ (steps.front(), 0) << name;
        EXPECT_TRUE (std::is_sorted (steps.begin(), steps.end())) << name;
    }
}

TEST (MusicTables, LooksUpQualitiesAndScalesByExactName)
{
    // A lookup returns a pointer that is null for an unknown name, so it is asserted before being
    // dereferenced.
    ASSERT_NE (MusicTables::chordQuality ("Min7b5"), nullptr);
    EXPECT_EQ (*MusicTables::chordQuality ("Min7b5"), (MusicTables::NoteList { 0, 3, 6, 10 }));
    ASSERT_NE (MusicTables::scale ("Harmonic Minor"), nullptr);
    EXPECT_EQ (*MusicTables::scale ("Harmonic Minor"), (MusicTables::NoteList { 0, 2, 3, 5, 7, 8, 11 }));

    // Names are matched exactly as written, with no folding of case.
    EXPECT_EQ (MusicTables::chordQuality ("major"), nullptr);
    EXPECT_EQ (MusicTables::scale ("Locrian"), nullptr);
}

TEST (MusicTables, MapsDrumNotesToTheirClass)
{
    // -1 means that the note belongs to no class, and numbers outside 0 to 127 get it too instead
    // of reading past a table. Note 26 has no class even though it belongs to the hats role below:
    // the two groupings are independent.
    struct Case { int note, cls; };
    for (auto c : { Case { 36, 0 }, Case { 35, 0 }, Case { 38, 1 }, Case { 85, 1 }, Case { 44, 2 }, Case { 69, 2 },
                    Case { 46, 3 }, Case { 45, 4 }, Case { 87, 5 }, Case { 43, 6 }, Case { 57, 7 }, Case { 59, 8 },
                    Case { 0, -1 }, Case { 26, -1 }, Case { 88, -1 }, Case { 127, -1 }, Case { -1, -1 }, Case { 128, -1 } })
        EXPECT_EQ (MusicTables::drumClassOfNote (c.note), c.cls) << "note " << c.note;

    // Every listed note maps back to the class that lists it.
    for (int cls = 0; cls < MusicTables::numDrumClasses; ++cls)
        for (int note : MusicTables::drumClassNotes (cls))
            EXPECT_EQ (MusicTables::drumClassOfNote (note), cls) << "note " << note;

    // Classes run from 0 to 8, so 9 and -1 lie just outside and give an empty list.
    EXPECT_TRUE (MusicTables::drumClassNotes (9).empty());
    EXPECT_TRUE (MusicTables::drumClassNotes (-1).empty());
}

TEST (MusicTables, ClassMaskYieldsRepresentativeNotesInClassOrder)
{
    // Bit n selects class n, and each selected class adds one note: bits 0 and 7 give 36 and 49.
    EXPECT_EQ (MusicTables::drumClassMaskToNotes ((1u << 0) | (1u << 7)), (MusicTables::NoteList { 36, 49 }));
    // The notes follow the class number, not the pitch, which is why 46 comes before 45.
    EXPECT_EQ (MusicTables::drumClassMaskToNotes (0x1FF),
               (MusicTables::NoteList { 36, 38, 42, 46, 45, 48, 50, 49, 51 }));
    EXPECT_TRUE (MusicTables::drumClassMaskToNotes (0).empty());
    // Bits beyond the last class are ignored.
    EXPECT_TRUE (MusicTables::drumClassMaskToNotes (1u << 9).empty());
}

TEST (MusicTables, DrumRoleSetsDoNotOverlap)
{
    using MusicTables::isDrumRoleNote;

    // Each note is tried against every role, so the check fails both when hats and shakers lack it
    // and when another role claims it.
    for (int note : { 42, 44, 46, 69, 70, 22, 24, 25, 26 })
        for (int role = 0; role < MusicTables::numDrumRoles; ++role)
            EXPECT_EQ (isDrumRoleNote (role, note), role == MusicTables::hatsAndShakers) << "note " << note;

    for (int note : { 35, 36 })
        for (int role = 0; role < MusicTables::numDrumRoles; ++role)
            EXPECT_EQ (isDrumRoleNote (role, note), role == MusicTables::kick) << "note " << note;

    // Toms and other percussion: 41, 43, 45, 47, 48..68 and 71..81, nothing else.
    std::set<int> expected { 41, 43, 45, 47 };
    // 69 and 70 are left out between the two ranges because they belong to hats and shakers.
    for (int n = 48; n <= 68; ++n) expected.insert (n);
    for (int n = 71; n <= 81; ++n) expected.insert (n);
    EXPECT_EQ (MusicTables::drumRoleNotes (MusicTables::tomsAndPercussion), expected);

    // A note may have no role at all, but two roles would make it count twice.
    for (int note = 0; note < 128; ++note)
    {
        int roles = 0;
        for (int role = 0; role < MusicTables::numDrumRoles; ++role)
            roles += isDrumRoleNote (role, note) ? 1 : 0;
        EXPECT_LE (roles, 1) << "note " << note;
    }
    EXPECT_TRUE (MusicTables::drumRoleNotes (4).empty());
}
