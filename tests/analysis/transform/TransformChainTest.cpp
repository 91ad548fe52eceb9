/*
 * Runs applyTransformChain on short paired sequences at 480 ticks per quarter and checks what each
 * step does alone and together with others. Most tests reduce the result to something easy to
 * compare: afterChain to the note numbers, the channelNotes helpers to sorted pairs of channel and
 * note. Two orders matter throughout: the semitone shift comes before the key shift, which starts
 * from the shifted key, and groove comes before the drum map. Later tests cover the chain as data,
 * namely when it counts as active, how it is copied and moved, and how its steps are built from
 * settings. The last one tests transposeNoteMessages by itself.
 */
#include "analysis/DrumLoops.h"

#include "analysis/harmony/KeyShift.h"
#include "analysis/transform/NoteTransposition.h"
#include "analysis/transform/TransformChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace corvane::test;

namespace
{
// Builds a fresh sequence on every call, so a test can change one chain step by step without an
// earlier result leaking into the next check.
std::vector<int> afterChain (const std::vector<PairedNote>& notes, const TransformChain& chain)
{
    auto sequence = pairedSequenceOf (notes);
    applyTransformChain (sequence, chain, 480);
    return noteNumbersOf (sequence);
}

// One C major chord held from tick 0 to 1920, which is four quarters at 480. A note in that span
// has 60, 64 and 67 to be fitted to.
MidiAlgorithms::ChordFitData::Ptr cMajorChords()
{
    auto data = std::make_shared<MidiAlgorithms::ChordFitData>();
    data->chords = { { 0, "Major", 0, 1920, { 60, 64, 67 } } };
    data->totalTicks = 1920;
    return data;
}
} // namespace

TEST (TransformChain, SemitonesMoveChannel10OnlyInAFileOfDrumsAloneOrWhenAsked)
{
    // Each row is note, start, length, channel; the 60 in the second list leaves its channel at
    // the default, which is not the drum channel.
    const std::vector<PairedNote> drums { { 36, 0, 60, 10 }, { 42, 120, 60, 10 } };
    const std::vector<PairedNote> mixed { { 36, 0, 60, 10 }, { 60, 120 } };

    // A song's drums keep their sounds while its pitched parts move; a file
    // of drums alone has nothing else to move and follows the user's shift.
    TransformChain chain;
    chain.semitones = 12;
    EXPECT_EQ (afterChain (drums, chain), (std::vector<int> { 48, 54 }));
    chain.semitones = 2;
    // A shift of 2 moves the kit as the octave did, so the rule for drums alone is not limited to
    // whole octaves.
    EXPECT_EQ (afterChain (drums, chain), (std::vector<int> { 38, 44 }));
    EXPECT_EQ (afterChain (mixed, chain), (std::vector<int> { 36, 62 }));

    // A caller that applies the chain a part at a time says it for the file:
    // the drum track of a song stays, a part of a drum file moves.
    chain.transposeDrumsSet = true;
    // transposeDrumsSet says that the caller has decided, transposeDrums holds the decision. The
    // two checks that follow turn round both automatic results: the kit alone stays at 36 and 42,
    // and the kick in the mixed file moves to 38.
    chain.transposeDrums = false;
    EXPECT_EQ (afterChain (drums, chain), (std::vector<int> { 36, 42 }));
    chain.transposeDrums = true;
    EXPECT_EQ (afterChain (mixed, chain), (std::vector<int> { 38, 62 }));
    EXPECT_TRUE (everyNoteIsOnDrumChannel (pairedSequenceOf (drums)));
    EXPECT_FALSE (everyNoteIsOnDrumChannel (pairedSequenceOf (mixed)));
    chain.transposeDrumsSet = false;

    chain = {};
    chain.semitones = 100;
    // 60 + 100 = 160 is above the MIDI range and is held at 127.
    EXPECT_EQ (afterChain ({ { 60 } }, chain), std::vector<int> { 127 });
}

