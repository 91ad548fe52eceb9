#include "analysis/roles/SongTypeList.h"

namespace
{
juce::StringArray splitTypeList (const juce::String& list)
{
    juce::StringArray pieces;
    pieces.addTokens (list, ";", {});
    pieces.trim();
    pieces.removeEmptyStrings();
    return pieces;
}
} // namespace

bool typeListContains (const juce::String& list, const juce::String& type)
{
    if (list.isEmpty() || type.isEmpty())
        return false;
    for (const auto& piece : splitTypeList (list))
        if (piece.equalsIgnoreCase (type))
            return true;
    return false;
}

bool looksLikeSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm)
{
    if (trackCount < 3)
        return false;
    if (lengthBars > 0.0 && tempoBpm > 0.0 && lengthBars * 240.0 / tempoBpm < 30.0)
        return false;
    const auto tags = splitTypeList (types);
    if (tags.size() >= 2)
        return true;
    if (tags.isEmpty() || trackCount < 4)
        return false;
    return ! (tags[0] == "drums" && drumHint);
}

juce::String addSongTagIfSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm)
{
    if (types.isEmpty() || ! looksLikeSong (types, trackCount, drumHint, lengthBars, tempoBpm))
        return types;
    return typeListContains (types, "song") ? types : types + ";song";
}
