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

/** True when `path` is `folder` or lies below it (folder + "/" + ...).
    Case-sensitive, as the file system is. */
bool pathEqualsOrStartsInFolder (const juce::String& path, const juce::String& folder);
} // namespace corvane
