// The corrupt-files report: a plain-text list of the files a scan rejected,
// with the reasons, put where the user finds it without knowing the data
// folder (the Downloads folder, else the Desktop). UTF-8 without a byte-order
// mark, CR LF between lines and none after the last, since the people who
// read it open it in whatever editor they have.

#include "library/service/LibraryScanner.h"

#include "platform/SecureRandom.h"
#include "platform/XdgFolders.h"

#include <cstdio>

std::vector<std::pair<juce::String, juce::String>> LibraryScanner::snapshotCorruptFiles (ScanSharedState& shared)
{
    std::lock_guard<std::mutex> guard (shared.lock);
    return shared.corruptFiles;
}

int LibraryScanner::countCorruptFiles (ScanSharedState& shared)
{
    std::lock_guard<std::mutex> guard (shared.lock);
    return (int) shared.corruptFiles.size();
}

juce::String LibraryScanner::corruptFilesReportName (juce::Time generatedAt)
{
    return generatedAt.formatted ("%Y%m%d-%H%M") + "_Corvane-FileScan_corrupt_MIDI-files.txt";
}

juce::File LibraryScanner::corruptFilesReportFolder()
{
    // Downloads, else the desktop, as the suite's other reports; a home with
    // neither (common on Linux) gets its Downloads folder made rather than
    // losing the report.
    return corvane::platform::XdgFolders::reportsFolder();
}

juce::String LibraryScanner::formatCorruptFilesReport (const std::vector<std::pair<juce::String, juce::String>>& entries,
                                                       juce::Time generatedAt)
{
    juce::StringArray lines;
    lines.add ("Corvane File Scan - Corrupted MIDI Files Report");
    lines.add ("Generated: " + generatedAt.formatted ("%Y-%m-%d %H:%M:%S"));
    lines.add (juce::String::repeatedString ("=", 61));
    lines.add ({});

    if (entries.empty())
    {
        lines.add ("No corrupted files found.");
    }
    else
    {
        const auto n = juce::String ((juce::int64) entries.size());
        lines.add ("Found " + n + " corrupted file(s):");
        lines.add ({});
        int notReadInTime = 0;
        for (const auto& entry : entries)
        {
            lines.add (entry.first + "; " + entry.second);
            notReadInTime += entry.second.endsWith (readAgainAtTheNextScan) ? 1 : 0;
        }
        lines.add ({});
        lines.add ("Summary: Found " + n + " corrupted files.");
        // Those refused for time, not for their bytes, are no corrupt files.
        if (notReadInTime > 0)
            lines.add ("Not read in time, and read again at the next scan: " + juce::String (notReadInTime));
    }
    return lines.joinIntoString ("\n");
}

juce::String LibraryScanner::writeCorruptFilesReport (ScanSharedState& shared)
{
    const auto entries = snapshotCorruptFiles (shared);
    const auto now = juce::Time::getCurrentTime();
    const auto target = corruptFilesReportFolder().getChildFile (corruptFilesReportName (now));
    const auto text = formatCorruptFilesReport (entries, now).replace ("\n", "\r\n");

    // Written beside the target and moved over it, so a reader never sees
    // half a report.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                                  + corvane::platform::SecureRandom::hex (6) + ".tmp");
    bool saved = false;
    if (temporary.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()))
    {
        for (int attempt = 1; attempt <= 5 && ! saved; ++attempt)
        {
            saved = std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
            if (! saved && attempt < 5)
                juce::Thread::sleep (100);
        }
    }
    temporary.deleteFile();

    if (! saved)
    {
        juce::Logger::writeToLog ("Failed to save corrupted files report");
        return {};
    }
    juce::Logger::writeToLog ("Corrupted files report saved to: " + target.getFullPathName());
    return target.getFullPathName();
}
