/*
 * Counts usage events by name and, with consent, sends them in batches. Events first collect in
 * memory under countsLock; mergeAndWrite adds them to a counts file that several processes share,
 * so that file is read, changed and written inside a UsageFileScope. claimAndSend moves the file's
 * counts into a claim, a frozen batch with an owner and a time, and a worker thread posts it and
 * then drops or keeps the claim. The worker needs the file lock to finish, so it must never be
 * joined by a thread that holds that lock.
 */
#include "services/UsageMetrics.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "platform/files/DurableFile.h"
#include "platform/NamedLock.h"
#include "platform/ProcessInfo.h"
#include "platform/SecureRandom.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#ifndef CORVANE_USAGE_URL
 #error "CORVANE_USAGE_URL must name the usage service"
#endif
#ifndef CORVANE_USAGE_KEY
 #error "CORVANE_USAGE_KEY must be defined (empty disables sending)"
#endif

namespace
{
/** "granted", "denied" or "unset"; any other stored text counts as "unset". */
juce::String readUsageConsent()
{
    return BrowseSettings::getUsageConsent (CorvaneSettings());
}

/** Holds this process's file lock and then the named lock shared by every
    process; releases them in the opposite order. */
class UsageFileScope
{
public:
    // The wait for the named lock is bounded, so construction can end without it. Callers have to
    // test isLocked() before they touch a file; the in-process lock is held either way.
    explicit UsageFileScope (juce::CriticalSection& fileLock)
        : inProcess (fileLock), named (UsageMetrics::processLockName), held (named, UsageMetrics::lockTimeoutMs)
    {
    }

    bool isLocked() const noexcept { return held.isLocked(); }

private:
    // The declaration order is the locking order: members are built from top to bottom and
    // destroyed in reverse. held refers to named and therefore has to come after it.
    const juce::ScopedLock inProcess;
    corvane::platform::NamedLock named;
    const corvane::platform::ScopedNamedLock held;
};

//==============================================================================
// Numbers from the counts file: integers, digit strings and doubles alike,
// clamped instead of converted past their range (a huge double cast to an
// integer is undefined, and so is atoll, under getLargeIntValue, past it).

/** The text's leading integer (blanks, then an optional sign, then digits up
    to the first other character), clamped to the int64 range; 0 without
    digits. */
juce::int64 usageTextInt64 (const juce::String& text)
{
    // The pointer walks the trimmed copy, so that copy must outlive the walk.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // The negative range reaches one further than the positive one, so the limit is
    // 9223372036854775807, or 9223372036854775808 after a minus sign.
    const auto limit = (juce::uint64) std::numeric_limits<juce::int64>::max() + (negative ? 1 : 0);
    juce::uint64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (juce::uint64) (*p - '0');
        // Tests for overflow before multiplying. For "9223372036854775808" the last digit is 8 and
        // (limit - 8) / 10 is 922337203685477579, less than the magnitude 922337203685477580, so
        // the maximum is returned. With a minus sign the limit is one higher and the digit still
        // fits.
        if (magnitude > (limit - digit) / 10)
            return negative ? std::numeric_limits<juce::int64>::min() : std::numeric_limits<juce::int64>::max();
        magnitude = magnitude * 10 + digit;
    }
    if (! negative)
        return (juce::int64) magnitude;
    // The smallest int64 has no positive counterpart, so it is returned directly instead of by
    // negating.
    return magnitude == limit ? std::numeric_limits<juce::int64>::min() : -(juce::int64) magnitude;
}

// Turns any JSON value into an integer; a missing property, an array or an object gives 0.
juce::int64 usageInt64 (const juce::var& value)
{
    if (value.isDouble())
    {
        const double d = value;
        // True for NaN alone, which compares unequal to itself.
        if (! (d == d))
            return 0;
        // The bounds lie slightly inside the int64 range of about 9.223e18, so the cast below
        // cannot leave it. Fractions are cut off: 2.9 becomes 2.
        if (d >= 9.2e18)
            return std::numeric_limits<juce::int64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<juce::int64>::min();
        return (juce::int64) d;
    }
    if (value.isString())
        return usageTextInt64 (value.toString());
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::int64) value;
    return 0;
}

// Clamps rather than wraps: 3000000000 becomes 2147483647.
int usageInt32 (const juce::var& value)
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                            usageInt64 (value));
}

