// The usage session: environment facts, consent changes, once-per-process
// facts, the payload preview and the shared lock, with no service to send to.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "platform/NamedLock.h"
#include "services/UsageMetrics.h"

#include "support/LogCapture.h"
#include "support/RecordedLockWaits.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <atomic>
#include <map>
#include <string>

namespace usage_metrics_session_test
{
using CorvaneActivity::Category;
using Counts = std::map<juce::String, int>;

// Follows a session from initSession through recorded activity to shutdown and reads the results
// from the counts file, the pending maps and the preview. The seams set no address or key, so what
// is counted stays in the file. Events gather in memory and are merged into the file at shutdown
// or for a preview, while environment facts noted without consent are kept as keys until a grant.
// Consent lives in the shared settings, so one object's change also governs what another may
// write. File operations share a named lock, and an operation that cannot get it leaves the file
// as it was.
constexpr juce::int64 startMs = 1700000000000;

// Writes the setting without going through UsageMetrics::setConsent, so no counts are moved or
// emptied by it. Tests use it to set the state a session finds at its start.
void storeSetting (const char* key, const juce::var& value)
{
    CorvaneSettings().update ([key, value] (juce::DynamicObject& root) { root.setProperty (key, value); });
}

/** A session on a clock and a locale the test sets, sending nowhere. */
struct UsageSession : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    std::atomic<juce::int64> clock { startMs };
    std::map<std::string, std::string> environment;

    // With every pid reported as ended, no claim is protected by a live owner. The clock and the
    // environment are read through the fixture, so a session must not outlive it.
    UsageMetrics::Seams seams()
    {
        UsageMetrics::Seams s;
        s.nowMs = [this] { return clock.load(); };
        s.isProcessAlive = [] (juce::uint32) { return false; };
        // An unset variable gives a null pointer, as getenv does. A found one points into the map,
        // so the map must not be changed while a caller still holds the text.
        s.environment = [this] (const char* name) -> const char*
        {
            const auto it = environment.find (name);
            return it == environment.end() ? nullptr : it->second.c_str();
        };
        return s;
    }

    static UsageMetrics::CountsState file() { return UsageMetrics::readCountsFile (UsageMetrics::countsFileLocation()); }

    // Takes its argument by value, so the caller's map stays whole. erase returns the next entry,
    // which is why the loop header has no step of its own.
    static Counts withoutEnvironment (Counts counts)
    {
        for (auto it = counts.begin(); it != counts.end();)
            it = it->first.startsWith ("System|env.") ? counts.erase (it) : std::next (it);
        return counts;
    }

    // The counterpart of withoutEnvironment: it keeps just the keys that start with "System|env.".
    static Counts onlyEnvironment (const Counts& counts)
    {
        Counts env;
        for (const auto& [key, count] : counts)
            if (key.startsWith ("System|env."))
                env[key] = count;
        return env;
    }
};

// Works out the expected architecture name on the machine that runs the test. For example, aarch64
// becomes arm64, i686 becomes x86 and armv7l becomes arm, while x86_64 passes through unchanged.
// If the product's mapping changes, this one has to change with it.
juce::String machineArchitecture()
{
    // Zeroed first, so a failed uname call leaves an empty name and not random bytes.
    utsname names {};
    uname (&names);
    const juce::String machine (names.machine);
    if (machine == "aarch64" || machine == "arm64")
        return "arm64";
    if (machine.matchesWildcard ("i?86", false))
        return "x86";
    if (machine.startsWith ("armv"))
        return "arm";
    return machine;
}

