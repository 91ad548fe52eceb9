/*
 * Passes the Chord Fit panel's settings, record lookups and playback requests to the processor's
 * transforms, library and audition, and keeps no playback state of its own. Starting a file is the
 * one step that can be redirected, through startAudition; stopping, loop changes and the playing
 * length go to the processor's audition even then.
 */
#include "ui/browser/drawer/hosts/ProcessorChordFitHost.h"

#include "analysis/transform/TransformChain.h"
#include "audition/AuditionPlayer.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"

ChordFitSettings ProcessorChordFitHost::getChordFitSettings()
{
    return processor.transforms().getChordFitSettings();
}

void ProcessorChordFitHost::setChordFitSettings (const ChordFitSettings& settings)
{
    processor.transforms().setChordFitSettings (settings);
}

CorvaneDatabase::FileRecord ProcessorChordFitHost::getLibraryFileById (juce::int64 id)
{
    return processor.library().getLibraryFileById (id);
}

bool ProcessorChordFitHost::auditionFile (const juce::String& path, const LoopRegion& loop, double fileTempo)
{
    // Every step off: the file already holds its transform. From the start,
    // no programs, no bar-aligned length, the preview's launch mode, the
    // panel's tempo (-1: the file's own), no kept position, channel or file type.
    const TransformChain untransformed;
    // A disabled loop is still passed, with its flag false, rather than as a null pointer.
    const MasterAudition::AuditionLoopRegion region { loop.start, loop.end, loop.enabled };
    // Tested first because calling an empty std::function throws; without one the mode is 0.
    const int launchMode = previewStartMode ? previewStartMode() : 0;
    // Both branches must pass the same arguments in the same order, so a change to one belongs in
    // the other too.
    if (startAudition)
        return startAudition (path, &untransformed, 0.0, nullptr, &region, false, launchMode, fileTempo, false, 0, nullptr);
    return processor.audition().auditionFile (path, &untransformed, 0.0, nullptr, &region, false, launchMode, fileTempo,
                                              false, 0, nullptr);
}

void ProcessorChordFitHost::stopPlayback()
{
    processor.audition().stopPlayback();
}

void ProcessorChordFitHost::setAuditionLoopRegion (double start, double end)
{
    processor.audition().setAuditionLoopRegion (start, end);
}

void ProcessorChordFitHost::resetAuditionLoopRegion()
{
    processor.audition().resetAuditionLoopRegion();
}

double ProcessorChordFitHost::playingLengthBeats()
{
    return processor.audition().getAuditionPlayer().getPlaybackState().lengthBeats;
}

ChordFitPlaybackState ProcessorChordFitHost::toPanelState (const MasterAudition::PlaybackState& state)
{
    // Only progress is limited: 1.02 becomes 1.0 and -0.1 becomes 0.0. The values are matched by
    // position, so their order must follow ChordFitPlaybackState.
    return { state.playing, juce::jlimit (0.0f, 1.0f, state.progress), state.lengthBeats };
}
