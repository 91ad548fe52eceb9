// The other spelling of a key root.

#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/harmony/KeyRootParsing.h"

#include <gtest/gtest.h>

namespace KeyRootParsingTests
{
TEST (EnharmonicRootAlternative, SharpsAndFlatsSwapAndEverythingElseHasNone)
{
    struct Case { const char* key; const char* alternative; };
    const Case cases[] = {
        { "F# minor", "Gb" }, { "Bbm", "A#" }, { "E major", "" }, { "C#", "Db" }, { "Db major", "C#" },
        { "D#m", "Eb" },      { "Ab", "G#" },  { "G#7", "Ab" },   { "E#", "" },   { "Cb major", "" },
        { "Fb", "" },         { "B#", "" },    { "f#", "" },      { "", "" },     { " F#", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (enharmonicRootAlternative (c.key), c.alternative) << c.key;
}

TEST (GmDrumName, NamesTheGeneralMidiPercussionMapOnly)
{
    struct Case { int note; const char* name; };
    for (auto c : { Case { 34, "" }, Case { 35, "Acoustic Bass Drum" }, Case { 42, "Closed Hi-Hat" },
                    Case { 47, "Low-Mid Tom" }, Case { 60, "Hi Bongo" }, Case { 81, "Open Triangle" }, Case { 82, "" },
                    Case { -1, "" } })
        EXPECT_EQ (gmDrumName (c.note), c.name) << c.note;
}
} // namespace KeyRootParsingTests