/** A count or a number of sessions: never below 0, so a damaged file sends
    nothing negative. */
int usageCount (const juce::var& value)
{
    return juce::jmax (0, usageInt32 (value));
}

// The sum is formed in 64 bits and then clamped, so a full counter stays at 2147483647 instead of
// turning negative.
void addUsageCount (int& into, int amount)
{
    into = (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                            (juce::int64) into + amount);
}

void addUsageCounts (std::map<juce::String, int>& into, const std::map<juce::String, int>& counts)
{
    for (const auto& [key, count] : counts)
        addUsageCount (into[key], count);
}

// Anything but an object gives an empty map, so a missing or damaged "counts" entry reads as no
// counts.
std::map<juce::String, int> readUsageCountMap (const juce::var& object)
{
    std::map<juce::String, int> counts;
    if (auto* source = object.getDynamicObject())
        for (const auto& entry : source->getProperties())
            counts[entry.name.toString()] = usageCount (entry.value);
    return counts;
}

// The returned var takes over the reference-counted object, so nothing has to be deleted.
juce::var usageCountObject (const std::map<juce::String, int>& counts)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [key, count] : counts)
        object->setProperty (key, count);
    return juce::var (object);
}

/** The written form of a UUID's 16 bytes, after setting its version (4) and
    variant bits. */
juce::String uuidText (juce::uint8 (&bytes)[16], bool dashed)
{
    // Changes the caller's bytes: 0xff in byte 6 becomes 0x4f, and 0xff in byte 8 becomes 0xbf.
    bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);
    const auto hex = juce::String::toHexString (bytes, 16, 0).toLowerCase();
    if (! dashed)
        return hex;
    // The 32 hex digits are split into groups of 8, 4, 4, 4 and 12.
    return hex.substring (0, 8) + "-" + hex.substring (8, 12) + "-" + hex.substring (12, 16) + "-"
           + hex.substring (16, 20) + "-" + hex.substring (20);
}

juce::String newUsageUuid (bool dashed)
{
    juce::uint8 bytes[16];
    if (! corvane::platform::SecureRandom::fill (bytes, sizeof (bytes)))
    {
        // The kernel refused: JUCE's generator is still unique enough for an
        // anonymous id.
        const juce::Uuid fallback;
        std::memcpy (bytes, fallback.getRawData(), sizeof (bytes));
    }
    return uuidText (bytes, dashed);
}

// Accepts lower-case a to z and nothing else, so callers lower the case first. An empty text
// passes; osLanguage therefore checks the length itself.
bool isAsciiLetters (const juce::String& text)
{
    for (auto c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}
} // namespace

//==============================================================================
UsageMetrics::Seams UsageMetrics::buildSeams()
{
    // The address and key come from the build, while clock, process test and environment are
    // functions that the other constructor lets a caller replace.
    Seams s;
    s.url = CORVANE_USAGE_URL;
    s.key = CORVANE_USAGE_KEY;
    s.nowMs = [] { return juce::Time::currentTimeMillis(); };
    s.isProcessAlive = [] (juce::uint32 pid) { return corvane::platform::ProcessInfo::isProcessAlive (pid); };
    s.environment = [] (const char* name) -> const char* { return std::getenv (name); };
    return s;
}

UsageMetrics::UsageMetrics() : UsageMetrics (buildSeams()) {}

UsageMetrics::UsageMetrics (Seams s) : seams (std::move (s)) {}

UsageMetrics::~UsageMetrics()
{
    // The sink goes first, then the sender is joined: its thread runs a member function on this
    // object and must have ended before the members are destroyed.
    CorvaneActivity::removeSink (this);
    stopSender();
}

UsageMetrics& UsageMetrics::getInstance()
{
    // Created on the first call and destroyed at process exit, where the destructor ends a send
    // that is still running.
    static UsageMetrics instance;
    return instance;
}

// The static functions forward to the one shared instance, so several callers in a process feed
// the same counts.
void UsageMetrics::initSessionOnce (const juce::String& version, const juce::String& osName,
                                    const juce::String& wrapper, const juce::String& host)
{
    getInstance().initSession (version, osName, wrapper, host);
}

void UsageMetrics::shutdownStatic() { getInstance().shutdown(); }
void UsageMetrics::setConsentStatic (const juce::String& value) { getInstance().setConsent (value); }
void UsageMetrics::recordLibrarySizeStatic (int fileCount) { getInstance().recordLibrarySize (fileCount); }

