/*
 * Makes variants by cutting each track into pieces and putting them in another order.
 * processVariant sorts a track into one of three kinds: drum tracks are cut into bars, chordal
 * tracks into runs of bars with the same chord, and the rest into phrases. Drum bars and phrases
 * are exchanged between fixed slots, while chord blocks are laid end to end. A track that can't be
 * cut into two pieces is copied. Chord block orders travel from one variant to the next through
 * generate's history, so a later variant can look for an order not used before.
 */
#include "algorithms/ChordMelodyShuffleAlgorithm.h"

#include "algorithms/VariationOutputFile.h"
#include "analysis/harmony/ChordDetection.h"
#include "analysis/harmony/ChordDetector.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>

namespace
{
using ShuffleNotes = std::vector<NoteEvent>;

// Works on a copy, so the caller's notes keep their order. The stable sort leaves notes that start
// together in the order they came.
ShuffleNotes shuffleSortedByStart (ShuffleNotes notes)
{
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
    return notes;
}

// The latest note end, but never less than atLeast, which is also the answer for no notes.
int shuffleLatestEnd (const ShuffleNotes& notes, int atLeast)
{
    int end = atLeast;
    for (const auto& n : notes)
        end = std::max (end, n.startTick + n.durationTicks);
    return end;
}

// j = floor(u x (i + 1)), kept inside the range even for u just below 1.
int shuffleIndexBelow (Random& random, int i)
{
    return std::min (i, (int) std::floor (random.nextUnit() * (double) (i + 1)));
}

// Serves as a fingerprint of an order: drum segments have different start ticks, so two equal
// lists mean the same order.
std::vector<int> shuffleStartsOf (const std::vector<ChordMelodyShuffleAlgorithm::Segment>& segments)
{
    std::vector<int> starts;
    for (const auto& s : segments)
        starts.push_back (s.startTick);
    return starts;
}

// A note still sounding when the next note of its pitch and channel starts
// is cut there, so joined blocks never stack two notes on one key.
void shuffleRepairOverlaps (ShuffleNotes& notes)
{
    std::map<std::pair<int, int>, std::vector<size_t>> groups;
    for (size_t i = 0; i < notes.size(); ++i)
        groups[{ notes[i].note, notes[i].channel }].push_back (i);

    for (auto& [key, members] : groups)
    {
        juce::ignoreUnused (key);
        std::stable_sort (members.begin(), members.end(),
                          [&] (size_t a, size_t b) { return notes[a].startTick < notes[b].startTick; });
        for (size_t k = 0; k + 1 < members.size(); ++k)
        {
            auto& note = notes[members[k]];
            const auto nextStart = notes[members[k + 1]].startTick;
            // A note of 600 ticks at 0 followed by the same key at 480 is cut to 480. Notes that
            // start on the same tick are left as they are, since a cut would bring them to length
            // 0.
            if (nextStart > note.startTick && note.startTick + note.durationTicks > nextStart)
                note.durationTicks = nextStart - note.startTick;
        }
    }
}

juce::String shuffleOrderText (const std::vector<ChordMelodyShuffleAlgorithm::BarBlock>& blocks)
{
    juce::StringArray entries;
    // Bars count from 0, and a merged block shows its first and last bar: firstBar 2 with two bars
    // reads "2-3".
    for (const auto& b : blocks)
        entries.add (b.barCount == 1 ? juce::String (b.firstBar)
                                     : juce::String (b.firstBar) + "-" + juce::String (b.firstBar + b.barCount - 1));
    return entries.joinIntoString (",");
}
} // namespace

// Spreads the shuffle strength evenly from 40 to 100: three variants get 40, 70 and 100. A single
// variant gets the middle value, which also avoids dividing by n - 1 = 0.
int ChordMelodyShuffleAlgorithm::variantAmount (int k, int n)
{
    if (n == 1)
        return 70;
    // Nearest integer with ties to even (the default rounding mode).
    return (int) std::nearbyint (40.0 + 60.0 * (double) k / (double) (n - 1));
}

