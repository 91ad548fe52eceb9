/*
 * Searches a note list for repeated patterns of pitch intervals and start gaps, and builds
 * one-track variants from one or two of them. For each variant generateVariant merges the tracks
 * into a single list in start order, extractMotifTemplates runs findMotifs over it, and
 * arrangeMotifs lays out the chosen patterns through renderMotif. Templates refer to notes by
 * index, so that list must not change between search and rendering. One Random per variant feeds
 * the search settings first and the shuffle afterwards, so the order of draws decides what a seed
 * gives.
 */
#include "algorithms/MotifExtractorAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"
#include "foundation/WorkCount.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>

namespace
{
using MotifNotes = std::vector<NoteEvent>;

// Builds the text that identifies a pattern, such as "P:2,2_R:480,480" for two whole-tone steps a
// quarter apart at 480 ticks. The labels and commas keep the lists apart, so 1,12 and 11,2 give
// different keys. Pitch enters as intervals, so transposed repeats share a key.
std::string motifKeyOf (const int* intervals, const int* gaps, int length)
{
    std::string key = "P:";
    for (int i = 0; i < length; ++i)
        key += (i > 0 ? "," : "") + std::to_string (intervals[i]);
    key += "_R:";
    for (int i = 0; i < length; ++i)
        key += (i > 0 ? "," : "") + std::to_string (gaps[i]);
    return key;
}

// q x round(gap / q), halves away from zero.
int motifQuantise (int gap, int quantum)
{
    // For example, a gap of 250 with quantum 120 gives 240. A quantum of 0 or less leaves the gap
    // exact.
    return quantum > 0 ? quantum * (int) std::round ((double) gap / (double) quantum) : gap;
}

// Whether `inner` sits in `outer` as a contiguous run, at the same offset in
// both the intervals and the gaps.
bool motifContains (const Motif& outer, const Motif& inner)
{
    const auto n = inner.intervals.size();
    if (n > outer.intervals.size())
        return false;
    // The same offset has to fit both lists: an inner pattern whose intervals match at one place
    // and whose gaps match at another is not contained.
    for (size_t offset = 0; offset + n <= outer.intervals.size(); ++offset)
        if (std::equal (inner.intervals.begin(), inner.intervals.end(), outer.intervals.begin() + (long) offset)
            && std::equal (inner.gaps.begin(), inner.gaps.end(), outer.gaps.begin() + (long) offset))
            return true;
    return false;
}
} // namespace

