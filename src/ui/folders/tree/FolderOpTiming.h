#pragma once

// A scoped stopwatch for folder-tree operations on the message thread. The
// outermost live scope is registered in the window's slot; scopes opened
// while one is registered are nested and write nothing. At its end the
// outermost scope logs
//   "[timing] folder-op <operation> '<detail>' total=T settings=S files=F ms"
// and, when T is 100 ms or more, the phase breakdown
//   " | slow-detail exists=.. probe=.. list=.. drumdb=.. emptyprobe=..
//    watched=.. persist=.. chips=.. rest=.. ms"
// (rest = T minus all phases, at least 0; every number rounded to whole ms).
// Phases are fed by FolderOpPhaseTimer. Message thread only.

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

class FolderOpTiming
{
public:
    enum class Phase
    {
        exists,
        probe,
        list,
        drumdb,
        emptyprobe,
        watched,
        persist,
        settings,
        chips,
        files
    };
    static constexpr int numPhases = 10;
    static constexpr double slowOperationMs = 100.0;

    /** The window's active-timing slot and its clock (milliseconds). */
    struct Slot
    {
        FolderOpTiming* active = nullptr;
        std::function<double()> clockMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    };

    FolderOpTiming (Slot& slot, juce::String operation, juce::String detail);
    ~FolderOpTiming();

    void addPhase (Phase phase, double ms) noexcept { phases[(size_t) phase] += ms; }

    static juce::String formatLine (const juce::String& operation, const juce::String& detail, double totalMs,
                                    const std::array<double, numPhases>& phaseMs);

private:
    Slot& slot;
    const juce::String operation, detail;
    const double start;
    const bool nested;
    std::array<double, numPhases> phases {};

    JUCE_DECLARE_NON_COPYABLE (FolderOpTiming)
};

/** Adds its lifetime to one phase of the registered scope, if any. */
class FolderOpPhaseTimer
{
public:
    FolderOpPhaseTimer (FolderOpTiming::Slot& slot, FolderOpTiming::Phase phase);
    ~FolderOpPhaseTimer();

private:
    FolderOpTiming::Slot& slot;
    FolderOpTiming* const timing;
    const FolderOpTiming::Phase phase;
    const double start;

    JUCE_DECLARE_NON_COPYABLE (FolderOpPhaseTimer)
};
