// The freedesktop.org home trash: files/ and their info/*.trashinfo.

#include "platform/files/Trash.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace TrashTest
{
using corvane::platform::Trash;

// A move leaves a pair behind, the file in "files" and its record in "info". Both carry the same
// name, so a number added to one must be added to the other.
TEST (Trash, AMovedFileKeepsItsOriginalPathInAnInfoFileAndTakesAFreeName)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("my maps");
    folder.createDirectory();
    const auto first = folder.getChildFile ("Kit #1.csv");
    first.replaceWithText ("first");

    ASSERT_TRUE (moveFileToTrash (first));
    EXPECT_FALSE (first.exists());
    const auto trash = home.dataHome().getChildFile ("Trash");
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.csv").loadFileAsString(), "first");
    const auto info = trash.getChildFile ("info/Kit #1.csv.trashinfo").loadFileAsString();
    const auto lines = juce::StringArray::fromLines (info);
    EXPECT_EQ (lines[0], "[Trash Info]");
    // The line is compared with the encoder's own result and then with literal text, so a mistake
    // in the encoder cannot pass by agreeing with itself. The space becomes %20 and "#" becomes
    // %23, while the slashes stay.
    EXPECT_EQ (lines[1], "Path=" + Trash::encodeTrashInfoPath (first.getFullPathName()));
    EXPECT_TRUE (lines[1].endsWith ("/my%20maps/Kit%20%231.csv")) << lines[1];
    // Checks the form of the date; the next test checks its value.
    EXPECT_TRUE (std::regex_match (lines[2].toStdString(), std::regex (R"(DeletionDate=\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")))
        << lines[2];

    // The same name again goes under a free name; the first stays.
    first.replaceWithText ("second");
    // The number goes in front of the extension: "Kit #1.csv" becomes "Kit #1.2.csv", and its info
    // file follows with "Kit #1.2.csv.trashinfo".
    ASSERT_TRUE (moveFileToTrash (first));
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.2.csv").loadFileAsString(), "second");
    EXPECT_TRUE (trash.getChildFile ("info/Kit #1.2.csv.trashinfo").existsAsFile());
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.csv").loadFileAsString(), "first");
}

TEST (Trash, TheDeletionDateIsTheLocalTimeOfTheMove)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("a.csv");
    file.replaceWithText ("x");
    // The fixed-width form sorts as text, so the moment lies between the two.
    const auto format = [] { return juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S"); };
    // The format stops at whole seconds, so a quick move can give the same text before, during and
    // after. Both bounds below therefore allow equality.
    const auto before = format();
    ASSERT_TRUE (moveFileToTrash (file));
    const auto after = format();
    const auto lines = juce::StringArray::fromLines (home.dataHome().getChildFile ("Trash/info/a.csv.trashinfo").loadFileAsString());
    const auto date = lines[2].fromFirstOccurrenceOf ("DeletionDate=", false, false);
    EXPECT_GE (date.compare (before), 0) << date << " / " << before;
    EXPECT_LE (date.compare (after), 0) << date << " / " << after;
}

TEST (Trash, AnInfoNameTakenWithoutItsFileMovesTheNextOneToTheNumberedName)
{
    struct Case { const char* name; const char* numbered; };
    // Without an extension the number goes at the end, so "README" becomes "README.2".
    for (const auto& c : { Case { "Kit.csv", "Kit.2.csv" }, Case { "README", "README.2" } })
    {
        SCOPED_TRACE (c.name);
        corvane::test::ScopedTestHome home;
        const auto info = home.dataHome().getChildFile ("Trash/info");
        ASSERT_TRUE (info.createDirectory().wasOk());
        // An info file without a partner in "files" still takes its name. If the move looked at
        // "files" alone, it would choose this name and overwrite a record that belongs to another
        // file.
        info.getChildFile (juce::String (c.name) + ".trashinfo").replaceWithText ("someone else's");

        const auto file = home.home().getChildFile (c.name);
        file.replaceWithText ("mine");
        ASSERT_TRUE (moveFileToTrash (file));
        EXPECT_EQ (home.dataHome().getChildFile ("Trash/files").getChildFile (c.numbered).loadFileAsString(), "mine");
        EXPECT_TRUE (info.getChildFile (juce::String (c.numbered) + ".trashinfo").existsAsFile());
        // Under the plain name the file would be paired with the foreign info file, and a restore
        // would read the wrong path.
        EXPECT_FALSE (home.dataHome().getChildFile ("Trash/files").getChildFile (c.name).exists());
        EXPECT_EQ (info.getChildFile (juce::String (c.name) + ".trashinfo").loadFileAsString(), "someone else's");
    }
}

// The mask 07777 keeps the setuid, setgid and sticky bits, so an unexpected one shows up in the
// comparison. A failed stat gives -1, which equals no real mode. Links are followed, so for a link
// this is the mode of its target.
int modeOf (const juce::File& f)
{
    struct stat st {};
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 07777) : -1;
}

