// CorvaneMasterProcessor: the saved plug-in state, its two-stage restore and
// the publishing of clips into the 16 clip slots.
//
// A restore parses on the caller's thread and swaps the values in under the
// stack lock. Everything that touches the session registry (the session key
// adoption, the Radude slot, the audition Receiver and output target) runs on
// the message thread, where the adopt timer uses the same objects; file
// access and clip rendering happen only in the posted job.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/ValueTreeChildren.h"
#include "master/state/MasterStateBlob.h"
#include "master/state/MasterStateIds.h"
#include "midistack/CellToSnapshot.h"
#include "platform/files/RegularFile.h"
#include "registry/SessionRegistry.h"

#include <cmath>


namespace
{
namespace ids = MasterStateIds;

// A missing property reads as empty text, so callers need not tell it apart from a blank one.
juce::String trimmedText (const juce::ValueTree& tree, const juce::Identifier& key)
{
    return tree.getProperty (key, juce::String()).toString().trim();
}

// The comparison is exact and case-sensitive, so "Keep" or an unknown word gives the fallback.
juce::String validModeOr (const juce::String& mode, const juce::String& fallback)
{
    return (mode == "keep" || mode == "filter" || mode == "constrain") ? mode : fallback;
}

// The member defaults matter: when parseState skips a block for an old format version, they are
// what the restore applies. Receiver routing has no place here, as setStateInformation reads it
// straight from the tree.
struct ParsedState
{
    juce::String sessionId;
    MidiStackModel model;
    std::array<CorvaneMasterProcessor::RememberedTarget, 4> remembered;
    std::array<bool, 4> gmTargets {};
    // Holds the slots 4 to 15 only; rows 0 to 3 travel inside model.
    std::vector<CorvaneMasterProcessor::RestoredSlotCell> slotCells;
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

// The version v decides which properties are looked at. A gated property in an older blob is
// ignored even if it is present, and its default stays. Most numbers are clamped, so a damaged
// blob cannot carry them out of range.
ParsedState parseState (const juce::ValueTree& t, int v)
{
    ParsedState p;
    p.sessionId = trimmedText (t, ids::Root::sessionId);
    p.model = MidiStackStateTree::readStackTree (t, v);

    // A missing node gives an invalid ValueTree without children, so the loop body does not run
    // and the defaults remain.
    for (const auto& row : t.getChildWithName (ids::Rows::type))
    {
        // The default of -1 makes a row without an id fail the range check below. If an id occurs
        // twice, the later entry wins.
        const int r = (int) row.getProperty (ids::Rows::rowId, -1);
        if (! row.hasType (ids::Rows::row) || r < 0 || r > 3)
            continue;
        p.gmTargets[(size_t) r] = (bool) row.getProperty (ids::Rows::gmTarget, false);
        p.remembered[(size_t) r] = { trimmedText (row, ids::Rows::rememberedTargetUuid),
                                     trimmedText (row, ids::Rows::rememberedTargetName) };
    }

    if (v >= 2)
        for (const auto& c : t.getChildWithName (ids::Cells::type))
        {
            const int s = (int) c.getProperty (ids::Cells::rowId, -1);
            // Ids 0 to 3 belong to the stack model and are left out here, as are cells without a
            // path, which have nothing to load.
            if (c.hasType (ids::Cells::cell) && s >= 4 && s <= 15
                && c.getProperty (ids::Cells::path, juce::String()).toString().isNotEmpty())
                p.slotCells.push_back ({ s, MidiStackStateTree::readCellTree (c, s) });
        }

    p.receiverUuid = v >= 4 ? trimmedText (t, ids::Settings::auditionReceiverUuid) : juce::String();
    // The name is read for every version, but setStateInformation drops it when there is no uuid
    // to go with it.
    p.receiverName = trimmedText (t, ids::Settings::auditionReceiverName);

    if (v < 9)
    {
        // The old output codes are not in the order of the new modes: 0 becomes 2, 1 stays 1 and
        // any other code becomes 0. Before version 4 the property is not read at all, so the code
        // counts as 0 and the mode becomes 2.
        const int legacy = v >= 4 ? (int) t.getProperty (ids::Settings::auditionOutput, 0) : 0;
        p.unifiedMode = legacy == 1 ? 1 : (legacy == 0 ? 2 : 0);
    }
    else
        p.unifiedMode = juce::jlimit (0, 2, (int) t.getProperty (ids::Settings::unifiedOutputMode, 0));

    // -1 lies just below the program range of 0 to 127; it is let through on purpose and is also
    // the value for a missing property.
    p.gmInstrument = juce::jlimit (-1, 127, (int) t.getProperty (ids::Settings::auditionGmInstrument, -1));
    p.gmDrums = (bool) t.getProperty (ids::Settings::auditionGmDrums, false);
    p.auditionLoop = (bool) t.getProperty (ids::Settings::auditionLoop, true);
    // jlimit lets a NaN through; a tempo that is no number means none set.
    const double customBpm = (double) t.getProperty (ids::Settings::customInternalGmBpm, 0.0);
    p.customBpm = std::isnan (customBpm) ? 0.0 : juce::jlimit (0.0, 1000.0, customBpm);

    if (v >= 5)
    {
        auto& k = p.keyShift;
        k.enabled = (bool) t.getProperty (ids::Settings::keyShiftEnabled, false);
        // Algorithm and scale type are taken as stored, whereas the two mode texts below are
        // checked against the known words.
        k.algorithm = t.getProperty (ids::Settings::keyShiftAlgorithm, "quantize").toString();
        k.targetRoot = juce::jlimit (0, 11, (int) t.getProperty (ids::Settings::keyShiftTargetRoot, 0));
        // Root 0 is both a real choice and the default, so a separate flag has to tell the two
        // apart.
        k.targetRootChosen = (bool) t.getProperty (ids::Settings::keyShiftTargetRootChosen, false);
        k.scaleType = t.getProperty (ids::Settings::keyShiftScaleType, "major").toString();
        k.foreignNotesMode = validModeOr (t.getProperty (ids::Settings::keyShiftForeignNotesMode, "constrain").toString(),
                                          "constrain");
        k.transposeScale = validModeOr (t.getProperty (ids::Settings::keyShiftTransposeScale, "keep").toString(), "keep");
    }

    if (v >= 10)
    {
        auto& g = p.groove;
        g.enabled = (bool) t.getProperty (ids::Settings::grooveEnabled, false);
        g.swing = juce::jlimit (0, 100, (int) t.getProperty (ids::Settings::grooveSwing, 0));
        // Clamping before the cast keeps the enum within 0 to 4; a missing property gives 1.
        g.base = (GrooveGrid) juce::jlimit (0, 4, (int) t.getProperty (ids::Settings::grooveBase, 1));
        g.timing = juce::jlimit (0, 130, (int) t.getProperty (ids::Settings::grooveTiming, 100));
        g.velocity = juce::jlimit (0, 100, (int) t.getProperty (ids::Settings::grooveVelocity, 0));
        g.random = juce::jlimit (0, 100, (int) t.getProperty (ids::Settings::grooveRandom, 0));
        g.quantize = juce::jlimit (0, 100, (int) t.getProperty (ids::Settings::grooveQuantize, 0));
        // The seed is read as a full 64-bit number, unlike the settings above, so a large one is
        // not cut down to an int.
        g.seed = (juce::int64) t.getProperty (ids::Settings::grooveSeed, (juce::int64) 0);
        const auto templateText = t.getProperty (ids::Settings::grooveTemplate, juce::String()).toString();
        // Empty text leaves the default template in place and never reaches the JSON parser.
        if (templateText.isNotEmpty())
            g.grooveTemplate = readGrooveTemplateJson (juce::JSON::parse (templateText));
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
    // This one needs no version gate, because a blob without the property gives false, the same as
    // the default.
    p.stackChordFit = (bool) t.getProperty (ids::Settings::stackChordFitEnabled, false);

    if (v >= 8)
    {
        p.drumMap.enabled = (bool) t.getProperty (ids::Settings::drumMapEnabled, false);
        p.drumMap.activeFile = t.getProperty (ids::Settings::drumMapActiveFile, juce::String()).toString();
        // From version 8 on a missing property means true; for older blobs the default of
        // DrumMapSettings stands.
        p.drumMap.octaveEquivalence = (bool) t.getProperty (ids::Settings::drumMapOctaveEquiv, true);
    }
    return p;
}
} // namespace

//==============================================================================
void CorvaneMasterProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::String key;
    std::map<juce::String, ReceiverRoute> routing;
    std::array<RememberedTarget, numStackRows> remembered;
    std::array<bool, numStackRows> gm {};
    std::array<MidiStack::Cell, numClipSlots> slots;
    MidiStackModel model;
    juce::String receiverUuid, receiverName, presetName, presetPath;
    KeyShiftSettings keyShift;
    GrooveSettings groove;
    ChordFitSettings chordFit;
    DrumMapSettings drumMap;
    bool presetDirty = false, stackChordFit = false;
    int unified = 0, gmProgram = 0;
    double customBpm = 0.0;
    bool loop = false, gmDrums = false;
    juce::ValueTree tree;
    {
        // All copies are made in one hold of the lock, so the saved values belong to the same
        // moment. Filling and writing the tree happens afterwards, without keeping other threads
        // waiting.
        const juce::ScopedLock sl (stackLock);
        key = sessionKey;
        routing = receiverRouting;
        remembered = rememberedTargets;
        gm = gmTargets;
        slots = slotCells;
        model = stackModel;
        receiverUuid = auditionReceiverUuid;
        receiverName = auditionReceiverName;
        keyShift = keyShiftSettings;
        groove = grooveSettings;
        presetName = groovePresetName;
        presetPath = groovePresetPath;
        presetDirty = groovePresetDirty;
        chordFit = chordFitSettings;
        stackChordFit = stackChordFitEnabled;
        drumMap = drumMapSettings;
        // The synth test borrows the synthesiser without persisting it; a
        // project saved meanwhile keeps the target the test will restore.
        unified = synthTestActive.load() ? synthTestRememberedTarget.load() : auditionOutputTarget.load();
        customBpm = customInternalGmBpm.load();
        loop = auditionLoop.load();
        gmProgram = auditionGmProgram.load();
        gmDrums = auditionGmDrums.load();
        // Until the message-thread steps of a restore have run, the live key, receiver and output
        // mode are not yet the restored ones. A host that saves right after loading would lose
        // them, so the waiting values are saved instead.
        if (restoredRegistryValues.pending)
        {
            // An empty id leaves the live key in place, just as applyRestoredRegistryState does.
            if (restoredRegistryValues.sessionId.isNotEmpty())
                key = restoredRegistryValues.sessionId;
            receiverUuid = restoredRegistryValues.receiverUuid;
            unified = restoredRegistryValues.unifiedMode;
        }
        // Starting from the tree of the last restore carries over properties that the code below
        // does not set. The copy is needed because a ValueTree is a shared handle, and setting
        // properties on it would change storedStateTree as well.
        tree = storedStateTree.isValid() ? storedStateTree.createCopy() : juce::ValueTree (ids::Root::type);
    }
    if (! tree.isValid() || ! tree.hasType (ids::Root::type))
        tree = juce::ValueTree (ids::Root::type);

