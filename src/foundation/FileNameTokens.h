#pragma once

// Pieces of file names for the files the program writes (variations, splits,
// generated grooves) and the folder test of stored paths. Pure; any thread.
// Paths use '/' as the separator.

#include <juce_core/juce_core.h>

namespace corvane
{
/** A label made safe for a file name: ASCII letters, digits, '-' and '_'
    stay, each space becomes '_', everything else is dropped; at most 80
    characters ("Swing 16th (soft)!" -> "Swing_16th_soft"). */
juce::String sanitizeFileToken (const juce::String& text);

/** The base name for files derived from `path`: the file name without its
    last extension (a name that starts with its only '.' keeps it), trimmed;
    control characters, '/', ':' and '\\' become '_'; at most 80 characters;
    "source" when nothing is left. */
juce::String fileStemForOutput (const juce::String& path);

/** The longest start of `text` whose UTF-8 form takes at most maxBytes
    bytes, cut after a whole character: file systems limit a name to 255
    bytes, not characters. */
juce::String cutToUtf8Bytes (const juce::String& text, size_t maxBytes);

/** True when `path` is `folder` or lies below it (folder + "/" + ...).
    Case-sensitive, as the file system is. The folder is taken as written,
    not normalised, so two forms behave in ways a caller may not expect:
    an empty folder matches every absolute path (each starts with "/"), and
    a folder written with a trailing "/" matches only itself, nothing below
    it ("/music/" + "/" never starts a real path). Callers pass folders
    without a trailing separator. */
bool pathEqualsOrStartsInFolder (const juce::String& path, const juce::String& folder);
} // namespace corvane
