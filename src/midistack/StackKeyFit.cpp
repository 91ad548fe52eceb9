/*
 * Derives a cell's key-shift parameters from the global settings, sums them up for display, and
 * extracts chords from an anchor cell for other rows. The display summary builds on the same
 * parameter function as rendering, so both use the same target and the same reading of the key
 * text. On the chord side the anchor's file is loaded and analysed once, and the result is then
 * handed to the rows that qualify.
 */
#include "midistack/StackKeyFit.h"

#include "analysis/harmony/ChordFitData.h"
#include "analysis/harmony/KeyRootParsing.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/harmony/PitchNames.h"
#include "foundation/music/NoteOffPairing.h"
#include "midistack/MidiStackBuilder.h"

namespace
{
bool filtersOrConstrains (const juce::String& mode)
{
    return mode == "filter" || mode == "constrain";
}

juce::String targetKeyName (int targetRoot, const juce::String& scaleType)
{
    // Out-of-range roots are clamped, not wrapped: 14 becomes 11, not 2.
    const auto root = corvane::sharpPitchClassName (juce::jlimit (0, 11, targetRoot));
    if (scaleType == "major")
        return root + " maj";
    if (scaleType == "minor")
        return root + " min";
    return root + " " + scaleType;
}
} // namespace

KeyShiftParams keyShiftParamsForCell (const KeyShiftSettings& settings, int row, const MidiStack::Cell& cell)
{
    KeyShiftParams params;
    if (! settings.enabled || row == 0 || ! cell.keyShiftEnabled)
        return params;

    params.targetRoot = juce::jlimit (0, 11, settings.targetRoot);
    params.algorithm = settings.algorithm == "quantize" ? 1 : 0;
    params.scaleIntervals = getScaleIntervals (settings.scaleType);
    params.foreignNotesMode = settings.foreignNotesMode;
    params.transposeScaleMode = settings.transposeScale;

    const auto source = parseKeyText (cell.key);
    params.sourceKeyKnown = source.valid;
    // Root 0 stands in for an unreadable key, so sourceKeyKnown must be checked before this value
    // is used.
    params.sourceRoot = source.valid ? source.root : 0;
    // An unreadable key does not rule out key fit when a filter or constrain mode can work from
    // the target scale alone. With both modes on "keep" it leaves the parameters disabled.
    params.enabled = params.sourceKeyKnown || (params.algorithm == 1 && filtersOrConstrains (params.foreignNotesMode))
                     || filtersOrConstrains (params.transposeScaleMode);
    return params;
}

CellKeyShiftInfo resolveCellKeyShift (const KeyShiftSettings& settings, int row, const MidiStack::Cell& cell)
{
    CellKeyShiftInfo info;
    if (row < 0 || row > 3)
        return info;
    info.sourceKey = cell.key;

    // Comes before the state and settings checks, so row 0 reports drumRow with its key text even
    // when key shift is off.
    if (row == 0)
    {
        info.status = CellKeyShiftInfo::drumRow;
        return info;
    }
    if (cell.state != 1)
    {
        info.sourceKey.clear();
        return info;
    }
    if (! settings.enabled)
        return info;
    if (! cell.keyShiftEnabled)
    {
        info.status = CellKeyShiftInfo::cellSwitchedOff;
        return info;
    }
    // Must precede the parameter check: with a readable key the parameters would be enabled and
    // the quantize branch below would report shifted.
    if (settings.algorithm == "quantize" && settings.foreignNotesMode == "keep")
    {
        info.status = CellKeyShiftInfo::unchanged;
        return info;
    }

    const auto params = keyShiftParamsForCell (settings, row, cell);
    if (! params.enabled)
    {
        info.status = CellKeyShiftInfo::notUsable;
        return info;
    }
    info.targetKey = targetKeyName (params.targetRoot, settings.scaleType);
    // Transposing with an unreadable key reaches this point only through a filter or constrain
    // scale mode. With a known key, source 0 and target 7 count as shifted; equal roots with
    // "keep" are unchanged, and the target name is cleared again.
    if (params.algorithm == 1)
        info.status = CellKeyShiftInfo::shifted;
    else if (! params.sourceKeyKnown)
        info.status = CellKeyShiftInfo::keyUnreadable;
    else if (params.targetRoot != params.sourceRoot || params.transposeScaleMode != "keep")
        info.status = CellKeyShiftInfo::shifted;
    else
    {
        info.status = CellKeyShiftInfo::unchanged;
        info.targetKey.clear();
    }
    return info;
}

StackChordFitContext anchorChordFitForCell (const CellRenderRequest& anchor)
{
    StackChordFitContext result;
    if (! anchor.valid)
        return result;

    auto events = MidiStackBuilder::loadCellSequence (anchor.cell);
    if (anchor.keyShift.enabled)
        applyKeyShiftExceptDrums (events, anchor.keyShift);
    // Pairs are matched after the shift, so the chord analysis sees note lengths that belong to
    // the shifted pitches.
    corvane::matchNoteOffPairs (events);

    // Paths written on Windows name the file after their last backslash.
    const auto label = anchor.cell.filePath.fromLastOccurrenceOf ("\\", false, false);
    auto chords = MidiAlgorithms::buildAnchorChordFit (events, MidiStackBuilder::ticksPerQuarter, label);
    if (chords.chords.empty() || ! chords.hasPitchVariety())
        return result;

    result.enabled = true;
    result.anchorRow = anchor.row;
    // The chords are moved away here, so the checks on them have to come before.
    result.chordData = MidiAlgorithms::makeSharedChordFitData (std::move (chords));
    return result;
}

StackChordFitContext chordFitContextFromAnchor (int row, const StackChordFitContext& anchor)
{
    if (! anchor.enabled || anchor.chordData == nullptr || (row != 1 && row != 3) || row == anchor.anchorRow)
        return {};
    return { true, anchor.anchorRow, anchor.chordData };
}
