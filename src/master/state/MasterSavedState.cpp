/*
 * Saves the plug-in's session as one ValueTree blob and restores it in stages. A save gathers
 * every part's values under the stack lock and writes them over a copy of the tree last read. A
 * restore parses the blob without the lock, puts settings and stack model in place in one locked
 * step, then leaves the session, the Receiver choice and the clip rendering to the message thread.
 * Until the registry step has run, restoredRegistryValues keeps what was read, so that a save in
 * between does not lose it. getReadiness reports which stage is still open.
 */
#include "master/state/MasterSavedState.h"

#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"
#include "foundation/ValueTreeChildren.h"
#include "foundation/VarNumbers.h"
#include "foundation/music/AuditionTargetNames.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/routing/MasterRouting.h"
#include "master/state/MasterStateBlob.h"
#include "master/state/MasterStateIds.h"
#include "master/transforms/MasterTransformSettings.h"

#include <cmath>

namespace
{
namespace ids = MasterStateIds;

// A missing property and one of spaces only both come back empty, so callers need just one test
// for "not set".
juce::String trimmedText (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return tree.getProperty (key, juce::String()).toString().trim();
}

// The match is exact and case-sensitive: "filter" is kept, while "Filter" or an empty text gives
// the fallback.
juce::String validModeOr (const juce::String& mode, const juce::String& fallback)
{
    return (mode == "keep" || mode == "filter" || mode == "constrain") ? mode : fallback;
}

// Everything read from a tree, held apart from the live parts so that parsing needs no lock. A
// field that the saved format is too old to carry keeps the default given here or by its own type.
struct ParsedState
{
    juce::String sessionId;
    MidiStackModel model;
    std::array<MasterRouting::RememberedTarget, 4> remembered;
    std::array<bool, 4> gmTargets {};
    std::vector<MasterStack::RestoredSlotCell> slotCells;
    juce::String receiverUuid, receiverName;
    int unifiedMode = 0;
    int gmInstrument = -1;
    bool gmDrums = false;
    bool auditionLoop = true;
    double customBpm = 0.0;
    KeyShiftSettings keyShift;
    GrooveSettings groove;
    juce::String presetName, presetPath;
    bool presetDirty = false;
    ChordFitSettings chordFit;
    bool stackChordFit = false;
    DrumMapSettings drumMap;
};

// Reads the tree by its format version v: a group of settings that came with a later version is
// skipped whole, even if properties of those names are present. It touches no shared state.
ParsedState parseState (const juce::ValueTree& t, int v)
{
    ParsedState p;
    p.sessionId = trimmedText (t, ids::Root::sessionId);
    p.model = MidiStackStateTree::readStackTree (t, v);

    // A tree without this child gives an invalid ValueTree, over which the loop runs zero times.
    for (const auto& row : t.getChildWithName (ids::Rows::type))
    {
        // The fallback of -1 sends a row with a missing id to the range test below, which drops
        // it. If two entries carry the same id, the later one wins.
        const int r = VarNumbers::intOr (row.getProperty (ids::Rows::rowId, -1), -1);
        if (! row.hasType (ids::Rows::row) || r < 0 || r > 3)
            continue;
        p.gmTargets[(size_t) r] = (bool) row.getProperty (ids::Rows::gmTarget, false);
        p.remembered[(size_t) r] = { trimmedText (row, ids::Rows::rememberedTargetUuid),
                                     trimmedText (row, ids::Rows::rememberedTargetName) };
    }

    if (v >= 2)
        for (const auto& c : t.getChildWithName (ids::Cells::type))
        {
            const int s = VarNumbers::intOr (c.getProperty (ids::Cells::rowId, -1), -1);
            // Ids 0 to 3 are the stack's rows and are read with the model above; only the further
            // slots are taken here. A cell without a path is left out, and its slot stays at the
            // empty cell that restoreSavedModel puts there.
            if (c.hasType (ids::Cells::cell) && s >= 4 && s <= 15
                && c.getProperty (ids::Cells::path, juce::String()).toString().isNotEmpty())
                p.slotCells.push_back ({ s, MidiStackStateTree::readCellTree (c, s) });
        }

    p.receiverUuid = v >= 4 ? trimmedText (t, ids::Settings::auditionReceiverUuid) : juce::String();
    p.receiverName = trimmedText (t, ids::Settings::auditionReceiverName);

    // Before version 9 the target was stored under another numbering: old 1 stays 1, old 0 becomes
    // 2 and any other value becomes 0. States older than version 4 count as old 0 and so also give
    // 2.
    if (v < 9)
    {
        const int legacy = v >= 4 ? VarNumbers::intOr (t.getProperty (ids::Settings::auditionOutput, 0), 0) : 0;
        p.unifiedMode = legacy == 1 ? 1 : (legacy == 0 ? 2 : 0);
    }
    else
        p.unifiedMode = VarNumbers::clampedInt (t.getProperty (ids::Settings::unifiedOutputMode, 0), 0, 2, 0);
    // The mode read is not final: whether a Receiver was saved also has a say in the target to
    // start with.
    p.unifiedMode = corvane::startingAuditionTarget (p.unifiedMode, p.receiverUuid.isNotEmpty());

    p.gmInstrument = VarNumbers::clampedInt (t.getProperty (ids::Settings::auditionGmInstrument, -1), -1, 127, -1);
    p.gmDrums = (bool) t.getProperty (ids::Settings::auditionGmDrums, false);
    p.auditionLoop = (bool) t.getProperty (ids::Settings::auditionLoop, true);
    // jlimit lets a NaN through; a tempo that is no number means none set.
    const double customBpm = VarNumbers::doubleOr (t.getProperty (ids::Settings::customInternalGmBpm, 0.0), 0.0);
    // A saved 1500 becomes 1000 and -20 becomes 0, the same value that a missing tempo gives.
    p.customBpm = std::isnan (customBpm) ? 0.0 : juce::jlimit (0.0, 1000.0, customBpm);

    if (v >= 5)
    {
        auto& k = p.keyShift;
        k.enabled = (bool) t.getProperty (ids::Settings::keyShiftEnabled, false);
        k.algorithm = t.getProperty (ids::Settings::keyShiftAlgorithm, "quantize").toString();
        k.targetRoot = VarNumbers::clampedInt (t.getProperty (ids::Settings::keyShiftTargetRoot, 0), 0, 11, 0);
        k.targetRootChosen = (bool) t.getProperty (ids::Settings::keyShiftTargetRootChosen, false);
        k.scaleType = t.getProperty (ids::Settings::keyShiftScaleType, "major").toString();
        // The two modes accept the same three words but fall back differently: "constrain" for
        // foreign notes, "keep" for the transpose scale.
        k.foreignNotesMode = validModeOr (t.getProperty (ids::Settings::keyShiftForeignNotesMode, "constrain").toString(),
                                          "constrain");
        k.transposeScale = validModeOr (t.getProperty (ids::Settings::keyShiftTransposeScale, "keep").toString(), "keep");
    }

    if (v >= 10)
    {
        auto& g = p.groove;
        g.enabled = (bool) t.getProperty (ids::Settings::grooveEnabled, false);
        g.swing = VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveSwing, 0), 0, 100, 0);
        // The number is brought into 0 to 4 before the cast, so that a damaged state cannot
        // produce a grid value outside that range.
        g.base = (GrooveGrid) VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveBase, 1), 0, 4, 1);
        g.timing = VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveTiming, 100), 0, 130, 100);
        g.velocity = VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveVelocity, 0), 0, 100, 0);
        g.random = VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveRandom, 0), 0, 100, 0);
        g.quantize = VarNumbers::clampedInt (t.getProperty (ids::Settings::grooveQuantize, 0), 0, 100, 0);
        g.seed = VarNumbers::int64Or (t.getProperty (ids::Settings::grooveSeed, (juce::int64) 0), (juce::int64) 0);
        const auto templateText = t.getProperty (ids::Settings::grooveTemplate, juce::String()).toString();
        // An empty text is not parsed, so the template keeps its default instead of taking
        // whatever the reader makes of no JSON.
        if (templateText.isNotEmpty())
            g.grooveTemplate = readGrooveTemplateJson (BoundedJson::parse (templateText));
        g.laneStrength = readLaneStrengthText (t.getProperty (ids::Settings::grooveLaneStrength, juce::String()).toString());
    }

    if (v >= 12)
    {
        p.presetName = t.getProperty (ids::Settings::groovePresetName, juce::String()).toString();
        p.presetPath = t.getProperty (ids::Settings::groovePresetPath, juce::String()).toString();
        p.presetDirty = (bool) t.getProperty (ids::Settings::groovePresetDirty, false);
    }

    if (v >= 7)
    {
        p.chordFit.enabled = (bool) t.getProperty (ids::Settings::chordFitEnabled, false);
        p.chordFit.mappingMode = t.getProperty (ids::Settings::chordFitMappingMode, "nearest").toString();
        p.chordFit.referenceFile = t.getProperty (ids::Settings::chordFitReferenceFile, juce::String()).toString();
    }
    // Read for every version, unlike the chord fit settings above; a state without the property
    // gives false.
    p.stackChordFit = (bool) t.getProperty (ids::Settings::stackChordFitEnabled, false);

    if (v >= 8)
    {
        p.drumMap.enabled = (bool) t.getProperty (ids::Settings::drumMapEnabled, false);
        p.drumMap.activeFile = t.getProperty (ids::Settings::drumMapActiveFile, juce::String()).toString();
        p.drumMap.octaveEquivalence = (bool) t.getProperty (ids::Settings::drumMapOctaveEquiv, true);
    }
    return p;
}
} // namespace

