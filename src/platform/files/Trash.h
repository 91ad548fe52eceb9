#pragma once

// The user's Trash as the freedesktop.org Trash specification lays it out:
// $XDG_DATA_HOME/Trash with "files" (the trashed files under their trash
// names) and "info" (one "<trash name>.trashinfo" per file: its original
// path and the time it was trashed), so file managers list what we trash and
// can put it back. JUCE's File::moveToTrash is not used: on Linux it looks
// for ~/.Trash or ~/.local/share/Trash and gives up when neither exists.
//
// Only the home trash is used: a file on another file system than the data
// home cannot be renamed there and is refused rather than copied.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct Trash
{
    /** $XDG_DATA_HOME/Trash (not created here). */
    static juce::File homeTrash();

    /** Moves the file into the home trash, creating its folders (0700) when
        missing; existing ones keep their modes. Its info file is reserved first under a free trash name
        ("name.ext", then "name.2.ext", ...), then the file is renamed into
        "files"; when that fails the info file is removed again. False for a
        missing path, a folder and on any failure. */
    static bool moveFileToTrash (const juce::File& file);

    /** The info file's Path value: the absolute path with every byte outside
        A-Z a-z 0-9 - . _ ~ / percent-encoded, as the freedesktop Trash
        specification asks. */
    static juce::String encodeTrashInfoPath (const juce::String& absolutePath);
};
} // namespace corvane::platform

/** Trash::moveFileToTrash. */
inline bool moveFileToTrash (const juce::File& file) { return corvane::platform::Trash::moveFileToTrash (file); }
