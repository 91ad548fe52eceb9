// CorvaneMasterProcessor: the audition engine's side of the processor: the
// clock the audition player sees, the synthesiser warm-up hold.

#include "master/CorvaneMasterProcessor.h"

#include <cmath>

namespace
{
constexpr double launchMarginBeats = 1.0e-4;
}

double CorvaneMasterProcessor::nextLaunchBoundary (const TransportSnapshot& snapshot, bool bar) noexcept
{
    if (! snapshot.playing || ! snapshot.ppqValid)
        return 0.0;
    double unit = bar ? 4.0 : 1.0;
    if (snapshot.timeSigValid)
    {
        const double denominator = snapshot.denominator < 2 ? 1.0 : (double) snapshot.denominator;
        unit = bar ? snapshot.numerator * 4.0 / denominator : 4.0 / denominator;
    }
    if (! (unit > 0.0))
        return 0.0;
    const double origin = snapshot.barStartValid ? snapshot.barStartPpq : 0.0;
    const double threshold = snapshot.ppq + 2.0 * snapshot.blockBeats + launchMarginBeats;
    double boundary = origin + std::ceil ((threshold - origin) / unit) * unit;
    if (boundary <= threshold)
        boundary += unit;
    return boundary;
}

AuditionClock CorvaneMasterProcessor::makeAuditionClockRealTime (const TransportSnapshot& host,
                                                                 const TransportSnapshot& launch,
                                                                 bool useLaunchView) const noexcept
{
    AuditionClock c;
    c.hostPlaying = host.playing ? 1 : 0;
    c.transportRunning = c.hostPlaying;
    c.hostPositionValid = host.ppqValid ? 1 : 0;
    c.hostStartPpq = host.ppq;
    c.hostEndPpq = host.ppq + host.blockBeats;
    c.hostNextBarPpq = nextLaunchBoundary (host, true);
    c.hostNextBeatPpq = nextLaunchBoundary (host, false);
    c.useLaunchView = useLaunchView ? 1 : 0;
    c.launchIsInternalClock = useLaunchView && launch.internal ? 1 : 0;
    c.launchPlaying = launch.playing ? 1 : 0;
    c.launchStartPpq = launch.ppq;
    c.launchEndPpq = launch.ppq + launch.blockBeats;
    c.launchNextBarPpq = nextLaunchBoundary (launch, true);
    c.launchNextBeatPpq = nextLaunchBoundary (launch, false);
    return c;
}

bool CorvaneMasterProcessor::auditionAdvancesRealTime (int renderMode) noexcept
{
    // The built-in synthesiser is not part of this build: it is never ready,
    // so an audition meant for it is held at its start.
    if (renderMode == 2)
    {
        audio.diagnostics.skippedSynthBlocks.fetch_add (1);
        warmupHoldBlocks.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    return true;
}
