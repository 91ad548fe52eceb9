// The names of a folder gathered from several loads of a rename's inputs.

#include "analysis/plans/RenameInputs.h"

#include <gtest/gtest.h>

TEST (RenameInputs, aFolderGathersEachNameOnceInTheOrderFirstSeen)
{
    juce::StringArray names;
    addNewNames (names, { "b.mid", "a.mid", "b.mid" });
    addNewNames (names, { "A.mid", "a.mid", "c.mid", "b.mid" });
    addNewNames (names, {});
    EXPECT_EQ (names, juce::StringArray ({ "b.mid", "a.mid", "A.mid", "c.mid" })) << "letter case counts";

    // A large folder listed twice, as two scans of it load it.
    juce::StringArray listing, gathered;
    for (int i = 0; i < 200000; ++i)
        listing.add ("take " + juce::String (i) + ".mid");
    addNewNames (gathered, listing);
    addNewNames (gathered, listing);
    EXPECT_EQ (gathered, listing);
}