    auto set = [&tree] (const juce::Identifier& id, const juce::var& value) { tree.setProperty (id, value, nullptr); };
    set (ids::Root::sessionId, key);
    set (ids::Root::version, stateFormatVersion);
    set (ids::Settings::unifiedOutputMode, unified);
    set (ids::Settings::customInternalGmBpm, customBpm);
    // The old output code is written beside the new mode, as the reverse of the mapping in
    // parseState: 1 stays 1, 2 becomes 0 and 0 becomes 2. From version 9 on parseState reads
    // unifiedOutputMode instead.
    set (ids::Settings::auditionOutput, unified == 1 ? 1 : (unified == 2 ? 0 : 2));
    set (ids::Settings::auditionReceiverUuid, receiverUuid);
    set (ids::Settings::auditionReceiverName, receiverName);
    set (ids::Settings::auditionLoop, loop);
    set (ids::Settings::auditionGmInstrument, gmProgram);
    set (ids::Settings::auditionGmDrums, gmDrums);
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
    // The property is removed and not just skipped, since the copied tree may still carry the
    // lanes of the last restore.
    if (lanes.isNotEmpty())
        set (ids::Settings::grooveLaneStrength, lanes);
    else
        tree.removeProperty (ids::Settings::grooveLaneStrength, nullptr);
    set (ids::Settings::grooveTemplate, writeGrooveTemplateJson (groove.grooveTemplate, {}, {}));
    set (ids::Settings::groovePresetName, presetName);
    set (ids::Settings::groovePresetPath, presetPath);
    set (ids::Settings::groovePresetDirty, presetDirty);
    set (ids::Settings::chordFitEnabled, chordFit.enabled);
    set (ids::Settings::stackChordFitEnabled, stackChordFit);
    set (ids::Settings::chordFitMappingMode, chordFit.mappingMode);
    set (ids::Settings::chordFitReferenceFile, chordFit.referenceFile);
    set (ids::Settings::drumMapEnabled, drumMap.enabled);
    set (ids::Settings::drumMapActiveFile, drumMap.activeFile);
    set (ids::Settings::drumMapOctaveEquiv, drumMap.octaveEquivalence);

