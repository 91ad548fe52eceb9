/*
 * Checks how a file's audition sound is chosen: the drum route, a melodic program, or neither. The
 * queries start from one helper that describes notes on a single channel, and each test then
 * changes the fields it is about. The first test covers files for which no choice may be made, the
 * second the order in which role, folder, name and classification count.
 */
#include "foundation/music/AuditionInstrument.h"

#include <gtest/gtest.h>

namespace
{
// The drum folder and channel 10 flags keep the struct's defaults, so a test that needs them sets
// them afterwards.
AuditionInstrumentQuery singleChannelFile (const char* role, const char* stem, const char* classification = "")
{
    AuditionInstrumentQuery q;
    q.contextType = role;
    q.fileStem = stem;
    q.classification = classification;
    q.hasNotes = true;
    q.singleChannel = true;
    return q;
}
} // namespace

TEST (AuditionInstrument, DecidesOnlyForNotesOnOneChannelOtherThanTen)
{
    // Each query breaks one condition and would otherwise give a result: "bass" leads to program
    // 33 and a drum name to the drum route. The query without notes also sits in a drum folder,
    // which must not help it.
    auto onTen = singleChannelFile ("drums", "Kick");
    onTen.usesChannel10 = true;
    auto twoChannels = singleChannelFile ("bass", "Bass");
    twoChannels.singleChannel = false;
    auto noNotes = singleChannelFile ("drums", "Kick");
    noNotes.hasNotes = false;
    noNotes.inDrumFolder = true;

    for (const auto& q : { onTen, twoChannels, noNotes })
    {
        const auto choice = chooseAuditionInstrument (q);
        EXPECT_FALSE (choice.routeToDrums) << q.contextType;
        // -1 stands for no program, because 0 is a real one that the "chord" and "melody" roles
        // choose.
        EXPECT_EQ (choice.program, -1) << q.contextType;
        EXPECT_FALSE (choice.byChannel10Rule);
    }
}

TEST (AuditionInstrument, ChoosesByRoleFolderNameAndClassification)
{
    struct Case
    {
        const char* role;
        const char* stem;
        const char* classification;
        bool inDrumFolder;
        bool drums;
        int program;
    };

    // A known melodic role decides first and alone. Otherwise the drum folder routes to drums,
    // whatever the name says. After that a melodic word in the name blocks the drum route, even
    // for the role "drums", and only then can a drum word or a drums-only classification open it.
    // "Groove 1" shows the last two apart: "drums;bass" is not drums-only, but "groove" is enough.
    const std::vector<Case> cases {
        { "bass", "Kick", "", true, false, 33 },  // a melodic role beats the drum folder
        { "chord", "x", "", false, false, 0 },
        { "pad", "x", "", false, false, 89 },
        { "melody", "x", "", false, false, 0 },
        { "plucks", "x", "", false, false, 45 },
        { "arpeggios", "x", "", false, false, 81 },
        { "Bass", "x", "", false, false, -1 },   // roles compare case-sensitively: unknown role
        { "drums", "Melodic Drum Loop", "", false, false, -1 },
        { "drums", "Drum Loop", "", false, true, -1 },
        { "drums", "Lead Synth", "", true, true, -1 }, // the drum folder wins over the melodic name
        { "", "Lead Synth", "drums", false, false, -1 },
        { "", "Take 1", "Drums; ", false, true, -1 },
        { "", "Groove 1", "drums;bass", false, true, -1 },  // through the name word "groove"
        { "", "BassGroove", "drums", false, false, -1 },    // "bass" vetoes
        { "", "Take 1", "", false, false, -1 },
        { "", "Take 1", "", true, true, -1 },
        { "other", "HHs 120", "", false, true, -1 },
    };

    for (const auto& c : cases)
    {
        auto q = singleChannelFile (c.role, c.stem, c.classification);
        // The folder flag is not a parameter of the helper, so it has to be set before the choice
        // is made.
        q.inDrumFolder = c.inDrumFolder;
        const auto choice = chooseAuditionInstrument (q);
        EXPECT_EQ (choice.routeToDrums, c.drums) << c.role << " / " << c.stem;
        EXPECT_EQ (choice.program, c.program) << c.role << " / " << c.stem;
        EXPECT_FALSE (choice.byChannel10Rule);
    }
}