TEST_F (UsageSession, sessionStartCountsOneSessionAndTheEnvironmentFacts)
{
    struct Case
    {
        const char* uiLanguage;
        std::map<std::string, std::string> env;
        const char* shown;
        const char* osLanguage;
        bool fellBack;
    };
    // With "auto", sv has no translation, so English is shown and the fallback is noted. The plain
    // C locale counts as English, not as a fallback. The text "german" gives an unknown system
    // language and also notes no fallback.
    const Case cases[] {
        { "auto", { { "LANG", "de_DE.UTF-8" } }, "de", "de", false },
        { "auto", { { "LANG", "sv_SE.UTF-8" } }, "en", "sv", true },
        { "auto", { { "LANG", "en_GB.UTF-8" } }, "en", "en", false },
        { "auto", { { "LC_ALL", "C" } }, "en", "en", false },
        { "auto", { { "LANG", "german" } }, "en", "unknown", false },
        { "it", { { "LANG", "sv_SE" } }, "it", "sv", false },   // only "auto" falls back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.env.begin()->second);
        corvane::test::ScopedTestHome caseHome;
        storeSetting ("usageConsent", "granted");
        storeSetting ("uiLanguage", c.uiLanguage);
        // Set before the session is built, because the session start reads the locale through this
        // map.
        environment = c.env;
        {
            UsageMetrics metrics (seams());
            metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
            // Shutdown writes what is in memory to the file, which the checks below depend on.
            metrics.shutdown();
        }

        // The whole map is compared, so an extra fact fails as well. The library is "unknown"
        // because this session ends without a call to recordLibrarySize.
        Counts expected { { "System|env.host.reaper", 1 },
                          { "System|env.arch." + machineArchitecture(), 1 },
                          { "System|env.uilang." + juce::String (c.uiLanguage), 1 },
                          { "System|env.uilangactive." + juce::String (c.shown), 1 },
                          { "System|env.oslang." + juce::String (c.osLanguage), 1 },
                          { "System|env.library.unknown", 1 } };
        // The fallback entry names the language that was wanted, sv in the second case, and not
        // the English that was shown.
        if (c.fellBack)
            expected["System|env.uilangfallback." + juce::String (c.osLanguage)] = 1;

        const auto state = file();
        EXPECT_EQ (state.counts, expected);
        EXPECT_EQ (state.sessions, 1);
        EXPECT_EQ (state.periodStart, startMs);
        EXPECT_FALSE (state.hasClaim);
        // A session start also creates the install file.
        EXPECT_TRUE (UsageMetrics::installFileLocation().existsAsFile());
    }
}

TEST_F (UsageSession, anEmptyHostIsReportedAsUnknown)
{
    storeSetting ("usageConsent", "granted");
    UsageMetrics metrics (seams());
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "");
    // Read from memory, since nothing has forced these facts into the file yet.
    EXPECT_EQ (metrics.getPendingCounts().count ("System|env.host.unknown"), 1u);
}

