/*
 * Turns a tool id into its fixed name, description and group. The three lookups keep no state and
 * share one numbering, so both tables and the switch must be changed together.
 */
#include "ui/inspector/strips/DrawerTools.h"

namespace DrawerTools
{
juce::String getName (int id)
{
    static const char* const names[] = { "MidiStack", "Variations", "Split", "Key Shift", "Chord Fit",
                                         "DrumMap", "Groove", "Analysis", "Hooks", "Rhythm Transform" };
    // The clamp keeps the index inside the table: -1 reads the first name and 12 the last.
    return names[juce::jlimit (0, count - 1, id)];
}

juce::String getDescription (int id)
{
    switch (id)
    {
        // Each literal is also the key of its translation, so rewording one here without the
        // translation files leaves it untranslated.
        case 0: return TRANS ("Cell grid: load patterns into the rows and launch them in sync with your DAW - a column starts the whole set.");
        case 1: return TRANS ("Generates new versions of the selected file: melody, bass, drums, shuffle, shrink or motif.");
        case 2: return TRANS ("Splits a file into separate parts - by MIDI channel, by drum lane or by voice.");
        case 3: return TRANS ("Moves a file into another key: transpose it, or snap its notes into the chosen scale.");
        case 4: return TRANS ("Re-pitches the notes of a file onto the chord progression of a reference file.");
        case 5: return TRANS ("Remaps drum notes so a pattern plays the right sounds on your own kit.");
        case 6: return TRANS ("Reshapes timing and dynamics: swing, humanize and quantize (snapping notes to the grid).");
        case 7: return TRANS ("Shows what is inside the file: harmony, playing style, groove and similar files in your library.");
        case 8: return TRANS ("Finds the catchy parts of a file: recurring motifs, hidden gems and a loop suggestion.");
        case 9: return TRANS ("Replays a 4/4 drum file in another rhythmic style, or reworks its beat: half time, syncopation and more.");
        default: return {};
    }
}

int getGroup (int id)
{
    static const int groups[] = { 0, 1, 1, 2, 2, 2, 2, 3, 1, 1 };
    // The range test comes before the table is read: id 8 gives 1, while 10 or -1 gives 0 without
    // touching it.
    return id >= 1 && id < count ? groups[id] : 0;
}
} // namespace DrawerTools
