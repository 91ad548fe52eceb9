/*
 * Holds the plain-text export to one exact text, from the string that is built to the bytes on
 * disk. smallRecord and smallReport are the shared input and smallReportText is what they must
 * produce; the build, copy and save tests compare with it, so a change to the fixtures or to the
 * layout has to be made there too. The day is passed in as saveDay, which keeps the file names
 * independent of the clock. Tests that save work in a folder of their own and remove it at the
 * end.
 */
#include "tools/analysis/findings/AnalysisTextReport.h"

#include "support/LogCapture.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

namespace AnalysisTextReportTest
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

CorvaneDatabase::FileRecord smallRecord()
{
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.fileName = "Groove #1.mid";
    record.filePath = "/music/Groove #1.mid";
    record.key = "A min";
    record.tempo = 120;
    record.classification = "Chords";
    return record;
}

// smfFormat is not set here, so the "SMF 1" in the expected text rests on the default of
// FileAnalysisResult.
FileAnalysisResult smallReport()
{
    FileAnalysisResult r;
    r.loaded = r.valid = true;
    r.ticksPerQuarter = 480;
    // 119.6 is shown as the whole number 120 in "120 → 140".
    r.tempoChanges = { { 1, 119.6 }, { 9, 140.0 } };
    // One count per semitone from C upwards: the 15 at index 9 is printed as "A 15".
    r.pitchClassCounts = { 12, 0, 4, 0, 9, 3, 0, 6, 1, 15, 0, 2 };
    r.minVelocity = 40;
    r.averageVelocity = 91.7;
    r.maxVelocity = 127;
    r.polyphony = 1.5;
    r.notesPerBar = 4.0;
    r.averageNoteBeats = 0.5;
    // 12.5 percent is a tie and goes to the even 12.
    r.restShare = 0.125;
    r.trackNames = { "Keys" };
    r.keySignature = "A min";
    r.hasHarmony = true;
    r.scaleRoot = 9;
    r.scaleName = "Minor";
    r.style = "pop";
    r.progression = { "i", "VI", "III", "VII" };
    return r;
}

// Kept as raw bytes, not as a juce::String, so that the save test can compare a file with it byte
// for byte; the other tests decode it with utf8(). Each line, the last one included, ends in CR
// LF.
const char* const smallReportText =
    "Corvane Analysis — Groove #1.mid\r\n"
    "/music/Groove #1.mid\r\n"
    "\r\n"
    "Key: A min\r\n"
    "Tempo: 120 → 140\r\n"
    "Type: Chords\r\n"
    "Progression — A Minor: i - VI - III - VII\r\n"
    "\r\n"
    "Pitch classes (histogram):\r\n"
    "  C 12 · C# 0 · D 4 · D# 0 · E 9 · F 3 · F# 0 · G 6 · G# 1 · A 15 · A# 0 · B 2\r\n"
    "\r\n"
    "Playing style\r\n"
    "  Velocity: 40/92/127\r\n"
    "  Polyphony: 1.5\r\n"
    "  Notes/bar: 4.0\r\n"
    "  Note length: 0.50 beats\r\n"
    "  Rests: 12%\r\n"
    "\r\n"
    "Harmony\r\n"
    "  Style: Pop\r\n"
    "  Known progr.: —\r\n"
    "  Key signature: A min\r\n"
    "  Foreign notes: —\r\n"
    "\r\n"
    "File\r\n"
    "  Format: SMF 1 · 480 PPQ\r\n"
    "  Tracks: 1 — Keys\r\n"
    "  Instruments: —\r\n"
    "  Markers: —\r\n"
    "  Text: —\r\n"
    "  Lyrics: —\r\n"
    "  Cue points: —\r\n"
    "  Controllers: —\r\n"
    "  Program changes: —\r\n"
    "  Copyright: —\r\n";

// juce::Time counts months from 0, so the 2 is March and file names carry 2026-03-04.
const juce::Time saveDay (2026, 2, 4, 10, 30);   // 4 March 2026, local time

// createTempFile only picks an unused name, so the folder still has to be made. The caller deletes
// it.
juce::File freshFolder()
{
    auto folder = juce::File::createTempFile ("analysis-reports");
    folder.createDirectory();
    return folder;
}

