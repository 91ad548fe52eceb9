#include "services/UsageMetrics.h"

#include "foundation/CorvaneSettings.h"

namespace
{
/** "granted", "denied" or "unset"; any other stored text counts as "unset". */
juce::String readConsent()
{
    const auto value = CorvaneSettings().load()["usageConsent"].toString();
    return (value == "granted" || value == "denied") ? value : juce::String ("unset");
}
} // namespace

UsageMetrics::~UsageMetrics() { CorvaneActivity::removeSink (this); }

UsageMetrics& UsageMetrics::getInstance()
{
    static UsageMetrics instance;
    return instance;
}

void UsageMetrics::initSession (const juce::String& version, const juce::String& osName,
                                const juce::String& wrapper, const juce::String& host)
{
    appVersion = version;
    os = osName;
    dawWrapper = wrapper;
    hostToken = host;

    countingEnabled = readConsent() != "denied";
    CorvaneActivity::addSink (this);
}

void UsageMetrics::onEvent (const CorvaneActivity::Event& event, juce::int64)
{
    const auto key = CorvaneActivity::categoryName (event.category) + "|" + event.name;

    const juce::ScopedLock sl (countsLock);
    if (countingEnabled)
        ++pendingCounts[key];
    else if (event.category == CorvaneActivity::Category::System && event.name.startsWith ("env.")
             && pendingEnvKeys.size() < maxPendingEnvKeys)
        pendingEnvKeys.insert (key);
}

std::map<juce::String, int> UsageMetrics::getPendingCounts() const
{
    const juce::ScopedLock sl (countsLock);
    return pendingCounts;
}

std::set<juce::String> UsageMetrics::getPendingEnvKeys() const
{
    const juce::ScopedLock sl (countsLock);
    return pendingEnvKeys;
}
