/*
 * Writes variations of a MIDI file by replacing the notes of each track with a random walk over
 * the note-to-note transitions found in that same track. Settings are drawn per variant, then each
 * track passes through note extraction, the transition table, the walk and a thinning step, with
 * fallbacks towards the source line when too little remains. The detected key weights the walk,
 * supplies its cadence pitches and drives one of the thinning strategies. One random generator is
 * handed by reference through the whole run, so for a given seed the number and order of draws
 * shape the output: adding or moving a draw changes what follows it.
 */
#include "algorithms/MelodyVariationMarkovAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "analysis/harmony/KrumhanslKey.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"
#include "foundation/WorkCount.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
using MarkovNotes = std::vector<NoteEvent>;
using Markov = MelodyVariationMarkovAlgorithm;

// The remainder of a negative number is negative in C++, hence the second step: -1 becomes 11.
int markovPitchClass (int p) { return ((p % 12) + 12) % 12; }

bool markovIsScaleTone (int note, const Markov::Key& key)
{
    const auto pc = markovPitchClass (note);
    return std::find (key.scale.begin(), key.scale.end(), pc) != key.scale.end();
}

// The root must already be 0 to 11, as it is stored unreduced and compared with pitch classes
// later. Root 9 in minor gives 9, 11, 0, 2, 4, 5, 7.
Markov::Key markovKeyOf (int root, bool major)
{
    static constexpr std::array<int, 7> majorSteps { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr std::array<int, 7> minorSteps { 0, 2, 3, 5, 7, 8, 10 };
    Markov::Key key;
    key.root = root;
    key.major = major;
    for (size_t i = 0; i < 7; ++i)
        key.scale[i] = (root + (major ? majorSteps[i] : minorSteps[i])) % 12;
    return key;
}

// The source notes with a few nudged by up to two semitones: the line the
// walk falls back to when it came out far too short.
MarkovNotes markovNudgedCopy (const MarkovNotes& source, Random& random)
{
    auto copy = source;
    // About one note in five is picked; timing and velocity stay as in the source.
    for (auto& n : copy)
        if (random.nextUnit() < 0.2)
            n.note = juce::jlimit (0, 127, n.note + random.nextIntInRange (-2, 2));
    return copy;
}
} // namespace

const juce::StringArray& MelodyVariationMarkovAlgorithm::strategies()
{
    // filterNotes compares against these exact names and pickVariantSettings draws an index from 0
    // to 5, so a new entry needs its own branch there and a wider range. The name also ends up in
    // the variant's label.
    static const juce::StringArray names { "random", "weak-velocity", "offbeat", "density-based", "melodic-contour",
                                           "harmonic-importance" };
    return names;
}

int MelodyVariationMarkovAlgorithm::lengthClass (int length, int tpq)
{
    // Upper bounds are inclusive: at 480 ticks per quarter, 120 is class 0, 240 class 1, 480 class
    // 2 and anything longer class 3.
    return length <= tpq / 4 ? 0 : length <= tpq / 2 ? 1 : length <= tpq ? 2 : 3;
}

int MelodyVariationMarkovAlgorithm::barPositionBin (int tick, int tpq)
{
    // The bar is four quarters long here whatever the track's time signature says.
    const int bar = 4 * std::max (1, tpq);
    const int position = (bar + tick % bar) % bar;
    // Eight bins, each an eighth note wide: at 480, tick 2400 lies 480 into its bar and falls in
    // bin 2.
    return juce::jlimit (0, 7, (int) std::floor ((double) position / (double) bar * 8.0));
}