std::vector<VariationResult> ChordMelodyShuffleAlgorithm::generate (const juce::File& sourceFile,
                                                                    const juce::File& outputFolder,
                                                                    const AlgorithmParameters& params) const
{
    int count = 3;
    const auto requested = params.parameters.getProperty ("count", {});
    if (! requested.isVoid())
        count = VarNumbers::clampedInt (requested, 1, 8, 1);

    std::vector<VariationResult> results;
    std::vector<BlockOrder> orderHistory;
    for (int k = 0; k < count; ++k)
    {
        Random random (params.seed ^ ((std::uint64_t) k * (std::uint64_t) 0x9E3779B97F4A7C15u));   // 0 takes the clock
        // Stays empty when no chordal track was reordered; such a variant adds nothing to the
        // history.
        BlockOrder recorded;
        results.push_back (processVariant (sourceFile, outputFolder, "Shuffle" + juce::String (k + 1), random,
                                           variantAmount (k, count), orderHistory, recorded));
        if (! recorded.empty())
            orderHistory.push_back (recorded);
    }
    return results;
}

VariationResult ChordMelodyShuffleAlgorithm::processVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                                             const juce::String& label, Random& random, int amount,
                                                             const std::vector<BlockOrder>& orderHistory,
                                                             BlockOrder& recordedOrder) const
{
    VariationResult result;
    result.label = label;

    // An exception while reading, shuffling or writing ends in this variant's result, so generate
    // goes on to the next one.
    try
    {
        juce::MidiFile source;
        const auto load = loadMidiFileWithRecovery (sourceFile, source, false);
        if (! load.ok)
        {
            result.error = load.opened ? "Failed to parse MIDI file" : "Failed to open source file";
            return result;
        }
        if (! VariationOutputFile::checkSourceTimes (source, result))
            return result;

        auto output = VariationOutputFile::withTimeFormatOf (source);
        const int tpq = source.getTimeFormat();
        // The amount as a probability: each possible swap of blocks or phrases is made with chance
        // p. Drum bars don't use it.
        const double p = juce::jlimit (0.0, 1.0, amount / 100.0);

        for (int t = 0; t < source.getNumTracks(); ++t)
        {
            const auto* track = source.getTrack (t);
            if (track == nullptr || track->getNumEvents() == 0)
            {
                // An empty track is still added, so the later tracks keep their numbers.
                output.addTrack (juce::MidiMessageSequence());
                continue;
            }

            auto list = extractNoteList (*track, tpq);
            bool changed = false;
            std::vector<NoteEvent> newNotes;

            // JUCE gives a negative time format for files timed in SMPTE frames. They have no
            // quarter note to build bars from, so their tracks are copied.
            if (list.notes.empty() || tpq < 1)
            {
                // nothing to cut into bars or phrases
            }
            else if (isDrumPatternTrack (list.notes, tpq))
            {
                auto segments = segmentDrumBars (list.notes, tpq);
                if (segments.size() >= 2)
                {
                    // Copied before the shuffle: the slots keep the old positions and lengths
                    // while the contents change places.
                    const auto slots = segments;
                    shuffleDrumSegments (segments, random);
                    newNotes = placeSegmentsScaled (slots, segments);
                    changed = true;
                }
            }
            else if (isChordalTexture (list.notes, tpq))
            {
                changed = shuffleChordBlocks (list.notes, *track, tpq, amount, orderHistory, recordedOrder, random,
                                              newNotes);
            }
            else
            {
                auto segments = segmentPhrases (list.notes, tpq);
                CorvaneLog::log ("ChordMelodyShuffle: Track " + juce::String (t) + " detected as phrases, segments="
                                 + juce::String ((int) segments.size()));
                if (segments.size() >= 2)
                {
                    const auto slots = segments;
                    // A Fisher-Yates shuffle with optional swaps; at p = 1 it is a full one. The
                    // index is drawn only when the swap is to be made, so the number of draws
                    // varies.
                    for (int i = (int) segments.size() - 1; i >= 1; --i)
                        if (random.nextUnit() < p)
                            std::swap (segments[(size_t) i], segments[(size_t) shuffleIndexBelow (random, i)]);
                    newNotes = placeSegmentsShifted (slots, segments);
                    changed = true;
                }
            }

            if (! changed)
            {
                output.addTrack (*track);
                continue;
            }
            // Placing works slot by slot, so the notes are put back in order of start before the
            // sequence is built.
            list.notes = shuffleSortedByStart (std::move (newNotes));
            output.addTrack (buildSequenceFromNotes (list));
        }

        // The name is chosen after the tracks are done, which keeps the time between finding it
        // free and writing it short.
        const auto target = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {});
        // An error saying that the file already exists is kept for the caller; other write errors
        // get one common text.
        if (! VariationOutputFile::write (output, target, result) && ! result.error.contains ("already exists"))
            result.error = "Failed to write output file";
    }
    catch (const std::exception& e)
    {
        result.success = false;
        result.path = {};
        result.error = "Variant processing failed: " + juce::String (e.what());
    }
    return result;
}

