/*
 * Builds small MIDI parts by hand and checks what the track analysis makes of them: whether notes
 * look like drums, how many sound at once, which drum kind a set of parts has and which role a
 * single part gets. makePart turns lists of chords into a ChannelPart whose events, note count and
 * pitch range agree, and singles wraps plain notes as one-note chords for it. The tests share no
 * state, and the larger ones run tables whose rows identify themselves when they fail.
 */
#include "tools/variations/DrumNoteAnalysis.h"
#include "tools/variations/TrackRoles.h"

#include <gtest/gtest.h>

namespace
{
// A part on one channel; each inner list is a chord struck at the next
// beat and held for half a beat.
ChannelPart makePart (int channel, std::vector<std::vector<int>> chords, const char* name = "", int program = -1)
{
    // Count and range are gathered beside the events, so a part without chords keeps ChannelPart's
    // own defaults for them. Program -1 means none was given; 0 is a real program.
    ChannelPart part;
    part.channel = channel;
    part.name = name;
    part.program = program;
    double t = 0;
    for (const auto& chord : chords)
    {
        for (int note : chord)
        {
            part.events.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90), t);
            // A note ends at t + 240 and the next chord starts at t + 480, so only notes of the
            // same inner list overlap: { 60, 64, 67 } sounds three at once.
            part.events.addEvent (juce::MidiMessage::noteOff (channel, note), t + 240);
            ++part.noteCount;
            part.lowestNote = juce::jmin (part.lowestNote, note);
            part.highestNote = juce::jmax (part.highestNote, note);
        }
        t += 480;
    }
    part.events.sort();
    // Pairing looks forward from a note-on for its note-off, so the events must be in time order
    // first.
    part.events.updateMatchedPairs();
    return part;
}

std::vector<std::vector<int>> singles (std::vector<int> notes)
{
    std::vector<std::vector<int>> result;
    for (int n : notes)
        result.push_back ({ n });
    return result;
}
} // namespace

TEST (DrumNoteAnalysis, DrumLikeMeansChannelTenOrFiveNotesWithinAnOctave)
{
    // The span limit is tested on both sides: 36 to 48 is 12 semitones and passes, 36 to 49 is 13
    // and fails. Channel 10 passes even without notes, so there the notes decide nothing.
    struct Case { int channel; std::vector<int> notes; bool drumLike; };
    const std::vector<Case> cases {
        { 10, {}, true },
        { 10, { 20, 100 }, true },
        { 2, { 36, 38, 40, 42, 44, 48 }, true },
        { 2, { 36, 38, 40, 42, 44, 49 }, false }, // spans 13 semitones
        { 2, { 36, 38, 40, 42, 36, 38 }, false }, // four distinct notes
        { 2, {}, false },
    };
    for (const auto& c : cases)
    {
        const auto part = makePart (c.channel, singles (c.notes));
        EXPECT_EQ (isDrumLikeTrack (part.events, part.channel, part.lowestNote, part.highestNote), c.drumLike)
            << "channel " << c.channel << ", " << c.notes.size() << " notes";
    }

    // Velocity-0 note-ons are note-offs and do not count as distinct notes.
    auto part = makePart (2, singles ({ 36, 38, 40, 42 }));
    // Counted as a note, 44 would be the fifth distinct pitch within 8 semitones and turn the
    // answer to true. addEvent leaves the part's own range alone, so the range is passed by hand
    // below.
    part.events.addEvent (juce::MidiMessage::noteOn (2, 44, (juce::uint8) 0), 5000);
    EXPECT_FALSE (isDrumLikeTrack (part.events, 2, 36, 44));
}

TEST (TrackRoles, PolyphonyCountsOverlappingNotesAndIgnoresStrayOffs)
{
    juce::MidiMessageSequence events;
    events.addEvent (juce::MidiMessage::noteOff (1, 10), 0);   // stray: stays at 0
    events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 10);
    events.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 10);
    events.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 0), 20); // an off
    events.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90), 30);
    // The running count goes 0, 2, 1, 2. Letting the stray off take it to -1 would give a maximum
    // of 1. The velocity-0 event lowers the count although 67 is not sounding; read as a note-on
    // it would give 3.
    EXPECT_EQ (maxPolyphony (events), 2);
    EXPECT_EQ (maxPolyphony ({}), 0);
}

