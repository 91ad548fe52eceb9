#pragma once

// The rules and texts of the folder operations the browser runs on the
// message thread: files placed into a folder (copied, moved or as
// transformed copies), folder exports, removing watched folders and the
// question before a type or genre change of a whole folder. Pure
// functions of their arguments, except placeFileInFolder and
// placeUnderFreeName, which read and write the disk; any thread.

#include "library/database/CorvaneDatabase.h"
#include "ui/folders/ops/FolderFilesAction.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What one batch of files placed into a folder came to. */
struct PlacedFilesTally
{
    int placed = 0;          // files now in the target folder
    int changedCopies = 0;   // of those, transformed copies
    int moved = 0;           // of those, moved rather than copied
    int skipped = 0;         // missing, not MIDI, already there, or the copy/move failed
};

/** "Copied 2 MIDI files (1 skipped)", "Moved 1 MIDI file", "Copied 3 changed
    MIDI files", "No MIDI files imported"; translated before the counts go in. */
juce::String placedFilesNotice (const PlacedFilesTally& tally);

/** The watched folder's display name, else the last part of its path (the
    whole path when it has no separator). */
juce::String folderDisplayName (const CorvaneDatabase::WatchedFolder& folder);

/** The enabled watched folder that holds the path (the path itself or below
    it): the longest such folder path, the first on a tie; 0 when none. */
juce::int64 watchedFolderIdForPath (const std::vector<CorvaneDatabase::WatchedFolder>& folders,
                                    const juce::String& path);

/** The confirmation of removing watched folders. */
struct RemoveFoldersQuestion
{
    juce::String title, message;
};
/** One folder names itself and its path; several list at most three names
    and "and N more". Empty texts for no folders. */
RemoveFoldersQuestion removeFoldersQuestion (const std::vector<CorvaneDatabase::WatchedFolder>& folders);

/** "Removed folder: NAME", "Removed 3 folders", "Removed 2 of 3 folders" or
    "Folder remove failed" (nothing removed). */
juce::String removedFoldersNotice (int removed, int asked, const juce::String& lastRemovedName);

/** What the status line says while the folders' removal runs: "Removing
    NAME from the library..." or "Removing 3 folders from the library...";
    empty for no folders. */
juce::String removingFoldersStatus (const std::vector<CorvaneDatabase::WatchedFolder>& folders);

/** The export's refusal of a target that is the exported folder or lies
    inside it (an export into itself would pick up its own copies); empty
    when the target is fine. */
juce::String folderExportTargetProblem (const juce::String& exportedFolder, const juce::String& target);

/** The file's name without its extension (the text after the last '/'
    up to the last dot after it). */
juce::String fileNameStem (const juce::String& path);
/** The path's extension with its dot, when the last dot follows the last
    '/'; else empty. */
juce::String fileNameExtension (const juce::String& path);

/** Copies (or moves) the file into the folder as base + extension, else as
    the first free base_1, base_2, ... + extension. The name is claimed with
    a rename that fails on an existing name, so even a file that appears
    there meanwhile is never replaced; a copy is written beside it under a
    temporary name first, and a move across file systems is a copy and a
    delete. The file placed, or an invalid File when it could not be done. */
juce::File placeUnderFreeName (const juce::File& file, const juce::File& folder, const juce::String& base,
                               const juce::String& extension, bool move);

/** How placing one file into a folder went. */
struct PlacedFile
{
    enum class Outcome { placed, missing, alreadyThere, failed };
    Outcome outcome = Outcome::failed;
    juce::File destination;
};
/** Copies (or moves) the file into the folder as base + the extension of
    nameSource, under a free name; a file that already is that destination
    is left alone (alreadyThere). */
PlacedFile placeFileInFolder (const juce::File& file, const juce::String& nameSource, const juce::String& base,
                              const juce::File& folder, bool move);

/** Type and genre changes of more files than this ask first. */
constexpr int folderFilesAskAbove = 50;

struct FolderFilesQuestion
{
    juce::String title, message;
};
/** The question before a type or genre change of `count` files in the
    folder: "Set Type" or "Change Genre", with the count and the folder's
    name; none at or below folderFilesAskAbove files, nor for a transpose
    (which asks its own question). Translated before the values go in. */
std::optional<FolderFilesQuestion> folderFilesQuestion (const FolderFilesAction& action, int count,
                                                        const juce::String& folderName);
