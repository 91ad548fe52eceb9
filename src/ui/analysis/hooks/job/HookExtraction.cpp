/*
 * Finds the short melodic ideas that the hook cards show. runHookExtraction drives it on a worker:
 * it reads the file or takes a source already read, searches each channel for repeated motifs,
 * keeps up to four distinct ones, then looks for a good phrase outside them and for a section that
 * repeats. The order matters, because the gem search must know which notes the chosen motifs take.
 * Note indices in the result refer to the source's whole note list. The cancel flag is asked
 * between steps, and a cancelled run gives no result.
 */
#include "ui/analysis/hooks/job/HookExtraction.h"

#include "analysis/harmony/ChordDetection.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/report/FileAnalysisReport.h"
#include "analysis/report/HookScore.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/MusicTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <utility>

namespace
{
// A null flag means a caller that never cancels. Relaxed order is enough, as the flag guards no
// other data.
bool hookJobCancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

bool validNoteIndex (int index, const std::vector<NoteEvent>& notes)
{
    return index >= 0 && index < (int) notes.size();
}

// Indices outside the list, such as the -1 that searchHookMotifs can put in, are left out, so the
// result may be shorter than the occurrence.
std::vector<std::int32_t> pitchesOfOccurrence (const MotifOccurrence& occurrence, const std::vector<NoteEvent>& notes)
{
    std::vector<std::int32_t> pitches;
    for (const int index : occurrence.noteIndices)
        if (validNoteIndex (index, notes))
            pitches.push_back (notes[(size_t) index].note);
    return pitches;
}

// The loader asks between reads and steps whether the job was given up.
class HookReadStop final : public MidiLoadStop
{
public:
    explicit HookReadStop (const std::atomic<bool>* flag) : cancel (flag) {}
    bool stopRequested() noexcept override { return hookJobCancelled (cancel); }

private:
    const std::atomic<bool>* cancel;
};

// A scale of the report's table counts as minor when its third is.
bool scaleIsMinor (const juce::String& scaleName)
{
    // Steps with 3 and no 4 are minor. A scale that has both, or a name the table does not know,
    // counts as not minor.
    const auto* steps = corvane::MusicTables::scale (scaleName);
    return steps != nullptr && std::find (steps->begin(), steps->end(), 3) != steps->end()
           && std::find (steps->begin(), steps->end(), 4) == steps->end();
}

juce::String channelListOfMotifs (const std::vector<Motif>& motifs, const std::vector<NoteEvent>& notes)
{
    juce::StringArray channels;
    for (const auto& motif : motifs)
    {
        int channel = -1;
        if (! motif.occurrences.empty() && ! motif.occurrences.front().noteIndices.empty())
            if (const int first = motif.occurrences.front().noteIndices.front(); validNoteIndex (first, notes))
                channel = notes[(size_t) first].channel;
        channels.add (juce::String (channel));
    }
    return channels.joinIntoString (",");
}
} // namespace

// Both lengths go in one lower than set: 4 to 8 becomes 3 to 7. The minimum stays at 1 or more and
// the maximum never falls below it. Resolution and rhythm step remain 0 until withResolution fills
// them in from the file.
MotifSearchOptions makeHookSearchOptions (const HookSearchSettings& settings)
{
    MotifSearchOptions options;
    options.minLength = std::max (settings.minLength - 1, 1);
    options.maxLength = std::max (options.minLength, settings.maxLength - 1);
    options.maxResults = 8;
    options.minOccurrences = settings.minFrequency;
    options.rhythmQuantum = 0;
    options.ticksPerQuarter = 0;
    options.topLineOnly = true;
    options.rankByRepeats = true;
    return options;
}

// At 480 ticks per quarter, tolerances 1, 2 and 3 give 60, 120 and 240 ticks: a thirty-second, a
// sixteenth and an eighth note. Other values give 0.
int gridStepTicks (int tolerance, int ticksPerQuarter)
{
    switch (tolerance)
    {
        case 1: return ticksPerQuarter / 8;
        case 2: return ticksPerQuarter / 4;
        case 3: return ticksPerQuarter / 2;
        default: return 0;
    }
}