TEST (TransformChain, TransposingKeyShiftStartsFromTheShiftedKey)
{
    // Down 13 moves a C file to B; a transposition to C then goes up 1.
    TransformChain chain;
    // 60 - 13 = 47 is a B, and B up to C adds 1, giving 48. If the key shift still took C as its
    // source it would see C to C and leave 47.
    chain.semitones = -13;
    chain.keyShift = transposeKeyShift (0, 0);
    EXPECT_EQ (afterChain ({ { 60 } }, chain), std::vector<int> { 48 });

    chain.semitones = 14; // C moves to D; back to C is down 2
    // 60 + 14 = 74, then 2 down to 72.
    EXPECT_EQ (afterChain ({ { 60 } }, chain), std::vector<int> { 72 });

    // Quantising does not depend on the source key at all.
    chain.keyShift.algorithm = 1;
    chain.keyShift.foreignNotesMode = "constrain";
    // 61 + 14 = 75 comes first, and only then is the note pulled into the scale, which shows again
    // that the semitones go ahead of the key shift.
    EXPECT_EQ (afterChain ({ { 61 } }, chain), std::vector<int> { 74 }); // 75 (D#) -> D
}

// Walks through the three states of the chord data: no object, an object without chords, and real
// chords. The first two must leave the note alone even though the step is switched on.
TEST (TransformChain, ChordFitNeedsChords)
{
    TransformChain chain;
    chain.chordFit.enabled = true;
    EXPECT_EQ (afterChain ({ { 66 } }, chain), std::vector<int> { 66 });

    chain.chordFit.chordData = std::make_shared<MidiAlgorithms::ChordFitData>();
    EXPECT_EQ (afterChain ({ { 66 } }, chain), std::vector<int> { 66 });

    chain.chordFit.chordData = cMajorChords();
    // 66 is one semitone from 67 and two from 64, so it goes to 67.
    EXPECT_EQ (afterChain ({ { 66 } }, chain), std::vector<int> { 67 });
}

TEST (TransformChain, GrooveSeesDrumNotesBeforeTheyAreMapped)
{
    // Lane 36 is held still; once mapped it plays 38, whose lane would swing.
    TransformChain chain;
    chain.groove.enabled = true;
    chain.groove.swing = 100;
    // Lane strengths are indexed by note number, so this stills the note as it is written, before
    // mapping.
    chain.groove.laneStrength[36] = 0;
    chain.drumMap.enabled = true;
    chain.drumMap.lookup = { { 36, { 38 } } };

    auto sequence = pairedSequenceOf ({ { 36, 120, 60, 10 } });
    applyTransformChain (sequence, chain, 480);
    const auto notes = pairedNotesOf (sequence);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note, 38);
    // Tick 120 is the second sixteenth of the beat. Were the map to run first, groove would look
    // up lane 38, which keeps its default strength, and the start would leave 120.
    EXPECT_EQ (notes[0].start, 120.0);

    // An empty lookup skips the step.
    chain.drumMap.lookup.clear();
    EXPECT_EQ (afterChain ({ { 36, 0, 60, 10 } }, chain), std::vector<int> { 36 });
}

namespace
{
/** The same kit as a loop of its own on another channel. */
std::vector<PairedNote> kitOnChannel (int channel)
{
    // Keeps note, start, length and velocity of the song's channel 10 notes and replaces the
    // channel alone, so any difference in mapping comes from the channel.
    std::vector<PairedNote> notes;
    for (const auto& n : fourPartSong())
        if (n.channel == 10)
            notes.push_back ({ n.note, n.start, n.length, channel, n.velocity });
    return notes;
}

/** Each note as (channel, note), in time order, after the chain applied as
    to the named file: a mapping must neither move a note to another channel
    nor reorder what it leaves alone. */
std::vector<std::pair<int, int>> channelNotesAfterFile (const std::vector<PairedNote>& notes, const TransformChain& chain,
                                                        const juce::String& fileName)
{
    auto sequence = pairedSequenceOf (notes);
    applyTransformChain (sequence, chain, 480, fileName);
    // Pairs note-ons and note-offs afresh by the pitches they have after the chain, before the
    // notes are read out.
    sequence.updateMatchedPairs();
    std::vector<std::pair<int, int>> result;
    for (const auto& n : pairedNotesOf (sequence))
        result.push_back ({ n.channel, n.note });
    // Ordering by channel and then note lets the expected list be built in any order. Repeats are
    // kept, so a note that was dropped or added still shows.
    std::sort (result.begin(), result.end());
    return result;
}

std::vector<std::pair<int, int>> channelNotesAfter (const std::vector<PairedNote>& notes, const TransformChain& chain)
{
    // Gives no file name with the call, so the drum notes are judged from the notes and from
    // whatever the chain itself carries, such as its own fileName.
    return channelNotesAfterFile (notes, chain, {});
}

// Builds the expected result by hand: 42 becomes 46 on the mapped channel and everything else
// stays. MIDI channels start at 1, so a mappedChannel of 0 matches no note and means that nothing
// is mapped.
std::vector<std::pair<int, int>> channelNotesOf (const std::vector<PairedNote>& notes, int mappedChannel)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& n : notes)
        result.push_back ({ n.channel, n.channel == mappedChannel && n.note == 42 ? 46 : n.note });
    std::sort (result.begin(), result.end());
    return result;
}
} // namespace