TEST (TrackRoles, DetectsTheDrumKindOfAFile)
{
    // Six distinct notes, but spread over more than an octave: not drum-like.
    const auto chords = makePart (3, { { 48, 52, 55 }, { 60, 64, 67 } });
    const auto drumsA = makePart (10, singles ({ 36 }));
    const auto drumsB = makePart (10, singles ({ 38 }));
    const auto melody = makePart (1, singles ({ 60, 62, 64 }));
    const auto rack = makePart (4, singles ({ 36, 37, 38, 39, 40 }));
    // Six distinct notes spanning exactly 12 semitones: by its notes alone this would be a rack,
    // so the row shows that the program overrules them.
    const auto fretless = makePart (16, singles ({ 35, 37, 38, 40, 42, 47 }), "", 35);
    const auto woodblocks = makePart (4, singles ({ 60, 62, 64, 65, 67 }), "", 115);

    // Kind 1 is expected when every part is drums, 2 for a lone part of chords, and 0 for no
    // parts, a plain melody or drums mixed with a melody.
    struct Case { std::vector<ChannelPart> parts; int kind; };
    const std::vector<Case> cases {
        { {}, 0 },
        { { chords }, 2 },
        { { drumsA, drumsB }, 1 },
        { { drumsA, melody }, 0 },
        { { drumsA }, 1 },
        { { rack }, 1 },
        { { fretless }, 0 },   // a pitched program: not a rack, however narrow
        { { woodblocks }, 1 }, // the percussive family may be a rack
        { { melody }, 0 },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (detectDrumTrackKind (cases[i].parts), cases[i].kind) << "case " << i;
}

TEST (TrackRoles, ClassifiesPartsByTheFirstRuleThatApplies)
{
    // Role 0 is drums, 1 bass, 2 chords or strings and 3 the rest. Rows that test a name or
    // program often use the single note 80, which is too high and too sparse to suggest drums,
    // bass or chords by itself.
    struct Case { ChannelPart part; int role; const char* why; };
    const std::vector<Case> cases {
        { makePart (10, singles ({ 60 }), "Piano", 0), 0, "channel 10" },
        { makePart (2, singles ({ 40, 42, 44, 45, 47 })), 0, "drum-like on channel 2" },
        // Five notes within an octave say drums only where nothing else spoke.
        { makePart (16, singles ({ 35, 37, 38, 40, 42, 47 }), "", 35), 1, "a fretless bass walking B0 to B1" },
        { makePart (3, singles ({ 60, 62, 64, 65, 67 }), "", 0), 3, "a piano line within an octave" },
        { makePart (3, singles ({ 40, 42, 44, 45, 47 }), "", 111), 1, "the last pitched program" },
        { makePart (3, singles ({ 40, 42, 44, 45, 47 }), "", 112), 0, "the percussive family stays open" },
        { makePart (3, singles ({ 60, 62, 64, 65, 67 }), "Strings"), 2, "the name before the range" },
        { makePart (10, singles ({ 60, 62, 64, 65, 67 }), "", 0), 0, "channel 10 on any program" },
        { makePart (2, singles ({ 80 }), "Lead", 35), 1, "bass program" },
        { makePart (2, singles ({ 80 }), "Perc Loop"), 0, "drum word in the name" },
        { makePart (2, singles ({ 80 }), "Lead Bass"), 1, "bass before lead" },
        { makePart (2, singles ({ 80 }), "STRINGS"), 2, "names compare lower-cased" },
        { makePart (2, singles ({ 30, 50 })), 1, "low register" },
        { makePart (2, { { 60, 64, 67 } }), 2, "chords" },
        { makePart (2, singles ({ 70, 72 })), 3, "single high notes" },
        { makePart (2, {}), 3, "no notes at all" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (classifyTrackRole (c.part), c.role) << c.why;
}

TEST (TrackRoles, SummarisesPartsInOrderWithTheDrumKind)
{
    // The second part gives program 0 explicitly, so the summary has to carry it through as a real
    // value.
    const auto summary = summariseTracks ({ makePart (10, singles ({ 36, 38 }), "Kit"),
                                            makePart (10, singles ({ 42 }), "Hats", 0) });
    EXPECT_EQ (summary.drumKind, 1);
    ASSERT_EQ (summary.tracks.size(), 2u);
    EXPECT_EQ (summary.tracks[0].name, "Kit");
    EXPECT_EQ (summary.tracks[0].noteCount, 2);
    EXPECT_EQ (summary.tracks[1].name, "Hats");
    EXPECT_EQ (summary.tracks[1].channel, 10);
    EXPECT_EQ (summary.tracks[1].program, 0);
}
