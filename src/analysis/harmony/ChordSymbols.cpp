/*
 * Looks up the short suffix for a chord quality word and joins it to the root's note name.
 * chordSymbol takes the quality part from chordSymbolSuffix; the table is constant, so calls share
 * no changing state.
 */
#include "analysis/harmony/ChordSymbols.h"

#include "analysis/harmony/PitchNames.h"
#include "analysis/read/AsciiText.h"

#include <string_view>

namespace MidiAlgorithms
{
juce::String chordSymbolSuffix (const juce::String& quality)
{
    // Both detectors' names: the chord table's and the chord templates'.
    static constexpr std::pair<std::string_view, std::string_view> suffixes[] {
        { "Major", "" },        { "Minor", "m" },        { "5", "5" },
        { "Major7", "maj7" },   { "Maj7", "maj7" },      { "Minor7", "m7" },
        { "Min7", "m7" },       { "Dom7", "7" },         { "Maj6", "6" },
        { "Min6", "m6" },       { "Maj9", "maj9" },      { "Min9", "m9" },
        { "9", "9" },           { "Dom9", "9" },         { "Min11", "m11" },
        { "Add2", "add2" },     { "Add9", "add9" },      { "MinAdd9", "m(add9)" },
        { "Sus2", "sus2" },     { "Sus4", "sus4" },      { "7sus4", "7sus4" },
        { "Diminished", "dim" }, { "Dim", "dim" },       { "Dim7", "dim7" },
        { "Min7b5", "m7b5" },   { "HalfDim7", "m7b5" },  { "Augmented", "aug" },
        { "Aug", "aug" },       { "MinMaj7", "m(maj7)" },
    };

    const auto name = quality.toStdString();
    // Names must match whole and in exact letter case. "Major" returns its empty suffix from here,
    // a real answer, so its chord symbol is just the root name.
    for (const auto& [word, suffix] : suffixes)
        if (name == word)
            return juce::String (suffix.data(), suffix.size());
    // Reached only when the table has no match; a longer text that merely contains the word also
    // gives "?".
    if (corvane::ascii::containsIgnoreCase (name, "unknown"))
        return "?";
    return quality;
}

juce::String chordSymbol (int root, const juce::String& quality)
{
    return corvane::sharpPitchClassName (root) + chordSymbolSuffix (quality);
}
} // namespace MidiAlgorithms
