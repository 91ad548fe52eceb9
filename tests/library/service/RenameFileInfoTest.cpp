// The batch rename's name facts of a library file, the names a folder holds
// and the rename-access test.

#include "library/service/RenameFileInfo.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace RenameFileInfoTest
{
// None of these paths is created on disk, so every expected value has to come from the text of the
// path; the record passed in is a default one.
TEST (RenameFileInfo, stemAndExtensionComeFromTheNameAfterTheLastSeparator)
{
    struct Case
    {
        const char* path;
        const char* stem;
        const char* extension;
        const char* folder;
    };
    // The split is at the last dot, so "a.b.mid" gives "a.b" and ".mid". Stem plus extension need
    // not give back the name: for ".mid" both parts are ".mid", and joining them would make
    // ".mid.mid".
    const Case cases[] = {
        { "/music/a.b.mid", "a.b", ".mid", "music" },
        { "/music/groove", "groove", "", "music" },
        // The dot of the folder name is not the file's.
        { "/music/my.dir/groove", "groove", "", "my.dir" },
        { "/music/.mid", ".mid", ".mid", "music" },
        { "/music/Funk 98 bpm.MID", "Funk 98 bpm", ".MID", "music" },
        // A file directly in the root: the folder "/" has an empty name.
        { "/a.mid", "a", ".mid", "" },
        { "/deep/er/x.mid", "x", ".mid", "er" },
    };
    for (const auto& c : cases)
    {
        const auto info = buildRenameFileInfo ({}, juce::File (c.path));
        EXPECT_EQ (info.stem, c.stem) << c.path;
        EXPECT_EQ (info.extension, c.extension) << c.path;
        EXPECT_EQ (info.folderName, c.folder) << c.path;
    }
}

TEST (RenameFileInfo, theRecordsFactsAreCopiedRoundedAndTagged)
{
    CorvaneDatabase::FileRecord r;
    r.found = true;
    r.key = "F#m";
    r.keyUnsure = true;
    // The record says 124 and the name below says 98, so a mix-up of `tempo` and `nameTempo` would
    // show.
    r.tempo = 124;
    r.genre = "House";
    // The expected types end in "song", a tag the record does not hold; it is appended to this
    // list.
    r.classification = "bass;chord";
    r.trackCount = 6;
    r.duration = 64.0;
    const auto info = buildRenameFileInfo (r, juce::File ("/lib/Funk 98 bpm.mid"));
    EXPECT_EQ (info.key, "F#m");
    EXPECT_TRUE (info.keyUnsure);
    EXPECT_EQ (info.tempo, 124);
    EXPECT_EQ (info.nameTempo, 98);
    EXPECT_EQ (info.genre, "House");
    EXPECT_EQ (info.types, "bass;chord;song");
    EXPECT_EQ (info.bars, 64);

    // Halves round up: 2.5 gives 3 and 0.5 gives 1, where rounding halves to even would give 2 and
    // 0, and cutting off the fraction would turn 7.5 into 7.
    const std::pair<double, int> durations[] = { { 7.5, 8 }, { 7.49, 7 }, { 0.0, 0 }, { 0.5, 1 }, { 2.5, 3 } };
    for (auto [duration, bars] : durations)
    {
        r.duration = duration;
        EXPECT_EQ (buildRenameFileInfo (r, juce::File ("/lib/x.mid")).bars, bars) << duration;
    }

    // An empty classification stays empty, however song-like the rest is.
    r.classification = {};
    // The loop left the duration at 2.5; back at 64.0, the record differs from the one tagged
    // "song" above in its classification alone.
    r.duration = 64.0;
    EXPECT_EQ (buildRenameFileInfo (r, juce::File ("/lib/x.mid")).types, "");

    // A record that was not found gives the name parts and nothing else.
    const auto missing = buildRenameFileInfo ({}, juce::File ("/lib/Loop 120bpm.mid"));
    EXPECT_EQ (missing.types, "");
    EXPECT_EQ (missing.tempo, 0);
    EXPECT_EQ (missing.nameTempo, 120);
    EXPECT_EQ (missing.bars, 0);
}

TEST (RenameFileInfo, aFolderListsItsFilesAndSubFoldersByName)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("names");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("a.mid").create());
    ASSERT_TRUE (folder.getChildFile (".hidden.mid").create());
    // This file must stay out of the result: the listing does not go down into sub-folders.
    ASSERT_TRUE (folder.getChildFile ("sub").getChildFile ("inner.mid").create());

    // A directory is read in no promised order, so the names are sorted before they are compared.
    auto names = listFolderEntryNames (folder);
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ ".hidden.mid", "a.mid", "sub" }));

    // A missing folder and a path that is a file both give an empty list, which a caller cannot
    // tell from an empty folder.
    EXPECT_TRUE (listFolderEntryNames (folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (listFolderEntryNames (folder.getChildFile ("sub").getChildFile ("inner.mid")).isEmpty());
}

// Root passes every access check, so the cases run in a child process that
// first becomes the unprivileged user "nobody".
TEST (RenameFileInfo, aFileLacksRenameAccessWhenItOrItsFolderIsReadOnly)
{
    // The child process must be able to pass through each parent folder as another user, which
    // /tmp allows.
    const auto root = juce::File ("/tmp").getNonexistentChildFile ("corvane-rename-access", "");
    ASSERT_TRUE (root.createDirectory());
    const auto lockedFolder = root.getChildFile ("locked");
    const auto openFolder = root.getChildFile ("open");
    ASSERT_TRUE (lockedFolder.createDirectory());
    ASSERT_TRUE (openFolder.createDirectory());
    // With the modes set below, each file has at most one obstacle: this one is writable in a 0555
    // folder, the next is 0444 in a 0777 folder, and the third has none.
    const auto inLocked = lockedFolder.getChildFile ("writable.mid");
    const auto readOnly = openFolder.getChildFile ("readonly.mid");
    const auto writable = openFolder.getChildFile ("writable.mid");
    for (const auto& f : { inLocked, readOnly, writable })
        ASSERT_TRUE (f.create());
    ::chmod (root.getFullPathName().toRawUTF8(), 0755);
    ::chmod (lockedFolder.getFullPathName().toRawUTF8(), 0555);
    ::chmod (openFolder.getFullPathName().toRawUTF8(), 0777);
    ::chmod (inLocked.getFullPathName().toRawUTF8(), 0666);
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0444);
    ::chmod (writable.getFullPathName().toRawUTF8(), 0666);

    // The four answers are packed into one number because a child's exit status is all that comes
    // back from it. The expected result is 1 + 2 = 3; "new.mid" is never created, so bit 8 asks
    // about a name that does not exist yet.
    auto answers = [&]
    {
        return (lacksRenameAccess (inLocked) ? 1 : 0) | (lacksRenameAccess (readOnly) ? 2 : 0)
               | (lacksRenameAccess (writable) ? 4 : 0) | (lacksRenameAccess (openFolder.getChildFile ("new.mid")) ? 8 : 0);
    };

    int result = -1;
    if (::geteuid() != 0)
        result = answers();
    else
    {
        // Giving up root cannot be undone within a process, so a child does it and the test
        // process keeps its rights for the cleanup.
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // The group goes first, since after setuid() the process may no longer change it. The
            // answers reach 15 at most, so 100 cannot be mistaken for one. _exit() skips the exit
            // handlers and buffered output copied from the parent.
            if (::setgid (65534) != 0 || ::setuid (65534) != 0)
                ::_exit (100);
            ::_exit (answers());
        }
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        // A child killed by a signal has no exit status to decode.
        ASSERT_TRUE (WIFEXITED (status));
        result = WEXITSTATUS (status);
    }
    ::chmod (lockedFolder.getFullPathName().toRawUTF8(), 0755);
    // Removing an entry takes write permission on its folder, hence the 0755 just before. The
    // cleanup precedes the checks, so a failed one leaves no files behind.
    root.deleteRecursively();

    ASSERT_NE (result, 100) << "could not become an unprivileged user";
    EXPECT_EQ (result & 1, 1) << "a writable file in a read-only folder";
    // rename() itself asks for write permission on the folder, not on the file; lacksRenameAccess
    // is stricter and refuses a read-only file as well.
    EXPECT_EQ (result & 2, 2) << "a read-only file";
    EXPECT_EQ (result & 4, 0) << "a writable file in a writable folder";
    EXPECT_EQ (result & 8, 0) << "a new name in a writable folder";
}
} // namespace RenameFileInfoTest