TEST (UsageLanguages, theLocaleGivesTheOsLanguageAndTheShownLanguage)
{
    struct Case
    {
        std::map<std::string, std::string> env;
        const char* osLanguage;
        const char* shownForAuto;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG: with all three set, the third row gives
    // ja. Encoding and modifier are cut off and case is ignored, so pt_BR@euro gives pt and DE
    // gives de. A valid language without a translation, such as fil, is still reported while
    // English is shown.
    const Case cases[] {
        { { { "LANG", "de_DE.UTF-8" } }, "de", "de" },
        { { { "LANG", "de_DE" }, { "LC_MESSAGES", "fr_FR" } }, "fr", "fr" },
        { { { "LANG", "de_DE" }, { "LC_MESSAGES", "fr_FR" }, { "LC_ALL", "ja_JP.UTF-8" } }, "ja", "ja" },
        { { { "LANG", "de_DE" }, { "LC_ALL", "" } }, "de", "de" },             // an empty variable is unset
        { { { "LANG", "pt_BR@euro" } }, "pt", "pt" },
        { { { "LANG", "DE" } }, "de", "de" },
        { { { "LANG", "fil_PH" } }, "fil", "en" },
        { { { "LANG", "de-AT" } }, "unknown", "de" },                         // the interface still reads "de"
        { { { "LANG", "x1" } }, "unknown", "en" },
        { { { "LANG", "POSIX" } }, "en", "en" },
        { {}, "en", "en" },
    };
    for (const auto& c : cases)
    {
        // A lookup of its own for each row keeps the real environment of the test run out of the
        // result.
        const auto lookup = [&c] (const char* name) -> const char*
        {
            const auto it = c.env.find (name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // The map is sorted by name, so a row with several variables is labelled with the value of
        // LANG.
        const auto label = c.env.empty() ? std::string ("(none)") : c.env.begin()->second;
        EXPECT_EQ (UsageMetrics::osLanguage (lookup), c.osLanguage) << label;
        EXPECT_EQ (resolveUiLanguage ("auto", lookup), c.shownForAuto) << label;
        // An explicit language wins over any locale in the table.
        EXPECT_EQ (resolveUiLanguage ("uk", lookup), "uk") << label;
        EXPECT_EQ (resolveUiLanguage ("xx", lookup), "en") << label;   // not a translation: English, as the interface shows
    }
}

TEST (UsageBuckets, librarySizesAndReceiverCountsFallIntoTheirBuckets)
{
    // Both edges of each range are listed, so a limit that is off by one fails: 999 belongs to
    // 1-999 and 1000 to 1k-9999. A negative size counts as an empty library.
    const std::pair<int, const char*> library[] { { -5, "0" }, { 0, "0" }, { 1, "1-999" }, { 999, "1-999" },
                                                  { 1000, "1k-9999" }, { 9999, "1k-9999" }, { 10000, "10k-99999" },
                                                  { 99999, "10k-99999" }, { 100000, "100k-999999" },
                                                  { 999999, "100k-999999" }, { 1000000, "1m_plus" } };
    for (const auto& [n, bucket] : library)
        EXPECT_EQ (UsageMetrics::libraryBucket (n), bucket) << n;

    // Unlike the library size, a negative receiver count means "unknown" and not "0". From 3
    // upward there is one bucket.
    const std::pair<int, const char*> receivers[] { { -1, "unknown" }, { 0, "0" }, { 2, "2" }, { 3, "3plus" }, { 40, "3plus" } };
    for (const auto& [n, bucket] : receivers)
        EXPECT_EQ (UsageMetrics::receiverBucket (n), bucket) << n;
}

TEST_F (UsageSession, onceFactsAreReportedOncePerProcessEvenWhileNothingIsCounted)
{
    storeSetting ("usageConsent", "denied");
    UsageMetrics metrics (seams());
    metrics.initSession ("v", "Linux", "VST3", "reaper");

    // Reported while denied: remembered, and their flags are taken.
    metrics.recordFirstPlay ("gm", 5);
    // The grant turns the facts remembered during the denial into counts, so the first play with
    // "gm" and 5 receivers appears in the file.
    metrics.setConsent ("granted");
    // Ignored as a whole, because the earlier call took the flag while consent was denied. Neither
    // the new output nor its receiver count may appear.
    metrics.recordFirstPlay ("receiver", 0);
    // The first size reported wins: 1500 falls into 1k-9999, and the 0 that follows is dropped.
    metrics.recordLibrarySize (1500);
    metrics.recordLibrarySize (0);
    metrics.shutdown();
    metrics.shutdown();   // a second processor of the process

    const auto counts = file().counts;
    EXPECT_EQ (counts.count ("System|env.output.gm"), 1u);
    EXPECT_EQ (counts.count ("System|env.receivers.3plus"), 1u);
    EXPECT_EQ (counts.count ("System|env.output.receiver"), 0u);
    EXPECT_EQ (counts.count ("System|env.receivers.0"), 0u);
    EXPECT_EQ (counts.count ("System|env.library.1k-9999"), 1u);
    EXPECT_EQ (counts.count ("System|env.library.0"), 0u);
    // Shutdown adds the "unknown" library only when no size was reported, so it must be missing
    // here.
    EXPECT_EQ (counts.count ("System|env.library.unknown"), 0u);
}

TEST_F (UsageSession, withoutAGrantNothingButTheSessionFactsIsCountedAndAGrantCountsThemOnce)
{
    for (auto* initial : { "denied", "unset" })
    {
        SCOPED_TRACE (initial);
        corvane::test::ScopedTestHome caseHome;
        // The previous pass moved the clock by 5000, and the period check below expects it to
        // start from startMs.
        clock = startMs;
        storeSetting ("usageConsent", initial);
        UsageMetrics metrics (seams());
        metrics.initSession ("v", "Linux", "VST3", "reaper");

        // Nothing is written while consent is not granted; MCP tool calls of
        // that time are not counted either.
        CorvaneActivity::record (Category::Playback, "file.play.gm", "Played file");
        UsageMetrics::recordMcpUse ("get_state");
        // Storing "unset" is not a grant, so the search recorded next must be lost just like the
        // playback before it.
        metrics.setConsent ("unset");
        CorvaneActivity::record (Category::Browse, "search.run", "Search");
        metrics.shutdown();
        EXPECT_FALSE (UsageMetrics::countsFileLocation().exists());
        // The install file is there even without a grant; the counts file is what must not exist.
        EXPECT_TRUE (UsageMetrics::installFileLocation().existsAsFile());
        // Taken after the shutdown, so it also holds the library fact that shutdown adds. These
        // keys are what the grant has to turn into counts.
        const auto kept = metrics.getPendingEnvKeys();
        EXPECT_EQ (kept.count ("System|env.host.reaper"), 1u);
        EXPECT_EQ (kept.count ("System|env.library.unknown"), 1u);

        // What an older build or another process counted meanwhile is not
        // sent after the grant either.
        UsageMetrics::countsFileLocation().replaceWithText (
            R"({"periodStart": 50, "sessions": 4, "lastSendMs": 77, "counts": {"mcp.used": 3}})");

        // Moves the time so that a period starting at the grant, startMs + 5000, can be told apart
        // from one starting with the session.
        clock += 5000;
        metrics.setConsent ("granted");
        // The repeated grant must change nothing: the session count and each kept fact would
        // otherwise become 2.
        metrics.setConsent ("granted");
        EXPECT_EQ (BrowseSettings::getUsageConsent (CorvaneSettings()), "granted");

        auto state = file();
        // The stored 4 sessions and the 3 MCP calls are discarded, and the running session counts
        // as the first of the new period.
        EXPECT_EQ (state.sessions, 1);
        EXPECT_EQ (state.periodStart, startMs + 5000);
        // The last send time survives the reset, so a grant does not get round the interval
        // between sends.
        EXPECT_EQ (state.lastSendMs, 77);
        EXPECT_TRUE (withoutEnvironment (state.counts).empty());
        Counts keptOnce;
        for (const auto& key : kept)
            keptOnce[key] = 1;
        EXPECT_EQ (state.counts, keptOnce);
        EXPECT_TRUE (metrics.getPendingEnvKeys().empty());

        // From the grant on, actions count.
        CorvaneActivity::record (Category::Playback, "file.play.gm", "Played file");
        metrics.shutdown();
        state = file();
        // Playback counts 1, not 2: the same action recorded before the grant was not kept.
        EXPECT_EQ (withoutEnvironment (state.counts), (Counts { { "Playback|file.play.gm", 1 } }));
        // A further shutdown adds the new actions but does not count the session again.
        EXPECT_EQ (state.sessions, 1);
    }
}

TEST_F (UsageSession, countsOfAProcessThatStartedGrantedAreDroppedOnceAnotherWithdrewConsent)
{
    storeSetting ("usageConsent", "granted");
    UsageMetrics metrics (seams());
    metrics.initSession ("v", "Linux", "VST3", "reaper");
    // The session count reaches the file at initSession, before any shutdown; the last check
    // compares against it.
    const auto atStart = file();
    ASSERT_EQ (atStart.sessions, 1);

    UsageMetrics otherProcess (seams());
    CorvaneActivity::record (Category::Playback, "file.play.gm", "Played file");
    // Only the stored setting changes for the running session, which still holds a playback it
    // counted under the old consent.
    otherProcess.setConsent ("unset");

    const auto target = getAppDataRoot().getChildFile ("usage_send_preview.json");
    // The preview still succeeds, but it has to read the stored consent again and drop what is in
    // memory, so its events are empty.
    ASSERT_TRUE (metrics.buildPayloadPreview (target));
    EXPECT_TRUE (juce::JSON::parse (target)["events"].getDynamicObject()->getProperties().isEmpty());
    CorvaneActivity::record (Category::Browse, "search.run", "Search");
    metrics.shutdown();

    const auto state = file();
    EXPECT_TRUE (state.counts.empty());
    // Withdrawing to "unset" leaves the session count in the file, whereas a denial, tested below,
    // sets it to 0.
    EXPECT_EQ (state.sessions, atStart.sessions);
}

TEST_F (UsageSession, denyingEmptiesTheCountsFileButKeepsTheLastSendTime)
{
    getAppDataRoot().createDirectory();
    // The file starts with counts and an open claim, so the denial has something to remove in both
    // places.
    UsageMetrics::countsFileLocation().replaceWithText (
        R"({"periodStart": 50, "sessions": 4, "lastSendMs": 77, "counts": {"Library|scan": 3},)"
        R"( "claim": {"claimedAt": 60, "attempt": 2, "ownerPid": 1, "batchId": "b", "events": {"x": 1}}})");
    storeSetting ("usageConsent", "granted");
    UsageMetrics metrics (seams());
    metrics.initSession ("v", "Linux", "VST3", "reaper");
    CorvaneActivity::record (Category::Playback, "file.play.gm", "Played file");

    // Clears memory and file together. The pending maps are checked before the shutdown, which
    // must then find nothing to write back.
    metrics.setConsent ("denied");
    EXPECT_EQ (BrowseSettings::getUsageConsent (CorvaneSettings()), "denied");
    EXPECT_TRUE (metrics.getPendingCounts().empty());
    EXPECT_TRUE (metrics.getPendingEnvKeys().empty());

    metrics.shutdown();
    const auto state = file();
    EXPECT_TRUE (state.counts.empty());
    EXPECT_EQ (state.sessions, 0);
    // 0 stands for no open period.
    EXPECT_EQ (state.periodStart, 0);
    EXPECT_EQ (state.lastSendMs, 77);
    EXPECT_FALSE (state.hasClaim);
}

TEST_F (UsageSession, aConsentTextOtherThanGrantedOrDeniedIsStoredAsUnset)
{
    UsageMetrics metrics (seams());
    // The comparison is case-sensitive: "Granted" with a capital letter is not a grant. Storing
    // consent works without a session.
    metrics.setConsent ("Granted");
    EXPECT_EQ (CorvaneSettings().load()["usageConsent"].toString(), "unset");
}

TEST_F (UsageSession, thePreviewShowsTheNextBatchOrTheClaimedOne)
{
    UsageMetrics metrics (seams());
    const auto target = getAppDataRoot().getChildFile ("usage_send_preview.json");
    // Before initSession the preview is refused and leaves no file behind.
    EXPECT_FALSE (metrics.buildPayloadPreview (target));   // no session yet
    EXPECT_FALSE (target.exists());

    getAppDataRoot().createDirectory();
    UsageMetrics::countsFileLocation().replaceWithText (
        R"({"periodStart": 50, "sessions": 4, "lastSendMs": 0, "counts": {"Library|scan": 3}})");
    UsageMetrics::installFileLocation().replaceWithText (R"({"installId": "id-1"})");
    storeSetting ("usageConsent", "granted");
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "reaper");
    CorvaneActivity::record (Category::Browse, "search.run", "Search");

    // Moves the clock so that the end of the period, startMs + 1000, is shown to be the time of
    // the preview and not of the session start.
    clock += 1000;
    ASSERT_TRUE (metrics.buildPayloadPreview (target));
    const auto text = target.loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto preview = juce::JSON::parse (text);
    juce::StringArray keys;
    for (const auto& property : preview.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (keys, (juce::StringArray { "installId", "appVersion", "os", "dawWrapper", "periodStart", "periodEnd",
                                          "sessions", "batchId", "events" }));
    EXPECT_EQ (preview["installId"].toString(), "id-1");
    EXPECT_EQ (preview["appVersion"].toString(), "v2.2.6");
    EXPECT_EQ (preview["dawWrapper"].toString(), "Standalone");
    // An unclaimed batch has no id yet, so the preview carries this fixed text in its place.
    EXPECT_EQ (preview["batchId"].toString(), "(assigned at send time)");
    EXPECT_EQ ((juce::int64) preview["periodStart"], 50);
    EXPECT_EQ ((juce::int64) preview["periodEnd"], startMs + 1000);
    // The 4 stored sessions and the current one.
    EXPECT_EQ ((int) preview["sessions"], 5);
    EXPECT_EQ ((int) preview["events"]["Library|scan"], 3);
    // The scan came from the file and the search from memory, so the preview has to join the two.
    EXPECT_EQ ((int) preview["events"]["Browse|search.run"], 1);
    // What the preview showed from memory is in the file now.
    EXPECT_TRUE (metrics.getPendingCounts().empty());
    EXPECT_EQ (file().counts.at ("Browse|search.run"), 1);

    // With a claim open, the preview is the claimed batch.
    auto state = file();
    // The claim's sessions and period differ from those of the open counts, so the preview shows
    // which batch it was built from.
    state.hasClaim = true;
    state.batchId = "0123456789abcdef0123456789abcdef";
    state.events = { { "Galaxy|galaxy.open", 2 } };
    state.claimSessions = 7;
    state.claimPeriodStart = 10;
    state.claimPeriodEnd = 20;
    ASSERT_TRUE (UsageMetrics::writeCountsFile (UsageMetrics::countsFileLocation(), state));
    ASSERT_TRUE (metrics.buildPayloadPreview (target));
    const auto claimed = juce::JSON::parse (target.loadFileAsString());
    EXPECT_EQ (claimed["batchId"].toString(), state.batchId);
    EXPECT_EQ ((int) claimed["sessions"], 7);
    EXPECT_EQ ((juce::int64) claimed["periodStart"], 10);
    EXPECT_EQ ((juce::int64) claimed["periodEnd"], 20);
    // Exactly one event: the open counts, which still hold the scan and the search, must not be
    // mixed into a claimed batch.
    EXPECT_EQ (claimed["events"].getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ ((int) claimed["events"]["Galaxy|galaxy.open"], 2);
}

TEST_F (UsageSession, aHeldLockCostsEachFileOperationItsTimeOutAndLeavesTheFileAlone)
{
    getAppDataRoot().createDirectory();
    const juce::String original = R"({"periodStart": 50, "sessions": 4, "lastSendMs": 0, "counts": {"Library|scan": 3}})";
    storeSetting ("usageConsent", "granted");
    UsageMetrics metrics (seams());
    metrics.initSession ("v", "Linux", "VST3", "reaper");
    // Written after initSession, which puts its own session into the file. From here on the text
    // is known and can be compared exactly.
    UsageMetrics::countsFileLocation().replaceWithText (original);

    corvane::platform::NamedLock holder (UsageMetrics::processLockName);
    ASSERT_TRUE (holder.tryLock (0));

    // Each label is also the end of the message expected in the log, so the two must match. The
    // denial comes last because it ends counting, and the other operations need a session that
    // still counts.
    const std::pair<const char*, std::function<void()>> operations[] {
        { "merge+write", [&metrics] { metrics.shutdown(); } },
        { "payload preview", [&metrics] { EXPECT_FALSE (metrics.buildPayloadPreview (getAppDataRoot().getChildFile ("p.json"))); } },
        { "consent purge", [&metrics] { metrics.setConsent ("denied"); } },
    };
    for (const auto& [what, operation] : operations)
    {
        SCOPED_TRACE (what);
        // Gives each operation a fresh count in memory before it tries for the lock.
        CorvaneActivity::record (Category::Browse, "search.run", "Search");
        corvane::test::ScopedLogCapture log;
        corvane::test::RecordedLockWaits waits;
        operation();
        EXPECT_TRUE (waits.gaveUpAfter (UsageMetrics::lockTimeoutMs));
        EXPECT_TRUE (log.contains ("UsageMetrics: failed to acquire lock for " + juce::String (what)));
        // Even the denial leaves the old counts in place when it cannot get the lock, because the
        // file may be changed only while the lock is held.
        EXPECT_EQ (UsageMetrics::countsFileLocation().loadFileAsString(), original);
    }
}
} // namespace usage_metrics_session_test
