/*
 * Builds the progression table on the first call and hands out the same map by reference
 * afterwards. Each pattern is written as one hyphenated string and split into its chords while the
 * map is filled.
 */
#include "foundation/music/KnownProgressionTable.h"

namespace corvane::MusicTables
{
const std::map<juce::String, ProgressionPatterns>& knownProgressionTable()
{
    static const auto table = []
    {
        const auto patterns = [] (std::initializer_list<const char*> texts)
        {
            std::vector<juce::StringArray> list;
            // The hyphen separates chords, so a chord symbol can't contain one: "i-iidim-V-i"
            // becomes {"i", "iidim", "V", "i"}.
            for (auto* text : texts)
                list.push_back (juce::StringArray::fromTokens (text, "-", ""));
            return list;
        };

        std::map<juce::String, ProgressionPatterns> t;
        // The first list is the major one, the second the minor one.
        t["classical"] = { patterns ({ "I-IV-V-I", "I-vi-IV-V", "I-ii-V-I" }),
                           patterns ({ "i-iv-V-i", "i-VI-III-VII", "i-iidim-V-i" }) };
        t["pop"] = { patterns ({ "I-V-vi-IV", "I-IV-V-IV", "I-vi-IV-V", "vi-IV-I-V" }),
                     patterns ({ "i-VI-III-VII", "i-iv-VI-V", "i-VII-VI-VII" }) };
        t["jazz"] = { patterns ({ "Imaj7-ii7-V7-Imaj7", "Imaj7-vi7-ii7-V7", "Imaj7-I7-IVmaj7-iv7" }),
                      patterns ({ "i7-ii7b5-V7-i7", "i7-iv7-VII7-IIImaj7", "i6-ii7b5-V7alt-i6" }) };
        return t;
    }();
    return table;
}
} // namespace corvane::MusicTables
