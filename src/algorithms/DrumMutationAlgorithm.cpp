/*
 * Turns a source MIDI file into eight thinned-out drum files, or into eight error entries when it
 * yields no usable notes. The generate method loads and merges the tracks, groups pitches into
 * role lanes, and collects the lanes, source notes, thresholds and random generator in one Run.
 * Variants are then built in index order, each from a fresh velocity-nudged copy of the source
 * notes. An edit that cannot apply or leaves too few notes falls back to writeUnchangedVariant;
 * both routes end in writeEdited and writeVariant. The generator advances with every copy, so
 * adding, dropping or reordering copies changes the velocities of later variants.
 */
#include "algorithms/DrumMutationAlgorithm.h"

#include "algorithms/DrumMutationEdits.h"
#include "algorithms/VariationFileWriter.h"
#include "algorithms/VariationOutputFile.h"
#include "algorithms/rhythm/RhythmTransform.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace
{
// Notes in start order; notes on one tick in a fixed order too, so one seed
// always writes the same bytes.
void sortNotes (NoteList& list)
{
    // std::sort does not keep the order of elements that compare equal, so ties on the start tick
    // are broken by pitch, then channel, velocity and duration.
    std::sort (list.notes.begin(), list.notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
               { return std::tie (a.startTick, a.note, a.channel, a.velocity, a.durationTicks)
                        < std::tie (b.startTick, b.note, b.channel, b.velocity, b.durationTicks); });
}
} // namespace

const juce::StringArray& DrumMutationAlgorithm::variantLabels()
{
    // The position in this list is the variant index that writeEdited looks up, so a reorder here
    // must be matched by the steps in generate.
    static const juce::StringArray labels { "less_hats", "less_ornaments", "no_snare", "no_kick",
                                            "skel_alternating", "skeleton", "build_up", "strip_down" };
    return labels;
}

// Appends one failed result per label, so a caller gets the same eight entries in the same order
// whether or not the source could be used.
void DrumMutationAlgorithm::fillFailureResults (std::vector<VariationResult>& results, const juce::String& message)
{
    for (const auto& label : variantLabels())
    {
        VariationResult result;
        result.label = label;
        result.error = message;
        results.push_back (result);
    }
}

// Called once a pitch has been promoted to kick or snare; left in a free lane too, it would belong
// to two roles at once.
void DrumMutationAlgorithm::removePitchFromFreeLanes (DrumGrid& lanes, int note)
{
    for (auto* lane : { &lanes.percussionNotes, &lanes.unassignedNotes })
        lane->erase (std::remove (lane->begin(), lane->end(), note), lane->end());
}

// Needs run.random to be set, and draws one number per source note. run.source itself stays
// unchanged, so nudges do not add up from one variant to the next.
NoteList DrumMutationAlgorithm::jitteredCopy (Run& run)
{
    auto copy = run.source;
    // The lower limit is 1 because a MIDI note-on with velocity 0 means note-off. Velocity 126
    // nudged by 4 gives 127, and 2 nudged by -4 gives 1.
    for (auto& note : copy.notes)
        note.velocity = juce::jlimit (1, 127, note.velocity + run.random->nextIntInRange (-4, 4));
    return copy;
}

VariationResult DrumMutationAlgorithm::writeVariant (NoteList list, int ticksPerQuarter, const juce::File& sourceFile,
                                                     const juce::File& outputFolder, const juce::String& label,
                                                     const juce::String& seedText) const
{
    VariationResult result;
    result.label = label;

    try
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        file.addTrack (buildSequenceFromNotes (list));

        const auto target = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, seedText);
        // An existing target is reported as an error like the other creation failures; success and
        // path are set for a written file alone.
        switch (VariationFileWriter::writeNewFile (file, 0, target))
        {
            case VariationFileWriter::Outcome::written:
                result.path = target.getFullPathName();
                result.success = true;
                CorvaneLog::log ("DrumMutation: wrote " + label + " -> " + target.getFileName());
                break;
            case VariationFileWriter::Outcome::cannotCreate:
            case VariationFileWriter::Outcome::targetExists:
            case VariationFileWriter::Outcome::cannotReplace:
                result.error = "Cannot create output file";
                break;
            case VariationFileWriter::Outcome::cannotWrite:
                result.error = "Cannot write MIDI data";
                break;
        }
    }
    catch (const std::exception& e)
    {
        // The exception may come after the written case has filled in the result, so success and
        // path are cleared again. Catching it here lets generate carry on with the remaining
        // variants.
        result.success = false;
        result.path = {};
        result.error = "Exception: " + juce::String (e.what());
        CorvaneLog::log ("DrumMutation exception: " + result.error);
    }
    return result;
}

