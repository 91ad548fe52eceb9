/*
 * Turns the chords of each track into a bass line, once per variant. generate derives one random
 * stream per variant and picks its row of settings; generateVariant hands a track-rewriting
 * function to VariationOutputFile. For each track that function cuts the notes into chord
 * segments, and renderPattern sends the segments to one of the render functions. Those share two
 * ways to place a pitch: near the previous bass note, which carries a running pitch from segment
 * to segment, or folded by octaves into the range on its own. The order of the random draws is
 * part of the result: one draw more or less changes the notes that follow for the same seed.
 */
#include "algorithms/BassFromChordAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "analysis/harmony/ChordDetector.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"
#include "foundation/WorkCount.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <set>

namespace
{
using BassNotes = std::vector<NoteEvent>;
using Bass = BassFromChordAlgorithm;

// The bass range in MIDI note numbers, both ends included. The reference stands in for the
// previous bass note at the first segment, so a line starts within reach of 48.
constexpr int bassLowest = 28;
constexpr int bassHighest = 60;
constexpr int bassFirstReference = 48;

// The remainder of a negative number is negative in C++, so 12 is added before the second
// remainder: -1 gives 11.
int bassPitchClass (int p) { return ((p % 12) + 12) % 12; }
int bassClamp (int p) { return juce::jlimit (bassLowest, bassHighest, p); }

// Into 49..60 from above 60.
int bassFoldDown (int p) { return p > 60 ? ((p - 61) % 12) + 49 : p; }
// Into 28..39 from below 28.
int bassFoldUp (int p) { return p < 28 ? 39 - ((27 - p) % 12) : p; }

int bassFloorDiv (int a, int b) { return (int) std::floor ((double) a / (double) b); }

NoteEvent bassNote (int pitch, int start, int length, int velocity, int channel)
{
    return { pitch, start, length, velocity, channel };
}

// Needs at least one note, since front() of an empty vector is undefined. Of several notes at the
// lowest pitch the first in the list wins, and its velocity and channel may go into the bass. The
// reference points into the caller's vector.
const NoteEvent& bassLowestNote (const BassNotes& notes)
{
    const NoteEvent* lowest = &notes.front();
    for (const auto& n : notes)
        if (n.note < lowest->note)
            lowest = &n;
    return *lowest;
}
} // namespace

//==============================================================================
Bass::VariantConfig BassFromChordAlgorithm::variantConfig (int k)
{
    struct Row { BassPattern pattern; double density; bool approach; };
    static constexpr Row rows[] {
        { BassPattern::root, 0.25, false },      { BassPattern::walking, 1.0, true },
        { BassPattern::rolling8, 0.85, false },  { BassPattern::rolling16, 0.85, false },
        { BassPattern::trevan, 0.85, false },    { BassPattern::lowest, 0.25, false },
        { BassPattern::arpeggio, 0.5, false },   { BassPattern::syncopated, 0.5, false },
    };
    const auto& row = rows[(((k - 1) % 8) + 8) % 8];
    VariantConfig config;
    config.pattern = row.pattern;
    config.density = row.density;
    config.approachNotes = row.approach;
    return config;
}

juce::String BassFromChordAlgorithm::patternName (BassPattern pattern)
{
    // Indexed by the enum's value, so the names must stay in the order in which BassPattern
    // declares them; otherwise files get the label of another pattern.
    static const juce::StringArray names { "root", "walking", "lowest", "rolling8", "rolling16", "trevan", "arpeggio",
                                           "syncopated" };
    return names[(int) pattern];
}

juce::String BassFromChordAlgorithm::variantLabel (int k, BassPattern pattern)
{
    return "v" + juce::String (k) + "_" + patternName (pattern);
}

