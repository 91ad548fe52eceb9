/*
 * Answers the remote server's queries and simple commands by passing them to the processor's
 * stack, audition, routing and transform parts, reached through the shared context. Larger
 * commands go to MasterRemote instead, through the handlers that installCommandHandlers puts into
 * the server's dispatch table. Queries about the grid, the playback and the receivers copy engine
 * state into plain records, so the server works on values and not on live engine objects.
 * Readiness and the reasons for silence are mostly MasterRemote's to decide, which keeps one
 * answer for queries and commands.
 */
#include "master/remote/MasterRemoteTarget.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/music/SoundBlockTexts.h"
#include "master/MasterContext.h"
#include "master/controller/MasterController.h"
#include "master/audition/MasterAudition.h"
#include "master/remote/MasterRemote.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "registry/SessionRegistry.h"

bool MasterRemoteTarget::hasMidiInputAdapter() const
{
    // The controller part and its adapter can each be absent, so both are tested, in this order.
    return ctx.parts.controller != nullptr && ctx.parts.controller->getAdapter() != nullptr;
}

void MasterRemoteTarget::handleIncomingMidiMessage (const juce::MidiMessage& message)
{
    // Without a controller or an adapter the message is dropped and the caller is not told;
    // hasMidiInputAdapter() is the way to find out beforehand.
    if (ctx.parts.controller != nullptr)
        if (auto* adapter = ctx.parts.controller->getAdapter())
            adapter->handleMessage (message);
}

juce::String MasterRemoteTarget::whyStackLaunchWouldBeSilent()
{
    // Asks only whether an audio device runs. The state of the audition's chosen output plays no
    // part, unlike in whyAuditionWouldBeSilent().
    return soundBlockEnglishMessage (ctx.audition().whyNoAudioDeviceRuns());
}

juce::String MasterRemoteTarget::whyNotReadyYet (Readiness kind) { return remote.whyNotReadyYet (kind); }
juce::String MasterRemoteTarget::whyAuditionWouldBeSilent() { return remote.whyAuditionWouldBeSilent(); }

void MasterRemoteTarget::playStackCell (int row, int col) { ctx.stack().playStackCell (row, col); }
void MasterRemoteTarget::playStackColumn (int col) { ctx.stack().playStackColumn (col); }
void MasterRemoteTarget::playStackAll() { ctx.stack().playStackAll(); }
void MasterRemoteTarget::stopStack() { ctx.stack().stopStack(); }
void MasterRemoteTarget::clearStackCell (int row, int col) { ctx.stack().clearStackCell (row, col); }
void MasterRemoteTarget::clearStackRow (int row) { ctx.stack().clearStackRow (row); }
void MasterRemoteTarget::clearStackColumn (int col) { ctx.stack().clearStackColumn (col); }
void MasterRemoteTarget::clearAllStackCells() { ctx.stack().clearAllStackCells(); }

bool MasterRemoteTarget::isStackChordFitEnabled() { return ctx.transforms().isStackChordFitEnabled(); }
void MasterRemoteTarget::setStackKeyFitAnchor (int row) { ctx.stack().setStackKeyFitAnchor (row); }
// The flag is read from the transform settings but changed through the stack, so a change goes by
// way of the engine that uses it.
void MasterRemoteTarget::setStackChordFitEnabled (bool enabled) { ctx.stack().setStackChordFitEnabled (enabled); }

int MasterRemoteTarget::getKeyFitAnchorRow() { return ctx.stack().getKeyFitAnchorRow(); }

RemoteKeyFitAnchor MasterRemoteTarget::resolveKeyFitAnchor (int mode, int column)
{
    // All tests below use this one copy, so a clip that is added or cleared meanwhile cannot make
    // them disagree.
    const auto model = ctx.stack().getStackModelCopy();
    auto hasClipAt = [&model, mode, column] (int row) {
        // Mode 2 looks at the given column in every row; any other mode looks at each row's own
        // active variation. The range test comes before cellAt, so a negative or too large column
        // counts as no clip.
        const int col = mode == 2 ? column : model.getActiveVariation (row);
        return col >= 0 && col < MidiStackModel::numColumns && model.cellAt (row, col).state != 0;
    };
    // The selected row wins if it is 1 to 3 and holds a clip; row 0 is not accepted. Otherwise row
    // 2 is tried, then row 3. With row 1 selected but empty and clips in 2 and 3, the answer is 2.
    // With row 3 selected and a clip only in row 1, no row is found, since the fallback leaves row
    // 1 out.
    const int selected = model.getKeyFitAnchorRow();
    if (selected >= 1 && selected <= 3 && hasClipAt (selected))
        return { true, selected };
    for (const int row : { 2, 3 })
        if (hasClipAt (row))
            return { true, row };
    return {};
}

bool MasterRemoteTarget::selectAuditionReceiver (const juce::String& uuid)
{
    return ctx.routing().selectAuditionReceiver (uuid);
}

void MasterRemoteTarget::stopPlayback() { ctx.audition().stopPlayback(); }

void MasterRemoteTarget::seekAudition (double position) { ctx.audition().getAuditionPlayer().seekTo (position); }

