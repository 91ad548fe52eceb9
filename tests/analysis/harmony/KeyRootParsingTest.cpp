// The other spelling of a key root.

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
} // namespace KeyRootParsingTests
