#pragma once

// The name facts of one library file that the batch rename's items carry,
// and the two file-system questions its item loading asks: which names a
// folder already holds, and whether a file can be renamed where it is.
// Stateless; any thread.
//
// Paths are absolute, with "/" as the folder separator; positions in a path
// count characters, not bytes. A file directly in "/" has the folder "/",
// whose name is empty.

#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

struct RenameFileInfo
{
    juce::String stem;        // the file name without folder and extension
    juce::String extension;   // with its leading dot (".mid"), or empty
    juce::String types;       // the classification, with ";song" when the file looks like one
    juce::String key;
    bool keyUnsure = false;
    juce::int32 tempo = 0;       // the library's, whole BPM; 0 none
    juce::int32 nameTempo = 0;   // written in the file name, 40..220; 0 none
    juce::int32 bars = 0;        // the duration rounded, halves away from zero
    juce::String genre;
    juce::String folderName;     // the last component of the holding folder's path
};

/** The record's facts and the path's name parts. A record that was not found
    carries empty texts and zeros, and the info is built from those. */
RenameFileInfo buildRenameFileInfo (const CorvaneDatabase::FileRecord& record, const juce::File& path);

/** The names of every entry directly in the folder, files and folders alike,
    hidden ones too, in the order the folder yields them; empty when the
    folder is missing or unreadable. */
juce::StringArray listFolderEntryNames (const juce::File& folder);

/** True when the path, or else the folder that holds it, may not be written. */
bool lacksRenameAccess (const juce::File& path);
