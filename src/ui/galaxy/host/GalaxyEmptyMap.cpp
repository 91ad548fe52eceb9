/*
 * Picks the empty map's texts by testing the counts in order: no files, too few files, too few
 * analysed files, then neither text. The hint to add a folder goes with the first two cases.
 */
#include "ui/galaxy/host/GalaxyEmptyMap.h"

#include "analysis/layout/GalaxyLayoutTypes.h"

GalaxyEmptyMapTexts galaxyEmptyMapTexts (juce::int64 fileCount, int layoutVectorCount, const juce::String& addFolderHint)
{
    constexpr int needed = galaxyLayoutMinimumVectors;
    if (fileCount == 0)
        return { {}, addFolderHint };

    // An unknown count below 0 fails this test and leaves the decision to the analysed count.
    if (fileCount > 0 && fileCount < needed)
    {
        // The singular has its own sentence with the 1 written in, so replacing {count} changes
        // nothing there.
        const auto text = fileCount == 1
                              ? TRANS ("The map needs at least {needed} MIDI files; this library has 1.")
                              : TRANS ("The map needs at least {needed} MIDI files; this library has {count}.");
        return { text.replace ("{needed}", juce::String (needed)).replace ("{count}", juce::String (fileCount)),
                 addFolderHint };
    }

    // Enough files, but not yet enough of them analysed (or some could not be).
    if (layoutVectorCount >= 0 && layoutVectorCount < needed)
    {
        const auto text = layoutVectorCount == 1
                              ? TRANS ("The map needs at least {needed} analysed MIDI files; 1 is analysed so far.")
                              : TRANS ("The map needs at least {needed} analysed MIDI files; {count} are analysed so far.");
        return { text.replace ("{needed}", juce::String (needed)).replace ("{count}", juce::String (layoutVectorCount)), {} };
    }
    return {};
}
