#pragma once

// Genre candidates from the names of the folders that hold the library's
// files.
//
// Each folder name is split into words; generic words (volume, pack, format
// and instrument words, numbers) are dropped, single words and neighbouring
// pairs become candidates, variant spellings meet at a canonical key ("dnb"
// and "drumnbass" are both "drumandbass"), and each candidate counts the files
// behind it, once per folder name. Candidates with enough files come back,
// largest first, each marked with the first given genre that already covers
// it.
//
//     std::map<juce::String, int> counts { { "Deep House Vol 2", 25 } };
//     auto found = suggestGenresFromFolders (counts, builtInGenreTable(), 20);
//
// Re-entrant; the two fixed word tables are built once and only read.

#include "analysis/similarity/GenreManager.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** Folder name -> number of library files in folders of that name. Keys are
    case-sensitive ("House" and "house" are two); equally named folders in
    different places add up under one key. */
using FolderNameCounts = std::map<juce::String, int>;

/** The name of the folder that directly holds the file: the last component
    of its parent path ("/music/House/a.mid" gives "House"). Empty for a
    file directly in the root or a path without a folder. */
juce::String folderNameOfFile (const juce::String& filePath);

/** Counts the file under its folder's name; a file whose folder name comes
    out empty is not counted. */
void addToFolderNameCounts (FolderNameCounts& counts, const juce::String& filePath);

struct GenreFolderSuggestion
{
    juce::String displayName;       // as written in the folder name with the most files
    juce::StringArray variants;     // compact forms that led here, first seen first
    int fileCount = 0;
    bool matchesExistingGenre = false;
    juce::String matchedGenreName;
};

/** folderCounts maps a folder name to the number of library files in folders
    of that name; it is visited in key order. Equal file counts keep the order
    of their canonical keys. */
std::vector<GenreFolderSuggestion> suggestGenresFromFolders (const std::map<juce::String, int>& folderCounts,
                                                             const std::vector<GenreManager::Genre>& genres,
                                                             int minimumFileCount);

/** Lower case without "-", " " or "_", trimmed: "Drum-N_Bass" gives "drumnbass". */
juce::String compactFolderToken (const juce::String& text);

/** The words of a folder name, split at space, "!", "(", ")", ",", "-", ".",
    "[", "]" and "_". */
juce::StringArray splitFolderName (const juce::String& folderName);

/** Shorter than 3 characters, digits only, starting with two digits, or one
    of the fixed generic folder words (after lower-casing and trimming). */
bool isGenericFolderWord (const juce::String& word);

/** The shared key of a compact form's spelling variants ("rnb", "r&b" and
    "randb" give "rb"); any other form is its own key. */
juce::String canonicalFolderToken (const juce::String& compactForm);