std::vector<VariationResult> BassFromChordAlgorithm::generate (const juce::File& sourceFile,
                                                               const juce::File& outputFolder,
                                                               const AlgorithmParameters& params) const
{
    const Random base (runSeed (sourceFile, params));   // a seed still 0 takes the clock
    // The seed is read back from the Random object, so when it took the clock, the log and all the
    // variants still work from the same number.
    const auto baseSeed = base.seed;

    CorvaneLog::log ("BassFromChord: Processing " + sourceFile.getFileName() + " with seed " + juce::String (baseSeed));

    int count = getDefaultVariationCount();
    const auto requested = params.parameters.getProperty ("count", {});
    // With no "count" the default stands; a count that comes out as 0 gives one variant, so a run
    // is never empty.
    if (! requested.isVoid())
    {
        const int c = VarNumbers::clampedInt (requested, 0, 8, 0);
        count = c > 0 ? std::min (8, c) : 1;
    }

    std::vector<VariationResult> results;
    // k starts at 1, so no variant runs on the base seed itself. A variant's seed depends on k and
    // not on the count: the first three of eight variants draw the same numbers as a run of three.
    for (int k = 1; k <= count; ++k)
    {
        // Random takes the clock for the one seed that comes out 0.
        Random random (baseSeed ^ ((std::uint64_t) k * (std::uint64_t) 0x9E3779B97F4A7C15u));
        const auto config = variantConfig (k);
        results.push_back (generateVariant (sourceFile, outputFolder, variantLabel (k, config.pattern), random, config));
    }

    CorvaneLog::log ("BassFromChord: Generated " + juce::String (count) + " variants");
    return results;
}

// The config is taken by value because the function below writes the file's ticks per quarter into
// it. One Random serves all the tracks, so the draws for a track depend on how many the tracks
// before it used.
VariationResult BassFromChordAlgorithm::generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                                         const juce::String& label, Random& random,
                                                         VariantConfig config) const
{
    const auto rewrite = [&] (const juce::MidiMessageSequence& track, int, int tpq) -> juce::MidiMessageSequence
    {
        config.ticksPerQuarter = tpq;
        auto list = extractNoteList (track, tpq);
        // A track with drums gets no segments and so takes the same way out as a track without
        // chords: it is returned as it came.
        const auto segments = list.hasDrums ? std::vector<ChordSegment>() : findChordSegments (list.notes, tpq);
        if (segments.empty())
            return track;

        // Only the notes are replaced; whatever else the list holds goes on to
        // buildSequenceFromNotes.
        list.notes = renderPattern (segments, config, random);
        return buildSequenceFromNotes (list);
    };
    auto result = VariationOutputFile::rewriteTracks (
        sourceFile, label, rewrite,
        [&] { return makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {}); },
        "BassFromChord");
    if (result.success)
        CorvaneLog::log ("BassFromChord: Created " + label + " at " + juce::File (result.path).getFileName());
    return result;
}

//==============================================================================
std::vector<Bass::ChordSegment> BassFromChordAlgorithm::findChordSegments (const std::vector<NoteEvent>& notes,
                                                                           int tpq)
{
    std::vector<ChordSegment> segments;
    // The length is the longest single duration, not the distance to the last note end: notes at 0
    // and 60, both 480 long, give 480. Starting from 0 keeps it from being negative.
    const auto segmentOf = [] (int start, BassNotes members)
    {
        int longest = 0;
        for (const auto& n : members)
            longest = std::max (longest, (int) n.durationTicks);
        return ChordSegment { start, std::move (members), longest };
    };

    if (isChordalTexture (notes, tpq))
    {
        // Each span's notes are found among the notes ordered by start and
        // then taken in the file's order: going through every note for every
        // span took minutes for a long file.
        std::vector<size_t> byStart (notes.size());
        std::iota (byStart.begin(), byStart.end(), size_t { 0 });
        std::stable_sort (byStart.begin(), byStart.end(),
                          [&notes] (size_t a, size_t b) { return notes[a].startTick < notes[b].startTick; });

        for (const auto& span : ChordDetector::detectChords (notes, tpq, 0))
        {
            // Both searches rely on byStart being ordered by start. The span is half open: a note
            // that starts on endTick is left for a span that starts there.
            const auto first = std::partition_point (byStart.begin(), byStart.end(),
                                                     [&] (size_t i) { return notes[i].startTick < span.startTick; });
            const auto last = std::partition_point (first, byStart.end(),
                                                    [&] (size_t i) { return notes[i].startTick < span.endTick; });
            std::vector<size_t> inSpan (first, last);
            corvane::WorkCount::add (1 + inSpan.size());
            // The indices go back to file order because ties between equal pitches are won by the
            // first note, which decides the velocity and channel of the bass.
            std::sort (inSpan.begin(), inSpan.end());

            BassNotes members;
            members.reserve (inSpan.size());
            for (const auto i : inSpan)
                members.push_back (notes[i]);
            if (! members.empty())
                segments.push_back (segmentOf (span.startTick, std::move (members)));
        }
        if (! segments.empty())
            return segments;
    }

    auto sorted = notes;
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
    // A 32nd note, 60 ticks at 480 per quarter. It is measured from the first note of the group,
    // not from the one before: starts at 0, 50 and 100 give a group of two, and 100 opens the
    // next. Below 8 ticks per quarter it is 0, and only notes on the same tick join.
    const int window = tpq / 8;
    for (size_t i = 0; i < sorted.size();)
    {
        BassNotes group { sorted[i] };
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j].startTick - sorted[i].startTick <= window)
            group.push_back (sorted[j++]);
        corvane::WorkCount::add (group.size());
        // A note on its own is melody here and gets no bass.
        if (group.size() >= 2)
            segments.push_back (segmentOf (sorted[i].startTick, std::move (group)));
        i = j;
    }
    return segments;
}

