#pragma once

// Which genre a file receives automatically, from its path alone.
//
// A genre claims a file when the file lies in one of its pinned folders, or
// when one of its keywords occurs as a whole word in the file's name or in the
// name of an enclosing folder. The genres are compiled once into
// GenreMatchTables (normalised keywords, longest first; pinned folders,
// longest first), so each file costs only string searches:
//
//     auto tables = buildGenreMatchTables (genreManager.getEnabledGenres());
//     auto genre  = genreForPinnedPath ("/music/House/a.mid", tables);  // "Dance/EDM"
//
// Precedence: a pinned folder beats any keyword and a deeper pinned folder a
// shallower one; then the nearest path component wins (file name, then the
// enclosing folders from the inside out); within one component the longest
// keyword wins, and between keywords of one length the genre whose name sorts
// first. Paths use '/' separators; the walk stops at the root.
//
// Pure and re-entrant; a built table is read-only and may be shared by threads.

#include "analysis/similarity/GenreManager.h"
#include "foundation/music/GenreMatchTables.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Lower case (locale-independent), "&" to " and ", "-" and "_" to spaces,
    German umlauts and sharp s spelt out, runs of spaces collapsed, trimmed.
    "R&B" gives "r and b", "Drum_&_Bass" gives "drum and bass". */
juce::String normalizeGenreKeyword (const juce::String& text);

/** Empties and refills the tables from the enabled genres: one rule per
    non-empty normalised keyword, and one per non-empty pinned folder with its
    trailing slashes and backslashes removed. */
void buildGenreMatchTables (const std::vector<GenreManager::Genre>& genres, GenreMatchTables& tables);

GenreMatchTables buildGenreMatchTables (const std::vector<GenreManager::Genre>& genres);

/** Whether the keyword occurs in the text with no letter or digit directly
    before or after it. Both are expected in normalised form; an empty keyword
    never matches. */
bool containsWholeWord (const juce::String& text, const juce::String& keyword);

/** The genre an absolute file path receives, or an empty text. Comparisons
    with pinned folders are exact and case-sensitive. */
juce::String genreForPinnedPath (const juce::String& filePath, const GenreMatchTables& tables);