MotifSearchOptions withResolution (MotifSearchOptions options, int tolerance, int ticksPerQuarter)
{
    options.ticksPerQuarter = ticksPerQuarter;
    options.rhythmQuantum = gridStepTicks (tolerance, ticksPerQuarter);
    return options;
}

// Runs findMotifs on each channel apart, so that a motif never mixes channels, then rewrites the
// found indices to positions in the whole list. ratiosOut gets one entry per motif in the same
// order and must be empty on entry. On cancel the list comes back empty while ratiosOut may
// already hold values, so callers check the flag before using either.
std::vector<Motif> searchHookMotifs (const std::vector<NoteEvent>& notes, const MotifSearchOptions& options,
                                     std::vector<double>& ratiosOut, const std::atomic<bool>* cancel)
{
    const int total = (int) notes.size();
    const int searched = std::min (total, maxMotifSearchNotes);
    if (total > maxMotifSearchNotes)
        CorvaneLog::log ("[Hooks] large file: limiting extraction to first " + juce::String (maxMotifSearchNotes) + " of "
                         + juce::String (total) + " notes");

    std::array<std::vector<NoteEvent>, 16> channelNotes;
    std::array<std::vector<int>, 16> channelIndices;
    for (int i = 0; i < searched; ++i)
    {
        const int channel = notes[(size_t) i].channel;
        if (channel < 0 || channel > 15)
            continue;
        channelNotes[(size_t) channel].push_back (notes[(size_t) i]);
        // Remembers where each note came from: channelIndices[c][i] is the whole-list position of
        // channelNotes[c][i].
        channelIndices[(size_t) channel].push_back (i);
    }

    std::vector<Motif> found;
    for (size_t channel = 0; channel < 16; ++channel)
    {
        const auto& own = channelNotes[channel];
        if (own.size() < 6)
            continue;
        if (hookJobCancelled (cancel))
            return {};
        auto motifs = findMotifs (own, options);
        if (motifs.empty())
            continue;

        const int onsets = (int) MotifExtractorAlgorithm::pickTopNotePerOnset (own).size();
        const auto& toWhole = channelIndices[channel];
        for (auto& motif : motifs)
        {
            for (auto& occurrence : motif.occurrences)
            {
                for (auto& index : occurrence.noteIndices)
                    index = index >= 0 && index < (int) toWhole.size() ? toWhole[(size_t) index] : -1;
                // It came from a search of the channel's own list and would mislead against the
                // whole one.
                occurrence.startIndex = -1;
            }
            // Repeats relative to the places where the motif could start: 32 onsets and a 5-note
            // motif leave 28, so a repeatScore of 7 gives 0.25. This makes long and short channels
            // comparable; the floor of 1 keeps the divisor positive.
            ratiosOut.push_back ((double) motif.repeatScore / (double) std::max (onsets - motif.noteCount + 1, 1));
            found.push_back (std::move (motif));
        }
    }
    return found;
}

// Groups intervals by size and keeps the direction: 0 stays 0, 1 to 2 semitones give 1, 3 to 5
// give 2, larger ones 3, so -4 gives -2.
int intervalClass (int semitones)
{
    const int size = std::abs (semitones);
    const int cls = size == 0 ? 0 : size <= 2 ? 1 : size <= 5 ? 2 : 3;
    return semitones < 0 ? -cls : cls;
}

