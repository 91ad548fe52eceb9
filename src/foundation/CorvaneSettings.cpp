#include "foundation/CorvaneSettings.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "foundation/DecimalText.h"
#include "foundation/LegacyPropertiesXml.h"
#include "foundation/VarNumbers.h"
#include "platform/NamedLock.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/NoReplaceRename.h"


#include <cmath>
#include <mutex>

using corvane::platform::FileIdentity;
using corvane::platform::NoReplaceRename;
using corvane::platform::fileIdentityOf;

namespace
{
namespace detail
{
juce::var newObject() { return juce::var (new juce::DynamicObject()); }

bool isObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

/** The outcome of reading the store: ok only for a JSON object. The error is
    the parser's text, empty when the text parsed but was not an object. */
struct ParseOutcome
{
    bool ok = false;
    juce::String error;
};

ParseOutcome readObject (const juce::File& file, juce::var& object)
{
    const auto result = BoundedJson::parseFile (file, object);
    if (result.failed())
        return { false, result.getErrorMessage() };
    return { isObject (object), {} };
}

/** A decimal integer read the way C's strtoll reads it: leading white space
    and a sign allowed, reading stops at the first non-digit, no digits give 0,
    out-of-range values saturate. */
juce::int64 parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    constexpr auto limit = std::numeric_limits<juce::int64>::max();
    juce::uint64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (juce::uint64) (*p - '0');
        if (magnitude > (juce::uint64) limit + 1)
            magnitude = (juce::uint64) limit + 1;
    }

    if (negative)
        return magnitude > (juce::uint64) limit ? std::numeric_limits<juce::int64>::min() : -(juce::int64) magnitude;
    return magnitude > (juce::uint64) limit ? limit : (juce::int64) magnitude;
}

juce::String normalisedQuantization (const juce::String& text)
{
    return (text == "bar" || text == "song") ? text : juce::String ("beat");
}

float clampedVolume (double volume)
{
    if (std::isnan (volume))
        return 0.5f;
    return (float) juce::jlimit (0.0, 1.0, volume);
}

juce::File defaultLegacyConfigFile() { return getRoamingAppDataRoot().getChildFile ("config.json"); }

juce::var readLegacyConfig (const juce::File& configFile)
{
    const auto file = configFile == juce::File() ? defaultLegacyConfigFile() : configFile;
    if (! file.existsAsFile())
        return {};

    juce::var object;
    if (! readObject (file, object).ok)
        return {};
    return object;
}

void log (const juce::String& text) { juce::Logger::writeToLog ("CorvaneSettings: " + text); }
} // namespace detail

const juce::Identifier backgroundScanEnabledKey ("backgroundScanEnabled");
const juce::Identifier ghostMopEnabledKey ("ghostMopEnabled");
const juce::Identifier backgroundScanFolderCursorKey ("backgroundScanFolderCursor");
const juce::Identifier backgroundScanCycleCompleteMsKey ("backgroundScanCycleCompleteMs");
const juce::Identifier backgroundScanCycleFolderIdsKey ("backgroundScanCycleFolderIds");
const juce::Identifier lastSetNameKey ("lastSetName");
const juce::Identifier dismissedUpdateVersionKey ("dismissedUpdateVersion");
const juce::Identifier flexibleCollectionsKey ("flexibleCollections");
const juce::Identifier genresKey ("genres");
const juce::Identifier unifiedOutputModeKey ("unifiedOutputMode");
const juce::Identifier remoteControlEnabledKey ("remoteControlEnabled");
const juce::Identifier synthMasterVolumeKey ("synthMasterVolume");
const juce::Identifier playbackQuantizationKey ("playbackQuantization");
const juce::Identifier auditionUsesFileTempoKey ("auditionUsesFileTempo");
const juce::Identifier auditionDrumsOnChannel10Key ("auditionDrumsOnChannel10");
const juce::Identifier dawSyncEnabledKey ("dawSyncEnabled");
const juce::Identifier autoFollowDAWTransportKey ("autoFollowDAWTransport");
const juce::Identifier masterConflictWarnDismissedKey ("masterConflictWarnDismissed");
const juce::Identifier stackReplaceConfirmDismissedKey ("stackReplaceConfirmDismissed");
} // namespace