//==============================================================================
std::vector<VariationResult> MelodyVariationMarkovAlgorithm::generate (const juce::File& sourceFile,
                                                                       const juce::File& outputFolder,
                                                                       const AlgorithmParameters& params) const
{
    std::vector<VariationResult> results;

    // Created once for the run, not per variant, so the second variant depends on how many draws
    // the first one used.
    Random random (runSeed (sourceFile, params));

    int n = 3;
    const auto count = params.parameters.getProperty ("count", {});
    // Without the property three variants are made. A count that ends up at zero or below skips
    // the loop, and the result is empty.
    if (! count.isVoid())
        n = std::min (8, VarNumbers::clampedInt (count, -1, 8, 0));   // like the sibling generators: at most eight files a run

    for (int k = 1; k <= n; ++k)
    {
        auto settings = pickVariantSettings (random);
        // Drawn after the three values from pickVariantSettings. The bias lies between 0 and 0.7,
        // the spread between 0.1 and 0.25.
        settings.harmonicBias = 0.7 * random.nextUnit();
        settings.lengthSpread = 0.1 + 0.15 * random.nextUnit();
        const auto label = "v" + juce::String (k) + "_" + settings.strategy;
        results.push_back (generateVariant (sourceFile, outputFolder, settings, label, random));
    }
    return results;
}

MelodyVariationMarkovAlgorithm::Settings MelodyVariationMarkovAlgorithm::pickVariantSettings (Random& random)
{
    // Fields not assigned here or in generate, such as temperature and nucleusMass, keep the
    // values Settings starts with.
    Settings settings;
    settings.jumpFactor = random.nextUnit();
    settings.thinningStrength = random.nextUnit();
    settings.strategy = strategies()[random.nextIntInRange (0, 5)];
    return settings;
}

VariationResult MelodyVariationMarkovAlgorithm::generateVariant (const juce::File& sourceFile,
                                                                 const juce::File& outputFolder,
                                                                 const Settings& settings, const juce::String& label,
                                                                 Random& random) const
{
    // Called with one track at a time. Tracks without notes, or with too few for a single
    // transition, are handed back unchanged; the others are rebuilt from their varied note list.
    const auto rewrite = [&] (const juce::MidiMessageSequence& track, int t, int tpq) -> juce::MidiMessageSequence
    {
        auto list = extractNoteList (track, tpq);
        if (list.notes.empty())
            return track;

        const auto table = buildTransitions (list.notes, tpq);
        if (table.empty())
        {
            CorvaneLog::log ("MelodyVariationMarkov: No transitions built for track " + juce::String (t)
                             + ", using original");
            return track;
        }

        list.notes = varyTrack (list.notes, table, settings, tpq, random);

        auto sequence = buildSequenceFromNotes (list);
        // Key signatures are copied across from the source track by hand. Sorting has to come
        // before the pairing, because the note-off for a note-on is looked for further along the
        // sequence.
        for (const auto* holder : track)
            if (holder->message.isKeySignatureMetaEvent())
                sequence.addEvent (holder->message);
        sequence.sort();
        sequence.updateMatchedPairs();
        return sequence;
    };
    return VariationOutputFile::rewriteTracks (
        sourceFile, label, rewrite,
        [&] { return makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {}); },
        "MelodyVariationMarkov");
}