    // The copied tree still has these children from the last restore. If they stayed, the new ones
    // would be appended behind them, and getChildWithName would find the outdated ones first.
    corvane::removeChildrenOfType (tree, ids::Routing::type);
    corvane::removeChildrenOfType (tree, ids::Cells::type);
    corvane::removeChildrenOfType (tree, ids::Rows::type);

    juce::ValueTree routingTree (ids::Routing::type);
    for (const auto& [uuid, route] : routing)
    {
        juce::ValueTree r (ids::Routing::entry);
        r.setProperty (ids::Routing::uuid, uuid, nullptr);
        r.setProperty (ids::Routing::row, route.row, nullptr);
        r.setProperty (ids::Routing::name, route.name, nullptr);
        routingTree.appendChild (r, nullptr);
    }
    tree.appendChild (routingTree, nullptr);

    MidiStackStateTree::writeStackTree (tree, model, gm, remembered);
    MidiStackStateTree::appendSlotCells (tree, slots);

    writeStateBlob (destData, tree);
}

//==============================================================================
void CorvaneMasterProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto blob = readStateBlob (data, sizeInBytes);
    // Nothing has been changed yet, so a blob that cannot be read leaves the current state as it
    // was.
    if (! blob.ok)
        return;

    auto parsed = parseState (blob.tree, blob.formatVersion);

