/*
 * Checks how a musical key is found for a MIDI file and how it is put into words. Small builders
 * make note sequences, key signature events and ready-made DetectedKey values, so each stage can
 * be tested alone. The stages follow the data: notes become a weight per pitch class, the weights
 * become a key with a margin, and key signatures step in where there are no notes. That result is
 * then merged with the key named in the file name, and the merged text can later be reread against
 * the same name. One test forks a child process and so needs POSIX signals and pipes.
 */
#include "analysis/MidiTestFiles.h"

#include "analysis/harmony/KeyDetection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <numeric>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace corvane::test;

namespace
{
// Lays the notes end to end: each note-off falls on the tick of the next note-on, so the third
// note starts at 960 with the default step. Length and velocity are equal throughout, which leaves
// the choice and order of pitches as the sole difference between two scales.
juce::MidiMessageSequence scale (std::initializer_list<int> notes, int channel = 1, double step = 480)
{
    juce::MidiMessageSequence s;
    double t = 0;
    for (int n : notes)
    {
        s.addEvent (juce::MidiMessage::noteOn (channel, n, (juce::uint8) 100).withTimeStamp (t));
        s.addEvent (juce::MidiMessage::noteOff (channel, n).withTimeStamp (t + step));
        t += step;
    }
    // addEvent does not link a note-on to its note-off; without this call the notes would have no
    // known length.
    s.updateMatchedPairs();
    return s;
}

// Builds the raw meta event. The count of accidentals is a signed byte, negative for flats, so the
// mask turns -3 into 0xfd instead of passing an int that does not fit a byte.
juce::MidiMessage keySignature (int sharpsOrFlats, bool minor)
{
    return juce::MidiMessage (0xff, 0x59, 0x02, sharpsOrFlats & 0xff, minor ? 1 : 0);
}

// Pitch classes not listed stay at zero and nothing is normalised, so a caller that needs a sum of
// 1 has to supply it.
std::array<float, 12> weights (std::initializer_list<std::pair<int, float>> bins)
{
    std::array<float, 12> w {};
    for (const auto& [pc, value] : bins)
        w[(size_t) pc] = value;
    return w;
}

// Text and profile are set independently and may disagree, as in "G minor" with D minor's profile
// below. That lets the merge tests choose the claimed key and the evidence for it separately.
DetectedKey fromNotes (const char* text, std::array<float, 12> profile, int notes, float confidence)
{
    DetectedKey d;
    d.text = text;
    d.profile = profile;
    d.noteCount = notes;
    d.fromNotes = true;
    d.confidence = confidence;
    return d;
}

// D minor's seven pitch classes, evenly weighted.
const auto dMinorDiatonic = weights ({ { 2, 1 / 7.f }, { 4, 1 / 7.f }, { 5, 1 / 7.f }, { 7, 1 / 7.f },
                                       { 9, 1 / 7.f }, { 10, 1 / 7.f }, { 0, 1 / 7.f } });
} // namespace

TEST (DetectKey, NamesACMajorScaleStartingOnC)
{
    // A minor has the same seven pitch classes, so the set of notes cannot settle the key. C is
    // both the first note and the one that occurs twice, at 60 and 72, which also makes the count
    // 8 and not 7.
    const auto detected = detectKey (fileOf ({ scale ({ 60, 62, 64, 65, 67, 69, 71, 72 }) }));

    EXPECT_EQ (detected.text, "C major");
    EXPECT_TRUE (detected.fromNotes);
    EXPECT_EQ (detected.noteCount, 8);
    EXPECT_GT (detected.confidence, 0.0f);
    EXPECT_NEAR (std::accumulate (detected.profile.begin(), detected.profile.end(), 0.0f), 1.0f, 1e-6f);
}

