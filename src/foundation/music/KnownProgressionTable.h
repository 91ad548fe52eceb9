#pragma once

// Well-known four-chord progressions by style, in Roman numerals, against
// which the file analysis report compares a file's chords.
//
// Built once on first use, read-only afterwards: any thread may read it.
// Styles are visited in ascending code-point order; within a style the
// patterns keep their order, which is the order they are tried in.
//
//     auto& pop = MusicTables::knownProgressionTable().at ("pop");
//     for (auto& pattern : pop.major) ...   // {"I", "V", "vi", "IV"}, ...

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace corvane::MusicTables
{
struct ProgressionPatterns
{
    std::vector<juce::StringArray> major; // for major scales
    std::vector<juce::StringArray> minor; // for minor scales and the modes
};

/** "classical", "jazz" and "pop". */
const std::map<juce::String, ProgressionPatterns>& knownProgressionTable();
} // namespace corvane::MusicTables
