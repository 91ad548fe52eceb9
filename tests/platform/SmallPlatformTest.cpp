/*
 * Exercises small file-system and random-number helpers against real files, links, pipes and
 * folders. Each test that creates files keeps them in its own subfolder of the one test home, so
 * fixed names such as a.db can appear in two tests without clashing. Apart from the random draws,
 * the tests share a pattern: set up a path in a known state, ask the helper, then compare with
 * what the system itself reports or with the state just made.
 */
#include "platform/files/FileIdentity.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/OpenFileHandles.h"
#include "platform/files/OwnerOnly.h"
#include "platform/files/RegularFile.h"
#include "platform/SecureRandom.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvane::platform;

TEST (SecureRandom, hexHasTwoDigitsPerByteAndDrawsDiffer)
{
    const auto a = SecureRandom::hex (16), b = SecureRandom::hex (16);
    EXPECT_EQ (a.length(), 32);
    EXPECT_TRUE (a.containsOnly ("0123456789abcdef"));
    // Each draw has 128 bits, so two equal ones by chance are practically impossible; a match
    // would mean the source repeats itself.
    EXPECT_NE (a, b);
    EXPECT_NE (SecureRandom::next64(), SecureRandom::next64());
}

TEST (OwnerOnly, foldersAreNarrowedTo0700AndFilesTo0600)
{
    auto folder = corvane::test::processTestHome().getChildFile ("owner/nested");
    ASSERT_TRUE (OwnerOnly::createFolder (folder));
    struct stat info {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits for the
    // comparison.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_TRUE (OwnerOnly::isOwnerOnly (folder));

    auto file = folder.getChildFile ("secret.json");
    ASSERT_TRUE (file.replaceWithText ("{}"));
    ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    // The mode was set to 0644 explicitly, so this result does not depend on the umask the tests
    // run under.
    EXPECT_FALSE (OwnerOnly::isOwnerOnly (file));
    ASSERT_TRUE (OwnerOnly::restrictFile (file));
    EXPECT_TRUE (OwnerOnly::isOwnerOnly (file));
    // A missing path answers false, so absence is not taken for privacy.
    EXPECT_FALSE (OwnerOnly::isOwnerOnly (folder.getChildFile ("missing")));
}

TEST (FileIdentity, sameFileUnderTwoPathsHasOneIdentity)
{
    auto folder = corvane::test::processTestHome().getChildFile ("identity");
    folder.createDirectory();
    auto file = folder.getChildFile ("a.db");
    ASSERT_TRUE (file.replaceWithText ("x"));
    auto link = folder.getChildFile ("b.db");
    ASSERT_TRUE (file.createSymbolicLink (link, true));

    auto a = fileIdentityOf (file), b = fileIdentityOf (link);
    ASSERT_TRUE (a && b);
    // A symbolic link has an inode of its own, so the two are equal only if the lookup follows the
    // link to its target.
    EXPECT_EQ (*a, *b);
    EXPECT_FALSE (fileIdentityOf (folder.getChildFile ("missing.db")).has_value());
}

TEST (OpenFileHandles, countsThisProcesssDescriptorsOnTheFileUnderAnyName)
{
    auto folder = corvane::test::processTestHome().getChildFile ("handles");
    folder.createDirectory();
    auto file = folder.getChildFile ("a.db"), other = folder.getChildFile ("other.db");
    ASSERT_TRUE (file.replaceWithText ("x") && other.replaceWithText ("y"));
    auto link = folder.getChildFile ("link.db");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    EXPECT_EQ (OpenFileHandles::countInThisProcess (file), 0);

    {
        // Three streams are open but two of them reach a.db, one through the link, so the count is
        // 2 whichever name is asked about.
        juce::FileInputStream direct (file), throughLink (link), unrelated (other);
        ASSERT_TRUE (direct.openedOk() && throughLink.openedOk() && unrelated.openedOk());
        EXPECT_EQ (OpenFileHandles::countInThisProcess (file), 2);
        EXPECT_EQ (OpenFileHandles::countInThisProcess (link), 2);
    }
    EXPECT_EQ (OpenFileHandles::countInThisProcess (file), 0);
    EXPECT_EQ (OpenFileHandles::countInThisProcess (folder.getChildFile ("missing.db")), 0);
}

TEST (FreeSpace, asksTheNearestExistingFolder)
{
    auto home = corvane::test::processTestHome();
    const auto direct = FreeSpace::bytesAvailable (home);
    EXPECT_GT (direct, 0);
    // None of these three levels exists, so the answer has to come from an ancestor, here the home
    // folder.
    EXPECT_GT (FreeSpace::bytesAvailable (home.getChildFile ("not/yet/made")), 0);
}

TEST (RegularFile, followsLinksAndRefusesFoldersPipesAndDevices)
{
    auto folder = corvane::test::processTestHome().getChildFile ("regular");
    folder.createDirectory();
    const auto file = folder.getChildFile ("a.mid"), link = folder.getChildFile ("link.mid");
    const auto dangling = folder.getChildFile ("dangling.mid"), fifo = folder.getChildFile ("fifo.mid");
    ASSERT_TRUE (file.replaceWithText ("1234"));
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    // The target gone.mid is never created, so this link leads nowhere.
    ASSERT_TRUE (folder.getChildFile ("gone.mid").createSymbolicLink (dangling, true));
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const struct
    {
        juce::File file;
        bool regular;
    } cases[] = {
        { file, true },
        { link, true },
        { dangling, false },
        { fifo, false },
        { folder, false },
        { juce::File ("/dev/zero"), false },
        { folder.getChildFile ("missing.mid"), false },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (RegularFile::isRegularFile (c.file), c.regular) << c.file.getFullPathName();
        // The file holds 4 bytes, so a limit of 4 is met exactly and must give the same verdict as
        // the check without a limit.
        EXPECT_EQ (RegularFile::isRegularFileOfAtMost (c.file, 4), c.regular) << c.file.getFullPathName();
    }
    EXPECT_FALSE (RegularFile::isRegularFileOfAtMost (file, 3)) << "one byte too large";
}
