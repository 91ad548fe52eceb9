/*
 * Writes several variants of a MIDI file by rewriting the pitches and velocities of each track
 * while its rhythm stays as it was. Drum tracks only get new velocities; any other track is first
 * reduced to a profile of texture, scale, root, chord windows and contour, and that profile, the
 * intensity and a random draw choose one rewriting method. The methods change copies of the note
 * list and leave start ticks and lengths alone, though held chords may lose notes. All of them
 * draw from one Random passed by reference, so the order and number of draws are part of the
 * result: adding or moving one changes everything after it for the same seed.
 */
#include "algorithms/MelodyVariationYAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "analysis/harmony/ChordDetector.h"
#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/harmony/KrumhanslKey.h"
#include "foundation/VarNumbers.h"
#include "foundation/WorkCount.h"
#include "foundation/music/MusicTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <utility>

namespace
{
using MelodyYNotes = std::vector<NoteEvent>;

int melodyYClampPitch (int p) { return juce::jlimit (0, 127, p); }
// The floor is 1, not 0, because a MIDI note-on with velocity 0 means note-off and the note would
// vanish.
int melodyYClampVelocity (int v) { return juce::jlimit (1, 127, v); }
// In C++ the remainder keeps the sign of the left side, so a plain % would give -1 for pitch -1;
// adding 12 and reducing again gives 11.
int melodyYPitchClass (int p) { return ((p % 12) + 12) % 12; }

// trunc((u - 0.5) * K) of a fresh unit draw.
int melodyYJitter (Random& random, double range)
{
    // The cast cuts towards zero, so 0 comes up about twice as often as any other value. A range
    // of 3 gives -1 to 1; a range of 20 gives at most 10 either way.
    return (int) ((random.nextUnit() - 0.5) * range);
}

const std::vector<int>& melodyYMajorIntervals()
{
    // Static, because callers keep a reference to the list after this function returns.
    static const std::vector<int> major { 0, 2, 4, 5, 7, 9, 11 };
    return major;
}

const std::vector<int>& melodyYScaleIntervals (const juce::String& name)
{
    // A name the table does not know yields a null pointer here and falls back to the major scale,
    // so callers always get a list.
    if (const auto* steps = corvane::MusicTables::scale (name))
        return *steps;
    return melodyYMajorIntervals();
}

int melodyYSnapToScale (int pitch, const MelodyVariationYAlgorithm::TrackProfile& profile)
{
    return MelodyVariationYAlgorithm::snapToPitchSet (pitch, melodyYScaleIntervals (profile.scaleName), profile.root);
}

// Indices of the notes, grouped by exact start tick in ascending order.
std::map<int, std::vector<size_t>> melodyYGroupsByStart (const MelodyYNotes& notes)
{
    // The groups hold indices rather than copies, so a caller can change pitch and velocity in
    // place. They stay valid only while the list is neither reordered nor resized.
    std::map<int, std::vector<size_t>> groups;
    for (size_t i = 0; i < notes.size(); ++i)
        groups[notes[i].startTick].push_back (i);
    return groups;
}

void melodyYSortByStart (MelodyYNotes& notes)
{
    // Stable, so notes that share a start tick keep the order they were added in.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
}

bool melodyYContains (const std::vector<int>& values, int v)
{
    return std::find (values.begin(), values.end(), v) != values.end();
}
} // namespace

//==============================================================================
double MelodyVariationYAlgorithm::variationAmount (int k, int n)
{
    // Spreads the variants evenly from 0.3 to 0.9: three variants get 0.3, 0.6 and 0.9. A single
    // variant takes the middle value, since the formula would divide zero by zero.
    return n == 1 ? 0.6 : (double) k * 0.6 / (double) (n - 1) + 0.3;
}

juce::String MelodyVariationYAlgorithm::intensityOf (double amount)
{
    // Each limit belongs to the level above it, so exactly 0.75 is "strong". Four variants get
    // 0.3, 0.5, 0.7 and 0.9, which makes one subtle, two moderate and one strong; the number in
    // the label keeps equal levels apart.
    return amount < 0.45 ? "subtle" : amount < 0.75 ? "moderate" : "strong";
}

