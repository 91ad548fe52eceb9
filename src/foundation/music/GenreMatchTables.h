#pragma once

// Keyword and pinned-folder rules of the enabled genres, compiled once so
// that assigning a genre to a file costs only string searches. Built empty
// here; the genre catalogue fills both lists whenever the genres change, and
// a filled table is then only read (several threads may read one at once).

#include <juce_core/juce_core.h>

#include <vector>

struct GenreMatchTables
{
    struct Rule
    {
        juce::String text;      // normalised keyword, or pinned folder path
        juce::String genreName;
    };

    std::vector<Rule> keywords;
    std::vector<Rule> pinnedFolders;

    bool isEmpty() const noexcept { return keywords.empty() && pinnedFolders.empty(); }
};
