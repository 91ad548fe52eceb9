// Which dropped folders the window takes and what its overlay says, on
// temporary folders.

#include "ui/folders/drop/FolderDrop.h"
#include "ui/folders/drop/FolderDropOverlay.h"

#include <gtest/gtest.h>

namespace folder_drop_test
{
// The root is only a free name until the constructor runs: createTempFile creates nothing, and
// createDirectory makes the missing parents along with each folder. The destructor removes the
// tree again, even when a failed ASSERT leaves the test early.
struct TempTree
{
    TempTree()
    {
        for (auto* name : { "watched/sub", "Watched", "new/a", "other", "watchedness" })
            root.getChildFile (name).createDirectory();
        root.getChildFile ("song.mid").create();
    }
    ~TempTree() { root.deleteRecursively(); }
    juce::String operator() (const char* rel) const { return root.getChildFile (rel).getFullPathName(); }

    juce::File root = juce::File::createTempFile ("folder-drop");
};

TEST (FolderDrop, OnlyNewFoldersThatOverlapNothingAreTakenInDropOrder)
{
    TempTree t;
    const juce::StringArray roots { t ("watched") };
    juce::StringArray asked;
    // Stands in for the disk test and records each path it is asked about, so a row can check how
    // many paths got that far as well as which were taken.
    const auto isDirectory = [&] (const juce::String& path) {
        asked.add (path);
        return juce::File (path).isDirectory();
    };
    // The third value counts disk tests. In the row of nested drops, "new/a" is tested and taken,
    // "new" falls out untested because it holds a folder already taken, "other" is tested and its
    // repeat is not: 2. In the "song.mid/x" row the first two fail on disk and so block nothing,
    // which gives 3.
    const struct
    {
        juce::StringArray dropped;
        juce::StringArray accepted;
        int directoryTests;
    } cases[] = {
        { { t ("other"), t ("song.mid"), t ("missing") }, { t ("other") }, 3 },   // files and missing paths drop out
        { { t ("watched"), t ("watched/sub"), t ("root-less") }, {}, 1 },          // the root itself and inside it
        { { t ("watchedness"), t ("Watched") }, { t ("watchedness"), t ("Watched") }, 2 }, // a shared prefix is not a parent; case counts
        { { t ("new/a"), t ("new"), t ("other"), t ("other") }, { t ("new/a"), t ("other") }, 2 }, // first of nested or repeated drops wins
        { { t ("song.mid/x"), t ("song.mid"), t ("new") }, { t ("new") }, 3 },     // a plain file hides nothing dropped after it
        { { "relative/path", "" }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        // The probe captures this list by reference, so without the reset the counts of earlier
        // rows would add up.
        asked.clear();
        EXPECT_EQ (FolderDrop::filterDroppableFolders (c.dropped, roots, isDirectory), c.accepted) << c.dropped.joinIntoString (" | ");
        EXPECT_EQ (asked.size(), c.directoryTests) << "only paths that pass the path tests reach the disk: " << asked.joinIntoString (" | ");
    }

    EXPECT_TRUE (FolderDrop::filterDroppableFolders ({ t ("") }, roots, isDirectory).isEmpty()) << "a folder holding a watched root";
}

TEST (FolderDrop, AHoverIsDecidedFromThePathsAlone)
{
    // Nothing of this exists: a hover over a dead mount must not ask the disk.
    const juce::StringArray roots { "/nowhere/watched" };
    const juce::StringArray dropped { "/nowhere/a", "/nowhere/watched/sub", "relative", "/nowhere/a/b", "/nowhere/c/" };
    // Of the five paths, one lies inside the root, one is relative and "/nowhere/a/b" lies inside
    // the "/nowhere/a" already taken. The last is kept, but comes back without its trailing slash.
    const auto droppable = FolderDrop::filterDroppablePaths (dropped, roots);
    EXPECT_EQ (droppable, (juce::StringArray { "/nowhere/a", "/nowhere/c" }));
    EXPECT_EQ (FolderDrop::folderDropOverlayText (dropped, droppable).text, "Drop 2 folders");
    EXPECT_TRUE (FolderDrop::containsAnyAbsolutePath (dropped));
    EXPECT_FALSE (FolderDrop::containsAnyAbsolutePath ({ "relative", "" }));
}

TEST (FolderDrop, TheOverlaySaysWhatTheDropWouldDo)
{
    TempTree t;
    // The first list is what was dropped, the second what passed the filter. Both refusals below
    // pass an empty second list, so their differing texts come from the dropped paths.
    const auto one = FolderDrop::folderDropOverlayText ({ t ("other") }, { t ("other") });
    EXPECT_TRUE (one.accepted);
    EXPECT_EQ (one.text, "Drop folder: other");
    const auto two = FolderDrop::folderDropOverlayText ({ t ("other"), t ("new") }, { t ("other"), t ("new") });
    EXPECT_EQ (two.text, "Drop 2 folders");
    const auto watched = FolderDrop::folderDropOverlayText ({ t ("watched") }, {});
    EXPECT_FALSE (watched.accepted);
    EXPECT_EQ (watched.text, "Folder already watched");
    EXPECT_EQ (FolderDrop::folderDropOverlayText ({ "song.mid" }, {}).text, "Files not accepted, only folders");

    juce::Component window;
    window.setSize (400, 300);
    FolderDropOverlay overlay;
    window.addChildComponent (overlay);
    juce::Component later;
    // Added after the overlay and therefore in front of it. With two children the front index is
    // 1, which the overlay reaches only if show() raises it.
    window.addAndMakeVisible (later);
    overlay.show (watched);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay), 1) << "shown in front of the window's other children";
    // Both start as true, so the overlay has to clear them itself for the check to hold.
    bool clicks = true, childClicks = true;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
}
} // namespace folder_drop_test

TEST (FolderDrop, ADropTakesTheFilesAScanWouldList)
{
    // The extension is compared without regard to case, and only the last one counts: "f.mid.txt"
    // is out. The order of the input is kept.
    EXPECT_EQ (FolderDrop::midiFilesAmong ({ "/in/a.mid", "/in/b.MIDI", "/in/c.smf", "/in/d.Kar", "/in/e.wav", "/in/f.mid.txt",
                                             "/in/g" }),
               juce::StringArray ({ "/in/a.mid", "/in/b.MIDI", "/in/c.smf", "/in/d.Kar" }));
}
