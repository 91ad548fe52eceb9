// The formats of "usage_counts.json", "usage_install.json" and the batch.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "services/UsageMetrics.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace usage_counts_file_test
{
using State = UsageMetrics::CountsState;

// Lists the names in the order the object holds them, which is the order in the parsed text, so
// comparing lists also checks key order. Anything but an object gives an empty list, and the
// comparison then fails without a crash.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());
    return keys;
}

// Uses EXPECT throughout, so one bad file shows every field that strayed from zero.
void expectZero (const State& state)
{
    EXPECT_EQ (state.periodStart, 0);
    EXPECT_EQ (state.sessions, 0);
    EXPECT_EQ (state.lastSendMs, 0);
    EXPECT_TRUE (state.counts.empty());
    EXPECT_FALSE (state.hasClaim);
}

TEST (UsageCountsFile, aMissingOrUnreadableFileReadsAsTheZeroState)
{
    // TemporaryFile picks a name without creating the file, so the first read below meets a
    // missing file. The destructor deletes whatever was written later.
    juce::TemporaryFile temp (".json");
    expectZero (UsageMetrics::readCountsFile (temp.getFile()));
    // The texts cover valid JSON of the wrong shape, text that is no JSON, an object cut off in
    // the middle and an empty file. The cut-off one names a periodStart of 5, which must not get
    // through: a file is read as a whole or not at all.
    for (const char* text : { "[]", "plain text", "42", "{\"periodStart\": 5,", "" })
    {
        SCOPED_TRACE (text);
        temp.getFile().replaceWithText (text);
        expectZero (UsageMetrics::readCountsFile (temp.getFile()));
    }
}

TEST (UsageCountsFile, writesItsKeysInOrderWithCrlfAndReadsBackWhatItWrote)
{
    juce::TemporaryFile temp (".json");
    State state;
    // The time stamps lie far above 2147483647, so a field narrowed to 32 bits on the way would
    // not read back equal.
    state.periodStart = 1700000000123;
    state.sessions = 3;
    state.lastSendMs = 1700000000456;
    state.counts = { { "Playback|file.play.gm", 7 }, { "mcp.used", 1 } };
    state.hasClaim = true;
    state.claimedAt = 11;
    state.attempt = 2;
    state.ownerPid = 4242;
    state.batchId = "00112233445566778899aabbccddeeff";
    // The claim's numbers differ from the file's own, 5 sessions against 3, so mixing up the two
    // sets of fields would show.
    state.claimSessions = 5;
    state.claimPeriodStart = 1;
    state.claimPeriodEnd = 9;
    ASSERT_TRUE (UsageMetrics::writeCountsFile (temp.getFile(), state));

    const auto text = temp.getFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once each CRLF pair is removed, a line feed still left would be one written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto parsed = juce::JSON::parse (text);
    EXPECT_EQ (keysOf (parsed), (juce::StringArray { "periodStart", "sessions", "lastSendMs", "counts", "claim" }));
    // Inside the claim the fields lose their prefix: claimSessions is written as "sessions" and
    // claimPeriodStart as "periodStart", the names the top level uses too. Only the nesting keeps
    // them apart.
    EXPECT_EQ (keysOf (parsed["claim"]), (juce::StringArray { "claimedAt", "attempt", "ownerPid", "batchId", "sessions",
                                                              "periodStart", "periodEnd", "events" }));
    EXPECT_TRUE (parsed["claim"]["events"].isObject());   // empty, still an object

    const auto back = UsageMetrics::readCountsFile (temp.getFile());
    EXPECT_EQ (back.periodStart, state.periodStart);
    EXPECT_EQ (back.sessions, 3);
    EXPECT_EQ (back.lastSendMs, state.lastSendMs);
    EXPECT_EQ (back.counts, state.counts);
    EXPECT_TRUE (back.hasClaim);
    EXPECT_EQ (back.claimedAt, 11);
    EXPECT_EQ (back.attempt, 2);
    EXPECT_EQ (back.ownerPid, 4242);
    EXPECT_EQ (back.batchId, state.batchId);
    EXPECT_TRUE (back.events.empty());
    EXPECT_EQ (back.claimSessions, 5);
    EXPECT_EQ (back.claimPeriodStart, 1);
    EXPECT_EQ (back.claimPeriodEnd, 9);

    // Without a claim there is no "claim" key.
    state.dropClaim();
    ASSERT_TRUE (UsageMetrics::writeCountsFile (temp.getFile(), state));
    EXPECT_EQ (keysOf (juce::JSON::parse (temp.getFile())), (juce::StringArray { "periodStart", "sessions", "lastSendMs", "counts" }));
    // Reading back confirms that hasClaim follows the presence of the "claim" key.
    EXPECT_FALSE (UsageMetrics::readCountsFile (temp.getFile()).hasClaim);
}