void UsageMetrics::recordFirstPlayStatic (const juce::String& target, int receiverCount)
{
    getInstance().recordFirstPlay (target, receiverCount);
}

bool UsageMetrics::buildPayloadPreviewStatic (const juce::File& target)
{
    return getInstance().buildPayloadPreview (target);
}

juce::int64 UsageMetrics::now() const { return seams.nowMs ? seams.nowMs() : juce::Time::currentTimeMillis(); }

juce::File UsageMetrics::currentCountsFile() const
{
    const juce::ScopedLock sl (fileLock);
    return countsFile;
}

//==============================================================================
void UsageMetrics::initSession (const juce::String& version, const juce::String& osName,
                                const juce::String& wrapper, const juce::String& host)
{
    // The first call wins; later ones, with whatever arguments, change nothing.
    if (sessionStarted.exchange (true))
        return;

    {
        // These fields are also read by the file operations, which hold the same lock. Until
        // countsFile is set here, merging, claiming and the preview return at once.
        const juce::ScopedLock sl (fileLock);
        appVersion = version;
        os = osName;
        dawWrapper = wrapper;
        countsFile = countsFileLocation();
        installFile = installFileLocation();
    }

    // Set before the sink is added, so that onEvent sorts even the first event by the stored
    // consent.
    countingEnabled = readUsageConsent() == "granted";
    CorvaneActivity::addSink (this);

    {
        const UsageFileScope scope (fileLock);
        // The install id is created whatever the consent is; sending it is decided in
        // claimAndSend.
        if (scope.isLocked())
            ensureInstallId();
        else
            CorvaneLog::log ("UsageMetrics: failed to acquire lock for installId init");
    }

    if (countingEnabled)
    {
        // Adds the session with no events. sessionCounted then keeps a later grant in setConsent
        // from counting the same session again.
        mergeAndWrite ({}, 1);
        sessionCounted = true;
    }

    const CorvaneSettings settings;
    const auto preference = BrowseSettings::getUiLanguage (settings);
    const auto shown = resolveUiLanguage (preference, seams.environment);
    const auto osLang = osLanguage (seams.environment);

    recordFact ("env.host." + (host.isEmpty() ? juce::String ("unknown") : host), "Env: host");
    recordFact ("env.arch." + binaryArchitecture(), "Env: binary arch");
    recordFact ("env.uilang." + preference, "Env: UI language preference");
    recordFact ("env.uilangactive." + shown, "Env: UI language shown");
    recordFact ("env.oslang." + osLang, "Env: OS language");
    // Records a language the interface could not follow: with the preference "auto", English shown
    // and the system set to "fi", the fact is "env.uilangfallback.fi".
    if (preference == "auto" && shown == "en" && osLang != "unknown" && osLang != "en" && osLang != "eng")
        recordFact ("env.uilangfallback." + osLang, "Env: auto fell back to English");

    // Works from the counts file, so facts recorded above that are still in memory wait for a
    // later merge and are not part of this batch.
    claimAndSend();
}

void UsageMetrics::recordFact (const juce::String& name, const juce::String& detail)
{
    CorvaneActivity::record (CorvaneActivity::Category::System, name, detail);
}

