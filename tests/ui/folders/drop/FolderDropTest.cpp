// Which dropped folders the window takes and what its overlay says, on
// temporary folders.

#include "ui/folders/drop/FolderDrop.h"
#include "ui/folders/drop/FolderDropOverlay.h"

#include <gtest/gtest.h>

namespace folder_drop_test
{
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
    const struct
    {
        juce::StringArray dropped;
        juce::StringArray accepted;
    } cases[] = {
        { { t ("other"), t ("song.mid"), t ("missing") }, { t ("other") } },   // files and missing paths drop out
        { { t ("watched"), t ("watched/sub"), t ("root-less") }, {} },          // the root itself and inside it
        { { t ("watchedness"), t ("Watched") }, { t ("watchedness"), t ("Watched") } }, // a shared prefix is not a parent; case counts
        { { t ("new/a"), t ("new"), t ("other"), t ("other") }, { t ("new/a"), t ("other") } }, // first of nested or repeated drops wins
        { { "relative/path", "" }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FolderDrop::filterDroppableFolders (c.dropped, roots), c.accepted) << c.dropped.joinIntoString (" | ");

    EXPECT_TRUE (FolderDrop::filterDroppableFolders ({ t ("") }, roots).isEmpty()) << "a folder holding a watched root";
}

TEST (FolderDrop, TheOverlaySaysWhatTheDropWouldDo)
{
    TempTree t;
    const auto one = FolderDrop::folderDropOverlayText ({ t ("other") }, { t ("other") });
    EXPECT_TRUE (one.accepted);
    EXPECT_EQ (one.text, "Drop folder: other");
    const auto two = FolderDrop::folderDropOverlayText ({ t ("other"), t ("new") }, { t ("other"), t ("new") });
    EXPECT_EQ (two.text, "Drop 2 folders");
    const auto watched = FolderDrop::folderDropOverlayText ({ t ("watched") }, {});
    EXPECT_FALSE (watched.accepted);
    EXPECT_EQ (watched.text, "Folder already watched");
    EXPECT_EQ (FolderDrop::folderDropOverlayText ({ t ("song.mid") }, {}).text, "Files not accepted, only folders");

    juce::Component window;
    window.setSize (400, 300);
    FolderDropOverlay overlay;
    window.addChildComponent (overlay);
    juce::Component later;
    window.addAndMakeVisible (later);
    overlay.show (watched);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay), 1) << "shown in front of the window's other children";
    bool clicks = true, childClicks = true;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
}
} // namespace folder_drop_test