// Expects the notes in start order, as gaps are differences between neighbours. It collects every
// window of each allowed length under its key, thins overlapping occurrences, drops patterns that
// are too rare or covered by a longer one, then ranks and trims the rest. Fewer than six notes, or
// six onsets in top-line mode, give an empty list.
std::vector<Motif> findMotifs (const std::vector<NoteEvent>& input, const MotifSearchOptions& options)
{
    std::vector<Motif> motifs;
    if (input.size() < 6)
        return motifs;

    // Positions in the input of the notes kept for the top line. The search below counts in
    // top-line positions, and this list translates them back at the end.
    std::vector<int> picked;
    MotifNotes topLine;
    if (options.topLineOnly)
    {
        picked = MotifExtractorAlgorithm::pickTopNotePerOnset (input);
        if (picked.size() < 6)
            return motifs;
        for (auto i : picked)
            topLine.push_back (input[(size_t) i]);
    }
    const auto& notes = options.topLineOnly ? topLine : input;
    const int n = (int) notes.size();

    // Entry k describes the step from note k to note k + 1, so n notes give n - 1 entries and a
    // pattern of length L spans L + 1 notes.
    std::vector<int> intervals, gaps;
    for (int k = 1; k < n; ++k)
    {
        intervals.push_back (notes[(size_t) k].note - notes[(size_t) (k - 1)].note);
        gaps.push_back (notes[(size_t) k].startTick - notes[(size_t) (k - 1)].startTick);
    }

    struct Found
    {
        std::vector<int> intervals, gaps;
        std::vector<MotifOccurrence> occurrences;
    };
    std::map<std::string, Found> byKey;

    const int minLength = options.minLength < 2 ? 1 : options.minLength;
    // A pattern cannot be longer than the list of steps; with fewer steps than minLength the loop
    // does not run at all.
    const int maxLength = std::min (options.maxLength, n - 1);
    for (int length = minLength; length <= maxLength; ++length)
    {
        for (int t = 0; t <= (n - 1) - length; ++t)
        {
            corvane::WorkCount::add();
            std::vector<int> patternGaps (gaps.begin() + t, gaps.begin() + t + length);
            for (auto& g : patternGaps)
                g = motifQuantise (g, options.rhythmQuantum);
            // The lookup creates an empty entry for a new key, which the missing occurrences
            // reveal. The stored gaps are the quantised ones, so they stand for all occurrences
            // under this key.
            auto& found = byKey[motifKeyOf (intervals.data() + t, patternGaps.data(), length)];
            if (found.occurrences.empty())
            {
                found.intervals.assign (intervals.begin() + t, intervals.begin() + t + length);
                found.gaps = patternGaps;
            }
            found.occurrences.push_back ({ t, length + 1, notes[(size_t) t].startTick, notes[(size_t) t].note, {} });
        }
    }

    const int minOccurrences = options.minOccurrences < 2 ? 1 : options.minOccurrences;
    std::vector<Motif> candidates;
    for (auto& [key, found] : byKey)
    {
        juce::ignoreUnused (key);
        // A pattern made of one repeated pitch has no melodic shape and is left out, however often
        // it occurs.
        if (std::all_of (found.intervals.begin(), found.intervals.end(), [] (int i) { return i == 0; }))
            continue;

        std::stable_sort (found.occurrences.begin(), found.occurrences.end(),
                          [] (const MotifOccurrence& a, const MotifOccurrence& b)
                          { return a.startIndex != b.startIndex ? a.startIndex < b.startIndex : a.noteCount < b.noteCount; });
        // In start order, and every occurrence at least two notes long, an
        // occurrence overlaps a kept one exactly when it starts before the
        // furthest end kept so far: comparing it with every kept one took
        // minutes for a long, repetitive file.
        std::vector<MotifOccurrence> kept;
        // Starts below any index, so the first occurrence is kept.
        int keptEnd = std::numeric_limits<int>::min();
        for (const auto& o : found.occurrences)
        {
            corvane::WorkCount::add();
            // For a three-note pattern found at 0, 2 and 3, the one at 0 is kept and ends at 3,
            // the one at 2 is dropped and the one at 3 is kept. Two occurrences that share even
            // one note count as overlapping.
            if (o.startIndex >= keptEnd)
            {
                kept.push_back (o);
                keptEnd = std::max (keptEnd, o.startIndex + o.noteCount);
            }
        }
        // Tested after thinning, so overlapping finds do not help a pattern to reach the minimum.
        if ((int) kept.size() < minOccurrences)
            continue;

        Motif motif;
        motif.intervals = found.intervals;
        motif.gaps = found.gaps;
        motif.occurrences = std::move (kept);
        motif.noteCount = (int) motif.intervals.size() + 1;
        motif.occurrenceCount = (int) motif.occurrences.size();
        // Four notes heard three times score 12, while repeatScore is 8: it leaves out the first
        // statement and counts the notes that are actually repeats.
        motif.score = motif.occurrenceCount * motif.noteCount;
        motif.repeatScore = motif.noteCount * (motif.occurrenceCount - 1);
        candidates.push_back (std::move (motif));
    }

    // A pattern that only ever sounds inside a longer, at least as frequent
    // one says nothing of its own.
    for (size_t p = 0; p < candidates.size(); ++p)
    {
        // Compared with the complete candidate list, including patterns that are themselves
        // covered, so the outcome does not depend on their order. The test for a strictly greater
        // note count keeps a pattern from covering itself.
        const auto& inner = candidates[p];
        const bool covered = std::any_of (candidates.begin(), candidates.end(), [&] (const Motif& outer)
                                          { corvane::WorkCount::add();
                                            return outer.noteCount > inner.noteCount
                                                   && outer.occurrenceCount >= inner.occurrenceCount
                                                   && motifContains (outer, inner); });
        if (! covered)
            motifs.push_back (inner);
    }

    const auto firstTick = [] (const Motif& m) { return m.occurrences.empty() ? 0 : m.occurrences.front().startTick; };
    // Ties on repeatScore go to the higher score, then to the pattern heard first. In the other
    // branch equal scores keep the text order of their keys, which the map and the stable sort
    // provide.
    if (options.rankByRepeats)
        std::stable_sort (motifs.begin(), motifs.end(), [&] (const Motif& a, const Motif& b)
                          {
                              if (a.repeatScore != b.repeatScore)
                                  return a.repeatScore > b.repeatScore;
                              if (a.score != b.score)
                                  return a.score > b.score;
                              return firstTick (a) < firstTick (b);
                          });
    else
        std::stable_sort (motifs.begin(), motifs.end(), [] (const Motif& a, const Motif& b) { return a.score > b.score; });

    if (options.maxResults > 0 && options.maxResults < (int) motifs.size())
        motifs.resize ((size_t) options.maxResults);

    // Filled in last, so the index lists are built just for motifs that are returned. They refer
    // to the caller's input, whereas startIndex counts within the list that was searched.
    for (auto& motif : motifs)
        for (auto& o : motif.occurrences)
            for (int i = o.startIndex; i < o.startIndex + o.noteCount; ++i)
                o.noteIndices.push_back (options.topLineOnly ? picked[(size_t) i] : i);
    return motifs;
}

