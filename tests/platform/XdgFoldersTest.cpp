#include "platform/XdgFolders.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