// Compares rhythm and melodic shape instead of pitches, so a transposed copy counts as similar.
// Motifs of different length, or without intervals, never do.
bool isSimilarMotif (const Motif& a, const Motif& b, int ticksPerQuarter, int quantizeTicks)
{
    if (a.intervals.size() != b.intervals.size() || a.gaps.size() != b.gaps.size() || a.intervals.empty())
        return false;
    // At 480 ticks per quarter the slack is 30 ticks; a search step of 120 raises it to 120.
    const int slack = std::max (ticksPerQuarter / 16, quantizeTicks);
    for (size_t i = 0; i < a.gaps.size(); ++i)
        if (std::abs ((juce::int64) a.gaps[i] - b.gaps[i]) > slack)
            return false;
    size_t sameClass = 0;
    for (size_t i = 0; i < a.intervals.size(); ++i)
        if (intervalClass (a.intervals[i]) == intervalClass (b.intervals[i]))
            ++sameClass;
    // Five intervals need 4 in the same class; four need all 4, since 3 is below 3.2.
    return (double) sameClass >= 0.8 * (double) a.intervals.size();
}

int hookScorePercent (const std::vector<std::int32_t>& intervals, const std::vector<std::int32_t>& gaps,
                      int occurrences, const std::vector<std::int32_t>& pitches, const HookSourceData& source)
{
    std::optional<HookKey> key;
    if (source.hasKey)
        key = HookKey { source.keyRoot, source.keyIsMinor };
    return (int) std::lround (100.0 * computeHookScore (intervals, gaps, occurrences, pitches, key).total);
}

// Fills result.motifs and result.motifScores side by side, best first. Candidates are taken
// greedily: the higher ratio wins, then the higher score, and a full tie keeps the search order.
// One that resembles a chosen motif, or has half or more of its notes already taken, is passed
// over.
void chooseHookMotifs (const HookSourceData& source, const std::vector<Motif>& found,
                       const std::vector<double>& ratios, int quantizeTicks, HookExtractionResult& result)
{
    const auto& notes = source.notes;
    std::vector<int> scores;
    for (const auto& motif : found)
    {
        const auto pitches = motif.occurrences.empty() ? std::vector<std::int32_t>()
                                                       : pitchesOfOccurrence (motif.occurrences.front(), notes);
        scores.push_back (hookScorePercent (motif.intervals, motif.gaps, motif.occurrenceCount, pitches, source));
    }

    const auto ratioOf = [&] (size_t k) { return k < ratios.size() ? ratios[k] : 0.0; };
    std::vector<size_t> order (found.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b)
                      {
                          if (ratioOf (a) != ratioOf (b))
                              return ratioOf (a) > ratioOf (b);
                          return scores[a] > scores[b];
                      });

    std::vector<bool> used (notes.size(), false);
    for (const size_t k : order)
    {
        if (result.motifs.size() >= 4)
            break;
        const auto& candidate = found[k];
        const bool similar = std::any_of (result.motifs.begin(), result.motifs.end(), [&] (const Motif& chosen)
                                          { return isSimilarMotif (candidate, chosen, source.ticksPerQuarter,
                                                                   std::max (quantizeTicks, 0)); });
        if (similar)
            continue;

        // With 3 occurrences of 5 notes, 15 are listed: 8 already used reach 7.5 and reject the
        // motif, 7 let it through.
        size_t listed = 0, covered = 0;
        for (const auto& occurrence : candidate.occurrences)
            for (const int index : occurrence.noteIndices)
            {
                ++listed;
                if (validNoteIndex (index, notes) && used[(size_t) index])
                    ++covered;
            }
        if (listed > 0 && (double) covered >= 0.5 * (double) listed)
            continue;

        // Marked only after acceptance, so a rejected candidate blocks no later one.
        for (const auto& occurrence : candidate.occurrences)
            for (const int index : occurrence.noteIndices)
                if (validNoteIndex (index, notes))
                    used[(size_t) index] = true;
        result.motifs.push_back (candidate);
        result.motifScores.push_back (scores[k]);
    }
}