//==============================================================================
bool ChordMelodyShuffleAlgorithm::isDrumPatternTrack (const std::vector<NoteEvent>& notes, int tpq)
{
    if (notes.empty())
        return false;

    static const std::set<int> drumNotes { 35, 36, 38, 40, 41, 42, 43, 44, 45, 46, 47, 49, 51, 57 };
    std::set<int> distinct;
    int shortNotes = 0, kitNotes = 0;
    for (const auto& n : notes)
    {
        distinct.insert (n.note);
        shortNotes += n.durationTicks < tpq ? 1 : 0;
        kitNotes += drumNotes.count (n.note) > 0 ? 1 : 0;
    }
    const auto total = (double) notes.size();
    return distinct.size() <= 6 && shortNotes > 0.6 * total && kitNotes > 0.5 * total;
}

std::vector<ChordMelodyShuffleAlgorithm::Segment> ChordMelodyShuffleAlgorithm::segmentDrumBars (
    const std::vector<NoteEvent>& notes, int tpq)
{
    // A bar is four quarters here, whatever the time signature: 1920 ticks at 480. tpq must be at
    // least 1, which the caller checks, or the division below fails.
    const int bar = 4 * tpq;
    std::map<int, Segment> bars;
    for (const auto& n : shuffleSortedByStart (notes))
    {
        // A note belongs to the bar it starts in, even if it rings on. Bars without notes get no
        // segment: notes in bars 0 and 2 give two segments, starting at 0 and 3840, and the silent
        // bar keeps its place.
        const int index = n.startTick / bar;
        auto& segment = bars[index];
        segment.startTick = index * bar;
        segment.endTick = segment.startTick + bar;
        segment.notes.push_back (n);
    }

    std::vector<Segment> segments;
    for (auto& [index, segment] : bars)
    {
        juce::ignoreUnused (index);
        segments.push_back (std::move (segment));
    }
    return segments;
}

void ChordMelodyShuffleAlgorithm::shuffleDrumSegments (std::vector<Segment>& segments, Random& random)
{
    const auto sourceOrder = shuffleStartsOf (segments);

    // Stops at the first pass that changes the order. With two segments a pass leaves them in
    // place half the time, so three passes fail about once in eight.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int i = (int) segments.size() - 1; i >= 1; --i)
            std::swap (segments[(size_t) i], segments[(size_t) shuffleIndexBelow (random, i)]);
        if (shuffleStartsOf (segments) != sourceOrder)
            return;
    }
}