void UsageMetrics::onEvent (const CorvaneActivity::Event& event, juce::int64)
{
    // Example: an event named "env.arch.arm64" is stored under its category's name, a "|" and that
    // event name. The same key goes into the file and the batch.
    const auto key = CorvaneActivity::categoryName (event.category) + "|" + event.name;

    // The flag is tested under the lock because a grant sets it and moves the remembered keys
    // under the same lock: an event lands either in the keys before that or in the counts after
    // it.
    const juce::ScopedLock sl (countsLock);
    // Without counting, only environment facts are remembered, as keys without a number and up to
    // a fixed maximum, so that a later grant can still report them. Other events are dropped.
    if (countingEnabled)
        addUsageCount (pendingCounts[key], 1);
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

// The swap empties the pending counts in the same locked step, so an event is never handed out
// twice and one that arrives afterwards starts a new map.
std::map<juce::String, int> UsageMetrics::takePendingCounts()
{
    const juce::ScopedLock sl (countsLock);
    std::map<juce::String, int> taken;
    taken.swap (pendingCounts);
    return taken;
}

void UsageMetrics::recordLibrarySize (int fileCount)
{
    // exchange makes this happen once per instance, also when two threads call together. shutdown
    // uses the same flag to record "unknown" when no size ever came.
    if (libraryBucketRecorded.exchange (true))
        return;
    recordFact ("env.library." + libraryBucket (fileCount), "Env: library size bucket");
}

void UsageMetrics::recordFirstPlay (const juce::String& target, int receiverCount)
{
    if (firstPlayRecorded.exchange (true))
        return;
    recordFact ("env.output." + target, "Env: audition output at first play");
    recordFact ("env.receivers." + receiverBucket (receiverCount), "Env: connected receivers at first play");
}

void UsageMetrics::shutdown()
{
    // Recorded before the pending counts are taken, so that the fact is part of the final merge
    // below.
    if (! libraryBucketRecorded.exchange (true))
        recordFact ("env.library.unknown", "Env: library size unknown");

    const auto taken = takePendingCounts();
    if (! taken.empty())
        mergeAndWrite (taken, 0);
    // The send belongs to the whole process (several processors share this
    // instance) and is bounded by its deadline: it goes on unless consent was
    // withdrawn meanwhile. Destruction ends it at once.
    if (readUsageConsent() == "denied")
        stopSender();
}

//==============================================================================
void UsageMetrics::setConsent (const juce::String& value)
{
    // Any other text is stored as "unset", so the setting holds one of three values.
    const auto consent = (value == "granted" || value == "denied") ? value : juce::String ("unset");
    bool wasGranted = false;
    CorvaneSettings().update ([&consent, &wasGranted] (juce::DynamicObject& root)
    {
        // The old value is read in the same update that writes the new one, so the two belong
        // together.
        wasGranted = root.getProperty ("usageConsent").toString() == "granted";
        root.setProperty ("usageConsent", consent);
    });

    if (consent == "denied")
    {
        // The order matters: counting stops, then the sender is ended, and after that memory and
        // file are cleared. A sender still running could otherwise write to the file after the
        // purge.
        countingEnabled = false;
        stopSender();
        {
            const juce::ScopedLock sl (countsLock);
            pendingCounts.clear();
            pendingEnvKeys.clear();
        }
        // Drops the claim as well, so a batch that was waiting for another attempt is not sent
        // either.
        purgeCountsFile (true);
        return;
    }

    if (consent == "unset")
    {
        // Nothing done from now on is sent, even after a later grant.
        countingEnabled = false;
        stopSender();
        return;
    }

    // Whatever the file holds from before the grant (counted by another
    // process or an older build while consent was not given) is not sent.
    if (! wasGranted && ! purgeCountsFile (false))
        return;

    std::map<juce::String, int> taken;
    {
        const juce::ScopedLock sl (countsLock);
        countingEnabled = true;
        // Each remembered environment fact becomes one count, however often it was recorded before
        // the grant.
        for (const auto& key : pendingEnvKeys)
            addUsageCount (pendingCounts[key], 1);
        pendingEnvKeys.clear();
        taken.swap (pendingCounts);
    }

    // The session is added once: a grant in a session not yet counted passes 1, while a repeated
    // grant passes 0 and writes only when there are events.
    const bool sessionWasCounted = sessionCounted.exchange (true);
    if (! taken.empty() || ! sessionWasCounted)
        mergeAndWrite (taken, sessionWasCounted ? 0 : 1);
    claimAndSend();
}

//==============================================================================
void UsageMetrics::mergeAndWrite (const std::map<juce::String, int>& counts, int sessionsDelta)
{
    // Without a session there is no file to merge into: no lock to wait for.
    if (currentCountsFile() == juce::File())
        return;
    const UsageFileScope scope (fileLock);
    if (! scope.isLocked())
    {
        CorvaneLog::log ("UsageMetrics: failed to acquire lock for merge+write");
        return;
    }
    // Another process may have withdrawn consent since this one read it:
    // what was taken is dropped.
    if (readUsageConsent() != "granted")
        return;

    // Read, add and write back happen under both locks, so that additions by other processes are
    // kept. The period starts with the first merge after an empty or purged file.
    auto state = readCountsFile (countsFile);
    if (state.periodStart == 0)
        state.periodStart = now();
    addUsageCount (state.sessions, sessionsDelta);
    addUsageCounts (state.counts, counts);
    writeCountsFile (countsFile, state);
}

// Returns true when the counts are gone, also when there was no file at all; a grant depends on
// that answer. lastSendMs is kept, so a purge does not shorten the wait until the next send.
bool UsageMetrics::purgeCountsFile (bool dropClaim)
{
    const UsageFileScope scope (fileLock);
    if (! scope.isLocked())
    {
        CorvaneLog::log ("UsageMetrics: failed to acquire lock for consent purge");
        return false;
    }
    // Purged even without a session here: CorvaneMCP or an earlier process
    // may have counted into it.
    const auto file = countsFile != juce::File() ? countsFile : countsFileLocation();
    if (! file.existsAsFile())
        return true;
    auto state = readCountsFile (file);
    state.counts.clear();
    state.periodStart = 0;
    state.sessions = 0;
    if (dropClaim)
        state.dropClaim();
    return writeCountsFile (file, state);
}

// Takes no lock itself: its callers hold a UsageFileScope, because two processes starting together
// could otherwise each create an id.
juce::String UsageMetrics::ensureInstallId()
{
    const auto file = installFile != juce::File() ? installFile : installFileLocation();
    juce::var parsed;
    if (file.existsAsFile() && BoundedJson::parseFile (file, parsed).wasOk() && parsed.getDynamicObject() != nullptr)
    {
        const auto& id = parsed["installId"];
        if (id.isString() && id.toString().isNotEmpty())
            return id.toString();
    }

    const auto id = newInstallId();
    auto* object = new juce::DynamicObject();
    // The var owns the object from here on, so it is released on every path.
    const juce::var root (object);
    object->setProperty ("installId", id);
    if (! file.getParentDirectory().createDirectory().wasOk()
        || ! corvane::platform::DurableFile::replaceWithText (file, juce::JSON::toString (root, false)))
        CorvaneLog::log ("UsageMetrics: failed to write usage_install.json");
    // The id is returned even when it could not be written; in that case the next call creates
    // another one.
    return id;
}

// Makes or takes over a claim in the file, then starts the sender for it. The claim is written
// before anything is sent, so another process sees that the batch is taken.
void UsageMetrics::claimAndSend()
{
    // A build without a key never claims: the counts stay in the file, where
    // the preview shows them, instead of in a claim nobody can deliver.
    if (! countingEnabled || seams.key.isEmpty() || readUsageConsent() != "granted")
        return;

    CountsState claim;
    juce::String installId, version, osName, wrapper;
    {
        if (currentCountsFile() == juce::File())
            return;
        const UsageFileScope scope (fileLock);
        if (! scope.isLocked())
        {
            CorvaneLog::log ("UsageMetrics: failed to acquire lock for send-claim");
            return;
        }

        installId = ensureInstallId();
        auto state = readCountsFile (countsFile);
        const auto t = now();

        if (state.hasClaim)
        {
            // An owner id of 0 or less, as a damaged file may hold, counts as not alive, and the
            // claim can be taken over.
            const bool ownerAlive = state.ownerPid > 0 && seams.isProcessAlive
                                    && seams.isProcessAlive ((juce::uint32) state.ownerPid);
            // Stale means too old or without a living owner. A claim of this same process is left
            // alone too until its time is up.
            const bool stale = t - state.claimedAt >= claimStaleAfterMs || ! ownerAlive;
            if (! stale)
                return;
            // A claim without events has nothing to deliver; it is removed, and new counts wait
            // for the next call.
            if (state.events.empty())
            {
                state.dropClaim();
                writeCountsFile (countsFile, state);
                return;
            }
            // A takeover keeps the batch id, events and period, so the same batch goes out again.
            // Only the attempt, the time and the owner change.
            addUsageCount (state.attempt, 1);
        }
        else
        {
            // The minimum interval applies to new batches, not to taking over a stale claim.
            if (state.counts.empty() || t - state.lastSendMs < minSendIntervalMs)
                return;
            // Example: with counts {x: 3} and 2 sessions, the claim gets both, the open counts
            // become empty with 0 sessions, and the new period starts at t, where the claimed one
            // ends.
            state.batchId = newUsageUuid (false);
            state.attempt = 1;
            state.events = state.counts;
            state.claimSessions = state.sessions;
            state.claimPeriodStart = state.periodStart;
            state.claimPeriodEnd = t;
            state.counts.clear();
            state.sessions = 0;
            state.periodStart = t;
        }

        state.hasClaim = true;
        state.claimedAt = t;
        state.ownerPid = (int) corvane::platform::ProcessInfo::currentProcessId();
        if (! writeCountsFile (countsFile, state))
            return;   // an unwritten claim is no claim: nothing is sent twice
        // Copied while the lock is held, because the batch is built and sent without it.
        claim = state;
        version = appVersion;
        osName = os;
        wrapper = dawWrapper;
    }

    const auto batch = buildBatchJson (claim, installId, version, osName, wrapper);

    // The file scope has ended by now. Stopping an earlier sender joins its thread, which may be
    // waiting for the file lock, so doing this inside the scope could block both.
    const std::lock_guard<std::mutex> guard (senderMutex);
    stopSenderLocked();
    // Tested under senderMutex. setConsent clears the flag before it stops the sender, so a
    // withdrawal is either seen here or stops the thread started below.
    if (! countingEnabled)
        return;

    senderRequest = std::make_shared<WebRequest>();
    // The flag is the fresh one from stopSenderLocked. Batch id, time and owner go along so that
    // the thread can recognise its own claim afterwards.
    senderThread = std::thread (&UsageMetrics::sendPendingBatch, this, senderCancelled, senderRequest, batch,
                                claim.batchId, claim.claimedAt, claim.ownerPid);
}

void UsageMetrics::sendPendingBatch (std::shared_ptr<std::atomic<bool>> cancelled, std::shared_ptr<WebRequest> request,
                                     juce::String batchJson, juce::String batchId, juce::int64 claimedAt, int ownerPid)
{
    if (cancelled->load())
        return;

    const auto utf8 = batchJson.toUTF8();
    WebRequest::Options options;
    options.post = true;
    // sizeInBytes counts the terminating zero, which does not belong in the body. The pointer
    // refers to batchJson, a parameter that lives until the function ends.
    options.postBody = juce::MemoryBlock (utf8.getAddress(), utf8.sizeInBytes() - 1);
    options.extraHeaders = "Content-Type: application/json\r\nx-corvane-ingest: " + seams.key;
    options.connectTimeoutMs = sendConnectTimeoutMs;
    // The status alone decides, so the answer's body is not needed.
    options.readBody = false;
    // Never redirected: a 3xx is a failed send, so the batch and its key
    // reach only the service's own address.
    const auto response = request->perform (juce::URL (seams.url), options);
    const bool ok = response.connected && response.status >= 200 && response.status <= 299;

    // A cancelled send leaves the file untouched, even if the service already answered; whoever
    // cancelled decides about the claim.
    if (cancelled->load())
        return;

    const UsageFileScope scope (fileLock);
    if (! scope.isLocked())
    {
        CorvaneLog::log ("UsageMetrics: failed to acquire lock for send-result");
        return;
    }

    auto state = readCountsFile (countsFile);
    // The batch id alone is not enough: a takeover keeps it and changes the time and the owner.
    // All three have to match before this thread may touch the claim.
    if (! state.hasClaim || state.batchId != batchId || state.claimedAt != claimedAt || state.ownerPid != ownerPid)
        return;   // taken over or dropped meanwhile

    if (ok)
    {
        CorvaneLog::log ("UsageMetrics: usage batch sent ok (batchId=" + batchId + ")");
        state.dropClaim();
    }
    else
    {
        CorvaneLog::log ("UsageMetrics: usage batch send failed, will retry after TTL (fail-silent)");
    }
    // Set after a failure too. The claim then stays in the file and is taken up again once it is
    // stale.
    state.lastSendMs = now();
    writeCountsFile (countsFile, state);
}

void UsageMetrics::stopSender()
{
    const std::lock_guard<std::mutex> guard (senderMutex);
    stopSenderLocked();
}

// The caller holds senderMutex and must not hold fileLock. Without a running sender this merely
// installs a new flag.
void UsageMetrics::stopSenderLocked()
{
    // Aborting the request ends a send at once instead of after its time-out;
    // the claim it leaves goes stale and is sent again by a later process.
    senderCancelled->store (true);
    if (senderRequest != nullptr)
        senderRequest->abort();
    if (senderThread.joinable())
        senderThread.join();
    senderRequest.reset();
    // A new flag for the next sender; the raised one stays with the thread that was stopped.
    senderCancelled = std::make_shared<std::atomic<bool>> (false);
}

// Joins without cancelling, so the send runs to its end. The mutex is held meanwhile, and a call
// to stopSender waits just as long.
void UsageMetrics::waitForSend()
{
    const std::lock_guard<std::mutex> guard (senderMutex);
    if (senderThread.joinable())
        senderThread.join();
}

//==============================================================================
bool UsageMetrics::buildPayloadPreview (const juce::File& target)
{
    if (currentCountsFile() == juce::File())
        return false;

    const auto taken = takePendingCounts();

    juce::String json;
    {
        const UsageFileScope scope (fileLock);
        if (! scope.isLocked())
        {
            CorvaneLog::log ("UsageMetrics: failed to acquire lock for payload preview");
            return false;
        }

        auto state = readCountsFile (countsFile);
        // Pending events are merged into the file first, so the preview includes what happened a
        // moment ago and the events are not lost by having been taken.
        if (! taken.empty() && readUsageConsent() == "granted")
        {
            if (state.periodStart == 0)
                state.periodStart = now();
            addUsageCounts (state.counts, taken);
            if (! writeCountsFile (countsFile, state))
                return false;
        }
        const auto installId = ensureInstallId();

        // Filled in after the file was written and never saved, so a preview claims nothing.
        // buildBatchJson reads the claim fields, which is why the open counts are copied there.
        if (! state.hasClaim)
        {
            state.batchId = previewBatchId;
            state.claimPeriodStart = state.periodStart;
            state.claimPeriodEnd = now();
            state.claimSessions = state.sessions;
            state.events = state.counts;
        }
        json = buildBatchJson (state, installId, appVersion, os, dawWrapper);
    }

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;
    // One line of JSON: no line end to convert.
    return corvane::platform::DurableFile::replaceWithText (target, json);
}

// Writes straight to the file instead of collecting in memory, so it works in a process that never
// starts a session.
void UsageMetrics::recordMcpUse (const juce::String& toolName)
{
    auto& instance = getInstance();
    const UsageFileScope scope (instance.fileLock);
    if (! scope.isLocked())
    {
        CorvaneLog::log ("UsageMetrics: failed to acquire lock for MCP tool tracking");
        return;
    }

    // Without a session (CorvaneMCP) the data root's file, looked up each time.
    const auto file = instance.countsFile != juce::File() ? instance.countsFile : countsFileLocation();
    if (readUsageConsent() != "granted")
        return;

    auto state = readCountsFile (file);
    if (state.periodStart == 0)
        state.periodStart = instance.now();
    // One use adds to two counters: the tool "search" raises "mcp.used" and "mcp.search" by 1
    // each, while an empty name raises the first alone.
    addUsageCount (state.counts["mcp.used"], 1);
    if (toolName.isNotEmpty())
        addUsageCount (state.counts["mcp." + toolName], 1);
    writeCountsFile (file, state);
}

//==============================================================================
void UsageMetrics::CountsState::dropClaim()
{
    hasClaim = false;
    claimedAt = 0;
    attempt = 0;
    ownerPid = 0;
    batchId = {};
    events.clear();
    claimSessions = 0;
    claimPeriodStart = 0;
    claimPeriodEnd = 0;
}

juce::File UsageMetrics::countsFileLocation() { return getAppDataRoot().getChildFile ("usage_counts.json"); }
juce::File UsageMetrics::installFileLocation() { return getAppDataRoot().getChildFile ("usage_install.json"); }

juce::String UsageMetrics::newInstallId() { return newUsageUuid (true); }

// A missing, unreadable or non-object file gives a fresh state, so callers go on as if nothing had
// been counted. Missing properties read as 0.
UsageMetrics::CountsState UsageMetrics::readCountsFile (const juce::File& file)
{
    CountsState state;
    juce::var parsed;
    if (! file.existsAsFile() || ! BoundedJson::parseFile (file, parsed).wasOk() || parsed.getDynamicObject() == nullptr)
        return state;

    state.periodStart = usageInt64 (parsed["periodStart"]);
    state.sessions = usageCount (parsed["sessions"]);
    state.lastSendMs = usageInt64 (parsed["lastSendMs"]);
    state.counts = readUsageCountMap (parsed["counts"]);

    const auto& claim = parsed["claim"];
    if (claim.getDynamicObject() != nullptr)
    {
        state.hasClaim = true;
        state.claimedAt = usageInt64 (claim["claimedAt"]);
        // Unlike counts, attempt and owner id may come back negative; claimAndSend tests the owner
        // for that.
        state.attempt = usageInt32 (claim["attempt"]);
        state.ownerPid = usageInt32 (claim["ownerPid"]);
        state.batchId = claim["batchId"].isString() ? claim["batchId"].toString() : juce::String();
        state.claimSessions = usageCount (claim["sessions"]);
        state.claimPeriodStart = usageInt64 (claim["periodStart"]);
        state.claimPeriodEnd = usageInt64 (claim["periodEnd"]);
        state.events = readUsageCountMap (claim["events"]);
    }
    return state;
}

// Replaces the whole file with the state given, so callers have to read it under the same lock
// first. False means that the state was not stored.
bool UsageMetrics::writeCountsFile (const juce::File& file, const CountsState& state)
{
    // DynamicObject keeps properties in insertion order: the file's order.
    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    object->setProperty ("periodStart", state.periodStart);
    object->setProperty ("sessions", state.sessions);
    object->setProperty ("lastSendMs", state.lastSendMs);
    object->setProperty ("counts", usageCountObject (state.counts));
    if (state.hasClaim)
    {
        auto* claim = new juce::DynamicObject();
        claim->setProperty ("claimedAt", state.claimedAt);
        claim->setProperty ("attempt", state.attempt);
        claim->setProperty ("ownerPid", state.ownerPid);
        claim->setProperty ("batchId", state.batchId);
        claim->setProperty ("sessions", state.claimSessions);
        claim->setProperty ("periodStart", state.claimPeriodStart);
        claim->setProperty ("periodEnd", state.claimPeriodEnd);
        claim->setProperty ("events", usageCountObject (state.events));
        object->setProperty ("claim", juce::var (claim));
    }

    if (! file.getParentDirectory().createDirectory().wasOk())
    {
        CorvaneLog::log ("UsageMetrics: failed to create data directory for usage_counts.json");
        return false;
    }
    if (! corvane::platform::DurableFile::replaceWithText (file, juce::JSON::toString (root, false)))
    {
        CorvaneLog::log ("UsageMetrics: failed to write usage_counts.json");
        return false;
    }
    return true;
}

// Reads the claim fields, not the open counts, and leaves out attempt, time and owner, which
// matter only within the file.
juce::String UsageMetrics::buildBatchJson (const CountsState& claim, const juce::String& installId,
                                           const juce::String& version, const juce::String& osName,
                                           const juce::String& wrapper)
{
    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    object->setProperty ("installId", installId);
    object->setProperty ("appVersion", version);
    object->setProperty ("os", osName);
    object->setProperty ("dawWrapper", wrapper);
    object->setProperty ("periodStart", claim.claimPeriodStart);
    object->setProperty ("periodEnd", claim.claimPeriodEnd);
    object->setProperty ("sessions", claim.claimSessions);
    object->setProperty ("batchId", claim.batchId);
    object->setProperty ("events", usageCountObject (claim.events));
    return juce::JSON::toString (root, true);
}

//==============================================================================
juce::String UsageMetrics::libraryBucket (int n)
{
    if (n <= 0)
        return "0";
    if (n < 1000)
        return "1-999";
    if (n < 10000)
        return "1k-9999";
    if (n < 100000)
        return "10k-99999";
    if (n < 1000000)
        return "100k-999999";
    return "1m_plus";
}

// 0, 1 and 2 are reported as they are, 3 and more as "3plus", and a negative number means the
// count is not known.
juce::String UsageMetrics::receiverBucket (int n)
{
    if (n < 0)
        return "unknown";
    if (n > 2)
        return "3plus";
    return juce::String (n);
}

// Passes on two or three letters in lower case, so "EN" becomes "en", while a one-letter code or
// one with digits gives "unknown".
juce::String UsageMetrics::osLanguage (const EnvironmentLookup& environment)
{
    auto code = localeLanguageCode (environment).toLowerCase();
    if (code.length() < 2 || code.length() > 3 || ! isAsciiLetters (code))
        return "unknown";
    return code;
}

// Decided when compiling, so it names the architecture of the program, not of the machine: an
// x86_64 build that runs under emulation still reports "x86_64".
juce::String UsageMetrics::binaryArchitecture()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#elif defined(__arm__) || defined(_M_ARM)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#else
    return "unknown";
#endif
}
