/*
 * Turns the scanner's log of unreadable files into the corrupted-file fields of a ReportData, then
 * renders them twice: as an HTML section and as a plain list of paths. The log is read first, line
 * by line, into two maps that count by folder and by reason; sorting these gives the lists the
 * section prints. Both renderers only read the record, so they show nothing until the log has been
 * read into it. The percentage also needs totalFiles, which comes from the library and not from
 * the log.
 */
#include "tools/analysis/report/LibraryReport.h"

#include "library/database/CorruptedFilesLog.h"
#include "platform/ExternalText.h"
#include "platform/files/RegularFile.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::String corruptedMarker = "Corrupted MIDI file: ";

/** "0.0" for an empty library; one decimal below 1%, whole numbers above. */
juce::String corruptedShare (const LibraryReport::ReportData& data)
{
    if (data.totalFiles == 0)
        return "0.0";
    // Log lines are set against library files, so a file logged twice counts twice and the share
    // can pass 100. 3 lines for 1,000 files give "0.3"; 27 give 2.7, shown as "3".
    const double share = (double) data.corruptedCount / (double) data.totalFiles * 100.0;
    return share < 1.0 ? juce::String (share, 1) : juce::String ((juce::int64) std::llround (share));
}
} // namespace

std::vector<LibraryReport::LabelCount> LibraryReport::sortedCounts (const std::map<juce::String, juce::int64>& counts)
{
    std::vector<LabelCount> list;
    list.reserve (counts.size());
    for (const auto& [label, count] : counts)
        list.push_back ({ label, count });
    // The map hands over its labels in name order, and only a stable sort keeps that order among
    // equal counts.
    std::stable_sort (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.count > b.count; });
    return list;
}

juce::String LibraryReport::corruptedFolderName (const juce::String& path)
{
    // Without this check a bare "a.mid" would come back as its own folder, since JUCE returns the
    // whole text when the separator is not found. "/music/Jazz/a.mid" gives "Jazz"; "/a.mid" gives
    // an empty name.
    if (! path.containsChar ('/'))
        return {};
    return path.upToLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("/", false, false);
}

void LibraryReport::readCorruptedFiles (ReportData& data)
{
    readCorruptedFiles (data, getCorruptedLogFile());
}

// Expects a record whose corrupted-file fields are still at their defaults: the count and the
// paths are added to, while the two lists are replaced. An early return leaves all four untouched.
void LibraryReport::readCorruptedFiles (ReportData& data, const juce::File& log)
{
    // A FIFO or a device in the log's place would block the read or never end.
    if (log.getFullPathName().isEmpty() || ! corvane::platform::RegularFile::isRegularFile (log))
        return;

    juce::MemoryBlock bytes;
    if (! log.loadFileAsData (bytes))
        return;

    // A crash can leave a run of zero bytes where the log's last lines were
    // to go, and the next session appends after them without a line break.
    // Text ends at a zero byte, so the zeros go first: a whole entry written
    // after them still counts.
    auto* const begin = static_cast<char*> (bytes.getData());
    // The block keeps its size and holds leftover bytes past this point, so the loop must stop at
    // end, not at the block's size.
    const auto* const end = std::remove (begin, begin + bytes.getSize(), '\0');

    std::map<juce::String, juce::int64> byFolder, byReason;
    for (const auto* start = begin; start < end;)
    {
        const auto* stop = std::find (start, end, '\n');
        // Each line on its own: one line whose file name is not UTF-8 is read
        // as Latin-1 without changing how the others read.
        auto line = corvane::platform::ExternalText::fromBytes (start, (size_t) (stop - start));
        // The last line may lack a line feed; stepping one further would then leave the buffer.
        start = stop == end ? end : stop + 1;
        if (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);
        // Looser than corruptedMarker: a line without the full marker still counts, and may give a
        // reason, but adds no path or folder. The count can therefore exceed the number of paths.
        if (! line.contains ("Corrupted MIDI"))
            continue;
        ++data.corruptedCount;

        juce::String path;
        if (const int marker = line.indexOf (corruptedMarker); marker >= 0)
        {
            const auto rest = line.substring (marker + corruptedMarker.length());
            const int reasonAt = rest.indexOf (" - Reason:");
            // "Corrupted MIDI file: /m/Jazz/a.mid - Reason: bad header" gives the path
            // "/m/Jazz/a.mid"; with no reason, the rest of the line is the path.
            path = (reasonAt > 0 ? rest.substring (0, reasonAt) : rest).trim();
            if (path.isNotEmpty())
                data.corruptedPaths.push_back (path);
        }

        if (const auto folder = corruptedFolderName (path); folder.isNotEmpty())
            ++byFolder[folder];

        // 8 is the length of "Reason: ".
        if (const int reasonAt = line.indexOf ("Reason: "); reasonAt >= 0)
            ++byReason[line.substring (reasonAt + 8).trim()];
    }

    data.corruptedByFolder = sortedCounts (byFolder);
    data.corruptedByReason = sortedCounts (byReason);
}