std::vector<NoteEvent> MelodyVariationMarkovAlgorithm::varyTrack (const std::vector<NoteEvent>& source,
                                                                  const TransitionTable& table, Settings settings,
                                                                  int tpq, Random& random)
{
    const auto s = (double) source.size();
    auto generated = generateNotes (source, table, settings, tpq, random);

    // A walk that lost most of the line: once more with fewer jumps, then
    // the source itself with a few small nudges.
    if (! generated.empty() && source.size() > 5 && (double) generated.size() < 0.4 * s)
    {
        // The halved jump factor is used for this retry alone; the thinning below still reads its
        // strength and strategy from settings.
        auto calmer = settings;
        calmer.jumpFactor *= 0.5;
        generated = generateNotes (source, table, calmer, tpq, random);
        if ((double) generated.size() < 0.4 * s)
            generated = markovNudgedCopy (source, random);
    }

    auto strength = settings.thinningStrength;
    if (strength > 0.0)
    {
        const auto m = (double) generated.size();
        std::vector<NoteEvent> kept;
        // Each attempt filters the full walk again, not the previous outcome, with a strength 0.7
        // times the last: 0.9, 0.63, 0.441 and so on. The first outcome that keeps at least 40
        // percent is taken.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            kept = filterNotes (generated, strength, settings.strategy, tpq, random);
            // The empty test comes first, so the division is never reached with m at zero.
            if (! kept.empty() && (double) kept.size() / m >= 0.4)
            {
                generated = kept;
                break;
            }
            // Below 0.1 further weakening gains little, so whatever is left is accepted, provided
            // it is not empty.
            if (strength < 0.1)
            {
                if (! kept.empty())
                    generated = kept;
                break;
            }
            strength *= 0.7;
        }

        // kept still holds the last attempt. By now generated is either the full walk or the thin
        // line accepted at low strength, and both the lighter filter and its 30 percent limit
        // refer to that line. If the limit is missed, generated stays as it is.
        if ((double) kept.size() < 0.4 * m)
        {
            CorvaneLog::log ("MelodyVariationMarkov: Could not achieve minimum density, using lighter filter");
            const auto lighter = filterNotes (generated, 0.2, settings.strategy, tpq, random);
            if (! lighter.empty() && (double) lighter.size() >= 0.3 * (double) generated.size())
                generated = lighter;
        }
    }

    if (generated.empty())
    {
        CorvaneLog::log ("MelodyVariationMarkov: No events generated, using minimal variation fallback");
        generated = source;
        // About one note in ten has its velocity moved by up to 5. The lower limit is 1 because a
        // MIDI note-on with velocity 0 acts as a note-off.
        for (auto& n : generated)
            if (random.nextUnit() < 0.1)
                n.velocity = juce::jlimit (1, 127, n.velocity + random.nextIntInRange (-5, 5));
    }
    return generated;
}

//==============================================================================
MelodyVariationMarkovAlgorithm::TransitionTable MelodyVariationMarkovAlgorithm::buildTransitions (
    const std::vector<NoteEvent>& notes, int tpq)
{
    TransitionTable table;
    const auto n = notes.size();
    if (n <= 1)
    {
        CorvaneLog::log ("MelodyVariationMarkov: Not enough events to build transitions: " + juce::String ((int) n));
        return table;
    }

    const auto velocityChange = [] (int now, int before) { return juce::jlimit (-64, 64, now - before); };

    for (size_t e = 0; e + 1 < n; ++e)
    {
        const auto& a = notes[e];
        const auto& b = notes[e + 1];
        // A state combines pitch, gap to the next onset, velocity change from the previous note,
        // length class and bar position. The first note has no predecessor, so its change is 0,
        // the same value generateNotes uses for its opening state.
        const State from { a.note, b.startTick - a.startTick, e == 0 ? 0 : velocityChange (a.velocity, notes[e - 1].velocity),
                           (std::uint8_t) lengthClass (a.durationTicks, tpq), (std::uint8_t) barPositionBin (a.startTick, tpq) };
        // Built so that it equals the from state of the next pair in every field, which is what
        // lets the walk go on from a chosen target. The last note gets gap 0 and begins no pair,
        // so the walk usually finds no entry for it and has to jump.
        const State to { b.note, e + 2 < n ? notes[e + 2].startTick - b.startTick : 0, velocityChange (b.velocity, a.velocity),
                         (std::uint8_t) lengthClass (b.durationTicks, tpq), (std::uint8_t) barPositionBin (b.startTick, tpq) };

        auto& transitions = table[from];
        // Until the loop below runs, probability is a plain count. A state followed twice by one
        // target and once by another ends with 2/3 and 1/3.
        const auto it = std::find_if (transitions.begin(), transitions.end(),
                                      [&] (const Transition& t) { return t.next == to; });
        if (it != transitions.end())
            it->probability += 1.0;
        else
            transitions.push_back ({ to, 1.0 });
    }

    for (auto& [state, transitions] : table)
    {
        juce::ignoreUnused (state);
        double sum = 0.0;
        for (const auto& t : transitions)
            sum += t.probability;
        // The sum is at least 1, since an entry comes into being together with its first
        // transition.
        for (auto& t : transitions)
            t.probability /= sum;
    }
    return table;
}