    {
        const juce::ScopedLock sl (stackLock);
        storedStateTree = blob.tree.createCopy();

        // The previous output target and receiver are dropped at once. The restored ones wait in
        // restoredRegistryValues until the message thread applies them.
        auditionOutputTarget = 0;
        auditionReceiverSlotWord = -1;
        auditionReceiverOffline = false;
        auditionReceiverUuid = {};
        auditionReceiverName = parsed.receiverUuid.isNotEmpty() ? parsed.receiverName : juce::String();
        restoredRegistryValues.pending = true;
        // Suppose restore 5 has been posted and restore 6 arrives before its steps run: those
        // steps carry 5, find 6 here and leave the pending flag alone.
        ++restoredRegistryValues.generation;
        restoredRegistryValues.sessionId = parsed.sessionId;
        restoredRegistryValues.receiverUuid = parsed.receiverUuid;
        restoredRegistryValues.unifiedMode = parsed.unifiedMode;

        auditionLoop = parsed.auditionLoop;
        customInternalGmBpm = parsed.customBpm;
        auditionPlayer->setLooping (parsed.auditionLoop);

        keyShiftSettings = parsed.keyShift;
        grooveSettings = parsed.groove;
        groovePresetName = parsed.presetName;
        groovePresetPath = parsed.presetPath;
        groovePresetDirty = parsed.presetDirty;
        chordFitSettings = parsed.chordFit;
        stackChordFitEnabled = parsed.stackChordFit;
        drumMapSettings = parsed.drumMap;

        receiverRouting.clear();
        gmTargets = parsed.gmTargets;
        rememberedTargets = parsed.remembered;
        // The slots are emptied here and filled again by stateRestore, which receives the saved
        // cells with the job.
        slotCells.fill (MidiStack::Cell {});
        stackModel = parsed.model;
        // This has to follow the assignment, which replaces the whole model and would overwrite a
        // flag set earlier.
        stackModel.setDirty (false);
        stackRestoredFromState = true;

        // Routing is read after gmTargets was assigned, because a Receiver on one of the rows 0 to
        // 3 switches off that row's GM target. In the other order the saved flag would come back.
        for (const auto& r : blob.tree.getChildWithName (ids::Routing::type))
        {
            if (! r.hasType (ids::Routing::entry))
                continue;
            const auto uuid = trimmedText (r, ids::Routing::uuid);
            const int row = (int) r.getProperty (ids::Routing::row, -1);
            if (uuid.isEmpty())
                continue;
            // The row is clamped, so 20 is stored as 15 and -5 as -1, with -1 also standing for a
            // missing row. If a uuid occurs twice, the later entry replaces the earlier one.
            receiverRouting[uuid] = { juce::jlimit (-1, 15, row), trimmedText (r, ids::Routing::name) };
            if (row >= 0 && row <= 3)
                gmTargets[(size_t) row] = false;
        }
    }

