#include "ui/settings/support/DiagnosticSources.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorruptedFilesLog.h"
#include "platform/XdgFolders.h"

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

    sources.journalCommand = { "journalctl", "--no-pager", "--quiet", "--output=short-iso", "--reverse",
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
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) (maxBytes + 1));
    return bytes;
}
