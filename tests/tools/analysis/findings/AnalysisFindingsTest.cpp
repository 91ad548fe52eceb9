/*
 * Checks how an analysis result is turned into the words a user reads: the rows of the three
 * report sections and the headline values. Most tests fill a FileAnalysisResult by hand and
 * compare the outcome with literal text; the last one writes a MIDI file and sends it through
 * analyzeFileForReport first, so that the analysis and the formatting are checked together.
 * Sections and rows are compared by position, which makes their order part of what is tested.
 */
#include "tools/analysis/findings/AnalysisFindings.h"

#include "support/MidiTestFiles.h"

#include <gtest/gtest.h>

namespace AnalysisFindingsTest
{
// The expected texts hold characters outside ASCII, such as the dash for a missing value, and
// juce::String's plain const char* constructor is meant for ASCII only.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// A report with something to show in every row. Several figures lie exactly halfway between two
// printed values, so the expected texts also settle how ties are rounded.
FileAnalysisResult richReport()
{
    FileAnalysisResult r;
    r.loaded = r.valid = true;
    r.smfFormat = 1;
    r.ticksPerQuarter = 480;
    r.minVelocity = 40;
    r.averageVelocity = 92.5;   // to the even 92
    r.maxVelocity = 127;
    // Halfway between 2.2 and 2.3, and exact in binary: the row shows the even 2.2.
    r.polyphony = 2.25;
    // Rounds up to a whole number but keeps its decimal, "8.0".
    r.notesPerBar = 7.96;
    r.averageNoteBeats = 0.125; // the tie at two decimals stays 0.12
    // 37.5 percent is a tie as well and goes to the even 38. Rounding half up would give the same,
    // so it is 92.5 above that tells the two apart.
    r.restShare = 0.375;
    // Unnamed tracks count but are not listed: the row reads "4 — Drums, Bass".
    r.trackNames = { "", "Drums", "", "Bass" };
    r.instrumentNames = { "Kit", "P-Bass" };
    r.markers = { "Verse" };
    r.texts = { "a", "b" };
    r.lyrics = { "la", "di" };
    r.cuePoints = { "Drop" };
    r.copyright = "(c) 2026";
    r.keySignature = "D maj (2#)";
    r.hasSustain = true;
    r.sustainCount = 48;
    r.hasExpression = false;
    r.expressionCount = 3;      // counted but not flagged: not shown
    r.hasPitchBend = true;
    r.pitchBendCount = 12;
    // Channel and program number, both printed as stored: { 10, 25 } becomes "ch10:25".
    r.programs = { { 1, 0 }, { 10, 25 } };
    r.hasHarmony = true;
    r.style = "jazz";
    r.knownProgression = "jazz ii-V-I";
    // Indexed by semitones above C, so 1 and 10 are printed as C# and A#.
    r.foreignPitchClasses[1] = r.foreignPitchClasses[10] = true;
    return r;
}

// One row as it should read. The value is UTF-8 and is decoded when compared.
struct ExpectedRow
{
    const char* label;
    const char* value;
    bool missing;
};

// Compares a section row by row, in order. A wrong row count ends only this function, before an
// index can run past the shorter list; the calling test goes on to its next section.
void expectSection (const AnalysisFindings::ReportSection& section, const char* title,
                    const std::vector<ExpectedRow>& expected)
{
    EXPECT_EQ (section.title, title);
    ASSERT_EQ (section.rows.size(), expected.size()) << title;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (section.rows[i].label, expected[i].label) << title << " row " << i;
        EXPECT_EQ (section.rows[i].value, utf8 (expected[i].value)) << title << " " << expected[i].label;
        EXPECT_EQ (section.rows[i].missing, expected[i].missing) << title << " " << expected[i].label;
    }
}

TEST (AnalysisFindings, EveryRowOfAFullReportReadsAsFormatted)
{
    const auto body = AnalysisFindings::buildReportBody (richReport());
    // Stops the test here on a wrong count, as the sections are indexed below.
    ASSERT_EQ (body.size(), 3u);
    expectSection (body[0], "Playing style",
                   { { "Velocity", "40/92/127", false },
                     { "Polyphony", "2.2", false },
                     { "Notes/bar", "8.0", false },
                     { "Note length", "0.12 beats", false },
                     { "Rests", "38%", false } });
    expectSection (body[1], "Harmony",
                   { { "Style", "Jazz", false },
                     { "Known progr.", "jazz ii-V-I", false },
                     { "Key signature", "D maj (2#)", false },
                     { "Foreign notes", "C#, A#", false } });
    expectSection (body[2], "File",
                   { { "Format", "SMF 1 · 480 PPQ", false },
                     { "Tracks", "4 — Drums, Bass", false },
                     { "Instruments", "Kit, P-Bass", false },
                     { "Markers", "Verse", false },
                     { "Text", "a, b", false },
                     { "Lyrics", "la, di", false },
                     { "Cue points", "Drop", false },
                     { "Controllers", "Sustain (48), Pitch bend (12)", false },
                     { "Program changes", "ch1:0, ch10:25", false },
                     { "Copyright", "(c) 2026", false } });
}

