// Last-write times in milliseconds and sizes, read the way the scanner and
// the split cache compare files.

#include "platform/files/FileStamps.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_stamps_test
{
using namespace corvane::platform;

bool setModificationTime (const juce::File& file, time_t seconds, long nanoseconds)
{
    const struct timespec times[2] { { seconds, nanoseconds }, { seconds, nanoseconds } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

// The milliseconds are kept (juce::File drops them) and cut, never rounded
// up into the next second; links are followed; what cannot be read gives 0.
TEST (FileStamps, MillisecondTimesAndSizesOfWhatAPathNames)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("folder");
    const auto file = folder.getChildFile ("song.mid");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    ASSERT_TRUE (setModificationTime (file, 1700000000, 123456789));
    ASSERT_TRUE (setModificationTime (folder, 1600000000, 999999999));

    const auto link = home.home().getChildFile ("link.mid");
    const auto dangling = home.home().getChildFile ("dangling.mid");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/nonexistent/target.mid", dangling.getFullPathName().toRawUTF8()), 0);

    struct Case { const char* what; juce::String path; juce::int64 timeMs, size; bool danglingLink; };
    const Case cases[] = {
        { "file", file.getFullPathName(), 1700000000123, 10, false },
        { "folder", folder.getFullPathName(), 1600000000999, 0, false },
        { "link", link.getFullPathName(), 1700000000123, 10, false },
        { "dangling link", dangling.getFullPathName(), 0, 0, true },
        { "missing", home.home().getChildFile ("missing.mid").getFullPathName(), 0, 0, false },
        { "empty", {}, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (fileModificationTimeMs (c.path), c.timeMs);
        EXPECT_EQ (fileSizeBytes (c.path), c.size);
        EXPECT_EQ (isDanglingLink (c.path), c.danglingLink);
    }
}
} // namespace file_stamps_test