TEST (Trash, MissingFoldersAreMadeOwnerOnlyAndExistingOnesKeepTheirModes)
{
    {
        // This home starts without a trash, so the move has to make all three folders. The block
        // ends it before the second home is set up.
        corvane::test::ScopedTestHome home;
        const auto file = home.home().getChildFile ("a.csv");
        file.replaceWithText ("x");
        ASSERT_TRUE (moveFileToTrash (file));
        const auto trash = home.dataHome().getChildFile ("Trash");
        for (const auto& folder : { trash, trash.getChildFile ("files"), trash.getChildFile ("info") })
            EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName();
    }

    // A trash set up elsewhere, its "files" a link to another folder: nothing
    // is narrowed, least of all through the link.
    corvane::test::ScopedTestHome home;
    const auto trash = home.dataHome().getChildFile ("Trash");
    const auto elsewhere = home.home().getChildFile ("shared files");
    ASSERT_TRUE (trash.createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    // Set by chmod because the mode of a newly created folder depends on the umask.
    ASSERT_EQ (::chmod (trash.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chmod (elsewhere.getFullPathName().toRawUTF8(), 0775), 0);
    ASSERT_TRUE (elsewhere.createSymbolicLink (trash.getChildFile ("files"), false));

    const auto file = home.home().getChildFile ("a.csv");
    file.replaceWithText ("x");
    ASSERT_TRUE (moveFileToTrash (file));
    // The move went through the link, so the file lies in the linked folder.
    EXPECT_TRUE (elsewhere.getChildFile ("a.csv").existsAsFile());
    EXPECT_EQ (modeOf (trash), 0755);
    EXPECT_EQ (modeOf (elsewhere), 0775);
    EXPECT_EQ (modeOf (trash.getChildFile ("info")), 0700) << "the missing one is made owner-only";
}

TEST (Trash, AMoveThatFailsAfterTheInfoFileWasWrittenLeavesTheFileAndNoInfo)
{
    struct Case
    {
        const char* what;
        // Returns the folder to move from. An invalid File tells the loop to skip the case on this
        // machine.
        std::function<juce::File (const juce::File& home)> sourceFolder;   // invalid: not possible here
    };
    const std::vector<Case> cases {
        { "another file system (refused, never copied)",
          [] (const juce::File& home)
          {
              struct stat shm {}, ours {};
              // Different st_dev values mean two file systems, across which a rename fails. With
              // the same device, or a /dev/shm that cannot be written, the case would not test
              // this.
              if (::stat ("/dev/shm", &shm) != 0 || ::stat (home.getFullPathName().toRawUTF8(), &ours) != 0
                  || shm.st_dev == ours.st_dev || ::access ("/dev/shm", W_OK) != 0)
                  return juce::File();
              // Just a free name; the loop creates the folder.
              return juce::File ("/dev/shm").getNonexistentChildFile ("corvane-trash-test", "", false);
          } },
        { "a read-only source folder",
          [] (const juce::File& home)
          {
              if (::geteuid() == 0)   // the owner of everything renames anyway
                  return juce::File();
              return home.getChildFile ("locked");
          } },
    };
    int ran = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        corvane::test::ScopedTestHome home;
        const auto folder = c.sourceFolder (home.home());
        if (folder == juce::File())
            continue;
        // Counted so that a machine on which neither case can run reports a skip and not an empty
        // pass.
        ++ran;
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto file = folder.getChildFile ("Kit.csv");
        ASSERT_TRUE (file.replaceWithText ("keep"));
        // Write permission is taken away after the file is in place. With 0500 the folder can
        // still be read and entered, but no entry can be removed from it, so the rename out of it
        // fails.
        if (folder.getFileName() == "locked")
        {
            ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0500), 0);
        }

        EXPECT_FALSE (moveFileToTrash (file));
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        EXPECT_EQ (file.loadFileAsString(), "keep");
        const auto trash = home.dataHome().getChildFile ("Trash");
        // Checked before the counts, since a missing folder would also count 0 files.
        EXPECT_TRUE (trash.getChildFile ("info").isDirectory()) << "made for the reservation and emptied again";
        EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
        EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        // The folder in /dev/shm lies outside the test home and has to be removed here. The locked
        // one can be deleted because its mode was set back to 0700 above.
        folder.deleteRecursively();
    }
    if (ran == 0)
        GTEST_SKIP() << "no second file system and running as root: no move can be made to fail";
}

TEST (Trash, MissingFilesAndFoldersAreRefused)
{
    corvane::test::ScopedTestHome home;
    EXPECT_FALSE (moveFileToTrash (home.home().getChildFile ("absent.csv")));
    EXPECT_FALSE (moveFileToTrash (juce::File()));
    const auto folder = home.home().getChildFile ("folder");
    folder.createDirectory();
    // A folder is refused even though it exists, and it stays where it was.
    EXPECT_FALSE (moveFileToTrash (folder));
    EXPECT_TRUE (folder.isDirectory());
    // Also holds if the info folder was never made, as the search then finds nothing.
    EXPECT_FALSE (home.dataHome().getChildFile ("Trash/info").findChildFiles (juce::File::findFiles, false).size() > 0);
}
} // namespace TrashTest
