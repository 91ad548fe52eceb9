// MasterRemote: the loopback server's lifetime and the six larger remote
// commands.

#include "master/remote/MasterRemote.h"

#include "algorithms/ai/AiAlgorithmRegistry.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/SoundBlockTexts.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/remote/MasterRemoteTarget.h"
#include "master/remote/RemoteAuditionSeam.h"
#include "master/remote/RemoteGenerateInputs.h"
#include "master/remote/RemoteStackSeam.h"
#include "master/stack/MasterStack.h"
#include "master/state/MasterSavedState.h"
#include "master/transforms/MasterTransformSettings.h"
#include "remote/LoopbackRemoteControl.h"
#include "remote/RemoteStateSnapshot.h"

namespace
{
// The limit is 16 * 1024 * 1024 bytes and is inclusive: remotePlayFile refuses with ">", so a file
// of exactly 16777216 bytes still plays and one byte more is refused. An empty file is refused by
// the same test.
constexpr juce::int64 maxPlayFileBytes = 16'777'216;

/** The play command's error for an audition that did not start. */
juce::String playRefusalText (AuditionRefusal refusal)
{
    // remotePlayFile asks for this text only after it has ruled out none, so that case merely
    // shares the general wording with notStarted and with a value the switch does not name.
    switch (refusal)
    {
        case AuditionRefusal::noPlayableEvents:    return "no playable events";
        case AuditionRefusal::noReceiverConnected: return "no receiver connected";
        case AuditionRefusal::noReceiverSelected:  return "no receiver selected";
        case AuditionRefusal::receiverOffline:     return "receiver not live";
        case AuditionRefusal::noAudioDevice:       return "no audio device is running";
        case AuditionRefusal::none:
        case AuditionRefusal::notStarted:
        default:                                   return "audition not started";
    }
}

// Builds the "state" object of a stack_load reply. Row and column are written together or not at
// all, and the row alone decides: ("loaded", 2, 0) yields status, row and col, while ("rejected")
// keeps the -1 defaults and yields only the status.
juce::var stackLoadState (const juce::String& status, int row = -1, int col = -1)
{
    // DynamicObject is reference counted. The var made on return takes hold of it, so nothing here
    // deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("status", status);
    if (row >= 0)
    {
        object->setProperty ("row", row);
        object->setProperty ("col", col);
    }
    return juce::var (object);
}
} // namespace

namespace
{
// Without an installed seam the handlers reach the processor's own MidiStack
// engine and audition entry.
class ProcessorRemoteStack final : public RemoteStackSeam
{
public:
    explicit ProcessorRemoteStack (MasterStack& s) : stack (s) {}

    Placement sendFileToStackRow (const juce::File& file, int preferredRow, int tempo, const juce::String& key,
                                  const juce::File&, bool restrictToRow) override
    {
        // The stack passes a full row's file on only to rows of its kind;
        // a remote placement that is not held to its row may take any free
        // cell, the first in the grid's row order.
        auto placed = stack.sendFileToStackRow (file, preferredRow, tempo, key, true);
        // Only rowFull leads to another attempt; placed, stackFull or any other status ends the
        // search with the first answer. For a file sent to a full row 2, the search starts again
        // at row 0 and, if that also reports rowFull, at row 1. The last attempt's result is the
        // one reported, so the row returned may differ from the preferred one.
        if (! restrictToRow && placed.status == StackPlacementResult::rowFull)
        {
            placed = stack.sendFileToStackRow (file, 0, tempo, key, true);
            if (placed.status == StackPlacementResult::rowFull)
                placed = stack.sendFileToStackRow (file, 1, tempo, key, false);
        }
        Placement placement;
        placement.row = placed.row;
        placement.col = placed.column;
        // Carries the engine's status over to the seam's own enum, so remoteStackLoad needs to
        // know only the seam. A status not listed here becomes unusable, which remoteStackLoad
        // answers with "placement failed".
        switch (placed.status)
        {
            case StackPlacementResult::placed:    placement.status = Placement::loaded; break;
            case StackPlacementResult::stackFull: placement.status = Placement::stackFull; break;
            case StackPlacementResult::rowFull:   placement.status = Placement::rowFull; break;
            default:                              placement.status = Placement::unusable; break;
        }
        return placement;
    }