std::vector<NoteEvent> MelodyVariationMarkovAlgorithm::generateNotes (const std::vector<NoteEvent>& source,
                                                                      const TransitionTable& table,
                                                                      const Settings& settings, int tpq, Random& random)
{
    std::vector<NoteEvent> result;
    const int n = (int) source.size();
    if (n == 0)
        return result;

    // Both are taken from the source line, so the phrase ends are indices into source.
    const auto key = detectKeyScale (source, tpq);
    const auto phraseEnds = findPhraseEnds (source, tpq);
    int lo = 127, hi = 0;
    for (const auto& note : source)
    {
        lo = std::min (lo, note.note);
        hi = std::max (hi, note.note);
    }

    const auto spreadDraw = random.nextUnit();
    // The length varies by the spread in either direction: 40 notes, a spread of 0.2 and a draw of
    // 0.25 give 40 * 0.9 = 36.
    const auto c = std::max (0, (int) ((double) n * (1.0 + settings.lengthSpread * (2.0 * spreadDraw - 1.0))));
    int e = std::max (3, std::min (2 * n, c));
    {
        int bestIndex = -1;
        double bestScore = -1.0;
        for (const auto& [index, weight] : phraseEnds)
        {
            // Weight is discounted by distance. With a target of 36, an end at 35 weighing 0.7
            // scores 0.7 / 1.1 = 0.64, while the last note at 39 weighing 1.0 scores 1 / 1.3 =
            // 0.77 and wins.
            const auto score = weight / (std::abs (index - e) * 0.1 + 1.0);
            if (score > bestScore)
            {
                bestScore = score;
                bestIndex = index;
            }
        }
        // The target moves only if the winner lies within a fifth of it: for 36 that is 7, so 39
        // is accepted. The allowance for 3 is 0, hence the minimum of three survives.
        if (bestIndex >= 0 && std::abs (bestIndex - e) <= (int) (0.2 * e))
            e = bestIndex;
    }
    // Capped at n because the loop reads source[i] for each position.
    const int length = std::min (n, e);

    // These three helpers have to follow the same formulas as buildTransitions, otherwise the
    // states they form would not match the table's keys.
    const auto gapAfter = [&] (int i) { return i + 1 < n ? source[(size_t) i + 1].startTick - source[(size_t) i].startTick : 0; };
    const auto lengthClassOf = [&] (int i) { return (std::uint8_t) lengthClass (source[(size_t) i].durationTicks, tpq); };
    const auto barPositionOf = [&] (int i) { return (std::uint8_t) barPositionBin (source[(size_t) i].startTick, tpq); };

    auto first = source.front();
    first.startTick = 0;
    result.push_back (first);
    // Bar position 0 goes with the start tick set to 0 above. A lookup succeeds only when all the
    // fields equal those of a key.
    State state { first.note, gapAfter (0), 0, lengthClassOf (0), 0 };
    std::vector<int> recent { first.note };

    for (int i = 1; i < length; ++i)
    {
        const auto found = table.find (state);
        const bool known = found != table.end() && ! found->second.empty();
        // A state without an entry forces a jump and uses no draw. Otherwise the chance is 0.3
        // times the jump factor, so at most 30 percent for a factor of 1.
        const bool jump = known ? random.nextUnit() < 0.3 * settings.jumpFactor : true;
        // Only the last three positions draw here. A cadence takes precedence over a jump, whose
        // draw has been made by then.
        const bool cadence = length >= 3 && i >= length - 3 && random.nextUnit() < 0.3;

        const auto& src = source[(size_t) i];
        // Start and duration come from the source note at this position; the branches below
        // replace only pitch and, except in a cadence, velocity.
        NoteEvent note = src;
        if (cadence)
        {
            const int pc = pickCadencePitchClass (key, random);
            // Puts the pitch class in the octave of the range's middle: for 60 to 72, 132 / 24
            // rounds down to 5, so class 7 becomes 67. The clamp comes last and can change the
            // class: with 62 to 70, class 0 gives 60 and ends as 62.
            const int p = juce::jlimit (lo, hi, pc + 12 * (int) std::floor ((lo + hi) / 24.0));
            note.note = p;
            if (i + 1 < n)
                state = { p, gapAfter (i), 0, lengthClassOf (i), barPositionOf (i) };
        }
        else if (jump)
        {
            const auto& other = source[(size_t) random.nextIntInRange (0, n - 1)];
            note.note = juce::jlimit (lo, hi, other.note);
            note.velocity = juce::jlimit (1, 127, other.velocity);
            // Pitch from the random note, timing from position i: this mixture may not occur in
            // the table, in which case the next step jumps as well.
            state = { other.note, gapAfter (i), 0, lengthClassOf (i), barPositionOf (i) };
        }
        else
        {
            const auto next = chooseTransition (found->second, recent, key, settings, random);
            note.note = juce::jlimit (lo, hi, next.note);
            // The change is added to the velocity just written, not to the source's, so the
            // dynamics follow the walk.
            note.velocity = juce::jlimit (1, 127, result.back().velocity + next.velocityChange);
            // Taken whole from the table, so its gap, length class and bar position describe the
            // place it was learned from, not position i.
            state = next;
        }

        result.push_back (note);
        recent.push_back (note.note);
        // Keeps the twelve latest pitches, the span over which chooseTransition counts repeats.
        if (recent.size() >= 13)
            recent.erase (recent.begin());
    }
    return result;
}

