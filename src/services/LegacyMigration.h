#pragma once

// The file half of importing the previous generation's data: which of the
// nine items exist in its folder (the legacy root) and the copy or merge of
// every item but the library database into this generation's data root.
//
// Free functions without state. runMigration runs on the import job's worker
// thread while the library is closed; the plan and the legacy-data test also
// run on the message thread for the start-up offer. Each item's failure stays
// inside that item. Nothing is ever written below the legacy root, and when
// the two roots are the same folder or one holds the other (XDG_CONFIG_HOME
// set to XDG_DATA_HOME) there is nothing to import: a copy would land on its
// own source.

#include <juce_core/juce_core.h>

#include <vector>

namespace LegacyMigration
{
struct Sources
{
    juce::File legacyRoot;
    juce::File configJson;
    juce::File midiStacks;
    juce::File loopRegions;
    juce::File midiMappings;
    juce::File midiPresets;
    juce::File drumMappings;
    juce::File legacyDatabase;
    juce::File targetRoot;
};

enum Item : int
{
    database = 0,
    genres = 1,
    collections = 2,
    playbackPrefs = 3,
    sets = 4,
    loopRegions = 5,
    midiMappings = 6,
    midiPresets = 7,
    drumMappings = 8
};

enum Status : int
{
    migrated = 0,
    skippedExists = 1,
    notFound = 2,
    failed = 3
};

struct ItemResult
{
    Item item = database;
    Status status = notFound;
    juce::String message;
};

struct Plan
{
    bool db = false;
    bool genres = false;
    bool collections = false;
    bool playbackPrefs = false;
    bool sets = false;
    bool loop = false;
    bool mappings = false;
    bool presets = false;
    bool drumMappings = false;

    bool any() const noexcept
    {
        return db || genres || collections || playbackPrefs || sets || loop || mappings || presets || drumMappings;
    }
};

/** Pure path building; an empty target root means the data root. */
Sources locateSources (const juce::File& legacyRoot, const juce::File& targetRoot);

/** True when the two roots are one folder or one lies inside the other. */
bool rootsOverlap (const Sources& sources);

/** Reads the legacy files, never writes. All false when the roots overlap. */
Plan buildPlan (const Sources& sources);

/** Any plan flag, else any file at any depth below the legacy root; false
    when the roots overlap. */
bool hasLegacyData (const Sources& sources);

/** Every planned item but the database, in item order; overwrite replaces
    existing targets (the re-import), else they are kept. */
std::vector<ItemResult> runMigration (const Sources& sources, const Plan& plan, bool overwrite);

juce::String statusText (int status);
juce::String itemLabel (int item);

/** Copies through a ".migration.tmp" sibling that rename(2) then moves over
    the target in one step (the target is never deleted first), with the
    file and its folder flushed to disk; a failure removes the temporary
    file and leaves any old target as it was. */
bool copyFileSafely (const juce::File& source, const juce::File& target);

/** Whether targetRoot's "settings.json" parses as an object holding the key. */
bool settingsHasKey (const juce::File& targetRoot, const juce::String& key);

bool hasContent (const juce::var& value);
bool dirHasFiles (const juce::File& folder, const juce::String& wildcard, bool recursive);
bool isNonEmptyFile (const juce::File& file);
} // namespace LegacyMigration
