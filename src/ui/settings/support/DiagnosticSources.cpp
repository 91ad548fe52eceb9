#include "ui/settings/support/DiagnosticSources.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorruptedFilesLog.h"
#include "platform/XdgFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

DiagnosticSources DiagnosticSources::forThisSystem()
{
    using corvane::platform::XdgFolders;
    DiagnosticSources sources;
    sources.programFiles = { { "plugin.log", getPluginLogFile() },
                             { "activity.log", CorvaneActivity::getActivityLogFile() },
                             { "corrupted.log", getCorruptedLogFile() },
                             { "settings.json", getAppDataRoot().getChildFile ("settings.json") } };

    // The DAWs that run on Linux and write log files of their own.
    const auto home = XdgFolders::homeFolder();
    sources.dawLogs = { { "Bitwig", home.getChildFile (".BitwigStudio/log"), "*.log", {} },
                        { "StudioOne", XdgFolders::configHome().getChildFile ("PreSonus"), "*.log", "Studio One" } };

    // systemd-coredump keeps its dumps (named after the crashed command) in
    // the first folder; apport writes its text reports into the second.
    sources.crashFolders = { { "CrashDump_", juce::File ("/var/lib/systemd/coredump"), "core.*" },
                             { "Crash_", juce::File ("/var/crash"), "*.crash" } };

    sources.journalCommand = { "journalctl", "--no-pager", "--quiet", "--output=json", "--all", "--reverse",
                               "--lines=" + juce::String (DiagnosticLimits::journalEntryLimit),
                               "SYSLOG_IDENTIFIER=systemd-coredump" };

    sources.downloads = XdgFolders::downloadsFolder();
    sources.fallbackDownloads = home.getChildFile ("Downloads");
    sources.stagingParent = XdgFolders::temporaryFolder();
    sources.readBounded = &DiagnosticSources::readAtMost;
    return sources;
}

std::optional<juce::MemoryBlock> DiagnosticSources::readAtMost (const juce::File& file, juce::int64 maxBytes)
{
    // The crash folders are shared by every user of the machine (/var/crash
    // is world-writable): a link planted there could point at one of this
    // user's private files, and a FIFO would block the open. Only a regular
    // file itself is read, never what a link points to.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return std::nullopt;
    }
    juce::MemoryBlock bytes;
    char buffer[65536];
    while ((juce::int64) bytes.getSize() <= maxBytes)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const auto room = (size_t) (maxBytes + 1 - (juce::int64) bytes.getSize());
        bytes.append (buffer, juce::jmin ((size_t) got, room));
    }
    ::close (fd);
    return bytes;
}