TEST (AnalysisFindings, WithoutChordsTheHarmonyRowsAreMissingAndEmptyFileRowsToo)
{
    // What an analysis without chords leaves: a default style, and perhaps a
    // key signature from the file. Neither describes a harmony.
    FileAnalysisResult r;
    r.valid = true;
    r.style = "pop";
    r.keySignature = "C maj";
    r.knownProgression = "pop I-V-vi-IV";
    // Filled in like the other harmony fields while hasHarmony keeps its default, so the rows have
    // to follow that flag and not whether a field has content.
    r.foreignPitchClasses[3] = true;
    // With four unnamed tracks the row is the bare count "4", without a dash or an empty list
    // after it.
    r.trackNames = { "", "", "", "" };
    r.ticksPerQuarter = 96;
    r.smfFormat = 0;
    const auto body = AnalysisFindings::buildReportBody (r);
    ASSERT_EQ (body.size(), 3u);

    for (const auto& row : body[1].rows)
    {
        EXPECT_EQ (row.value, utf8 ("—")) << row.label;
        EXPECT_TRUE (row.missing) << row.label;
    }
    // Zero figures are still figures.
    for (const auto& row : body[0].rows)
        EXPECT_FALSE (row.missing) << row.label;
    EXPECT_EQ (body[0].rows[0].value, "0/0/0");

    expectSection (body[2], "File",
                   { { "Format", "SMF 0 · 96 PPQ", false },
                     { "Tracks", "4", false },
                     { "Instruments", "—", true },
                     { "Markers", "—", true },
                     { "Text", "—", true },
                     { "Lyrics", "—", true },
                     { "Cue points", "—", true },
                     { "Controllers", "—", true },
                     { "Program changes", "—", true },
                     { "Copyright", "—", true } });
}

TEST (AnalysisFindings, HeadlinesComeFromTheLibraryRecordWithTheFilesTempoAndProgression)
{
    CorvaneDatabase::FileRecord record;
    record.key = "A min";
    record.tempo = 120;
    record.classification = "Chords";
    // The full report has a key signature of its own, "D maj (2#)", so the "A min" expected below
    // can only come from the record.
    auto report = richReport();
    // The record knows one tempo, 120; the 140 after the arrow can only come from here.
    report.tempoChanges = { { 1, 120.0 }, { 5, 140.0 } };
    // Counted in semitones from C, 9 is A, which with the scale name gives "A Minor".
    report.scaleRoot = 9;
    report.scaleName = "Minor";
    report.progression = { "i", "VI", "III", "VII" };

    const auto head = AnalysisFindings::headlines (record, report);
    EXPECT_EQ (head.key, "A min");
    EXPECT_EQ (head.tempo, utf8 ("120 → 140"));
    EXPECT_EQ (head.type, "Chords");
    EXPECT_EQ (head.progressionKey, "A Minor");
    EXPECT_EQ (head.chords, "i - VI - III - VII");

    // An empty record and an empty result give a dash for each headline, not a blank or a zero
    // tempo.
    const auto empty = AnalysisFindings::headlines ({}, FileAnalysisResult {});
    for (const auto& value : { empty.key, empty.tempo, empty.type, empty.progressionKey, empty.chords })
        EXPECT_EQ (value, utf8 ("—"));
}

TEST (AnalysisFindings, AnAnalysedFileFillsTheFileRows)
{
    // A real file through the analysis, so the rows read its fields as the
    // analysis fills them (channels from 1, counts of flagged controllers).
    juce::MidiMessageSequence track;
    // In a MIDI file, text event type 3 is the track name and type 5 a lyric.
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Keys"), 0.0);
    track.addEvent (juce::MidiMessage::textMetaEvent (5, "la"), 0.0);
    // Channel 10 is added before channel 1, yet the expected row lists channel 1 first.
    track.addEvent (juce::MidiMessage::programChange (10, 25), 0.0);
    track.addEvent (juce::MidiMessage::programChange (1, 0), 0.0);
    // Controller 64 is the sustain pedal. The values 127, 0, 127 give a count of 3, so releases
    // are counted along with presses.
    for (int i = 0; i < 3; ++i)
        track.addEvent (juce::MidiMessage::controllerEvent (1, 64, i % 2 == 0 ? 127 : 0), i * 480.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 1920.0);
    track.updateMatchedPairs();
    // Deletes its file when it goes out of scope, so it has to outlive the analysis below.
    const juce::TemporaryFile temporary (".mid");
    const auto file = temporary.getFile();
    ASSERT_TRUE (corvane::test::writeTrackFile (file, track));

    const auto report = analyzeFileForReport (file);
    ASSERT_TRUE (report.valid);
    const auto body = AnalysisFindings::buildReportBody (report);
    expectSection (body[2], "File",
                   { { "Format", "SMF 1 · 480 PPQ", false },
                     { "Tracks", "1 — Keys", false },
                     { "Instruments", "—", true },
                     { "Markers", "—", true },
                     { "Text", "—", true },
                     { "Lyrics", "la", false },
                     { "Cue points", "—", true },
                     { "Controllers", "Sustain (3)", false },
                     { "Program changes", "ch1:0, ch10:25", false },
                     { "Copyright", "—", true } });
}
} // namespace AnalysisFindingsTest