MelodyVariationMarkovAlgorithm::State MelodyVariationMarkovAlgorithm::chooseTransition (
    const std::vector<Transition>& transitions, const std::vector<int>& recentPitches, const Key& key,
    const Settings& settings, Random& random)
{
    // Expects at least one transition; generateNotes checks this before calling. The index is
    // stored beside the weight because the sort below separates the weights from the order of
    // transitions.
    std::vector<std::pair<double, size_t>> weighted;
    double sum = 0.0;
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        const auto& t = transitions[i];
        double h = 1.0;
        if (settings.harmonicBias > 0.0)
        {
            const double d = isTriadTone (t.next.note, key) ? 1.0 : markovIsScaleTone (t.next.note, key) ? 0.7 : 0.3;
            // At a bias of 0 the key has no influence. At 0.5 a pitch outside the scale gets 1 -
            // 0.7 * 0.5 = 0.65, a scale tone 0.85 and a triad tone 1.
            h = 1.0 - (1.0 - d) * settings.harmonicBias;
        }
        auto w = t.probability * h;
        const auto repeats = std::count (recentPitches.begin(), recentPitches.end(), t.next.note);
        // Divides once more by the base for each time the pitch occurs among the recent ones, so
        // the penalty grows exponentially.
        if (repeats > 0)
            w /= std::pow (settings.repetitionBase, (double) repeats);
        // A temperature below 1 widens the differences between weights, one above 1 evens them
        // out. It is a divisor and must not be zero.
        w = std::pow (w, 1.0 / settings.temperature);
        weighted.push_back ({ w, i });
        sum += w;
    }

    // With no weight left the choice is an even one, which also avoids dividing by zero below.
    if (sum <= 0.0)
        return transitions[(size_t) random.nextIntInRange (0, (int) transitions.size() - 1)].next;

    for (auto& entry : weighted)
        entry.first /= sum;
    std::stable_sort (weighted.begin(), weighted.end(),
                      [] (const auto& a, const auto& b) { return a.first > b.first; });

    // Keeps the shortest run of likeliest targets that reaches nucleusMass. Shares 0.5, 0.3, 0.2
    // with a mass of 0.75 keep the first two. Should rounding leave the sum short of the mass, all
    // remain.
    size_t kept = weighted.size();
    double cumulative = 0.0;
    for (size_t i = 0; i < weighted.size(); ++i)
    {
        cumulative += weighted[i].first;
        if (cumulative >= settings.nucleusMass)
        {
            kept = i + 1;
            break;
        }
    }

    double total = 0.0;
    for (size_t i = 0; i < kept; ++i)
        total += weighted[i].first;

    // Scaling the draw by the kept total replaces a second normalisation: with 0.5 and 0.3 kept, a
    // draw of 0.7 gives 0.56, which passes the first and picks the second.
    const auto target = random.nextUnit() * total;
    cumulative = 0.0;
    for (size_t i = 0; i < kept; ++i)
    {
        cumulative += weighted[i].first;
        if (cumulative >= target)
            return transitions[weighted[i].second].next;
    }
    return transitions[weighted.front().second].next;
}

