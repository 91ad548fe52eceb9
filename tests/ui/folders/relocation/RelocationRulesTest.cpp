/*
 * Checks the rules for repairing a library folder whose path has changed, from the path comparison
 * to the dialog's wording and the search on other volumes. Comparing the old and new root gives a
 * pair of prefixes, and other missing folders are offered for the same move if they fit that pair
 * and their sampled files do not speak against it. The counts of sampled and found files decide
 * whether the dialog rejects, confirms or offers more choices. The volume lookup runs against a
 * temporary directory that plays the file system root, so its results do not depend on the disks
 * of the machine.
 */
#include "ui/folders/relocation/OtherVolumeLookup.h"
#include "ui/folders/relocation/RelocationRules.h"

#include <gtest/gtest.h>

namespace
{
// A candidate that does not fit the path change gets an empty remappedRoot. The two numbers are
// the sampled files and how many of them were found.
BulkRelocateCandidate candidate (const juce::String& name, bool fitsChange, int sampled, int found)
{
    BulkRelocateCandidate c;
    c.displayName = name;
    c.rootPath = "/old/" + name;
    c.remappedRoot = fitsChange ? "/new/" + name : juce::String();
    c.fitsPathChange = fitsChange;
    c.sampled = sampled;
    c.found = found;
    return c;
}

// The trailing newline is trimmed first so that it cannot count as a line of its own.
int countLines (const juce::String& text)
{
    return juce::StringArray::fromLines (text.trimEnd()).size();
}
} // namespace

// Equal folder names are stripped from the end of both paths until they differ, and what is left
// are the prefixes. In the first case Drums, Packs and MIDI go, which leaves /a/Music and
// /b/Backup. If the last names already differ, the whole paths are the prefixes. When all of the
// old path is stripped, "/" remains rather than an empty text. Equal paths, also when they differ
// just by a trailing slash, and empty ones give no change.
TEST (RelocationRules, SharedPathChangeKeepsTheCommonTrailingFolders)
{
    struct Case
    {
        const char* oldRoot;
        const char* newRoot;
        bool derived;
        const char* oldPrefix;
        const char* newPrefix;
    };
    const Case cases[] = {
        { "/a/Music/MIDI/Packs/Drums", "/b/Backup/MIDI/Packs/Drums", true, "/a/Music", "/b/Backup" },
        { "/d/Loops/Old", "/d/Loops/New", true, "/d/Loops/Old", "/d/Loops/New" },
        { "/a/Music/Drums/", "/b/Drums", true, "/a/Music", "/b" },
        { "/Drums", "/x/Drums", true, "/", "/x" },
        { "/a/drums", "/b/Drums", true, "/a/drums", "/b/Drums" }, // names compare case-sensitively
        { "/a/Drums", "/a/Drums", false, "", "" },
        { "/a/Drums", "/a/Drums/", false, "", "" },
        { "", "/b/Drums", false, "", "" },
        { "/a/Drums", "", false, "", "" },
    };
    for (const auto& c : cases)
    {
        SharedPathChange change;
        EXPECT_EQ (deriveSharedPathChange (c.oldRoot, c.newRoot, change), c.derived) << c.oldRoot << " -> " << c.newRoot;
        // The prefixes are compared after a success only; the test sets no rule for what they hold
        // when false is returned.
        if (c.derived)
        {
            EXPECT_EQ (change.oldPrefix, juce::String (c.oldPrefix)) << c.oldRoot;
            EXPECT_EQ (change.newPrefix, juce::String (c.newPrefix)) << c.newRoot;
        }
    }
}

// Both conditions are needed: the flag that other folders move along, and a count above one.
TEST (RelocationRules, ConfirmCaptionNamesTheFolderCountOnlyWhenOthersMove)
{
    EXPECT_EQ (relocateConfirmCaption (2, true), "Move 2 folders");
    EXPECT_EQ (relocateConfirmCaption (13, true), "Move 13 folders");
    EXPECT_EQ (relocateConfirmCaption (2, false), "Change location");
    EXPECT_EQ (relocateConfirmCaption (1, true), "Change location");
}

// Codes are matched exactly, so another letter case, an unknown code or an empty one gets the
// general text. The two codes for failed loop regions and sets come after the folder has moved, so
// they must not get a text that ends in "Nothing was changed."
TEST (RelocationRules, FailureCodesGiveTheirTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        { "maintenance-busy", "Corvane is working on the library right now. Please try again in a moment." },
        { "target-exists", "Another folder in your library already uses that location. Nothing was changed." },
        { "duplicate-folder", "Another folder in your library already uses that location. Nothing was changed." },
        { "file-path-collision", "Another folder in your library already uses that location. Nothing was changed." },
        { "stack-overlap", "That location overlaps another folder being moved. Nothing was changed." },
        { "loop-regions-write-failed", "The folder was moved, but some loop regions or saved sets could not be updated." },
        { "set-save-failed", "The folder was moved, but some loop regions or saved sets could not be updated." },
        { "db-open-failed", "The folder could not be moved. Nothing was changed." },
        { "Maintenance-Busy", "The folder could not be moved. Nothing was changed." },
        { "", "The folder could not be moved. Nothing was changed." },
    };
    for (const auto& [reason, text] : cases)
        EXPECT_EQ (relocateFailureText (reason), juce::String (text)) << reason;
}