// Picks the note the bass stands on. For the inversion E 64, G 67, C 72 the pitch classes are 0, 4
// and 7, the root is 0, and the result is the C at 72, with its own velocity and channel. The
// octave is left to the callers.
NoteEvent BassFromChordAlgorithm::chordRootNote (const std::vector<NoteEvent>& notes)
{
    if (notes.empty())
        return {};

    const auto& lowest = bassLowestNote (notes);
    std::set<int> classes, pitches;
    for (const auto& n : notes)
    {
        classes.insert (bassPitchClass (n.note));
        pitches.insert (n.note);
    }
    // Only three distinct pitch classes are read as a triad; a two-note chord or a seventh chord
    // keeps its lowest note.
    if (classes.size() != 3)
        return lowest;

    // The root must be a note of the chord: G-B-D reads as G, not as the E
    // that a bare interval search would also accept.
    const auto has = [&] (int pc) { return classes.count (bassPitchClass (pc)) > 0; };
    int root = -1;
    // A root needs a third (3 or 4 semitones) and a fifth (7) above it. With three classes at most
    // one fits; suspended, diminished and augmented chords have none and fall back to the lowest
    // note.
    for (int r : classes)
        if ((has (r + 4) || has (r + 3)) && has (r + 7))
        {
            root = r;
            break;
        }

    // Looks at the next different pitch above the lowest. A gap of 7 or more counts as a separate
    // bass note and is kept: E 40 under C 60 and G 67 stays E.
    const auto above = pitches.upper_bound (lowest.note);
    const bool closeVoicing = above != pitches.end() && *above - lowest.note < 7;
    if (root < 0 || root == bassPitchClass (lowest.note) || ! closeVoicing)
        return lowest;

    const NoteEvent* best = nullptr;
    for (const auto& n : notes)
        if (bassPitchClass (n.note) == root && (best == nullptr || n.note < best->note))
            best = &n;
    // best is set here, because root was taken from the classes of these same notes.
    return *best;
}

int BassFromChordAlgorithm::bassPitchNear (const std::vector<NoteEvent>& notes, int reference)
{
    if (notes.empty())
        return reference;
    // Octave steps stop once the distance is 6 or less: root 72 against reference 48 goes to 60,
    // then 48. A step of 12 from more than 6 away can't overshoot by 6, so at most one of the
    // loops runs.
    int p = chordRootNote (notes).note;
    while (p - reference > 6)
        p -= 12;
    while (reference - p > 6)
        p += 12;
    return bassClamp (p);
}