//==============================================================================
MasterSavedState::MasterSavedState (MasterContext& context) : ctx (context)
{
    restartReadinessClock();
}

// Starts the wait for the host's state again from now. The time given in the restore's log line
// counts from here too.
void MasterSavedState::restartReadinessClock() { constructedAtMs = ctx.nowMs(); }

// Tests the stages in the order in which a restore passes through them, and the first one still
// open is the answer. Both waits have a time limit, so a host that never sends a state, or a
// Receiver that never returns, cannot hold readiness back for good.
MasterSavedState::Readiness MasterSavedState::getReadiness() const
{
    const auto now = ctx.nowMs();
    // The standalone wrapper restores its state while it makes the
    // processor, before any command can reach it.
    if (! ctx.host.runsInStandalone && ! hostStateRead.load() && now - constructedAtMs.load() < hostStateWaitMs)
        return Readiness::awaitingHostState;

    juce::String awaited;
    {
        // The lock covers the restore's own fields only; the awaited uuid is copied out, and the
        // audition and routing are asked after the lock is released.
        const juce::ScopedLock sl (ctx.stackLock);
        if (restoredRegistryValues.pending)
            return Readiness::restoring;
        // Once the wait has run out, awaited stays empty and the Receiver test below is skipped.
        if (now - stateReadAtMs < savedReceiverWaitMs)
            awaited = awaitedReceiverUuid;
    }
    // Awaited while the choice is still the saved one and nothing resolved
    // it (a Receiver found again under a new uuid replaces the choice).
    if (awaited.isNotEmpty() && ctx.audition().getAuditionOutputTarget() == 1
        && ctx.routing().getAuditionReceiverUuid() == awaited && ! ctx.routing().hasResolvedAuditionReceiver())
        return Readiness::awaitingSavedReceiver;
    return Readiness::ready;
}

