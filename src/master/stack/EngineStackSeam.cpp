/*
 * Translates the seam's calls into calls on the stack and its engine. Most pass straight through;
 * the others convert between the two sides' conventions: a launch and start position become a loop
 * anchor, the engine's anchors and the transport clock become row positions, and status codes
 * become booleans. It keeps no play state of its own, so answers come from the engine or the clock
 * at the time of the call.
 */
#include "master/stack/EngineStackSeam.h"

#include "master/audio/ProcessorAudioState.h"
#include "master/stack/MasterStack.h"

#include <cmath>

void EngineStackSeam::stopStack() { owner.getStackEngine().stopStack(); }
void EngineStackSeam::playStackAll() { owner.getStackEngine().playStackAll(); }
bool EngineStackSeam::hasLoadedStackCells() { return owner.getStackEngine().hasLoadedStackCells(); }
void EngineStackSeam::refreshStackPrearm() { owner.getStackEngine().refreshStackPrearm(); }
bool EngineStackSeam::commitPrearmedStackScene() { return owner.getStackEngine().commitPrearmedStackScene(); }

// The engine measures launches on the launch clock, not in milliseconds: a
// launch has passed when the last block began at or after its position.
void EngineStackSeam::expireStackLaunches (double) { owner.expireStackLaunches(); }

void EngineStackSeam::armStackLaunch (int scope, int row, int column, double launchPpq, const std::array<bool, numRows>& rows)
{
    owner.getStackEngine().registerPendingLaunches (scope, row, column, launchPpq, rows);
}

void EngineStackSeam::publishClipToSlot (int row, const RowSnapshot& clip, const ClipPosition& position)
{
    // The anchor is the clock position at which the clip's own beat 0 falls. A clip launched at 32
    // from beat 4 gets 32 - 4 = 28, so at 32 it is 4 beats in. An invalid position leaves the
    // optional empty.
    std::optional<ClipAnchor> anchor;
    if (position.valid)
        anchor = ClipAnchor { clip.length, position.launchPosition - position.startPosition, 0 };
    owner.getStackEngine().publishClipToSlot (row, clip, anchor);
}

ProcessorStackSeam::PlaybackStatus EngineStackSeam::getStackPlaybackStatus()
{
    PlaybackStatus status;
    const auto records = owner.getStackEngine().getStackPlaybackStatus();
    const auto clock = audio.readEffectiveTransport();
    for (int r = 0; r < numRows; ++r)
    {
        const auto& record = records[(size_t) r];
        auto& row = status.rows[(size_t) r];
        row.playing = record.audible;
        if (record.audible && record.loopQuarters > 0.0 && clock.ppqValid && std::isfinite (clock.ppq))
        {
            // fmod keeps the dividend's sign, so a clock before the anchor gives a negative
            // remainder. With a 4 beat loop anchored at 8, clock 21 gives 1, while clock 6 gives
            // -2, which is wrapped to 2.
            const double into = std::fmod (clock.ppq - record.anchorPpq, record.loopQuarters);
            row.position = into < 0.0 ? into + record.loopQuarters : into;
        }
    }
    return status;
}

ProcessorStackSeam::LaunchScope EngineStackSeam::getStackLaunchScope()
{
    auto& engine = owner.getStackEngine();
    return { engine.getScope(), engine.getScopeRow(), engine.getScopeColumn() };
}

juce::int64 EngineStackSeam::getStackPlayGeneration() { return owner.getStackEngine().getRevision(); }

bool EngineStackSeam::copyPlayingRowClip (int row, RowSnapshot& out)
{
    auto& engine = owner.getStackEngine();
    // While a launch waits on the row, its baseline is taken in place of the published snapshot.
    // The clip is copied out even when the result is false, so a caller must test the result
    // before using it.
    const auto launch = engine.getPendingLaunch (row);
    if (launch.pending && launch.baseline != nullptr)
        out = *launch.baseline;
    else
        out = *engine.getPublishedSnapshot (row);
    return out.playable != 0 && out.cellId != 0;
}

juce::uint64 EngineStackSeam::nextStackClipGeneration() { return owner.nextStackSnapshotId(); }

// Remote paths are outside input: only an absolute path names a file.
bool EngineStackSeam::sendFileToStackRow (const juce::String& path, int row)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    return owner.sendFileToStackRow (juce::File (path), row, 0, {}, false).status == StackPlacementResult::placed;
}

bool EngineStackSeam::loadPathIntoStackCell (const juce::String& path, int row, int column)
{
    if (! juce::File::isAbsolutePath (path))
        return false;
    // The stack reports success as 0, hence the comparison; the row and column also come before
    // the path there.
    return owner.loadPathIntoStackCell (row, column, juce::File (path), 0, {}, 0.0, 0.0) == 0;
}

void EngineStackSeam::rerenderPlayingStackRows() { owner.rerenderPlayingStackRows(); }