//==============================================================================
std::vector<NoteEvent> MelodyVariationMarkovAlgorithm::filterNotes (const std::vector<NoteEvent>& notes,
                                                                    double strength, const juce::String& strategy,
                                                                    int tpq, Random& random)
{
    if (notes.empty())
        return {};

    const double x = strength;
    const int beat = std::max (1, tpq);
    std::vector<NoteEvent> kept;

    if (strategy == "random")
    {
        for (const auto& n : notes)
        {
            corvane::WorkCount::add();
            if (x < random.nextUnit())
                kept.push_back (n);
        }
    }
    else if (strategy == "weak-velocity")
    {
        double mean = 0.0;
        for (const auto& n : notes)
            mean += n.velocity;
        mean /= (double) notes.size();
        for (const auto& n : notes)
        {
            corvane::WorkCount::add();
            // Capped at 1, so notes at or above the mean are all kept with chance 1 - x. With a
            // mean of 80 and x at 0.4, velocity 40 is kept with chance 0.6 * 0.5 = 0.3.
            const auto relative = mean > 0.0 ? std::min ((double) n.velocity / mean, 1.0) : 1.0;
            if (random.nextUnit() < (1.0 - x) * relative)
                kept.push_back (n);
        }
    }
    else if (strategy == "offbeat")
    {
        for (const auto& n : notes)
        {
            corvane::WorkCount::add();
            const int beatIndex = ((n.startTick % (4 * beat) + 4 * beat) % (4 * beat)) / beat;
            // Looks only at which quarter of a four-quarter bar the note starts in. At 480, start
            // 2400 is in beat 1 and is dropped with chance 0.7 * x; a note halfway through beat 0
            // still counts as beat 0.
            const double d = (beatIndex == 0 || beatIndex == 2) ? 0.3 * x : 0.7 * x;
            if (d < random.nextUnit())
                kept.push_back (n);
        }
    }
    else if (strategy == "density-based")
    {
        // The neighbours are counted in a sorted copy of the starts: comparing
        // every pair took minutes for a long file.
        std::vector<juce::int64> starts;
        starts.reserve (notes.size());
        for (const auto& n : notes)
            starts.push_back (n.startTick);
        std::sort (starts.begin(), starts.end());

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const juce::int64 start = notes[i].startTick;
            // The two bounds leave out starts exactly one quarter away, so only closer ones count.
            const auto first = std::upper_bound (starts.begin(), starts.end(), start - tpq);
            const auto last = std::lower_bound (starts.begin(), starts.end(), start + tpq);
            // The note itself lies in the range; with no resolution nothing is near.
            const auto neighbours = tpq > 0 ? (int) (last - first) - 1 : 0;
            corvane::WorkCount::add (1 + (std::uint64_t) std::max (neighbours, 0));
            // The chance of dropping a note grows with its neighbours: half of x for none, 0.75 of
            // x for two, all of x from four on.
            if ((0.5 + 0.5 * std::min (neighbours / 4.0, 1.0)) * x < random.nextUnit())
                kept.push_back (notes[i]);
        }
    }
    else if (strategy == "melodic-contour")
    {
        // The contour pass runs at any strength. Only above 0.5 does a second draw remove more:
        // 0.8 drops a note with chance 0.6, and that may include the first and last notes the
        // contour pass kept.
        for (const auto& n : keepContourNotes (notes, random))
        {
            corvane::WorkCount::add();
            if (x <= 0.5 || (x - 0.5) * 2.0 < random.nextUnit())
                kept.push_back (n);
        }
    }
    else if (strategy == "harmonic-importance")
    {
        // The key is detected from the notes being filtered, which may differ from that of the
        // source line.
        kept = keepHarmonicNotes (notes, x, detectKeyScale (notes, tpq), random);
    }
    else
    {
        kept = notes;
    }
    return kept;
}

