// The scanner's log of unreadable files read back into the report: which
// lines count, the paths, reasons and folders they give, the share of the
// library, the health section and the text of the exported list.

#include "tools/analysis/report/LibraryReport.h"

#include "ReportFifo.h"

#include <gtest/gtest.h>

namespace LibraryReportHealthTest
{
// Puts log text through the report's reader and checks what comes out, first as figures and then
// as the section built from them. A test that needs a log writes it into a LogFile, whose read()
// runs readCorruptedFiles over the temporary file and returns a fresh ReportData. The file lives
// exactly as long as the LogFile, so reading has to happen while that object is in scope. The
// tests of the share and of the exported list fill ReportData by hand, which keeps them
// independent of the parsing.
struct LogFile
{
    explicit LogFile (const juce::String& text)
    {
        // The null line ending leaves the text's own endings alone, so a test can mix \n and \r\n
        // in one log.
        file.replaceWithText (text, false, false, nullptr);
    }
    ~LogFile() { file.deleteFile(); }

    // The default total only matters to tests that look at the share; the count and the paths come
    // from the log alone.
    LibraryReport::ReportData read (juce::int64 totalFiles = 100) const
    {
        LibraryReport::ReportData data;
        data.totalFiles = totalFiles;
        LibraryReport::readCorruptedFiles (data, file);
        return data;
    }