std::vector<VariationResult> MelodyVariationYAlgorithm::generate (const juce::File& sourceFile,
                                                                  const juce::File& outputFolder,
                                                                  const AlgorithmParameters& params) const
{
    std::vector<VariationResult> results;

    Random random (runSeed (sourceFile, params));   // a seed still 0 becomes the clock's low 16 bits

    int n = 3;
    // Without a "count" parameter three variants are made; a value that is present is read with
    // the bounds 1 and 8.
    const auto count = params.parameters.getProperty ("count", {});
    if (! count.isVoid())
        n = VarNumbers::clampedInt (count, 1, 8, 1);

    // The same generator runs on through all variants, so the second depends on how many draws the
    // first one used. To get the same result from a seed, the count and the order of the tracks
    // must match too.
    for (int k = 0; k < n; ++k)
    {
        const auto amount = variationAmount (k, n);
        const auto intensity = intensityOf (amount);
        const auto label = "v" + juce::String (k + 1) + "_" + intensity;
        results.push_back (generateVariant (sourceFile, outputFolder, intensity, label, random, amount));
    }
    return results;
}

VariationResult MelodyVariationYAlgorithm::generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                                            const juce::String& intensity, const juce::String& label,
                                                            Random& random, double amount) const
{
    // Holds random by reference, so successive tracks continue one stream of draws.
    const auto rewrite = [&] (const juce::MidiMessageSequence& track, int, int tpq)
    {
        auto list = extractNoteList (track, tpq);
        if (list.hasDrums)
        {
            list.notes = humaniseDrums (list.notes, random);
        }
        else
        {
            // Only non-drum tracks are analysed. A track without notes skips varyNotes and its
            // empty list goes straight to the sequence builder.
            const auto profile = analyseTrack (list.notes, tpq);
            if (! list.notes.empty())
                list.notes = varyNotes (list.notes, profile, random, intensity, amount);
        }
        return buildSequenceFromNotes (list);
    };
    return VariationOutputFile::rewriteTracks (sourceFile, label, rewrite, [&] {
        return makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {});
    });
}

//==============================================================================
MelodyVariationYAlgorithm::TrackProfile MelodyVariationYAlgorithm::analyseTrack (const std::vector<NoteEvent>& notes,
                                                                                 int ticksPerQuarter)
{
    // The order matters: splitTexture fills the chord and melody notes, the windows are built from
    // those chord notes, and the contour prefers those melody notes.
    TrackProfile profile;
    splitTexture (notes, ticksPerQuarter, profile);
    detectScaleKey (notes, ticksPerQuarter, profile);

    if (! profile.chordNotes.empty())
        profile.chordWindows = buildChordWindows (profile.chordNotes, ticksPerQuarter);

    if (! profile.chordWindows.empty())
    {
        // Window lengths are whole beats, so lengths of 0 and 1 average 0.5 and count as short
        // chords, while 1 and 1 count as sustained. With at least one window exactly one of the
        // two flags gets set here.
        double sum = 0.0;
        for (const auto& w : profile.chordWindows)
            sum += w.lengthBeats;
        const auto mean = sum / (double) profile.chordWindows.size();
        profile.shortChords = mean < 1.0;
        profile.sustainedChords = mean >= 1.0;
    }

    // The contour follows the melody when there is one, so that chord notes do not decide its
    // first, middle and last pitch.
    profile.contour = detectContour (profile.melodyNotes.empty() ? notes : profile.melodyNotes);
    return profile;
}