    auditionGmDrums = parsed.gmDrums;
    setAuditionGmProgram (parsed.gmInstrument);

    StateRestoreJob job;
    job.processor = this;
    job.shutdownFlag = shutdownFlag;
    // stackModel already holds these cells as they were saved; the job takes its own copy, checks
    // the files and writes the resolved cells back.
    job.model = parsed.model;
    job.slotCells = std::move (parsed.slotCells);
    job.unifiedOutputMode = parsed.unifiedMode;

    applyRestoredRegistryState (parsed.sessionId, parsed.receiverUuid, parsed.unifiedMode, std::move (job));
}

// Hands over the registry steps first and the render job second. On the message thread the steps
// run before this method goes on, but the job is posted in either case and so comes after them.
void CorvaneMasterProcessor::applyRestoredRegistryState (juce::String sessionId, juce::String receiverUuid,
                                                         int unifiedMode, StateRestoreJob job)
{
    // The pending flag is set now, on the caller's thread, so that a
    // prepareToPlay arriving before the job leaves the stack to the job.
    stateRestorePending = true;
    juce::uint64 generation = 0;
    {
        const juce::ScopedLock sl (stackLock);
        generation = restoredRegistryValues.generation;
    }

    callOnMessageThread ([this, sessionId, receiverUuid, unifiedMode, generation]
    {
        if (sessionId.isNotEmpty())
        {
            bool adopt = false;
            {
                const juce::ScopedLock sl (stackLock);
                // Adoption is needed only when a slot is already held under another key. Without a
                // slot it is enough to store the key, since ensureMasterSlotAndHeartbeat reads it
                // when it claims one.
                if (masterSlotIndex.load() >= 0 && sessionId != sessionKey)
                    adopt = true;
                else
                    sessionKey = sessionId;
            }
            // This runs after the lock is released, because adoptSessionKey may wait up to 2000 ms
            // for the heartbeat thread and takes stackLock itself.
            if (adopt)
                adoptSessionKey (sessionId);
        }

        if (receiverUuid.isNotEmpty())
        {
            auto& registry = ensureSessionRegistry();
            SessionRegistry::ReceiverLookup found;
            // The lookup comes after the key was settled above, so it searches the restored
            // session. It is also done before stackLock is taken, which keeps the registry access
            // out of that lock.
            const bool isFound = registry.findReceiverForMaster (getSessionKey(), receiverUuid, found);
            const juce::ScopedLock sl (stackLock);
            auditionReceiverUuid = receiverUuid;
            // A Receiver that is not found keeps its uuid and saved name and is marked offline,
            // with -1 as its slot word, so the choice is not lost.
            auditionReceiverOffline = ! isFound;
            auditionReceiverSlotWord = isFound ? packReceiverTarget ({ found.slot, found.epoch }) : -1;
            if (isFound && found.displayName.isNotEmpty())
                auditionReceiverName = found.displayName;
        }

        setAuditionOutputTarget (unifiedMode, false);

        // A later restore keeps its own values pending until its steps ran.
        const juce::ScopedLock sl (stackLock);
        if (restoredRegistryValues.generation == generation)
            restoredRegistryValues.pending = false;
    });

    postStateRestoreJob (std::move (job));
}

void CorvaneMasterProcessor::postStateRestoreJob (StateRestoreJob job)
{
    // callAsync keeps the lambda in a std::function, which may be copied; sharing the job avoids
    // copying the model and cells along with it.
    auto shared = std::make_shared<StateRestoreJob> (std::move (job));
    juce::MessageManager::callAsync ([shared]
    {
        // The flag comes first because the job holds a plain pointer to the processor.
        if (shared->shutdownFlag->load())
            return;
        shared->processor->stateRestore (*shared);
    });
}