TEST (DetectKey, IgnoresDrumsUnlessThereIsNothingElse)
{
    // Modulo 12, notes 36, 38 and 42 are pitch classes 0, 2 and 6.
    const auto drumsOnly = computeKeyProfile (fileOf ({ scale ({ 36, 38, 42 }, 10) }));
    EXPECT_GT (drumsOnly.weights[0], 0.0);
    EXPECT_GT (drumsOnly.weights[6], 0.0);
    EXPECT_EQ (drumsOnly.firstPitchClass, 0);

    // The drum track comes first and starts on the same tick as the bass. A first pitch class of
    // 9, from note 45, therefore shows that drums are passed over for the opening note as well as
    // for the weights.
    const auto withBass = computeKeyProfile (fileOf ({ scale ({ 36, 38, 42 }, 10), scale ({ 45, 52 }, 2) }));
    EXPECT_EQ (withBass.noteCount, 2);   // drum notes are not collected when pitched ones exist
    EXPECT_EQ (withBass.weights[0], 0.0);
    EXPECT_EQ (withBass.weights[6], 0.0);
    EXPECT_DOUBLE_EQ (withBass.weights[9] + withBass.weights[4], 1.0);
    EXPECT_EQ (withBass.firstPitchClass, 9);
}

namespace
{
/** A kick, snare and hi-hat groove on eighth notes: 3 note-ons a beat from
    `fromTick` on, short notes of 60 ticks. */
void addGroove (juce::MidiMessageSequence& s, int channel, int beats, double fromTick = 0)
{
    for (int beat = 0; beat < beats; ++beat)
    {
        const double t = fromTick + beat * 480.0;
        // Kick on even beats, snare on odd ones, and a hi-hat on the beat and half a beat later.
        // The first entry spells out the pair type because bare braces give the loop no type to
        // deduce.
        for (const auto& [note, at] : { std::pair<int, double> { beat % 2 == 0 ? 36 : 38, t }, { 42, t }, { 42, t + 240 } })
        {
            s.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100).withTimeStamp (at));
            s.addEvent (juce::MidiMessage::noteOff (channel, note).withTimeStamp (at + 60));
        }
    }
    s.updateMatchedPairs();
}

juce::MidiMessageSequence groove (int channel, int beats)
{
    juce::MidiMessageSequence s;
    addGroove (s, channel, beats);
    return s;
}

// An A minor line, one note a beat.
const std::initializer_list<int> aMinorLine { 57, 60, 64, 69, 67, 65, 64, 62, 60, 59, 57, 64, 57 };
} // namespace

TEST (DetectKey, TakesTheKeyFromThePitchedNotesWhenDrumsFillTheFirstThousandNotes)
{
    // 400 beats of groove: 1,200 drum notes before the first pitched one.
    auto mixed = groove (10, 400);
    // Moves the line past the groove, to tick 192,000. The copied messages carry no links to their
    // note-offs, hence the new pairing afterwards.
    for (const auto* holder : scale (aMinorLine, 2))
        mixed.addEvent (holder->message.withTimeStamp (holder->message.getTimeStamp() + 400 * 480.0));
    mixed.updateMatchedPairs();

    // The second case has no channel 10 at all, so it passes only if the drums are recognised by
    // something other than their channel.
    const struct
    {
        const char* what;
        juce::MidiFile file;
    } cases[] {
        { "a drum track on channel 10 first", fileOf ({ groove (10, 400), scale (aMinorLine, 2) }) },
        { "a drum track on channel 1 first", fileOf ({ groove (1, 400), scale (aMinorLine, 2) }) },
        { "one track, channel 10 drums before the line", fileOf ({ mixed }) },
    };

    for (const auto& c : cases)
    {
        const auto detected = detectKey (c.file);
        EXPECT_EQ (detected.text, juce::String ("A minor")) << c.what;
        EXPECT_EQ (detected.noteCount, (int) aMinorLine.size()) << c.what << ": only pitched notes are collected";
        // The A minor line has no F#, so any weight on pitch class 6 could come from the hi-hat's
        // note 42 alone.
        EXPECT_EQ (detected.profile[6], 0.0f) << c.what << ": no weight from the hi-hat's F#";
    }
}

