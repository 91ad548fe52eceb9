// The session folders of the rhythm previews on a temporary data root: their
// place and names, the clean-up of other sessions idle for more than a day
// (links removed as links, unreadable entries left alone) and the keep-alive
// that stops a live session from looking idle.

#include "ui/rhythm/preview/RhythmPreviewPool.h"
#include "ui/rhythm/preview/RhythmSessionFolders.h"

#include "platform/files/FileStamps.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rhythm_session_folders_test
{
constexpr juce::int64 hourMs = 60 * 60 * 1000;
constexpr juce::int64 nowMs = 1'800'000'000'000;   // a fixed "now" in 2027

/** Sets an entry's own last-write time (a link's, not its target's). */
bool setOwnTime (const juce::File& entry, juce::int64 ms)
{
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t) (ms / 1000);
    times[1].tv_nsec = (long) (ms % 1000) * 1000000L;
    return ::utimensat (AT_FDCWD, entry.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

juce::File makeFile (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    return file;
}

/** A session folder with one generation and one row file, last written `ageMs` before now. */
juce::File makeSession (const juce::File& root, const juce::String& name, juce::int64 ageMs)
{
    const auto session = root.getChildFile (name);
    makeFile (session.getChildFile ("1").getChildFile ("maqsum.mid"));
    setOwnTime (session, nowMs - ageMs);
    return session;
}

struct Fixture
{
    corvane::test::ScopedTestHome home;
    juce::File root = rhythmSessionsRoot();
    juce::File outside = home.home().getChildFile ("outside");
};

TEST (RhythmSessionFolders, SessionsLiveBelowTheTransformsFolderUnderRandomNames)
{
    corvane::test::ScopedTestHome home;
    const RhythmSessionFolder a, b;

    EXPECT_EQ (a.getRoot(), home.dataHome().getChildFile ("Corvane/transforms/rhythm"));
    EXPECT_EQ (a.getFolder().getParentDirectory(), a.getRoot());
    for (const auto* session : { &a, &b })
    {
        const auto name = session->getFolder().getFileName();
        EXPECT_EQ (name.length(), 32) << name;
        EXPECT_TRUE (name.containsOnly ("0123456789abcdef")) << name;
    }
    EXPECT_NE (a.getFolder(), b.getFolder());
    EXPECT_EQ (a.generationFolder (4), a.getFolder().getChildFile ("4"));
    EXPECT_FALSE (a.getFolder().exists());   // made by the first job or touch

    struct Case
    {
        const char* base;
        bool preview;
        int revision;
        const char* name;
    };
    for (const auto& c : { Case { "maqsum", false, 0, "maqsum.mid" },
                           Case { "maqsum_companions", false, 0, "maqsum_companions.mid" },
                           Case { "simplify", true, 7, "simplify_preview.mid" },
                           Case { "simplify", true, 0, "simplify_preview.mid" },
                           Case { "simplify", false, 7, "simplify_7.mid" } })
        EXPECT_EQ (rhythmRowFileName (c.base, c.preview, c.revision), c.name) << c.base << " " << c.revision;
}

TEST (RhythmSessionFolders, CleanUpRemovesOtherSessionsIdleForMoreThanADay)
{
    Fixture f;
    const auto old = makeSession (f.root, "old", 25 * hourMs);
    const auto young = makeSession (f.root, "young", 23 * hourMs);
    const auto own = makeSession (f.root, "own", 48 * hourMs);

    corvane::test::ScopedLogCapture log;
    EXPECT_EQ (removeExpiredSessionFolders (f.root, own, nowMs), 1);

    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (young.getChildFile ("1/maqsum.mid").existsAsFile());
    EXPECT_TRUE (own.getChildFile ("1/maqsum.mid").existsAsFile());
    EXPECT_TRUE (log.contains ("RhythmTransform: removed 1 expired session directories"));

    // A root that does not exist yet is made, with the folder to keep, and
    // the count of nothing removed is logged too.
    f.root.deleteRecursively();
    log.clear();
    EXPECT_EQ (removeExpiredSessionFolders (f.root, own, nowMs), 0);
    EXPECT_TRUE (own.isDirectory());
    EXPECT_TRUE (log.contains ("RhythmTransform: removed 0 expired session directories"));
}

TEST (RhythmSessionFolders, CleanUpRemovesLinksAsLinksAndSkipsUnreadableEntries)
{
    Fixture f;
    const auto targetFile = makeFile (f.outside.getChildFile ("keep/song.mid"));
    const auto own = makeSession (f.root, "own", 0);

    // A link in "rhythm" to a folder elsewhere, idle for two days.
    const auto linkToFolder = f.root.getChildFile ("linked");
    ASSERT_TRUE (f.outside.getChildFile ("keep").createSymbolicLink (linkToFolder, false));
    ASSERT_TRUE (setOwnTime (linkToFolder, nowMs - 48 * hourMs));

    // An expired session whose generation folder holds links to a file and
    // to a folder elsewhere, and a file whose name is not UTF-8.
    const auto expired = f.root.getChildFile ("expired");
    makeFile (expired.getChildFile ("2/simplify_7.mid"));
    const auto rawName = expired.getChildFile ("2").getFullPathName().toStdString() + "/\xff\xfe.mid";
    const int raw = ::open (rawName.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE (raw, 0);
    ::close (raw);
    ASSERT_TRUE (targetFile.createSymbolicLink (expired.getChildFile ("2/file-link.mid"), false));
    ASSERT_TRUE (f.outside.getChildFile ("keep").createSymbolicLink (expired.getChildFile ("2/folder-link"), false));
    ASSERT_TRUE (setOwnTime (expired, nowMs - 30 * hourMs));

    // An old session whose attributes the probe cannot read.
    const auto unreadable = makeSession (f.root, "unreadable", 30 * hourMs);
    const RhythmEntryTimeProbe probe = [&] (const std::string& path) -> std::optional<juce::int64>
    {
        if (juce::String (path).endsWith ("/unreadable"))
            return std::nullopt;
        return corvane::platform::entryModificationTimeMs (path);
    };

    EXPECT_EQ (removeExpiredSessionFolders (f.root, own, nowMs, probe), 2);

    EXPECT_FALSE (linkToFolder.exists() || linkToFolder.isSymbolicLink());
    EXPECT_FALSE (expired.exists());
    EXPECT_TRUE (targetFile.existsAsFile());
    EXPECT_EQ (targetFile.loadFileAsString(), "x");
    EXPECT_TRUE (unreadable.getChildFile ("1/maqsum.mid").existsAsFile());
    EXPECT_TRUE (own.isDirectory());
}

TEST (RhythmSessionFolders, ALiveSessionIsTouchedHourlyAndOutlivesOtherPanelsCleanUps)
{
    Fixture f;
    juce::int64 clock = nowMs;
    RhythmSessionFolder live (f.root, [&clock] { return clock; });
    const auto other = f.root.getChildFile ("other");

    // The first call creates the folder and stamps it.
    ASSERT_TRUE (live.keepAlive());
    EXPECT_EQ (corvane::platform::fileModificationTimeMs (live.getFolder().getFullPathName()), nowMs);

    // Not again within the hour...
    ASSERT_TRUE (setOwnTime (live.getFolder(), nowMs - 30 * hourMs));
    clock = nowMs + RhythmSessionFolder::keepAliveIntervalMs - 1;
    EXPECT_FALSE (live.keepAlive());
    EXPECT_EQ (corvane::platform::fileModificationTimeMs (live.getFolder().getFullPathName()), nowMs - 30 * hourMs);

    // ...and at the hour, so another panel's clean-up a day later keeps it.
    clock = nowMs + RhythmSessionFolder::keepAliveIntervalMs;
    EXPECT_TRUE (live.keepAlive());
    EXPECT_EQ (removeExpiredSessionFolders (f.root, other, clock + rhythmSessionExpiryMs - 1), 0);
    EXPECT_TRUE (live.getFolder().isDirectory());
    EXPECT_EQ (removeExpiredSessionFolders (f.root, other, clock + rhythmSessionExpiryMs + 1), 1);
    EXPECT_FALSE (live.getFolder().exists());
}

TEST (RhythmSessionFolders, TheQueuedCleanUpRunsOnThePoolAndKeepsItsOwnSession)
{
    Fixture f;
    const auto old = makeSession (f.root, "old", 25 * hourMs);
    RhythmSessionFolder session (f.root, [] { return nowMs; });
    RhythmPreviewPool pool;

    session.queueCleanup (pool);
    ASSERT_TRUE (corvane::test::pumpUntil ([&pool] { return ! pool.isBusy(); }));
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (session.getFolder().isDirectory());
}
} // namespace rhythm_session_folders_test
