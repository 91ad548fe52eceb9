/*
 * Builds diagnostic reports inside a temporary folder tree and checks what ends up in the zip.
 * World supplies a request whose folders, journal tool, clock, system facts and file reader are
 * all set by the test, so names and texts can be compared exactly. The collecting steps are also
 * called on their own, with a staging folder made by the test. DiagnosticReportJob is run with
 * recorded dialogs; it builds on a worker and delivers its result through the message queue, so
 * those tests pump messages. Whether a report succeeds, fails or is dropped, its staging folder
 * must be gone afterwards.
 */
#include "ui/settings/support/DiagnosticReport.h"
#include "ui/settings/support/DiagnosticReportJob.h"

#include "platform/TimedCommand.h"
#include "platform/files/FileStamps.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "platform/ProcessInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace DiagnosticReportTest
{
constexpr juce::int64 hourMs = 3600000;

// 5 Dec 2026, 3:04:05 pm local time.
juce::int64 reportTimeMs()
{
    // juce::Time counts months from 0, so 11 is December. The time is local because the zip's name
    // and the report's text are expected in local time.
    return juce::Time (2026, 11, 5, 15, 4, 5, 0, true).toMilliseconds();
}

juce::File writeFile (const juce::File& file, const juce::String& text, juce::int64 modifiedMs)
{
    file.getParentDirectory().createDirectory();
    // The explicit "\n" keeps line ends as given. JUCE would otherwise write CRLF, and a carriage
    // return after "#!/bin/sh" would stop the tool scripts from starting.
    file.replaceWithText (text, false, false, "\n");
    // Comes last, because writing the file sets its modification time anew.
    corvane::platform::setModificationTimeMs (file.getFullPathName(), modifiedMs);
    return file;
}

// A sparse file of the given size whose first bytes are the text.
juce::File writeSized (const juce::File& file, juce::int64 size, const juce::String& text, juce::int64 modifiedMs)
{
    writeFile (file, text, modifiedMs);
    // truncate lengthens the file with zero bytes without filling the disk, and a size of 0
    // empties it.
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
    // Changing the size has also changed the modification time, so the wanted one is set again.
    corvane::platform::setModificationTimeMs (file.getFullPathName(), modifiedMs);
    return file;
}

// The spaces round the CPU name are there to be trimmed: the report shows "Test CPU 3000". The
// memory is 8 * 1024 MiB, which it shows as "8 GB".
DiagnosticSystemFacts testFacts()
{
    DiagnosticSystemFacts facts;
    facts.operatingSystem = "TestOS 1";
    facts.cpuModel = "  Test CPU 3000 ";
    facts.logicalCpus = 8;
    facts.memoryBytes = 8LL * 1024 * 1048576;
    facts.juceVersion = "JUCE v7.0.5";
    facts.buildMode = "Standalone";
    facts.displays.add ("main: total 0 0 1280 800 | usable 0 0 1280 760 | scale 1.00 | dpi 96");
    return facts;
}

/** A temporary world: data files, DAW and crash folders, a journal tool that
    prints two entries (one about the program) and the arguments it got, and
    an existing Downloads folder. */
struct World
{
    // Stays first, since the members below are built from it in the order of their declaration.
    corvane::test::ScopedTestHome home;
    juce::File root = home.home().getChildFile ("world");
    juce::File downloads = root.getChildFile ("Downloads");
    juce::File staging = root.getChildFile ("tmp");
    juce::File journalTool = root.getChildFile ("journal-tool");
    std::vector<juce::File> readFiles;
    // Guards readFiles, because one test builds two reports from the same World on two threads.
    std::mutex readLock;

    // Only the Downloads and staging folders and the journal tool are made. The log, settings and
    // crash sources are missing until a test writes them, so a report also has to cope with absent
    // folders.
    World()
    {
        downloads.createDirectory();
        staging.createDirectory();
        // The loop leaves the tool's last argument in $last, and the third entry shows it. That
        // entry does not name the program, so it should be filtered out of the report.
        writeFile (journalTool,
                   "#!/bin/sh\n"
                   "for a; do last=$a; done\n"
                   "echo '{\"MESSAGE\":\"Process 42 (CorvaneRadude) dumped core.\"}'\n"
                   "echo '{\"MESSAGE\":\"Process 43 (other) dumped core.\"}'\n"
                   "echo \"{\\\"MESSAGE\\\":\\\"args: $last\\\"}\"\n",
                   reportTimeMs());
        // A newly written text file is not executable, and the tool is started directly as a
        // program.
        journalTool.setExecutePermission (true);
    }

    // Each call returns a separate request, so a test can change its copy. The reader holds a
    // pointer to this World, which must therefore outlive the request and any report still being
    // built from it.
    DiagnosticReportRequest request()
    {
        DiagnosticReportRequest r;
        auto& s = r.sources;
        // The first value of each pair is the name the file gets inside the zip.
        s.programFiles = { { "plugin.log", root.getChildFile ("data/logs/plugin.log") },
                           { "settings.json", root.getChildFile ("data/settings.json") },
                           { "activity.log", root.getChildFile ("data/logs/activity.log") } };
        // The last field narrows a source by path. With "Studio One" a log below "Studio One 6" is
        // taken and one below "Notion" is not; Bitwig's is empty and excludes nothing.
        s.dawLogs = { { "Bitwig", root.getChildFile ("bitwig/log"), "*.log", {} },
                      { "StudioOne", root.getChildFile ("presonus"), "*.log", "Studio One" } };
        s.crashFolders = { { "CrashDump_", root.getChildFile ("coredump"), "core.*" },
                           { "Crash_", root.getChildFile ("crash"), "*.crash" } };
        s.journalCommand = { journalTool.getFullPathName() };
        s.toolTimeLimitMs = 10000;
        s.downloads = downloads;
        s.fallbackDownloads = root.getChildFile ("home-downloads");
        s.stagingParent = staging;
        // Notes the file and then calls the real reader, so a test can see which files were opened
        // while the contents stay genuine. The lock is held only for the note, not during the
        // read.
        s.readBounded = [this] (const juce::File& f, juce::int64 max)
        {
            {
                const std::lock_guard<std::mutex> lock (readLock);
                readFiles.push_back (f);
            }
            return DiagnosticSources::readAtMost (f, max);
        };
        r.facts = testFacts();
        // The clock stands still, so two reports get the same second and compete for the same zip
        // name.
        r.nowMs = [] { return reportTimeMs(); };
        return r;
    }
};

std::map<juce::String, juce::String> zipContents (const juce::File& zip)
{
    std::map<juce::String, juce::String> contents;
    juce::ZipFile archive (zip);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (i));
        // An entry that cannot be opened gets a marker text, so it fails a comparison instead of
        // ending the test on a null stream.
        contents[archive.getEntry (i)->filename] = in != nullptr ? in->readEntireStreamAsString() : "<unreadable>";
    }
    return contents;
}