TEST (DetectKey, AFileOfDrumsOnlyTakesItsKeyFromTheDrumNotesAsBefore)
{
    for (const int channel : { 10, 1 })
    {
        auto drums = groove (channel, 400);
        // Four sharps in major would read as "E maj" if the signature were used. Its time stamp is
        // 0, so it sits near the start of the track although it is added last.
        drums.addEvent (keySignature (4, false));
        const auto detected = detectKey (fileOf ({ drums }));
        EXPECT_TRUE (detected.fromNotes) << channel << ": the notes, not the key signature (E maj)";
        // The groove has 1,200 note-ons; collection stops at 1,000.
        EXPECT_EQ (detected.noteCount, 1000) << channel;
        EXPECT_GT (detected.profile[2], 0.0f) << channel << ": the snare's D counts";
        EXPECT_GT (detected.profile[6], 0.0f) << channel << ": the hi-hat's F# counts";
    }
}

TEST (DetectKey, FallsBackToTheFirstUsableKeySignature)
{
    struct Case
    {
        std::vector<std::vector<juce::MidiMessage>> tracks;
        const char* text;
    };

    // Eight sharps is outside the range of -7 to 7 and yields no text. In the two-track case this
    // uses up the first track's turn, so its G major is skipped and the second track's two sharps
    // in minor give "B min".
    const std::vector<Case> cases {
        { { { keySignature (-3, true) } }, "C min" },
        { { { keySignature (4, false) } }, "E maj" },
        { { { keySignature (-7, false) } }, "Cb maj" },
        { { { keySignature (8, false) } }, "" },
        // Only a track's first key signature counts; a later track may still give one.
        { { { keySignature (8, false), keySignature (1, false) }, { keySignature (2, true) } }, "B min" },
        { {}, "" },
    };

    for (const auto& c : cases)
    {
        juce::MidiFile f;
        for (const auto& events : c.tracks)
        {
            // All the events have time stamp 0, and events at equal times keep the order in which
            // they were added, so the first one listed is the first one read.
            juce::MidiMessageSequence s;
            for (const auto& m : events)
                s.addEvent (m);
            f.addTrack (s);
        }

        const auto detected = detectKey (f);
        // A key signature gives the short forms "maj" and "min", while a key from notes reads
        // "major" or "minor".
        EXPECT_EQ (detected.text, juce::String (c.text));
        EXPECT_FALSE (detected.fromNotes);
        EXPECT_EQ (detected.confidence, 0.0f);
    }
}

/** One track that reads as C major from its first 100 notes and as C minor
    from all 500, with `padding` controller events between the two parts. */
juce::MidiFile majorThenMinor (int padding)
{
    juce::MidiMessageSequence s;
    double t = 0;
    auto addNotes = [&] (std::initializer_list<int> pitches, int count)
    {
        std::vector<int> cycle (pitches);
        for (int i = 0; i < count; ++i, t += 480)
        {
            const int pitch = cycle[(size_t) i % cycle.size()];
            s.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100).withTimeStamp (t));
            s.addEvent (juce::MidiMessage::noteOff (1, pitch).withTimeStamp (t + 240));
        }
    };

    // The first part holds 33 E and no Eb. The second adds 57 Eb and no E, enough to turn the
    // whole into minor, so the answer tells how far the reading got.
    addNotes ({ 60, 64, 67 }, 100);
    // The events are a thousandth of a tick apart, so even 1,100,000 of them span just 1,100
    // ticks. The modulo keeps the controller value within 0 to 127.
    for (int i = 0; i < padding; ++i)
        s.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128).withTimeStamp (t + i * 0.001));
    // Starts the second part after the last padding event; otherwise its notes would be sorted in
    // among the padding and be reached early.
    t += padding * 0.001 + 480;
    addNotes ({ 60, 63, 67, 68, 70, 62, 65 }, 400);
    return fileOf ({ s });
}