TEST (RelocationRules, FolderListShowsEightLinesThenTheRest)
{
    std::vector<BulkRelocateCandidate> twelve;
    // F0 alone has a sample, 3 of 5, so it alone shows numbers; an entry with nothing sampled is
    // listed by its bare name.
    for (int i = 0; i < 12; ++i)
        twelve.push_back (candidate ("F" + juce::String (i), true, i == 0 ? 5 : 0, i == 0 ? 3 : 0));

    juce::String message;
    appendRelocateFolderList (message, twelve);
    const auto lines = juce::StringArray::fromLines (message.trimEnd());
    ASSERT_EQ (lines.size(), 9);
    EXPECT_EQ (lines[0], "F0 (3/5)");
    EXPECT_EQ (lines[1], "F1");
    EXPECT_EQ (lines[7], "F7");
    EXPECT_EQ (lines[8], "... and 4 more");

    juce::String eight;
    // Exactly eight entries fit without the closing line, which would otherwise read "0 more".
    appendRelocateFolderList (eight, { twelve.begin(), twelve.begin() + 8 });
    EXPECT_EQ (countLines (eight), 8);
    EXPECT_FALSE (eight.contains ("more"));
}

// The numbers are 20 files sampled, 0 found and 40 files in the folder. A sample that was taken
// and found nothing speaks against the new location, so the dialog offers no move and leaves out
// the sample line.
TEST (RelocationRules, ASampleWithoutHitsIsRejected)
{
    const auto dialog = buildRelocateDialog ("/a/Drums", "/b/Drums", 20, 0, 40, {}, {}, false);
    EXPECT_EQ (dialog.kind, RelocateDialog::Kind::reject);
    EXPECT_EQ (dialog.title, "Change location - Drums");
    EXPECT_TRUE (dialog.message.contains ("None of the sampled files are in this folder."));
    EXPECT_TRUE (dialog.message.contains ("This does not look like the same folder."));
    EXPECT_FALSE (dialog.message.contains ("Sample:"));
}

TEST (RelocationRules, DialogDescribesTheSampleAndOffersTheRightButtons)
{
    // Nothing sampled is not the same as nothing found: 0 of 0 still leads to a confirmation, so
    // an empty folder can be moved.
    const auto empty = buildRelocateDialog ("/a/Drums", "/b/Drums", 0, 0, 0, {}, {}, false);
    EXPECT_EQ (empty.kind, RelocateDialog::Kind::confirm);
    EXPECT_TRUE (empty.message.contains ("Sample: 0 of 0 files found.\n0 files are re-linked, not scanned again."));
    EXPECT_FALSE (empty.message.contains ("marked as missing"));

    // With 12 of 20 found the move is still offered, along with a warning about the others. The
    // last argument says that the folder was found by a search, which changes the opening sentence
    // and adds the option to choose another folder.
    const auto partial = buildRelocateDialog ("/a/Drums", "/b/Drums", 20, 12, 300, {}, {}, true);
    EXPECT_EQ (partial.kind, RelocateDialog::Kind::confirmOrChoose);
    EXPECT_TRUE (partial.message.startsWith ("This folder was found on another drive:\n/a/Drums\n-> /b/Drums\n\n"));
    EXPECT_TRUE (partial.message.contains ("Sample: 12 of 20 files found."));
    EXPECT_TRUE (partial.message.contains ("300 files are re-linked"));
    EXPECT_TRUE (partial.message.contains ("Some files are not at the new location."));
}

