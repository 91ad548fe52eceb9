/*
 * Each tick first smooths the host's playing flag into a held state, then compares that with the
 * active state to find an edge. The two switches and local playback then decide whether the result
 * carries an action or only a kind.
 */
#include "master/audio/DawTransportEdgeDetector.h"

DawTransportDecision DawTransportEdgeDetector::update (bool playing, double nowSeconds, bool syncOn, bool autoFollowOn,
                                                       bool localPlaybackRunning) noexcept
{
    DawTransportDecision d;

    if (playing != raw)
    {
        changedAt = nowSeconds;
        raw = playing;
    }

    if (playing)
    {
        latched = true;
        d.held = true;
    }
    else if (latched)
    {
        // Time runs from the tick that first saw the stop: seen at 10.0 s, a tick at 10.2 still
        // holds, while one at 10.25 drops the latch and gives the stop edge.
        d.held = nowSeconds - changedAt < holdSeconds;
        if (! d.held)
            latched = false;
    }

    const bool armedNow = syncOn && autoFollowOn;
    const bool rising = armedNow && ! followArmed;
    // Stored on every tick, edge or not, so switches left on count as rising only once and a host
    // that keeps playing triggers no repeated start.
    followArmed = armedNow;

    // With local playback running a start would fight it: the takeover
    // (kind 3) hands the running rows to the host clock instead.
    auto startOrTakeover = [&]
    {
        if (localPlaybackRunning)
            d.kind = DawTransportDecision::takeover;
        else
            d.action = DawTransportDecision::start;
    };

    if (d.held && ! active)
    {
        active = true;
        d.edge = DawTransportDecision::startEdge;
        if (! autoFollowOn)
        {
            if (syncOn)
                d.kind = DawTransportDecision::autoFollowOff;
        }
        else if (! syncOn)
            d.kind = DawTransportDecision::syncOff;
        else
            startOrTakeover();
    }
    else if (d.held)
    {
        // Both switches turned on while the host already plays.
        if (rising && playing)
            startOrTakeover();
    }
    else if (active)
    {
        active = false;
        d.edge = DawTransportDecision::stopEdge;
        if (syncOn && autoFollowOn)
            d.action = DawTransportDecision::stop;
        else if (autoFollowOn)
            d.kind = DawTransportDecision::syncOff;
        else if (syncOn)
            d.kind = DawTransportDecision::autoFollowOff;
    }
    return d;
}