TEST (DetectKey, StopsReadingOnceItHasLookedAtItsBudgetOfEvents)
{
    // The drum check reads the whole track first, and that counts: past the
    // budget, the notes after the padding are never reached.
    struct Case
    {
        int padding;
        const char* text;
        int notes;
    };

    // With the 1,000 note events, the tracks hold 101,000 and 1,101,000 events, one on each side
    // of the budget.
    for (const auto& c : { Case { 100'000, "C minor", 500 }, Case { 1'100'000, "C major", 100 } })
    {
        const auto key = detectKey (majorThenMinor (c.padding));
        EXPECT_EQ (key.text, c.text) << c.padding;
        EXPECT_EQ (key.noteCount, c.notes) << c.padding;
    }
}

TEST (DetectKey, OneFileGivesOneKeyHoweverTheProcessIsPaused)
{
    // A child works out the key 50 times while it is stopped and resumed at
    // random; pauses must not cut the estimate short.
    const auto file = majorThenMinor (300'000);
    constexpr int runs = 50;

    // The child sends one byte per run through this pipe. Fifty bytes fit its buffer, so the child
    // never blocks although the parent reads only after it has ended.
    int fds[2];
    ASSERT_EQ (pipe (fds), 0);
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        close (fds[0]);
        for (int i = 0; i < runs; ++i)
        {
            // An estimate cut short before the end of the padding would see the first 100 notes
            // alone and name C major, which is sent as 'x'.
            const char minor = detectKey (file).text == "C minor" ? 'm' : 'x';
            if (write (fds[1], &minor, 1) != 1)
                _exit (2);
        }
        // _exit skips the exit handlers and stream buffers inherited from the test runner, which
        // belong to the parent.
        _exit (0);
    }

    // The parent must give up its own write end, or the read loop below would never see the end of
    // the data and would hang.
    close (fds[1]);
    juce::Random random (1234);
    int status = 0;
    // Returns 0 while the child is alive, stopped or not, and reaps it once it has ended. Until
    // then its process id cannot be reused, so a signal sent just after it exits does no harm.
    while (waitpid (child, &status, WNOHANG) == 0)
    {
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (8000)));
        kill (child, SIGSTOP);
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
        kill (child, SIGCONT);
    }

    std::string results;
    char buffer[64];
    for (ssize_t n; (n = read (fds[0], buffer, sizeof (buffer))) > 0;)
        results.append (buffer, (size_t) n);
    close (fds[0]);

    // It has failed here, rarely, in loaded sanitizer runs, and never when
    // run alone: say how the child ended.
    ASSERT_TRUE (WIFEXITED (status)) << "the child ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0)
                                     << " (wait status " << status << ")";
    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_EQ (results, std::string (runs, 'm'));
}

TEST (EstimateKey, MeasuresTheMarginAgainstKeysOutsideTheRelativePair)
{
    // Half the weight on C (the first note), half on A.
    KeyProfile profile;
    profile.weights[0] = 0.5;
    profile.weights[9] = 0.5;
    profile.firstPitchClass = 0;

    // A minor scores (6.33 + 5.38) / 2 = 5.855 and F major 4.785, a margin of 1.07. Measured
    // against C major it would be just 0.25, making a clear result look doubtful.
    const auto estimate = estimateKey (profile);
    ASSERT_TRUE (estimate.ok);
    EXPECT_EQ (estimate.root, 9);
    EXPECT_FALSE (estimate.major);
    EXPECT_NEAR (estimate.score, (6.33 + 5.38) / 2, 1e-12);
    // C major (5.605 with the root hint) is A minor's relative and does not
    // count; the runner-up is F major, with C as its fifth and A as its third.
    EXPECT_NEAR (estimate.margin, (6.33 + 5.38) / 2 - (5.19 + 4.38) / 2, 1e-12);

    EXPECT_FALSE (estimateKey (KeyProfile {}).ok);
}

TEST (OutOfScaleShare, MeasuresTheWeightOutsideTheScale)
{
    EXPECT_FLOAT_EQ (outOfScaleShare (weights ({ { 9, 0.99f }, { 1, 0.01f } }), 9, false), 0.01f);
    EXPECT_FLOAT_EQ (outOfScaleShare (weights ({ { 9, 2.0f }, { 1, 2.0f } }), 9, true), 0.0f);   // C# is in A major
    // With no weight there is no ratio to form; the result is 1, as if all the weight lay outside
    // the scale.
    EXPECT_FLOAT_EQ (outOfScaleShare (weights ({}), 0, true), 1.0f);
}

TEST (ParseDetectedKeyText, ReadsRootAndMode)
{
    const auto sharpMinor = parseDetectedKeyText ("C# minor");
    EXPECT_TRUE (sharpMinor.valid);
    EXPECT_EQ (sharpMinor.root, 1);
    EXPECT_FALSE (sharpMinor.major);

    const auto flatMajor = parseDetectedKeyText ("Eb maj");
    EXPECT_EQ (flatMajor.root, 3);
    EXPECT_TRUE (flatMajor.major);

    EXPECT_FALSE (parseDetectedKeyText ("").valid);
    EXPECT_FALSE (parseDetectedKeyText ("X major").valid);
}

TEST (MergeDetectedAndNamedKey, LetsTheNamedKeyWinUnlessTheNotesContradictIt)
{
    // C# is the one pitch class here outside A minor. One percent of it still counts as agreement
    // with a named A minor, five percent does not.
    const auto onePercentOut = weights ({ { 9, 0.5f }, { 0, 0.29f }, { 4, 0.2f }, { 1, 0.01f } });
    const auto fivePercentOut = weights ({ { 9, 0.5f }, { 0, 0.25f }, { 4, 0.2f }, { 1, 0.05f } });

    struct Case
    {
        const char* what;
        DetectedKey detected;
        const char* fileName;
        const char* text;
        bool unsure;
    };

    // Text in brackets is the detected key, added when it differs from the named one or when the
    // name gives a root without a mode. Eb minor and D# minor share root 3, so that pair is shown
    // once. The rows with 15 and 16 notes mark the limit for a nameless file: 15 are unsure even
    // at confidence 0.5, 16 are sure at 0.1.
    const Case cases[] {
        { "named key, notes agree", fromNotes ("C major", onePercentOut, 40, 0.5f), "Loop Am.mid", "A min", false },
        { "named key, notes stray", fromNotes ("C major", fivePercentOut, 40, 0.5f), "Loop Am.mid", "A min (C maj)", false },
        { "named key, no notes", DetectedKey { "C maj" }, "Loop Am.mid", "A min (C maj)", false },
        { "named key, notes stray, same key", fromNotes ("D# minor", fivePercentOut, 40, 0.5f), "Pad Ebm.mid", "Eb min", false },
        { "root only, confident", fromNotes ("D minor", dMinorDiatonic, 20, 0.5f), "Loop in D.mid", "D min", false },
        { "root only, unsure", fromNotes ("D minor", dMinorDiatonic, 20, 0.05f), "Loop in D.mid", "D (D min)", true },
        { "root only, other root", fromNotes ("G minor", dMinorDiatonic, 20, 0.5f), "Loop in D.mid", "D (G min)", true },
        { "no name, 15 notes", fromNotes ("D minor", dMinorDiatonic, 15, 0.5f), "Loop.mid", "D min", true },
        { "no name, 16 notes", fromNotes ("D minor", dMinorDiatonic, 16, 0.1f), "Loop.mid", "D min", false },
        { "no name, weight outside", fromNotes ("D minor", fivePercentOut, 40, 0.5f), "Loop.mid", "D min", true },
        { "nothing at all", DetectedKey {}, "Loop.mid", "-", false },
    };

    for (const auto& c : cases)
    {
        const auto merged = mergeDetectedAndNamedKey (c.detected, c.fileName);
        EXPECT_EQ (merged.text, juce::String (c.text)) << c.what;
        EXPECT_EQ (merged.unsure, c.unsure) << c.what;
    }
}

TEST (RereadKeyOfFileName, DerivesAKeyThatALoneLetterOfTheNameLedFromTheNotesKeyItKeeps)
{
    struct Case
    {
        const char* stored;
        bool unsure;
        const char* fileName;
        const char* reread;   // nullptr: left as it is
    };
    // In the first row the D came from "d10", which numbers the file, so it is dropped and the
    // bracketed notes key remains. Where the brackets are missing too, the result is "-", unless
    // the name holds another key that does read. A row such as "C" with "f1.mid" stays because the
    // stored root is not the letter in question.
    const Case cases[] {
        // A letter that numbers the file, opens a phrase or labels a section led the key.
        { "D (E maj)", false, "d10_take.mid", "E maj" },
        { "C (E maj)", true, "c5_groove.mid", "E maj" },
        { "A (E maj)", false, "a1_kick pattern.mid", "E maj" },
        { "A (E maj)", false, "06-A-busy-day.mid", "E maj" },
        { "B (C maj)", false, "04-Simutrans-B-Theme.mid", "C maj" },
        { "E (E maj)", true, "e2_take.mid", "E maj" },               // unsure, the letter agreed
        { "D", false, "d10_take.mid", "-" },                           // the notes gave no key
        { "F", false, "f1.mid", "-" },
        { "E maj", false, "e1 groove in A.mid", "A (E maj)" },        // the letter agreed; another one reads now
        { "A (G maj)", false, "Walking on a Wire.mid", "G maj" },
        { "A (G maj)", true, "games__simutrans__music__06-A-busy-day-at-the-depot.mid", "G maj" },
        // One key shown under two names is shown once.
        { "Eb min (D# min)", false, "Pad Ebm.mid", "Eb min" },
        { "Bb min (A# min)", false, "Bb minor Keys.mid", "Bb min" },
        { "Eb min (E min)", false, "Pad Ebm.mid", nullptr },
        // Names read now as then keep their keys.
        { "D (E maj)", false, "Chords in D.mid", nullptr },
        { "D min", false, "Loop in D.mid", nullptr },
        { "A (E maj)", false, "Pad A Loop.mid", nullptr },
        { "C# (A min)", true, "C#.mid", nullptr },
        { "A min", false, "Bass_Loop_Am_120.mid", nullptr },
        { "A min (C maj)", false, "Loop Am.mid", nullptr },
        // Keys the letter did not lead, or of no form a scan stores.
        { "E maj", false, "d10_take.mid", nullptr },
        { "C", false, "f1.mid", nullptr },
        { "-", false, "d10_take.mid", nullptr },
        { "Dm", false, "d10_take.mid", nullptr },
        { "D (E maj", false, "d10_take.mid", nullptr },
        { "", false, "d10_take.mid", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto reread = rereadKeyOfFileName (c.stored, c.unsure, c.fileName);
        if (c.reread == nullptr)
        {
            EXPECT_FALSE (reread.has_value()) << c.stored << " / " << c.fileName << " -> " << reread.value_or ("");
        }
        else
        {
            // The fallback is a text no row expects, so a missing result cannot pass for "-",
            // which is a real answer.
            EXPECT_EQ (reread.value_or ("<none>"), juce::String (c.reread)) << c.stored << " / " << c.fileName;
        }
    }
}

TEST (RereadKeyOfFileName, LeavesEveryKeyTheMergeStoresTodayAsItIs)
{
    // The first two differ in confidence alone, so that both a sure and an unsure merge are
    // covered for the same key.
    const DetectedKey detections[] {
        fromNotes ("D minor", dMinorDiatonic, 20, 0.5f),   // sure
        fromNotes ("D minor", dMinorDiatonic, 20, 0.05f),  // unsure
        fromNotes ("G minor", dMinorDiatonic, 20, 0.5f),
        fromNotes ("D# minor", dMinorDiatonic, 20, 0.5f),
        DetectedKey { "Eb maj" },                          // from a key signature
        DetectedKey {},
    };
    const char* names[] { "Loop in D.mid", "d10_take.mid", "06-A-busy-day.mid", "Loop Am.mid", "Loop.mid",
                          "Pad A Loop.mid", "e1 groove in G.mid", "C#.mid", "F Sharp Minor Pad.mid",
                          "Walking on a Wire.mid", "Pad Ebm.mid", "Pad Eb.mid" };
    for (const auto& detected : detections)
        for (const auto* name : names)
        {
            const auto merged = mergeDetectedAndNamedKey (detected, name);
            const auto reread = rereadKeyOfFileName (merged.text, merged.unsure, name);
            // Rereading may return nothing or the same text, but no other. If this failed for any
            // of the 72 pairs, a key stored by the merge would change the next time it was reread.
            EXPECT_EQ (reread.value_or (merged.text), merged.text) << detected.text << " / " << name;
        }
}