// Divides the notes into melodyNotes and chordNotes, each note going to exactly one of them, and
// sets the texture. The chord detector is used when the track looks chordal; if that finds no
// segments, or the track does not look chordal, notes are grouped by nearly equal start instead.
void MelodyVariationYAlgorithm::splitTexture (const std::vector<NoteEvent>& notes, int ticksPerQuarter,
                                              TrackProfile& profile)
{
    profile.melodyNotes.clear();
    profile.chordNotes.clear();
    profile.texture = Texture::melodic;
    if (notes.empty())
        return;

    if (isChordalTexture (notes, ticksPerQuarter))
    {
        const auto segments = ChordDetector::detectChords (notes, ticksPerQuarter);
        if (! segments.empty())
        {
            // A note belongs to the chords when a span of two or more pitches
            // holds its start. The spans are joined into sorted, separate
            // ranges and each note is looked up in them: trying every span for
            // every note took minutes for a long file.
            std::vector<std::pair<int, int>> spans;
            for (const auto& s : segments)
                if (s.pitches.size() >= 2 && s.startTick < s.endTick)
                    spans.emplace_back (s.startTick, s.endTick);
            std::sort (spans.begin(), spans.end());
            std::vector<std::pair<int, int>> ranges;
            for (const auto& span : spans)
            {
                // Spans that overlap or just touch become one range: 0-480 and 480-960 join to
                // 0-960. The sort above makes it enough to compare with the last range.
                if (! ranges.empty() && span.first <= ranges.back().second)
                    ranges.back().second = std::max (ranges.back().second, span.second);
                else
                    ranges.push_back (span);
            }

            for (const auto& note : notes)
            {
                corvane::WorkCount::add();
                // Finds the first range that starts after the note; as the ranges are sorted and
                // separate, only the one before it can hold the note. The end is exclusive, so
                // with a range 0-960 a note at 960 is melody.
                const auto after = std::upper_bound (ranges.begin(), ranges.end(), note.startTick,
                                                     [] (int start, const std::pair<int, int>& range)
                                                     { return start < range.first; });
                const bool inChord = after != ranges.begin() && note.startTick < std::prev (after)->second;
                (inChord ? profile.chordNotes : profile.melodyNotes).push_back (note);
            }
            profile.texture = profile.melodyNotes.empty() ? Texture::chordal : Texture::mixed;
            return;
        }
    }

    // Starts within the same fortieth of a quarter note count as one onset, which is 12 ticks at
    // 480 per quarter. The minimum of 1 prevents a division by zero at low resolutions.
    const int quantum = std::max (1, ticksPerQuarter / 40);
    std::map<int, std::vector<size_t>> groups;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        corvane::WorkCount::add();
        const auto start = notes[i].startTick;
        // Rounds down for negative ticks as well, where plain division would round towards zero.
        // With a quantum of 12, start 30 goes to 24 and start -5 to -12 rather than 0.
        const auto floored = (start >= 0 ? start / quantum : -((-start + quantum - 1) / quantum)) * quantum;
        groups[floored].push_back (i);
    }

    int chordGroups = 0;
    for (const auto& [start, members] : groups)
    {
        juce::ignoreUnused (start);
        // The two parts are filled even if the texture ends up melodic; varyNotes then works on
        // the full note list, not on the parts.
        auto& part = members.size() >= 2 ? profile.chordNotes : profile.melodyNotes;
        if (members.size() >= 2)
            ++chordGroups;
        for (auto i : members)
            part.push_back (notes[i]);
    }

    // The share counts onsets, not notes, and groups cannot be empty since an empty list returned
    // earlier. Of ten onsets, eight with several notes make the track chordal, seven or four make
    // it mixed, and three make it melodic.
    const auto share = (double) chordGroups / (double) groups.size();
    profile.texture = share > 0.7 ? Texture::chordal : share > 0.3 ? Texture::mixed : Texture::melodic;
}

// Tries every scale of the table on all twelve roots and keeps the one that covers the most
// sounding time. Without notes the result stays Major on 0.
void MelodyVariationYAlgorithm::detectScaleKey (const std::vector<NoteEvent>& notes, int ticksPerQuarter,
                                                TrackProfile& profile)
{
    profile.scaleName = "Major";
    profile.root = 0;
    if (notes.empty())
        return;

    // The scores are shares of the total length; they are compared as sums
    // of whole ticks, so that equal shares tie exactly whatever order they
    // are added in.
    std::array<juce::int64, 12> weight {};
    for (const auto& n : notes)
        weight[(size_t) melodyYPitchClass (n.note)] += n.durationTicks;

    const auto key = detectKeyKrumhansl (notes, ticksPerQuarter);
    const auto firstClass = melodyYPitchClass (notes.front().note);
    const auto lastClass = melodyYPitchClass (notes.back().note);
    const auto endMatches = [&] (int r) { return (r == firstClass ? 1 : 0) + (r == lastClass ? 1 : 0); };
    const auto isKey = [&] (int r, const juce::String& name) { return r == key.root && name == key.mode; };

    juce::String bestName = "Major";
    int bestRoot = 0;
    juce::int64 bestScore = 0;

    for (int r = 0; r < 12; ++r)
    {
        for (const auto& [name, intervals] : corvane::MusicTables::scales())
        {
            juce::int64 score = 0;
            // Adds the weight of each pitch class that lies in the scale when counted from root r.
            // With root 7, pitch class 6 is tested as interval 11, which the major scale contains.
            for (int pc = 0; pc < 12; ++pc)
                if (melodyYContains (intervals, (pc - r + 12) % 12))
                    score += weight[(size_t) pc];

            bool better = score > bestScore;
            // Equal scores are common, since a few pitch classes fit many scales: C, E and G alone
            // fit C, F and G major alike. The Krumhansl key wins such a tie and then cannot be
            // replaced by an equal score. Otherwise the root with more sounding time wins, then
            // the root that matches more of the first and last notes; if that is equal too, the
            // earlier candidate stays.
            if (! better && score == bestScore)
            {
                if (isKey (r, name) && ! isKey (bestRoot, bestName))
                    better = true;
                else if (! isKey (bestRoot, bestName))
                {
                    if (weight[(size_t) r] != weight[(size_t) bestRoot])
                        better = weight[(size_t) r] > weight[(size_t) bestRoot];
                    else
                        better = endMatches (r) > endMatches (bestRoot);
                }
            }

            if (better)
            {
                bestName = name;
                bestRoot = r;
                bestScore = score;
            }
        }
    }

    profile.scaleName = bestName;
    profile.root = bestRoot;
}