TEST (UsageCountsFile, readsLenientlyAndClampsNumbersPastTheirRange)
{
    juce::TemporaryFile temp (".json");
    // Values may be numbers, text or of the wrong type. Text is read up to the first character
    // that does not fit, so " 9x" gives 9; 2.9 is cut to 2, true is 1, and an array or null is 0.
    // Numbers out of range stop at the limit: 18446744073709551615 becomes the largest int64 and
    // does not wrap to -1.
    temp.getFile().replaceWithText (
        R"({"periodStart": 1e300, "sessions": 99999999999, "lastSendMs": "18446744073709551615",)"
        R"( "counts": {"a": "12", "b": 2.9, "c": -1e300, "d": true, "e": [1], "f": null,)"
        R"( "g": "18446744073709551615", "h": "-7", "i": -3, "j": " 9x"}, "claim": {"sessions": -2, "claimedAt": "-99999999999999999999"}})");
    const auto state = UsageMetrics::readCountsFile (temp.getFile());
    EXPECT_EQ (state.periodStart, std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (state.sessions, std::numeric_limits<int>::max());
    EXPECT_EQ (state.lastSendMs, std::numeric_limits<juce::int64>::max());
    // Counts are never negative.
    const std::map<juce::String, int> counts { { "a", 12 }, { "b", 2 }, { "c", 0 }, { "d", 1 }, { "e", 0 }, { "f", 0 },
                                               { "g", std::numeric_limits<int>::max() }, { "h", 0 }, { "i", 0 },
                                               { "j", 9 } };
    // Comparing whole maps also shows that entries read as 0, such as "e" and "f", keep their
    // keys.
    EXPECT_EQ (state.counts, counts);

    // A claim object without its fields is a claim of nobody: no id, no
    // attempt, no owner.
    EXPECT_TRUE (state.hasClaim);
    // Times are clamped to the int64 range and may be negative, unlike counts and sessions: the
    // claim's -2 sessions read as 0.
    EXPECT_EQ (state.claimedAt, std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (state.batchId, "");
    EXPECT_EQ (state.attempt, 0);
    EXPECT_EQ (state.ownerPid, 0);
    EXPECT_EQ (state.claimSessions, 0);
    EXPECT_TRUE (state.events.empty());
}

TEST (UsageCountsFile, theBatchIsOneLineOfTheClaimWithItsKeysInOrder)
{
    State claim;
    // Only the claim fields are filled in as they should be sent. The period fields set further
    // down are decoys that must not turn up in the batch.
    claim.batchId = "00112233445566778899aabbccddeeff";
    claim.claimSessions = 4;
    claim.claimPeriodStart = 100;
    claim.claimPeriodEnd = 200;
    claim.events = { { "Library|scan.finish", 3 } };
    claim.sessions = 99;                  // the file's own period plays no part
    claim.counts = { { "x", 1 } };
    const auto text = UsageMetrics::buildBatchJson (claim, "id", "v2.2.6", "Linux", "Standalone");
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto batch = juce::JSON::parse (text);
    EXPECT_EQ (keysOf (batch), (juce::StringArray { "installId", "appVersion", "os", "dawWrapper", "periodStart",
                                                    "periodEnd", "sessions", "batchId", "events" }));
    // 4 is claimSessions; 99 would mean that the sessions of the running period had been sent.
    EXPECT_EQ ((int) batch["sessions"], 4);
    EXPECT_EQ ((juce::int64) batch["periodStart"], 100);
    EXPECT_EQ ((juce::int64) batch["periodEnd"], 200);
    // The events come from the claim as well; the "x" in counts stays out.
    EXPECT_EQ (keysOf (batch["events"]), juce::StringArray { "Library|scan.finish" });

    claim.events.clear();
    // With no events the key is still written, as an empty object and not as null or an array.
    EXPECT_TRUE (juce::JSON::parse (UsageMetrics::buildBatchJson (claim, "id", "v", "o", "w"))["events"].isObject());
}

TEST (UsageInstallFile, aUsableIdIsKeptAndAnythingElseIsReplacedByANewRandomOne)
{
    // The pattern is a random (version 4) UUID in lower case: the third group starts with 4 and
    // the fourth with 8, 9, a or b.
    const std::regex dashedV4 ("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const auto first = UsageMetrics::newInstallId();
    EXPECT_TRUE (std::regex_match (first.toStdString(), dashedV4)) << first;
    EXPECT_NE (UsageMetrics::newInstallId(), first);

    // The null text stands for a file that does not exist. An id is kept only if it is a non-empty
    // string under "installId" in an object; the number 5, or the same text in an array, is
    // replaced.
    const std::pair<const char*, bool> cases[] { { nullptr, false },
                                                 { R"({"installId": "keep-me"})", true },
                                                 { R"({"installId": ""})", false },
                                                 { R"({"installId": 5})", false },
                                                 { R"(["keep-me"])", false },
                                                 { "not json", false } };
    for (const auto& [text, kept] : cases)
    {
        SCOPED_TRACE (text == nullptr ? "(missing)" : text);
        // Made anew for each case and before anything looks up a path, so that an id stored by one
        // case cannot be found by the next.
        corvane::test::ScopedTestHome home;
        // Consent is stored before the session starts, because initSession must already find it
        // denied for the last check of the loop to hold.
        CorvaneSettings().update ([] (juce::DynamicObject& root) { root.setProperty ("usageConsent", "denied"); });
        const auto file = UsageMetrics::installFileLocation();
        if (text != nullptr)
        {
            // The file cannot be written until its folder exists, and in a new home that is not a
            // given.
            getAppDataRoot().createDirectory();
            file.replaceWithText (text);
        }

        UsageMetrics metrics;
        metrics.initSession ("v", "Linux", "Standalone", "host");
        // Reads the id from disk, not from the metrics object, which shows that a replacement id
        // was also saved.
        const auto id = juce::JSON::parse (file)["installId"].toString();
        if (kept)
            EXPECT_EQ (id, "keep-me");
        else
            EXPECT_TRUE (std::regex_match (id.toStdString(), dashedV4)) << id;
        EXPECT_EQ (keysOf (juce::JSON::parse (file)), juce::StringArray { "installId" });
        EXPECT_FALSE (UsageMetrics::countsFileLocation().exists());   // a denied session writes no counts
    }
}
} // namespace usage_counts_file_test
