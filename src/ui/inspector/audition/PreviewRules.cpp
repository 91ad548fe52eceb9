/*
 * Decides loop snapping and preview start; loopSnapBeats gives 0 when no length is known, and
 * snapToBeats then leaves the position alone.
 */
#include "ui/inspector/audition/PreviewRules.h"

#include <cmath>

namespace PreviewRules
{
double loopSnapBeats (bool selectedIsActiveClip, double clipBeats, double patternBeats) noexcept
{
    if (selectedIsActiveClip && clipBeats > 0.0)
        return clipBeats;
    return patternBeats > 0.0 ? patternBeats : 0.0;
}

double snapToBeats (double x, double beats) noexcept
{
    // The negated test also catches a NaN length, which `beats <= 0.0` would let through.
    if (! (beats > 0.0))
        return x;
    // With 8 beats, 0.4 becomes 3.2, rounds to 3 and returns 0.375.
    return juce::jlimit (0.0, 1.0, std::round (x * beats) / beats);
}

int startMode (const StartModeInputs& in) noexcept
{
    if (in.targetIsReceiver && ! in.receiverFollowsHost)
        return 0;
    if (! in.dawSyncEnabled || ! in.hostRunningWithTempo)
        return 0;
    return in.quantization == 1 ? 1 : 2;
}

juce::String patternColumnTitle (bool anyTransformOn)
{
    return anyTransformOn ? TRANS ("Pattern (raw)") : TRANS ("Pattern");
}
} // namespace PreviewRules
