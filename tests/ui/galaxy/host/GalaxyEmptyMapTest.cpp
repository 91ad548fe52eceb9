/*
 * Runs galaxyEmptyMapTexts over a table of file and vector counts and compares both the message
 * and the hint it returns.
 */
#include "ui/galaxy/host/GalaxyEmptyMap.h"

#include <gtest/gtest.h>

namespace galaxy_empty_map_test
{
TEST (GalaxyEmptyMap, TheTextsSayWhyTheMapIsEmptyAndTheHintHowToFillIt)
{
    const juce::String hint ("Add a folder");
    struct Case
    {
        juce::int64 files;
        int vectors;
        const char* text;   // empty: the map's own message
        bool hinted;
    };
    // The file count is judged first, so 30 files give the file message even with -1 vectors. From
    // 50 files on the vector count decides: 80 and 12 ask for more analysis, 50 and 50 ask for
    // nothing. The hint appears only below 50 known files, where adding a folder helps; a count of
    // -1 is not treated as an empty library. The pairs 1 and 12 also cover "is" against "are".
    const Case cases[] = {
        { 0, 0, "", true },                                                                         // nothing yet
        { 1, 1, "The map needs at least 50 MIDI files; this library has 1.", true },
        { 49, 49, "The map needs at least 50 MIDI files; this library has 49.", true },
        { 30, -1, "The map needs at least 50 MIDI files; this library has 30.", true },              // vectors unknown
        { 80, 1, "The map needs at least 50 analysed MIDI files; 1 is analysed so far.", false },
        { 80, 12, "The map needs at least 50 analysed MIDI files; 12 are analysed so far.", false },
        { 50, 50, "", false },                                                                      // the layout is yet to come
        { -1, -1, "", false },                                                                      // nothing could be counted
    };
    for (const auto& c : cases)
    {
        const auto texts = galaxyEmptyMapTexts (c.files, c.vectors, hint);
        EXPECT_EQ (texts.text, juce::String (c.text)) << c.files << " files, " << c.vectors << " vectors";
        EXPECT_EQ (texts.hint, c.hinted ? hint : juce::String()) << c.files << " files, " << c.vectors << " vectors";
    }
}
} // namespace galaxy_empty_map_test
