#include "platform/XdgFolders.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    EXPECT_EQ (XdgFolders::dataHome(), home.home().getChildFile (".local/share"));
    EXPECT_EQ (XdgFolders::configHome(), home.home().getChildFile (".config"));
}

TEST (XdgFolders, userFoldersComeFromTheEnvironmentThenUserDirsFileThenHome)
{
    corvane::test::ScopedTestHome home;
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("Music"));

    home.configHome().getChildFile ("user-dirs.dirs")
        .replaceWithText ("# written by xdg-user-dirs-update\n"
                          "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                          "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("Tunes"));
    EXPECT_EQ (XdgFolders::downloadsFolder(), juce::File ("/srv/incoming"));
    EXPECT_EQ (XdgFolders::desktopFolder(), home.home().getChildFile ("Desktop"));

    ::setenv ("XDG_MUSIC_DIR", "$HOME/FromEnv", 1);
    EXPECT_EQ (XdgFolders::musicFolder(), home.home().getChildFile ("FromEnv"));
}

TEST (XdgFolders, reportsGoToTheFirstExistingOfDownloadsDesktopAndHome)
{
    corvane::test::ScopedTestHome home;
    ::unsetenv ("XDG_DOWNLOAD_DIR");
    ::unsetenv ("XDG_DESKTOP_DIR");
    const auto downloads = home.home().getChildFile ("Downloads");
    const auto desktop = home.home().getChildFile ("Desktop");
    EXPECT_EQ (XdgFolders::reportsFolder(), home.home()) << "neither exists";
    ASSERT_TRUE (desktop.createDirectory());
    EXPECT_EQ (XdgFolders::reportsFolder(), desktop);
    ASSERT_TRUE (downloads.createDirectory());
    EXPECT_EQ (XdgFolders::reportsFolder(), downloads);
    ASSERT_TRUE (downloads.deleteRecursively());
    ASSERT_TRUE (downloads.replaceWithText ("a file, not a folder"));
    EXPECT_EQ (XdgFolders::reportsFolder(), desktop);
}

TEST (XdgFolders, runtimeFolderFallsBackToAnOwnerOnlyFolderWhenUnset)
{
    corvane::test::ScopedTestHome home;
    ::unsetenv ("XDG_RUNTIME_DIR");
    ::setenv ("TMPDIR", home.home().getFullPathName().toRawUTF8(), 1);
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
    const auto squatted = tmp.getChildFile ("corvane-" + juce::String ((int) ::getuid()));
    const auto elsewhere = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    enum class Squat { foreignFolder, symbolicLink };
    for (auto squat : { Squat::symbolicLink, Squat::foreignFolder })
    {
        squatted.deleteRecursively (false);
        if (squat == Squat::foreignFolder)
        {
            ASSERT_TRUE (squatted.createDirectory());
            ::chmod (squatted.getFullPathName().toRawUTF8(), 0777);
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
        EXPECT_FALSE (runtime.isAChildOf (elsewhere));
        EXPECT_TRUE (runtime.isDirectory());
        EXPECT_TRUE (runtime.isAChildOf (home.home()));

        struct stat info {};
        ASSERT_EQ (::lstat (runtime.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, ::geteuid());
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }
    ::unsetenv ("TMPDIR");
}