//==============================================================================
std::vector<int> MotifExtractorAlgorithm::pickTopNotePerOnset (const std::vector<NoteEvent>& notes)
{
    std::vector<int> picked;
    // Notes with the same start must be neighbours, which a list in start order gives. For starts
    // 0, 0, 480 with pitches 60, 67, 64 the picks are 1 and 2; of two equal top pitches the
    // earlier entry wins.
    for (size_t i = 0; i < notes.size();)
    {
        size_t best = i, j = i + 1;
        for (; j < notes.size() && notes[j].startTick == notes[i].startTick; ++j)
            if (notes[j].note > notes[best].note)
                best = j;
        picked.push_back ((int) best);
        i = j;
    }
    return picked;
}

// Looks for case-sensitive fragments, so longer descriptions also match, and the first test that
// fits decides. Any other text, including an empty one, means sequential.
MotifExtractorAlgorithm::Form MotifExtractorAlgorithm::parseArrangement (const juce::String& text)
{
    if (text.contains ("Alternating") || text.contains ("ABAB"))
        return Form::alternating;
    if (text.contains ("Call") || text.contains ("AABA"))
        return Form::callAndResponse;
    if (text.contains ("Progressive") || text.contains ("ABCD"))
        return Form::progressive;
    return Form::sequential;
}

// Makes `count` variants one after another, each with its own seed and its own reading of the
// source. A failed variant still adds its result, and a count of zero or less gives an empty list.
std::vector<VariationResult> MotifExtractorAlgorithm::generate (const juce::File& sourceFile,
                                                                const juce::File& outputFolder,
                                                                const AlgorithmParameters& params) const
{
    const auto& p = params.parameters;
    const auto read = [&] (const char* key, const juce::var& fallback)
    {
        const auto value = p.getProperty (key, {});
        return value.isVoid() ? fallback : value;
    };
    const auto arrangement = read ("arrangement", "Sequential").toString();
    // Unlike the sibling generators, the count is the caller's: an export asks
    // for as many distinct variants as it needs, and each costs one search.
    const int count = VarNumbers::intOr (read ("count", 1), 1);
    const int numBars = VarNumbers::intOr (read ("numBars", 0), 0);
    const int minMotifLength = VarNumbers::intOr (read ("minMotifLength", 3), 3);
    const int maxMotifLength = VarNumbers::intOr (read ("maxMotifLength", 8), 8);

    CorvaneLog::log ("MotifExtractor: Processing " + sourceFile.getFileName() + " arrangement=" + arrangement
                     + " minLength=" + juce::String (minMotifLength) + " maxLength=" + juce::String (maxMotifLength)
                     + " variations=" + juce::String (count));

    std::vector<VariationResult> results;
    for (int k = 0; k < count; ++k)
    {
        // A seed from the caller is used as it is for the first variant and mixed with k for later
        // ones; the unsigned product may wrap, which is well defined. Without one, the seed comes
        // from the file path, the tag and k.
        const auto seed = params.seed != 0 ? params.seed ^ ((std::uint64_t) k * (std::uint64_t) 0x9E3779B97F4A7C15u)
                                           : deriveVariationSeed (sourceFile.getFullPathName(), getShortTag(), k);
        Random random (seed);   // 0 takes the clock

        VariantConfig config;
        // These draws come before the shuffle in generateVariant and share its generator, so
        // changing their order or ranges changes the result of every seed.
        config.motifsToUse = random.nextIntInRange (1, 2);
        config.maxLength = random.nextIntInRange (4, 8);
        config.minLength = random.nextIntInRange (2, 3);
        config.arrangement = arrangement;
        config.numBars = numBars;

        auto result = generateVariant (sourceFile, outputFolder, random, config);
        if (count > 1)
            result.label = "Motif" + juce::String (k + 1);
        results.push_back (result);
    }
    return results;
}