//==============================================================================
/* Every write of the store is a load, a change and a save of the whole file;
   two writers that overlap would each save the object they loaded and drop
   the other's key. The mutex orders the writers of this process (the file
   lock alone would order them too, but by polling), the flock on the file
   beside the store orders processes. A holder that dies releases the flock. */
class CorvaneSettings::WriteLock
{
public:
    explicit WriteLock (const juce::File& settingsFile)
        : processGuard (processMutex()),
          fileLock ("settings", settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock"))
    {
        // A stuck holder must not cost the user the value being written: after
        // the wait the write goes ahead unordered, as it would have without a lock.
        if (! fileLock.tryLock (lockWaitMs))
            detail::log ("settings.json stays locked by another process, writing without the lock");
        heldByThisThread() = true;
    }

    ~WriteLock() { heldByThisThread() = false; }

    /** A load inside a write already holds the lock; the mutex is not recursive. */
    static bool& heldByThisThread()
    {
        thread_local bool held = false;
        return held;
    }

private:
    static std::mutex& processMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static constexpr int lockWaitMs = 5000;

    std::lock_guard<std::mutex> processGuard;
    corvane::platform::NamedLock fileLock;
};

//==============================================================================
CorvaneSettings::CorvaneSettings (const juce::File& folder)
{
    const auto base = folder == juce::File() ? getAppDataRoot() : folder;
    base.createDirectory();
    settingsFile = base.getChildFile ("settings.json");
    legacyFile = base.getChildFile ("settings.xml");
    migrateFromLegacyXml();
}

juce::var CorvaneSettings::load() const
{
    // A second round is needed only when another reader replaced the file
    // while this one was looking at it.
    for (int round = 0; round < 2; ++round)
    {
        if (! settingsFile.existsAsFile())
            break;

        const auto identity = fileIdentityOf (settingsFile);
        juce::var object;
        const auto parsed = detail::readObject (settingsFile, object);
        if (parsed.ok)
            return object;

        if (quarantine (parsed.error, identity) != QuarantineOutcome::fileReplacedMeanwhile)
            break;
    }

    return detail::newObject();
}

CorvaneSettings::QuarantineOutcome CorvaneSettings::quarantine (const juce::String& parseError,
                                                                const std::optional<FileIdentity>& unreadable) const
{
    if (! unreadable.has_value())  // gone since it was read: someone else moved it
        return QuarantineOutcome::fileReplacedMeanwhile;

    // Every replacement of the store happens under the write lock, so while
    // this holds it the file checked below is the file moved aside: without
    // it another reader could quarantine the unreadable file and write a
    // fresh one between this reader's check and its move, and this reader
    // would move the fresh one aside too.
    std::optional<WriteLock> lock;
    if (! WriteLock::heldByThisThread())
        lock.emplace (settingsFile);

    // The name carries the time so that earlier quarantined copies are kept;
    // a name already taken gets a number in brackets, as JUCE names siblings.
    const auto baseName = settingsFile.getFileName() + ".corrupt-" + juce::String (juce::Time::currentTimeMillis());

    for (int n = 1; n <= 100; ++n)
    {
        // Another thread or process may have quarantined the file a moment
        // ago and written a fresh one, which must not be moved aside.
        if (fileIdentityOf (settingsFile) != unreadable)
            return QuarantineOutcome::fileReplacedMeanwhile;

        const auto target = settingsFile.getSiblingFile (n == 1 ? baseName : baseName + " (" + juce::String (n) + ")");
        const auto outcome = NoReplaceRename::rename (settingsFile, target);

        if (outcome == NoReplaceRename::Outcome::targetExists)
            continue;

        if (outcome == NoReplaceRename::Outcome::renamed)
        {
            detail::log ("quarantined unreadable settings.json to " + target.getFileName() + " - " + parseError);
            if (! writeText ("{}"))
                detail::log ("failed to write fresh settings.json after quarantine");
            return QuarantineOutcome::done;
        }
        break;
    }

    if (fileIdentityOf (settingsFile) != unreadable)
        return QuarantineOutcome::fileReplacedMeanwhile;

    detail::log ("failed to quarantine unreadable settings.json - " + parseError);
    return QuarantineOutcome::failed;
}

void CorvaneSettings::save (const juce::var& object) const
{
    const WriteLock lock (settingsFile);
    saveHoldingWriteLock (object);
}

void CorvaneSettings::update (const std::function<void (juce::DynamicObject& root)>& change) const
{
    const WriteLock lock (settingsFile);
    auto object = load();
    change (*object.getDynamicObject());
    saveHoldingWriteLock (object);
}

void CorvaneSettings::saveHoldingWriteLock (const juce::var& object) const
{
    if (! detail::isObject (object))
    {
        jassertfalse;
        detail::log ("refusing to store a value that is not an object");
        return;
    }

    if (settingsFile.existsAsFile())
    {
        juce::var existing;
        const auto parsed = detail::readObject (settingsFile, existing);
        if (! parsed.ok)
        {
            detail::log ("refusing to overwrite unreadable settings.json - " + parsed.error);
            return;
        }
    }

    if (! writeText (juce::JSON::toString (object, false, 15)))
        detail::log ("failed to write settings.json");
}

bool CorvaneSettings::writeText (const juce::String& text) const
{
    // JUCE's replace-with-text would move a half-written temporary file over
    // the store when the disk is full; the write is checked first here.
    juce::TemporaryFile temp (settingsFile, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, "\r\n"))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

juce::var CorvaneSettings::getValue (const juce::Identifier& key) const
{
    const auto object = load();
    return object.getDynamicObject()->getProperty (key);
}

void CorvaneSettings::setValue (const juce::Identifier& key, const juce::var& value) const
{
    update ([&] (juce::DynamicObject& root) { root.setProperty (key, value); });
}

namespace
{
bool has (const juce::var& object, const juce::Identifier& key) { return object.getDynamicObject()->hasProperty (key); }
} // namespace

//==============================================================================
bool CorvaneSettings::getBackgroundScanEnabled() const
{
    const auto o = load();
    return has (o, backgroundScanEnabledKey) ? (bool) o[backgroundScanEnabledKey] : true;
}

bool CorvaneSettings::getGhostMopEnabled() const
{
    const auto o = load();
    return has (o, ghostMopEnabledKey) ? (bool) o[ghostMopEnabledKey] : true;
}

void CorvaneSettings::ensureGhostMopDefault() const
{
    if (has (load(), ghostMopEnabledKey))
        return;
    update ([] (juce::DynamicObject& root)
            {
                if (! root.hasProperty (ghostMopEnabledKey))
                    root.setProperty (ghostMopEnabledKey, true);
            });
}

int CorvaneSettings::getBackgroundScanFolderCursor() const
{
    return juce::jmax (0, VarNumbers::intOr (getValue (backgroundScanFolderCursorKey), 0));
}

void CorvaneSettings::setBackgroundScanFolderCursor (int cursor) const
{
    setValue (backgroundScanFolderCursorKey, juce::jmax (0, cursor));
}

juce::int64 CorvaneSettings::getBackgroundScanCycleCompleteMs() const
{
    return VarNumbers::int64Or (getValue (backgroundScanCycleCompleteMsKey), 0);
}

void CorvaneSettings::setBackgroundScanCycleCompleteMs (juce::int64 msSinceEpoch) const
{
    setValue (backgroundScanCycleCompleteMsKey, juce::jmax ((juce::int64) 0, msSinceEpoch));
}

std::vector<juce::int64> CorvaneSettings::getBackgroundScanCycleFolderIds() const
{
    std::vector<juce::int64> ids;
    for (auto& token : juce::StringArray::fromTokens (getValue (backgroundScanCycleFolderIdsKey).toString(), ",", {}))
        if (token.isNotEmpty())
            ids.push_back (detail::parseLeadingInteger (token));
    return ids;
}

void CorvaneSettings::setBackgroundScanCycleFolderIds (const std::vector<juce::int64>& folderIds) const
{
    juce::StringArray parts;
    for (auto id : folderIds)
        parts.add (juce::String (id));
    setValue (backgroundScanCycleFolderIdsKey, parts.joinIntoString (","));
}

juce::String CorvaneSettings::getLastSetName() const { return getValue (lastSetNameKey).toString(); }
void CorvaneSettings::setLastSetName (const juce::String& name) const { setValue (lastSetNameKey, name); }

juce::String CorvaneSettings::getDismissedUpdateVersion() const
{
    return getValue (dismissedUpdateVersionKey).toString();
}

juce::var CorvaneSettings::getFlexibleCollections() const
{
    const auto o = load();
    return has (o, flexibleCollectionsKey) ? o[flexibleCollectionsKey] : readLegacyConfigCollections();
}

void CorvaneSettings::setFlexibleCollections (const juce::var& collections) const
{
    setValue (flexibleCollectionsKey, collections);
}

juce::var CorvaneSettings::getGenres() const
{
    const auto o = load();
    return has (o, genresKey) ? o[genresKey] : readLegacyConfigGenres();
}

void CorvaneSettings::setGenres (const juce::var& genres) const { setValue (genresKey, genres); }

int CorvaneSettings::getUnifiedOutputMode() const
{
    const auto o = load();
    return has (o, unifiedOutputModeKey) ? VarNumbers::clampedInt (o[unifiedOutputModeKey], 0, 2, 2) : 2;
}

void CorvaneSettings::setUnifiedOutputMode (int mode) const
{
    setValue (unifiedOutputModeKey, juce::jlimit (0, 2, mode));
}

bool CorvaneSettings::getRemoteControlEnabled() const { return (bool) getValue (remoteControlEnabledKey); }
void CorvaneSettings::setRemoteControlEnabled (bool enabled) const { setValue (remoteControlEnabledKey, enabled); }

float CorvaneSettings::getSynthMasterVolume() const
{
    const auto o = load();
    return has (o, synthMasterVolumeKey) ? detail::clampedVolume (VarNumbers::doubleOr (o[synthMasterVolumeKey], 0.5)) : 0.5f;
}

void CorvaneSettings::setSynthMasterVolume (float volume) const
{
    setValue (synthMasterVolumeKey, (double) detail::clampedVolume (volume));
}

juce::String CorvaneSettings::getPlaybackQuantization() const
{
    return detail::normalisedQuantization (getValue (playbackQuantizationKey).toString());
}

void CorvaneSettings::setPlaybackQuantization (const juce::String& quantization) const
{
    setValue (playbackQuantizationKey, detail::normalisedQuantization (quantization));
}

bool CorvaneSettings::getAuditionUsesFileTempo() const
{
    const auto o = load();
    return has (o, auditionUsesFileTempoKey) ? (bool) o[auditionUsesFileTempoKey] : true;
}

void CorvaneSettings::setAuditionUsesFileTempo (bool enabled) const { setValue (auditionUsesFileTempoKey, enabled); }

bool CorvaneSettings::getAuditionDrumsOnChannel10() const { return (bool) getValue (auditionDrumsOnChannel10Key); }
void CorvaneSettings::setAuditionDrumsOnChannel10 (bool enabled) const { setValue (auditionDrumsOnChannel10Key, enabled); }

bool CorvaneSettings::getDawSyncEnabled() const { return (bool) getValue (dawSyncEnabledKey); }
void CorvaneSettings::setDawSyncEnabled (bool enabled) const { setValue (dawSyncEnabledKey, enabled); }

bool CorvaneSettings::getAutoFollowDAWTransport() const { return (bool) getValue (autoFollowDAWTransportKey); }
void CorvaneSettings::setAutoFollowDAWTransport (bool enabled) const { setValue (autoFollowDAWTransportKey, enabled); }

bool CorvaneSettings::getMasterConflictWarnDismissed() const { return (bool) getValue (masterConflictWarnDismissedKey); }
void CorvaneSettings::setMasterConflictWarnDismissed() const { setValue (masterConflictWarnDismissedKey, true); }

bool CorvaneSettings::getStackReplaceConfirmDismissed() const { return (bool) getValue (stackReplaceConfirmDismissedKey); }
void CorvaneSettings::setStackReplaceConfirmDismissed (bool dismissed) const
{
    setValue (stackReplaceConfirmDismissedKey, dismissed);
}

//==============================================================================
void CorvaneSettings::migrateFromLegacyXml() const
{
    if (settingsFile.existsAsFile() || ! legacyFile.existsAsFile())
        return;

    // Another process may create the store while this one waits for the lock.
    const WriteLock lock (settingsFile);
    if (settingsFile.existsAsFile())
        return;

    // A quarantined store means the user's newer settings exist somewhere;
    // bringing back much older ones would hide that.
    if (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "settings.json.corrupt-*") > 0)
        return;