VariationResult DrumMutationAlgorithm::writeEdited (Run& run, int variantIndex, NoteList list) const
{
    sortNotes (list);
    return writeVariant (std::move (list), run.ticksPerQuarter, run.sourceFile, run.outputFolder,
                         variantLabels()[variantIndex], run.seedText);
}

// Returns nothing when the lane is empty or too few notes would remain, which leaves the fallback
// to the caller. An empty lane returns before any random draw; a rejected edit has already used
// one draw per note.
std::optional<VariationResult> DrumMutationAlgorithm::removeRoleLane (Run& run, int variantIndex,
                                                                      const std::vector<int>& lane) const
{
    if (lane.empty())
        return std::nullopt;

    auto list = jitteredCopy (run);
    dropNotesOfPitches (list, lane);
    if (list.notes.empty() || list.notes.size() < run.minNotes)
        return std::nullopt;
    return writeEdited (run, variantIndex, std::move (list));
}

// Takes a new nudged copy instead of reusing a rejected one, whose notes may already be cut. The
// no-op flag is set even if writing the file failed.
VariationResult DrumMutationAlgorithm::writeUnchangedVariant (Run& run, int variantIndex) const
{
    auto result = writeEdited (run, variantIndex, jitteredCopy (run));
    result.isNoOp = true;
    return result;
}

