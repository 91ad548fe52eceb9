/*
 * Measures an operation from construction to destruction and logs one line for the outermost
 * scope. Phase timers add their time to whichever scope holds the slot, so work timed inside a
 * nested scope counts towards the outer one.
 */
#include "ui/folders/tree/FolderOpTiming.h"

#include <cmath>

namespace
{
juce::String ms (double value)
{
    return juce::String ((juce::int64) std::llround (value));
}
} // namespace

FolderOpTiming::FolderOpTiming (Slot& s, juce::String op, juce::String d)
    : slot (s), operation (std::move (op)), detail (std::move (d)), start (s.clockMs()), nested (s.active != nullptr)
{
    // The nested flag was read before this, so a scope does not mistake itself for an outer one.
    if (! nested)
        slot.active = this;
}

FolderOpTiming::~FolderOpTiming()
{
    if (nested)
        return;
    slot.active = nullptr;
    juce::Logger::writeToLog (formatLine (operation, detail, slot.clockMs() - start, phases));
}

juce::String FolderOpTiming::formatLine (const juce::String& operation, const juce::String& detail, double totalMs,
                                         const std::array<double, numPhases>& p)
{
    const auto at = [&p] (Phase phase) { return p[(size_t) phase]; };
    auto line = "[timing] folder-op " + operation + " '" + detail + "' total=" + ms (totalMs)
                + " settings=" + ms (at (Phase::settings)) + " files=" + ms (at (Phase::files)) + " ms";
    // Compares the unrounded time: 99.6 prints as total=100 but gets no detail.
    if (totalMs < slowOperationMs)
        return line;

    // Sums settings and files too: total 150 with settings 20 and files 90 gives rest=40.
    // Overlapping phases can exceed the total, hence the floor at 0.
    double sum = 0.0;
    for (auto value : p)
        sum += value;
    return line + " | slow-detail exists=" + ms (at (Phase::exists)) + " probe=" + ms (at (Phase::probe))
           + " list=" + ms (at (Phase::list)) + " drumdb=" + ms (at (Phase::drumdb))
           + " emptyprobe=" + ms (at (Phase::emptyprobe)) + " watched=" + ms (at (Phase::watched))
           + " persist=" + ms (at (Phase::persist)) + " chips=" + ms (at (Phase::chips))
           + " rest=" + ms (std::max (0.0, totalMs - sum)) + " ms";
}

FolderOpPhaseTimer::FolderOpPhaseTimer (FolderOpTiming::Slot& s, FolderOpTiming::Phase p)
    : slot (s), timing (s.active), phase (p), start (s.clockMs())
{
}

FolderOpPhaseTimer::~FolderOpPhaseTimer()
{
    // If the scope ended first, its pointer is no longer in the slot and the time is dropped
    // instead of written to a dead object.
    if (timing != nullptr && slot.active == timing)
        timing->addPhase (phase, slot.clockMs() - start);
}