// Fitting the path change is not enough: "Refuted" fits, but 0 of its 5 samples were found, so it
// joins "Elsewhere" in the second list. "Empty" had nothing sampled and stays in the first. As
// soon as one folder fits, the kind is confirmWithOthers, even though the last argument is true.
TEST (RelocationRules, OtherMissingFoldersSplitIntoFittingAndOwnRepair)
{
    const SharedPathChange change { "/d/Old", "/e/New" };
    const std::vector<BulkRelocateCandidate> candidates {
        candidate ("Loops", true, 5, 2), candidate ("Refuted", true, 5, 0), candidate ("Empty", true, 0, 0),
        candidate ("Elsewhere", false, 0, 0)
    };

    const auto dialog = buildRelocateDialog ("/d/Old/Kits", "/e/New/Kits", 20, 20, 40, change, candidates, true);
    EXPECT_EQ (dialog.kind, RelocateDialog::Kind::confirmWithOthers);
    ASSERT_EQ (dialog.fits.size(), 2u);
    EXPECT_EQ (dialog.fits[0].displayName, "Loops");
    EXPECT_EQ (dialog.fits[1].displayName, "Empty");
    EXPECT_TRUE (dialog.message.contains ("Shared path change:\n/d/Old -> /e/New\n\n"
                                          "These other missing folders fit the same path change:\nLoops (2/5)\nEmpty\n"
                                          "\nThese missing folders need their own repair:\nRefuted (0/5)\nElsewhere\n"));

    // Without a fitting folder the others are not mentioned at all.
    const auto alone = buildRelocateDialog ("/d/Old/Kits", "/e/New/Kits", 20, 20, 40, change,
                                            { candidate ("Refuted", true, 5, 0) }, false);
    EXPECT_EQ (alone.kind, RelocateDialog::Kind::confirm);
    EXPECT_TRUE (alone.fits.empty());
    EXPECT_FALSE (alone.message.contains ("Refuted"));
}

//==============================================================================
namespace
{
// Plays the root of a file system inside a temporary directory and removes it afterwards. The
// layout hands this root, a user name and a mount table to the lookup.
struct StandInRoot
{
    StandInRoot() { dir.createDirectory(); }
    ~StandInRoot() { dir.deleteRecursively(); }

    juce::String path() const { return dir.getFullPathName(); }
    juce::String make (const juce::String& inside) const
    {
        // The leading slash has to go, because getChildFile takes a text that starts with one as
        // an absolute path and would create the folder outside the temporary directory.
        dir.getChildFile (inside.substring (1)).createDirectory();
        return path() + inside;
    }
    VolumeLayout layout (const juce::String& mountInfo = {}) const { return { path(), "alice", mountInfo }; }

    juce::File dir = juce::File::createTempFile ("volumes");
};
} // namespace

// The part below the lost disk, Music/Drums, is tried on each volume of the user. X has it and Y
// does not, so there is one hit and its full path is returned.
TEST (OtherVolumeLookup, AFolderOnARenamedDiskIsFoundUnderItsNewName)
{
    StandInRoot fs;
    fs.make ("/media/alice/X/Music/Drums");
    fs.make ("/media/alice/Y/Other");
    const auto answer = lookUpOnOtherVolumes (fs.path() + "/media/alice/Old/Music/Drums", fs.layout());
    EXPECT_EQ (answer.found, fs.path() + "/media/alice/X/Music/Drums");
    EXPECT_EQ (answer.existing, 1);
}

TEST (OtherVolumeLookup, FindsAcrossMountStylesAndDeclinesToGuess)
{
    StandInRoot fs;
    // The mount points are written without the temporary root, which the lookup has to put in
    // front: /data is searched as the root's own /data folder.
    const auto mountInfo = juce::String ("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "40 22 8:17 / /data rw - ext4 /dev/sdb1 rw\n");
    // A disk once under /mnt now mounted at /data by the mount table.
    fs.make ("/data/Packs/Keys");
    EXPECT_EQ (lookUpOnOtherVolumes (fs.path() + "/mnt/usb/Packs/Keys", fs.layout (mountInfo)).found,
               fs.path() + "/data/Packs/Keys");

    // Two volumes hold the same folder: no guess.
    fs.make ("/run/media/alice/Z/Packs/Keys");
    // The same question as before, but now both /data and the disk Z hold Packs/Keys. The count of
    // 2 lets a caller tell an ambiguous result from no hit at all.
    const auto two = lookUpOnOtherVolumes (fs.path() + "/mnt/usb/Packs/Keys", fs.layout (mountInfo));
    EXPECT_TRUE (two.found.isEmpty());
    EXPECT_EQ (two.existing, 2);
}

TEST (OtherVolumeLookup, NothingIsSearchedForPresentFoldersOrTheSystemDisk)
{
    StandInRoot fs;
    fs.make ("/media/alice/X/Music/Drums");
    // A bait: a lookup that wrongly took /home for a lost volume path would find this copy on X.
    fs.make ("/media/alice/X/home/bob/Drums");
    // Present again: nothing to find.
    EXPECT_TRUE (lookUpOnOtherVolumes (fs.make ("/media/alice/Old/Music/Drums"), fs.layout()).found.isEmpty());
    // A folder of the system disk has no volume to swap.
    EXPECT_TRUE (lookUpOnOtherVolumes (fs.path() + "/home/bob/Drums", fs.layout()).found.isEmpty());
    // Another user's media folders are not this user's volumes.
    fs.make ("/media/carol/W/Loops");
    EXPECT_TRUE (lookUpOnOtherVolumes (fs.path() + "/media/alice/Old/Loops", fs.layout()).found.isEmpty());
}
