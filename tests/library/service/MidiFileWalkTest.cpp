#include "library/service/MidiFileWalk.h"
#include "library/service/ScanDiskEstimate.h"

#include "analysis/MidiTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <unistd.h>

using namespace corvane::test;

namespace
{
std::vector<juce::String> relativeNames (const std::vector<juce::String>& paths, const juce::File& root)
{
    std::vector<juce::String> names;
    for (const auto& p : paths)
        names.push_back (juce::File (p).getRelativePathFrom (root));
    std::sort (names.begin(), names.end());
    return names;
}

void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
}
} // namespace

TEST (MidiFileWalk, listsMidiNamesAtAnyDepthAndNothingElse)
{
    const auto root = freshFolder();
    for (auto* name : { "a.mid", "B.MID", "sub/c.midi", "sub/deeper/d.kar", "sub/e.smf", ".hidden/f.mid", ".g.mid",
                        "._a.mid", "notes.txt", "h.mid.bak", "sub/mid" })
        touch (root.getChildFile (name));

    bool cancelled = true;
    const auto found = walkMidiFiles (root.getFullPathName(), {}, cancelled);
    EXPECT_FALSE (cancelled);
    EXPECT_EQ (relativeNames (found, root),
               (std::vector<juce::String> { ".g.mid", ".hidden/f.mid", "B.MID", "a.mid", "sub/c.midi", "sub/deeper/d.kar",
                                            "sub/e.smf" }));

    EXPECT_TRUE (walkMidiFiles (root.getChildFile ("missing").getFullPathName(), {}, cancelled).empty());
    EXPECT_TRUE (walkMidiFiles ("relative/path", {}, cancelled).empty());
}

TEST (MidiFileWalk, followsSymbolicLinksButVisitsEachFolderOnce)
{
    const auto root = freshFolder();
    const auto outside = freshFolder();
    touch (root.getChildFile ("a/one.mid"));
    touch (outside.getChildFile ("two.mid"));

    // A link out of the tree is followed; links back up the tree would loop.
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("linked").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("a/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (root.getChildFile ("a").getFullPathName().toRawUTF8(),
                          root.getChildFile ("a/self").getFullPathName().toRawUTF8()), 0);

    bool cancelled = false;
    const auto found = relativeNames (walkMidiFiles (root.getFullPathName(), {}, cancelled), root);
    EXPECT_EQ (found, (std::vector<juce::String> { "a/one.mid", "linked/two.mid" }));
}

TEST (MidiFileWalk, aFolderReachableTwiceKeepsOneStablePath)
{
    // Links sorting before and after the real folder, and two links to one
    // outside folder: the real path always wins, and among links the first name.
    const auto root = freshFolder();
    const auto outside = freshFolder();
    touch (root.getChildFile ("m/real.mid"));
    touch (outside.getChildFile ("out.mid"));
    for (auto* name : { "a", "b", "e", "g", "k", "p", "s", "w", "z", "deep/b" })
    {
        root.getChildFile (name).getParentDirectory().createDirectory();
        ASSERT_EQ (::symlink (root.getChildFile ("m").getFullPathName().toRawUTF8(),
                              root.getChildFile (name).getFullPathName().toRawUTF8()), 0);
    }
    for (auto* name : { "y", "c" })
        ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile (name).getFullPathName().toRawUTF8()), 0);

    bool cancelled = false;
    const auto found = relativeNames (walkMidiFiles (root.getFullPathName(), {}, cancelled), root);
    EXPECT_EQ (found, (std::vector<juce::String> { "c/out.mid", "m/real.mid" }));
}

TEST (MidiFileWalk, aCancelReturnsNothing)
{
    const auto root = freshFolder();
    for (int i = 0; i < 20; ++i)
        touch (root.getChildFile ("f" + juce::String (i) + "/x.mid"));

    int asked = 0;
    bool cancelled = false;
    const auto found = walkMidiFiles (root.getFullPathName(), [&] { return ++asked > 5; }, cancelled);
    EXPECT_TRUE (cancelled);
    EXPECT_TRUE (found.empty());
}

TEST (MidiFileWalk, midiNamesAreJudgedByTheFileNamesExtensionOnly)
{
    EXPECT_TRUE (isMidiFileName ("/m/a.MiDi"));
    EXPECT_FALSE (isMidiFileName ("/m/folder.mid/readme"));
    EXPECT_FALSE (isMidiFileName ("/m/a.midx"));
}

TEST (ScanDiskEstimate, addsRowIndexGalaxyAndHeadroomBytes)
{
    constexpr auto maxBytes = std::numeric_limits<juce::int64>::max();
    struct Case
    {
        juce::int64 adds, updates, deletes, galaxyRows, expected;
    };
    for (const auto& c : {
             Case { 1000, 0, 0, 10000, 275'060'456 },                  // new files > 5 % of the map: layout term counts
             Case { 1000, 0, 0, 20000, 268'435'456 + 900'000 + 225'000 },   // exactly 5 %: no layout term
             Case { 0, 10, 5, 0, 268'435'456 + 2048 * 15 },            // no rows yet: the layout term is 0 here
             Case { 2, 0, 0, 0, 268'435'456 + 1800 + 1000 + 450 },
             Case { -5, -1, -1, -7, 268'435'456 },                     // negatives count as 0
             Case { maxBytes, 0, 0, 0, maxBytes },
             Case { 0, maxBytes / 4096, maxBytes / 4096, 0, maxBytes },
         })
        EXPECT_EQ (estimateScanDiskNeed (c.adds, c.updates, c.deletes, c.galaxyRows), c.expected)
            << c.adds << " " << c.updates << " " << c.deletes << " " << c.galaxyRows;
}