std::vector<VariationResult> DrumMutationAlgorithm::generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                                              const AlgorithmParameters& params) const
{
    std::vector<VariationResult> results;

    juce::MidiFile midi;
    const auto load = loadMidiFileWithRecovery (sourceFile, midi, true);
    if (! load.ok)
    {
        fillFailureResults (results, load.opened ? "Cannot parse MIDI file" : "Cannot open source file");
        return results;
    }
    if (! VariationOutputFile::sourceTimesFit (midi))
    {
        fillFailureResults (results, VariationOutputFile::sourceTimesError());
        return results;
    }

    Run run;
    run.sourceFile = sourceFile;
    run.outputFolder = outputFolder;
    // A time format below 1 is no ticks-per-quarter value (SMPTE formats are negative), so 480 is
    // used instead.
    run.ticksPerQuarter = midi.getTimeFormat() >= 1 ? (int) midi.getTimeFormat() : 480;

    const auto merged = mergeTracksToSequence (midi);
    run.lanes = buildDrumGrid (merged, run.ticksPerQuarter);
    auto& lanes = run.lanes;
    CorvaneLog::log ("DrumMutation: " + sourceFile.getFileName() + " kick=" + juce::String ((int) lanes.kickNotes.size())
                     + " backbeat=" + juce::String ((int) lanes.snareNotes.size())
                     + " timekeeper=" + juce::String ((int) lanes.hatNotes.size())
                     + " ornament=" + juce::String ((int) lanes.percussionNotes.size())
                     + " other=" + juce::String ((int) lanes.unassignedNotes.size()));

    // A pattern without kick or snare sounds still has a low and a high
    // voice: let the lowest two stand in for them.
    if (lanes.kickNotes.empty() && lanes.snareNotes.empty())
    {
        // Pools both free lanes, sorted and without duplicates, so the front holds the lowest
        // pitches. With percussion 45 and 41 and unassigned 50, 41 becomes the kick, 45 the snare,
        // and 50 stays where it is. Hat pitches are not considered.
        std::vector<int> free (lanes.percussionNotes);
        free.insert (free.end(), lanes.unassignedNotes.begin(), lanes.unassignedNotes.end());
        std::sort (free.begin(), free.end());
        free.erase (std::unique (free.begin(), free.end()), free.end());

        if (! free.empty())
        {
            auto line = "DrumMutation: synthetic lanes - kick=" + juce::String (free[0]);
            lanes.kickNotes = { free[0] };
            removePitchFromFreeLanes (lanes, free[0]);
            if (free.size() >= 2)
            {
                lanes.snareNotes = { free[1] };
                removePitchFromFreeLanes (lanes, free[1]);
                line << " backbeat=" << free[1];
            }
            CorvaneLog::log (line);
        }
    }

    run.source = extractNoteList (merged, run.ticksPerQuarter);
    if (run.source.notes.empty())
    {
        fillFailureResults (results, "Source contains no note events");
        return results;
    }

    const auto seed = runSeed (sourceFile, params);
    // A seed of 0 makes Random take the clock; the name then shows eight zeros.
    run.random.emplace (seed);
    // Keeps the low 32 bits as eight hex digits for the file name: seed 255 gives 000000ff.
    run.seedText = juce::String::toHexString ((juce::int64) (seed & 0xffffffffu)).paddedLeft ('0', 8);

    const auto noteCount = run.source.notes.size();
    // Three tenths of the source notes, rounded up, and at least 1: 10 notes give 39 / 10 = 3, and
    // 11 give 42 / 10 = 4.
    run.minNotes = std::max<size_t> (1, (3 * noteCount + 9) / 10);
    // Skeleton variants must also keep at least 4 notes, so a 10-note source needs 4 here rather
    // than 3.
    const size_t skeletonMinimum = std::max<size_t> (4, run.minNotes);
    const int tpq = run.ticksPerQuarter;

    // 0: fewer hats; without hats, fewer ornaments.
    if (auto r = removeRoleLane (run, 0, lanes.hatNotes))
        results.push_back (*r);
    else if (auto r2 = removeRoleLane (run, 0, lanes.percussionNotes))
        results.push_back (*r2);
    else
        results.push_back (writeUnchangedVariant (run, 0));

    // 1..3: one lane each.
    const std::vector<int>* singleLanes[] = { &lanes.percussionNotes, &lanes.snareNotes, &lanes.kickNotes };
    // Index 1 drops the ornaments, 2 the snare and 3 the kick. If variant 0 already fell back to
    // the ornaments, variant 1 removes the same notes but gets different velocities.
    for (int index = 1; index <= 3; ++index)
    {
        if (auto r = removeRoleLane (run, index, *singleLanes[index - 1]))
            results.push_back (*r);
        else
            results.push_back (writeUnchangedVariant (run, index));
    }

    const bool hasSkeleton = ! lanes.kickNotes.empty() || ! lanes.snareNotes.empty();

    // 4: alternate bars thinned to the skeleton.
    {
        auto list = jitteredCopy (run);
        // At least two bars are needed for anything to alternate. The checks run left to right, so
        // the list is thinned only after the first two pass, and the note count is taken after
        // thinning.
        const auto starts = computeBarStarts (list.timeSignatures, tpq, list.lengthTicks);
        if (hasSkeleton && starts.size() >= 2 && thinAlternateBars (list, lanes.kickNotes, lanes.snareNotes, tpq)
            && list.notes.size() >= skeletonMinimum)
            results.push_back (writeEdited (run, 4, std::move (list)));
        else
            results.push_back (writeUnchangedVariant (run, 4));
    }

    // 5: kick and backbeat only.
    {
        auto list = jitteredCopy (run);
        if (hasSkeleton)
            keepSkeletonLanes (list, lanes);
        if (hasSkeleton && list.notes.size() >= skeletonMinimum)
            results.push_back (writeEdited (run, 5, std::move (list)));
        else
            results.push_back (writeUnchangedVariant (run, 5));
    }

    // 6 and 7: roles added bar by bar, then taken away.
    for (int index = 6; index <= 7; ++index)
    {
        auto list = jitteredCopy (run);
        // Kept to tell whether the masks removed anything: if every note survives, the variant is
        // written as unchanged and flagged as such.
        const auto before = list.notes.size();
        bool edited = false;
        if (tpq > 0 && list.lengthTicks > 0)
        {
            const auto starts = computeBarStarts (list.timeSignatures, tpq, list.lengthTicks);
            if (starts.size() >= 2)
            {
                const auto barCount = (int) starts.size();
                // The masks are built for exactly as many bars as there are bar starts, and index
                // 7 uses the reversed set. With fewer than two bars, edited stays false and the
                // unchanged variant is written.
                const auto masks = index == 6 ? makeRoleMasks (barCount) : makeReversedRoleMasks (barCount);
                edited = applyRoleMasks (list, lanes, tpq, masks, starts);
            }
        }

        if (edited && list.notes.size() < before && list.notes.size() >= run.minNotes)
            results.push_back (writeEdited (run, index, std::move (list)));
        else
            results.push_back (writeUnchangedVariant (run, index));
    }
    return results;
}