// Produces one variant file, or a result with an error text: exceptions derived from
// std::exception end here, so one bad variant does not stop the loop in generate.
VariationResult MotifExtractorAlgorithm::generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                                          Random& random, const VariantConfig& config) const
{
    VariationResult result;
    try
    {
        juce::MidiFile source;
        if (! VariationOutputFile::readSource (sourceFile, source, result))
            return result;

        // Zero or a negative, time-code format has no ticks per quarter note, so 480 stands in for
        // it.
        const int tpq = source.getTimeFormat() < 1 ? 480 : source.getTimeFormat();
        MotifNotes notes;
        for (int t = 0; t < source.getNumTracks(); ++t)
        {
            const auto* track = source.getTrack (t);
            if (track == nullptr || track->getNumEvents() == 0)
                continue;
            const auto list = extractNoteList (*track, tpq);
            notes.insert (notes.end(), list.notes.begin(), list.notes.end());
        }
        // The tracks were appended one after another, and both the gaps and the rendering need one
        // common time order. Notes that start together keep the order of their tracks.
        std::stable_sort (notes.begin(), notes.end(),
                          [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });

        if (notes.empty())
        {
            result.error = "No note events found in MIDI file";
            return result;
        }
        if (notes.size() < 6)
        {
            result.error = "Not enough notes for motif extraction (minimum 6 required)";
            return result;
        }

        auto templates = extractMotifTemplates (notes, config);
        if (templates.empty())
        {
            const int n = (int) notes.size();
            // Without a repeated pattern the opening notes serve as the motif: half the notes,
            // kept to 4..8. Six notes give 4, twelve give 6 and twenty give 8.
            const int m = n / 2 < 5 ? 4 : std::min (n / 2, 8);
            MotifTemplate fallback;
            for (int i = 1; i < m; ++i)
            {
                fallback.intervals.push_back (notes[(size_t) i].note - notes[(size_t) (i - 1)].note);
                fallback.gaps.push_back (notes[(size_t) i].startTick - notes[(size_t) (i - 1)].startTick);
            }
            fallback.noteCount = m;
            fallback.occurrenceCount = 1;
            fallback.score = m;
            // This anchor is what renderMotif starts from; without it nothing would be rendered.
            fallback.anchors.push_back ({ 0, notes.front().startTick, notes.front().note });
            templates.push_back (fallback);
        }

        const int total = (int) templates.size();
        // Shuffles just the first five templates, the best ranked, so the choice varies but stays
        // among strong patterns. With twelve templates j runs from 4 to 1 and the entries from
        // index 5 on do not move; with one or two there is no draw.
        if (total >= 3)
            for (int j = std::min (total - 1, 4); j >= 1; --j)
                std::swap (templates[(size_t) j], templates[(size_t) random.nextIntInRange (0, j)]);
        if ((int) templates.size() > config.motifsToUse)
            templates.resize ((size_t) config.motifsToUse);

        const auto form = parseArrangement (config.arrangement);
        int target = 0;
        // Counts four quarter notes to a bar: 8 bars at 480 ticks give 15360. Without a bar count
        // the target is the end of the note that starts last.
        if (config.numBars >= 1)
            target = config.numBars * 4 * tpq;
        else
        {
            target = notes.back().startTick + notes.back().durationTicks;
            if (target == 0)
                target = 4 * tpq;
        }
        // Zero tells arrangeMotifs to play the form once; the target then sets just the least
        // length of the track.
        const int repeatLength = config.numBars >= 1 ? target : 0;

        const std::optional<MotifTemplate> second = templates.size() > 1 ? std::optional<MotifTemplate> (templates[1])
                                                                         : std::nullopt;
        const auto arranged = arrangeMotifs (templates[0], second, notes, form, repeatLength, target, tpq);
        if (arranged.empty())
        {
            result.error = "Failed to generate arranged motifs";
            return result;
        }

        NoteList list;
        list.notes = arranged;
        list.ticksPerQuarter = tpq;
        list.lengthTicks = target;   // the end of track lies at the later of the last note-off and this

        juce::MidiFile output;
        output.setTicksPerQuarterNote (tpq);
        output.addTrack (buildSequenceFromNotes (list));

        const auto file = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), "1", {});
        if (VariationOutputFile::write (output, file, result))
            result.label = config.arrangement;
    }
    catch (const std::exception& e)
    {
        // Clears what may have been set before the exception, so a failed result does not carry a
        // path.
        result.success = false;
        result.path = {};
        result.error = "Exception: " + juce::String (e.what());
    }
    return result;
}