// On the message thread fn has finished when this returns. From any other thread it runs later,
// and is dropped if shutdown has begun by then, so a caller must not rely on its effects straight
// away.
void CorvaneMasterProcessor::callOnMessageThread (std::function<void()> fn)
{
    // getInstance would create a missing MessageManager here and take the calling thread for the
    // message thread.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        fn();
        return;
    }
    juce::MessageManager::callAsync ([flag = shutdownFlag, fn = std::move (fn)]
    {
        if (! flag->load())
            fn();
    });
}

//==============================================================================
MidiStack::Cell CorvaneMasterProcessor::resolveRestoredCell (MidiStack::Cell cell, int index) const
{
    // A cell without a path has no file to check and is returned unchanged, state included.
    if (cell.filePath.isEmpty())
        return cell;
    // The state becomes 1 even when the file turns out to be missing, so the cell stays occupied
    // and keeps its saved path, with fileMissing telling the difference.
    cell.state = 1;
    // Only an absolute path can name a file; a relative one would resolve
    // against whatever the host's working folder happens to be.
    const bool absolute = juce::File::isAbsolutePath (cell.filePath);
    const juce::File file = absolute ? juce::File (cell.filePath) : juce::File();
    // A saved path may by now name a pipe or a device; opening one of those
    // would block or read without end.
    if (absolute && corvane::platform::RegularFile::isRegularFile (file))
    {
        cell.filePath = file.getFullPathName();
        cell.fileMissing = false;
        // The loop record is never saved, and the file may have changed since;
        // the drum row's half-bar rule needs the row the cell lands in.
        computeCellLoopLength (cell, index);
    }
    else
        cell.fileMissing = true;
    return cell;
}

// Resolves the saved cells against the disk, empties all clip slots, renders the active cell of
// each row and then the slots 4 to 15. The lock is taken only for short reads and writes, so that
// checking files does not hold it.
void CorvaneMasterProcessor::stateRestore (StateRestoreJob& job)
{
    if (job.shutdownFlag == nullptr || job.shutdownFlag->load())
        return;

    for (int r = 0; r < numStackRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            auto cell = job.model.cellAt (r, c);
            // An entirely empty cell is skipped, because setStateInformation has already put the
            // same one into stackModel.
            if (cell.state == 0 && cell.filePath.isEmpty())
                continue;
            if (cell.filePath.isNotEmpty())
                cell = resolveRestoredCell (cell, r);
            const juce::ScopedLock sl (stackLock);
            stackModel.setCell (r, c, cell);
        }

    {
        const juce::ScopedLock sl (stackLock);
        // The play scope is set back to stopped before any clip is published, since that is what
        // keeps the restored clips from sounding.
        stackPlayScopeKind = 0;
        stackPlayScopeIndexA = -1;
        stackPlayScopeIndexB = -1;
    }

    // Each slot first gets an empty clip, so that one the restored state does not fill loses
    // whatever it carried before.
    for (int slot = 0; slot < numClipSlots; ++slot)
    {
        auto empty = std::make_unique<RowSnapshot>();
        empty->resetToEmpty();
        empty->serial = ++snapshotGeneration;
        stackEngine->publishClipToSlot (slot, *empty);
    }

    int nonEmpty = 0;
    for (int r = 0; r < numStackRows; ++r)
    {
        MidiStack::Cell cell;
        int column = 0;
        {
            const juce::ScopedLock sl (stackLock);
            column = stackModel.getActiveVariation (r);
            // A row without a valid active column keeps the default cell, which is still rendered
            // below.
            if (column >= 0 && column < MidiStackModel::numColumns)
                cell = stackModel.cellAt (r, column);
        }
        if (cell.state != 0)
            ++nonEmpty;
        // Cell ids count through the grid from 1: row 0, column 0 gives 1, row 2, column 1 gives 2
        // * 4 + 1 + 1 = 10 and row 3, column 3 gives 16. That leaves 0 for no cell.
        const juce::uint64 cellId = (column >= 0 && column <= 3) ? (juce::uint64) (r * 4 + column + 1) : 0;
        renderCellToSlot (r, cell, cellId);
    }

    stackEngine->resetStackFollowState();
    CorvaneLog::log ("[StateRestore] republished " + juce::String (numStackRows) + " model rows (nonEmpty="
                     + juce::String (nonEmpty) + ") after forcing scope=Stopped; unifiedOutput="
                     + juce::String (job.unifiedOutputMode) + " standalone=" + juce::String (runsInStandalone ? 1 : 0));

    for (auto& restored : job.slotCells)
    {
        // Slots 0 to 3 were just rendered from the model, and an entry for one of them would
        // replace that row's clip.
        if (restored.slot < 4 || restored.slot >= numClipSlots)
            continue;
        auto cell = resolveRestoredCell (restored.cell, restored.slot);
        {
            const juce::ScopedLock sl (stackLock);
            // The resolved cell is stored as well as rendered, so a later republishStackSlots
            // works from the same path and loop length.
            slotCells[(size_t) restored.slot] = cell;
        }
        renderCellToSlot (restored.slot, cell, 0);
    }

    // Cleared last, once every slot has been published, so the stack is left to this job until it
    // is complete.
    stateRestorePending = false;
}

