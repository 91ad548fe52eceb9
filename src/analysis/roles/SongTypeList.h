#pragma once

// A file's type list (its classification: ";"-separated types such as
// "bass;chord") and whether the file looks like a whole song. The browser
// shows the "song" tag and the batch rename names files by it. Pure
// functions, safe on any thread.

#include <juce_core/juce_core.h>

/** Whether the ";"-separated type list holds the type (trimmed, ignoring case). */
bool typeListContains (const juce::String& list, const juce::String& type);

/** Three or more tracks, at least 30 seconds, and several types (or one that
    is not a file of drums). */
bool looksLikeSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm);

/** What looksLikeSong reads of a type list, for callers that ask it of many
    files sharing a few lists: how many types it names, and whether the first
    is "drums". */
struct SongTypeListShape
{
    int typeCount = 0;
    bool firstIsDrums = false;
};

SongTypeListShape songTypeListShape (const juce::String& types);

/** looksLikeSong over the shape of the type list. */
bool looksLikeSong (SongTypeListShape types, int trackCount, bool drumHint, double lengthBars, double tempoBpm);

/** The list with ";song" appended when it looks like a song and has no "song" yet. */
juce::String addSongTagIfSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm);
