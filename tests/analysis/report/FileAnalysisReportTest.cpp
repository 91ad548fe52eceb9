#include "analysis/report/FileAnalysisReport.h"

#include "analysis/MidiTestFiles.h"
#include "analysis/read/MidiFileSummary.h"
#include "platform/ExternalText.h"

#include <gtest/gtest.h>

// The whole file is one namespace so that its helpers and fixtures cannot
// meet those of other files compiled with it in a unity batch.
namespace file_analysis_report_test
{
using namespace corvane::test;
using M = juce::MidiMessage;

M at (M m, double tick) { return m.withTimeStamp (tick); }

M textEvent (int type, const juce::String& text, double tick = 0)
{
    return at (M::textMetaEvent (type, text), tick);
}

M keySignature (int sharpsOrFlats, bool minor) { return at (M::keySignatureMetaEvent (sharpsOrFlats, minor), 0); }

MidiAlgorithms::DetectedChord chord (int root, const char* quality)
{
    MidiAlgorithms::DetectedChord c;
    c.root = root;
    c.quality = quality;
    return c;
}

MidiAlgorithms::MelodyScale scaleOf (int root, const char* name, std::vector<int> intervals)
{
    MidiAlgorithms::MelodyScale s;
    s.root = root;
    s.name = name;
    s.intervals = std::move (intervals);
    return s;
}

const auto cMajor = scaleOf (60, "Major", { 0, 2, 4, 5, 7, 9, 11 });
const auto aMinor = scaleOf (69, "Minor", { 0, 2, 3, 5, 7, 8, 10 });

/** Sixteenths over one 4/4 bar at 480, the odd ones shifted by `lateTicks`. */
FileAnalysisResult reportOfSixteenths (int lateTicks)
{
    juce::MidiMessageSequence s;
    for (int i = 0; i < 16; ++i)
    {
        const double start = i * 120 + (i % 2 == 1 ? lateTicks : 0);
        s.addEvent (at (M::noteOn (10, 42, (juce::uint8) 100), start));
        s.addEvent (at (M::noteOff (10, 42), start + 60));
    }
    s.updateMatchedPairs();
    return analyzeFileForReport (writeMidi (freshFolder(), "hats.mid", fileOf ({ s })));
}

TEST (FileAnalysisReport, WritesKeySignatures)
{
    const std::tuple<int, bool, const char*> cases[] = {
        { -3, false, "C min (3b)" }, { 0, true, "C maj" },   { 7, true, "C# maj (7#)" }, { -7, true, "Cb maj (7b)" },
        { 2, false, "B min (2#)" },  { 0, false, "A min" }, { 8, true, "" },            { -8, false, "" },
    };
    for (auto& [n, major, text] : cases)
        EXPECT_EQ (keySignatureText (n, major), text) << n;
}

TEST (FileAnalysisReport, NamesChordsAsNumeralsAndMatchesKnownProgressions)
{
    const std::tuple<MidiAlgorithms::DetectedChord, MidiAlgorithms::MelodyScale, const char*> numerals[] = {
        { chord (0, "Major"), cMajor, "I" },
        { chord (9, "Minor"), cMajor, "vi" },
        { chord (2, "Minor7"), cMajor, "ii" },
        { chord (11, "Diminished"), aMinor, "ii\xc2\xb0" },
        { chord (7, "Min7b5"), cMajor, "v\xc2\xb0" },
        { chord (0, "Augmented"), aMinor, "III+" },
        { chord (-5, "Dom7"), cMajor, "V" },
        // A root outside the scale is still a numeral of the key, not a note
        // name among numerals: the step it is a semitone off, spelled as the
        // major scale would have it.
        { chord (1, "Major"), cMajor, "bII" },
        { chord (3, "Major"), cMajor, "bIII" },
        { chord (6, "Diminished"), cMajor, "#iv\xc2\xb0" },   // the tritone reads raised
        { chord (8, "Major"), cMajor, "bVI" },
        { chord (10, "Dom7"), cMajor, "bVII" },
        { chord (1, "Major"), aMinor, "#III" },                // C# major in A minor
        { chord (6, "Minor"), aMinor, "#vi" },
        { chord (8, "Diminished"), aMinor, "#vii\xc2\xb0" },   // the raised leading note
        { chord (10, "Major"), aMinor, "bII" },
        // A quality that could not be told is marked, not shown as major.
        { chord (2, "Unknown"), cMajor, "II?" },
        { chord (8, "Unknown"), aMinor, "#VII?" },
        // Only a scale with wider gaps leaves a root with no step beside it.
        { chord (2, "Major"), scaleOf (60, "Major", { 0, 4, 7 }), "D" },
    };
    for (auto& [c, scale, numeral] : numerals)
        EXPECT_EQ (romanNumeralForChord (c, scale), juce::String (juce::CharPointer_UTF8 (numeral))) << numeral;

    const juce::StringArray popProgression { "I", "V", "vi", "IV", "I" };
    EXPECT_EQ (matchKnownProgression (popProgression, "pop", cMajor), "pop I-V-vi-IV");
    EXPECT_EQ (matchKnownProgression (popProgression, "classical", cMajor), "");
    EXPECT_EQ (matchKnownProgression (popProgression, "reggae", cMajor), "pop I-V-vi-IV"); // unknown style
    EXPECT_EQ (matchKnownProgression ({ "I", "V", "vi" }, "pop", cMajor), "");           // too short
    EXPECT_EQ (matchKnownProgression ({}, "pop", cMajor), "");

    // Suffixes and case are ignored; the pattern is returned as written.
    EXPECT_EQ (matchKnownProgression ({ "I", "II", "V", "i" }, "jazz", cMajor), "jazz Imaj7-ii7-V7-Imaj7");
    EXPECT_EQ (matchKnownProgression ({ "I", "vi", "ii", "v" }, "jazz", cMajor), "jazz Imaj7-vi7-ii7-V7");
    EXPECT_EQ (matchKnownProgression ({ "i", "iv", "VII", "III" }, "jazz", aMinor), "jazz i7-iv7-VII7-IIImaj7");
    EXPECT_EQ (matchKnownProgression ({ "i", "VI", "III", "VII" }, "classical", scaleOf (62, "Dorian", { 0, 2, 3, 5, 7, 9, 10 })),
               "classical i-VI-III-VII");
}

TEST (FileAnalysisReport, CollectsTextsMetreTempoControllersAndPrograms)
{
    auto first = eventsOf ({ textEvent (3, "Lead"), textEvent (3, "Ignored"), textEvent (2, "(c) One"), textEvent (2, "(c) Two"),
                             keySignature (-3, true), keySignature (2, false), at (M::timeSignatureMetaEvent (3, 4), 0),
                             at (M::tempoMetaEvent (500000), 0), at (M::tempoMetaEvent (400000), 2880),
                             at (M::timeSignatureMetaEvent (4, 4), 2880), textEvent (4, "Piano"), textEvent (6, "Verse") });
    for (int i = 0; i < 10; ++i)
        first.addEvent (textEvent (1, "text " + juce::String (i), i));
    first.addEvent (textEvent (5, "la"));

    auto second = eventsOf ({ at (M::programChange (1, 5), 0), at (M::programChange (1, 7), 10), at (M::programChange (10, 0), 0),
                              at (M::controllerEvent (1, 1, 10), 0), at (M::controllerEvent (1, 1, 20), 5),
                              at (M::controllerEvent (1, 64, 127), 0), at (M::controllerEvent (1, 7, 100), 0),
                              at (M::pitchWheel (1, 9000), 0), at (M::noteOn (1, 64, (juce::uint8) 1), 0),
                              at (M::noteOff (1, 64), 480), at (M::noteOn (1, 67, (juce::uint8) 64), 480),
                              at (M::noteOff (1, 67), 960), at (M::noteOn (10, 36, (juce::uint8) 127), 960),
                              at (M::noteOff (10, 36), 1000) });
    second.updateMatchedPairs();

    const auto folder = freshFolder();
    const auto file = writeMidi (folder, "song.mid", fileOf ({ first, second, eventsOf ({}) }));
    const auto r = analyzeFileForReport (file);

    EXPECT_TRUE (r.valid);
    EXPECT_EQ (r.smfFormat, 1);
    EXPECT_EQ (r.ticksPerQuarter, 480);
    EXPECT_EQ (r.trackNames, juce::StringArray ({ "Lead", "", "" }));
    EXPECT_EQ (r.copyright, "(c) One");
    EXPECT_EQ (r.keySignature, "C min (3b)");
    EXPECT_EQ (r.instrumentNames, juce::StringArray ("Piano"));
    EXPECT_EQ (r.markers, juce::StringArray ("Verse"));
    ASSERT_EQ (r.texts.size(), 9);
    EXPECT_EQ (r.texts[7], "text 7");
    EXPECT_EQ (r.texts[8], juce::String::charToString ((juce::juce_wchar) 0x2026));
    EXPECT_EQ (r.lyrics, juce::StringArray ("la"));

    // Bars count in the first metre (3/4, 1440 ticks) also after it changes.
    ASSERT_EQ (r.timeSignatureChanges.size(), 2u);
    EXPECT_EQ (r.timeSignatureChanges[1].bar, 3);
    ASSERT_EQ (r.tempoChanges.size(), 2u);
    EXPECT_DOUBLE_EQ (r.tempoChanges[1].bpm, 150.0);
    EXPECT_EQ (r.tempoChanges[1].bar, 3);

    EXPECT_EQ (r.modulationCount, 2);
    EXPECT_TRUE (r.hasSustain && r.hasPitchBend && ! r.hasExpression);
    ASSERT_EQ (r.programs.size(), 2u);
    EXPECT_EQ (r.programs[0].program, 5);
    EXPECT_EQ (r.programs[1].channel, 10);

    // Drums count for the range and the velocities, not the pitch classes.
    EXPECT_EQ (r.lowestNote, 36);
    EXPECT_EQ (r.highestNote, 67);
    EXPECT_EQ (r.pitchClassCounts[0], 0);
    EXPECT_EQ (r.noteCount, 3);
    EXPECT_EQ (r.velocityHistogram[0], 1);
    EXPECT_EQ (r.velocityHistogram[7], 1);
    EXPECT_EQ (r.velocityHistogram[15], 1);
    EXPECT_EQ (r.minVelocity, 1);
    EXPECT_EQ (r.maxVelocity, 127);
}

TEST (FileAnalysisReport, ReadsTheFormatWordAndRefusesUnreadableFiles)
{
    const auto folder = freshFolder();
    const auto single = fileOf ({ sequenceOf ({ { 60, 0, 480 } }) });
    EXPECT_EQ (analyzeFileForReport (writeMidi (folder, "zero.mid", single, 0)).smfFormat, 0);

    // The header is read again from disk; without it the format stays 1.
    juce::MidiFile loaded;
    loaded.readFrom (*writeMidi (folder, "zero2.mid", single, 0).createInputStream());
    EXPECT_EQ (buildFileAnalysisResult (loaded, folder.getChildFile ("gone.mid")).smfFormat, 1);

    const auto unreadable = analyzeFileForReport (writeFile (folder, "junk.mid", { 'j', 'u', 'n', 'k' }));
    EXPECT_FALSE (unreadable.valid);
    EXPECT_EQ (unreadable.noteCount, 0);
}

TEST (FileAnalysisReport, MeasuresSwingTightnessAndLooping)
{
    const auto swung = reportOfSixteenths (40);
    ASSERT_TRUE (swung.hasGroove);
    EXPECT_EQ (swung.groove.lengthSteps, 16);
    EXPECT_DOUBLE_EQ (swung.grooveBars, 1.0);
    EXPECT_NEAR (swung.swingPercent, 100.0, 1e-9);
    EXPECT_NEAR (swung.tightness, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR (reportOfSixteenths (20).swingPercent, 50.0, 1e-9);
    EXPECT_EQ (reportOfSixteenths (-20).swingPercent, 0.0);
    EXPECT_EQ (reportOfSixteenths (0).swingPercent, 0.0);

    // A drum-only file: no harmony, but statistics and a groove.
    EXPECT_FALSE (swung.hasHarmony);
    EXPECT_TRUE (swung.progression.isEmpty());
    EXPECT_TRUE (swung.melodicNotes.empty());
    EXPECT_EQ (swung.noteCount, 16);

    const auto loopsWhenEndingAt = [] (double lastNoteOff)
    {
        const auto f = fileOf ({ sequenceOf ({ { 60, 0, 240 }, { 64, 480, lastNoteOff - 480 } }) });
        return analyzeFileForReport (writeMidi (freshFolder(), "loop.mid", f)).loops;
    };
    EXPECT_TRUE (loopsWhenEndingAt (1920 + 50));
    EXPECT_FALSE (loopsWhenEndingAt (1920 + 70));
    EXPECT_TRUE (loopsWhenEndingAt (3840 - 60));
}

TEST (FileAnalysisReport, RestsAreAShareOfTheTracksSpansNeverMoreThanAllOfIt)
{
    // At 120 bpm: four one-beat notes two beats apart, so of the seven
    // beats from the first note to the last note-off three are rests.
    const auto phrase = [] (int note) { return sequenceOf ({ { note, 0, 480 }, { note, 960, 480 }, { note, 1920, 480 }, { note, 2880, 480 } }); };
    const auto conductor = eventsOf ({ at (M::tempoMetaEvent (500000), 0), textEvent (6, "A", 480), textEvent (6, "B", 4800) });
    // A program change half a beat in, then one note at beat 4: no rest
    // inside its span, though the gap before the note is silence.
    auto lateEntry = sequenceOf ({ { 48, 1920, 480 } });
    lateEntry.addEvent (at (M::programChange (1, 33), 240));
    lateEntry.sort();

    const auto one = analyzeFileForReport (writeMidi (freshFolder(), "one.mid", fileOf ({ conductor, phrase (60) })));
    EXPECT_NEAR (one.restShare, 3.0 / 7.0, 1e-9);

    // Three such tracks rest 3 of 7 beats each, not 9 of 7; the conductor's
    // gap between its markers and the late track's lead-in are no rests.
    const auto many = fileOf ({ conductor, phrase (60), phrase (64), phrase (67), lateEntry });
    const auto r = analyzeFileForReport (writeMidi (freshFolder(), "many.mid", many));
    EXPECT_NEAR (r.restShare, 4.5 / 11.0, 1e-9);   // three 1.5 s rests over spans of 3 x 3.5 s and 0.5 s
    EXPECT_LE (r.restShare, 1.0);
    // The ratio the MCP tool reports keeps its own reading: every track's
    // silence (4.5 + 3 x 1.5 + 1.75 s) over the longest span (3.5 s).
    EXPECT_NEAR (r.summedRestRatio, 10.75 / 3.5, 1e-9);

    const auto silentOnly = analyzeFileForReport (writeMidi (freshFolder(), "marks.mid", fileOf ({ conductor })));
    EXPECT_EQ (silentOnly.restShare, 0.0);
}

/** A track of quarter notes from tick 0 to `endTick`, after the tempo and
    metre events given as (tick, bpm or 0, numerator or 0). */
juce::MidiFile timedQuarters (std::initializer_list<std::tuple<double, double, int>> changes, double endTick)
{
    juce::MidiMessageSequence track;
    for (auto [tick, bpm, numerator] : changes)
    {
        if (bpm > 0)
            track.addEvent (at (M::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), tick));
        if (numerator > 0)
            track.addEvent (at (M::timeSignatureMetaEvent (numerator, 4), tick));
    }
    for (double t = 0; t < endTick; t += 480)
    {
        track.addEvent (at (M::noteOn (1, 60, (juce::uint8) 100), t));
        track.addEvent (at (M::noteOff (1, 60), t + 480));
    }
    track.updateMatchedPairs();
    return fileOf ({ track });
}

TEST (FileAnalysisReport, CountsTheBarsOfAFileInTicksAlongItsBeatsAsTheLibraryDoes)
{
    struct Case
    {
        const char* what;
        juce::MidiFile file;
        double bars;
    };
    const Case cases[] {
        { "8 bars of 4/4 at 120", timedQuarters ({ { 0, 120, 4 } }, 8 * 1920), 8 },
        { "8 bars, 120 and from bar 2 on 150", timedQuarters ({ { 0, 120, 4 }, { 1920, 150, 0 } }, 8 * 1920), 8 },
        { "8 bars slowing from 140 to 70 at bar 5", timedQuarters ({ { 0, 140, 4 }, { 4 * 1920, 70, 0 } }, 8 * 1920), 8 },
        { "one bar of 4/4, then four of 3/4", timedQuarters ({ { 0, 100, 4 }, { 1920, 0, 3 } }, 1920 + 4 * 1440), 5 },
        { "6 bars of 3/4 at 90", timedQuarters ({ { 0, 90, 3 } }, 6 * 1440), 6 },
        { "4 bars and a half at 120, then 60", timedQuarters ({ { 0, 120, 4 }, { 960, 60, 0 } }, 4.5 * 1920), 4.5 },
    };
    for (const auto& c : cases)
    {
        const auto r = buildFileAnalysisResult (c.file, {});
        EXPECT_DOUBLE_EQ (r.bars, c.bars) << c.what;
        EXPECT_DOUBLE_EQ (r.notesPerBar, r.noteCount / c.bars) << c.what;

        // The library lists the same length, in whole bars.
        auto inSeconds = c.file;
        const auto timing = findLibraryTiming (inSeconds);
        inSeconds.convertTimestampTicksToSeconds();
        EXPECT_EQ (computeFileSummary (inSeconds, timing.bpm, {}, timing).bars, std::ceil (c.bars)) << c.what;
    }

    // A file in SMPTE time counts seconds, not beats: 16 s at its tempo of
    // 120 are 8 bars.
    auto notes = eventsOf ({ at (M::tempoMetaEvent (500000), 0), at (M::noteOn (1, 60, (juce::uint8) 100), 0),
                             at (M::noteOff (1, 60), 16 * 25 * 40) });
    notes.updateMatchedPairs();
    const auto smpte = midiFileOf (withSmpteDivision (bytesOf (fileOf ({ notes })), 25, 40));
    ASSERT_LT (smpte.getTimeFormat(), 0);
    EXPECT_NEAR (buildFileAnalysisResult (smpte, {}).bars, 8.0, 1e-9);
}

TEST (FileAnalysisReport, DerivesScaleProgressionAndForeignNotes)
{
    // C, G, Am, F, one per bar, and a short F# in between.
    const auto file = fileOf ({ sequenceOf ({ { 60, 0, 1920 }, { 64, 0, 1920 }, { 67, 0, 1920 },
                                              { 67, 1920, 1920 }, { 71, 1920, 1920 }, { 74, 1920, 1920 },
                                              { 69, 3840, 1920 }, { 72, 3840, 1920 }, { 76, 3840, 1920 },
                                              { 65, 5760, 1920 }, { 69, 5760, 1920 }, { 72, 5760, 1920 },
                                              { 78, 7000, 30 } }) });
    const auto r = analyzeFileForReport (writeMidi (freshFolder(), "chords.mid", file));

    ASSERT_TRUE (r.hasHarmony);
    EXPECT_EQ (r.scaleRoot, 0);
    EXPECT_EQ (r.scaleName, "Major");
    EXPECT_EQ (r.progression, juce::StringArray ({ "I", "V", "vi", "IV" }));
    EXPECT_EQ (r.style, "classical");   // four plain triads
    EXPECT_EQ (r.knownProgression, "");  // none of the classical patterns
    EXPECT_TRUE (r.foreignPitchClasses[6]);
    EXPECT_EQ (std::count (r.foreignPitchClasses.begin(), r.foreignPitchClasses.end(), true), 1);

    ASSERT_EQ (r.melodicNotes.size(), 13u);
    EXPECT_EQ (r.melodicNotes[0].note, 60);
    EXPECT_EQ (r.melodicNotes[3].note, 67);  // by start, then note
    EXPECT_EQ (r.melodicNotes[3].startTick, 1920);
}

TEST (AnalyzeFileForReport, NoteNumbersAbove127AreNoNotesOfThePitchRange)
{
    // Found by fuzzing: one note-on whose note byte is 251; the range read
    // 127..251.
    const auto damaged = analyzeFileForReport (fixturesFolder().getChildFile ("analysis_report__property-note-over-127"));
    ASSERT_TRUE (damaged.loaded);
    EXPECT_GT (damaged.lowestNote, damaged.highestNote) << "no pitch range";

    // Beside sound notes the damaged one changes nothing.
    juce::MidiMessageSequence s;
    s.addEvent (at (M::noteOn (1, 60, (juce::uint8) 100), 0));
    s.addEvent (at (M::noteOff (1, 60), 240));
    auto bad = M::noteOn (1, 1, (juce::uint8) 100);
    const_cast<juce::uint8*> (bad.getRawData())[1] = 0xfb;
    s.addEvent (at (bad, 240));
    s.addEvent (at (M::noteOn (1, 72, (juce::uint8) 100), 480));
    s.addEvent (at (M::noteOff (1, 72), 720));
    const auto r = analyzeFileForReport (writeMidi (freshFolder(), "damaged.mid", fileOf ({ s })));
    EXPECT_EQ (r.lowestNote, 60);
    EXPECT_EQ (r.highestNote, 72);
    EXPECT_EQ (r.pitchClassCounts[0], 2);
}

TEST (AnalyzeFileForReport, ReadsLatin1NamesMarkersAndLyricsAsUtf8)
{
    // Older sequencers wrote their texts in Latin-1: é, Ü and ¡ are single
    // bytes that are not UTF-8. What the report holds must be UTF-8, down to
    // the bytes, so that the database, JSON and the UI agree on it.
    auto meta = [] (int type, std::vector<std::uint8_t> text)
    {
        std::vector<std::uint8_t> raw { 0xff, (std::uint8_t) type, (std::uint8_t) text.size() };
        raw.insert (raw.end(), text.begin(), text.end());
        return M (raw.data(), (int) raw.size());
    };
    auto track = eventsOf ({ meta (3, { 'C', 'a', 'f', 0xe9, ' ', 'B', 'a', 's', 's' }),
                             meta (6, { 0xdc, 'b', 'e', 'r', 'g', 'a', 'n', 'g' }),
                             meta (5, { 0xa1, 'o', 'l', 0xe9, '!' }),
                             meta (4, { 'P', 'i', 'a', 'n', 'o', ' ', 0xf1 }),
                             meta (1, { 'n', 'o', 't', 'e', ' ', 0xb0 }),
                             at (M::noteOn (1, 40, (juce::uint8) 100), 0), at (M::noteOff (1, 40), 480) });
    track.updateMatchedPairs();

    const auto r = analyzeFileForReport (writeMidi (freshFolder(), "latin1.mid", fileOf ({ track })));
    ASSERT_TRUE (r.valid);

    auto utf8Bytes = [] (const juce::String& s) { return std::string (s.toRawUTF8()); };
    EXPECT_EQ (utf8Bytes (r.trackNames[0]), "Caf\xc3\xa9 Bass");
    ASSERT_EQ (r.markers.size(), 1);
    EXPECT_EQ (utf8Bytes (r.markers[0]), "\xc3\x9c" "bergang");
    ASSERT_EQ (r.lyrics.size(), 1);
    EXPECT_EQ (utf8Bytes (r.lyrics[0]), "\xc2\xa1ol\xc3\xa9!");
    ASSERT_EQ (r.instrumentNames.size(), 1);
    EXPECT_EQ (utf8Bytes (r.instrumentNames[0]), "Piano \xc3\xb1");
    ASSERT_EQ (r.texts.size(), 1);
    EXPECT_EQ (utf8Bytes (r.texts[0]), "note \xc2\xb0");

    for (const auto* list : { &r.trackNames, &r.markers, &r.lyrics, &r.instrumentNames, &r.texts })
        for (const auto& s : *list)
        {
            const auto bytes = utf8Bytes (s);
            EXPECT_TRUE (corvane::platform::ExternalText::isValidUtf8 (bytes.data(), bytes.size())) << bytes;
        }
}
} // namespace file_analysis_report_test
