#pragma once

// DawTransportEdgeDetector: turns the host's playing flag, sampled by the
// 100 ms transport-follow tick, into START and STOP edges and decides what
// each edge does. A host that stops for less than 0.25 s (a loop jump, a
// short stall) keeps counting as running, so it gives no STOP edge.
//
// Message thread only (the tick); no state is shared.

#include <cstdint>

struct DawTransportDecision
{
    enum Action : int { none = 0, start = 1, stop = 2 };
    enum Edge : int { noEdge = 0, startEdge = 1, stopEdge = 2 };
    enum Kind : int { noKind = 0, autoFollowOff = 1, syncOff = 2, takeover = 3 };

    int action = none;
    int edge = noEdge;
    int kind = noKind;
    bool held = false;
};

class DawTransportEdgeDetector
{
public:
    static constexpr double holdSeconds = 0.25;

    DawTransportDecision update (bool playing, double nowSeconds, bool syncOn, bool autoFollowOn,
                                 bool localPlaybackRunning) noexcept;
    void reset() noexcept { *this = DawTransportEdgeDetector {}; }

    bool isActive() const noexcept { return active; }

private:
    bool raw = false;
    bool latched = false;
    bool active = false;
    bool followArmed = false;
    double changedAt = 0.0;
};
