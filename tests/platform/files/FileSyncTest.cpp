// Whole writes through short ones, and forcing a folder to disk.

#include "platform/files/FileSync.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace file_sync_test
{
using corvane::platform::FileSync;

TEST (FileSync, writeAllWritesEveryByteOrReportsAWriteTheDiskCutShort)
{
    corvane::test::ScopedTestHome home;
    struct Case
    {
        const char* text;
        bool written;
        const char* onDisk;
    };
    // With a 10-byte file limit a write of 16 bytes is cut to 10 and the
    // next one fails, as on a disk that fills up during the write.
    for (const auto& c : { Case { "0123456789", true, "0123456789" }, Case { "0123456789abcdef", false, "0123456789" } })
    {
        const auto file = home.home().getChildFile ("out-" + juce::String (c.written ? "whole" : "cut"));
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE (fd, 0);
        {
            corvane::test::ScopedFileSizeLimit limit (10);
            EXPECT_EQ (FileSync::writeAll (fd, c.text, std::strlen (c.text)), c.written) << c.text;
        }
        ::close (fd);
        EXPECT_EQ (file.loadFileAsString(), c.onDisk) << c.text;
    }
    EXPECT_FALSE (FileSync::writeAll (-1, "x", 1)) << "no descriptor";
}

TEST (FileSync, onlyAnExistingFolderIsForcedToDisk)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("plain.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_TRUE (FileSync::forceFolderToDisk (home.home()));
    EXPECT_FALSE (FileSync::forceFolderToDisk (file));
    EXPECT_FALSE (FileSync::forceFolderToDisk (home.home().getChildFile ("missing")));
}

TEST (FileSync, aFolderOnAFileSystemWithoutFolderSyncCountsAsForced)
{
    // /proc refuses fsync of its folders with EINVAL.
    const int fd = ::open ("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    const bool refused = ::fsync (fd) != 0 && errno == EINVAL;
    ::close (fd);
    if (! refused)
        GTEST_SKIP() << "/proc takes a folder sync here";
    EXPECT_TRUE (FileSync::forceFolderToDisk (juce::File ("/proc")));
}
} // namespace file_sync_test