TEST (TransformChain, ADrumMapChangesOnlyTheDrumNotes)
{
    // A closed hat turned open, octave equivalence on: where a bass F# would
    // fold onto the hat's pitch class and follow it.
    TransformChain chain;
    chain.drumMap.enabled = true;
    chain.drumMap.octaveEquivalence = true;
    // 42 has pitch class 6 (42 = 3 * 12 + 6). With octave equivalence on, every F# in any octave
    // would match this entry if pitched parts were mapped too.
    chain.drumMap.lookup = { { 42, { 46 } } };

    const auto song = fourPartSong();
    struct Case { const char* what; std::vector<PairedNote> notes; int mappedChannel; };
    // The cases differ in which notes count as drums. Channel 10 decides where it is present;
    // without it, a kit on channel 1 is still recognised by its notes, while bass and piano are
    // not taken for one.
    const std::vector<Case> cases {
        { "a song maps its channel 10 alone", song, 10 },
        { "a kit alone on channel 10", onChannels (song, { 10 }), 10 },
        { "a drum loop written on channel 1 is all drums", kitOnChannel (1), 1 },
        { "a bass line alone is no drum part", onChannels (song, { 2 }), 0 },
        { "bass and piano without channel 10 have no drums", onChannels (song, { 1, 2 }), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (channelNotesAfter (c.notes, chain), channelNotesOf (c.notes, c.mappedChannel)) << c.what;

    // With a key shift as well, the pitched parts sound as the key shift
    // alone makes them: E to B moves the bass's B onto F#, the hat's note.
    TransformChain keyOnly;
    // From E to B is 7 up, and B moved by 7 has pitch class (11 + 7) % 12 = 6, the same as the
    // hat's 42. Mapping pitched notes after the key shift would turn these into 46.
    keyOnly.keyShift = transposeKeyShift (4, 11);
    auto both = chain;
    both.keyShift = keyOnly.keyShift;
    auto expected = channelNotesAfter (song, keyOnly);
    // The bindings are references, so this edits the expected list in place: first the key shift
    // alone, then the hat on channel 10 replaced.
    for (auto& [channel, note] : expected)
        if (channel == 10 && note == 42)
            note = 46;
    // Changing 42 to 46 can put a pair behind a larger one, so the list is sorted again before
    // comparing.
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (channelNotesAfter (song, both), expected);

    // The octave offset is the kit's own: a crowd of piano notes around 62
    // would make a kit in the General MIDI octave read as one played an
    // octave up, and its 62 as key 50.
    chain.drumMap.lookup = { { 50, { 51 } }, { 38, { 40 } } };
    auto kitBesidePiano = onChannels (song, { 10 });
    kitBesidePiano.push_back ({ 62, 0, 60, 10, 100 });
    // 200 piano notes cycle through 60 to 64 and far outnumber the kit, so an octave offset worked
    // out from all notes would follow the piano.
    for (int i = 0; i < 200; ++i)
        kitBesidePiano.push_back ({ 60 + i % 5, 20.0 * i, 20, 1, 80 });
    const auto after = channelNotesAfter (kitBesidePiano, chain);
    const auto count = [&after] (int channel, int note)
    { return std::count (after.begin(), after.end(), std::make_pair (channel, note)); };
    // With a wrong offset of one octave the added 62 would be read as 62 - 12 = 50 and come out as
    // 51.
    EXPECT_EQ (count (10, 51), 0);
    // 62, 50 and 38 all have pitch class 2, so either entry could catch the added note. The fifth
    // 40 shows that it went by the entry for 38.
    EXPECT_EQ (count (10, 40), 4 + 1) << "the snares and 62, by its pitch class";
}

TEST (TransformChain, ADrumMapMapsTheDrumNotesOfEveryDrumFileAndNoPitchedPart)
{
    // Kick, snare and closed hat each one octave up, octave equivalence on.
    TransformChain chain;
    chain.drumMap.enabled = true;
    chain.drumMap.octaveEquivalence = true;
    chain.drumMap.lookup = { { 36, { 48 } }, { 38, { 50 } }, { 42, { 54 } } };
    // The same three entries as the lookup, flattened to one target each, for working out the
    // expected notes below.
    const std::map<int, int> mapped { { 36, 48 }, { 38, 50 }, { 42, 54 } };

    // Neither value is a real MIDI channel: -1 is tested for by name, and 0 simply matches no
    // note.
    constexpr int everyChannel = -1, noChannel = 0;
    const auto song = fourPartSong();
    struct Case { const char* fileName; std::vector<PairedNote> notes; int mappedChannel; };
    // Several rows repeat the same notes under another name or on another channel, so that one
    // thing changes at a time. Four hits on 36 on channel 1 are drums as "Kick Loop 124.mid" but
    // not as "Loop 124.mid" or "Kick Bass.mid". On channel 10 the channel is enough, and a drum
    // word in the name does not turn a bass or piano part into drums.
    const std::vector<Case> cases {
        // Loops on channel 1 that only their name and their notes tell from a bass.
        { "Kick Loop 124.mid", hitsOf (36, 4, 480, 1), everyChannel },
        { "Kick 16 124.mid", hitsOf (36, 16, 480, 1), everyChannel },
        { "Closed Hats 16.mid", hitsOf (42, 16, 240, 1), everyChannel },
        { "Snare 8.mid", hitsOf (38, 8, 960, 1, 480), everyChannel },
        { "Kick and Snare 16.mid", kickAndSnare (16, 1), everyChannel },
        { "Kick Loop 124.mid", hitsOf (36, 4, 480, 10), 10 },
        { "Kick and Snare 16.mid", kickAndSnare (16, 10), 10 },
        { "/music/loops/hats/Hats.mid", hitsOf (42, 16, 240, 1), everyChannel },
        // Songs map their drum part alone.
        { "Four Part Song.mid", song, 10 },
        { "Four Part Song Kit On 11.mid", movedToChannel (song, 10, 11), 11 },
        { "Drum Groove.mid", onChannels (song, { 1, 2, 10 }), 10 },
        // No drum part: nothing is mapped, whatever the name says.
        { "Bass Line.mid", onChannels (song, { 2 }), noChannel },
        { "Kick Drum Bass.mid", onChannels (song, { 2 }), noChannel },
        { "Drum Room Piano.mid", onChannels (song, { 1 }), noChannel },
        { "Bass And Piano Groove.mid", onChannels (song, { 1, 2 }), noChannel },
        { "Loop 124.mid", hitsOf (36, 4, 480, 1), noChannel },
        { "Kick Bass.mid", hitsOf (36, 4, 480, 1), noChannel },
        { "Drum Fill Melody.mid", onChannels (song, { 3 }), noChannel },
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<int, int>> expected;
        for (const auto& n : c.notes)
        {
            const bool drum = c.mappedChannel == everyChannel || n.channel == c.mappedChannel;
            // A pitched note of 36 in a song stays 36 because its channel differs from the mapped
            // one. The count is checked first because at() throws for a note that has no entry.
            expected.push_back ({ n.channel, drum && mapped.count (n.note) != 0 ? mapped.at (n.note) : n.note });
        }
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (channelNotesAfterFile (c.notes, chain, c.fileName), expected) << c.fileName;
    }

    // The chain's own file name serves the same, and a caller that applies
    // the chain to one track at a time gives the whole file's drum notes.
    auto named = chain;
    named.fileName = "Kick Loop 124.mid";
    // The round brackets matter: they build four copies of the pair, one for each hit.
    EXPECT_EQ (channelNotesAfter (hitsOf (36, 4, 480, 1), named), (std::vector<std::pair<int, int>> (4, { 1, 48 })));
    auto pitchedTrackOfASong = chain;
    // fileDrumNotes outranks the file name. The notes and the name are those that were mapped just
    // before, yet all four hits stay at 36 because the file's drums are said to be on channel 10.
    pitchedTrackOfASong.fileDrumNotes = DrumNotes::onChannel (10, false);
    EXPECT_EQ (channelNotesAfterFile (hitsOf (36, 4, 480, 1), pitchedTrackOfASong, "Kick Loop 124.mid"),
               (std::vector<std::pair<int, int>> (4, { 1, 36 })));
}

// isActive asks whether a step has work to do, not just whether it is switched on. A false answer
// is expected for steps that are enabled but lack chords, a source key or map entries.
TEST (TransformChain, IsActiveOnlyWhenSomethingWouldChange)
{
    EXPECT_FALSE (TransformChain().isActive());

    struct Case { const char* what; std::function<void (TransformChain&)> set; bool active; };
    // Neighbouring cases differ in one setting. A transposition between equal roots moves nothing
    // and is inactive, but becomes active once it filters foreign notes. Quantising with
    // "constrain" is active even from root 0 to root 0, since it pulls notes into the scale
    // whatever the source key is.
    const std::vector<Case> cases {
        { "semitones", [] (auto& c) { c.semitones = -1; }, true },
        { "key shift off", [] (auto& c) { c.keyShift = transposeKeyShift (0, 5); c.keyShift.enabled = false; }, false },
        { "transpose", [] (auto& c) { c.keyShift = transposeKeyShift (0, 5); }, true },
        { "transpose to the same root", [] (auto& c) { c.keyShift = transposeKeyShift (5, 5); }, false },
        { "transpose without a source key",
          [] (auto& c) { c.keyShift = transposeKeyShift (0, 5); c.keyShift.sourceKeyKnown = false; }, false },
        { "transpose that filters",
          [] (auto& c) { c.keyShift = transposeKeyShift (5, 5); c.keyShift.transposeScaleMode = "filter"; }, true },
        { "quantize that keeps",
          [] (auto& c) { c.keyShift = transposeKeyShift (0, 5); c.keyShift.algorithm = 1; c.keyShift.foreignNotesMode = "keep"; }, false },
        { "quantize that constrains", [] (auto& c) { c.keyShift = transposeKeyShift (0, 0); c.keyShift.algorithm = 1; }, true },
        { "chord fit without data", [] (auto& c) { c.chordFit.enabled = true; }, false },
        { "chord fit with chords", [] (auto& c) { c.chordFit.enabled = true; c.chordFit.chordData = cMajorChords(); }, true },
        { "chord data but off", [] (auto& c) { c.chordFit.chordData = cMajorChords(); }, false },
        { "groove", [] (auto& c) { c.groove.enabled = true; }, true },
        { "drum map without entries", [] (auto& c) { c.drumMap.enabled = true; }, false },
        { "drum map", [] (auto& c) { c.drumMap.enabled = true; c.drumMap.lookup[36] = { 38 }; }, true },
    };
    for (const auto& c : cases)
    {
        TransformChain chain;
        // Each case starts from a default chain, so no setting carries over from the case before.
        c.set (chain);
        EXPECT_EQ (chain.isActive(), c.active) << c.what;
    }
}

TEST (TransformChain, ADefaultChainLeavesTheSequenceAlone)
{
    // A drum note and an off-grid pitched note with its own velocity, so that a step running by
    // mistake would have something to alter.
    const std::vector<PairedNote> notes { { 36, 0, 60, 10 }, { 61, 130, 50, 3, 77 } };
    auto sequence = pairedSequenceOf (notes);
    const auto before = sequence.getNumEvents();
    applyTransformChain (sequence, TransformChain(), 480);

    const auto after = pairedNotesOf (sequence);
    ASSERT_EQ (sequence.getNumEvents(), before);
    // The loop below indexes both notes, so a wrong count has to end the test here.
    ASSERT_EQ (after.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (after[i].note, notes[i].note);
        EXPECT_EQ (after[i].start, notes[i].start);
        EXPECT_EQ (after[i].length, notes[i].length);
        EXPECT_EQ (after[i].velocity, notes[i].velocity);
    }
}

TEST (TransformChain, CopiesShareOnlyTheChordData)
{
    TransformChain chain;
    chain.chordFit.chordData = cMajorChords();
    chain.drumMap.lookup[36] = { 38 };
    chain.keyShift.scaleIntervals = { 0, 2, 4 };
    chain.groove.grooveTemplate.steps = { { 5.0, 1.0f } };

    TransformChain copy;
    copy.copyFrom (chain);
    EXPECT_EQ (copy.chordFit.chordData, chain.chordFit.chordData);
    // One owner is the chain and the other its copy: the pointer is shared and the chords are not
    // duplicated.
    EXPECT_EQ (chain.chordFit.chordData.use_count(), 2);

    // Changes the original inside its nested containers after the copy. The copy must still show
    // 38 alone, three intervals and offset 5.0, which fails if any of these containers were
    // shared.
    chain.drumMap.lookup[36].push_back (40);
    chain.keyShift.scaleIntervals.clear();
    chain.groove.grooveTemplate.steps[0].offset = 9.0;
    EXPECT_EQ (copy.drumMap.lookup[36], std::vector<int> { 38 });
    EXPECT_EQ (copy.keyShift.scaleIntervals.size(), 3u);
    EXPECT_EQ (copy.groove.grooveTemplate.steps[0].offset, 5.0);
}

TEST (TransformChain, MoveAssignHandsOverEverythingAndLeavesTheSourceEmpty)
{
    TransformChain source;
    source.semitones = -7;
    source.keyShift.enabled = true;
    source.keyShift.targetRoot = 2;
    source.keyShift.foreignNotesMode = "filter";
    source.keyShift.transposeScaleMode = "constrain";
    source.keyShift.scaleIntervals = { 0, 3, 7 };
    source.chordFit.chordData = cMajorChords();
    source.drumMap.lookup[36] = { 38 };
    source.groove.enabled = true;
    source.groove.grooveTemplate.steps = { { 5.0, 1.0f } };
    // Remembered before the move, because the address of the vector's buffer is what later tells a
    // move from a copy.
    const auto* intervals = source.keyShift.scaleIntervals.data();

    // The target's own texts must not end up in the source.
    TransformChain target;
    // Moving a juce::String swaps the two texts. Without further clearing, "keep" would turn up in
    // the source, where the checks below want empty strings.
    target.keyShift.foreignNotesMode = "keep";
    target.keyShift.transposeScaleMode = "keep";

    TransformChain::moveAssign (target, source);

    EXPECT_EQ (target.semitones, -7);
    EXPECT_TRUE (target.keyShift.enabled);
    EXPECT_EQ (target.keyShift.targetRoot, 2);
    EXPECT_EQ (target.keyShift.foreignNotesMode, "filter");
    EXPECT_EQ (target.keyShift.transposeScaleMode, "constrain");
    EXPECT_EQ (target.keyShift.scaleIntervals.data(), intervals);   // moved, not copied
    // The target is the sole owner, so the source has let go of the chord data.
    EXPECT_EQ (target.chordFit.chordData.use_count(), 1);
    EXPECT_EQ (target.drumMap.lookup.at (36), std::vector<int> { 38 });
    EXPECT_EQ (target.groove.grooveTemplate.steps.size(), 1u);

    EXPECT_TRUE (source.keyShift.foreignNotesMode.isEmpty());
    EXPECT_TRUE (source.keyShift.transposeScaleMode.isEmpty());
    EXPECT_TRUE (source.keyShift.scaleIntervals.empty());
    EXPECT_EQ (source.chordFit.chordData, nullptr);
    EXPECT_TRUE (source.drumMap.lookup.empty());
    EXPECT_TRUE (source.groove.grooveTemplate.steps.empty());

    // Moving a chain onto itself must keep its contents. Clearing the source after the move would
    // otherwise empty the very object that was just filled.
    TransformChain::moveAssign (target, target);
    EXPECT_EQ (target.keyShift.foreignNotesMode, "filter");
    EXPECT_EQ (target.keyShift.scaleIntervals.size(), 3u);
}

TEST (TransformSettings, StepsAreBuiltFromTheProcessorsSettings)
{
    ChordFitSettings chordFit;
    chordFit.enabled = true;
    chordFit.mappingMode = "Scale";
    chordFit.chordData = cMajorChords();
    const auto copy = chordFit;
    // Points the original at a new, empty object and leaves the old one untouched, so the copy
    // still sees its one chord.
    chordFit.chordData = std::make_shared<MidiAlgorithms::ChordFitData>();
    EXPECT_EQ (copy.chordData->chords.size(), 1u); // the copy keeps the data it had

    auto step = ChordFitParams::fromSettings (copy);
    EXPECT_EQ (step.mode, 0);
    EXPECT_TRUE (step.hasChords());
    // The step holds the same object as the settings; building it does not copy the chords.
    EXPECT_EQ (step.chordData, copy.chordData);
    chordFit.mappingMode = "root";
    EXPECT_EQ (ChordFitParams::fromSettings (chordFit).mode, 2);

    DrumMapSettings drumMap;
    drumMap.enabled = true;
    drumMap.octaveEquivalence = false;
    // No mapping has been set yet, and the step then gets an empty lookup, which the chain skips
    // even when the map is enabled.
    EXPECT_TRUE (DrumMapStep::fromSettings (drumMap).lookup.empty());
    drumMap.mapping = DrumMapProcessor::makeDrumMapData ({ { 36, "", 38, "", "" } });
    const auto drumStep = DrumMapStep::fromSettings (drumMap);
    EXPECT_EQ (drumStep.lookup, drumMap.mapping->lookup);
    EXPECT_FALSE (drumStep.octaveEquivalence);

    // Every number differs from the others, so two fields swapped on the way to GrooveParams and
    // back would show up.
    GrooveSettings groove;
    groove.enabled = true;
    groove.swing = 12;
    groove.base = 3;
    groove.timing = 130;
    groove.velocity = 40;
    groove.random = 7;
    groove.quantize = 90;
    groove.seed = -99;
    groove.grooveTemplate.lengthSteps = 2;
    groove.grooveTemplate.steps = { { 1.5, 0.5f }, { -2.0, 1.5f } };
    // The first and the last lane are set, so a conversion that stops short at either end of the
    // 128 notes is noticed.
    groove.laneStrength[0] = 0;
    groove.laneStrength[127] = 55;
    // Goes from settings to parameters and back; a field left out in either direction would return
    // with its default value.
    const auto back = GrooveParams::fromSettings (groove).toSettings();
    EXPECT_EQ (back.enabled, groove.enabled);
    EXPECT_EQ (back.swing, groove.swing);
    EXPECT_EQ (back.base, groove.base);
    EXPECT_EQ (back.timing, groove.timing);
    EXPECT_EQ (back.velocity, groove.velocity);
    EXPECT_EQ (back.random, groove.random);
    EXPECT_EQ (back.quantize, groove.quantize);
    EXPECT_EQ (back.seed, groove.seed);
    EXPECT_EQ (back.grooveTemplate.lengthSteps, 2);
    ASSERT_EQ (back.grooveTemplate.steps.size(), 2u);
    EXPECT_EQ (back.grooveTemplate.steps[1].offset, -2.0);
    EXPECT_EQ (back.grooveTemplate.steps[1].velocity, 1.5f);
    EXPECT_EQ (back.laneStrength, groove.laneStrength);
}

TEST (NoteTransposition, NotesMoveWithinTheMidiRangeAndChannel10OnlyWhenAsked)
{
    // Returns the new number of the note-on and checks the rest on the way: velocity and
    // controller value are unchanged, and the note-off has the same pitch as its note-on. A
    // note-off left at the old pitch would no longer end its note.
    const auto shifted = [] (int channel, int note, int semitones, bool includeChannel10)
    {
        juce::MidiMessageSequence sequence;
        sequence.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 10.0);
        sequence.addEvent (juce::MidiMessage::noteOff (channel, note), 20.0);
        sequence.addEvent (juce::MidiMessage::controllerEvent (channel, 7, 90), 30.0);
        transposeNoteMessages (sequence, semitones, includeChannel10);
        EXPECT_EQ (sequence.getEventPointer (0)->message.getVelocity(), 100);
        EXPECT_EQ (sequence.getEventPointer (2)->message.getControllerValue(), 90);
        EXPECT_EQ (sequence.getEventPointer (1)->message.getNoteNumber(), sequence.getEventPointer (0)->message.getNoteNumber());
        return sequence.getEventPointer (0)->message.getNoteNumber();
    };
    // 125 + 5 = 130 is held at 127, and further down 3 - 5 = -2 is held at 0.
    EXPECT_EQ (shifted (1, 125, 5, false), 127);
    EXPECT_EQ (shifted (1, 3, 5, false), 8);
    EXPECT_EQ (shifted (1, 3, -5, false), 0);
    EXPECT_EQ (shifted (10, 36, 5, false), 36);
    // The same shift with the flag on: 36 + 5 = 41.
    EXPECT_EQ (shifted (10, 36, 5, true), 41);
    EXPECT_EQ (shifted (1, 60, 0, true), 60);
}
