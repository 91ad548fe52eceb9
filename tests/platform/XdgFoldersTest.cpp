/*
 * Checks how the user's folders are found from environment variables, the user-dirs.dirs file and
 * built-in defaults, and which folder is used when the first choice is missing or unusable. Each
 * test builds a scoped home and then changes variables or files in it before it asks. The
 * environment is shared by the whole process, so a test has to set or unset every variable its
 * answer depends on. The later tests also look at the disk, because the reports and runtime
 * lookups can create the folder they return.
 */
#include "platform/XdgFolders.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using corvane::platform::XdgFolders;

TEST (XdgFolders, baseFoldersFollowTheirVariablesAndIgnoreRelativeValues)
{
    corvane::test::ScopedTestHome home;
    EXPECT_EQ (XdgFolders::dataHome(), home.dataHome());
    EXPECT_EQ (XdgFolders::configHome(), home.configHome());

    ::setenv ("XDG_DATA_HOME", "relative/data", 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    // The relative value counts as if it were unset, so both folders come from their defaults
    // below the home.
    EXPECT_EQ (XdgFolders::dataHome(), home.home().getChildFile (".local/share"));
    EXPECT_EQ (XdgFolders::configHome(), home.home().getChildFile (".config"));
}

TEST (XdgFolders, userFoldersComeFromTheEnvironmentThenUserDirsFileThenHome)
{
    corvane::test::ScopedTestHome home;
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("Music"));

    // The file appears after the first lookup in the same process, so an answer remembered from
    // that call would fail the checks below.
    home.configHome().getChildFile ("user-dirs.dirs")
        .replaceWithText ("# written by xdg-user-dirs-update\n"
                          "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                          "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("Tunes"));
    EXPECT_EQ (XdgFolders::downloadsFolder(), juce::File ("/srv/incoming"));
    // The file has no desktop entry, so this one folder keeps its default while the others follow
    // the file.
    EXPECT_EQ (XdgFolders::desktopFolder(), home.home().getChildFile ("Desktop"));

    ::setenv ("XDG_MUSIC_DIR", "$HOME/FromEnv", 1);
    // The variable wins over the entry still in the file, and $HOME is expanded in it too.
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("FromEnv"));
}

// The file's lines are the user's text: an entry whose bytes are not UTF-8
// (an overlong form) names no folder, and the default stands; the other
// entries of the file are still read.
TEST (XdgFolders, aUserDirsEntryThatIsNotUtf8NamesNoFolder)
{
    corvane::test::ScopedTestHome home;
    const auto userDirs = home.configHome().getChildFile ("user-dirs.dirs");
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("user_dirs__invalid-utf8-overlong").copyFileTo (userDirs));
    EXPECT_EQ (XdgFolders::downloadsFolder(), home.home().getChildFile ("Downloads"));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (userDirs.loadFileAsData (bytes));
    // The leading newline ends the fixture's last line in case it has no line break of its own.
    // The accented letter is valid two-byte UTF-8, so non-ASCII names as such are accepted.
    const char* music = "\n  XDG_MUSIC_DIR=\"/srv/m\xc3\xbasica\"\n";
    // strlen leaves out the terminating null, which would otherwise end up in the file.
    bytes.append (music, std::strlen (music));
    ASSERT_TRUE (userDirs.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (XdgFolders::downloadsFolder(), home.home().getChildFile ("Downloads"));
    EXPECT_EQ (XdgFolders::musicFolder().getFullPathName(), juce::String::fromUTF8 ("/srv/m\xc3\xbasica"));
}