    juce::File file = juce::File::createTempFile ("corrupted.log");
};

// Ends in a newline so that calls can be strung together into one log. The reader has to split
// path from reason at " - Reason: ".
juce::String scannerLine (const juce::String& path, const juce::String& reason)
{
    return "12:00:00.000 Corrupted MIDI file: " + path + " - Reason: " + reason + "\n";
}

TEST (LibraryReportHealth, TheLogGivesCountsPathsReasonsAndFolders)
{
    const LogFile log (scannerLine ("/lib/Drums/a.mid", "Invalid MIDI header (no MThd)")
                       + scannerLine ("/lib/Drums/a.mid", "Invalid MIDI header (no MThd)")
                       + scannerLine ("/lib/Keys/b c.mid", "Metadata validation failed")
                       + "12:00:01.000 Corrupted MIDI data somewhere\r\n"           // counts, no path
                       + "12:00:02.000 Corrupted MIDI file:    - Reason: \n"         // counts, empty path and reason
                       + "12:00:03.000 Corrupted MIDI file: /lib/Keys/no reason.mid\n"
                       + "12:00:04.000 Scan finished\n");
    const auto data = log.read();

    // Every line but "Scan finished" counts: the repeated path twice, and the two lines that yield
    // no path as well, hence six counted against four paths.
    EXPECT_EQ (data.corruptedCount, 6);
    EXPECT_EQ (data.corruptedPaths, (std::vector<juce::String> { "/lib/Drums/a.mid", "/lib/Drums/a.mid", "/lib/Keys/b c.mid",
                                                                 "/lib/Keys/no reason.mid" }));
    // The log spells out only two reasons; the third entry comes from the lines whose reason is
    // missing or blank.
    ASSERT_EQ (data.corruptedByReason.size(), 3u);
    EXPECT_EQ (data.corruptedByReason[0].label, "Invalid MIDI header (no MThd)");
    EXPECT_EQ (data.corruptedByReason[0].count, 2);
    // Drums has two through the repeated a.mid, Keys two through "b c.mid" and "no reason.mid".
    ASSERT_EQ (data.corruptedByFolder.size(), 2u);
    EXPECT_EQ (data.corruptedByFolder[0].count, 2);
    EXPECT_EQ (data.corruptedByFolder[1].count, 2);

    const auto section = LibraryReport::healthSectionHtml (data);
    EXPECT_LT (section.indexOf ("<li>Invalid MIDI header (no MThd) <span class='dim'>(2)</span></li>"),
               section.indexOf ("<li>Metadata validation failed <span class='dim'>(1)</span></li>"));
    EXPECT_TRUE (section.contains ("<tr><td class='fname'>Drums</td><td class='num'>2</td></tr>"));
    EXPECT_TRUE (section.contains ("Full list exported to"));
    EXPECT_TRUE (LibraryReport::buildHtml (data).contains ("<a href='#health'>Health</a>"));
}

TEST (LibraryReportHealth, RawBytesInTheLogAreReadLineByLineAndZerosLoseNoEntry)
{
    // A Latin-1 name, a broken UTF-8 pair, a good UTF-8 name, then the zero
    // run a crash leaves behind with the next session's line straight after it.
    const char raw[] = "12:00:00.000 Corrupted MIDI file: /lib/Caf\xe9/a.mid - Reason: Bad header\n"
                       "12:00:01.000 Corrupted MIDI file: /lib/x\xc3\x28y/b.mid - Reason: Bad header\n"
                       "12:00:02.000 Corrupted MIDI file: /lib/Caf\xc3\xa9/c.mid - Reason: Bad header\n"
                       "\0\0\0\0\0\0\0\0"
                       "12:00:03.000 Corrupted MIDI file: /lib/Ta\0il/d.mid - Reason: Truncated\n"
                       "\0\0\0\0";
    // Only reserves the path and the clean-up, since a juce::String cannot carry these bytes. In
    // the array above, the zero run is a literal of its own: joined to the "12" that follows, its
    // last \0 would become the octal escape \012, a newline.
    const LogFile log (juce::String {});
    // The size comes from the array, less its closing zero, because a string length would stop at
    // the first zero inside the data.
    ASSERT_TRUE (log.file.replaceWithData (raw, sizeof (raw) - 1));
    const auto data = log.read();

    const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xc3\xa9"));
    const juce::String broken (juce::CharPointer_UTF8 ("x\xc3\x83(y"));   // C3 and "(" read as Latin-1
    EXPECT_EQ (data.corruptedCount, 4);
    // The E9 byte and the C3 A9 pair both come out as the same é, so one badly encoded line does
    // not change how the others are read. The zero inside "Ta\0il" is dropped and does not end the
    // line.
    EXPECT_EQ (data.corruptedPaths, (std::vector<juce::String> { "/lib/" + cafe + "/a.mid", "/lib/" + broken + "/b.mid",
                                                                 "/lib/" + cafe + "/c.mid", "/lib/Tail/d.mid" }));
    ASSERT_EQ (data.corruptedByFolder.size(), 3u);
    // Files a.mid and c.mid meet here although their folder was written in two encodings.
    EXPECT_EQ (data.corruptedByFolder[0].label, cafe);
    EXPECT_EQ (data.corruptedByFolder[0].count, 2);
    ASSERT_EQ (data.corruptedByReason.size(), 2u);
    EXPECT_EQ (data.corruptedByReason[1].label, "Truncated");
}

TEST (LibraryReportHealth, WithoutMatchingLinesThereIsNoSectionAndWithoutPathsNoExportNote)
{
    const LogFile unrelated ("12:00:00.000 Scan finished\n");
    EXPECT_EQ (unrelated.read().corruptedCount, 0);
    EXPECT_TRUE (LibraryReport::healthSectionHtml (unrelated.read()).isEmpty());

    // One ReportData goes through all the unreadable sources, so the single check at the end
    // covers every call.
    LibraryReport::ReportData missing;
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    LibraryReport::readCorruptedFiles (missing, temporary.getChildFile ("no-such.log"));
    LibraryReport::readCorruptedFiles (missing, temporary);   // a folder
    LibraryReport::readCorruptedFiles (missing, juce::File ("/dev/null"));
    {
        // Opening a FIFO would block the report's worker until some writer came.
        const ReportFifo::FedFifo fifo (juce::File::createTempFile ("corrupted.log"),
                                        "Corrupted MIDI file: /lib/a.mid - Reason: x\n");
        // The line waiting in the FIFO would count as one entry if it were read.
        LibraryReport::readCorruptedFiles (missing, fifo.file);
        EXPECT_FALSE (fifo.wasOpened());
    }
    EXPECT_EQ (missing.corruptedCount, 0);

    const LogFile pathless ("Corrupted MIDI file:  \n");
    const auto data = pathless.read();
    EXPECT_EQ (data.corruptedCount, 1);
    EXPECT_TRUE (data.corruptedPaths.empty());
    // The note depends on there being paths to export, not on the count, which is 1 here.
    EXPECT_FALSE (LibraryReport::healthSectionHtml (data).contains ("Full list exported"));
}

TEST (LibraryReportHealth, TheShareOfTheLibraryHasOneDecimalBelowOnePercent)
{
    const struct
    {
        int corrupted;
        juce::int64 total;
        const char* share;
    } cases[] = { { 3, 1000, "(0.3% of library)" }, { 30, 1000, "(3% of library)" }, { 125, 1000, "(13% of library)" },
                  { 2, 0, "(0.0% of library)" } };
    for (const auto& c : cases)
    {
        LibraryReport::ReportData data;
        data.totalFiles = c.total;
        data.corruptedCount = c.corrupted;
        EXPECT_TRUE (LibraryReport::healthSectionHtml (data).contains (c.share)) << c.share;
    }
}

TEST (LibraryReportHealth, LibraryTextsInTheSectionAreEscaped)
{
    // Markup goes in through both the folder name and the reason, as the section prints both.
    const LogFile log (scannerLine ("/lib/<i>x&\"y'/a.mid", "<img onerror=1>"));
    const auto section = LibraryReport::healthSectionHtml (log.read());
    EXPECT_TRUE (section.contains ("<td class='fname'>&lt;i&gt;x&amp;&quot;y&#39;</td>"));
    EXPECT_TRUE (section.contains ("<li>&lt;img onerror=1&gt; "));
    EXPECT_FALSE (section.contains ("<img"));
    EXPECT_FALSE (section.contains ("<i>"));
}

// 1234 is large enough for a thousands separator to show. Only the paths are filled in, so the
// heading's number has to come from them and not from corruptedCount.
TEST (LibraryReportHealth, TheExportedListCountsItsEntriesWithoutSeparators)
{
    LibraryReport::ReportData data;
    for (int i = 0; i < 1234; ++i)
        data.corruptedPaths.push_back ("/lib/" + juce::String (i) + ".mid");
    const auto text = LibraryReport::corruptedFilesText (data);
    EXPECT_TRUE (text.startsWith ("Corrupted MIDI files - 1234 entries\n" + juce::String::repeatedString ("=", 60)
                                  + "\n\n/lib/0.mid\n/lib/1.mid\n"));
    EXPECT_TRUE (text.endsWith ("/lib/1233.mid\n"));
}
} // namespace LibraryReportHealthTest
