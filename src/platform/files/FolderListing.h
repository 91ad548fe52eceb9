#pragma once

// Listing one folder as the system has it: every name's bytes exactly as
// stored (a name need not be UTF-8), what each entry is, and the system's
// reason when the folder cannot be listed. JUCE's listing turns names into
// text and drops a folder it cannot open without a word, so the library's
// folder walk lists through this instead.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace corvane::platform
{
struct FolderEntry
{
    enum class Kind
    {
        other,              // a regular file, a FIFO, a device
        folder,             // a real folder (not a link)
        linkToFolder,       // a symbolic link whose target is a folder
        linkToOther         // a symbolic link to anything else, or to nothing (dangling)
    };

    std::string name;       // the name's bytes, not necessarily UTF-8
    Kind kind = Kind::other;
    juce::uint64 device = 0; // links and folders: the target's identity (0, 0: a dangling link)
    juce::uint64 inode = 0;
};

struct FolderListing
{
    int error = 0;                      // errno of opening or reading the folder; 0 when listed whole
    std::vector<FolderEntry> entries;   // without "." and ".."; in the system's order
};

/** Lists the folder at path (bytes as the system takes them). An entry whose
    kind cannot be determined any more (removed meanwhile) is left out. A
    folder that can be opened but not entered (no search permission) is not
    listed: its error is EACCES, as for one that cannot be opened. */
FolderListing listFolder (const std::string& path);
} // namespace corvane::platform