// Looks for the best-scoring phrase of 4 to 8 notes that shares no note with a chosen motif, so
// chooseHookMotifs must have run. It walks the top line across all channels together, unlike the
// motif search.
void findHiddenGem (const HookSourceData& source, HookExtractionResult& result)
{
    const auto& notes = source.notes;
    const int ppq = source.ticksPerQuarter;
    if (! source.valid || ppq <= 0 || notes.empty())
        return;

    std::vector<bool> used (notes.size(), false);
    for (const auto& motif : result.motifs)
        for (const auto& occurrence : motif.occurrences)
            for (const int index : occurrence.noteIndices)
                if (validNoteIndex (index, notes))
                    used[(size_t) index] = true;

    // The melody, cut into phrases at a rest of a beat or more and at bar lines.
    const double ticksPerBar = source.ticksPerBar();
    const auto barOf = [ticksPerBar] (int tick) { return (juce::int64) ((double) tick / ticksPerBar); };
    std::vector<std::vector<int>> phrases;
    std::vector<int> phrase;
    for (const int index : MotifExtractorAlgorithm::pickTopNotePerOnset (notes))
    {
        if (! phrase.empty())
        {
            const auto& last = notes[(size_t) phrase.back()];
            const auto& note = notes[(size_t) index];
            // The rest between the end of the last note and the next start, negative when they
            // overlap. At 480 ticks per quarter, a note at 960 lasting 240 and one at 1680 leave
            // 480, which starts a new phrase.
            const juce::int64 gap = (juce::int64) note.startTick - ((juce::int64) last.startTick + last.durationTicks);
            if (gap >= ppq || (ticksPerBar > 0.0 && barOf (note.startTick) != barOf (last.startTick)))
            {
                phrases.push_back (std::move (phrase));
                // A moved-from vector has no promised contents, so it is cleared before reuse.
                phrase.clear();
            }
        }
        phrase.push_back (index);
    }
    if (! phrase.empty())
        phrases.push_back (std::move (phrase));

    for (const auto& candidate : phrases)
    {
        if (candidate.size() < 4 || candidate.size() > 8
            || std::any_of (candidate.begin(), candidate.end(), [&] (int index) { return used[(size_t) index]; }))
            continue;
        std::vector<std::int32_t> intervals, gaps, pitches;
        for (size_t i = 0; i < candidate.size(); ++i)
        {
            const auto& note = notes[(size_t) candidate[i]];
            pitches.push_back (note.note);
            if (i > 0)
            {
                const auto& previous = notes[(size_t) candidate[i - 1]];
                intervals.push_back (note.note - previous.note);
                gaps.push_back (note.startTick - previous.startTick);
            }
        }
        const int score = hookScorePercent (intervals, gaps, 1, pitches, source);
        // Only a strictly higher score replaces the gem, so the earliest phrase wins a tie.
        if (score > result.gemScore)
        {
            result.gemNotes.assign (candidate.begin(), candidate.end());
            result.gemStartTick = notes[(size_t) candidate.front()].startTick;
            result.gemScore = score;
            result.hasGem = true;
        }
    }
}