    int loadPathIntoStackCell (int row, int col, const juce::File& file, int tempo, const juce::String& key,
                               const juce::File&) override
    {
        // The engine's result code passes through unchanged; remoteStackLoad takes 0 as loaded and
        // every other value as a rejection.
        return stack.loadPathIntoStackCell (row, col, file, tempo, key, 0.0, 0.0);
    }

    void rerenderPlayingStackRows() override { stack.rerenderPlayingStackRows(); }

private:
    MasterStack& stack;
};

class ProcessorRemoteAudition final : public RemoteAuditionSeam
{
public:
    explicit ProcessorRemoteAudition (MasterAudition& a) : audition (a) {}

    AuditionRefusal auditionFile (const juce::File& file, const TransformChain& chain, double fileTempo,
                                  const juce::String& classification) override
    {
        // An empty classification goes in as a null pointer, not as a pointer to an empty string.
        // The chain and the classification are passed by address and stay the caller's property.
        audition.auditionFile (file.getFullPathName(), &chain, 0.0, nullptr, nullptr, false, 0, fileTempo, false, 0,
                                classification.isNotEmpty() ? &classification : nullptr);
        // The outcome is fetched with a separate call, so it has to be read straight after the
        // start, before another audition is begun.
        return audition.getLastRefusal();
    }

private:
    MasterAudition& audition;
};
} // namespace

MasterRemote::MasterRemote (MasterContext& context, bool enabled, const juce::String& loopbackToken,
                            const juce::String& wrapperText)
    : ctx (context), remoteControlEnabled (enabled)
{
    // The target has to exist first, because the remote control is built on a reference to it.
    // Nothing listens yet after construction: startLoopbackServer is a separate step.
    remoteTarget = std::make_unique<MasterRemoteTarget> (context, *this);
    remoteControl = std::make_unique<LoopbackRemoteControl> (*remoteTarget, context.registry.getInstanceToken(),
                                                             loopbackToken, wrapperText);
}

MasterRemote::~MasterRemote()
{
    // No remote command may run against a half-destroyed processor.
    remoteControl.reset();
}

void MasterRemote::startLoopbackServer() { remoteControl->startLoopbackServer(); }

void MasterRemote::setRemoteControlEnabled (bool enabled)
{
    // This copy is what isRemoteControlEnabled() answers from, while the control object acts on
    // its own setting. Both are changed here so that they agree.
    remoteControlEnabled = enabled;
    remoteControl->setRemoteControlEnabled (enabled);
}

int MasterRemote::getLoopbackPort() const { return remoteControl->getLoopbackPort(); }
bool MasterRemote::isLoopbackListening() const { return remoteControl->isLoopbackListening(); }

//==============================================================================
RemoteStackSeam& MasterRemote::remoteStack()
{
    // The default seam is made on first use, so ctx.stack() is not asked for while this object is
    // being built. Installing a null seam brings the default back at the next command.
    if (remoteStackSeam == nullptr)
        remoteStackSeam = std::make_unique<ProcessorRemoteStack> (ctx.stack());
    return *remoteStackSeam;
}

RemoteAuditionSeam& MasterRemote::remoteAudition()
{
    if (remoteAuditionSeam == nullptr)
        remoteAuditionSeam = std::make_unique<ProcessorRemoteAudition> (ctx.audition());
    return *remoteAuditionSeam;
}

void MasterRemote::setRemoteStackSeam (std::unique_ptr<RemoteStackSeam> seam)
{
    // The assignment destroys the seam installed before. A reference from remoteStack() must
    // therefore not be kept across this call; the handlers fetch it anew each time they use it.
    remoteStackSeam = std::move (seam);
}

void MasterRemote::setRemoteAuditionSeam (std::unique_ptr<RemoteAuditionSeam> seam)
{
    remoteAuditionSeam = std::move (seam);
}