juce::String LibraryReport::healthSectionHtml (const ReportData& data)
{
    if (data.corruptedCount < 1)
        return {};

    juce::String html;
    html << "<section id='health'>\n<div class='wrap'>\n<h2>Library Health</h2>\n<div class='grid-2'>\n"
         << "  <div class='chart-card'>\n    <h3>Corrupted Files</h3>\n"
         << "    <div class='stat-card' style='margin-bottom:1rem'>\n      <div class='val warn'>"
         << formatCount (data.corruptedCount) << "</div>\n      <div class='lbl'>files unreadable ("
         << corruptedShare (data) << "% of library)</div>\n    </div>\n"
         << "    <p style='font-size:0.82rem;color:var(--txt2);margin-bottom:0.6rem'>Reasons:</p>\n"
         << "    <ul class='reason-list'>";
    // Reasons and folder names are text from the log, so they are escaped before they enter the
    // markup.
    for (const auto& reason : data.corruptedByReason)
        html << "<li>" << escapeHtml (reason.label) << " <span class='dim'>(" << formatCount (reason.count)
             << ")</span></li>\n";
    html << "</ul>\n"
         << "    <p style='margin-top:1.2rem;font-size:0.76rem;color:var(--txt3);font-style:italic'>Extracted from log "
            "file &mdash; may be incomplete if background scans are still running. Run a full scan for a complete "
            "picture.</p>\n";
    // The same condition decides in writeReportFiles whether corrupted_files.txt is written; the
    // two must change together.
    if (! data.corruptedPaths.empty())
        html << "    <p style='margin-top:0.6rem;font-size:0.82rem;color:var(--txt2)'>Full list exported to <code "
                "style='color:var(--p);font-size:0.8rem'>corrupted_files.txt</code> in the same folder as this "
                "report.</p>\n";
    html << "  </div>\n  <div class='chart-card'>\n    <h3>By Folder</h3>\n    <table class='folder-table'><tbody>";
    for (const auto& folder : data.corruptedByFolder)
        html << "<tr><td class='fname'>" << escapeHtml (folder.label) << "</td>"
             << "<td class='num'>" << formatCount (folder.count) << "</td></tr>\n";
    html << "</tbody></table>\n  </div>\n</div>\n</div>\n</section>\n";
    return html;
}

juce::String LibraryReport::corruptedFilesText (const ReportData& data)
{
    juce::String text;
    // Counts the paths listed below, not corruptedCount, which includes lines without a path.
    text << "Corrupted MIDI files - " << (juce::int64) data.corruptedPaths.size() << " entries\n"
         << juce::String::repeatedString ("=", 60) << "\n\n";
    for (const auto& path : data.corruptedPaths)
        text << path << "\n";
    return text;
}
