// Whole writes through short ones, and forcing a folder to disk.

#include "platform/files/FileSync.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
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

void noteInterruption (int) {}

TEST (FileSync, writeAllGoesOnAfterAWriteASignalCutShort)
{
    // A write into a full pipe waits for the reader; a signal then ends it
    // early with only the bytes that fit, and the rest must follow.
    int ends[2] = { -1, -1 };
    ASSERT_EQ (::pipe (ends), 0);
    const int capacity = ::fcntl (ends[1], F_GETPIPE_SZ);
    ASSERT_GT (capacity, 0);
    std::string data ((size_t) capacity * 3, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (char) ('a' + i % 26);

    struct sigaction interrupting {}, previous {};
    interrupting.sa_handler = noteInterruption;   // no SA_RESTART: the write returns
    sigemptyset (&interrupting.sa_mask);
    ASSERT_EQ (::sigaction (SIGUSR1, &interrupting, &previous), 0);

    bool written = false;
    std::thread writer ([&] {
        written = FileSync::writeAll (ends[1], data.data(), data.size());
        ::close (ends[1]);
    });
    // Once the pipe is full the writer waits inside its first write.
    int waiting = 0;
    for (int spins = 0; waiting < capacity && spins < 100000; ++spins)
    {
        ::ioctl (ends[0], FIONREAD, &waiting);
        if (waiting < capacity)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    EXPECT_EQ (waiting, capacity);
    ::pthread_kill (writer.native_handle(), SIGUSR1);

    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read (ends[0], buffer, sizeof (buffer))) != 0;)
        if (got > 0)
            received.append (buffer, (size_t) got);
        else if (errno != EINTR)
            break;
    writer.join();
    ::close (ends[0]);
    ::sigaction (SIGUSR1, &previous, nullptr);

    EXPECT_TRUE (written);
    EXPECT_EQ (received.size(), data.size());
    EXPECT_TRUE (received == data) << "every byte once, in order";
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