//==============================================================================
void CorvaneMasterProcessor::renderCellToSlot (int slot, const MidiStack::Cell& cell, juce::uint64 cellId)
{
    auto snapshot = std::make_unique<RowSnapshot>();
    snapshot->resetToEmpty();
    // For the slots 4 to 15 the row is -1, which leaves out what belongs to a stack row: they get
    // an empty chord fit context and no silencing from the model.
    const int row = slot < numStackRows ? slot : -1;
    const auto chordFit = row >= 0 ? stackEngine->chordFitContextForRow (row) : StackChordFitContext {};
    CellToSnapshot (*snapshot, cell, ++snapshotGeneration, keyShiftParamsForCell (getKeyShiftSettings(), row, cell), 0.0,
                    cellId, row, chordFit);
    if (row >= 0)
    {
        const juce::ScopedLock sl (stackLock);
        // Silencing belongs to the row and not to the cell, so it is written into the snapshot
        // after the cell has been rendered.
        snapshot->silenced = stackModel.isRowSilenced (row) ? 1 : 0;
    }
    // Through the engine, so that its published copies and the Receivers
    // know the clip, and a clip restored into a stopped stack stays silent.
    stackEngine->publishClipToSlot (slot, *snapshot);
}

// Renders the filled slots again from copies taken in one hold of the lock. Unlike stateRestore it
// neither checks the files again nor empties slots first, so a slot it skips keeps its present
// clip.
void CorvaneMasterProcessor::republishStackSlots()
{
    MidiStackModel model;
    std::array<MidiStack::Cell, numClipSlots> slots;
    {
        const juce::ScopedLock sl (stackLock);
        model = stackModel;
        slots = slotCells;
    }
    for (int slot = 0; slot < numClipSlots; ++slot)
    {
        MidiStack::Cell cell;
        juce::uint64 cellId = 0;
        if (slot < numStackRows)
        {
            const int column = model.getActiveVariation (slot);
            if (column < 0 || column > 3)
                continue;
            cell = model.cellAt (slot, column);
            // The numbering matches stateRestore, so a cell has the same id on both paths: slot 1,
            // column 2 gives 1 * 4 + 2 + 1 = 7.
            cellId = (juce::uint64) (slot * 4 + column + 1);
        }
        else
            cell = slots[(size_t) slot];
        // A cell that has a path but state 0 is still rendered; only one with neither is passed
        // over.
        if (cell.state == 0 && cell.filePath.isEmpty())
            continue;
        renderCellToSlot (slot, cell, cellId);
    }
}

// Writes straight into the processor's clipSlots, whereas the renders above go through the
// engine's method of the same name. An index outside the slots is ignored.
void CorvaneMasterProcessor::publishClipToSlot (int slot, const RowSnapshot& snapshot)
{
    if (! juce::isPositiveAndBelow (slot, numClipSlots))
        return;
    // The lock makes publishers take turns, so two threads cannot write the same slot at once.
    const juce::ScopedLock sl (stackLock);
    clipSlots[(size_t) slot].publish (snapshot);
}