std::vector<NoteEvent> MelodyVariationMarkovAlgorithm::keepContourNotes (const std::vector<NoteEvent>& notes,
                                                                         Random& random)
{
    if (notes.size() <= 2)
        return notes;

    std::vector<NoteEvent> kept { notes.front() };
    for (size_t i = 1; i + 1 < notes.size(); ++i)
    {
        corvane::WorkCount::add();
        const int in = notes[i].note - notes[i - 1].note;
        const int out = notes[i + 1].note - notes[i].note;
        // Picks a note reached and left by leaps of at least eight semitones in opposite
        // directions, such as the 72 in 60, 72, 62. Half of these go. The neighbours are those of
        // the input line, even if one has just been dropped.
        const bool leapAndTurn = std::abs (in) >= 8 && std::abs (out) >= 8 && ((in > 0) != (out > 0));
        if (! leapAndTurn || random.nextUnit() < 0.5)
            kept.push_back (notes[i]);
    }
    kept.push_back (notes.back());
    return kept;
}

std::vector<NoteEvent> MelodyVariationMarkovAlgorithm::keepHarmonicNotes (const std::vector<NoteEvent>& notes,
                                                                          double strength, const Key& key,
                                                                          Random& random)
{
    if (strength <= 0.0)
        return notes;

    std::vector<NoteEvent> kept;
    for (const auto& n : notes)
    {
        corvane::WorkCount::add();
        // Triad tones have a chance of 1 at full strength too. At 0.5 a scale tone is kept with
        // chance 0.9 and one outside the scale with 0.65.
        const double d = isTriadTone (n.note, key) ? 1.0 : markovIsScaleTone (n.note, key) ? 0.8 : 0.3;
        if (random.nextUnit() < 1.0 - (1.0 - d) * strength)
            kept.push_back (n);
    }
    return kept;
}

