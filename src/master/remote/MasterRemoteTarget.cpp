#include "master/remote/MasterRemoteTarget.h"

#include "master/CorvaneMasterProcessor.h"
#include "registry/SessionRegistry.h"

void MasterRemoteTarget::playStackCell (int row, int col) { processor.playStackCell (row, col); }
void MasterRemoteTarget::playStackColumn (int col) { processor.playStackColumn (col); }
void MasterRemoteTarget::playStackAll() { processor.playStackAll(); }
void MasterRemoteTarget::stopStack() { processor.stopStack(); }
void MasterRemoteTarget::clearStackCell (int row, int col) { processor.clearStackCell (row, col); }
void MasterRemoteTarget::clearStackRow (int row) { processor.clearStackRow (row); }
void MasterRemoteTarget::clearStackColumn (int col) { processor.clearStackColumn (col); }
void MasterRemoteTarget::clearAllStackCells() { processor.clearAllStackCells(); }

bool MasterRemoteTarget::isStackChordFitEnabled() { return processor.isStackChordFitEnabled(); }
void MasterRemoteTarget::setStackKeyFitAnchor (int row) { processor.setStackKeyFitAnchor (row); }
void MasterRemoteTarget::setStackChordFitEnabled (bool enabled) { processor.setStackChordFitEnabled (enabled); }

int MasterRemoteTarget::getKeyFitAnchorRow() { return processor.getKeyFitAnchorRow(); }

RemoteKeyFitAnchor MasterRemoteTarget::resolveKeyFitAnchor (int mode, int column)
{
    const auto model = processor.getStackModelCopy();
    auto hasClipAt = [&model, mode, column] (int row) {
        const int col = mode == 2 ? column : model.getActiveVariation (row);
        return col >= 0 && col < MidiStackModel::numColumns && model.cellAt (row, col).state != 0;
    };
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
    return processor.selectAuditionReceiver (uuid);
}

void MasterRemoteTarget::stopPlayback() { processor.stopPlayback(); }

void MasterRemoteTarget::seekAudition (double position) { processor.getAuditionPlayer().seekTo (position); }

int MasterRemoteTarget::getAuditionOutputTarget() { return processor.getAuditionOutputTarget(); }

juce::String MasterRemoteTarget::getAuditionReceiverUuid() { return processor.getAuditionReceiverUuid(); }

std::vector<RemoteReceiver> MasterRemoteTarget::listAuditionReceivers()
{
    std::vector<RemoteReceiver> receivers;
    for (const auto& bound : processor.ensureSessionRegistry().listBoundReceivers (processor.getSessionKey()))
        receivers.push_back ({ bound.uuid, bound.displayName, bound.slot });
    return receivers;
}

RemotePlaybackState MasterRemoteTarget::getPlaybackState()
{
    RemotePlaybackState state;
    const auto player = processor.getAuditionPlayer().getPlaybackState();
    state.active = player.active;
    state.receiverOffline = processor.isAuditionReceiverOffline();
    return state;
}

int MasterRemoteTarget::getAuditionGmProgram() { return processor.getAuditionGmProgram(); }

double MasterRemoteTarget::getAuditionTempo()
{
    const auto bpm = processor.getCustomInternalGmBpm();
    return bpm > 0.0 ? bpm : 120.0;
}

RemoteStackSnapshot MasterRemoteTarget::getStackGridSnapshot()
{
    const auto model = processor.getStackModelCopy();
    bool anySolo = false;
    for (int r = 0; r < MidiStackModel::numRows; ++r)
        anySolo = anySolo || model.isRowSoloed (r);

    RemoteStackSnapshot snapshot;
    for (int r = 0; r < MidiStackModel::numRows; ++r)
    {
        auto& row = snapshot.rows[(size_t) r];
        row.label = model.getRowLabel (r);
        row.activeVariation = model.getActiveVariation (r);
        row.silenced = model.isRowMuted (r) || (anySolo && ! model.isRowSoloed (r));
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            row.cells[(size_t) c] = model.cellAt (r, c);
    }
    return snapshot;
}

GrooveSettings MasterRemoteTarget::getGrooveSettingsCopy() { return processor.getGrooveSettingsCopy(); }
juce::String MasterRemoteTarget::getGroovePresetName() { return processor.getGroovePresetName(); }
bool MasterRemoteTarget::isGroovePresetDirty() { return processor.isGroovePresetDirty(); }
KeyShiftSettings MasterRemoteTarget::getKeyShiftSettings() { return processor.getKeyShiftSettings(); }

void MasterRemoteTarget::installCommandHandlers (LoopbackCommandServer::Dispatchers& d)
{
    auto* p = &processor;
    d.play = [p] (const juce::File& file) { return p->remotePlayFile (file); };
    d.setOutput = [p] (const juce::String& mode) { return p->remoteSetOutput (mode); };
    d.setKeyShift = [p] (const LoopbackCommandServer::KeyShiftPatch& patch) { return p->remotePatchKeyShift (patch); };
    d.setGroove = [p] (const LoopbackCommandServer::GroovePatch& patch) { return p->remotePatchGroove (patch); };
    d.stackLoad = [p] (const juce::File& file, int tempo, const juce::String& key,
                       LoopbackCommandServer::StackLoadPlacement placement) {
        return p->remoteStackLoad (file, tempo, key, placement);
    };
    d.generateVariations = [] (const LoopbackCommandServer::GenerateRequest& request) {
        return CorvaneMasterProcessor::remoteGenerateVariations (request);
    };
}