TEST (AnalysisTextReport, TheReportHasTheHeadlinesTheHistogramAndEverySectionRow)
{
    EXPECT_EQ (AnalysisTextReport::build (smallRecord(), smallReport()), utf8 (smallReportText));
}

TEST (AnalysisTextReport, WithoutChordsTheProgressionLineIsAllDashes)
{
    auto report = smallReport();
    // Only the flag changes; scale, style and chords stay filled in and still must not be shown.
    report.hasHarmony = false;
    const auto lines = juce::StringArray::fromLines (AnalysisTextReport::build (smallRecord(), report));
    // The first dash belongs to the layout; the other two stand for the missing key and the
    // missing chords.
    EXPECT_EQ (lines[6], utf8 ("Progression — —: —"));
    EXPECT_TRUE (lines.contains (utf8 ("  Key signature: —")));
}

TEST (AnalysisTextReport, LineBreaksInsideTheFilesTextsBecomeCrLfToo)
{
    auto report = smallReport();
    // Between them the two fields hold all three kinds of line break: CR alone, LF alone, and the
    // pair.
    report.lyrics = { "first\rsecond", "third\nfourth" };
    report.copyright = "one\r\ntwo";
    const auto text = AnalysisTextReport::build (smallRecord(), report);
    // With the correct pairs taken out, whatever is left is a stray. A pair wrongly widened to CR
    // CR LF would leave a CR here.
    const auto withoutCrLf = text.replace ("\r\n", "");
    EXPECT_FALSE (withoutCrLf.containsChar ('\r'));
    EXPECT_FALSE (withoutCrLf.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("  Lyrics: first\r\nsecond, third\r\nfourth\r\n"));
}

// The clipboard is handed in as a function, so the test needs no real one. Its answer becomes the
// result of copy, and a null function counts as a refusal.
TEST (AnalysisTextReport, CopyHandsTheReportToTheClipboardAndTellsWhenItRefuses)
{
    juce::String placed;
    EXPECT_TRUE (AnalysisTextReport::copy (smallRecord(), smallReport(), [&placed] (const juce::String& text)
                                           {
                                               placed = text;
                                               return true;
                                           }));
    EXPECT_EQ (placed, utf8 (smallReportText));

    EXPECT_FALSE (AnalysisTextReport::copy (smallRecord(), smallReport(), [] (const juce::String&) { return false; }));
    EXPECT_FALSE (AnalysisTextReport::copy (smallRecord(), smallReport(), nullptr));
}

TEST (AnalysisTextReport, TheNameCarriesTheSourcesStemWithoutIllegalCharactersAndTheDate)
{
    struct Case
    {
        const char* sourcePath;
        const char* expected;
    };
    // The characters #, comma and colon are dropped without a substitute while spaces stay, so
    // "Song #1, take: 2" becomes "Song 1 take 2".
    const Case cases[] = {
        { "/music/Song #1, take: 2.mid", "Corvane_Analysis_Song 1 take 2_2026-03-04" },
        { "/music/noext", "Corvane_Analysis_noext_2026-03-04" },
        { "/music/.mid", "Corvane_Analysis_.mid_2026-03-04" },       // nothing before the dot
        { "/music/a.b.mid", "Corvane_Analysis_a.b_2026-03-04" },     // the last extension only
        { "relative/x.mid", "Corvane_Analysis_x_2026-03-04" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AnalysisTextReport::baseName (c.sourcePath, saveDay), c.expected) << c.sourcePath;
}

TEST (AnalysisTextReport, ASavedReportIsUtf8WithCrLfAndNoByteOrderMark)
{
    const auto folder = freshFolder();
    corvane::test::ScopedLogCapture log;
    const auto saved = AnalysisTextReport::save (smallRecord(), smallReport(), folder, saveDay);
    ASSERT_EQ (saved, folder.getChildFile ("Corvane_Analysis_Groove 1_2026-03-04.txt"));
    EXPECT_TRUE (log.contains ("[Analysis] export written to: " + saved.getFullPathName()));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));
    const std::string content (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_EQ (content, std::string (smallReportText));
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // check.
    EXPECT_NE (content.rfind ("\xef\xbb\xbf", 0), 0u) << "starts with a byte-order mark";
    // The em dash and, below, the middle dot, spelled as UTF-8 bytes, so the encoding is checked
    // without relying on how the compiler stored the literal above.
    EXPECT_NE (content.find ("\xe2\x80\x94"), std::string::npos);
    EXPECT_NE (content.find ("\xc2\xb7"), std::string::npos);
    size_t loneLineFeeds = 0;
    // The test for i == 0 comes first so that a line feed at the start is counted without reading
    // before the text.
    for (size_t i = 0; i < content.size(); ++i)
        loneLineFeeds += content[i] == '\n' && (i == 0 || content[i - 1] != '\r') ? 1u : 0u;
    EXPECT_EQ (loneLineFeeds, 0u);
    EXPECT_EQ (content.substr (content.size() - 2), "\r\n");
    folder.deleteRecursively();
}

