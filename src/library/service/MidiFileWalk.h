#pragma once

// Finding the MIDI files below a folder, for the scan plans and the delete
// guard's second listing.
//
// The walk is depth first with an explicit stack (the folder listed last is
// visited first), follows symbolic links, and visits every directory once:
// a visited set of (device, inode) stops link cycles and bind-mount loops.
// Links are followed after the real tree. A link to a MIDI file below the
// walked folder or a watched folder is not listed (the file is, by its own
// path), whichever part of the folder is walked; a link to a file elsewhere
// is listed only when no file found before it is the same file (device,
// inode). A file so keeps its own path and never becomes two rows.
// Hidden entries are included; AppleDouble companions ("._name.mid") are not
// MIDI files. Within a folder, names are taken in byte order.
//
// Names are read as the system stores them, as bytes. The library keeps
// paths as UTF-8 text, so a MIDI file whose path is not valid UTF-8 (an old
// Latin-1 name) cannot become a row: it is returned as a problem with its
// reason instead of being dropped, as are folders that cannot be listed,
// paths beyond the system's length limit and links that lead nowhere but
// may have led to a folder. The walk itself logs nothing; the scan pass
// reports the problems.

#include "platform/files/FolderListing.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/** The extension (the bytes from the last "." of the file name) is ".mid",
    ".midi", ".smf" or ".kar" in any letter case. Judged on the bytes, so a
    name that is not valid UTF-8 is judged like any other. */
bool isMidiFileNameBytes (std::string_view pathBytes);
bool isMidiFileName (const juce::String& path);

/** Something below the walked folder that the walk could not list. */
struct MidiFileWalkProblem
{
    enum class Kind
    {
        nameNotUtf8,        // a MIDI file whose name, or a folder name above it, is not UTF-8
        unreadableFolder,   // the system refused to list a folder
        pathTooLong,        // a folder or MIDI file beyond the system's path length
        unfollowedLink      // a link that leads nowhere (its target is missing, or links loop)
                            // and may have led to a folder: a MIDI file's is read as a file
    };

    Kind kind = Kind::nameNotUtf8;
    juce::String path;      // every byte that is not part of valid UTF-8 shown as \xNN
    juce::String reason;
};

struct MidiFileWalkResult
{
    std::vector<juce::String> files;            // full paths, in walk order
    std::vector<MidiFileWalkProblem> problems;  // in walk order
    bool cancelled = false;                     // a cancel empties both lists
};

/** Lists one folder; the walk's seam to the file system. */
using FolderLister = std::function<corvane::platform::FolderListing (const std::string& folderPath)>;

/** The MIDI files below root and what could not be listed; empty when root
    is not a directory. The cancel function (may be empty) is asked before
    each folder and each entry. An empty lister means the system's.
    watchedRoots are the library's watched folders: a link to a MIDI file
    below one of them (or below root) is left out. */
MidiFileWalkResult walkMidiFolder (const juce::String& root, const std::function<bool()>& isCancelled,
                                   const FolderLister& lister = {},
                                   const std::vector<juce::String>& watchedRoots = {});

/** Full paths of the MIDI files below root; empty when root is not a
    directory. The cancel function (may be empty) is asked before each folder
    and each entry; a cancel sets cancelled and returns an empty list. */
std::vector<juce::String> walkMidiFiles (const juce::String& root, const std::function<bool()>& isCancelled,
                                         bool& cancelled);

/** The bytes are well-formed UTF-8 (no overlong forms, no surrogates, at
    most U+10FFFF). */
bool isValidUtf8 (std::string_view bytes);

/** The bytes as text, each byte that is not part of valid UTF-8 as \xNN. */
juce::String displayablePath (std::string_view bytes);