// Cuts the file into 4 equal sections, then 2, and suggests the first section when every other one
// matches it by at least 80%. Four comes first because it gives the shorter loop. An odd number of
// bars fits neither and gives no suggestion.
void findLoopSuggestion (const HookSourceData& source, HookExtractionResult& result)
{
    const auto& notes = source.notes;
    const int ppq = source.ticksPerQuarter;
    const double ticksPerBar = source.ticksPerBar();
    if (! source.valid || ppq <= 0 || notes.empty() || ! (ticksPerBar > 0.0))
        return;

    juce::int64 end = 0;
    for (const auto& note : notes)
        end = std::max (end, (juce::int64) note.startTick + note.durationTicks);
    // The small amount taken off keeps rounding error from adding a bar: an end at 7680 with 1920
    // ticks per bar is 4 bars, at 7681 it is 5.
    const int bars = (int) std::ceil ((double) end / ticksPerBar - 1.0e-9);
    if (bars < 2)
        return;

    // What each bar plays: pitch classes at sixteenth-note positions.
    const juce::int64 step = std::max (ppq / 4, 1);
    const juce::int64 half = step / 2;
    std::vector<std::set<std::pair<int, juce::int64>>> barContent ((size_t) bars);
    for (const auto& note : notes)
    {
        const int bar = juce::jlimit (0, bars - 1, (int) ((double) note.startTick / ticksPerBar));
        const int pitchClass = ((note.note % 12) + 12) % 12;
        // Adding half a step rounds to the nearest sixteenth: 130 ticks into a bar, at 120 per
        // step, is (60 + 130) / 120 = 1. Octave doublings share class and position, so the set
        // keeps one entry for them.
        const juce::int64 position = (half + note.startTick - (juce::int64) (bar * ticksPerBar)) / step;
        barContent[(size_t) bar].insert ({ pitchClass, position });
    }

    for (const int sections : { 4, 2 })
    {
        if (bars % sections != 0)
            continue;
        const int sectionBars = bars / sections;
        const bool firstHasNotes = std::any_of (barContent.begin(), barContent.begin() + sectionBars,
                                                [] (const auto& content) { return ! content.empty(); });
        if (! firstHasNotes)
            continue;

        double lowest = 1.0;
        for (int k = 1; k < sections; ++k)
        {
            size_t shared = 0, combined = 0;
            for (int j = 0; j < sectionBars; ++j)
            {
                const auto& a = barContent[(size_t) j];
                const auto& b = barContent[(size_t) (k * sectionBars + j)];
                size_t both = 0;
                for (const auto& item : a)
                    both += b.count (item);
                shared += both;
                // Counts the items in either bar, common ones once. Two sections of 10 items with
                // 9 in common give 9 / 11 = 0.82 and pass; 8 in common give 8 / 12 = 0.67 and
                // fail.
                combined += a.size() + b.size() - both;
            }
            // The worst match decides, so one differing section is enough to refuse the loop.
            lowest = std::min (lowest, combined > 0 ? (double) shared / (double) combined : 0.0);
        }
        if (lowest >= 0.8)
        {
            result.loopBars = sectionBars;
            result.loopRepeats = sections;
            result.loopLengthTicks = (std::int32_t) (sectionBars * ticksPerBar);
            result.loopPercent = (std::int32_t) std::nearbyint (lowest * 100.0);
            result.hasLoop = true;
            return;
        }
    }
}

// Converts ticks to quarter-note beats, one pattern note per source note in the same order, which
// marks set by note index depend on. Without notes or resolution the pattern stays empty.
NotePattern buildHookNotePattern (const std::vector<NoteEvent>& notes, int ticksPerQuarter, double beatsPerBar)
{
    NotePattern pattern;
    if (ticksPerQuarter <= 0 || notes.empty())
        return pattern;

    pattern.beatsPerBar = beatsPerBar;
    const double ppq = (double) ticksPerQuarter;
    double end = 0.0;
    int lowest = 127, highest = 0;
    for (const auto& note : notes)
    {
        NotePattern::Note n;
        n.startBeat = note.startTick / ppq;
        n.lengthBeats = std::max (note.durationTicks / ppq, 1.0 / ppq);
        n.noteNumber = juce::jlimit (0, 127, (int) note.note);
        n.velocity = juce::jlimit (0, 127, (int) note.velocity);
        n.track = juce::jlimit (0, 15, (int) note.channel);
        lowest = std::min (lowest, n.noteNumber);
        highest = std::max (highest, n.noteNumber);
        end = std::max (end, n.startBeat + n.lengthBeats);
        pattern.notes.push_back (n);
    }
    pattern.lowestNote = lowest;
    pattern.highestNote = highest;
    pattern.lengthBeats = end;
    pattern.contentEndBeats = end;
    return pattern;
}