TEST (AnalysisTextReport, ASecondSaveTheSameDayGetsTheNextNameAndLeavesTheFirst)
{
    const auto folder = freshFolder();
    const auto first = AnalysisTextReport::save (smallRecord(), smallReport(), folder, saveDay);
    auto changed = smallReport();
    // Makes the two reports differ, so an overwritten first file would show.
    changed.copyright = "second";
    const auto second = AnalysisTextReport::save (smallRecord(), changed, folder, saveDay);
    EXPECT_EQ (second, folder.getChildFile ("Corvane_Analysis_Groove 1_2026-03-04_2.txt"));
    EXPECT_EQ (first.loadFileAsString(), utf8 (smallReportText));
    EXPECT_TRUE (second.loadFileAsString().contains ("  Copyright: second\r\n"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 2);
    folder.deleteRecursively();
}

TEST (AnalysisTextReport, AVeryLongStemIsCutOnAWholeCharacterAndStillSaves)
{
    const auto folder = freshFolder();
    juce::String longName;
    // 600 bytes in all, well past the 255 that common file systems allow for a name.
    for (int i = 0; i < 200; ++i)
        longName << utf8 ("あ");   // three bytes each
    auto record = smallRecord();
    record.filePath = "/music/" + longName + ".mid";

    const auto stem = AnalysisTextReport::fileStem (record.filePath);
    // A cut inside a character would leave bytes that no longer match the long name.
    EXPECT_TRUE (longName.startsWith (stem));
    // An empty stem would pass the check above, so a fair part of the name must remain. The fixed
    // parts of the file name take 32 bytes, which leaves room for at most 74 of these characters.
    EXPECT_GT (stem.length(), 50);
    const auto saved = AnalysisTextReport::save (record, smallReport(), folder, saveDay);
    ASSERT_NE (saved, juce::File());
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_LE (saved.getFileName().getNumBytesAsUTF8(), 255u);
    folder.deleteRecursively();
}

TEST (AnalysisTextReport, ASaveThatCannotBeWrittenReturnsNoFileAndLeavesNothingBehind)
{
    const auto folder = freshFolder();
    const auto plainFile = folder.getChildFile ("plain.txt");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    corvane::test::ScopedLogCapture log;
    // A folder that does not exist, a file in place of a folder, a path below a file, and no path
    // at all. A missing folder is reported, not created.
    for (const auto& target : { folder.getChildFile ("missing"), plainFile, plainFile.getChildFile ("below"), juce::File() })
    {
        EXPECT_EQ (AnalysisTextReport::save (smallRecord(), smallReport(), target, saveDay), juce::File())
            << target.getFullPathName();
    }
    // One line for each target; counted before the fifth failure below adds its own.
    EXPECT_EQ (log.count ("[Analysis] export FAILED: "), 4);
    EXPECT_TRUE (log.contains ("[Analysis] export FAILED: " + folder.getChildFile ("missing").getFullPathName()
                               + "/Corvane_Analysis_Groove 1_2026-03-04.txt"));

    {
        // A full disk: the write fails after a few bytes.
        corvane::test::ScopedFileSizeLimit limit (16);
        EXPECT_EQ (AnalysisTextReport::save (smallRecord(), smallReport(), folder, saveDay), juce::File());
    }
    EXPECT_TRUE (log.contains ("[Analysis] export FAILED: "
                               + folder.getChildFile ("Corvane_Analysis_Groove 1_2026-03-04.txt").getFullPathName()));
    // Hidden files are counted here, unlike in the test of the second save, so a partial or
    // temporary file left by the failed write would show.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "only plain.txt remains";
    folder.deleteRecursively();
}
} // namespace AnalysisTextReportTest