//==============================================================================
MelodyVariationMarkovAlgorithm::Key MelodyVariationMarkovAlgorithm::detectKeyScale (const std::vector<NoteEvent>& notes,
                                                                                    int tpq)
{
    // Shares of the total length, compared as sums of whole ticks: the same
    // total divides every score, and integer sums tie exactly where the
    // shares do, whatever order they are added in.
    std::array<juce::int64, 12> weight {};
    for (const auto& n : notes)
        weight[(size_t) markovPitchClass (n.note)] += n.durationTicks;

    bool krumhanslDone = false;
    KrumhanslKey krumhansl;
    // Runs the second key detection only when a tie asks for it, and at most once per call.
    const auto krumhanslNames = [&] (int root, bool major)
    {
        if (! krumhanslDone)
        {
            krumhansl = detectKeyKrumhansl (notes, tpq);
            krumhanslDone = true;
        }
        return krumhansl.root == root && krumhansl.mode == (major ? "Major" : "Minor");
    };

    int bestRoot = 0;
    bool bestMajor = true;
    // Starts below zero so that the first candidate leads even if all the lengths are zero.
    juce::int64 bestScore = -1;
    for (int i = 0; i < 12; ++i)
    {
        for (bool major : { true, false })
        {
            const auto candidate = markovKeyOf (i, major);
            juce::int64 score = 0;
            for (auto pc : candidate.scale)
                score += weight[(size_t) pc];

            bool lead = score > bestScore;
            if (! lead && score == bestScore)
            {
                // A major key and its relative minor hold the same seven pitch classes and so tie,
                // such as roots 0 major and 9 minor. Both directions are needed because either may
                // be visited first: 3 major comes after 0 minor. The later key wins only if the
                // second detection names it; other ties keep the earlier key.
                const bool relative = major ? (! bestMajor && bestRoot == (i + 9) % 12)
                                            : (bestMajor && i == (bestRoot + 9) % 12);
                lead = relative && krumhanslNames (i, major);
            }
            if (lead)
            {
                bestRoot = i;
                bestMajor = major;
                bestScore = score;
            }
        }
    }
    return markovKeyOf (bestRoot, bestMajor);
}

bool MelodyVariationMarkovAlgorithm::isTriadTone (int note, const Key& key)
{
    const auto pc = markovPitchClass (note);
    return pc == key.root || pc == (key.root + (key.major ? 4 : 3)) % 12 || pc == (key.root + 7) % 12;
}

std::vector<std::pair<int, double>> MelodyVariationMarkovAlgorithm::findPhraseEnds (const std::vector<NoteEvent>& notes,
                                                                                   int tpq)
{
    // A note that meets several conditions is listed once for each, and generateNotes picks the
    // best score among them.
    std::vector<std::pair<int, double>> ends;
    const int bar = 4 * std::max (1, tpq);
    const int fourBars = 16 * std::max (1, tpq);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const auto end = n.startTick + n.durationTicks;
        // Accepts ends on a bar line or less than a sixteenth after it. At 480, an end at 1920
        // counts but one at 1900 does not.
        if (((end % bar) + bar) % bar < tpq / 4)
            ends.push_back ({ (int) i, 0.7 });
        if (n.durationTicks >= 2 * tpq)
            ends.push_back ({ (int) i, 0.6 });
        if (i + 1 < notes.size() && notes[i + 1].startTick - n.startTick - n.durationTicks >= tpq / 2)
            ends.push_back ({ (int) i, 0.8 });
        // Judged by the start, not the end: the note begins in the first quarter of a group of
        // four bars.
        if (((n.startTick % fourBars) + fourBars) % fourBars < tpq)
            ends.push_back ({ (int) i, 0.9 });
    }
    // Makes sure there is at least one candidate. The notes must not be empty, or the index would
    // be -1; generateNotes returns early in that case.
    ends.push_back ({ (int) notes.size() - 1, 1.0 });
    return ends;
}

int MelodyVariationMarkovAlgorithm::pickCadencePitchClass (const Key& key, Random& random)
{
    const int third = (key.root + (key.major ? 4 : 3)) % 12;
    const int fifth = (key.root + 7) % 12;
    const std::array<std::pair<int, double>, 3> choices { { { key.root, 0.5 }, { third, 0.25 }, { fifth, 0.25 } } };

    // One draw is compared with running sums: 0.6 passes the root's 0.5 and falls under 0.75, so
    // the third is chosen.
    const auto u = random.nextUnit();
    double cumulative = 0.0;
    for (const auto& [pc, weight] : choices)
    {
        cumulative += weight;
        if (u < cumulative)
            return pc;
    }
    return key.root;
}