// Fits each content to the time its slot was filled with. Where the slot sounded for 960 ticks and
// the content for 1920, the scale is 0.5: a note 480 ticks into the content lands 240 ticks into
// the slot, at half its length.
std::vector<NoteEvent> ChordMelodyShuffleAlgorithm::placeSegmentsScaled (const std::vector<Segment>& slots,
                                                                         const std::vector<Segment>& contents)
{
    std::vector<NoteEvent> placed;
    for (size_t i = 0; i < slots.size() && i < contents.size(); ++i)
    {
        const auto& slot = slots[i];
        const auto& content = contents[i];
        const int k = slot.startTick, e = slot.endTick;
        // Never below the slot's start, so the span can't be negative; the minimum below keeps a
        // note that rang over the bar line from stretching it.
        const int x = shuffleLatestEnd (slot.notes, k);
        const int span = std::min (e - k, x - k);
        const int n = content.startTick;
        const int y = shuffleLatestEnd (content.notes, n);
        // Content without any sounding length keeps its timing, which also avoids a division by
        // zero.
        const double scale = y - n < 1 ? 1.0 : (double) span / (double) (y - n);

        for (auto note : shuffleSortedByStart (content.notes))
        {
            const int start = k + (int) ((double) (note.startTick - n) * scale);
            int length = (int) ((double) note.durationTicks * scale);
            // A note reaching past the slot is cut at its end.
            if (start + length > e)
                length = std::max (0, e - start);
            note.startTick = start;
            note.durationTicks = length;
            placed.push_back (note);
        }
    }
    return placed;
}

