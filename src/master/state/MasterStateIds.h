/*
 * Names the trees and properties of the saved state, as inline constants so that translation units
 * share one object for a name. The stack tree code writes and reads the Set, Rows and Cells groups
 * through them, and the blob code stamps and reads formatVersion. The quoted texts are the saved
 * format itself: if one changes, the readers no longer find that property or child in blobs
 * already saved and fall back to defaults without an error. The C++ names are not saved and can
 * change freely.
 */
#pragma once

// The identifiers of the Radude's saved plug-in state, grouped by the tree
// level that uses them. "rowId", "channel", "instrument" and
// "keyShiftEnabled" appear in two groups with the same text.

#include <juce_core/juce_core.h>

namespace MasterStateIds
{
namespace Root
{
inline const juce::Identifier type { "CorvaneMaster" };
// Chooses the reading path, so it must be readable in a blob of any age; a root without it counts
// as version 0.
inline const juce::Identifier formatVersion { "formatVersion" };
inline const juce::Identifier sessionId { "sessionId" };
inline const juce::Identifier version { "version" };
} // namespace Root

namespace Routing
{
inline const juce::Identifier type { "Routing" };
inline const juce::Identifier entry { "R" };
inline const juce::Identifier uuid { "uuid" };
inline const juce::Identifier row { "row" };
inline const juce::Identifier name { "name" };
} // namespace Routing

namespace Cells
{
inline const juce::Identifier type { "Cells" };
// Child tag of one saved cell; readStackTree skips children of Cells that have another tag.
inline const juce::Identifier cell { "C" };
// Grid cells use 0 to 3. Slot cells use 4 to 15 in the same Cells tree, always with colId 0.
inline const juce::Identifier rowId { "rowId" };
inline const juce::Identifier colId { "colId" };
// Saved as 0, 1 or 2 in practice: a cell in state 3, a suggestion, is not written, and a 3 met on
// reading becomes 0.
inline const juce::Identifier state { "state" };
inline const juce::Identifier path { "path" };
// Counts from 1 to 16. A cell without it gets its row or slot index plus one, so index 2 falls
// back to channel 3.
inline const juce::Identifier channel { "channel" };
inline const juce::Identifier instrument { "instrument" };
// Whole octaves, read with the range -3 to 3 and 0 when absent.
inline const juce::Identifier octaveOffset { "octaveOffset" };
inline const juce::Identifier loopStartBeats { "loopStartBeats" };
inline const juce::Identifier loopLenBeats { "loopLenBeats" };
inline const juce::Identifier keyShiftEnabled { "keyShiftEnabled" };
inline const juce::Identifier tempo { "tempo" };
inline const juce::Identifier key { "key" };
// The saved text is "type", but the constant is fileType because Cells::type already names the
// tree. One is a property and the other a tree type, so they don't clash in the stream.
inline const juce::Identifier fileType { "type" };
inline const juce::Identifier bars { "bars" };
// A 64-bit number; -1 stands in when a cell has none.
inline const juce::Identifier dbId { "dbId" };
inline const juce::Identifier fileMissing { "fileMissing" };
inline const juce::Identifier totalNotes { "totalNotes" };
inline const juce::Identifier rawTicks { "rawTicks" };
inline const juce::Identifier snappedTicks { "snappedTicks" };
inline const juce::Identifier snappedBars { "snappedBars" };
inline const juce::Identifier wasSnapped { "wasSnapped" };
} // namespace Cells

namespace Rows
{
inline const juce::Identifier type { "Rows" };
inline const juce::Identifier row { "Row" };
// Readers place a row by this number and not by its position among the children, so a Row without
// it is skipped.
inline const juce::Identifier rowId { "rowId" };
inline const juce::Identifier activeVariation { "activeVariation" };
inline const juce::Identifier muted { "muted" };
inline const juce::Identifier soloed { "soloed" };
inline const juce::Identifier channel { "channel" };
inline const juce::Identifier instrument { "instrument" };
inline const juce::Identifier instrumentManual { "instrumentManual" };
inline const juce::Identifier label { "label" };
// This and the two remembered target properties are written from arrays passed beside the model.
// readStackTree returns only a model, so it does not bring them back.
inline const juce::Identifier gmTarget { "gmTarget" };
inline const juce::Identifier rememberedTargetUuid { "rememberedTargetUuid" };
inline const juce::Identifier rememberedTargetName { "rememberedTargetName" };
} // namespace Rows

namespace Set
{
// These properties sit directly on the tree given to writeStackTree, not in a child of their own,
// which is why the group has no type. Their texts must therefore differ from those of other
// properties on that same tree.
inline const juce::Identifier setName { "setName" };
inline const juce::Identifier masterTempo { "masterTempo" };
inline const juce::Identifier masterKey { "masterKey" };
inline const juce::Identifier keyFitAnchorRow { "keyFitAnchorRow" };
inline const juce::Identifier followEnabled { "followEnabled" };
// 1 is one mode and any other number reads as 0.
inline const juce::Identifier followMode { "followMode" };
inline const juce::Identifier followPeriodBars { "followPeriodBars" };
} // namespace Set

namespace Settings
{
inline const juce::Identifier unifiedOutputMode { "unifiedOutputMode" };
inline const juce::Identifier customInternalGmBpm { "customInternalGmBpm" };
inline const juce::Identifier auditionOutput { "auditionOutput" };
inline const juce::Identifier auditionReceiverUuid { "auditionReceiverUuid" };
inline const juce::Identifier auditionReceiverName { "auditionReceiverName" };
inline const juce::Identifier auditionLoop { "auditionLoop" };
inline const juce::Identifier auditionGmInstrument { "auditionGmInstrument" };
inline const juce::Identifier auditionGmDrums { "auditionGmDrums" };
// Same text as the property of a single cell; the cell's value lives on its own C child, so the
// two never overwrite each other.
inline const juce::Identifier keyShiftEnabled { "keyShiftEnabled" };
inline const juce::Identifier keyShiftAlgorithm { "keyShiftAlgorithm" };
inline const juce::Identifier keyShiftTargetRoot { "keyShiftTargetRoot" };
inline const juce::Identifier keyShiftTargetRootChosen { "keyShiftTargetRootChosen" };
inline const juce::Identifier keyShiftScaleType { "keyShiftScaleType" };
inline const juce::Identifier keyShiftForeignNotesMode { "keyShiftForeignNotesMode" };
inline const juce::Identifier keyShiftTransposeScale { "keyShiftTransposeScale" };
inline const juce::Identifier grooveEnabled { "grooveEnabled" };
inline const juce::Identifier grooveSwing { "grooveSwing" };
inline const juce::Identifier grooveBase { "grooveBase" };
inline const juce::Identifier grooveTiming { "grooveTiming" };
inline const juce::Identifier grooveVelocity { "grooveVelocity" };
inline const juce::Identifier grooveRandom { "grooveRandom" };
inline const juce::Identifier grooveQuantize { "grooveQuantize" };
inline const juce::Identifier grooveSeed { "grooveSeed" };
inline const juce::Identifier grooveLaneStrength { "grooveLaneStrength" };
inline const juce::Identifier grooveTemplate { "grooveTemplate" };
inline const juce::Identifier groovePresetName { "groovePresetName" };
inline const juce::Identifier groovePresetPath { "groovePresetPath" };
inline const juce::Identifier groovePresetDirty { "groovePresetDirty" };
inline const juce::Identifier chordFitEnabled { "chordFitEnabled" };
inline const juce::Identifier stackChordFitEnabled { "stackChordFitEnabled" };
inline const juce::Identifier chordFitMappingMode { "chordFitMappingMode" };
inline const juce::Identifier chordFitReferenceFile { "chordFitReferenceFile" };
inline const juce::Identifier drumMapEnabled { "drumMapEnabled" };
inline const juce::Identifier drumMapActiveFile { "drumMapActiveFile" };
inline const juce::Identifier drumMapOctaveEquiv { "drumMapOctaveEquiv" };
} // namespace Settings
} // namespace MasterStateIds