// Checks the project's saved state first and the built-in synthesiser second, the latter for a
// play only. The first obstacle found supplies the text. Waiting for the host's state or restoring
// it holds back every kind of command.
juce::String MasterRemote::whyNotReadyYet (RemoteControlTarget::Readiness kind)
{
    using Kind = RemoteControlTarget::Readiness;
    auto& audition = ctx.audition();
    const auto route = RemoteStateSnapshot::routeName (audition.getAuditionOutputTarget());
    switch (ctx.savedState().getReadiness())
    {
        case MasterSavedState::Readiness::awaitingHostState:
            return "not ready: the host has not restored the project's saved state yet";
        case MasterSavedState::Readiness::restoring:
            return "not ready: restoring the project's saved state (route " + route + ")";
        case MasterSavedState::Readiness::awaitingSavedReceiver:
            // A choice passes while the project's Receiver is awaited, so set_output can still
            // move to another output when that Receiver does not come up. Other kinds have to
            // wait.
            if (kind != Kind::choice)
                return "not ready: waiting for the project's Receiver \"" + ctx.savedState().getAwaitedReceiverName()
                       + "\" to come up (route " + route + ")";
            break;
        case MasterSavedState::Readiness::ready:
            break;
    }
    // Output 0 is the one set_output calls systemSynth. Only the opening state counts as not ready
    // here; a silent synthesiser falls through, and remotePlayFile then refuses with the reason.
    if (kind == Kind::play && audition.getAuditionOutputTarget() == 0)
    {
        const auto now = ctx.nowMs();
        // Allows one new attempt per hold. If an attempt was noted at 5000 ms, a call before 5000
        // + notReadyHoldMs only looks at the state, and one at or after that time may try again.
        // The start value of lastSynthRetryMs is half the smallest int64, so the first subtraction
        // gives a huge gap without overflowing.
        const bool retry = now - lastSynthRetryMs >= LoopbackCommandServer::notReadyHoldMs;
        const auto check = audition.checkBuiltInSynth (retry);
        // The time is noted only when a retry was asked for and an opening is under way. An answer
        // of any other kind leaves the next caller free to ask for a retry.
        if (retry && check == MasterAudition::SynthCheck::opening)
            lastSynthRetryMs = now;
        if (check == MasterAudition::SynthCheck::opening)
            return "not ready: the built-in synth is still opening its audio output (route " + route + ")";
    }
    return {};
}

juce::String MasterRemote::whyAuditionWouldBeSilent() const
{
    return soundBlockEnglishMessage (ctx.audition().whyAuditionsAreSilent());
}

RemoteAuditionResult MasterRemote::remotePlayFile (const juce::File& file)
{
    // The file is checked before readiness, so a wrong path or size fails at once and is not
    // answered with "not ready", which would have the caller wait for a command that cannot
    // succeed.
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! file.exists() || file.isDirectory())
        return RemoteAuditionResult::failure ("file not found: " + path);
    const auto size = file.getSize();
    if (size <= 0 || size > maxPlayFileBytes)
        return RemoteAuditionResult::failure ("file size out of range");

    if (const auto why = whyNotReadyYet (RemoteControlTarget::Readiness::play); why.isNotEmpty())
        return RemoteAuditionResult::notReadyYet (why);

    // The synthesiser's last open found no audio output: a clip would play
    // to nobody, and the caller would take the start for playback. (The
    // window's own press starts, asks it to open again and says why when it
    // fails; a remote caller gets the reason at once.)
    // (No running audio device at all is the entry point's own refusal,
    // which the window hears of too.)
    if (ctx.audition().getAuditionOutputTarget() == 0 && ! ctx.audition().whyNoAudioDeviceRuns().blocks()
        && ctx.audition().checkBuiltInSynth (false) == MasterAudition::SynthCheck::silent)
        return RemoteAuditionResult::failure (soundBlockEnglishMessage (ctx.audition().whySynthIsSilent()));

    auto result = RemoteAuditionResult::success();
    result.route = RemoteStateSnapshot::routeName (ctx.audition().getAuditionOutputTarget());

    // A closed library or an unknown path leaves found false. The file still plays, with tempo 0
    // and no classification. A negative stored tempo is raised to 0 as well.
    CorvaneDatabase::FileRecord record;
    if (ctx.library().isOpen())
        record = ctx.library().database().getMidiFileByPath (path);

    // A remote play hears the file as it is: no live transform applies.
    const auto refusal = remoteAudition().auditionFile (file, TransformChain(), record.found ? juce::jmax (0, record.tempo) : 0,
                                                        record.found ? record.classification : juce::String());
    // A start nobody hears is a failure: the caller would take it for playback.
    if (refusal == AuditionRefusal::noAudioDevice)
        return RemoteAuditionResult::failure (soundBlockEnglishMessage (ctx.audition().whyNoAudioDeviceRuns()));
    if (refusal != AuditionRefusal::none)
        return RemoteAuditionResult::failure (playRefusalText (refusal));
    // Reached only when the audition has started, so a refused play keeps the id from the earlier
    // one. A file the library does not know sets -1.
    currentAuditionLibraryId = record.found ? record.id : -1;
    return result;
}