//==============================================================================
bool ChordMelodyShuffleAlgorithm::shuffleChordBlocks (const std::vector<NoteEvent>& notes,
                                                      const juce::MidiMessageSequence& track, int tpq, int amount,
                                                      const std::vector<BlockOrder>& orderHistory,
                                                      BlockOrder& recordedOrder, Random& random,
                                                      std::vector<NoteEvent>& newNotes)
{
    if (tpq < 1)
        return false;

    const int bar = 4 * tpq;
    const int lastEnd = shuffleLatestEnd (notes, 0);
    // Rounds up: with 1920 ticks per bar, a last end of 1920 makes one bar and 1921 makes two.
    const int bars = (lastEnd + bar - 1) / bar;
    if (bars < 2)
        return false;

    std::vector<BarBlock> perBar ((size_t) bars);
    // Silent bars get a block too, so the pieces put together are as long as the original bars.
    for (int i = 0; i < bars; ++i)
        perBar[(size_t) i] = { i * bar, bar, i, 1, {} };
    for (const auto& n : notes)
    {
        const int index = n.startTick / bar;
        // Keeps the index inside perBar: a note of length 0 on the final bar line would have an
        // index equal to bars.
        if (index >= 0 && index < bars)
            perBar[(size_t) index].notes.push_back (n);
    }

    MidiAlgorithms::ChordFitData chords;
    chords.chords = MidiAlgorithms::detectChordsPerBar (track, tpq, 4);
    chords.ticksPerQuarter = tpq;
    chords.ticksPerBar = bar;
    chords.totalTicks = bars * bar;
    for (const auto& c : chords.chords)
        chords.totalTicks = std::max (chords.totalTicks, c.startTick + c.lengthTicks);

    std::vector<const MidiAlgorithms::DetectedChord*> barChord ((size_t) bars);
    // The chord is looked up in the middle of the bar, at tick 960 for the first bar at 480 per
    // quarter, so a change close to a bar line doesn't decide.
    for (int i = 0; i < bars; ++i)
        barChord[(size_t) i] = chords.chordAt (i * bar + bar / 2, false);

    // A bar without a chord matches nothing, not even another such bar, and stays a block of its
    // own. Roots are compared without their octave.
    const auto sameChord = [] (const MidiAlgorithms::DetectedChord* a, const MidiAlgorithms::DetectedChord* b)
    { return a != nullptr && b != nullptr && a->root % 12 == b->root % 12 && a->quality == b->quality; };

    std::vector<BarBlock> blocks;
    for (auto& block : perBar)
    {
        // Only neighbours merge: bars with the chords C, C, G, C become the blocks 0-1, 2 and 3.
        if (! blocks.empty() && sameChord (barChord[(size_t) block.firstBar], barChord[(size_t) blocks.back().firstBar]))
        {
            auto& merged = blocks.back();
            merged.lengthTicks += block.lengthTicks;
            merged.barCount += block.barCount;
            merged.notes.insert (merged.notes.end(), block.notes.begin(), block.notes.end());
        }
        else
        {
            blocks.push_back (std::move (block));
        }
    }

    CorvaneLog::log ("ChordMelodyShuffle: bar-block totalBars=" + juce::String (bars) + " preMerge=" + juce::String (bars)
                     + " postMerge=" + juce::String ((int) blocks.size()));
    if (blocks.size() < 2)
        return false;

    const auto orderOf = [] (const std::vector<BarBlock>& b)
    {
        BlockOrder order;
        for (const auto& block : b)
            order.push_back (block.firstBar);
        return order;
    };
    const auto orderSeen = [&] (const BlockOrder& order)
    { return std::find (orderHistory.begin(), orderHistory.end(), order) != orderHistory.end(); };

    const auto sourceOrder = orderOf (blocks);
    const double p = juce::jlimit (0.0, 1.0, amount / 100.0);
    std::vector<BarBlock> remembered;
    bool fresh = false;
    // Up to six tries, each shuffling on from the last order. A try succeeds when its order
    // differs from the source and from the orders of earlier variants. One that differs only from
    // the source is kept in remembered as the second choice.
    for (int attempt = 0; attempt < 6 && ! fresh; ++attempt)
    {
        for (int i = (int) blocks.size() - 1; i >= 1; --i)
            if (random.nextUnit() < p)
                std::swap (blocks[(size_t) i], blocks[(size_t) shuffleIndexBelow (random, i)]);

        const auto order = orderOf (blocks);
        if (order != sourceOrder)
        {
            remembered = blocks;
            fresh = ! orderSeen (order);
        }
    }
    // The last try may have led back to the source order, so the remembered one is put back.
    if (! fresh && ! remembered.empty())
        blocks = remembered;

    // The last resort: with at least two blocks, each with its own first bar, exchanging the ends
    // gives an order other than the source's.
    if (orderOf (blocks) == sourceOrder)
        std::swap (blocks.front(), blocks.back());

    const auto finalOrder = orderOf (blocks);
    // The first chordal track reordered in a variant sets the order that goes into the history;
    // later tracks of the variant don't replace it.
    if (recordedOrder.empty())
        recordedOrder = finalOrder;
    if (orderSeen (finalOrder))
        CorvaneLog::log ("ChordMelodyShuffle: duplicate order after retries (blocks=" + juce::String ((int) blocks.size())
                         + ")");
    CorvaneLog::log ("ChordMelodyShuffle: bar-block order=[" + shuffleOrderText (blocks) + "]");

    newNotes.clear();
    // Blocks differ in length, so each starts where the one before ended. If bar 2 goes before the
    // block 0-1 at 1920 ticks per bar, its note at 3900 moves to 60, and the block 0-1 starts at
    // 1920.
    int offset = 0;
    for (const auto& block : blocks)
    {
        for (auto note : block.notes)
        {
            note.startTick = note.startTick - block.startTick + offset;
            newNotes.push_back (note);
        }
        offset += block.lengthTicks;
    }
    // Needs all blocks in place: a note that rang over its bar line may now meet the same key in
    // its new neighbour.
    shuffleRepairOverlaps (newNotes);
    return true;
}