// Collects the chord notes in windows of two beats and describes each by its lowest pitch, its
// intervals and its longest note. A window with fewer than two notes is dropped, so the result can
// be empty although chordNotes is not.
std::vector<MelodyVariationYAlgorithm::ChordWindow>
    MelodyVariationYAlgorithm::buildChordWindows (const std::vector<NoteEvent>& chordNotes, int ticksPerQuarter)
{
    const int beat = std::max (1, ticksPerQuarter);
    std::map<int, std::vector<NoteEvent>> windows;
    // The key is the window's first tick: at 480 ticks per quarter, a note at 1500 falls in the
    // window that starts at 960.
    for (const auto& n : chordNotes)
        windows[(n.startTick / (2 * beat)) * 2 * beat].push_back (n);

    std::vector<ChordWindow> result;
    for (const auto& [start, members] : windows)
    {
        if (members.size() < 2)
            continue;

        std::vector<int> pitches;
        int longest = 0;
        for (const auto& n : members)
        {
            pitches.push_back (n.note);
            longest = std::max (longest, (int) n.durationTicks);
        }
        std::sort (pitches.begin(), pitches.end());

        std::vector<int> intervals;
        // Sorting has put the lowest pitch first, so the differences are never negative. Pitches
        // 60, 63 and 79 give 0, 3 and 7, and the tests below read that as Minor.
        for (auto p : pitches)
            intervals.push_back ((p - pitches.front()) % 12);
        const auto has = [&] (int i) { return melodyYContains (intervals, i); };

        ChordWindow window;
        window.root = melodyYPitchClass (pitches.front());
        // The order decides mixed cases: a window with both thirds and a fifth is Minor, and one
        // that matches none of the patterns is Major.
        window.quality = has (3) && has (7) ? "Minor" : has (4) && has (7) ? "Major" : has (3) && has (6) ? "Diminished" : "Major";
        window.startBeat = start / beat;
        // Whole beats only, rounded down: a longest note of 700 ticks at 480 per quarter counts as
        // 1, and one of 400 as 0. analyseTrack relies on this to tell short from sustained chords.
        window.lengthBeats = longest / beat;
        result.push_back (window);
    }
    return result;
}

MelodyVariationYAlgorithm::Contour MelodyVariationYAlgorithm::detectContour (const std::vector<NoteEvent>& notes)
{
    if (notes.size() < 2)
        return Contour::flat;

    // Compares only the first, last and middle notes. A rise from 60 to 64 is rising, but 60 to 63
    // is not; an arch needs a middle at least three semitones above both ends. With two notes the
    // middle is the last one, so neither arch nor valley can result.
    const int a = notes.front().note;
    const int b = notes.back().note;
    const int c = notes[notes.size() / 2].note;
    if (a + 3 < b)
        return Contour::rising;
    if (b < a - 3)
        return Contour::falling;
    if (c > a + 2 && c > b + 2)
        return Contour::arch;
    if (c < a - 2 && c < b - 2)
        return Contour::valley;
    return Contour::flat;
}

//==============================================================================
std::vector<NoteEvent> MelodyVariationYAlgorithm::varyNotes (const std::vector<NoteEvent>& notes,
                                                             const TrackProfile& profile, Random& random,
                                                             const juce::String& intensity, double amount)
{
    // Drawn before the switch, so chordal tracks use up this number too, although only the melodic
    // and mixed cases read it.
    const auto x = random.nextUnit();
    const bool subtle = intensity == "subtle";
    const auto windows = profile.chordWindows.size();

    switch (profile.texture)
    {
        case Texture::chordal:
            if (subtle)
                return revoiceChords (notes, random, amount);
            if (profile.shortChords)
                return windows >= 2 ? chordContinuation (notes, profile, random, amount)
                                    : revoiceChords (notes, random, amount);
            if (profile.sustainedChords)
                return contourAwareChords (notes, profile, random, amount);
            return windows >= 2 ? chordContinuation (notes, profile, random, amount)
                                : revoiceChords (notes, random, amount);

        case Texture::melodic:
            if (subtle || x < 0.5)
                return melodicAnswer (notes, profile, random, amount);
            return melodicDevelopment (notes, profile, random, amount, intensity);

        case Texture::mixed:
            // mixedContinuation reads its notes from the profile, since it must treat melody and
            // chords differently; the other methods get the full list.
            if (subtle || x < 0.5)
                return mixedContinuation (profile, random, amount);
            return melodicDevelopment (notes, profile, random, amount, intensity);
    }
    return notes;
}