//==============================================================================
std::vector<NoteEvent> BassFromChordAlgorithm::renderPattern (const std::vector<ChordSegment>& segments,
                                                              const VariantConfig& config, Random& random)
{
    switch (config.pattern)
    {
        case BassPattern::walking:    return renderWalking (segments, config, random);
        case BassPattern::lowest:     return renderLowest (segments);
        case BassPattern::rolling8:
        case BassPattern::rolling16:  return renderRolling (segments, config, random);
        case BassPattern::trevan:     return renderTrevan (segments, config, random);
        case BassPattern::arpeggio:   return renderArpeggio (segments, config);
        case BassPattern::syncopated: return renderSyncopated (segments, config);
        case BassPattern::root:       break;
    }
    return renderRoot (segments);
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderRoot (const std::vector<ChordSegment>& segments)
{
    BassNotes bass;
    int previous = bassFirstReference;
    for (const auto& segment : segments)
    {
        const auto root = chordRootNote (segment.notes);
        // The chord is placed against the previous bass note, so the line moves in small steps
        // instead of following the octave of the chords.
        const int pitch = bassPitchNear (segment.notes, previous);
        bass.push_back (bassNote (pitch, segment.startTick, segment.length, root.velocity, root.channel));
        previous = pitch;
    }
    return bass;
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderLowest (const std::vector<ChordSegment>& segments)
{
    BassNotes bass;
    int previous = bassFirstReference;
    for (const auto& segment : segments)
    {
        const auto& lowest = bassLowestNote (segment.notes);
        int p = lowest.note;
        // Up to an octave from the previous note is allowed, so the line keeps more of the chord's
        // own height than bassPitchNear would: 64 after 48 is 16 away and becomes 52.
        while (p - previous > 12)
            p -= 12;
        while (previous - p > 12)
            p += 12;
        p = bassClamp (p);
        bass.push_back (bassNote (p, segment.startTick, segment.length, lowest.velocity, lowest.channel));
        previous = p;
    }
    return bass;
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderWalking (const std::vector<ChordSegment>& segments,
                                                              const VariantConfig& config, Random& random)
{
    BassNotes bass;
    int previous = bassFirstReference;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& segment = segments[i];
        const auto root = chordRootNote (segment.notes);
        const int b = bassPitchNear (segment.notes, previous);
        bass.push_back (bassNote (b, segment.startTick, (int) (segment.length * config.density), root.velocity,
                                  root.channel));
        // Set before the early exits below, so the next chord is still placed against this note
        // when no approach note follows.
        previous = b;

        if (! config.approachNotes || i + 1 >= segments.size())
            continue;

        // Looks ahead to where the next chord would land. Only a distance of 3 to 7 gets an
        // approach note: a smaller one is already a step. With b = 48, e = 53 and length 480, 48
        // plays for 240 ticks, then 49 or 50 for 240 at 80% of the velocity.
        const int e = bassPitchNear (segments[i + 1].notes, b);
        const int distance = std::abs (b - e);
        if (distance > 2 && distance <= 7)
        {
            const int half = segment.length / 2;
            bass.back().durationTicks = half;
            const int step = random.nextUnit() > 0.5 ? 2 : 1;
            const int pitch = bassClamp (b + (b < e ? step : -step));
            // The second half takes length - half, so an odd length loses no tick: 481 splits into
            // 240 and 241.
            bass.push_back (bassNote (pitch, segment.startTick + half, segment.length - half,
                                      (int) (root.velocity * 0.8), root.channel));
            // The next chord is now placed against the approach note.
            previous = pitch;
        }
    }
    return bass;
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderRolling (const std::vector<ChordSegment>& segments,
                                                              const VariantConfig& config, Random& random)
{
    // At 480 ticks per quarter the step is 240 for rolling8 and 120 for rolling16, and a note
    // lasts one tick less, so repeated pitches have a gap. The lower limit of 1 keeps the division
    // by e valid for tiny resolutions.
    const int q = config.ticksPerQuarter;
    const int a = config.pattern == BassPattern::rolling8 ? q / 2 : q / 4;
    const int e = std::max (a, 1);
    const int stepLength = a < 2 ? 0 : a - 1;

    BassNotes bass;
    for (const auto& segment : segments)
    {
        const auto root = chordRootNote (segment.notes);
        int lo = segment.notes.front().note, hi = lo;
        for (const auto& n : segment.notes)
        {
            lo = std::min (lo, (int) n.note);
            hi = std::max (hi, (int) n.note);
        }
        // The lowest and highest notes move by the same octaves, so their interval survives: lo =
        // 72 moves down one octave to 60, lo = 73 two octaves to 49. The highest note may
        // therefore lie above 60.
        if (lo > 60)
        {
            const int octaves = bassFloorDiv (lo - 61, 12) + 1;
            lo -= octaves * 12;
            hi -= octaves * 12;
        }
        // Below 28 both notes go up together: lo = 27 becomes 39 and hi rises by 12. Even steps
        // play the low note, odd steps the high one.
        const int evenPitch = lo > 27 ? lo : bassFoldUp (lo);
        const int oddPitch = juce::jlimit (0, 127, lo > 27 ? hi : hi + (bassFloorDiv (27 - lo, 12) + 1) * 12);

        // A chord shorter than a step still gets one note. A remainder stays silent: length 1000
        // with a step of 240 gives four steps, up to 960.
        const int steps = std::max (segment.length / e, 1);
        for (int i = 0; i < steps; ++i)
        {
            // The first step takes no draw and sounds in each segment; a later one is left out
            // when its draw exceeds the density. A skipped step uses one draw, a played one goes
            // on to draw its velocity.
            if (i > 0 && random.nextUnit() > config.density)
                continue;
            const int length = std::max (std::min (stepLength, segment.length - i * e), 1);
            const int velocity = 95 + random.nextIntInRange (0, 10) - (i % 2 == 1 ? 25 : 0);
            bass.push_back (bassNote (i % 2 == 0 ? evenPitch : oddPitch, segment.startTick + i * e, length, velocity,
                                      root.channel));
        }
    }
    return bass;
}

// Plays a repeated root with a four-step accent pattern, pickups before large leaps and quiet
// notes an octave below. At 480 ticks per quarter and density 0.85 the step is 120, minimumRest
// 160 and ghostOffset 30.
std::vector<NoteEvent> BassFromChordAlgorithm::renderTrevan (const std::vector<ChordSegment>& segments,
                                                             const VariantConfig& config, Random& random)
{
    static constexpr int accents[] { 110, 70, 90, 70 };
    const int p = std::max (config.ticksPerQuarter, 1);
    const double density = config.density;
    const int c = density >= 0.5 ? std::max (p / 4, 1) : std::max (p / 2, 1);
    const int minimumRest = std::max (p / 3, 1);
    const int ghostOffset = std::max (p / 16, 1);

    BassNotes bass;
    int previous = 0;
    for (const auto& segment : segments)
    {
        const auto root = chordRootNote (segment.notes);
        // Folding depends on this chord alone: 61 becomes 49 and 27 becomes 39, and the pitch
        // class is kept.
        const int r = bassFoldUp (bassFoldDown (root.note));
        const int s = segment.startTick;

        // A leap of 6 or more gets a pickup a semitone from the new root, on the side the line
        // comes from. From 36 to 43 at tick 1920, a 42 starts at 1760 and lasts 160. previous is 0
        // for the first chord, which has none, and the pickup must not start before tick 0.
        if (previous >= 1 && std::abs (previous - r) >= 6 && s > 0 && s - minimumRest >= 0)
            bass.push_back (bassNote (bassClamp (previous < r ? r - 1 : r + 1), s - minimumRest, minimumRest, 70,
                                      root.channel));

        const int steps = std::max (segment.length / c, 1);
        for (int i = 0; i < steps; ++i)
        {
            if (i > 0 && random.nextUnit() > density)
                continue;
            // Steps too near the chord's end are dropped: with length 480 the steps at 0, 120 and
            // 240 can play, but 360 has only 120 left. A chord shorter than minimumRest plays no
            // step. The density draw has been used by then.
            if (segment.length - i * c < minimumRest)
                continue;
            const auto u2 = random.nextUnit();
            const int length = std::max (std::min (std::min (c - 1, (int) ((c - 1) * (1.0 + 3.0 * (1.0 - density)))),
                                                   segment.length - i * c),
                                         1);
            // The draw moves the accent by up to about 5 either way; 0.5 leaves it as it is.
            const int velocity = juce::jlimit (40, 127, accents[i % 4] - (int) ((u2 - 0.5) * -10.0));
            bass.push_back (bassNote (r, s + i * c, length, velocity, root.channel));

            // From 40 up, the octave below is still at least 28. At 480 ticks the quiet note
            // starts 30 ticks late and lasts 89 of the main note's 119, so both end together, at
            // about half the velocity.
            if (r >= 40 && density >= 0.75 && length - ghostOffset >= ghostOffset)
                bass.push_back (bassNote (r - 12, s + i * c + ghostOffset, length - ghostOffset,
                                          juce::jlimit (30, 100, (int) (velocity * 0.5)), root.channel));
        }
        previous = r;
    }
    return bass;
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderArpeggio (const std::vector<ChordSegment>& segments,
                                                               const VariantConfig& config)
{
    const int step = std::max (config.ticksPerQuarter / 4, 1);
    BassNotes bass;
    for (const auto& segment : segments)
    {
        const auto root = chordRootNote (segment.notes);
        const int b = bassFoldUp (bassFoldDown (root.note));
        std::set<int> classes;
        for (const auto& n : segment.notes)
            classes.insert (bassPitchClass (n.note));

        // The root comes first, then the thirds, fifth and sevenths the chord really holds, in
        // that order. A tone above 60 drops an octave: over root 57 the fifth, 64, is played as
        // 52, below the root.
        std::vector<int> tones { b };
        for (int interval : { 3, 4, 7, 10, 11 })
        {
            if (classes.count (bassPitchClass (b + interval)) == 0)
                continue;
            int tone = b + interval;
            while (tone > 60)
                tone -= 12;
            tones.push_back (bassFoldUp (tone));
        }

        // The count is limited by the sixteenths that fit, by 4 and by the tones found. C-E-G over
        // 480 ticks at 480 per quarter gives n = 3 and d = 160, so notes at 0, 160 and 320, each
        // 159 long. The lower limit of 1 prevents a division by zero when the chord is shorter
        // than a step.
        const int n = std::max (1, std::min ({ segment.length / step, 4, (int) tones.size() }));
        const int d = segment.length / n;
        for (int i = 0; i < n; ++i)
            bass.push_back (bassNote (tones[(size_t) i], segment.startTick + i * std::max (d, 1), d < 3 ? 1 : d - 1,
                                      i == 0 ? 95 : 75, root.channel));
    }
    return bass;
}

std::vector<NoteEvent> BassFromChordAlgorithm::renderSyncopated (const std::vector<ChordSegment>& segments,
                                                                 const VariantConfig& config)
{
    const int p = std::max (config.ticksPerQuarter, 1);
    // At 480 ticks per quarter these are 0, 720, 960 and 1680: beat one, the half beat after two,
    // beat three and the half beat after four. They count from the chord's start, not from the
    // file's bar lines.
    const int offsets[] { 0, 3 * p / 2, 2 * p, 7 * p / 2 };
    static constexpr int velocities[] { 105, 85, 95, 85 };
    const int longest = p / 2 < 3 ? 1 : p / 2 - 1;

    BassNotes bass;
    for (const auto& segment : segments)
    {
        if (segment.length <= 0)
            continue;
        const auto root = chordRootNote (segment.notes);
        const int pitch = bassFoldUp (bassFoldDown (root.note));
        // p is at least 1, so the bar step advances. The inner loop may stop at the first offset
        // past the end because the offsets rise. A chord of 1000 ticks at 480 per quarter plays at
        // 0, 720 and 960, the last cut to 39 ticks so that it ends one tick early.
        for (int barOffset = 0; barOffset < segment.length; barOffset += 4 * p)
            for (int k = 0; k < 4 && barOffset + offsets[k] < segment.length; ++k)
            {
                const int at = barOffset + offsets[k];
                bass.push_back (bassNote (pitch, segment.startTick + at,
                                          std::max (std::min (segment.length - at - 1, longest), 1), velocities[k],
                                          root.channel));
            }
    }
    return bass;
}
