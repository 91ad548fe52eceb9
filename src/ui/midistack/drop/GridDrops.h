#pragma once

// What a drop onto a MidiStack cell loads, read from the drag: the first
// file of a browser drag (its "paths" and "dbIds" arrays, in the same order)
// or the first MIDI file among files dropped from the desktop. A cell holds
// one file: how many more the drag carried is kept, so the grid can say they
// were left out. Pure; any thread.

#include <juce_core/juce_core.h>

#include <functional>

/** Where a file dropped on a cell comes from. A library file loads in place
    (resolved by id, else by path); a file from outside is first copied into
    the stack folder, so the set keeps working when the original moves. */
enum class CellFileOrigin
{
    library,
    outside
};

struct CellLoadRequest
{
    int row = -1;
    int column = -1;
    juce::String path;
    juce::int64 dbId = -1;
    double loopStartBeats = 0.0;
    double loopLengthBeats = 0.0;   // 0 and 0: the whole file
    CellFileOrigin origin = CellFileOrigin::library;
    int filesLeftOut = 0;           // further files of the same drop that no cell takes
};

struct DraggedLibraryFile
{
    juce::String path;     // "" when the drag names no file
    juce::int64 dbId = -1; // -1 when it names no id
    int others = 0;        // further paths of the drag
};

/** The first element of "paths" as text and of "dbIds" as a 64-bit id. */
DraggedLibraryFile firstDraggedLibraryFile (const juce::var& description);

/** The first of the files, in the order given, with a MIDI extension; "" when none has one. */
juce::String firstStackMidiFile (const juce::StringArray& files);

/** How many of the files have a MIDI extension. */
int countStackMidiFiles (const juce::StringArray& files);

/** What the window tells after a drop of several files on one cell: which
    file went in and how many others were not placed. */
juce::String filesLeftOutNotice (const juce::String& loadedPath, int filesLeftOut);

/** Asks whether a drop may replace a loaded cell; the answer is
    (confirmed, "Don't ask again" ticked). May answer later. */
using ReplaceCellQuestion = std::function<void (std::function<void (bool confirmed, bool dontAskAgain)> answer)>;
