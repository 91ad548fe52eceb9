#pragma once

// The rules behind the genre editor's Folders tab: whether a typed or chosen
// folder may be pinned to a genre, how a folder is shown in the preview, and
// what the matching-folders preview lists. Plain functions; the panel shows
// their dialogs and writes their results.
//
// A pinned folder is matched against the library's file paths exactly
// (case-sensitively), so a pin is stored in the spelling the library's own
// paths have: the enabled library folder that holds it, as configured,
// followed by the rest of the folder's path with each name in the case the
// file system has it. The library stores what it reaches through a link
// under the link's path, so a path that runs through a library folder as
// typed keeps its links; only a path that no library folder holds as typed
// is followed to where it leads (a link from elsewhere into a library
// folder). A pin typed in another case or through a link therefore still
// claims its files.
//
// Threads: message thread (they touch the file system briefly).

#include "analysis/similarity/GenreManager.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/genres/editor/GenreEditorWidgets.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

struct PinFolderCheck
{
    enum class Outcome
    {
        nothing,        // empty text, or the folder is pinned already: no message
        refused,        // show title and message; the genre stays as it is
        pin             // append folderPath to the genre's pinned folders
    };

    Outcome outcome = Outcome::nothing;
    juce::String folderPath;
    juce::String title;
    juce::String message;
};

/** The text with its trailing '/' characters removed. */
juce::String withoutTrailingSeparators (const juce::String& path);

/** The existing folder's absolute path with every link resolved and every
    name in its on-disk case; empty when it is not an existing folder. */
juce::String canonicalFolderPath (const juce::String& absolutePath);

/** Checks pathText (absolute, or starting with '~'; ".", ".." and repeated
    '/' are taken out as text) against the enabled library folders (as
    configured) and the genre's pinned folders. */
PinFolderCheck checkPinFolder (const juce::String& pathText, const juce::StringArray& enabledLibraryFolders,
                               const juce::StringArray& pinnedFolders);

/** The last three names of the path between ".../" and "/":
    "/data/MIDI/House/Deep" gives ".../MIDI/House/Deep/". */
juce::String shortenFolderPath (const juce::String& path);

/** Whether the genre differs from the saved genre of its exact name in its
    keywords, pinned folders or enabled flag (not its colour); a genre with
    no saved namesake counts as modified. */
bool isGenreModified (const GenreManager::Genre& genre, const std::vector<GenreManager::Genre>& savedGenres);

struct MatchingFoldersContent
{
    bool lastSavedScan = false;     // the header says the counts are those of the last save
    std::vector<GenreMatchingFoldersPreview::Row> rows;
    juce::String emptyText;
};

/** The preview for the genre (null: none selected). countUnder gives the
    library files in a folder and below; breakdown the folders holding the
    files tagged with a genre, most first. */
MatchingFoldersContent buildMatchingFolders (
    const GenreManager::Genre* genre, bool modifiedOrRewritePending, const std::map<juce::String, int>& genreFileCounts,
    const std::function<int (const juce::String&)>& countUnder,
    const std::function<std::vector<CorvaneDatabase::GenreFolderCount> (const juce::String&)>& breakdown);
