#pragma once

// The transpose actions of the file and folder menus: the stored octave and
// semitone shift of library files, changed one step at a time or reset. The
// MIDI files themselves never change. Message thread (menus and texts).
//
//     juce::PopupMenu menu;
//     addTransposeMenu (menu, &lookAndFeel);
//     ... result r in firstTransposeMenuId .. lastTransposeMenuId:
//     const auto type = transposeTypeOfMenuId (r);

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

enum class TransposeType : int
{
    octaveUp = 0,
    octaveDown = 1,
    semitoneUp = 2,
    semitoneDown = 3,
    resetOctave = 4,
    resetSemitone = 5
};

constexpr int firstTransposeMenuId = 100000;
constexpr int lastTransposeMenuId = 100005;
/** From this many files on, a transpose asks first. */
constexpr int transposeConfirmationThreshold = 100;
constexpr int minOctaveShift = -4, maxOctaveShift = 4;
constexpr int minSemitoneShift = -11, maxSemitoneShift = 11;

/** The menu item text of a type ("Octave Up"...), translated; empty for a
    number that is no type. */
juce::String transposeActionText (int type);

/** The type of a menu result, or nothing outside 100000..100005. */
std::optional<TransposeType> transposeTypeOfMenuId (int menuId);

/** The octave and semitone deltas of a step; (0, 0) for a reset. */
struct TransposeStep
{
    int octaveDelta = 0;
    int semitoneDelta = 0;
};
TransposeStep transposeStepOf (TransposeType type);
bool isTransposeReset (TransposeType type);

/** Adds the "Transpose" submenu (four steps, a separator, the two resets). */
void addTransposeMenu (juce::PopupMenu& parent, juce::LookAndFeel* lookAndFeel);

/** Library ids above 0, in their order. */
std::vector<juce::int64> libraryIdsOnly (const std::vector<juce::int64>& ids);

/** The question asked before a large transpose. */
struct TransposeQuestion
{
    juce::String title, message, confirmText, cancelText;
};
/** The question for `count` files; folderName empty for a selection;
    filesAtLimit, when known and above 0, names how many stay as they are
    (steps only). */
TransposeQuestion makeTransposeQuestion (TransposeType type, int count, const juce::String& folderName,
                                         std::optional<int> filesAtLimit);