RemoteAuditionResult MasterRemote::remoteSetOutput (const juce::String& mode)
{
    // Blanks around the mode and its letter case do not matter: " Receiver " selects target 1.
    // Anything unknown leaves target at -1 and is refused before readiness is looked at, with the
    // accepted names in the message.
    const auto trimmed = mode.trim();
    int target = -1;
    if (trimmed.equalsIgnoreCase ("systemSynth"))
        target = 0;
    else if (trimmed.equalsIgnoreCase ("receiver"))
        target = 1;
    else if (trimmed.equalsIgnoreCase ("direct"))
        target = 2;
    if (target < 0)
        return RemoteAuditionResult::failure ("unknown mode '" + trimmed + "' (systemSynth|receiver|direct)");

    if (const auto why = whyNotReadyYet (RemoteControlTarget::Readiness::choice); why.isNotEmpty())
        return RemoteAuditionResult::notReadyYet (why);
    // The built-in synthesiser answers only once it has tried its audio
    // output: a choice nobody would hear is refused with the reason and
    // changes nothing, as a Receiver that is gone is.
    if (target == 0 || (target == 2 && ctx.host.runsInStandalone))
    {
        // whyNotReadyYet skips the synthesiser for a choice, so it is checked here, for the output
        // being asked for and not the current one. Both places share lastSynthRetryMs: a play and
        // a set_output within one hold cause one noted retry between them.
        const auto now = ctx.nowMs();
        const bool retry = now - lastSynthRetryMs >= LoopbackCommandServer::notReadyHoldMs;
        const auto check = ctx.audition().checkBuiltInSynth (retry);
        if (retry && check == MasterAudition::SynthCheck::opening)
            lastSynthRetryMs = now;
        if (check == MasterAudition::SynthCheck::opening)
            return RemoteAuditionResult::notReadyYet ("not ready: the built-in synth is still opening its audio output");
        if (check == MasterAudition::SynthCheck::silent)
            return RemoteAuditionResult::failure (soundBlockEnglishMessage (ctx.audition().whySynthIsSilent()));
    }

    ctx.audition().setAuditionOutputTarget (target, true);
    auto result = RemoteAuditionResult::success();
    // The route is read back from the audition and not derived from the requested mode, so the
    // reply and the log name the output now in force.
    result.route = RemoteStateSnapshot::routeName (ctx.audition().getAuditionOutputTarget());
    CorvaneLog::log ("LoopbackCommandServer: set_output '" + trimmed + "' applied, route=" + result.route);
    return result;
}