//==============================================================================
std::vector<MotifExtractorAlgorithm::MotifTemplate>
    MotifExtractorAlgorithm::extractMotifTemplates (const std::vector<NoteEvent>& notes, const VariantConfig& config)
{
    MotifSearchOptions options;
    options.minLength = config.minLength;
    options.maxLength = config.maxLength;
    // No limit on the number of results, as the caller shuffles and trims the list itself. With a
    // quantum of 0, repeats must match to the tick.
    options.maxResults = 0;
    options.minOccurrences = 2;
    options.rhythmQuantum = 0;
    options.ticksPerQuarter = 480;

    std::vector<MotifTemplate> templates;
    for (const auto& motif : findMotifs (notes, options))
    {
        MotifTemplate t;
        t.intervals = motif.intervals;
        t.gaps = motif.gaps;
        t.noteCount = motif.noteCount;
        t.occurrenceCount = motif.occurrenceCount;
        t.score = motif.score;
        // Anchors keep start order, so the front one is the earliest occurrence, from which the
        // motif is later copied.
        for (const auto& o : motif.occurrences)
            t.anchors.push_back ({ o.startIndex, o.startTick, o.startPitch });
        templates.push_back (std::move (t));
    }
    return templates;
}

// Copies the source notes at the motif's first occurrence instead of rebuilding them from
// intervals and gaps, so note lengths and the other fields survive. It needs the same list that
// the search used. Missing anchors or an index outside the list give an empty result.
std::vector<NoteEvent> MotifExtractorAlgorithm::renderMotif (const MotifTemplate& motif,
                                                             const std::vector<NoteEvent>& notes, int targetPitch,
                                                             int targetStart)
{
    std::vector<NoteEvent> rendered;
    if (motif.anchors.empty())
        return rendered;
    const int first = motif.anchors.front().startIndex;
    if (first < 0 || first >= (int) notes.size())
        return rendered;

    const auto& head = notes[(size_t) first];
    for (int i = first; i < first + motif.noteCount && i < (int) notes.size(); ++i)
    {
        auto copy = notes[(size_t) i];
        copy.startTick = targetStart + (copy.startTick - head.startTick);
        // Moves every note by the same distance: with a first note of 60 and a target of 72, a 64
        // becomes 76. Notes pushed past 0 or 127 stop there, which can flatten the motif at the
        // edge.
        copy.note = juce::jlimit (0, 127, targetPitch + (copy.note - head.note));
        rendered.push_back (copy);
    }
    return rendered;
}

