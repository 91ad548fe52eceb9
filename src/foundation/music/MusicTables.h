#pragma once

// Constant music-theory and drum-note tables shared by analysis, transforms
// and the generators.
//
// Every table is built once, on first use, and never changes afterwards, so
// any thread may read it without a lock. Note numbers follow the General MIDI
// percussion key map (channel 10).
//
//     for (const auto& [name, intervals] : MusicTables::chordQualities()) ...
//     if (auto* steps = MusicTables::scale ("Dorian")) ...
//     auto cls = MusicTables::drumClassOfNote (44);            // 2
//     bool hat = MusicTables::isDrumRoleNote (MusicTables::hatsAndShakers, 69);

#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <vector>

namespace corvane::MusicTables
{
using NoteList = std::vector<int>;

/** Name to semitone offsets above the root. Iteration runs in ascending
    code-point order of the name (case-sensitive), which consumers that take
    the first matching entry rely on. */
using IntervalTable = std::map<juce::String, NoteList>;

//==============================================================================
/** The 21 chord qualities, "5" first and "Sus4" last. */
const IntervalTable& chordQualities();

/** The intervals of one chord quality, or nullptr for an unknown name. */
const NoteList* chordQuality (const juce::String& name);

/** The eight seven-note scales, "Dorian" first and "Phrygian" last. */
const IntervalTable& scales();

/** The steps of one scale, or nullptr for an unknown name. */
const NoteList* scale (const juce::String& name);

//==============================================================================
/** The nine drum classes of the generators' drum model: kick, snare, closed
    hi-hat, open hi-hat, low tom, mid tom, high tom, crash, ride. */
inline constexpr int numDrumClasses = 9;

/** The notes of one class, its representative note first; an empty list for
    an index outside 0..8. */
const NoteList& drumClassNotes (int classIndex);

/** The class a note belongs to, or -1 when no class lists it. */
int drumClassOfNote (int note);

/** The representative notes of the classes whose bit is set in the 9-bit
    mask (bit 0 = class 0), in class order. Higher bits are ignored. */
NoteList drumClassMaskToNotes (juce::uint32 mask);

//==============================================================================
/** The four drum roles of the drum grid. */
enum DrumRole
{
    kick = 0,
    snareAndClap = 1,
    hatsAndShakers = 2,
    tomsAndPercussion = 3
};

inline constexpr int numDrumRoles = 4;

/** The note set of one role; an empty set for an index outside 0..3. Notes
    22, 24, 25 and 26 lie outside the General MIDI percussion range and count
    as hi-hats. */
const std::set<int>& drumRoleNotes (int roleIndex);

/** True when the note is in the set of that role. */
bool isDrumRoleNote (int roleIndex, int note);
} // namespace corvane::MusicTables
