#pragma once

// library_rate and library_genre: user metadata of files already in the
// library, written inside the write guard (LibraryWriteGuard.h) so running
// Radudes reload. A change that alters nothing writes nothing and bumps
// nothing.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
juce::var libraryRateTool (const juce::var& args);
juce::var libraryGenreTool (const juce::var& args);

/** The enabled genres of the settings (built-in defaults included), in the
    catalogue's order. */
juce::StringArray loadEnabledGenreNames();
} // namespace corvane::mcp
