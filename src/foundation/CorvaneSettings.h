#pragma once

// The per-user settings store: one JSON object in "settings.json".
//
// There is no cache. Every read parses the whole file; every write reads it,
// changes one key and replaces the file whole (through a temporary file in
// the same folder, so readers in any thread or process see the old or the new
// file, never a mix). Keys this build does not know are kept. Create a
// CorvaneSettings whenever a setting is needed and drop it afterwards.
//
// Life rules of the file:
// - a file that does not parse to a JSON object is moved aside as
//   "settings.json.corrupt-<ms since 1970>" (never over an existing file) and
//   replaced by "{}", by whichever read finds it;
// - a write never overwrites a file it cannot read;
// - the "settings.xml" of older versions is migrated once, and never over a
//   quarantined store.
//
// Writers are serialised: a change is one load, change and save under a
// mutex for this process and an advisory lock on "settings.json.lock" beside
// the file for every process (CorvaneMCP uses the same file), so no writer
// undoes another writer's key. Readers take no lock: the file is replaced
// whole.

#include "platform/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

#include <vector>

class CorvaneSettings
{
public:
    /** Uses "settings.json" in the folder (the data root when empty). Creates
        the folder and runs migrateFromLegacyXml. */
    explicit CorvaneSettings (const juce::File& folder = {});

    /** The stored object; always an object (empty when the file is missing or
        was unreadable). May quarantine an unreadable file. */
    juce::var load() const;

    /** Replaces the stored object. Refuses (and logs) when the existing file
        is unreadable; failures are logged. A save of an object loaded earlier
        drops what others wrote meanwhile: to change keys, use update. */
    void save (const juce::var& object) const;

    /** Loads the stored object, lets `change` edit it and saves it, all under
        the write lock, so writers in other threads and processes neither
        interleave with it nor lose their keys to it. `change` runs while the
        lock is held: it must not call update or save itself. */
    void update (const std::function<void (juce::DynamicObject& root)>& change) const;

    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    bool getBackgroundScanEnabled() const;                 // default true

    bool getGhostMopEnabled() const;                       // default true
    void ensureGhostMopDefault() const;                    // stores true only when missing

    int getBackgroundScanFolderCursor() const;             // never negative
    void setBackgroundScanFolderCursor (int cursor) const;

    juce::int64 getBackgroundScanCycleCompleteMs() const;
    void setBackgroundScanCycleCompleteMs (juce::int64 msSinceEpoch) const;

    std::vector<juce::int64> getBackgroundScanCycleFolderIds() const;
    void setBackgroundScanCycleFolderIds (const std::vector<juce::int64>& folderIds) const;

    juce::String getLastSetName() const;
    void setLastSetName (const juce::String& name) const;

    juce::String getDismissedUpdateVersion() const;

    /** The stored value when the key exists (whatever it holds), otherwise the
        previous generation's definitions, otherwise void. */
    juce::var getFlexibleCollections() const;
    void setFlexibleCollections (const juce::var& collections) const;
    juce::var getGenres() const;
    void setGenres (const juce::var& genres) const;

    int getUnifiedOutputMode() const;                      // 0..2, default 2
    void setUnifiedOutputMode (int mode) const;

    bool getRemoteControlEnabled() const;                  // default false
    void setRemoteControlEnabled (bool enabled) const;

    float getSynthMasterVolume() const;                    // 0..1, default 0.5
    void setSynthMasterVolume (float volume) const;

    juce::String getPlaybackQuantization() const;          // "beat", "bar" or "song"
    void setPlaybackQuantization (const juce::String& quantization) const;

    bool getAuditionUsesFileTempo() const;                 // default true
    void setAuditionUsesFileTempo (bool enabled) const;

    bool getAuditionDrumsOnChannel10() const;              // default false
    void setAuditionDrumsOnChannel10 (bool enabled) const;

    bool getDawSyncEnabled() const;                        // default false
    void setDawSyncEnabled (bool enabled) const;

    bool getAutoFollowDAWTransport() const;                // default false
    void setAutoFollowDAWTransport (bool enabled) const;

    bool getMasterConflictWarnDismissed() const;           // default false
    void setMasterConflictWarnDismissed() const;           // stores true

    /** "Don't ask again" of the question before a drop replaces a MidiStack cell. */
    bool getStackReplaceConfirmDismissed() const;          // default false
    void setStackReplaceConfirmDismissed (bool dismissed) const;

    /** Takes "uiScaleFactor", "drawerHeightStep" and "drawerCollapsed" over
        from "settings.xml" when there is no "settings.json" yet and no
        quarantined one. Called by the constructor. */
    void migrateFromLegacyXml() const;

private:
    juce::var getValue (const juce::Identifier& key) const;  // void when missing
    void setValue (const juce::Identifier& key, const juce::var& value) const;
    bool writeText (const juce::String& json) const;
    void saveHoldingWriteLock (const juce::var& object) const;

    /** Holds the process mutex and the file lock for its lifetime. */
    class WriteLock;
    enum class QuarantineOutcome
    {
        done,
        failed,
        fileReplacedMeanwhile
    };
    QuarantineOutcome quarantine (const juce::String& parseError,
                                  const std::optional<corvane::platform::FileIdentity>& unreadable) const;

    juce::File settingsFile;
    juce::File legacyFile;
};

/** The previous generation's collections from its "config.json" ("collections",
    else "flexible_collections"), normalised; void when the file is missing,
    unreadable or has neither key. An empty file means the roaming root's
    "config.json". */
juce::var readLegacyConfigCollections (const juce::File& configFile = {});

/** The previous generation's "genres" from its "config.json", or void. */
juce::var readLegacyConfigGenres (const juce::File& configFile = {});

/** Marks the built-in role collections ("bass", "chord", "pad", "melody",
    "plucks", "arpeggios") with "exclude_drums": true, in place; returns the
    value. A non-object is returned unchanged. */
juce::var normaliseLegacyCollections (const juce::var& collections);