RemoteAuditionResult MasterRemote::remotePatchKeyShift (const LoopbackCommandServer::KeyShiftPatch& patch)
{
    if (patch.isEmpty())
        return RemoteAuditionResult::success();
    // Checked before anything is changed, so a patch with an unknown scale is refused whole and
    // its other fields are not applied either.
    if (patch.scaleType && ! isKnownScale (*patch.scaleType))
        return RemoteAuditionResult::failure ("unknown scaleType '" + *patch.scaleType + "'");

    bool fullChange = false, stored = false;
    {
        // Reading, patching and storing happen under one hold of the lock. If it were released in
        // between, a change made by another holder of the lock could be overwritten by the older
        // copy in next.
        const juce::ScopedLock sl (ctx.stackLock);
        auto next = ctx.transforms().getKeyShiftSettings();
        if (patch.enabled)
            next.enabled = *patch.enabled;
        if (patch.algorithm)
            next.algorithm = *patch.algorithm;
        if (patch.targetRoot)
        {
            // Naming a root also marks it as chosen, even when it equals the present one. That is
            // why the flag is compared separately below.
            next.targetRoot = *patch.targetRoot;
            next.targetRootChosen = true;
        }
        if (patch.scaleType)
            next.scaleType = *patch.scaleType; // stored as sent
        if (patch.foreignNotesMode)
            next.foreignNotesMode = *patch.foreignNotesMode;
        if (patch.transposeScaleMode)
            next.transposeScale = *patch.transposeScaleMode;

        const auto now = ctx.transforms().getKeyShiftSettings();
        fullChange = next.enabled != now.enabled || next.algorithm != now.algorithm || next.targetRoot != now.targetRoot
                     || next.scaleType != now.scaleType || next.foreignNotesMode != now.foreignNotesMode
                     || next.transposeScale != now.transposeScale;
        // Two degrees of change are told apart. If the root is already 5 but was not marked as
        // chosen, a patch with root 5 gives fullChange false and stored true: the flag is saved
        // and noted, and the playing rows are left alone. A patch that repeats all present values
        // does neither.
        stored = fullChange || next.targetRootChosen != now.targetRootChosen;
        if (stored)
            ctx.transforms().storeKeyShiftSettings (next);
    }

    // The follow-up calls come after the scope above has ended, so this function no longer holds
    // stackLock while they run.
    if (stored)
        ctx.transforms().noteRemoteKeyShiftChange();
    // Choosing the root it already had changes no note: nothing to re-render.
    if (fullChange)
        remoteStack().rerenderPlayingStackRows();
    return RemoteAuditionResult::success();
}

RemoteAuditionResult MasterRemote::remotePatchGroove (const LoopbackCommandServer::GroovePatch& patch)
{
    if (patch.isEmpty())
        return RemoteAuditionResult::success();

    bool stored = false;
    {
        // Follows the same pattern as the key shift patch: absent fields keep their present
        // values, and copy, comparison and store share one hold of the lock.
        const juce::ScopedLock sl (ctx.stackLock);
        auto next = ctx.transforms().getGrooveSettingsCopy();
        if (patch.enabled)
            next.enabled = *patch.enabled;
        if (patch.swing)
            next.swing = *patch.swing;
        if (patch.timing)
            next.timing = *patch.timing;
        if (patch.velocity)
            next.velocity = *patch.velocity;
        if (patch.random)
            next.random = *patch.random;
        if (patch.quantize)
            next.quantize = *patch.quantize;

        // Compares the patched copy with the settings still in force, field by field. A patch that
        // sends the present swing again, for instance, stores nothing and notes no change.
        const auto now = ctx.transforms().getGrooveSettingsCopy();
        stored = next.enabled != now.enabled || next.swing != now.swing || next.timing != now.timing
                 || next.velocity != now.velocity || next.random != now.random || next.quantize != now.quantize;
        if (stored)
        {
            ctx.transforms().setGrooveSettings (next);
        }
    }
    if (stored)
        ctx.transforms().noteRemoteGrooveChange();
    return RemoteAuditionResult::success();
}

