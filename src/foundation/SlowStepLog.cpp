/*
 * Compares the unrounded elapsed time with the threshold: at 50 ms, a step of 49.6 logs nothing
 * although it rounds to 50.
 */
#include "foundation/SlowStepLog.h"

SlowStepLog::SlowStepLog (juce::String stepName, double threshold, Clock clockToUse)
    : name (std::move (stepName)), thresholdMs (threshold), clock (clockToUse), startMs (clock())
{
}

SlowStepLog::~SlowStepLog()
{
    const auto elapsed = clock() - startMs;
    if (elapsed >= thresholdMs)
        juce::Logger::writeToLog ("[timing] " + name + " " + formatRoundedMs (elapsed) + " ms");
}
