// The General MIDI sound set the instrument menus read: names, numbered
// labels and families, and nothing outside their ranges.

#include "foundation/music/GeneralMidiPrograms.h"

#include <gtest/gtest.h>

namespace general_midi_programs_test
{
TEST (GeneralMidiPrograms, NamesLabelsAndFamiliesCoverTheSoundSetAndNothingElse)
{
    // Programs count from 0, but labels show them from 1, padded to three digits: program 33 is
    // labelled "034". Just outside 0 to 127 both texts are empty, with no stray number in the
    // label.
    const struct
    {
        int program;
        const char* name;
        const char* label;
    } programs[] = {
        { 0, "Acoustic Grand Piano", "001 - Acoustic Grand Piano" },
        { 33, "Electric Bass (finger)", "034 - Electric Bass (finger)" },
        { 127, "Gunshot", "128 - Gunshot" },
        { -1, "", "" },
        { 128, "", "" },
    };
    for (const auto& p : programs)
    {
        EXPECT_EQ (generalMidiProgramName (p.program), p.name) << p.program;
        EXPECT_EQ (generalMidiProgramLabel (p.program), p.label) << p.program;
    }

    // The 128 programs form 16 families of eight, so 15 is the last family index and 16 already
    // gives an empty name. The argument is a family index, not a program number.
    const std::pair<int, const char*> families[] = {
        { 0, "Piano" }, { 1, "Chromatic Perc" }, { 10, "Synth Lead" }, { 15, "Sound FX" }, { -1, "" }, { 16, "" },
    };
    for (const auto& [family, name] : families)
        EXPECT_EQ (generalMidiFamilyName (family), name) << family;
}
} // namespace general_midi_programs_test