// The name is not cleared when the wait ends, so it means something only while getReadiness
// answers awaitingSavedReceiver.
juce::String MasterSavedState::getAwaitedReceiverName() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return awaitedReceiverName;
}

//==============================================================================
void MasterSavedState::getStateInformation (juce::MemoryBlock& destData)
{
    MasterRouting::SavedValues routed;
    MasterTransformSettings::Values transforms;
    MasterAudition::SavedValues audition;
    std::array<MidiStack::Cell, MasterStack::numClipSlots> slots;
    MidiStackModel model;
    juce::ValueTree tree;
    {
        // One lock around all the parts, so that the save shows a single moment and never half of
        // a restore.
        const juce::ScopedLock sl (ctx.stackLock);
        routed = ctx.routing().getSavedValues();
        ctx.stack().copySavedValues (model, slots);
        transforms = ctx.transforms().getValues();
        audition = ctx.audition().getSavedValues();
        // While the registry step of a restore is outstanding, the live session, Receiver and
        // target may still be the old ones. A save now must write the values that were read, or it
        // would replace them with the old ones.
        if (restoredRegistryValues.pending)
        {
            // A state that carried no session id leaves the current key in place; the Receiver and
            // the mode are taken over even when empty or zero.
            if (restoredRegistryValues.sessionId.isNotEmpty())
                routed.sessionKey = restoredRegistryValues.sessionId;
            routed.receiverUuid = restoredRegistryValues.receiverUuid;
            audition.unifiedOutputMode = restoredRegistryValues.unifiedMode;
        }
        // Starting from the tree last read keeps properties that this code does not write. It is a
        // deep copy, because a ValueTree is only a handle and the writes below would otherwise
        // change the stored tree outside the lock.
        tree = storedStateTree.isValid() ? storedStateTree.createCopy() : juce::ValueTree (ids::Root::type);
    }
    if (! tree.isValid() || ! tree.hasType (ids::Root::type))
        tree = juce::ValueTree (ids::Root::type);

    const auto& keyShift = transforms.keyShift;
    const auto& groove = transforms.groove;
    const auto& chordFit = transforms.chordFit;
    const auto& drumMap = transforms.drumMap;
    const int unified = audition.unifiedOutputMode;

    auto set = [&tree] (const juce::Identifier& id, const juce::var& value) { tree.setProperty (id, value, nullptr); };
    set (ids::Root::sessionId, routed.sessionKey);
    set (ids::Root::version, stateFormatVersion);
    set (ids::Settings::unifiedOutputMode, unified);
    set (ids::Settings::customInternalGmBpm, audition.customBpm);
    // The target in the older numbering, the inverse of the mapping in parseState: 1 is written as
    // 1, 2 as 0 and 0 as 2. Both must change together.
    set (ids::Settings::auditionOutput, unified == 1 ? 1 : (unified == 2 ? 0 : 2));
    set (ids::Settings::auditionReceiverUuid, routed.receiverUuid);
    set (ids::Settings::auditionReceiverName, routed.receiverName);
    set (ids::Settings::auditionLoop, audition.loop);
    set (ids::Settings::auditionGmInstrument, audition.gmProgram);
    set (ids::Settings::auditionGmDrums, audition.gmDrums);
    set (ids::Settings::keyShiftEnabled, keyShift.enabled);
    set (ids::Settings::keyShiftAlgorithm, keyShift.algorithm);
    set (ids::Settings::keyShiftTargetRoot, keyShift.targetRoot);
    set (ids::Settings::keyShiftTargetRootChosen, keyShift.targetRootChosen);
    set (ids::Settings::keyShiftScaleType, keyShift.scaleType);
    set (ids::Settings::keyShiftForeignNotesMode, keyShift.foreignNotesMode);
    set (ids::Settings::keyShiftTransposeScale, keyShift.transposeScale);
    set (ids::Settings::grooveEnabled, groove.enabled);
    set (ids::Settings::grooveSwing, groove.swing);
    set (ids::Settings::grooveBase, (int) groove.base);
    set (ids::Settings::grooveTiming, groove.timing);
    set (ids::Settings::grooveVelocity, groove.velocity);
    set (ids::Settings::grooveRandom, groove.random);
    set (ids::Settings::grooveQuantize, groove.quantize);
    set (ids::Settings::grooveSeed, groove.seed);
    const auto lanes = writeLaneStrengthText (groove.laneStrength);
    // The tree may hold lane strengths from the state last read, so an empty text must remove the
    // property; otherwise the old strengths would come back at the next restore.
    if (lanes.isNotEmpty())
        set (ids::Settings::grooveLaneStrength, lanes);
    else
        tree.removeProperty (ids::Settings::grooveLaneStrength, nullptr);
    set (ids::Settings::grooveTemplate, writeGrooveTemplateJson (groove.grooveTemplate, {}, {}));
    set (ids::Settings::groovePresetName, transforms.presetName);
    set (ids::Settings::groovePresetPath, transforms.presetPath);
    set (ids::Settings::groovePresetDirty, transforms.presetDirty);
    set (ids::Settings::chordFitEnabled, chordFit.enabled);
    set (ids::Settings::stackChordFitEnabled, transforms.stackChordFit);
    set (ids::Settings::chordFitMappingMode, chordFit.mappingMode);
    set (ids::Settings::chordFitReferenceFile, chordFit.referenceFile);
    set (ids::Settings::drumMapEnabled, drumMap.enabled);
    set (ids::Settings::drumMapActiveFile, drumMap.activeFile);
    set (ids::Settings::drumMapOctaveEquiv, drumMap.octaveEquivalence);

    // The copied tree may still hold these children. They must go before the new ones are
    // appended, since getChildWithName finds the first of a type and a restore would read the old
    // ones.
    corvane::removeChildrenOfType (tree, ids::Routing::type);
    corvane::removeChildrenOfType (tree, ids::Cells::type);
    corvane::removeChildrenOfType (tree, ids::Rows::type);

    juce::ValueTree routingTree (ids::Routing::type);
    for (const auto& [uuid, route] : routed.routing)
    {
        juce::ValueTree r (ids::Routing::entry);
        r.setProperty (ids::Routing::uuid, uuid, nullptr);
        r.setProperty (ids::Routing::row, route.row, nullptr);
        r.setProperty (ids::Routing::name, route.name, nullptr);
        routingTree.appendChild (r, nullptr);
    }
    tree.appendChild (routingTree, nullptr);

    MidiStackStateTree::writeStackTree (tree, model, routed.gmTargets, routed.remembered);
    MidiStackStateTree::appendSlotCells (tree, slots);

    writeStateBlob (destData, tree);
}