int MasterRemoteTarget::getAuditionOutputTarget() { return ctx.audition().getAuditionOutputTarget(); }

juce::String MasterRemoteTarget::getAuditionReceiverUuid() { return ctx.routing().getAuditionReceiverUuid(); }

std::vector<RemoteReceiver> MasterRemoteTarget::listAuditionReceivers()
{
    std::vector<RemoteReceiver> receivers;
    // Lists the receivers bound under the routing's current session key; those of other sessions
    // do not appear.
    for (const auto& bound : ctx.registry.ensureSessionRegistry().listBoundReceivers (ctx.routing().getSessionKey()))
        receivers.push_back ({ bound.uuid, bound.displayName, bound.slot });
    return receivers;
}

RemotePlaybackState MasterRemoteTarget::getPlaybackState()
{
    // A remote client is told the player plays whenever it sounds a clip, a
    // library clip or a file; it has an active clip also while one waits for
    // its launch point. (The player's own "active" means a library clip.)
    const auto audition = ctx.audition().getPlaybackState();
    RemotePlaybackState state;
    state.playing = audition.playing;
    // While a clip waits for its launch point, playing is false and active is true. A negative
    // dbId marks a clip played from a file, so 0 still counts as a library clip.
    state.active = audition.playing || audition.launchPending;
    state.fileClip = audition.dbId < 0;
    state.progress = audition.progress;
    state.sourcePath = audition.filePath;
    state.receiverOffline = audition.receiverOffline != 0;
    return state;
}

int MasterRemoteTarget::getAuditionGmProgram() { return ctx.audition().getAuditionGmProgram(); }

double MasterRemoteTarget::getAuditionTempo()
{
    // A tempo of 0 or below counts as not set and is reported as 120.
    const auto bpm = ctx.audition().getCustomInternalGmBpm();
    return bpm > 0.0 ? bpm : 120.0;
}

RemoteStackSnapshot MasterRemoteTarget::getStackGridSnapshot()
{
    RemoteStackSnapshot snapshot;
    // One hold of the stack lock makes the grid one picture.
    const auto picture = ctx.stack().takeStackPicture();
    const auto& model = picture.model;
    // Has to be known before the rows are filled in: a solo on the last row already silences the
    // first.
    bool anySolo = false;
    for (int r = 0; r < MidiStackModel::numRows; ++r)
        anySolo = anySolo || model.isRowSoloed (r);

    const int scope = picture.scope;
    snapshot.columnLaunch = scope == StackScope::column;
    // Only a column or a cell launch has one column to name; every other scope reports -1.
    snapshot.playingCol = scope == StackScope::column || scope == StackScope::cell ? picture.scopeColumn : -1;
    for (int r = 0; r < MidiStackModel::numRows; ++r)
    {
        auto& row = snapshot.rows[(size_t) r];
        row.label = model.getRowLabel (r);
        row.activeVariation = model.getActiveVariation (r);
        // Mute outweighs solo: a row with both is silenced. If only row 2 is soloed, row 0 is
        // silenced without being muted itself.
        row.silenced = model.isRowMuted (r) || (anySolo && ! model.isRowSoloed (r));
        row.liveCol = picture.liveColumn[(size_t) r];
        row.playing = row.liveCol >= 0;
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            row.cells[(size_t) c] = model.cellAt (r, c);
    }
    return snapshot;
}

GrooveSettings MasterRemoteTarget::getGrooveSettingsCopy() { return ctx.transforms().getGrooveSettingsCopy(); }
juce::String MasterRemoteTarget::getGroovePresetName() { return ctx.transforms().getGroovePresetName(); }
bool MasterRemoteTarget::isGroovePresetDirty() { return ctx.transforms().isGroovePresetDirty(); }
KeyShiftSettings MasterRemoteTarget::getKeyShiftSettings() { return ctx.transforms().getKeyShiftSettings(); }

void MasterRemoteTarget::installCommandHandlers (LoopbackCommandServer::Dispatchers& d)
{
    // The handlers keep this plain pointer, so they must not be called once MasterRemote is gone.
    // Its destructor therefore drops the remote control first.
    auto* p = &remote;
    d.play = [p] (const juce::File& file) { return p->remotePlayFile (file); };
    d.setOutput = [p] (const juce::String& mode) { return p->remoteSetOutput (mode); };
    d.setKeyShift = [p] (const LoopbackCommandServer::KeyShiftPatch& patch) { return p->remotePatchKeyShift (patch); };
    d.setGroove = [p] (const LoopbackCommandServer::GroovePatch& patch) { return p->remotePatchGroove (patch); };
    d.stackLoad = [p] (const juce::File& file, int tempo, const juce::String& key,
                       LoopbackCommandServer::StackLoadPlacement placement) {
        return p->remoteStackLoad (file, tempo, key, placement);
    };
    // Captures nothing, because the function is static and works from the request alone.
    d.generateVariations = [] (const LoopbackCommandServer::GenerateRequest& request) {
        return MasterRemote::remoteGenerateVariations (request);
    };
}
