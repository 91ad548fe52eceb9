// Replacing a file through an exclusively created temporary file.

#include "platform/files/DurableFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace durable_file_test
{
using corvane::platform::DurableFile;

int modeOf (const juce::File& f)
{
    struct stat info {};
    ::stat (f.getFullPathName().toRawUTF8(), &info);
    return (int) (info.st_mode & 0777);
}

TEST (DurableFile, replacesTheTargetWithExactlyTheGivenModeAndRemovesALeftover)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("out.json");
    const auto temporary = home.home().getChildFile (".out.tmp");
    target.replaceWithText ("old");
    temporary.replaceWithText ("leftover");

    ASSERT_TRUE (DurableFile::writeThenRename (temporary, target, "new", 3, 0600));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (target), 0600);
    EXPECT_FALSE (temporary.exists());

    EXPECT_TRUE (DurableFile::replaceWithText (target, "text"));
    EXPECT_EQ (target.loadFileAsString(), "text");
}

TEST (DurableFile, aFailedWriteLeavesTheTargetAsItWas)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("out.json");
    target.replaceWithText ("kept");
    // The temporary file's folder does not exist: nothing can be created.
    const auto temporary = home.home().getChildFile ("missing/.out.tmp");
    EXPECT_FALSE (DurableFile::writeThenRename (temporary, target, "new", 3, 0600));
    EXPECT_EQ (target.loadFileAsString(), "kept");

    // A temporary name that is a folder cannot be replaced by the write.
    const auto folder = home.home().getChildFile ("busy.tmp");
    folder.createDirectory();
    EXPECT_FALSE (DurableFile::writeThenRename (folder, target, "new", 3, 0600));
    EXPECT_EQ (target.loadFileAsString(), "kept");
}
TEST (DurableFile, replacingKeepsTheTargetsPermissionsAndANewFileGets0644)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("set.json");
    ASSERT_TRUE (DurableFile::replaceWithText (target, "first"));
    EXPECT_EQ (modeOf (target), 0644);

    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (DurableFile::replaceWithText (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (modeOf (target), 0600);
    // Nothing but the target is left in the folder.
    EXPECT_EQ (home.home().findChildFiles (juce::File::findFiles, false, "*set.json*").size(), 1);
}
} // namespace durable_file_test
