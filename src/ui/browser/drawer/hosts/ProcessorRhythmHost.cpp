#include "ui/browser/drawer/hosts/ProcessorRhythmHost.h"

#include "analysis/transform/TransformChain.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "ui/inspector/audition/PreviewRules.h"

void ProcessorRhythmHost::auditionFile (const RhythmAuditionRequest& request)
{
    // The whole file loops, rounded to whole bars, untransformed, at the
    // stored tempo; no type text, so the automatic drum routing stays off
    // (the files carry their own channels).
    const TransformChain noTransforms;
    const MasterAudition::AuditionLoopRegion wholeFile { 0.0, 1.0, true };
    processor.audition().auditionFile (request.path, &noTransforms, request.startFraction,
                                       request.programs ? &*request.programs : nullptr, &wholeFile, true,
                                       request.launchMode, -1.0, request.takeover, request.forcedChannel, nullptr);
}

void ProcessorRhythmHost::stopPlayback()
{
    processor.audition().stopPlayback();
}

void ProcessorRhythmHost::seekAudition (double fraction)
{
    processor.audition().seekAudition (fraction);
}

RhythmPlaybackState ProcessorRhythmHost::playbackState()
{
    const auto state = processor.audition().getPlaybackState();
    return { state.playing, (double) state.progress, state.filePath };
}

int previewStartModeOf (CorvaneMasterProcessor& processor)
{
    auto& audition = processor.audition();
    auto& audio = processor.audioState();
    const auto transport = audio.readHostTransport();
    PreviewRules::StartModeInputs in;
    in.targetIsReceiver = audition.getOutputRoute() == 1;
    // A Receiver's clip is started by the host's clock while the host plays
    // (the follow tick hands it over), so it can wait for a beat or bar too.
    in.receiverFollowsHost = audio.isHostPlaying();
    in.dawSyncEnabled = audition.follow().getDawSyncEnabled();
    in.hostRunningWithTempo = transport.playing && transport.ppqValid && transport.bpm > 0.0;
    in.quantization = audition.getPlaybackQuantization();
    return PreviewRules::startMode (in);
}

int ProcessorRhythmHost::previewSyncMode()
{
    // The rule of the browser's own previews.
    return previewStartModeOf (processor);
}

RhythmAuditionRouting ProcessorRhythmHost::auditionRouting()
{
    auto& audition = processor.audition();
    return { audition.getAuditionOutputTarget(), audition.getAuditionGmDrums(), audition.getAuditionGmProgram() };
}

RhythmStackPlacement ProcessorRhythmHost::sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                              const juce::String& key, bool onlyThisRow)
{
    const auto placed = processor.stack().sendFileToStackRow (file, row, tempo, key, onlyThisRow);
    return { placed.row, placed.column, placed.status };
}

juce::StringArray ProcessorRhythmHost::stackRowLabels()
{
    return processor.stack().getStackRowLabels();
}

bool ProcessorRhythmHost::saveVariationToLibrary (const juce::File& file, const juce::String& name)
{
    return processor.library().saveVariationToLibrary (file.getFullPathName(), name);
}
