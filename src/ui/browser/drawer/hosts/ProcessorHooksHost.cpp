#include "ui/browser/drawer/hosts/ProcessorHooksHost.h"

#include "analysis/transform/TransformChain.h"
#include "master/CorvaneMasterProcessor.h"

void ProcessorHooksHost::auditionFile (const HooksAuditionRequest& request)
{
    if (processor == nullptr)
        return;
    // The card's file already is what the user should hear: a chain with
    // every step off, so the live transforms are not applied twice.
    const TransformChain none;
    const MasterAudition::AuditionLoopRegion loop { request.loopStart, request.loopEnd, request.loopEnabled };
    // A card is a part of the selected file: it plays at that file's tempo.
    processor->audition().auditionFile (request.path, &none, 0.0, nullptr, &loop, request.barAlignedLength,
                                        request.startMode, -1.0, false, 0, nullptr);
}

void ProcessorHooksHost::stopPlayback()
{
    if (processor != nullptr)
        processor->audition().stopPlayback();
}

HooksPlaybackState ProcessorHooksHost::playbackState()
{
    return processor != nullptr ? toPanelState (processor->audition().getPlaybackState()) : HooksPlaybackState {};
}

void ProcessorHooksHost::setAuditionLoopRegion (double start, double end)
{
    if (processor != nullptr)
        processor->audition().setAuditionLoopRegion (start, end);
}

void ProcessorHooksHost::clearAuditionLoopRegion()
{
    if (processor != nullptr)
        processor->audition().resetAuditionLoopRegion();
}

HooksPlaybackState ProcessorHooksHost::toPanelState (const MasterAudition::PlaybackState& state)
{
    HooksPlaybackState out;
    out.playing = state.playing;
    out.active = state.active;
    out.libraryId = state.dbId >= 0 ? state.dbId : state.fileDbId;
    out.progress = state.progress;
    out.lengthBeats = state.lengthBeats;
    out.filePath = state.filePath;
    return out;
}
