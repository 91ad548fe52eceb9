#include "services/UsageMetrics.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "platform/files/DurableFile.h"
#include "platform/NamedLock.h"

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

//==============================================================================
// The shared counts file. Only the MCP count is written here; the rest of
// the file (the period, sessions, last send and any claimed batch) is kept
// as read and written back in its fixed key order.
namespace
{
juce::int64 readInt64 (const juce::var& value)
{
    return value.isVoid() ? 0 : static_cast<juce::int64> (value);
}

juce::var copyCounts (const juce::var& counts)
{
    auto* copy = new juce::DynamicObject();
    if (auto* source = counts.getDynamicObject())
        for (const auto& entry : source->getProperties())
            copy->setProperty (entry.name, (int) entry.value);
    return juce::var (copy);
}

/** The file's object with every known key in its order; a missing,
    unparsable or non-object file reads as the zero state. */
juce::var readCountsState (const juce::File& file)
{
    juce::var parsed;
    if (file.existsAsFile())
        BoundedJson::parseFile (file, parsed);
    if (parsed.getDynamicObject() == nullptr)
        parsed = juce::var();

    auto* state = new juce::DynamicObject();
    state->setProperty ("periodStart", readInt64 (parsed["periodStart"]));
    state->setProperty ("sessions", (int) readInt64 (parsed["sessions"]));
    state->setProperty ("lastSendMs", readInt64 (parsed["lastSendMs"]));
    state->setProperty ("counts", copyCounts (parsed["counts"]));

    const auto& claim = parsed["claim"];
    if (claim.getDynamicObject() != nullptr)
    {
        auto* c = new juce::DynamicObject();
        c->setProperty ("claimedAt", readInt64 (claim["claimedAt"]));
        c->setProperty ("attempt", (int) readInt64 (claim["attempt"]));
        c->setProperty ("ownerPid", (int) readInt64 (claim["ownerPid"]));
        c->setProperty ("batchId", claim["batchId"].toString());
        c->setProperty ("sessions", (int) readInt64 (claim["sessions"]));
        c->setProperty ("periodStart", readInt64 (claim["periodStart"]));
        c->setProperty ("periodEnd", readInt64 (claim["periodEnd"]));
        c->setProperty ("events", copyCounts (claim["events"]));
        state->setProperty ("claim", juce::var (c));
    }
    return juce::var (state);
}
} // namespace

juce::File UsageMetrics::countsFileLocation() { return getAppDataRoot().getChildFile ("usage_counts.json"); }

void UsageMetrics::recordMcpUse (const juce::String& toolName)
{
    auto& instance = getInstance();
    const juce::ScopedLock fileScope (instance.fileLock);

    corvane::platform::NamedLock processLock (processLockName);
    const corvane::platform::ScopedNamedLock locked (processLock, mcpLockTimeoutMs);
    if (! locked.isLocked())
    {
        CorvaneLog::log ("UsageMetrics: failed to acquire lock for MCP tool tracking");
        return;
    }

    if (readConsent() == "denied")
        return;

    const auto file = countsFileLocation();
    auto state = readCountsState (file);
    auto* object = state.getDynamicObject();
    if (readInt64 (object->getProperty ("periodStart")) == 0)
        object->setProperty ("periodStart", juce::Time::currentTimeMillis());

    auto* counts = object->getProperty ("counts").getDynamicObject();
    auto bump = [counts] (const juce::String& key) {
        counts->setProperty (key, (int) counts->getProperty (key) + 1);
    };
    bump ("mcp.used");
    if (toolName.isNotEmpty())
        bump ("mcp." + toolName);

    if (! file.getParentDirectory().createDirectory().wasOk())
    {
        CorvaneLog::log ("UsageMetrics: failed to create data directory for usage_counts.json");
        return;
    }
    if (! corvane::platform::DurableFile::replaceWithText (file, juce::JSON::toString (state, false)))
        CorvaneLog::log ("UsageMetrics: failed to write usage_counts.json");
}