RemoteAuditionResult MasterRemote::remoteStackLoad (const juce::File& file, int tempo,
                                                              const juce::String& key,
                                                              LoopbackCommandServer::StackLoadPlacement placement)
{
    using Kind = LoopbackCommandServer::StackLoadPlacement::Kind;
    // One bound serves rows and columns alike, so this relies on the grid having as many columns
    // as rows.
    const auto inGrid = [] (int i) { return i >= 0 && i < MasterStack::numStackRows; };

    // A cell request is exact: the file goes into that cell or the command fails, with no search
    // for another place.
    if (placement.kind == Kind::cell)
    {
        if (! inGrid (placement.row) || ! inGrid (placement.col))
            return RemoteAuditionResult::failure ("row/col out of range");
        if (remoteStack().loadPathIntoStackCell (placement.row, placement.col, file, tempo, key, {}) != 0)
        {
            auto refused = RemoteAuditionResult::failure ("cell load rejected");
            refused.state = stackLoadState ("rejected");
            return refused;
        }
        auto loaded = RemoteAuditionResult::success();
        loaded.state = stackLoadState ("loaded", placement.row, placement.col);
        return loaded;
    }

    if (placement.kind == Kind::row && ! inGrid (placement.row))
        return RemoteAuditionResult::failure ("row out of range");

    // A request that names no row starts at row 0. Even a named row is only a preference, since
    // the last argument leaves the placement unrestricted. The reply therefore reports placed.row
    // and placed.col: a file meant for a full row 2 may come back as loaded in row 0.
    const int preferredRow = placement.kind == Kind::row ? placement.row : 0;
    const auto placed = remoteStack().sendFileToStackRow (file, preferredRow, tempo, key, {}, false);
    if (placed.status == RemoteStackSeam::Placement::loaded)
    {
        auto loaded = RemoteAuditionResult::success();
        loaded.state = stackLoadState ("loaded", placed.row, placed.col);
        return loaded;
    }
    if (placed.status == RemoteStackSeam::Placement::stackFull)
    {
        auto full = RemoteAuditionResult::failure ("stack full");
        full.state = stackLoadState ("stack_full");
        return full;
    }
    // Both a full row and an unusable file end here, and the caller sees the same "rejected" for
    // either.
    auto failed = RemoteAuditionResult::failure ("placement failed");
    failed.state = stackLoadState ("rejected");
    return failed;
}

LoopbackCommandServer::GenerateResult MasterRemote::remoteGenerateVariations (
    const LoopbackCommandServer::GenerateRequest& request)
{
    LoopbackCommandServer::GenerateResult result;
    result.algorithmVersion = "v2.2.6";

    auto manager = createAlgorithmManagerWithAi (request.stopRequested);
    if (manager == nullptr)
    {
        result.status = "error";
        result.error = "algorithm manager unavailable";
        return result;
    }
    // A missing algorithm has its own status, so a caller can tell it from a failed run. It is
    // tested before the paths, so the output folder is not prepared for an algorithm that cannot
    // run.
    if (! manager->hasAlgorithm (request.algorithmId))
    {
        result.status = "model_unavailable";
        result.error = "algorithm not available: " + request.algorithmId;
        return result;
    }

    // The source and the output folder come from another program: the
    // generators would read and write there with this user's rights.
    juce::String refusal;
    // The order matters: the output folder is prepared only after the seed file has passed,
    // because || stops at the first failure. Whichever check fails leaves its reason in refusal.
    if (! RemoteGenerateInputs::checkSeedFile (request.seedPath, refusal)
        || ! RemoteGenerateInputs::prepareOutputFolder (request.outDir, refusal))
    {
        result.status = "error";
        result.error = refusal;
        return result;
    }

    // Stays a void var when the request gives neither value. Otherwise it holds only the keys that
    // were sent, so a count without a temperature adds no made-up temperature.
    juce::var parameters;
    if (request.count || request.temperature)
    {
        auto* object = new juce::DynamicObject();
        if (request.count)
            object->setProperty ("count", *request.count);
        if (request.temperature)
            object->setProperty ("temperature", *request.temperature);
        parameters = juce::var (object);
    }

    // The signed seed is reinterpreted as unsigned: -1 becomes 18446744073709551615. The cast back
    // for each variant turns that same number into -1 again, so the caller recognises a seed it
    // sent.
    const auto outcome = manager->generateAllVariations (request.seedPath.getFullPathName(), request.algorithmId,
                                                         (std::uint64_t) request.rngSeed, request.outDir, parameters);
    if (! outcome.success)
    {
        result.status = "error";
        result.error = outcome.error.isNotEmpty() ? outcome.error : juce::String ("generation failed");
        return result;
    }

    // The run as a whole succeeded, yet single variants may have failed; each carries its own
    // success and error. The index counts failed ones too, so it matches the position in
    // outcome.results.
    result.status = "generated";
    int index = 0;
    for (const auto& variation : outcome.results)
    {
        LoopbackCommandServer::GeneratedVariant variant;
        variant.path = variation.path;
        variant.label = variation.label;
        variant.index = index++;
        variant.rngSeed = (juce::int64) outcome.seed;
        variant.success = variation.success;
        variant.isNoop = variation.isNoOp;
        variant.error = variation.error;
        result.variants.push_back (std::move (variant));
    }
    return result;
}
