/*
 * Decides when the transformed cell pictures are out of date, plans which cells to redo, and
 * renders their notes. The signature and the plan both take the chord source from
 * findTransformAnchor, so they agree on the anchor for the same snapshot. The plan copies cells
 * and settings into a job, which runTransformThumbPass works through without the snapshot, testing
 * its two stop flags between cells. A cell that cannot be rendered is left out of the result and
 * does not end the pass.
 */
#include "ui/midistack/tasks/TransformThumbs.h"

#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/NoteOverview.h"
#include "foundation/music/NoteOffPairing.h"
#include "midistack/MidiFileRef.h"

#include <cmath>

namespace
{
constexpr int ticksPerQuarter = 480;

bool chordFitOn (const StackGridSnapshot& s) { return s.chordFitEnabled; }

// Returns a default request when the column is outside 0..3 or the cell is empty, so callers can
// pass a row's active variation unchecked and test only `valid`.
CellRenderRequest anchorCandidate (const StackGridSnapshot& s, int row, int column)
{
    if (column < 0 || column > 3 || s.cell (row, column).state == 0)
        return {};
    CellRenderRequest request;
    request.valid = true;
    request.row = row;
    request.cell = s.cell (row, column);
    request.keyShift = keyShiftParamsForCell (s.keyShift, row, request.cell);
    return request;
}

// The first time signature in track order decides, even if a later track holds an earlier one. The
// result is in quarter notes: 6/8 gives 6 * 4.0 / 8 = 3.0. With no signature, or an unreadable
// first one, it is 4.0.
double beatsPerBarOf (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            for (const auto* holder : *track)
                if (holder->message.isTimeSignatureMetaEvent())
                {
                    // Read with its length and exponent checked: a file may
                    // hold "FF 58 00" or a denominator power of 255.
                    corvane::midimeta::TimeSignature signature;
                    if (corvane::midimeta::readTimeSignature (holder->message, signature) && signature.numerator > 0)
                        return signature.numerator * 4.0 / signature.denominator;
                    return 4.0;
                }
    return 4.0;
}
} // namespace

bool transformsActiveIn (const StackGridSnapshot& snapshot)
{
    return snapshot.chordFitEnabled || snapshot.keyShift.enabled;
}

CellRenderRequest findTransformAnchor (const StackGridSnapshot& s)
{
    const bool scene = s.columnScenePlaying && s.sceneColumn >= 0;
    auto candidate = [&] (int row) {
        return anchorCandidate (s, row, scene ? s.sceneColumn : s.rows[(size_t) row].activeVariation);
    };
    // Row 0 cannot be an anchor. A chosen row whose cell is empty falls through: with row 1 chosen
    // but empty, row 2 is tried, then row 3.
    if (s.keyFitAnchorRow >= 1 && s.keyFitAnchorRow <= 3)
        if (auto request = candidate (s.keyFitAnchorRow); request.valid)
            return request;
    if (auto request = candidate (2); request.valid)
        return request;
    // The last candidate is returned as it is, so callers must check `valid` before using its row
    // or cell.
    return candidate (3);
}

juce::String computeTransformSignature (const StackGridSnapshot& s, int patternCacheGeneration)
{
    if (! transformsActiveIn (s))
        return "off";

    juce::String text;
    if (chordFitOn (s))
    {
        const auto anchor = findTransformAnchor (s);
        // Switching a row's active variation changes no cell, so the anchor's row and path have to
        // be in the text for the switch to trigger a new pass.
        text << "s=" << s.keyFitAnchorRow << ":a=" << anchor.row << ":" << (anchor.valid ? anchor.cell.filePath : juce::String())
             << ":c" << (s.columnScenePlaying ? s.sceneColumn : -1) << "|";
    }
    if (s.keyShift.enabled)
        text << "k=" << s.keyShift.algorithm << ":" << s.keyShift.targetRoot << ":" << s.keyShift.scaleType << ":"
             << s.keyShift.foreignNotesMode << ":" << s.keyShift.transposeScale << "|";
    text << "g=" << patternCacheGeneration << "|";
    for (const auto& cell : s.cells)
    {
        // An empty or missing cell writes 0 as its pattern key, so the text changes when its file
        // disappears or comes back.
        const bool shown = cell.state != 0 && ! cell.fileMissing;
        text << (shown ? cellPatternKey (cell) : (juce::int64) 0) << "," << cell.key << "," << (cell.keyShiftEnabled ? 1 : 0)
             << ";";
    }
    return text;
}

