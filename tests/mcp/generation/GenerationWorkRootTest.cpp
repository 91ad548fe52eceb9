// The start-up sweep of stale generation work folders.

#include "mcp/generation/GenerationWorkRoot.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace generation_work_root_test
{
using namespace corvane::mcp;

juce::File makeCommandFolder (const juce::File& root, const juce::String& name, juce::int64 ageMs)
{
    const auto folder = root.getChildFile (name);
    // create() also makes the missing parent folders. It has to come before the time is set,
    // because adding an entry to a folder updates the folder's modification time.
    folder.getChildFile ("seed_snapshot.mid").create();
    folder.setLastModificationTime (juce::Time (juce::Time::currentTimeMillis() - ageMs));
    return folder;
}

TEST (GenerationWorkRoot, sweepsOnlyOldCommandFoldersOfThisUsersOwnRoot)
{
    corvane::test::ScopedTestHome home;
    const auto root = home.home().getChildFile ("corvane-1/corvane_mcp_gen");
    ASSERT_TRUE (GenerationWorkRoot::ensure (root));
    // A root that does not exist is nothing to sweep and not an error.
    EXPECT_EQ (cleanTempCommands (root.getChildFile ("missing"), 3600000), 0);

    // This one is five seconds over the one-hour limit, enough to count as old.
    const auto old = makeCommandFolder (root, "cmd_old", 3600000 + 5000);
    const auto fresh = makeCommandFolder (root, "cmd_fresh", 60000);
    // Two hours old but without the cmd_ prefix, so age alone is not enough.
    const auto other = makeCommandFolder (root, "keep_old", 7200000);
    // A plain file with the prefix and the oldest possible time stays, because only folders are
    // swept.
    const auto file = root.getChildFile ("cmd_file");
    file.create();
    file.setLastModificationTime (juce::Time (0));

    EXPECT_EQ (cleanTempCommands (root, 3600000), 1);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (fresh.exists());
    EXPECT_TRUE (other.exists());
    EXPECT_TRUE (file.exists());

    // A link out of the root is never followed, whatever its age.
    const auto outside = home.home().getChildFile ("precious");
    outside.getChildFile ("data.txt").create();
    outside.createSymbolicLink (root.getChildFile ("cmd_link"), true);
    // With an age limit of 0 the one-minute-old folder goes too, so only the link is spared by
    // something other than its age.
    EXPECT_EQ (cleanTempCommands (root, 0), 1);  // cmd_fresh
    EXPECT_TRUE (outside.getChildFile ("data.txt").exists());

    // A root others can enter (perhaps made by someone else) is left alone.
    const auto stale = makeCommandFolder (root, "cmd_stale", 7200000);
    ::chmod (root.getFullPathName().toRawUTF8(), 0777);
    EXPECT_EQ (cleanTempCommands (root, 3600000), 0);
    EXPECT_TRUE (stale.exists());
    // The same root is refused for new work, not only for the sweep.
    EXPECT_FALSE (GenerationWorkRoot::ensure (root));
}

TEST (GenerationWorkRoot, livesInThisUsersOwnTemporaryFolder)
{
    const auto root = GenerationWorkRoot::get();
    EXPECT_EQ (root.getFileName(), "corvane_mcp_gen");
    EXPECT_TRUE (root.getParentDirectory().getFileName().startsWith ("corvane-"));
}
} // namespace generation_work_root_test