//==============================================================================
std::vector<ChordMelodyShuffleAlgorithm::Segment> ChordMelodyShuffleAlgorithm::segmentPhrases (
    const std::vector<NoteEvent>& notes, int tpq)
{
    const auto sorted = shuffleSortedByStart (notes);
    std::vector<Segment> segments;
    if (sorted.empty())
        return segments;

    // Too few notes for a useful mean; the single segment makes the caller copy the track.
    if (sorted.size() <= 3)
    {
        segments.push_back ({ sorted.front().startTick, sorted.back().startTick + sorted.back().durationTicks, sorted });
        return segments;
    }

    double sum = 0.0;
    int largest = 0;
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const int gap = sorted[i].startTick - sorted[i - 1].startTick;
        sum += gap;
        largest = std::max (largest, gap);
    }
    const double mean = sum / (double) (sorted.size() - 1);
    // Picks the limit from the mean distance. At 480 per quarter, starts at 0, 240, 480, 720 and
    // 1680 have a mean of 420 and a largest gap of 960, so the last case gives 840 and the cut
    // falls before 1680. A gap over four quarters raises the mean, so that case uses a smaller
    // factor; dense tracks have no fixed minimum.
    int threshold;
    if (largest > 4 * tpq)
        threshold = std::max (tpq, (int) (1.5 * mean));
    else if ((double) (tpq / 2) > mean)
        threshold = (int) (2.5 * mean);
    else
        threshold = std::max (tpq / 2, (int) (2.0 * mean));

    std::vector<std::vector<NoteEvent>> phrases { { sorted.front() } };
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        if (sorted[i].startTick - sorted[i - 1].startTick > threshold)
            phrases.emplace_back();
        phrases.back().push_back (sorted[i]);
    }

    if (phrases.size() >= 2)
    {
        for (size_t i = 0; i < phrases.size(); ++i)
        {
            const auto& phrase = phrases[i];
            // A phrase reaches to the start of the next one, so its slot includes the pause after
            // it. The last one ends with its last-starting note.
            const int end = i + 1 < phrases.size() ? phrases[i + 1].front().startTick
                                                   : phrase.back().startTick + phrase.back().durationTicks;
            segments.push_back ({ phrase.front().startTick, end, phrase });
        }
        return segments;
    }

    // One long phrase: cut it at the bar lines instead.
    const int bar = 4 * std::max (1, tpq);
    // These segments start on the first note of each bar, not on the bar line, so a moved bar
    // begins where the other's first note was. If the notes lie in one bar, there is one segment
    // and no shuffle.
    std::map<int, std::vector<NoteEvent>> bars;
    for (const auto& n : sorted)
        bars[n.startTick / bar].push_back (n);
    for (auto& [index, barNotes] : bars)
    {
        juce::ignoreUnused (index);
        segments.push_back ({ barNotes.front().startTick, barNotes.back().startTick + barNotes.back().durationTicks,
                              barNotes });
    }
    return segments;
}

// Moves each content to its slot without scaling, so the rhythm is kept and what doesn't fit is
// cut. A content starting at 1920 in a slot from 0 to 480 puts its note at 2400 on 480, with
// length 0.
std::vector<NoteEvent> ChordMelodyShuffleAlgorithm::placeSegmentsShifted (const std::vector<Segment>& slots,
                                                                          const std::vector<Segment>& contents)
{
    std::vector<NoteEvent> placed;
    for (size_t i = 0; i < slots.size() && i < contents.size(); ++i)
    {
        const auto& slot = slots[i];
        const auto& content = contents[i];
        for (auto note : content.notes)
        {
            const int start = note.startTick + slot.startTick - content.startTick;
            int length = note.durationTicks;
            if (start + length > slot.endTick)
                length = std::max (0, slot.endTick - start);
            // A note from before its segment's start loses the part in front of the slot and keeps
            // its end: 20 ticks early with length 100 leaves 80.
            if (start < slot.startTick)
            {
                length = std::max (0, start - slot.startTick + length);
                note.startTick = slot.startTick;
            }
            else
            {
                note.startTick = start;
            }
            note.durationTicks = length;
            placed.push_back (note);
        }
    }
    return placed;
}
