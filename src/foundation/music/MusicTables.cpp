/*
 * Holds chord, scale and drum tables as function-local statics, each built on the first call that
 * needs it and then returned by reference or searched. The chord and scale lookups share one find
 * helper. The drum classes are kept as lists, from which a reverse table from note to class is
 * derived, so the lists are the one place to edit. The drum roles are a separate grouping: note 54
 * is in the closed hi-hat class but in the toms and percussion role.
 */
#include "foundation/music/MusicTables.h"

#include <array>

namespace corvane::MusicTables
{
namespace
{
// The pointer leads into the table itself and stays valid because the tables passed here are
// static and constant. Names must match exactly, including case.
const NoteList* find (const IntervalTable& table, const juce::String& name)
{
    auto it = table.find (name);
    return it != table.end() ? &it->second : nullptr;
}
} // namespace

const IntervalTable& chordQualities()
{
    // The map sorts by name, so the order of these lines has no effect. Offsets may pass the
    // octave: the ninth is 14, where "Add2" has the same pitch class as 2.
    static const IntervalTable table {
        { "5", { 0, 7 } },
        { "7sus4", { 0, 5, 7, 10 } },
        { "9", { 0, 4, 7, 10, 14 } },
        { "Add2", { 0, 2, 4, 7 } },
        { "Add9", { 0, 4, 7, 14 } },
        { "Augmented", { 0, 4, 8 } },
        { "Dim7", { 0, 3, 6, 9 } },
        { "Diminished", { 0, 3, 6 } },
        { "Dom7", { 0, 4, 7, 10 } },
        { "Maj6", { 0, 4, 7, 9 } },
        { "Maj9", { 0, 4, 7, 11, 14 } },
        { "Major", { 0, 4, 7 } },
        { "Major7", { 0, 4, 7, 11 } },
        { "Min6", { 0, 3, 7, 9 } },
        { "Min7b5", { 0, 3, 6, 10 } },
        { "Min9", { 0, 3, 7, 10, 14 } },
        { "MinAdd9", { 0, 3, 7, 14 } },
        { "Minor", { 0, 3, 7 } },
        { "Minor7", { 0, 3, 7, 10 } },
        { "Sus2", { 0, 2, 7 } },
        { "Sus4", { 0, 5, 7 } },
    };
    return table;
}

const NoteList* chordQuality (const juce::String& name) { return find (chordQualities(), name); }

const IntervalTable& scales()
{
    static const IntervalTable table {
        { "Dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "Harmonic Minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "Lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { "Major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "Melodic Minor", { 0, 2, 3, 5, 7, 9, 11 } },
        { "Minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "Phrygian", { 0, 1, 3, 5, 7, 8, 10 } },
    };
    return table;
}

const NoteList* scale (const juce::String& name) { return find (scales(), name); }

//==============================================================================
namespace
{
const std::vector<NoteList>& drumClasses()
{
    // The position of a list is its class number and its bit in the mask. The first note stands
    // for the class in drumClassMaskToNotes, so reordering a list changes what is written back.
    static const std::vector<NoteList> classes {
        { 36, 35 },                                                     // kick
        { 38, 27, 28, 31, 32, 33, 34, 37, 39, 40, 56, 65, 66, 75, 85 }, // snare
        { 42, 44, 54, 68, 69, 70, 71, 73, 78, 80 },                     // closed hi-hat
        { 46, 67, 72, 74, 79, 81 },                                     // open hi-hat
        { 45, 29, 41, 61, 64, 84 },                                     // low tom
        { 48, 47, 60, 63, 77, 86, 87 },                                 // mid tom
        { 50, 30, 43, 62, 76, 83 },                                     // high tom
        { 49, 55, 57, 58 },                                             // crash
        { 51, 52, 53, 59, 82 },                                         // ride
    };
    jassert ((int) classes.size() == numDrumClasses);
    return classes;
}

// Note number to class, filled by walking the classes in order so that a
// note listed twice would end in the later class.
const std::array<juce::int8, 128>& classByNote()
{
    static const auto table = []
    {
        std::array<juce::int8, 128> result;
        // Needed before the walk: notes that no list names keep this -1, which drumClassOfNote
        // returns as "no class".
        result.fill (-1);
        const auto& classes = drumClasses();
        // Notes index the array unchecked, so the lists may hold just 0..127. Note 44 is in the
        // third list and gets class 2.
        for (size_t c = 0; c < classes.size(); ++c)
            for (int note : classes[c])
                result[(size_t) note] = (juce::int8) c;
        return result;
    }();
    return table;
}
} // namespace

const NoteList& drumClassNotes (int classIndex)
{
    // Static because the function returns a reference, which must outlive the call.
    static const NoteList none;
    const auto& classes = drumClasses();
    return juce::isPositiveAndBelow (classIndex, (int) classes.size()) ? classes[(size_t) classIndex] : none;
}

int drumClassOfNote (int note)
{
    return juce::isPositiveAndBelow (note, 128) ? classByNote()[(size_t) note] : -1;
}

NoteList drumClassMaskToNotes (juce::uint32 mask)
{
    NoteList notes;
    const auto& classes = drumClasses();
    // The loop ends at the last class, which is why higher bits have no effect. Mask 5 has bits 0
    // and 2 set and gives { 36, 42 }.
    for (size_t c = 0; c < classes.size(); ++c)
        if ((mask >> c) & 1u)
            notes.push_back (classes[c].front());
    return notes;
}

//==============================================================================
const std::set<int>& drumRoleNotes (int roleIndex)
{
    // The sets follow the order of the DrumRole values, which serve as the index.
    static const std::array<std::set<int>, numDrumRoles> roles {
        std::set<int> { 35, 36 },
        std::set<int> { 37, 38, 39, 40 },
        std::set<int> { 22, 24, 25, 26, 42, 44, 46, 69, 70 },
        [] {
            // The notes left out, 42, 44, 46, 69 and 70, belong to the hi-hat set above, so no
            // note has two roles.
            std::set<int> notes { 41, 43, 45, 47 };
            for (int n = 48; n <= 68; ++n)
                notes.insert (n);
            for (int n = 71; n <= 81; ++n)
                notes.insert (n);
            return notes;
        }(),
    };
    static const std::set<int> none;
    return juce::isPositiveAndBelow (roleIndex, numDrumRoles) ? roles[(size_t) roleIndex] : none;
}

bool isDrumRoleNote (int roleIndex, int note)
{
    // An unknown role yields the empty set and therefore false.
    return drumRoleNotes (roleIndex).count (note) != 0;
}
} // namespace corvane::MusicTables
