#include "analysis/rhythm/GrooveTemplate.h"

#include "foundation/VarNumbers.h"
#include "foundation/music/GrooveJitter.h"

#include <cmath>
#include <limits>

namespace
{
/** An amount given per quarter note, scaled to one step of the grid. The
    triplet grids divide rather than multiply by a rounded third or sixth, so
    whole multiples come out exact. */
double perGridStep (GrooveGrid grid, double perQuarter) noexcept
{
    switch (grid)
    {
        case 0: return perQuarter * 0.5;
        case 2: return perQuarter / 3.0;
        case 3: return perQuarter * 0.125;
        case 4: return perQuarter / 6.0;
        default: return perQuarter * 0.25;
    }
}
} // namespace

double grooveGridStepLength (GrooveGrid grid, int ticksPerQuarter) noexcept
{
    return perGridStep (grid, (double) ticksPerQuarter);
}

double gridStepsToBeats (GrooveGrid grid, int steps) noexcept
{
    return perGridStep (grid, (double) steps);
}

const GrooveStep* GrooveTemplate::stepAt (double time, int ticksPerQuarter) const noexcept
{
    if (lengthSteps <= 0 || steps.empty())
        return nullptr;

    const auto step = grooveGridStepLength (base, ticksPerQuarter);
    if (! (step > 0.0))
        return nullptr;

    // std::round rounds halves away from zero. A position that does not fit a
    // 32-bit index (or a time that is not a number) has no step.
    const auto position = std::round (time / step);
    if (! (std::abs (position) <= (double) std::numeric_limits<int>::max()))
        return nullptr;

    const auto k = positiveModulo ((int) position, lengthSteps);
    return k < (int) steps.size() ? &steps[(size_t) k] : nullptr;
}

juce::String writeGrooveTemplateJson (const GrooveTemplate& groove, const juce::String& name,
                                      const juce::String& sourceExt)
{
    juce::Array<juce::var> steps;
    steps.ensureStorageAllocated ((int) groove.steps.size());
    for (const auto& s : groove.steps)
    {
        auto step = std::make_unique<juce::DynamicObject>();
        step->setProperty ("offset", s.offset);
        step->setProperty ("vel", (double) s.velocity);
        steps.add (juce::var (step.release()));
    }

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", name);
    object->setProperty ("sourceExt", sourceExt);
    object->setProperty ("base", groove.base);
    object->setProperty ("lengthSteps", groove.lengthSteps);
    object->setProperty ("steps", steps);
    return juce::JSON::toString (juce::var (object.release()), false, 15);
}

namespace
{
// An integer read from JSON, clamped to lo..hi; what is no number reads as lo.
int clampedInt (const juce::var& v, int lo, int hi)
{
    return VarNumbers::clampedInt (v, lo, hi, lo);
}
} // namespace

GrooveTemplate readGrooveTemplateJson (const juce::var& value)
{
    GrooveTemplate groove;
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return groove;

    if (object->hasProperty ("base"))
        groove.base = clampedInt (object->getProperty ("base"), 0, 4);

    if (object->hasProperty ("lengthSteps"))
        groove.lengthSteps = clampedInt (object->getProperty ("lengthSteps"), 0, std::numeric_limits<int>::max());

    if (auto* steps = object->getProperty ("steps").getArray())
    {
        groove.steps.reserve ((size_t) steps->size());
        for (const auto& element : *steps)
        {
            GrooveStep step;
            if (auto* s = element.getDynamicObject())
            {
                if (s->hasProperty ("offset"))
                    step.offset = VarNumbers::doubleOr (s->getProperty ("offset"), 0.0);
                if (s->hasProperty ("vel"))
                    step.velocity = (float) VarNumbers::doubleOr (s->getProperty ("vel"), 1.0);
            }
            groove.steps.push_back (step);
        }
    }
    return groove;
}