// Keeps the notes that start before the limit and shortens those that sound past it: with a limit
// of 1920, a note at 1800 lasting 480 is cut to 120. Kept notes last at least one tick.
std::vector<NoteEvent> notesBeforeTick (const HookSourceData& source, int limitTick)
{
    std::vector<NoteEvent> cut;
    for (const auto& note : source.notes)
        if (note.startTick < limitTick)
        {
            auto shortened = note;
            const juce::int64 room = (juce::int64) limitTick - note.startTick;
            shortened.durationTicks = (std::int32_t) std::max<juce::int64> (1, std::min<juce::int64> (note.durationTicks, room));
            cut.push_back (shortened);
        }
    return cut;
}

// A load that fails and one that is stopped return the same untouched source, so the caller has to
// ask the cancel flag to tell them apart.
HookSourceData readHookSource (const juce::File& file, const std::atomic<bool>* cancel)
{
    HookSourceData source;
    HookReadStop stop (cancel);
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, true, &stop).ok)
        return source;

    // The file report gives resolution, metre, tempo, key and the notes the
    // search reads: its melodic notes, off channel 10, so that hi-hats never
    // become part of a motif or of the Hidden Gem's top line.
    const auto report = buildFileAnalysisResult (midi, file);
    source.valid = report.loaded;
    source.ticksPerQuarter = report.ticksPerQuarter;
    // The length of a bar in quarter notes, from the first time signature only: 6/8 gives 6 * 4 /
    // 8 = 3. Later changes of metre are ignored.
    if (! report.timeSignatureChanges.empty() && report.timeSignatureChanges.front().denominator > 0)
        source.beatsPerBar = report.timeSignatureChanges.front().numerator * 4.0
                             / report.timeSignatureChanges.front().denominator;
    if (! report.tempoChanges.empty() && report.tempoChanges.front().bpm > 0.0)
        source.tempoBpm = report.tempoChanges.front().bpm;
    source.hasKey = report.scaleName.isNotEmpty();
    source.keyRoot = report.scaleRoot;
    source.keyIsMinor = scaleIsMinor (report.scaleName);

    source.notes = report.melodicNotes;
    return source;
}

// No value means cancelled, and the panel then changes nothing. A result without motifs, gem or
// loop means the run ended but found nothing, or the source had no usable notes.
std::optional<HookExtractionResult> runHookExtraction (const HookExtractionRequest& request,
                                                       const std::atomic<bool>& cancel)
{
    if (hookJobCancelled (&cancel))
        return std::nullopt;

    auto source = request.cachedSource;
    if (source == nullptr)
    {
        const juce::File file (request.path);
        auto read = request.readSource ? request.readSource (file, cancel) : readHookSource (file, &cancel);
        if (hookJobCancelled (&cancel))
            return std::nullopt;
        // Shared and const, because the panel keeps it with the result and hands it to a later job
        // as cachedSource.
        source = std::make_shared<const HookSourceData> (std::move (read));
    }

    HookExtractionResult result;
    result.source = source;
    if (! source->valid || source->ticksPerQuarter <= 0 || source->notes.empty())
        return result;

    const auto options = withResolution (makeHookSearchOptions (request.settings), request.settings.tolerance,
                                         source->ticksPerQuarter);
    std::vector<double> ratios;
    const auto found = searchHookMotifs (source->notes, options, ratios, &cancel);
    if (hookJobCancelled (&cancel))
        return std::nullopt;
    chooseHookMotifs (*source, found, ratios, options.rhythmQuantum, result);
    if (! found.empty())
        CorvaneLog::log ("[Hooks] cards=" + juce::String ((int) result.motifs.size()) + " channels=["
                         + channelListOfMotifs (result.motifs, source->notes) + "]");

    if (hookJobCancelled (&cancel))
        return std::nullopt;
    findHiddenGem (*source, result);
    if (hookJobCancelled (&cancel))
        return std::nullopt;
    findLoopSuggestion (*source, result);
    return result;
}
