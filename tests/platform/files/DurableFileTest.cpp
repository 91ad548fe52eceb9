// Replacing a file through an exclusively created temporary file.

#include "platform/files/DurableFile.h"

#include "support/ScopedFileSizeLimit.h"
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
// A copy cut short by a full disk is no stream error: the copy must see it
// and leave nothing behind, and a whole copy replaces a longer old target.
TEST (DurableFile, aCopyIsWholeOrNotThere)
{
    corvane::test::ScopedTestHome home;
    const auto source = home.home().getChildFile ("seed.mid");
    juce::MemoryBlock bytes;
    for (int i = 0; i < 500; ++i)   // less than one buffer of the stream: one write, cut short
        bytes.append ("0123456789", 10);
    ASSERT_TRUE (source.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto target = home.home().getChildFile ("copy.mid");
    target.replaceWithText (juce::String::repeatedString ("old", 4000));
    ASSERT_TRUE (DurableFile::copyWhole (source, target));
    EXPECT_EQ (target.getSize(), source.getSize());
    juce::MemoryBlock copied;
    target.loadFileAsData (copied);
    EXPECT_TRUE (copied == bytes);

    const auto cut = home.home().getChildFile ("cut.mid");
    {
        corvane::test::ScopedFileSizeLimit limit (1024);
        EXPECT_FALSE (DurableFile::copyWhole (source, cut));
    }
    EXPECT_FALSE (cut.exists());
    EXPECT_FALSE (DurableFile::copyWhole (home.home().getChildFile ("missing.mid"), cut));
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

// Callers name the temporary file when the write fails and the target when
// the rename does, so the two must not be mixed up; neither leaves the
// temporary file behind.
TEST (DurableFile, theOutcomeTellsAFailedWriteFromAFailedRename)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home();
    const auto temporary = folder.getChildFile ("part.tmp-1.mid");

    const auto written = folder.getChildFile ("part.mid");
    EXPECT_EQ (DurableFile::writeThenRenameWithOutcome (temporary, written, "MThd", 4, 0644),
               DurableFile::Outcome::written);
    EXPECT_EQ (written.loadFileAsString(), "MThd");

    {
        corvane::test::ScopedFileSizeLimit limit (2);
        EXPECT_EQ (DurableFile::writeThenRenameWithOutcome (temporary, folder.getChildFile ("cut.mid"), "MThd", 4, 0644),
                   DurableFile::Outcome::writeFailed);
    }
    EXPECT_FALSE (folder.getChildFile ("cut.mid").exists());
    EXPECT_FALSE (temporary.exists());

    // A folder that is not empty cannot be renamed over.
    const auto busy = folder.getChildFile ("busy.mid");
    ASSERT_TRUE (busy.getChildFile ("inside").create().wasOk());
    EXPECT_EQ (DurableFile::writeThenRenameWithOutcome (temporary, busy, "MThd", 4, 0644),
               DurableFile::Outcome::renameFailed);
    EXPECT_TRUE (busy.getChildFile ("inside").existsAsFile());
    EXPECT_FALSE (temporary.exists());
}
} // namespace durable_file_test
