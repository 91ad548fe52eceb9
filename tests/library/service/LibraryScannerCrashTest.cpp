// A scan killed at a random moment must leave a library that opens, passes
// its integrity check and holds no half-written file, and the next scan must
// finish the work. The scan runs in a real child process (this executable
// again, running the disabled test ScanCrashChild.DISABLED_Main) that is
// killed with SIGKILL.

#include "ScannerTestSupport.h"

#include <gtest/gtest.h>

#include <random>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace corvane::test;

namespace
{
constexpr const char* childDatabaseVariable = "CORVANE_TEST_SCAN_CHILD_DATABASE";

/** This executable as the scanning child; its standard output is a pipe. */
struct ScanChild
{
    explicit ScanChild (const juce::File& database)
    {
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;

        std::vector<std::string> envStrings;
        for (char** e = environ; *e != nullptr; ++e)
            envStrings.emplace_back (*e);
        envStrings.push_back (std::string (childDatabaseVariable) + "=" + database.getFullPathName().toStdString());
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        std::vector<std::string> argStrings { exe, "--gtest_filter=ScanCrashChild.DISABLED_Main",
                                              "--gtest_also_run_disabled_tests" };

        std::vector<char*> envp, argv;
        for (auto& s : envStrings)
            envp.push_back (s.data());
        envp.push_back (nullptr);
        for (auto& s : argStrings)
            argv.push_back (s.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
        if (::posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
        output = ::fdopen (fds[0], "r");
    }

    ~ScanChild()
    {
        kill();
        if (output != nullptr)
            ::fclose (output);
    }

    bool waitForLine (const char* wanted)
    {
        char buffer[4096];
        while (output != nullptr && std::fgets (buffer, sizeof (buffer), output) != nullptr)
            if (juce::String (buffer).startsWith (wanted))
                return true;
        return false;
    }

    void kill()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            int status = 0;
            ::waitpid (pid, &status, 0);
            pid = -1;
        }
    }

    pid_t pid = -1;
    FILE* output = nullptr;
};

/** What a killed scan may leave: whole batches or nothing. */
void expectLibraryIntact (const juce::File& database, int run)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (database.getFullPathName())) << "run " << run;
    db.withConnection ([run] (sqlite3* c)
    {
        auto count = [c] (const char* sql)
        {
            ScopedStatement s (c, sql);
            return s && s.step() == SQLITE_ROW ? s.columnInt64 (0) : -1;
        };
        ScopedStatement check (c, "PRAGMA integrity_check");
        ASSERT_EQ (check.step(), SQLITE_ROW);
        EXPECT_EQ (check.columnText (0), "ok") << "run " << run;

        EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files m WHERE "
                          "NOT EXISTS (SELECT 1 FROM midi_fingerprints f WHERE f.file_id = m.id) OR "
                          "NOT EXISTS (SELECT 1 FROM galaxy_vectors g WHERE g.file_id = m.id)"),
                   0)
            << "a file row without its similarity data, run " << run;
        EXPECT_EQ (count ("SELECT COUNT(*) FROM watched_folders w WHERE w.last_scan > 0 AND "
                          "w.file_count <> (SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = w.id)"),
                   0)
            << "a folder count from another batch than its rows, run " << run;
    });
}
} // namespace

TEST (ScanCrashChild, DISABLED_Main)
{
    const auto database = juce::SystemStats::getEnvironmentVariable (childDatabaseVariable, {});
    if (database.isEmpty())
        GTEST_SKIP();

    LibraryScanner scanner { juce::File (database) };
    scanner.requestScanAll (0);
    std::printf ("child:scanning\n");
    std::fflush (stdout);
    while (scanner.isRunning())
        juce::Thread::sleep (5);
    std::printf ("child:done\n");
    std::fflush (stdout);
}

TEST (LibraryScannerCrash, aScanKilledAtAnyMomentLeavesAWholeLibraryAndTheNextScanFinishesIt)
{
    ScannerHarness h;
    constexpr int folders = 6, filesPerFolder = 40;
    for (int f = 0; f < folders; ++f)
    {
        juce::File folder;
        h.addFolder ("folder" + juce::String (f), &folder);
        for (int i = 0; i < filesPerFolder; ++i)
            writeMidi (folder, "f" + juce::String (i) + ".mid", simpleSong (80.0 + i, 40 + (i + f) % 40));
    }
    h.scanner.reset(); // the children own the library now
    h.setup.execSqlLogged ("PRAGMA wal_checkpoint(TRUNCATE)");

    const auto seed = (unsigned) juce::Time::currentTimeMillis();
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> killAfterMs (0, 400);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    int killedMidway = 0;
    for (int run = 0; run < 5; ++run)
    {
        ScanChild child (h.databaseFile);
        ASSERT_GT (child.pid, 0);
        ASSERT_TRUE (child.waitForLine ("child:scanning"));
        juce::Thread::sleep (killAfterMs (random));
        child.kill();
        expectLibraryIntact (h.databaseFile, run);
        if (h.scalar ("SELECT COUNT(*) FROM midi_files") < folders * filesPerFolder)
            ++killedMidway;
    }

    LibraryScanner scanner (h.databaseFile);
    std::vector<LibraryScanner::Completion> completions;
    scanner.setOnComplete ([&] (const LibraryScanner::Completion& c) { completions.push_back (c); });
    scanner.requestScanAll (0);
    ASSERT_TRUE (pumpUntil ([&] { return completions.size() == 1; }, 60000));
    EXPECT_TRUE (completions[0].success);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), folders * filesPerFolder);
    expectLibraryIntact (h.databaseFile, -1);
    RecordProperty ("killedMidway", killedMidway);
}
