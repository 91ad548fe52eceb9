/*
 * Checks where the application's data, configuration and music folders lie and how they are made
 * on disk. The tests work in a ScopedTestHome, so the roots resolve inside a temporary home. Path
 * functions turn a root into file names without creating anything; the ensure functions take the
 * same root and make the folders. The runtime folder has an ensure call of its own, because its
 * permissions matter as well as its existence.
 */
#include "foundation/AppDataFolders.h"
#include "platform/files/OwnerOnly.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

TEST (AppDataFolders, rootsFollowTheUsersDataConfigAndMusicFolders)
{
    corvane::test::ScopedTestHome home;
    const auto music = home.home().getChildFile ("Tunes");
    ::setenv ("XDG_MUSIC_DIR", music.getFullPathName().toRawUTF8(), 1);

    const auto root = home.dataHome().getChildFile ("Corvane");
    EXPECT_EQ (getAppDataRoot(), root);
    EXPECT_EQ (getRoamingAppDataRoot(), home.configHome().getChildFile ("Corvane"));
    EXPECT_EQ (getGenerationsRoot(), music.getChildFile ("Corvane-Generations"));

    EXPECT_EQ (getLibraryDatabaseFile (root), root.getChildFile ("db/Corvane_Library.db"));
    EXPECT_EQ (getDrumMappingsFolder (root), root.getChildFile ("drum_mappings"));
    EXPECT_EQ (getPluginLogFile(), root.getChildFile ("logs/plugin.log"));

    // The path helpers never touch the disk.
    EXPECT_FALSE (root.exists());
}

TEST (AppDataFolders, ensureCreatesTheTreeAndLeavesAnExistingOneAlone)
{
    corvane::test::ScopedTestHome home;
    const auto root = getAppDataRoot();

    ASSERT_TRUE (ensureAppDataFolders (root));
    for (auto* name : { "db", "models", "transforms", "stack", "sets", "grooves" })
        EXPECT_TRUE (root.getChildFile (name).isDirectory()) << name;
    // These three are not part of what ensureAppDataFolders makes.
    for (auto* name : { "drum_mappings", "logs", "runtime" })
        EXPECT_FALSE (root.getChildFile (name).exists()) << name;

    // A file inside one of the folders would be lost if the second call made the tree anew.
    const auto kept = root.getChildFile ("db/keep.txt");
    ASSERT_TRUE (kept.replaceWithText ("x"));
    EXPECT_TRUE (ensureAppDataFolders (root));
    EXPECT_EQ (kept.loadFileAsString(), "x");
}

TEST (AppDataFolders, ensureStopsAtTheFirstFolderThatCannotBeCreated)
{
    // The order in which the folders are created, with the root itself at index 0.
    const char* order[] = { "", "db", "models", "transforms", "stack", "sets", "grooves" };

    for (int blocked = 0; blocked < 7; ++blocked)
    {
        corvane::test::ScopedTestHome home;
        const auto root = home.dataHome().getChildFile ("Corvane");
        const auto blocker = blocked == 0 ? root : root.getChildFile (order[blocked]);
        // A plain file under the folder's name makes creating it fail. Its parent has to exist
        // before that file can be written.
        ASSERT_TRUE (blocker.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (blocker.replaceWithText ("a file in the way"));

        EXPECT_FALSE (ensureAppDataFolders (root)) << order[blocked];
        for (int i = 1; i < 7; ++i)
        {
            if (i == blocked)
                continue;
            // With "transforms" (3) blocked, db and models exist, while stack, sets and grooves do
            // not.
            EXPECT_EQ (root.getChildFile (order[i]).isDirectory(), i < blocked)
                << "blocked " << order[blocked] << ", checking " << order[i];
        }
        EXPECT_TRUE (blocker.existsAsFile());
    }
}

TEST (AppDataFolders, theRuntimeFolderIsMadeOwnerOnlyAndAWideOneIsNarrowed)
{
    corvane::test::ScopedTestHome home;
    const auto root = home.dataHome().getChildFile ("Corvane");
    const auto runtime = getRuntimeFolder (root);
    EXPECT_EQ (runtime, root.getChildFile ("runtime"));

    ASSERT_TRUE (ensureRuntimeFolder (root));
    EXPECT_TRUE (runtime.isDirectory());
    EXPECT_TRUE (corvane::platform::OwnerOnly::isOwnerOnly (runtime));

    ::chmod (runtime.getFullPathName().toRawUTF8(), 0755);
    // Confirms that the folder really is too wide before the second call has to narrow it.
    EXPECT_FALSE (corvane::platform::OwnerOnly::isOwnerOnly (runtime));
    ASSERT_TRUE (ensureRuntimeFolder (root));
    EXPECT_TRUE (corvane::platform::OwnerOnly::isOwnerOnly (runtime));
}
