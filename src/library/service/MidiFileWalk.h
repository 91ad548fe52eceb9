#pragma once

// Finding the MIDI files below a folder, for the scan plans and the delete
// guard's second listing.
//
// The walk is depth first with an explicit stack (the folder listed last is
// visited first), follows symbolic links, and visits every directory once:
// a visited set of (device, inode) stops link cycles and bind-mount loops.
// Hidden entries are included; AppleDouble companions ("._name.mid") are not
// MIDI files. The order of files within a folder is the system's.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The extension (the text from the last "." of the file name) is ".mid",
    ".midi", ".smf" or ".kar" in any letter case. */
bool isMidiFileName (const juce::String& path);

/** Full paths of the MIDI files below root; empty when root is not a
    directory. The cancel function (may be empty) is asked before each folder
    and each entry; a cancel sets cancelled and returns an empty list. */
std::vector<juce::String> walkMidiFiles (const juce::String& root, const std::function<bool()>& isCancelled,
                                         bool& cancelled);