TEST (XdgFolders, reportsGoToDownloadsThenTheDesktopAndNeverTheHomeFolder)
{
    struct Case
    {
        const char* what;
        const char* userDirs;     // user-dirs.dirs, or null for none
        const char* downloadEnv;  // XDG_DOWNLOAD_DIR, or null
        bool downloadsExists, desktopExists, downloadsIsAFile;
        const char* expected;     // below the home folder
        bool expectedMade;        // the report folder did not exist before
    };
    // A default Downloads folder that is missing yields to an existing desktop, but one named by
    // the user is made first, even when the desktop is there. With neither folder present,
    // Downloads is made. In the last case the named folder would lie below a regular file, so it
    // cannot be made and the desktop is used.
    const Case cases[] {
        { "downloads there", nullptr, nullptr, true, true, false, "Downloads", false },
        { "only a desktop", nullptr, nullptr, false, true, false, "Desktop", false },
        { "downloads is a file", nullptr, nullptr, false, true, true, "Desktop", false },
        { "neither: the promised downloads, made", nullptr, nullptr, false, false, false, "Downloads", true },
        { "named by user-dirs.dirs, made before the desktop", "XDG_DOWNLOAD_DIR=\"$HOME/Incoming/Web\"\n", nullptr,
          false, true, false, "Incoming/Web", true },
        { "named by the variable", nullptr, "$HOME/FromEnv", false, true, false, "FromEnv", true },
        { "named where nothing can be made", nullptr, "$HOME/Downloads/inside", false, true, true, "Desktop", false },
    };
    for (const auto& c : cases)
    {
        // A new home for each case, so that folders made by one case do not count as existing in
        // the next.
        corvane::test::ScopedTestHome home;
        ::unsetenv ("XDG_DESKTOP_DIR");
        // The variable outlives an iteration, so each case either sets it or removes what the
        // previous one left.
        if (c.downloadEnv != nullptr)
            ::setenv ("XDG_DOWNLOAD_DIR", c.downloadEnv, 1);
        else
            ::unsetenv ("XDG_DOWNLOAD_DIR");
        if (c.userDirs != nullptr)
        {
            ASSERT_TRUE (home.configHome().getChildFile ("user-dirs.dirs").replaceWithText (c.userDirs));
        }
        const auto downloads = home.home().getChildFile ("Downloads");
        if (c.downloadsExists)
        {
            ASSERT_TRUE (downloads.createDirectory());
        }
        if (c.downloadsIsAFile)
        {
            ASSERT_TRUE (downloads.replaceWithText ("a file, not a folder"));
        }
        if (c.desktopExists)
        {
            ASSERT_TRUE (home.home().getChildFile ("Desktop").createDirectory());
        }
        const auto expected = home.home().getChildFile (c.expected);
        // Must be read before reportsFolder(), since that call may itself create the folder.
        const bool existedBefore = expected.isDirectory();

        EXPECT_EQ (XdgFolders::reportsFolder().getFullPathName(), expected.getFullPathName()) << c.what;
        EXPECT_TRUE (expected.isDirectory()) << c.what;
        EXPECT_EQ (! existedBefore, c.expectedMade) << c.what;
        if (c.downloadsIsAFile)
        {
            EXPECT_TRUE (downloads.existsAsFile()) << c.what << ": a file in the way stays";
        }
    }
    ::unsetenv ("XDG_DOWNLOAD_DIR");
}

TEST (XdgFolders, runtimeFolderFallsBackToAnOwnerOnlyFolderWhenUnset)
{
    corvane::test::ScopedTestHome home;
    ::unsetenv ("XDG_RUNTIME_DIR");
    ::setenv ("TMPDIR", home.home().getFullPathName().toRawUTF8(), 1);
    // TMPDIR only has to hold during this call, so it is removed right after it, before any check
    // can end the test.
    auto runtime = XdgFolders::runtimeFolder();
    ::unsetenv ("TMPDIR");

    EXPECT_TRUE (runtime.isDirectory());
    EXPECT_EQ (runtime.getParentDirectory(), home.home());
    EXPECT_TRUE (runtime.getFileName().startsWith ("corvane-"));
}

TEST (XdgFolders, runtimeFallbackTakenByAnotherUserOrALinkIsNotUsed)
{
    corvane::test::ScopedTestHome home;
    ::unsetenv ("XDG_RUNTIME_DIR");
    const auto tmp = home.home().getChildFile ("tmp");
    ASSERT_TRUE (tmp.createDirectory());
    ::setenv ("TMPDIR", tmp.getFullPathName().toRawUTF8(), 1);
    // This has to be the very name the fallback would pick, for example corvane-1000 for user id
    // 1000; with another name the obstacle would not be in the way and the test would prove
    // nothing.
    const auto squatted = tmp.getChildFile ("corvane-" + juce::String ((int) ::getuid()));
    const auto elsewhere = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    enum class Squat { foreignFolder, symbolicLink };
    // The link comes first because it needs no privilege; the foreign folder may skip the rest of
    // the test when not run as root.
    for (auto squat : { Squat::symbolicLink, Squat::foreignFolder })
    {
        // With false, links are not followed: the link from the previous round is removed, not the
        // folder it points to.
        squatted.deleteRecursively (false);
        if (squat == Squat::foreignFolder)
        {
            ASSERT_TRUE (squatted.createDirectory());
            ::chmod (squatted.getFullPathName().toRawUTF8(), 0777);
            // A group of -1 leaves the group unchanged. With mode 0777 the folder stays writable
            // for this user, so being able to write there must not be enough to accept it.
            if (::chown (squatted.getFullPathName().toRawUTF8(), ::geteuid() + 4242, (gid_t) -1) != 0)
            {
                ::unsetenv ("TMPDIR");
                GTEST_SKIP() << "only root can hand a folder to another user";
            }
        }
        else
        {
            ASSERT_TRUE (elsewhere.createSymbolicLink (squatted, true));
        }

        const auto runtime = XdgFolders::runtimeFolder();
        EXPECT_NE (runtime, squatted);
        EXPECT_FALSE (runtime.isAChildOf (squatted));
        // Had the link been followed, the runtime folder could have ended up in its target, so
        // that place is ruled out as well.
        EXPECT_FALSE (runtime.isAChildOf (elsewhere));
        EXPECT_TRUE (runtime.isDirectory());
        EXPECT_TRUE (runtime.isAChildOf (home.home()));

        struct stat info {};
        // lstat looks at the entry itself, so a link would be judged by its own mode and not by
        // that of its target.
        ASSERT_EQ (::lstat (runtime.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, ::geteuid());
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }
    ::unsetenv ("TMPDIR");
}
