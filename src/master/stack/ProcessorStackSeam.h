#pragma once

// ProcessorStackSeam: what the processor's audition, transport-follow and
// remote code ask of the MidiStack engine. The processor owns one; until the
// engine is installed (setStackSeam) every operation does nothing and every
// query answers "nothing loaded, nothing playing", so a host start or stop
// leaves the stack alone instead of failing.
//
// Message thread. The processor calls the launch and generation queries
// under its stack lock (a recursive lock, so the engine may take it again).

#include "registry/RowSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>

class ProcessorStackSeam
{
public:
    static constexpr int numRows = 4;

    /** One stack row as the playback status reports it. */
    struct RowStatus
    {
        bool playing = false;      // playing under an active launch scope
        double position = 0.0;     // quarter notes into the row's clip
    };

    struct PlaybackStatus
    {
        std::array<RowStatus, numRows> rows {};
    };

    /** The stack's active launch: scope 0 none, 1 cell, 2 column, 3 all. */
    struct LaunchScope
    {
        int scope = 0;
        int row = -1;
        int column = -1;
    };

    /** Where a published clip starts playing and where it launches. */
    struct ClipPosition
    {
        double startPosition = 0.0;    // quarter notes into the clip
        double launchPosition = 0.0;   // host quarter notes
        bool valid = false;
    };

    virtual ~ProcessorStackSeam() = default;

    // Play and stop.
    virtual void stopStack() {}
    virtual void playStackAll() {}
    virtual bool hasLoadedStackCells() { return false; }
    /** Recomputes whether the scene starts with the next host start. */
    virtual void refreshStackPrearm() {}
    /** Starts a pre-armed scene; true when it did. */
    virtual bool commitPrearmedStackScene() { return false; }

    // Launches.
    /** Drops pending row launches whose time (high-resolution ms) has passed. */
    virtual void expireStackLaunches (double nowMs) { juce::ignoreUnused (nowMs); }
    /** Records a pending launch for the flagged rows; scope 1..4. */
    virtual void armStackLaunch (int scope, int row, int column, double launchPpq,
                                 const std::array<bool, numRows>& rows)
    {
        juce::ignoreUnused (scope, row, column, launchPpq, rows);
    }
    /** Hands a rendered row clip to the audio thread and the row's Receiver. */
    virtual void publishClipToSlot (int row, const RowSnapshot& clip, const ClipPosition& position)
    {
        juce::ignoreUnused (row, clip, position);
    }
    virtual PlaybackStatus getStackPlaybackStatus() { return {}; }

    // What a takeover of running rows captures.
    virtual LaunchScope getStackLaunchScope() { return {}; }
    /** Changed by every user launch or stop. */
    virtual juce::int64 getStackPlayGeneration() { return 0; }
    /** Copies the row's current clip, or the clip it had before a pending
        launch; true only when that clip plays a cell. */
    virtual bool copyPlayingRowClip (int row, RowSnapshot& out)
    {
        juce::ignoreUnused (row, out);
        return false;
    }
    virtual juce::uint64 nextStackClipGeneration() { return 0; }

    // What the remote command handlers ask of the stack.
    virtual bool sendFileToStackRow (const juce::String& path, int row)
    {
        juce::ignoreUnused (path, row);
        return false;
    }
    virtual bool loadPathIntoStackCell (const juce::String& path, int row, int column)
    {
        juce::ignoreUnused (path, row, column);
        return false;
    }
    virtual void rerenderPlayingStackRows() {}
};