// Turns the form into four steps, places them end to end, repeats the block if a length was asked
// for and finally cuts everything at the limit.
std::vector<NoteEvent> MotifExtractorAlgorithm::arrangeMotifs (const MotifTemplate& a,
                                                               const std::optional<MotifTemplate>& b,
                                                               const std::vector<NoteEvent>& notes, Form form,
                                                               int repeatLength, int targetLength, int tpq)
{
    const int pitchA = a.anchors.empty() ? 60 : a.anchors.front().startPitch;
    const int pitchB = b.has_value() && ! b->anchors.empty() ? b->anchors.front().startPitch : pitchA;
    // The gaps reach from the first note's start to the last one's, so a quarter note is added for
    // the last note: gaps of 480 and 480 at 480 ticks per quarter give 1440.
    const auto lengthOf = [tpq] (const MotifTemplate& t)
    {
        int length = tpq;
        for (auto g : t.gaps)
            length += g;
        return length;
    };

    struct Step { bool useB; int pitch; };
    std::vector<Step> steps;
    // With one motif, the forms other than sequential get their contrast by transposing A, by a
    // fourth (5), a fifth (7) or an octave (12).
    const bool hasB = b.has_value();
    switch (form)
    {
        case Form::sequential:
            steps = hasB ? std::vector<Step> { { false, pitchA }, { false, pitchA }, { true, pitchB }, { true, pitchB } }
                         : std::vector<Step> { { false, pitchA }, { false, pitchA }, { false, pitchA }, { false, pitchA } };
            break;
        case Form::alternating:
            steps = hasB ? std::vector<Step> { { false, pitchA }, { true, pitchB }, { false, pitchA }, { true, pitchB } }
                         : std::vector<Step> { { false, pitchA }, { false, pitchA + 5 }, { false, pitchA }, { false, pitchA - 5 } };
            break;
        case Form::callAndResponse:
            steps = hasB ? std::vector<Step> { { false, pitchA }, { false, pitchA }, { true, pitchB }, { false, pitchA } }
                         : std::vector<Step> { { false, pitchA }, { false, pitchA }, { false, pitchA + 7 }, { false, pitchA } };
            break;
        case Form::progressive:
            steps = hasB ? std::vector<Step> { { false, pitchA }, { true, pitchB }, { false, pitchA + 5 }, { true, pitchB + 7 } }
                         : std::vector<Step> { { false, pitchA }, { false, pitchA + 5 }, { false, pitchA + 7 }, { false, pitchA + 12 } };
            break;
    }

    std::vector<NoteEvent> arranged;
    int position = 0, lastStart = 0;
    for (const auto& step : steps)
    {
        // useB is set just in the lists chosen when hasB is true, so `b` holds a value whenever it
        // is dereferenced here.
        const auto& motif = step.useB ? *b : a;
        const auto rendered = renderMotif (motif, notes, step.pitch, position);
        arranged.insert (arranged.end(), rendered.begin(), rendered.end());
        lastStart = position;
        position += lengthOf (motif);
    }

    int length = position;
    if (form == Form::callAndResponse && repeatLength > 0)
        length = lastStart;   // the closing A is left for the repeat to bring back

    // A positive length is needed for the loop to end, as offset grows by it. With a length of
    // 5760 and a target of 15360, copies start at 5760 and 11520, and the loop stops at 17280.
    if (repeatLength > 0 && ! arranged.empty() && length > 0 && length < targetLength)
    {
        // A separate copy, because appending to `arranged` while walking through it would
        // invalidate the iteration.
        const auto once = arranged;
        int offset = length;
        do
        {
            for (auto note : once)
            {
                note.startTick += offset;
                arranged.push_back (note);
            }
            offset += length;
        } while (offset < targetLength);
        length = offset;
    }

    // When repeating, the limit is the requested length, which also shortens a single pass that is
    // too long. Otherwise it is the end of the four steps.
    const int limit = repeatLength > 0 ? targetLength : length;
    std::vector<NoteEvent> cut;
    for (auto note : arranged)
    {
        // A note starting at or after the limit is dropped through a length of 0, and one that
        // crosses it is shortened: start 15200 and length 480 with a limit of 15360 leave 160.
        // Source notes of length 0 disappear here too.
        if (note.startTick >= limit)
            note.durationTicks = 0;
        else if (note.startTick + note.durationTicks > limit)
            note.durationTicks = limit - note.startTick;
        if (note.durationTicks > 0)
            cut.push_back (note);
    }
    return cut;
}
