#pragma once

// What the caller of AuditionPlayer::renderBlock knows about the timeline of
// one block, in quarter notes. Two views: the host's, and a launch view the
// Radude substitutes (its own clock) while the host is stopped. Launch points
// are computed by the caller: the next bar or beat at least two block lengths
// plus 1e-4 quarter note after the block's start, 0 when unknown.

#include <cstdint>

struct AuditionClock
{
    std::uint8_t hostPlaying = 0;
    std::uint8_t transportRunning = 0;    // starts TransportStart clips; the Radude passes hostPlaying
    std::uint8_t hostPositionValid = 0;
    double hostStartPpq = 0.0;            // the block's first sample
    double hostEndPpq = 0.0;              // one sample past its last
    double hostNextBarPpq = 0.0;
    double hostNextBeatPpq = 0.0;

    std::uint8_t launchPlaying = 0;
    std::uint8_t useLaunchView = 0;
    std::uint8_t launchIsInternalClock = 0;
    double launchStartPpq = 0.0;
    double launchEndPpq = 0.0;
    double launchNextBarPpq = 0.0;
    double launchNextBeatPpq = 0.0;
};

/** What AuditionPlayer::getPlaybackState reports; fields may come from two
    different blocks. */
struct AuditionPlayerState
{
    bool active = false;          // a library clip plays and no stop is asked
    bool playing = false;         // plays, or waits for a beat or bar
    std::int64_t dbId = -1;
    double positionBeats = 0.0;
    double lengthBeats = 0.0;
    bool launchPending = false;
    std::int64_t launchDbId = -1;
    int launchMode = 0;
    bool drumRouted = false;
    int program = -1;
};

/** The last realignment of a song-locked clip to the host position. */
struct AuditionSyncInfo
{
    int count = 0;
    double expectedPpq = 0.0;
    double hostPpq = 0.0;
};
