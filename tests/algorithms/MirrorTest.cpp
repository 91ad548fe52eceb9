/*
 * Checks the mirror generator, from the refusal of bad parameters to the files it writes. The
 * parameter tests call the static helpers directly, while the fixture tests pass JSON text through
 * run, which parses it and writes one variation for each type asked for. Pitch mirroring reflects
 * notes around an axis and leaves drum notes alone; time mirroring turns the track around within
 * its length. The tests read the files back and compare them with positions worked out by hand.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/MirrorAlgorithm.h"
#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MirrorTest
{
using namespace corvane::test::notes;
using Mirror = MirrorAlgorithm;

juce::var json (const char* text)
{
    // Text that is not valid JSON comes back as a void var, so a typing error in a literal would
    // show up as "Parameters must be an object".
    return juce::JSON::parse (text);
}

// This run hides the one in the base fixture: it takes the parameters as JSON text, writes to out
// and passes seed 0, as the results expected here depend on the parameters alone.
struct MirrorFixture : corvane::test::GeneratorFixture<MirrorAlgorithm>
{
    std::vector<VariationResult> run (const juce::File& source, const char* params)
    {
        return algorithm.generate (source, out, { json (params), 0 });
    }
};

TEST (MirrorParameters, RefusalsInCheckingOrder)
{
    struct Case { juce::var params; juce::String error; };
    // Several cases have more than one fault, and the error shows which check comes first:
    // {"seed":3} also lacks types, but the unknown name wins, and with both axis and scale absent
    // the axis is reported. An empty error means accepted, as for keyRoot 11, the highest value
    // allowed. 5000000000 does not fit an int, so it fails on its type before its range is looked
    // at.
    const std::vector<Case> cases {
        { juce::var(), "Parameters must be an object" },
        { json (R"(["pitch"])"), "Parameters must be an object" },
        { json (R"({"types":["pitch"],"axis":"rangecenter","scale":"chromatic","count":1})"), "Unknown parameter: count" },
        { json (R"({"seed":3})"), "Unknown parameter: seed" },
        { json (R"({"axis":"rangecenter"})"), "Missing parameter: types" },
        { json (R"({"types":"pitch"})"), "types must be an array" },
        { json (R"({"types":[1]})"), "types must contain strings" },
        { json (R"({"types":["Pitch"]})"), "Invalid type: Pitch" },
        { json (R"({"types":["pitch","pitch"]})"), "Duplicate type: pitch" },
        { json (R"({"types":[]})"), "types must not be empty" },
        { json (R"({"types":["time"]})"), "Missing parameter: axis" },
        { json (R"({"types":["time"],"axis":1})"), "axis must be a string" },
        { json (R"({"types":["time"],"axis":"middle"})"), "Invalid axis: middle" },
        { json (R"({"types":["time"],"axis":"firstnote"})"), "Missing parameter: scale" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"InKey"})"), "Invalid scale: InKey" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":12})"), "keyRoot is out of range" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":-1})"), "keyRoot is out of range" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":5.5})"), "keyRoot must be an int" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":"5"})"), "keyRoot must be an int" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":true})"), "keyRoot must be an int" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":5000000000})"), "keyRoot must be an int" },
        { json (R"({"types":["time"],"axis":"firstnote","scale":"inkey","keyRoot":11})"), "" },
    };
    for (const auto& c : cases)
    {
        Mirror::MirrorParams params;
        EXPECT_EQ (Mirror::parseParams (c.params, params), c.error) << juce::JSON::toString (c.params, true);
    }
}

TEST (MirrorParameters, FoldingAndNearestClass)
{
    // Notes outside 0 to 127 move by octaves and keep their pitch class: -3 + 12 = 9 and 130 - 12
    // = 118. Clamping would give 0 and 127 instead.
    EXPECT_EQ (Mirror::foldIntoMidiRange (-3), 9);
    EXPECT_EQ (Mirror::foldIntoMidiRange (130), 118);
    EXPECT_EQ (Mirror::foldIntoMidiRange (127), 127);
    const std::set<int> ceg { 0, 4, 7 };
    EXPECT_EQ (Mirror::nearestPitchClassNote (62, ceg), 60);   // C and E equally near: the lower
    EXPECT_EQ (Mirror::nearestPitchClassNote (66, ceg), 67);
    EXPECT_EQ (Mirror::nearestPitchClassNote (64, ceg), 64);
    // With no classes to choose from, the note stays as it is.
    EXPECT_EQ (Mirror::nearestPitchClassNote (50, {}), 50);
}

TEST_F (MirrorFixture, RangeCentreSwapsTheOuterNotesAndDrumsStay)
{
    std::vector<Note> tune { { 60, 0, 240 }, { 67, 240, 240 }, { 62, 480, 240 } };
    // Drum pitches must stay out of the range as well. If 36 counted as the lowest note, the sum
    // of the limits would be 36 + 67 = 103 and 60 would land on 43, not on 67.
    std::vector<Note> drums { { 36, 0, 60, 100, 10 }, { 38, 480, 60, 100, 10 } };
    const auto source = writeTracks (in.getChildFile ("song.mid"), { tune, drums });

    const auto results = run (source, R"({"types":["pitch"],"axis":"rangecenter","scale":"chromatic"})");
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    EXPECT_EQ (results[0].label, "pitch");
    // The file name joins the source's name, the generator's name and the label.
    EXPECT_EQ (juce::File (results[0].path).getFileName(), "song_Mirror_pitch.mid");

    const auto mirrored = notesOf (juce::File (results[0].path), 0);
    ASSERT_EQ (mirrored.size(), 3u);
    // The centre of 60 and 67 is 63.5, and a mirrored note is 127 minus the old one, so 62 becomes
    // 65. Working with the sum keeps the result whole although the centre is not.
    EXPECT_EQ (mirrored[0].note, 67);
    EXPECT_EQ (mirrored[1].note, 60);
    EXPECT_EQ (mirrored[2].note, 65);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (mirrored[i].durationTicks, 240);   // each note-off followed its note-on

    const auto kit = notesOf (juce::File (results[0].path), 1);
    ASSERT_EQ (kit.size(), 2u);
    EXPECT_EQ (kit[0].note, 36);
    EXPECT_EQ (kit[1].note, 38);
}

TEST_F (MirrorFixture, KeyRootAxisAndInKeySnap)
{
    // Mean 64 -> axis 60 for key root C.
    const auto source = writeTracks (in.getChildFile ("c.mid"), { line ({ 60, 64, 68, 64 }) });
    // The axis is the C closest to the mean: 60 is 4 away from 64, 72 is 8 away. A mirrored note
    // is then 120 minus the old one, so 64 becomes 56 and 68 becomes 52.
    const auto results = run (source, R"({"types":["pitch"],"axis":"keyroot","scale":"chromatic","keyRoot":0})");
    ASSERT_TRUE (results[0].success) << results[0].error;
    const auto mirrored = notesOf (juce::File (results[0].path), 0);
    ASSERT_EQ (mirrored.size(), 4u);
    EXPECT_EQ (mirrored[0].note, 60);
    EXPECT_EQ (mirrored[1].note, 56);
    EXPECT_EQ (mirrored[2].note, 52);

    // Only C, E and G in the source and no key root: the range centre
    // (60 + 67) maps 64 to 63, which is no source class: the nearest one is
    // E above (D below is none either).
    const auto ceg = writeTracks (in.getChildFile ("ceg.mid"), { line ({ 64, 60, 67, 64 }) });
    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;
    // A missing key root is no error, even with the keyroot axis: the run succeeds and only the
    // log tells that another axis was used.
    const auto snapped = run (ceg, R"({"types":["pitch"],"axis":"keyroot","scale":"inkey"})");
    ASSERT_TRUE (snapped[0].success) << snapped[0].error;
    EXPECT_TRUE (log.contains ("Mirror: no key root supplied, falling back to the range centre"));
    std::vector<int> pitches;
    for (const auto& n : notesOf (juce::File (snapped[0].path), 0))
        pitches.push_back (n.note);
    // 60 and 67 swap places and already are source classes, so only the two 64s, mirrored to 63,
    // are moved by the snap.
    EXPECT_EQ (pitches, (std::vector<int> { 64, 67, 60, 64 }));
}

TEST_F (MirrorFixture, TimeMirrorKeepsLengthsAndMetaTimes)
{
    juce::MidiMessageSequence track = trackOf ({ { 60, 0, 480 }, { 64, 960, 960 } });
    track.addEvent (juce::MidiMessage::tempoMetaEvent (400000).withTimeStamp (960));
    // The pedal is still down when the track ends, so its release has to be made up by the mirror.
    track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127).withTimeStamp (100));   // never released
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (1920));
    track.sort();
    const auto source = corvane::test::drums::writeMidi (in.getChildFile ("t.mid"), { track });

    // The types are asked for as both, time, yet the results come as time, both: their order is
    // fixed and does not follow the request.
    const auto results = run (source, R"({"types":["both","time"],"axis":"firstnote","scale":"chromatic"})");
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[0].label, "time");
    EXPECT_EQ (results[1].label, "both");
    ASSERT_TRUE (results[0].success) << results[0].error;

    const auto midi = corvane::test::drums::readMidi (juce::File (results[0].path));
    const auto notes = notesOf (juce::File (results[0].path), 0);
    // A note's new start is the track length minus its old end. The 64 ended at 1920 and now
    // starts at 0; the 60 ended at 480 and now starts at 1920 - 480 = 1440.
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].note, 64);
    EXPECT_EQ (notes[0].startTick, 0);
    EXPECT_EQ (notes[0].durationTicks, 960);
    EXPECT_EQ (notes[1].note, 60);
    EXPECT_EQ (notes[1].startTick, 1440);
    EXPECT_EQ (notes[1].durationTicks, 480);

    std::vector<std::pair<double, int>> pedal;
    for (const auto* h : *midi.getTrack (0))
    {
        const auto& m = h->message;
        if (m.isTempoMetaEvent())
        {
            EXPECT_DOUBLE_EQ (m.getTimeStamp(), 960.0);
        }
        if (m.isEndOfTrackMetaEvent())
        {
            // The end marker keeps its time. Turned around like a note it would land on 0, ahead
            // of the music.
            EXPECT_DOUBLE_EQ (m.getTimeStamp(), 1920.0);
        }
        if (m.isController() && m.getControllerNumber() == 64)
            pedal.push_back ({ m.getTimeStamp(), m.getControllerValue() });
    }
    // The pedal was down from 100 to the end at 1920. Mirrored, that span runs from 0 to 1920 -
    // 100 = 1820, so the press comes first and the release last. Turning each event around on its
    // own would put the press at 1820 and leave the pedal held.
    EXPECT_EQ (pedal, (std::vector<std::pair<double, int>> { { 0.0, 127 }, { 1820.0, 0 } }));
}

TEST_F (MirrorFixture, DrumsOnlySmpteAndFailures)
{
    juce::MidiFile smpte;
    // 25 frames per second with 40 ticks each, 1000 ticks a second: this format has no beats.
    smpte.setSmpteTimeFormat (25, 40);
    smpte.addTrack (trackOf ({ { 36, 0, 60, 100, 10 }, { 38, 100, 60, 100, 10 } }));
    const auto file = in.getChildFile ("kit.mid");
    {
        // The inner block closes the stream, so the file is fully written before run opens it.
        juce::FileOutputStream stream (file);
        smpte.writeTo (stream, 0);
    }

    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;
    const auto results = run (file, R"({"types":["pitch","time"],"axis":"firstnote","scale":"chromatic"})");
    // Neither type has anything to change here, as both notes are drums and the time format rules
    // out mirroring. Both variants are still written and count as successes.
    ASSERT_EQ (results.size(), 2u);
    EXPECT_TRUE (log.contains ("Mirror: no melodic notes, pitch mirroring skipped"));
    // Exactly one entry, although two variants were made: the message belongs to the run, not to a
    // variant.
    EXPECT_EQ (log.count ("Mirror: SMPTE time format, the time domain is passed through unchanged"), 1);
    for (const auto& r : results)
    {
        ASSERT_TRUE (r.success) << r.error;
        const auto midi = corvane::test::drums::readMidi (juce::File (r.path));
        EXPECT_EQ (midi.getTimeFormat(), smpte.getTimeFormat());
        const auto ons = corvane::test::drums::noteOnsOf (*midi.getTrack (0));
        ASSERT_EQ (ons.size(), 2u);
        EXPECT_EQ (ons[0].note, 36);
        // Still at tick 100, which shows that the times were passed through.
        EXPECT_DOUBLE_EQ (ons[1].time, 100.0);
    }

    EXPECT_EQ (run (in.getChildFile ("none.mid"), R"({"types":["pitch"],"axis":"firstnote","scale":"chromatic"})")
                   .front().error, "Could not open MIDI file");
    const auto bad = run (file, R"({"types":["pitch"],"axis":"firstnote","scale":"chromatic","count":2})");
    // Refused parameters give a single result without label or path, since no type was accepted
    // that could name a variant.
    ASSERT_EQ (bad.size(), 1u);
    EXPECT_TRUE (bad[0].label.isEmpty());
    EXPECT_TRUE (bad[0].path.isEmpty());

    // A name that is taken is left alone: the variant fails instead.
    out.getChildFile ("kit_Mirror_pitch.mid").replaceWithText ("keep");
    // Together with the plain name this takes all 99 candidates, _2 to _99 included.
    for (int n = 2; n <= 99; ++n)
        out.getChildFile ("kit_Mirror_pitch_" + juce::String (n) + ".mid").replaceWithText ("keep");
    const auto taken = run (file, R"({"types":["pitch"],"axis":"firstnote","scale":"chromatic"})");
    EXPECT_FALSE (taken[0].success);
    EXPECT_TRUE (taken[0].path.isEmpty());
    EXPECT_EQ (out.getChildFile ("kit_Mirror_pitch_99.mid").loadFileAsString(), "keep");
}
} // namespace MirrorTest