//==============================================================================
void MasterSavedState::setStateInformation (const void* data, int sizeInBytes)
{
    // An unreadable blob changes nothing at all: the present session stays, and hostStateRead is
    // not set, so getReadiness goes on as if no state had come.
    auto blob = readStateBlob (data, sizeInBytes);
    if (! blob.ok)
        return;

    auto parsed = parseState (blob.tree, blob.formatVersion);

    MasterRouting::SavedValues routed;
    routed.receiverUuid = parsed.receiverUuid;
    routed.receiverName = parsed.receiverName;
    routed.gmTargets = parsed.gmTargets;
    routed.remembered = parsed.remembered;
    for (const auto& r : blob.tree.getChildWithName (ids::Routing::type))
    {
        if (! r.hasType (ids::Routing::entry))
            continue;
        const auto uuid = trimmedText (r, ids::Routing::uuid);
        const int row = VarNumbers::intOr (r.getProperty (ids::Routing::row, -1), -1);
        if (uuid.isEmpty())
            continue;
        // A row beyond the range is clamped, so 20 becomes 15, and an entry without a row keeps
        // its name with row -1. A uuid that appears twice keeps the later entry.
        routed.routing[uuid] = { juce::jlimit (-1, 15, row), trimmedText (r, ids::Routing::name) };
        // A row routed to a Receiver does not also play on the GM synthesiser, so the route
        // overrides the flag saved for the row. This has to follow the copy of gmTargets above.
        if (row >= 0 && row <= 3)
            routed.gmTargets[(size_t) row] = false;
    }

    MasterTransformSettings::Values transforms;
    transforms.keyShift = parsed.keyShift;
    transforms.groove = parsed.groove;
    transforms.presetName = parsed.presetName;
    transforms.presetPath = parsed.presetPath;
    transforms.presetDirty = parsed.presetDirty;
    transforms.chordFit = parsed.chordFit;
    transforms.stackChordFit = parsed.stackChordFit;
    transforms.drumMap = parsed.drumMap;

    {
        // Everything a save reads changes within this one lock, so getStateInformation sees either
        // the old session or the new one.
        const juce::ScopedLock sl (ctx.stackLock);
        storedStateTree = blob.tree.createCopy();
        restoredRegistryValues.pending = true;
        // Numbers this restore, so that the message-thread step of an earlier one can tell that it
        // has been overtaken.
        ++restoredRegistryValues.generation;
        restoredRegistryValues.sessionId = parsed.sessionId;
        restoredRegistryValues.receiverUuid = parsed.receiverUuid;
        restoredRegistryValues.unifiedMode = parsed.unifiedMode;
        stateReadAtMs = ctx.nowMs();
        // There is a Receiver to wait for only if the saved target is a Receiver and its uuid is
        // known; otherwise both fields are emptied, which also ends a wait left by an earlier
        // restore.
        const bool receiverAwaited = parsed.unifiedMode == 1 && parsed.receiverUuid.isNotEmpty();
        awaitedReceiverUuid = receiverAwaited ? parsed.receiverUuid : juce::String();
        awaitedReceiverName = receiverAwaited ? parsed.receiverName : juce::String();

        ctx.audition().restoreSavedLoopTempoAndTarget (parsed.auditionLoop, parsed.customBpm, parsed.unifiedMode);
        ctx.routing().restoreSavedValues (routed);
        ctx.transforms().setValues (transforms);
        // Takes the stack lock again, which a juce::CriticalSection allows on the same thread.
        // Only the model goes in here; looking up the files and rendering the clips is left to the
        // job.
        ctx.stack().restoreSavedModel (parsed.model);
    }

    // Set after the pending flag above, so that getReadiness moves from awaiting the host to
    // restoring without answering ready in between.
    hostStateRead = true;
    CorvaneLog::log ("Saved plug-in state read " + juce::String (ctx.nowMs() - constructedAtMs.load())
                     + " ms after the processor was made: unifiedOutput=" + juce::String (parsed.unifiedMode)
                     + " receiver=" + parsed.receiverUuid.substring (0, 8));

    ctx.audition().restoreSavedSynthChoice (parsed.gmDrums, parsed.gmInstrument);

    StateRestoreJob job;
    // The job carries the shutdown flag itself, so it can be tested without going through this
    // object, which may be gone by the time the job runs.
    job.shutdownFlag = ctx.shutdownFlag;
    job.model = parsed.model;
    job.slotCells = std::move (parsed.slotCells);
    job.unifiedOutputMode = parsed.unifiedMode;

    applyRestoredRegistryState (parsed.sessionId, parsed.receiverUuid, parsed.unifiedMode, std::move (job));
}