// Answers the line in one of three ways, each about a third of the time: moved by scale steps,
// moved by semitones and snapped to the scale, or mirrored around its first note.
std::vector<NoteEvent> MelodyVariationYAlgorithm::melodicAnswer (const std::vector<NoteEvent>& notes,
                                                                 const TrackProfile& profile, Random& random,
                                                                 double amount)
{
    const auto a = juce::jlimit (0.0, 1.0, amount);
    const auto& intervals = melodyYScaleIntervals (profile.scaleName);
    auto result = notes;
    const auto e = random.nextUnit();

    if (e < 0.33)
    {
        // The amount sets the reach: at 0.3 the line moves 1 to 3 scale steps, at 0.9 1 to 5. A
        // rising line moves down and any other moves up.
        const auto h = (int) (random.nextUnit() * (3.0 * a + 2.0));
        const int steps = profile.contour == Contour::rising ? -(h + 1) : h + 1;
        for (auto& n : result)
            n.note = melodyYClampPitch (moveByScaleSteps (n.note, intervals, profile.root, steps));
    }
    else if (e < 0.66)
    {
        const auto f = random.nextUnit();
        const auto g = random.nextUnit();
        // Adding 1 after the cast rules out a shift of zero. At amount 0.3 the shift is 1 to 5
        // semitones and at 0.9 1 to 7, up or down with equal chance.
        const int h = (int) (f * (4.0 * a + 3.0)) + 1;
        const int shift = g > 0.5 ? h : -h;
        for (auto& n : result)
            n.note = melodyYClampPitch (melodyYSnapToScale (n.note + shift, profile));
    }
    else if (! result.empty())
    {
        // Taken before the loop, which overwrites the first note. With a first note of 60 the axis
        // is 120, so 64 becomes 56 before the jitter and the snap.
        const int axis = 2 * result.front().note;
        const auto k = (double) (int) (6.0 * a + 2.0);
        for (auto& n : result)
            n.note = melodyYClampPitch (melodyYSnapToScale (axis - n.note + melodyYJitter (random, k), profile));
    }
    return result;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::melodicDevelopment (const std::vector<NoteEvent>& notes,
                                                                      const TrackProfile& profile, Random& random,
                                                                      double amount, const juce::String& intensity)
{
    const auto a = juce::jlimit (0.0, 1.0, amount);
    const auto& intervals = melodyYScaleIntervals (profile.scaleName);
    const auto n = (int) notes.size();
    auto result = notes;
    const auto snap = [&] (int p) { return melodyYClampPitch (melodyYSnapToScale (p, profile)); };
    // Drawn before the check for an empty list, so even that case uses one number.
    const auto d = random.nextUnit();

    if (n == 0)
        return result;

    if (intensity == "subtle")
    {
        // About three notes in ten move one scale step. The direction is drawn only for those
        // notes, so the number of draws varies with the outcome.
        for (auto& note : result)
            if (random.nextUnit() > 0.7)
                note.note = melodyYClampPitch (
                    moveByScaleSteps (note.note, intervals, profile.root, random.nextUnit() > 0.5 ? 1 : -1));
        return result;
    }

    if (intensity == "moderate")
    {
        if (d < 0.33)
        {
            // Picks the note to mirror around. The upper limit keeps the index inside the list
            // should the draw reach 1.
            const auto i = std::min (n - 1, (int) (random.nextUnit() * n));
            const int axis = 2 * notes[(size_t) i].note;
            for (auto& note : result)
                note.note = snap (axis - note.note);
        }
        else if (d < 0.66)
        {
            // The cast towards zero keeps the range symmetric: amount 0.6 gives h = -2 and a
            // transposition between -5 and 5. Zero is possible, and then only the snap to the
            // scale acts.
            const int h = (int) (-4.0 * a);
            const int t = random.nextIntInRange (h - 3, 3 - h);
            for (auto& note : result)
                note.note = snap (note.note + t);
        }
        else
        {
            // Plays the pitches backwards on the original rhythm: 60, 62, 64 become 64, 62, 60. It
            // reads from notes because result is being overwritten.
            for (int i = 0; i < n; ++i)
                result[(size_t) i].note = snap (notes[(size_t) (n - 1 - i)].note);
        }
        return result;
    }

    // strong
    if (d < 0.25)
    {
        // The fragment is between a half and a fifth of the line, at least one note. With 16 notes
        // and a draw of 0.5 it is 16 / 3.5, cut to 4, so w is 13 and the largest index is 3 + 12 =
        // 15, the last note.
        const int f = std::max (1, (int) (n / (3.0 * random.nextUnit() + 2.0)));
        const int w = n - f + 1;
        for (int i = 0; i < n; ++i)
        {
            const int index = std::min (n - 1, (i % f) + (int) (random.nextUnit() * w));
            // Pitch, velocity and channel come from the drawn note, while start and length stay
            // those of the note at i.
            const auto& src = notes[(size_t) index];
            auto& note = result[(size_t) i];
            note.note = snap (src.note + (int) ((random.nextUnit() - 0.5) * (8.0 * a + 4.0)));
            note.velocity = melodyYClampVelocity (src.velocity + melodyYJitter (random, 20.0));
            note.channel = src.channel;
        }
    }
    else if (d < 0.5)
    {
        // The motif is the first half of the line, at most four notes and at least one, so i % m
        // is valid even for a single note.
        const int m = std::max (1, std::min (n / 2, 4));
        for (int i = 0; i < n; ++i)
        {
            const auto u = random.nextUnit();
            const auto& motif = notes[(size_t) (i % m)];
            auto& note = result[(size_t) i];
            // Each repeat lies two semitones further away than the one before. With four motif
            // notes, note 9 (i = 8) is in round 2 and moves by 4 semitones, up or down by its own
            // draw; round 0 is only snapped.
            note.note = snap (motif.note + (u > 0.5 ? 2 : -2) * (i / m));
            note.velocity = melodyYClampVelocity (motif.velocity + melodyYJitter (random, 15.0));
        }
    }
    else if (d < 0.75)
    {
        int h = notes.front().note;
        for (auto& note : result)
        {
            // A random walk: each pitch starts from the one before it and not from the source
            // note, in steps of at most three semitones before the snap.
            h = snap (h + (int) ((random.nextUnit() - 0.5) * 6.0));
            // Brings the walk back into 48 to 84 by whole octaves, so the pitch class and with it
            // the scale are kept: 47 becomes 59, and 85 becomes 73.
            if (h < 48)
                h = 59 - ((47 - h) % 12);
            if (h > 84)
                h = 73 + ((h - 85) % 12);
            note.note = h;
            note.velocity = melodyYClampVelocity (note.velocity + melodyYJitter (random, 20.0));
        }
    }
    else
    {
        const int c = notes[(size_t) (n / 2)].note;
        // One factor between 0.5 and 2 for the whole line narrows or widens it around its middle
        // note. With a factor of 1.5, a note 7 semitones above the middle ends 10 above it before
        // the snap.
        const auto factor = 1.5 * random.nextUnit() + 0.5;
        for (auto& note : result)
        {
            note.note = snap (c + (int) ((note.note - c) * factor));
            note.velocity = melodyYClampVelocity (note.velocity + melodyYJitter (random, 15.0));
        }
    }
    return result;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::mixedContinuation (const TrackProfile& profile, Random& random,
                                                                     double amount)
{
    // The melody takes its random numbers before the chords do. Chord notes without any chord
    // window are passed on unchanged.
    auto result = melodicAnswer (profile.melodyNotes, profile, random, amount);
    const auto chords = profile.chordWindows.empty() ? profile.chordNotes
                                                     : revoiceChords (profile.chordNotes, random, amount);
    result.insert (result.end(), chords.begin(), chords.end());
    // The chords were appended behind the melody, so the list must be sorted again; at the same
    // tick melody notes come first.
    melodyYSortByStart (result);
    return result;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::revoiceChords (const std::vector<NoteEvent>& notes, Random& random,
                                                                 double amount)
{
    const auto a = juce::jlimit (0.0, 1.0, amount);
    auto result = notes;

    const auto moveOctaveWithChance = [&] (NoteEvent& note, double chance)
    {
        if (random.nextUnit() < chance)
            note.note = juce::jlimit (24, 108, note.note + (random.nextUnit() < 0.5 ? 12 : -12));
    };

    // Chords here are notes with exactly the same start tick, and a note that starts alone keeps
    // its pitch and velocity. The loop never changes starts or order, so the grouped indices stay
    // right.
    for (const auto& [start, members] : melodyYGroupsByStart (result))
    {
        juce::ignoreUnused (start);
        if (members.size() < 2)
            continue;

        // Three strengths: amounts 0.3, 0.6 and 0.9 reach the first, last and second branch in
        // turn. The first moves a few notes by an octave, the second moves about half of them by
        // one or two octaves, and the last may invert a triad.
        if (a <= 0.34)
        {
            for (auto i : members)
                moveOctaveWithChance (result[i], 0.3);
        }
        else if (a > 0.67)
        {
            static constexpr int leaps[] { -24, -12, 12, 24 };
            for (auto i : members)
                if (random.nextUnit() < 0.5)
                    result[i].note = juce::jlimit (24, 108, result[i].note + leaps[random.nextIntInRange (0, 3)]);
        }
        else
        {
            std::vector<NoteEvent> group;
            for (auto i : members)
                group.push_back (result[i]);
            const auto shape = classifyChord (group);

            // The chance is drawn only for a triad; other chords go straight to the octave moves.
            if (shape.triad && random.nextUnit() < 0.4)
            {
                const bool raiseThirdToo = (random.nextRawBits() & 0x80000000u) != 0;
                const int third = (shape.root + (shape.quality == "Major" ? 4 : 3)) % 12;
                for (auto i : members)
                {
                    const auto pc = melodyYPitchClass (result[i].note);
                    // Raising the root turns 60, 64, 67 into 72, 64, 67, the first inversion;
                    // raising the third as well gives 72, 76, 67, the second. Doubled roots and
                    // thirds all move.
                    if (pc == shape.root || (raiseThirdToo && pc == third))
                        result[i].note = juce::jlimit (24, 108, result[i].note + 12);
                }
            }
            else
            {
                for (auto i : members)
                    moveOctaveWithChance (result[i], 0.4);
            }
        }

        // Runs after each of the branches above. The lower limit of 40 lifts very soft chord
        // notes: a velocity of 20 always comes out as 40.
        for (auto i : members)
            result[i].velocity = juce::jlimit (40, 127, result[i].velocity + random.nextIntInRange (-10, 10));
    }
    return result;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::chordContinuation (const std::vector<NoteEvent>& notes,
                                                                     const TrackProfile& profile, Random& random,
                                                                     double amount)
{
    return profile.chordWindows.empty() ? notes : revoiceChords (notes, random, amount);
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::contourAwareChords (const std::vector<NoteEvent>& notes,
                                                                      const TrackProfile& profile, Random& random,
                                                                      double amount)
{
    // Strong amounts and chords that are not sustained are revoiced instead of following the
    // contour.
    if (juce::jlimit (0.0, 1.0, amount) > 0.67 || ! profile.sustainedChords)
        return revoiceChords (notes, random, amount);

    const auto groups = melodyYGroupsByStart (notes);
    // With a single onset there is no direction to follow, and the division by g - 1 below would
    // be by zero.
    if (groups.size() < 2)
        return revoiceChords (notes, random, amount);

    std::vector<double> means;
    for (const auto& [start, members] : groups)
    {
        juce::ignoreUnused (start);
        double sum = 0.0;
        for (auto i : members)
            sum += notes[i].note;
        means.push_back (sum / (double) members.size());
    }

    const auto g = (double) groups.size();
    // Positive when the chords fall. The shift grows from 0 at the first chord to the full drift
    // at the last, which brings the end back to the height of the start: with three chords
    // averaging 60, 63 and 66 the drift is -6 and the shifts are 0, -3 and -6, each varied by up
    // to 2.
    const auto drift = means.front() - means.back();
    std::vector<NoteEvent> result;
    int index = 0;
    for (const auto& [start, members] : groups)
    {
        juce::ignoreUnused (start);
        const int shift = (int) (((double) index / (g - 1.0)) * drift) + random.nextIntInRange (-2, 2);
        ++index;

        std::vector<NoteEvent> group;
        for (auto i : members)
            group.push_back (notes[i]);
        // Thinning looks at the pitches before the shift, so the choice of notes does not depend
        // on the random part.
        for (auto note : thinChord (group))
        {
            note.note = snapToPitchSet (juce::jlimit (36, 84, note.note + shift), melodyYMajorIntervals(), profile.root);
            result.push_back (note);
        }
    }
    melodyYSortByStart (result);
    return result;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::humaniseDrums (const std::vector<NoteEvent>& notes, Random& random)
{
    auto result = notes;
    // Pitches stay untouched because on a drum track they choose the instrument; velocities change
    // by at most 15.
    for (auto& note : result)
        note.velocity = melodyYClampVelocity (note.velocity + melodyYJitter (random, 30.0));
    return result;
}

//==============================================================================
MelodyVariationYAlgorithm::ChordShape MelodyVariationYAlgorithm::classifyChord (const std::vector<NoteEvent>& notes)
{
    ChordShape shape;
    // Octave doublings count once, so 60, 64, 67, 72 has three classes and is a triad.
    for (const auto& n : notes)
        if (! melodyYContains (shape.pitchClasses, melodyYPitchClass (n.note)))
            shape.pitchClasses.push_back (melodyYPitchClass (n.note));
    std::sort (shape.pitchClasses.begin(), shape.pitchClasses.end());

    if (shape.pitchClasses.empty())
        return shape;

    // The root is the smallest class number, whichever note sounds lowest: 64, 67, 72 gives
    // classes 0, 4, 7, so root 0 and Major. Any three classes set triad, even if neither quality
    // fits.
    shape.root = shape.pitchClasses.front();
    shape.triad = shape.pitchClasses.size() == 3;
    const auto has = [&] (int above) { return melodyYContains (shape.pitchClasses, (shape.root + above) % 12); };
    if (shape.triad && has (4) && has (7))
        shape.quality = "Major";
    else if (shape.triad && has (3) && has (7))
        shape.quality = "Minor";
    return shape;
}

std::vector<NoteEvent> MelodyVariationYAlgorithm::thinChord (const std::vector<NoteEvent>& notes)
{
    if (notes.size() <= 3)
        return notes;

    // Starts at 12, one above the highest pitch class, so the first note always replaces it.
    int lowestClass = 12;
    for (const auto& n : notes)
        lowestClass = std::min (lowestClass, melodyYPitchClass (n.note));

    static const std::vector<int> kept { 0, 3, 4, 7, 9, 10 };
    std::vector<NoteEvent> result;
    // Keeps notes by their distance from the lowest class: 60, 64, 67, 71 loses the 71, whose
    // distance is 11. The lowest class itself has distance 0, so at least one note is left.
    for (const auto& n : notes)
        if (melodyYContains (kept, (melodyYPitchClass (n.note) - lowestClass + 12) % 12))
            result.push_back (n);
    return result;
}

// Finds the scale degree nearest to the pitch, moves by steps along the scale, and puts the result
// back in the pitch's octave with a correction when the scale wraps round.
int MelodyVariationYAlgorithm::moveByScaleSteps (int pitch, const std::vector<int>& intervals, int root, int steps)
{
    if (intervals.empty())
        return pitch;

    const int count = (int) intervals.size();
    const int d = (melodyYPitchClass (pitch) - root + 12) % 12;
    int j = 0;
    int bestDistance = 13;
    for (int i = 0; i < count; ++i)
    {
        const int diff = std::abs (d - intervals[(size_t) i]);
        // Distance is measured round the octave, so class 11 is 1 away from class 0 and not 11.
        // When two degrees are equally near, the one listed first wins: in C major, 66 counts as
        // F.
        const int distance = std::min (diff, 12 - diff);
        if (distance == 0)
        {
            j = i;
            break;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            j = i;
        }
    }

    // The second reduction handles a negative sum, so downward moves of any size give a valid
    // index.
    const int index = (((count + j + steps) % count) + count) % count;
    const int pc = (root + intervals[(size_t) index]) % 12;
    const int octave = (int) std::floor (pitch / 12.0);
    int result = pc + 12 * octave;
    // The new class was placed in the old octave and needs a correction if the move crossed a C.
    // In C major, one step up from 71 gives class 0, placed at 60 and raised to 72; one step down
    // from 60 gives class 11, placed at 71 and lowered to 59.
    if (steps >= 1 && pc < melodyYPitchClass (pitch))
        result += 12;
    if (steps < 0 && melodyYPitchClass (pitch) < pc)
        result -= 12;
    return result;
}

int MelodyVariationYAlgorithm::snapToPitchSet (int pitch, const std::vector<int>& intervals, int root)
{
    std::vector<int> classes;
    // Turns the intervals into pitch classes on the given root, so that the chord-tone search can
    // serve for whole scales too.
    for (auto i : intervals)
        classes.push_back ((root + i) % 12);
    return nearestChordTone (pitch, classes);
}
