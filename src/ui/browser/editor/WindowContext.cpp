/*
 * Each answer comes from the seams when they supply one, otherwise from JUCE.
 */
#include "ui/browser/editor/WindowContext.h"

double WindowContext::nowMs() const
{
    return seams.clockMs ? seams.clockMs() : juce::Time::getMillisecondCounterHiRes();
}

bool WindowContext::isStandaloneApp() const
{
    return seams.forceStandalone || juce::JUCEApplicationBase::isStandaloneApp();
}