    // JUCE's XML reader can loop for ever or read past the end of a damaged
    // file, so the flat property list is read here. A file it refuses is
    // taken as one without values, as JUCE's PropertiesFile takes a file it
    // cannot parse; a value that is no number read without overflow is not
    // taken over.
    juce::String whyRefused;
    auto legacy = LegacyPropertiesXml::readFile (legacyFile, whyRefused);
    if (! legacy)
    {
        detail::log ("unreadable settings.xml, nothing taken over - " + whyRefused);
        legacy = juce::StringPairArray (false);
    }

    auto object = detail::newObject();
    auto* target = object.getDynamicObject();

    if (legacy->containsKey ("uiScaleFactor"))
    {
        const auto scale = DecimalText::readDouble ((*legacy)["uiScaleFactor"]);
        if (scale && ! std::isnan (*scale))
            target->setProperty ("uiScaleFactor", juce::jlimit (0.5, 2.0, *scale));
    }

    if (legacy->containsKey ("drawerHeightStep"))
        if (const auto step = DecimalText::readInt ((*legacy)["drawerHeightStep"]))
            target->setProperty ("drawerHeightStep", juce::jlimit (0, 1, *step));

    if (legacy->containsKey ("drawerCollapsed"))
        if (const auto collapsed = DecimalText::readInt ((*legacy)["drawerCollapsed"]))
            target->setProperty ("drawerCollapsed", *collapsed != 0);

    if (writeText (juce::JSON::toString (object, false, 15)))
        detail::log ("migrated settings.xml -> settings.json");
    else
        detail::log ("failed to write settings.json");
}

//==============================================================================
juce::var readLegacyConfigCollections (const juce::File& configFile)
{
    const auto config = detail::readLegacyConfig (configFile);
    if (! detail::isObject (config))
        return {};

    for (auto* key : { "collections", "flexible_collections" })
        if (config.getDynamicObject()->hasProperty (key))
            return normaliseLegacyCollections (config[key]);

    return {};
}

juce::var readLegacyConfigGenres (const juce::File& configFile)
{
    const auto config = detail::readLegacyConfig (configFile);
    if (! detail::isObject (config) || ! config.getDynamicObject()->hasProperty ("genres"))
        return {};
    return config["genres"];
}

juce::var normaliseLegacyCollections (const juce::var& collections)
{
    if (auto* object = collections.getDynamicObject())
        for (auto* role : { "bass", "chord", "pad", "melody", "plucks", "arpeggios" })
            if (auto* entry = object->getProperty (role).getDynamicObject())
                entry->setProperty ("exclude_drums", true);

    return collections;
}
