// The folder operations' texts and rules: what a batch of placed files says,
// which watched folder holds a path, the removal question, the export's
// refused targets, the question before a whole folder's types or genres
// change and the free names that keep files from being overwritten.

#include "ui/folders/ops/FolderOpsTexts.h"

#include <gtest/gtest.h>

namespace folder_ops_texts_test
{
TEST (FolderOpsTexts, PlacedFilesNoticeNamesWhatHappenedAndTheSkips)
{
    // The tally reads: files placed, how many of them were changed, how many were moved, and files
    // skipped. One moved file is enough for "Moved", which also wins over "changed", as { 3, 1, 2,
    // 0 } shows. Skips are added in brackets only when there are some, even if nothing was placed.
    const struct
    {
        PlacedFilesTally tally;
        const char* text;
    } cases[] = {
        { { 2, 0, 0, 1 }, "Copied 2 MIDI files (1 skipped)" },
        { { 1, 0, 0, 0 }, "Copied 1 MIDI file" },
        { { 3, 1, 2, 0 }, "Moved 3 MIDI files" },
        { { 1, 0, 1, 0 }, "Moved 1 MIDI file" },
        { { 2, 2, 0, 0 }, "Copied 2 changed MIDI files" },
        { { 1, 1, 0, 4 }, "Copied 1 changed MIDI file (4 skipped)" },
        { { 0, 0, 0, 0 }, "No MIDI files imported" },
        { { 0, 0, 0, 3 }, "No MIDI files imported (3 skipped)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (placedFilesNotice (c.tally), c.text) << c.text;
}

// Sets just the fields the rules here look at. An empty name means that the folder has no display
// name of its own.
CorvaneDatabase::WatchedFolder watched (juce::int64 id, const char* path, const char* name = "", bool enabled = true)
{
    CorvaneDatabase::WatchedFolder folder;
    folder.id = id;
    folder.folderPath = path;
    folder.displayName = name;
    folder.enabled = enabled;
    return folder;
}

TEST (FolderOpsTexts, TheDeepestEnabledWatchedFolderHoldsAPath)
{
    // Folders 2 and 4 share one path to pin down the tie, folder 3 is the deepest match for
    // "Old/x" but disabled, and folder 5 ends in a slash that must not hinder the match. An id of
    // 0 means that no folder holds the path.
    const std::vector<CorvaneDatabase::WatchedFolder> folders {
        watched (1, "/m/Music"), watched (2, "/m/Music/Drums"), watched (3, "/m/Music/Drums/Old", "", false),
        watched (4, "/m/Music/Drums"), watched (5, "/m/Other/"),
    };
    const std::pair<const char*, juce::int64> cases[] = {
        { "/m/Music", 1 },
        { "/m/Music/Keys/a", 1 },
        { "/m/Music/Drums", 2 },                // the first of two equal roots
        { "/m/Music/Drums/Old/x", 2 },          // a disabled folder holds nothing
        { "/m/MusicBox", 0 },                   // a name that only starts alike
        { "/m/music/Keys", 0 },                 // letter case counts
        { "/m/Other/Pack", 5 },
        { "", 0 },
    };
    for (const auto& [path, id] : cases)
        EXPECT_EQ (watchedFolderIdForPath (folders, path), id) << path;
}

TEST (FolderOpsTexts, RemovalAsksWithOneNameAndPathOrThreeNamesAndTheRest)
{
    // A stored display name wins. Otherwise the last part of the path is used, or the whole path
    // when it has no separator.
    EXPECT_EQ (folderDisplayName (watched (1, "/m/Music/Keys")), "Keys");
    EXPECT_EQ (folderDisplayName (watched (1, "/m/Music/Keys", "My Keys")), "My Keys");
    EXPECT_EQ (folderDisplayName (watched (1, "Loose")), "Loose");

    const auto one = removeFoldersQuestion ({ watched (1, "/m/Music/Keys") });
    EXPECT_EQ (one.title, "Remove Folder");
    EXPECT_EQ (one.message, "Remove folder 'Keys' from library?\n\nThis will remove the folder and its MIDI files "
                            "from the library.\nPath: /m/Music/Keys");

    // Above three folders the list stops after the third name and counts the others: 5 - 3 gives
    // "and 2 more". "Bee" shows that the list uses display names, not path ends.
    const auto five = removeFoldersQuestion ({ watched (1, "/m/A"), watched (2, "/m/B", "Bee"), watched (3, "/m/C"),
                                               watched (4, "/m/D"), watched (5, "/m/E") });
    EXPECT_EQ (five.title, "Remove Folders");
    EXPECT_EQ (five.message, "Remove 5 folders from library?\n\nThis will remove them and their MIDI files from the "
                             "library.\n\nA, Bee, C and 2 more");

    // Exactly three is the edge: all are named and no "and 0 more" may follow.
    const auto three = removeFoldersQuestion ({ watched (1, "/m/A"), watched (2, "/m/B"), watched (3, "/m/C") });
    EXPECT_TRUE (three.message.endsWith ("\n\nA, B, C")) << three.message;
    // Nothing to remove gives an empty title, by which a caller can tell that there is no question
    // to ask.
    EXPECT_TRUE (removeFoldersQuestion ({}).title.isEmpty());

    // The arguments are folders removed, folders asked for and a name. The name is used only for a
    // single folder; a partial result shows both counts, and zero removed reads as a failure.
    EXPECT_EQ (removedFoldersNotice (1, 1, "Keys"), "Removed folder: Keys");
    EXPECT_EQ (removedFoldersNotice (3, 3, "C"), "Removed 3 folders");
    EXPECT_EQ (removedFoldersNotice (2, 3, "B"), "Removed 2 of 3 folders");
    EXPECT_EQ (removedFoldersNotice (0, 2, ""), "Folder remove failed");
}

TEST (FolderOpsTexts, AnExportTargetOnOrInsideTheExportedFolderIsRefused)
{
    // An empty result means that the target is fine. A trailing slash on either path makes no
    // difference, and "/m/Pack2" passes because only whole path parts count as being inside. The
    // parent "/m" is allowed too.
    const juce::String refused = "Choose a folder outside of the exported folder.";
    EXPECT_EQ (folderExportTargetProblem ("/m/Pack", "/m/Pack"), refused);
    EXPECT_EQ (folderExportTargetProblem ("/m/Pack", "/m/Pack/"), refused);
    EXPECT_EQ (folderExportTargetProblem ("/m/Pack/", "/m/Pack/out/deep"), refused);
    EXPECT_EQ (folderExportTargetProblem ("/m/Pack", "/m/Pack2"), "");
    EXPECT_EQ (folderExportTargetProblem ("/m/Pack", "/m"), "");
}

TEST (FolderOpsTexts, AFolderOfMoreThanFiftyFilesIsAskedAboutBeforeItsTypesOrGenresChange)
{
    using Kind = FolderFilesAction::Kind;
    // A null title marks a row where no question may come up. The limit lies between the first two
    // rows: 50 files change without asking, 51 do not.
    const struct { FolderFilesAction action; int count; const char* title; const char* message; } cases[] = {
        { { Kind::setType, {}, 0 }, 50, nullptr, nullptr },
        { { Kind::setType, {}, 0 }, 51, "Set Type", "This will change types for 51 files in 'Drums'. Continue?" },
        { { Kind::clearGenre, {}, 0 }, 120, "Change Genre", "This will clear genre for 120 files in 'Drums'. Continue?" },
        { { Kind::setGenre, "Lo-Fi", 0 }, 51, "Change Genre",
          "This will set genre to 'Lo-Fi' for 51 files in 'Drums'. Continue?" },
        { { Kind::setGenre, "Lo-Fi", 0 }, 7, nullptr, nullptr },
        // A transpose asks its own question, from 100 files.
        { { Kind::transpose, {}, 0 }, 500, nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto question = folderFilesQuestion (c.action, c.count, "Drums");
        // A mismatch ends the test here, so the comparisons below never run against a null title.
        ASSERT_EQ (question.has_value(), c.title != nullptr) << c.count;
        if (question.has_value())
        {
            EXPECT_EQ (question->title, c.title);
            EXPECT_EQ (question->message, c.message);
        }
    }
}

TEST (FolderOpsTexts, StemAndExtensionSplitAtTheLastDotOfTheName)
{
    // Only the file name is searched for the dot: the one in the folder "a.b" must not give
    // "Groove" an extension. Stem and extension together are the full name again, with its letter
    // case and the dot kept.
    EXPECT_EQ (fileNameStem ("/m/a.b/Song.final.MID"), "Song.final");
    EXPECT_EQ (fileNameExtension ("/m/a.b/Song.final.MID"), ".MID");
    EXPECT_EQ (fileNameStem ("/m/a.b/Groove"), "Groove");
    EXPECT_EQ (fileNameExtension ("/m/a.b/Groove"), "");
}

// As createTempFile only picks a free name, the root does not exist until make() or a
// createDirectory() below it creates it.
struct TempFolder
{
    ~TempFolder() { root.deleteRecursively(); }
    juce::File make (const char* name, const char* text = "x") const
    {
        auto file = root.getChildFile (name);
        // The name may contain subfolders, as in "in/Beat.mid", and these have to exist before the
        // text can be written.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }
    juce::File root = juce::File::createTempFile ("folder-ops");
};

TEST (FolderOpsTexts, PlacingNeverOverwritesAndLeavesAFileAlreadyThere)
{
    TempFolder t;
    const auto target = t.root.getChildFile ("target");
    target.createDirectory();
    const auto existing = t.make ("target/Beat.mid", "old");
    // With "Beat.mid" and "Beat_1.mid" both taken, the search for a free name has to go past its
    // first suffix and end at "Beat_2.mid".
    t.make ("target/Beat_1.mid", "old too");
    const auto incoming = t.make ("in/Beat.mid", "new");

    const auto copied = placeFileInFolder (incoming, incoming.getFullPathName(), "Beat", target, false);
    ASSERT_EQ (copied.outcome, PlacedFile::Outcome::placed);
    EXPECT_EQ (copied.destination, target.getChildFile ("Beat_2.mid"));
    EXPECT_EQ (copied.destination.loadFileAsString(), "new");
    EXPECT_EQ (existing.loadFileAsString(), "old");
    EXPECT_TRUE (incoming.existsAsFile()) << "a copy leaves the source";

    // The source already lies in the target folder. Treated as an ordinary move, it would find its
    // own name taken and be renamed to the next free one, "Beat_3.mid".
    const auto again = placeFileInFolder (existing, existing.getFullPathName(), "Beat", target, true);
    EXPECT_EQ (again.outcome, PlacedFile::Outcome::alreadyThere);
    EXPECT_TRUE (existing.existsAsFile());

    // No "Loop" is in the target yet, so no suffix is added. The stem is passed without its
    // extension, and the result keeps ".Kar" in its original case.
    const auto loop = t.make ("in/Loop.Kar", "kar");
    const auto moved = placeFileInFolder (loop, loop.getFullPathName(), "Loop", target, true);
    ASSERT_EQ (moved.outcome, PlacedFile::Outcome::placed);
    EXPECT_EQ (moved.destination, target.getChildFile ("Loop.Kar"));
    EXPECT_FALSE (loop.exists()) << "a move takes the source away";

    EXPECT_EQ (placeFileInFolder (t.root.getChildFile ("gone.mid"), "gone.mid", "gone", target, false).outcome,
               PlacedFile::Outcome::missing);
    EXPECT_EQ (placeFileInFolder (target, target.getFullPathName(), "target", t.root, false).outcome,
               PlacedFile::Outcome::missing)
        << "a folder is not a file to place";
}
TEST (FolderOpsTexts, ANameTakenUnseenByTheExistenceCheckIsNeverReplaced)
{
    // A link to a file on a drive that is not plugged in looks free to an
    // existence check, just like a name another program takes right after
    // the check; the placing must still go to the next name.
    for (const bool move : { false, true })
    {
        // A fresh folder for each pass: the "Beat_1.mid" left by the copy would otherwise push the
        // move on to "Beat_2.mid".
        TempFolder t;
        const auto target = t.root.getChildFile ("target");
        target.createDirectory();
        const auto link = target.getChildFile ("Beat.mid");
        // Nothing creates "unplugged/Beat.mid", so the link dangles. The call is made on the
        // link's target and takes the place of the link as its argument.
        ASSERT_TRUE (t.root.getChildFile ("unplugged/Beat.mid").createSymbolicLink (link, true));
        // Secures the premise: exists() follows the link and finds nothing, although the name is
        // in use. If it returned true, the test would cover only the plain case of a taken name.
        ASSERT_FALSE (link.exists());
        const auto incoming = t.make ("in/Beat.mid", "new");

        const auto placed = placeFileInFolder (incoming, incoming.getFullPathName(), "Beat", target, move);
        ASSERT_EQ (placed.outcome, PlacedFile::Outcome::placed) << move;
        EXPECT_EQ (placed.destination, target.getChildFile ("Beat_1.mid")) << move;
        EXPECT_EQ (placed.destination.loadFileAsString(), "new") << move;
        // Asks about the link itself rather than the file it points to, so it holds even though
        // exists() is false.
        EXPECT_TRUE (link.isSymbolicLink()) << "the link is still there, move=" << move;
        EXPECT_EQ (incoming.existsAsFile(), ! move);
        // The pattern is a wildcard, not a regular expression: it matches names that begin with a
        // dot. The link and "Beat_1.mid" are therefore not counted.
        EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no staged copy stays behind";
    }
}
} // namespace folder_ops_texts_test