// Hands two steps to the message thread: first the session and target, then the job that fills the
// clip slots.
void MasterSavedState::applyRestoredRegistryState (juce::String sessionId, juce::String receiverUuid, int unifiedMode,
                                                   StateRestoreJob job)
{
    // The pending flag is set now, on the caller's thread, so that a
    // prepareToPlay arriving before the job leaves the stack to the job.
    stateRestorePending = true;
    juce::uint64 generation = 0;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        generation = restoredRegistryValues.generation;
    }

    ctx.callOnMessageThread ([this, sessionId, receiverUuid, unifiedMode, generation]
    {
        ctx.routing().restoreSession (sessionId, receiverUuid);
        ctx.audition().restoreAuditionOutputTarget (unifiedMode);

        // A later restore keeps its own values pending until its steps ran.
        const juce::ScopedLock sl (ctx.stackLock);
        // With restores 1 and 2 read before either step runs, the step of restore 1 finds
        // generation 2 and leaves the flag set; the step of restore 2 clears it.
        if (restoredRegistryValues.generation == generation)
            restoredRegistryValues.pending = false;
    });

    postStateRestoreJob (std::move (job));
}

void MasterSavedState::postStateRestoreJob (StateRestoreJob job)
{
    // Shared, so that a copy of the callback copies a pointer and not the whole model with its
    // cells.
    auto shared = std::make_shared<StateRestoreJob> (std::move (job));
    juce::MessageManager::callAsync ([this, shared]
    {
        // Tested before anything is reached through this, since the processor may have shut down
        // between the post and the call.
        if (shared->shutdownFlag->load())
            return;
        stateRestore (*shared);
    });
}

void MasterSavedState::stateRestore (StateRestoreJob& job)
{
    if (job.shutdownFlag == nullptr || job.shutdownFlag->load())
        return;
    ctx.stack().restoreSavedCells (job.model, job.slotCells, job.unifiedOutputMode);
    // Cleared only after the cells are rendered and published. A job that stops at the shutdown
    // test above leaves the flag set.
    stateRestorePending = false;
}