bool everyLineEndsInCrLf (const juce::String& text)
{
    // Once all CRLF pairs are removed, no single CR or LF may remain. "a\nb\r\n" ends correctly
    // but leaves "a\nb", so it is refused.
    return text.endsWith ("\r\n") && text.replace ("\r\n", "").indexOfChar ('\n') < 0 && text.replace ("\r\n", "").indexOfChar ('\r') < 0;
}

// Runs the whole report once and checks everything it leaves behind, then runs it again in the
// same second.
TEST (DiagnosticReport, packsTheProgramFilesSystemTextAndJournalIntoANamedZipAndRemovesTheStaging)
{
    World world;
    const auto now = reportTimeMs();
    writeFile (world.root.getChildFile ("data/logs/plugin.log"), "plugin line", now);
    writeFile (world.root.getChildFile ("data/settings.json"), "{}", now);
    // activity.log does not exist: no entry.

    const auto result = buildDiagnosticReport (world.request());
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.zip, world.downloads.getChildFile ("Corvane_Diagnostic_2026-12-05_15-04-05.zip"));

    const auto contents = zipContents (result.zip);
    std::set<juce::String> names;
    for (const auto& [name, text] : contents)
        names.insert (name);
    // The exact set is compared, so an unexpected extra entry fails as well as a missing one. The
    // DAW and crash folders do not exist here and add nothing.
    EXPECT_EQ (names, (std::set<juce::String> { "Corvane_Diagnostic.txt", "Journal_Corvane.txt", "plugin.log", "settings.json" }));
    EXPECT_EQ (contents.at ("plugin.log"), "plugin line");

    const auto& system = contents.at ("Corvane_Diagnostic.txt");
    EXPECT_EQ (system, "Corvane Diagnostic Report\r\n"
                       "Generated: 5 Dec 2026 3:04:05pm\r\n"
                       "\r\n"
                       "OS: TestOS 1\r\n"
                       "CPU: Test CPU 3000 (8 cores)\r\n"
                       "RAM: 8 GB\r\n"
                       "JUCE: JUCE v7.0.5\r\n"
                       "Build: Standalone\r\n"
                       "Screens (logical pixels):\r\n"
                       "  main: total 0 0 1280 800 | usable 0 0 1280 760 | scale 1.00 | dpi 96\r\n");

    const auto& journal = contents.at ("Journal_Corvane.txt");
    EXPECT_TRUE (everyLineEndsInCrLf (journal)) << journal;
    // Of the tool's three entries only the first names the program. It is kept as its message
    // followed by a blank line.
    EXPECT_EQ (journal, "Process 42 (CorvaneRadude) dumped core.\r\n\r\n");
    EXPECT_FALSE (journal.contains ("(other)"));
    EXPECT_FALSE (journal.contains ("args:")) << "a line without the program's name is kept";

    EXPECT_TRUE (world.staging.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_EQ (world.downloads.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
        << "a temporary file stays beside the zip";

    // A second report of the same second keeps the first zip.
    const auto second = buildDiagnosticReport (world.request());
    ASSERT_TRUE (second.ok);
    // The name is already taken, so the new zip gets "_2" instead of replacing the older one.
    EXPECT_EQ (second.zip.getFileName(), "Corvane_Diagnostic_2026-12-05_15-04-05_2.zip");
    EXPECT_TRUE (result.zip.existsAsFile());
}

TEST (DiagnosticReport, twoReportsOfTheSameSecondNeverWriteIntoOneFile)
{
    World world;
    writeFile (world.root.getChildFile ("data/logs/plugin.log"), "plugin line", reportTimeMs());
    // Another writer's partial zip under the name a report would take if
    // names were made from the zip's name alone.
    const auto othersPartial = writeFile (world.downloads.getChildFile (".Corvane_Diagnostic_2026-12-05_15-04-05.zip.partial"),
                                          "another writer", reportTimeMs());

    DiagnosticReportResult results[2];
    {
        // Both threads use the same World, but each builds from its own request; the recorded
        // reads are the only state they both write, and that is locked.
        std::thread first ([&] { results[0] = buildDiagnosticReport (world.request()); });
        std::thread second ([&] { results[1] = buildDiagnosticReport (world.request()); });
        first.join();
        second.join();
    }
    ASSERT_TRUE (results[0].ok);
    ASSERT_TRUE (results[1].ok);
    EXPECT_NE (results[0].zip, results[1].zip);
    for (const auto& r : results)
    {
        const auto contents = zipContents (r.zip);
        // The three entries are plugin.log, the system text and the journal. Two writers sharing
        // one partial file would damage or mix them.
        EXPECT_EQ (contents.size(), 3u) << r.zip.getFileName();
        EXPECT_EQ (contents.count ("plugin.log") == 1 ? contents.at ("plugin.log") : juce::String(), "plugin line");
    }
    EXPECT_EQ (othersPartial.loadFileAsString(), "another writer");
    // Two finished zips and the other writer's partial file; neither report may leave a temporary
    // file of its own.
    EXPECT_EQ (world.downloads.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 3);
}

TEST (DiagnosticReport, dawLogsAreTakenFromTheLastTwoDaysBelowTheSizeLimitAndTheRightPath)
{
    World world;
    const auto now = reportTimeMs();
    const auto bitwig = world.root.getChildFile ("bitwig/log");
    const auto presonus = world.root.getChildFile ("presonus");
    struct Case
    {
        juce::File file;
        juce::int64 size;
        juce::int64 ageMs;
        const char* entry;   // empty: left out
    };
    // The limits are tested on both sides: 47 hours is inside the two days and 49 is outside,
    // 2097151 bytes is taken and 2097152 is not. Subfolders are searched too, but the entry is
    // only the source's name, an underscore and the file's name, as in "Bitwig_below.log".
    const Case cases[] = {
        { bitwig.getChildFile ("engine.log"), 100, 47 * hourMs, "Bitwig_engine.log" },
        { bitwig.getChildFile ("old/BitwigStudio.log"), 100, 49 * hourMs, "" },
        { bitwig.getChildFile ("big/limit.log"), 2097152, hourMs, "" },
        { bitwig.getChildFile ("big/below.log"), 2097151, hourMs, "Bitwig_below.log" },
        { bitwig.getChildFile ("notes.txt"), 100, hourMs, "" },
        { presonus.getChildFile ("Studio One 6/x64/studio.log"), 100, hourMs, "StudioOne_studio.log" },
        { presonus.getChildFile ("Notion/x64/notion.log"), 100, hourMs, "" },
    };
    for (const auto& c : cases)
        writeSized (c.file, c.size, "log of " + c.file.getFileName(), now - c.ageMs);
    // Links are not the DAW's logs: neither a linked file nor a linked folder
    // is taken.
    const auto outside = world.root.getChildFile ("outside");
    writeFile (outside.getChildFile ("private.log"), "private", now - hourMs);
    // The linked file is recent, small and ends in .log, so being reached through a link is the
    // only thing that keeps it out.
    ASSERT_TRUE (outside.getChildFile ("private.log").createSymbolicLink (bitwig.getChildFile ("linked.log"), true));
    ASSERT_TRUE (outside.createSymbolicLink (bitwig.getChildFile ("linked-folder"), true));

    const auto staging = world.staging.getChildFile ("daw");
    staging.createDirectory();
    // The loop binds to a member of the temporary request, and that keeps the whole request alive
    // until the loop ends.
    for (const auto& source : world.request().sources.dawLogs)
        copyRecentDawLogs (source, staging, now - DiagnosticLimits::dawLogWindowMs);

    std::set<juce::String> expected, copied;
    for (const auto& c : cases)
        if (*c.entry != 0)
            expected.insert (c.entry);
    for (const auto& f : staging.findChildFiles (juce::File::findFiles, false))
        copied.insert (f.getFileName());
    EXPECT_EQ (copied, expected);
}

// Keeps two expectations apart: which files reach the zip, and which files may be opened at all. A
// file outside the size or age limits must be turned away from its metadata, before the reader
// sees it.
TEST (DiagnosticReport, crashFilesAreSizeCheckedBeforeTheyAreReadAndMustNameTheProgram)
{
    World world;
    const auto now = reportTimeMs();
    const auto dumps = world.root.getChildFile ("coredump");
    const auto reports = world.root.getChildFile ("crash");
    struct Case
    {
        juce::File file;
        juce::int64 size;
        juce::int64 ageMs;
        const char* text;
        const char* entry;   // empty: left out
        bool read;           // the reader may see it
    };
    // Exactly 5242880 bytes is still taken, one byte more is not even read, and neither is an
    // empty file. A dump whose name holds the program's name is copied whatever its content. Other
    // dumps are read and need "Corvane" in their bytes, spelt with the capital: the Bitwig dump
    // that holds "corvane.vst3" is read but left out.
    const Case cases[] = {
        { dumps.getChildFile ("core.CorvaneRadude.1000.b.42.1.zst"), 4096, hourMs, "\x28\xb5", "CrashDump_core.CorvaneRadude.1000.b.42.1.zst", true },
        { dumps.getChildFile ("core.CorvaneRadude.1000.b.43.1.zst"), 0, hourMs, "", "", false },
        { dumps.getChildFile ("core.CorvaneRadude.1000.b.44.1.zst"), 5242881, hourMs, "x", "", false },
        { dumps.getChildFile ("core.CorvaneRadude.1000.b.45.1"), 5242880, hourMs, "x", "CrashDump_core.CorvaneRadude.1000.b.45.1", true },
        { dumps.getChildFile ("core.CorvaneRadude.1000.b.46.1.zst"), 100, 8 * 24 * hourMs, "x", "", false },
        { dumps.getChildFile ("core.bitwig.1000.b.47.1"), 100, hourMs, "ELF /usr/lib/vst3/Corvane.vst3", "CrashDump_core.bitwig.1000.b.47.1", true },
        { dumps.getChildFile ("core.bitwig.1000.b.48.1"), 100, hourMs, "ELF /usr/lib/vst3/corvane.vst3", "", true },
        { reports.getChildFile ("_usr_bin_Corvane.1000.crash"), 100, hourMs, "ExecutablePath: /usr/bin/Corvane", "Crash__usr_bin_Corvane.1000.crash", true },
        { reports.getChildFile ("_usr_bin_ardour.1000.crash"), 100, hourMs, "ExecutablePath: /usr/bin/ardour", "", true },
        { reports.getChildFile ("notes.txt"), 100, hourMs, "Corvane", "", false },
    };
    for (const auto& c : cases)
        writeSized (c.file, c.size, c.text, now - c.ageMs);
    // The crash folders are shared with other users: a link named like a
    // dump must not bring one of this user's files into the zip, and a FIFO
    // must not block the report.
    const auto secret = writeFile (world.root.getChildFile ("private/id_key"), "Corvane secret", now - hourMs);
    // Both the link's name and the target's text hold the program's name, so no check but the one
    // for links can keep this file out.
    ASSERT_TRUE (secret.createSymbolicLink (reports.getChildFile ("_usr_bin_Corvane.1001.crash"), true));
    // Nothing ever writes to this FIFO, so opening it for reading in the ordinary way would wait
    // for good.
    ASSERT_EQ (::mkfifo (reports.getChildFile ("_usr_bin_Corvane.1002.crash").getFullPathName().toRawUTF8(), 0600), 0);

    const auto request = world.request();
    const auto staging = world.staging.getChildFile ("crash");
    staging.createDirectory();
    // The recording reader is passed on, which is how world.readFiles comes to list what was
    // opened.
    for (const auto& source : request.sources.crashFolders)
        collectCrashFiles (source, staging, now - DiagnosticLimits::crashWindowMs, request.sources.readBounded);

    std::set<juce::String> expected, copied, expectedReads, reads;
    for (const auto& c : cases)
    {
        if (*c.entry != 0)
            expected.insert (c.entry);
        if (c.read)
            expectedReads.insert (c.file.getFileName());
    }
    for (const auto& f : staging.findChildFiles (juce::File::findFiles, false))
        copied.insert (f.getFileName());
    for (const auto& f : world.readFiles)
        reads.insert (f.getFileName());
    EXPECT_EQ (copied, expected);
    // The link and the FIFO are in no row, so this also shows that they never reached the reader.
    EXPECT_EQ (reads, expectedReads);
    // The file at the limit has to arrive whole, not cut off.
    EXPECT_EQ (staging.getChildFile ("CrashDump_core.CorvaneRadude.1000.b.45.1").getSize(), 5242880);
}

// Two systemd-coredump entries as journalctl --output=json --all wrote them
// (shortened): the DAW crashed in the plugin, so only the stack trace names
// the program; then an unrelated crash, and a message given as bytes (the
// last not valid UTF-8).
const char* const recordedJournal =
    R"j({"__REALTIME_TIMESTAMP":"1764928805000000","SYSLOG_IDENTIFIER":"systemd-coredump","_PID":"9","MESSAGE":"Process 4242 (bitwig-studio) of user 1000 dumped core.\n\nModule libCorvaneRadude.so without build-id.\nStack trace of thread 4250:\n#0  0x00007f1c2a3b4c5d _ZN7corvane6Engine4tickEv (libCorvaneRadude.so + 0x1c5d)\n#1  0x00007f1c2a3b1000 n/a (libc.so.6 + 0x94ac3)\n"})j" "\n"
    R"j({"__REALTIME_TIMESTAMP":"1764925205000000","SYSLOG_IDENTIFIER":"systemd-coredump","MESSAGE":"Process 77 (ardour) of user 1000 dumped core.\n\nStack trace of thread 77:\n#0  0x0000 n/a (libc.so.6 + 0x1)"})j" "\n"
    R"j({"SYSLOG_IDENTIFIER":"systemd-coredump","MESSAGE":[80,114,111,99,101,115,115,32,53,32,40,67,111,114,118,97,110,101,41,10,35,48,32,255]})j" "\n"
    R"j({"SYSLOG_IDENTIFIER":"systemd-coredump","MESSAGE":null})j" "\n";

TEST (DiagnosticReport, theBoundedReaderReadsOnlyRegularFilesAndNeverPastTheLimit)
{
    World world;
    const auto folder = world.root.getChildFile ("reads");
    const auto small = writeFile (folder.getChildFile ("small"), "0123456789", reportTimeMs());
    const auto link = folder.getChildFile ("link");
    // The link's target is a regular file that can be read directly, so a refusal can only be due
    // to the link.
    ASSERT_TRUE (small.createSymbolicLink (link, true));
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);   // no writer: a blocking read would hang

    struct Case
    {
        juce::File file;
        juce::int64 maxBytes;
        const char* expected;   // null: refused
    };
    // A file as long as the limit comes back whole. With a limit of 4 the ten bytes give five, so
    // a caller has to compare the length with its limit to know that the file was too long.
    const Case cases[] = {
        { small, 100, "0123456789" },
        { small, 10, "0123456789" },
        { small, 4, "01234" },   // one byte past the limit shows the file is too long
        { link, 100, nullptr },
        { fifo, 100, nullptr },
        { folder, 100, nullptr },
        { folder.getChildFile ("missing"), 100, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto bytes = DiagnosticSources::readAtMost (c.file, c.maxBytes);
        // Refusal and content are told apart by the optional, so a refused file cannot pass for an
        // empty one.
        ASSERT_EQ (bytes.has_value(), c.expected != nullptr) << c.file.getFileName() << " " << c.maxBytes;
        if (bytes)
        {
            EXPECT_EQ (bytes->toString(), c.expected) << c.file.getFileName() << " " << c.maxBytes;
        }
    }
}

TEST (DiagnosticReport, theJournalFileKeepsWholeEntriesThatNameTheProgram)
{
    corvane::platform::TimedCommandResult run;
    run.outcome = corvane::platform::TimedCommandResult::Outcome::finished;
    run.output.append (recordedJournal, strlen (recordedJournal));
    const auto text = journalReportText (run, "journalctl", 10000);

    // The journal gives microseconds: 1764928805000000 there is 1764928805000 milliseconds here.
    // The heading goes through the same formatter because its text depends on the local time zone.
    const auto time = formatDiagnosticTime (juce::Time (1764928805000));
    // The message's first line names only the DAW. The entry counts because a later line names the
    // program, and then all its lines are kept.
    EXPECT_TRUE (text.startsWith (time + "\nProcess 4242 (bitwig-studio) of user 1000 dumped core.\n\n"
                                         "Module libCorvaneRadude.so without build-id.\n"
                                         "Stack trace of thread 4250:\n"
                                         "#0  0x00007f1c2a3b4c5d _ZN7corvane6Engine4tickEv (libCorvaneRadude.so + 0x1c5d)\n"
                                         "#1  0x00007f1c2a3b1000 n/a (libc.so.6 + 0x94ac3)\n\n"))
        << text;
    EXPECT_FALSE (text.contains ("ardour"));
    // Only the start of this message is compared, because its last byte is not valid UTF-8.
    EXPECT_TRUE (text.contains ("\nProcess 5 (Corvane)\n#0 ")) << "a message given as bytes";
    EXPECT_EQ (text.indexOf ("Process 4242"), text.lastIndexOf ("Process 4242"));
}

TEST (DiagnosticReport, theJournalFileSaysWhyItHoldsNoEntry)
{
    using corvane::platform::TimedCommandResult;
    // Makes a finished tool run out of an outcome and a text, so the wording is tested without
    // starting a process.
    const auto run = [] (TimedCommandResult::Outcome outcome, const char* output)
    {
        TimedCommandResult r;
        r.outcome = outcome;
        r.output.append (output, strlen (output));
        return r;
    };
    struct Case
    {
        TimedCommandResult run;
        const char* expected;
    };
    // A timeout wins over any output, even a line that names the program. When the output was too
    // large, its complete lines are still used and the last one, cut in the middle, is dropped.
    // The name is matched without regard to case, so "CORVANE" counts, and the spaces at the end
    // of that message are trimmed. A line that is not JSON is skipped even though it holds the
    // name.
    const Case cases[] = {
        { run (TimedCommandResult::Outcome::couldNotStart, ""), "journalctl could not be started." },
        { run (TimedCommandResult::Outcome::timedOut, "partial corvane line"), "journalctl did not finish within 10 seconds." },
        { run (TimedCommandResult::Outcome::finished, " \n\n"), "journalctl returned no output." },
        { run (TimedCommandResult::Outcome::finished, "{\"MESSAGE\":\"Process 1 (bitwig) dumped core.\"}\ncorvane, not JSON\n"),
          "No Corvane entry among the newest 200 crash entries of the system journal from the last 7 days." },
        { run (TimedCommandResult::Outcome::outputTooLarge, "{\"MESSAGE\":\"x CORVANE y  \"}\n{\"MESSAGE\":\"other\"}\n{\"MESSAGE\":\"z corva"),
          "x CORVANE y\n\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (journalReportText (c.run, "journalctl", 10000), c.expected);
}

TEST (DiagnosticReport, theJournalToolIsAskedForTheCrashWindowAndCutOffAtItsTimeLimit)
{
    World world;
    const auto staging = world.staging.getChildFile ("journal");
    staging.createDirectory();
    const auto journal = staging.getChildFile ("Journal_Corvane.txt");

    const auto argsTool = world.root.getChildFile ("args-tool");
    // Puts all its arguments into one entry that names the program, so they pass the filter and
    // can be read from the journal file.
    writeFile (argsTool, "#!/bin/sh\necho \"{\\\"MESSAGE\\\":\\\"corvane $*\\\"}\"\n", reportTimeMs());
    argsTool.setExecutePermission (true);
    // The start of the window comes in milliseconds and is handed to the tool in whole seconds,
    // after the arguments already given: 1764900000123 becomes --since=@1764900000.
    exportJournal ({ argsTool.getFullPathName(), "--lines=200" }, 10000, 1764900000123, staging);
    EXPECT_EQ (journal.loadFileAsString(), "corvane --lines=200 --since=@1764900000\r\n\r\n");

    const auto hangingTool = world.root.getChildFile ("hanging-tool");
    // Prints the name before it hangs, to show that partial output is not used. exec replaces the
    // shell with sleep, so there is one process to kill and no child left over.
    writeFile (hangingTool, "#!/bin/sh\necho corvane\nexec sleep 600\n", reportTimeMs());
    hangingTool.setExecutePermission (true);
    // Writes to the same file as the first export and replaces its text. A limit of 300 is named
    // in milliseconds, whereas 10000 is named as 10 seconds.
    exportJournal ({ hangingTool.getFullPathName() }, 300, 0, staging);
    EXPECT_EQ (journal.loadFileAsString(), "hanging-tool did not finish within 300 ms.");
}

TEST (DiagnosticReport, timesAreWrittenInTwelveHourFormWithTranslatedMonths)
{
    struct Case
    {
        juce::Time time;
        const char* expected;
    };
    // The hours 0 and 12 are the special ones: midnight is written as 12am and noon as 12pm.
    // Minutes and seconds have two digits, the day and the hour do not.
    const Case cases[] = {
        { juce::Time (2026, 11, 5, 15, 4, 5, 0, true), "5 Dec 2026 3:04:05pm" },
        { juce::Time (2027, 0, 31, 0, 0, 9, 0, true), "31 Jan 2027 12:00:09am" },
        { juce::Time (2026, 6, 1, 12, 30, 0, 0, true), "1 Jul 2026 12:30:00pm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatDiagnosticTime (c.time), c.expected);

    // JUCE takes ownership of the mappings and keeps them for the whole process, so they are reset
    // below; otherwise later tests would get translated months.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Dec\" = \"Dez\"\n", false));
    EXPECT_EQ (formatDiagnosticTime (cases[0].time), "5 Dez 2026 3:04:05pm");
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    juce::Displays::Display display;
    display.isMain = false;
    display.totalArea = { 1280, 0, 1920, 1080 };
    display.userArea = { 1280, 32, 1920, 1048 };
    display.scale = 1.5;
    // Written without decimals, so 143.6 becomes 144, while the scale keeps two: 1.5 becomes 1.50.
    display.dpi = 143.6;
    EXPECT_EQ (describeDisplay (display), "aux: total 1280 0 1920 1080 | usable 1280 32 1920 1048 | scale 1.50 | dpi 144");
}

// Records the dialogs instead of showing them.
struct RecordedDialogs final : DiagnosticReportDialogs
{
    std::vector<juce::String> told;
    // Holds the answer callback, so a test can look at the state while the question is open and
    // then answer yes or no.
    std::function<void (bool)> pendingConfirm;
    int confirmations = 0;

    void confirm (const juce::String& title, const juce::String&, const juce::String& confirmText, const juce::String&,
                  std::function<void (bool)> onResult) override
    {
        ++confirmations;
        EXPECT_EQ (title, "Generate diagnostic report");
        EXPECT_EQ (confirmText, "Continue");
        pendingConfirm = std::move (onResult);
    }
    void tell (const juce::String& title, const juce::String& message) override { told.push_back (title + "|" + message); }
};

TEST (DiagnosticReport, theJobAsksFirstAndBuildsOnAWorkerThenTellsWhereTheZipIs)
{
    World world;
    RecordedDialogs dialogs;
    // -1 means the clock was never asked, 0 that it was asked on a worker and 1 on the message
    // thread. It is atomic because the worker writes it.
    std::atomic<int> builtOnMessageThread { -1 };
    juce::File revealed;
    // The job is declared after everything its lambda refers to, so it is destroyed first and a
    // running report cannot outlive those objects.
    DiagnosticReportJob job (dialogs, [&]
    {
        auto r = world.request();
        // The clock is read while the report is built, which makes it a probe for the thread the
        // building happens on.
        r.nowMs = [&builtOnMessageThread]
        {
            builtOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 0;
            return reportTimeMs();
        };
        r.revealZip = [&revealed] (const juce::File& zip) { revealed = zip; };
        return r;
    });

    job.confirmDiagnosticReport();
    ASSERT_EQ (dialogs.confirmations, 1);
    // Refusing must leave no trace: no running job, no staging folder and no zip. The same job can
    // then be asked again.
    dialogs.pendingConfirm (false);
    EXPECT_FALSE (job.isRunning());
    EXPECT_TRUE (world.staging.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_TRUE (world.downloads.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());

    job.confirmDiagnosticReport();
    dialogs.pendingConfirm (true);
    // The closing dialog comes through the message queue, so the test has to pump until it has
    // been recorded.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! dialogs.told.empty(); }));
    EXPECT_EQ (builtOnMessageThread.load(), 0);
    const auto zip = world.downloads.getChildFile ("Corvane_Diagnostic_2026-12-05_15-04-05.zip");
    EXPECT_TRUE (zip.existsAsFile());
    EXPECT_EQ (revealed, zip);
    EXPECT_EQ (dialogs.told, (std::vector<juce::String> { "Done|Saved to:\n" + zip.getFullPathName() }));
    EXPECT_FALSE (job.isRunning());
}

TEST (DiagnosticReport, theJobReportsFailureWhenNoDownloadsFolderCanTakeTheZip)
{
    World world;
    RecordedDialogs dialogs;
    bool revealCalled = false;
    // A plain file blocks both targets: it cannot hold a zip itself, and no folder can be made
    // below it.
    const auto blocker = writeFile (world.root.getChildFile ("not-a-folder"), "x", reportTimeMs());
    DiagnosticReportJob job (dialogs, [&]
    {
        auto r = world.request();
        r.sources.downloads = blocker;                                    // a file, not a folder
        r.sources.fallbackDownloads = blocker.getChildFile ("Downloads"); // below a file: cannot be written
        r.revealZip = [&revealCalled] (const juce::File&) { revealCalled = true; };
        return r;
    });
    // Empty until the callback has run, which tells a report that is still running from one that
    // has failed.
    std::optional<DiagnosticReportResult> result;
    ASSERT_TRUE (job.start ([&] (const DiagnosticReportResult& r) { result = r; }));
    // No message has been pumped since the first start, so its result cannot have been delivered
    // and the job still counts as running.
    EXPECT_FALSE (job.start()) << "a second report while one runs";
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return result.has_value(); }));
    EXPECT_FALSE (result->ok);
    EXPECT_FALSE (revealCalled);
    EXPECT_EQ (dialogs.told, (std::vector<juce::String> { "Error|Failed to create diagnostic report." }));
    // Cleaning up is part of a failed report too.
    EXPECT_TRUE (world.staging.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (DiagnosticReport, destroyingTheJobKillsAHangingJournalToolAndDropsTheReport)
{
    World world;
    RecordedDialogs dialogs;
    // The tool waits on a FIFO nobody writes to; a tool that is still alive
    // when the watchdog below gives up is let go, and then leaves a mark.
    const auto fifo = world.root.getChildFile ("never-written");
    // The tool writes its own process id here before it blocks; the test later uses the number to
    // check that the process is dead.
    const auto pidFile = world.root.getChildFile ("tool-pid");
    const auto finishedMark = world.root.getChildFile ("tool-finished");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto tool = world.root.getChildFile ("waiting-tool");
    writeFile (tool,
               "#!/bin/sh\necho $$ > \"" + pidFile.getFullPathName() + "\"\nread line < \"" + fifo.getFullPathName()
                   + "\"\necho done > \"" + finishedMark.getFullPathName() + "\"\necho corvane\n",
               reportTimeMs());
    tool.setExecutePermission (true);

    auto job = std::make_unique<DiagnosticReportJob> (dialogs, [&]
    {
        auto r = world.request();
        r.sources.journalCommand = { tool.getFullPathName() };
        // Ten minutes, so within this test the time limit cannot be what ends the tool.
        r.sources.toolTimeLimitMs = 600000;
        return r;
    });
    ASSERT_TRUE (job->start());
    // Waits until the tool is known to be running. Destroying the job earlier might only show that
    // the tool was never started.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return pidFile.loadFileAsString().trim().isNotEmpty(); }));
    const auto pid = (juce::uint32) pidFile.loadFileAsString().trim().getLargeIntValue();

    std::mutex lock;
    std::condition_variable destroyed;
    bool jobGone = false;
    // Keeps a failing run from hanging: if the destructor is still waiting after 30 seconds, this
    // thread feeds the FIFO, the tool finishes and leaves its mark, and the check on the mark
    // fails.
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> held (lock);
        // The condition is tested under the lock before waiting, so a notification sent before
        // this thread got here is not lost.
        if (destroyed.wait_for (held, std::chrono::seconds (30), [&] { return jobGone; }))
            return;
        // With O_NONBLOCK, opening a FIFO that nobody reads fails at once; without it the watchdog
        // itself could block.
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
        {
            (void) ::write (fd, "go\n", 3);
            ::close (fd);
        }
    });
    job.reset();
    {
        // The flag is set under the watchdog's mutex, so it cannot change between the watchdog's
        // test and its wait.
        const std::lock_guard<std::mutex> held (lock);
        jobGone = true;
    }
    destroyed.notify_one();
    watchdog.join();

    EXPECT_FALSE (finishedMark.exists()) << "the destructor waited for the tool instead of killing it";
    EXPECT_FALSE (corvane::platform::ProcessInfo::isProcessAlive (pid));
    // Any result the worker posted is queued before this marker.
    auto drained = std::make_shared<std::atomic<bool>> (false);
    // The flag is shared with the callback, so it stays valid even if the pump gives up and the
    // message is delivered after the test has ended.
    juce::MessageManager::callAsync ([drained] { drained->store (true); });
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return drained->load(); }));
    EXPECT_TRUE (dialogs.told.empty());
    // A dropped report leaves neither a zip nor a partial file, and its staging folder is gone as
    // well.
    EXPECT_TRUE (world.downloads.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_TRUE (world.staging.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (DiagnosticReport, aStagingNameTakenInTheSharedTemporaryFolderIsNeverUsed)
{
    World world;
    const auto elsewhere = world.root.getChildFile ("someone-elses");
    elsewhere.createDirectory();
    // With the clock fixed, the test can work out this time-based name in advance and occupy it
    // with a link to another folder.
    const auto taken = world.staging.getChildFile ("Corvane_Diag_" + juce::String (reportTimeMs()));
    ASSERT_TRUE (elsewhere.createSymbolicLink (taken, true));
    writeFile (world.root.getChildFile ("data/settings.json"), "{}", reportTimeMs());

    const auto result = buildDiagnosticReport (world.request());
    ASSERT_TRUE (result.ok);
    EXPECT_TRUE (result.entries.contains ("settings.json"));
    // Searches the folders below as well: nothing may have been written through the link.
    EXPECT_TRUE (elsewhere.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_TRUE (taken.isSymbolicLink()) << "the other name is left as it was";
}

TEST (DiagnosticReport, theFallbackDownloadsFolderTakesTheZipWhenTheUsualOneIsMissing)
{
    World world;
    auto request = world.request();
    // This folder is named but never created, while the fallback below exists, so only the
    // fallback can take the zip.
    request.sources.downloads = world.root.getChildFile ("missing");
    world.root.getChildFile ("home-downloads").createDirectory();
    const auto result = buildDiagnosticReport (request);
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.zip.getParentDirectory(), world.root.getChildFile ("home-downloads"));
}
} // namespace DiagnosticReportTest