TransformPassPlan planTransformThumbPass (const StackGridSnapshot& s, int generation)
{
    TransformPassPlan plan;
    if (! transformsActiveIn (s))
        return plan;

    const bool chordFit = chordFitOn (s);
    const auto anchor = chordFit ? findTransformAnchor (s) : CellRenderRequest {};
    plan.anchorRow = anchor.valid ? anchor.row : -1;
    // Whether the anchor has chords is known only once the pass has read it, so with a valid
    // anchor the status stays open until the result arrives.
    plan.statusSettled = ! (chordFit && anchor.valid);

    TransformThumbJob job;
    job.generation = generation;
    job.keyShiftOn = s.keyShift.enabled;
    job.chordFitOn = chordFit;
    for (int row = 1; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const auto& cell = s.cell (row, column);
            if (cell.state == 0 || cell.filePath.isEmpty() || cell.fileMissing)
                continue;
            // Chord fit starts as false and is decided per row. With the anchor in row 1, no cell
            // of row 1 is fitted, whatever its column, and only row 3 follows the chords.
            TransformCellJob cellJob { row, column, cell, keyShiftParamsForCell (s.keyShift, row, cell), false };
            // Chord fit bends Bass and Melody onto the anchor's chords; Harmony
            // and the anchor itself keep their notes.
            cellJob.chordFit = chordFit && anchor.valid && row != 2 && row != anchor.row;
            // A cell that neither transform touches is dropped here, which saves reading its file.
            if (cellJob.keyShift.enabled || cellJob.chordFit)
                job.cells.push_back (std::move (cellJob));
        }

    job.hasAnchor = chordFit && anchor.valid;
    // An anchor alone is enough for a job: even with no cell to draw, the pass has to report
    // whether chords were found.
    if (job.cells.empty() && ! job.hasAnchor)
        return plan;
    job.anchor = anchor;
    plan.job = std::move (job);
    return plan;
}

std::optional<TransformThumbResult> runTransformThumbPass (const TransformThumbJob& job,
                                                           const std::atomic<bool>& destroyed,
                                                           const std::atomic<bool>& cancelled)
{
    auto stopped = [&] { return destroyed.load() || cancelled.load(); };
    if (stopped())
        return std::nullopt;

    const auto chords = job.hasAnchor ? anchorChordFitForCell (job.anchor) : StackChordFitContext {};

    TransformThumbResult result;
    result.generation = job.generation;
    result.anchorRow = job.hasAnchor ? job.anchor.row : -1;
    result.chordsFound = chords.chordData != nullptr;
    result.keyShiftOn = job.keyShiftOn;
    result.chordFitOn = job.chordFitOn;

    for (const auto& cellJob : job.cells)
    {
        if (stopped())
            return std::nullopt;

        juce::MidiFile file;
        if (! loadMidiFileRef (cellJob.cell, file))
            continue;
        const double beatsPerBar = beatsPerBarOf (file);
        auto sequence = buildSequenceFromFileRef (cellJob.cell, file);
        if (sequence.getNumEvents() == 0)
            continue;

        // Both start outside the MIDI range 0..127, so the first note replaces both, and a highest
        // of -1 afterwards means there were no notes.
        int lowest = 128, highest = -1;
        for (const auto* holder : sequence)
            if (holder->message.isNoteOn())
            {
                lowest = juce::jmin (lowest, holder->message.getNoteNumber());
                highest = juce::jmax (highest, holder->message.getNoteNumber());
            }

        // Key shift runs before chord fit, so the fit has the last word on pitch. If the anchor
        // gave no chords, the cell is still drawn without the fit.
        if (cellJob.keyShift.enabled)
            applyKeyShiftExceptDrums (sequence, cellJob.keyShift);
        if (cellJob.chordFit && chords.chordData != nullptr)
            sequence = MidiAlgorithms::fitSequenceToChords (sequence, *chords.chordData, 0, ticksPerQuarter, true, true);
        // Pairing comes after the transforms, so that it works on the final note numbers.
        corvane::matchNoteOffPairs (sequence);

        auto pattern = buildNoteOverview (sequence, ticksPerQuarter);
        pattern.beatsPerBar = beatsPerBar;
        if (pattern.notes.empty())
            continue;
        // Keep the untransformed range in view: the picture shows how far the notes moved.
        if (highest >= 0)
        {
            // Notes from 60 to 67 moved to 65 to 72 are shown in a range of 60 to 72.
            pattern.lowestNote = juce::jmin (pattern.lowestNote, lowest);
            pattern.highestNote = juce::jmax (pattern.highestNote, highest);
        }
        result.cells.push_back ({ cellJob.row, cellJob.column, std::make_shared<const NotePattern> (std::move (pattern)) });
    }

    // Catches a flag raised during the last cell, which the check at the top of the loop cannot
    // see.
    if (stopped())
        return std::nullopt;
    return result;
}
