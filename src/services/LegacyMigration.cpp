/*
 * Copies a legacy folder's files and settings into the current data root and reports one result
 * for each item it handles. locateSources fixes the paths, buildPlan reads which items have
 * content, and runMigration works through that plan: keys from config.json go through
 * CorvaneSettings, files and folders through copyFileSafely. No state is kept between calls, so
 * the disk decides: an item looks at its source and target again when it runs, and a repeated run
 * without overwrite fills in what is still absent. rootsOverlap stops the plan, the legacy-data
 * test and the run alike.
 */
#include "services/LegacyMigration.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "platform/files/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace LegacyMigration
{
namespace
{
// Flushes a file or a folder with fsync, for which a read-only descriptor is enough. Folders need
// their own flush because a rename changes the folder's entries, not the data of the file.
bool syncPath (const juce::File& path, bool folder)
{
    // O_DIRECTORY makes the open fail when the path is not a folder, and O_CLOEXEC keeps the
    // descriptor out of programs this process starts meanwhile.
    const int fd = ::open (path.getFullPathName().toRawUTF8(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    ::close (fd);
    return ok;
}

// The flush has to come before the rename in copyFileSafely: otherwise a power cut could leave the
// target's name on data that never reached the disk.
bool copyInto (const juce::File& source, const juce::File& temporary)
{
    return corvane::platform::DurableFile::copyWhole (source, temporary) && syncPath (temporary, false);
}

// Files of a folder matching the wildcard, in path order so that a partial
// copy is the same on every run. Links are followed, but never in a circle.
juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard, bool recursive)
{
    if (! folder.isDirectory())
        return {};
    auto files = folder.findChildFiles (juce::File::findFiles, recursive, wildcard,
                                        juce::File::FollowSymlinks::noCycles);
    files.sort();
    return files;
}

// The source is tested before the target, so a missing source gives notFound even where a target
// exists. An empty file counts as missing, the same rule the plan applies through isNonEmptyFile.
ItemResult singleFileItem (Item item, const juce::File& source, const juce::File& target, bool overwrite)
{
    if (source == juce::File() || source.isDirectory() || ! source.existsAsFile() || source.getSize() == 0)
        return { item, notFound, "legacy source not found" };
    if (! overwrite && target.exists())
        return { item, skippedExists, "target already exists" };
    if (! copyFileSafely (source, target))
        return { item, failed, "could not copy " + itemLabel (item) };
    return { item, migrated, {} };
}

// One result stands for the whole folder. The first copy that fails ends the item; files copied
// before it stay in place, and a later run without overwrite skips them and goes on with the rest.
ItemResult folderItem (Item item, const juce::File& source, const juce::String& wildcard, bool recursive,
                       const juce::File& targetFolder, bool overwrite)
{
    const auto files = listFiles (source, wildcard, recursive);
    if (files.isEmpty())
        return { item, notFound, "legacy source not found" };

    int skipped = 0, copied = 0;
    for (const auto& file : files)
    {
        // The path relative to the source keeps subfolders: "a/b.mid" below the source becomes
        // "a/b.mid" below the target folder, and copyFileSafely creates "a" when it is missing.
        const auto target = targetFolder.getChildFile (file.getRelativePathFrom (source));
        if (! overwrite && target.exists())
        {
            ++skipped;
            continue;
        }
        if (! copyFileSafely (file, target))
            return { item, failed, "could not copy " + file.getFileName() };
        ++copied;
    }

    // Example without overwrite: of 5 files 2 exist, so 3 are copied and the item is migrated with
    // "2 existing file(s) skipped". If all 5 exist, copied stays 0 and the item is skippedExists.
    if (copied == 0)
        return { item, skippedExists, "target files already exist" };
    return { item, migrated, skipped > 0 ? juce::String (skipped) + " existing file(s) skipped" : juce::String() };
}

// The key has to be the one that the item's setter writes, because it is looked up in
// settings.json both before the import and after it.
ItemResult settingsKeyItem (Item item, const Sources& sources, const juce::String& key, bool overwrite)
{
    if (! overwrite && settingsHasKey (sources.targetRoot, key))
        return { item, skippedExists, "settings key already exists" };

    // Any item other than genres is read and stored as collections, so a third settings item would
    // need its own branch here and at the setter below.
    const auto value = item == genres ? readLegacyConfigGenres (sources.configJson)
                                      : readLegacyConfigCollections (sources.configJson);
    if (! hasContent (value))
        return { item, notFound, "legacy config key not found" };

    const CorvaneSettings settings (sources.targetRoot);
    if (item == genres)
        settings.setGenres (value);
    else
        settings.setFlexibleCollections (value);

    // The outcome is judged by reading settings.json back: without the key there, the item has
    // failed.
    if (! settingsHasKey (sources.targetRoot, key))
        return { item, failed, "could not write settings key" };
    return { item, migrated, {} };
}

// The same names are looked up in the legacy config.json and in the new settings.json. A name
// added here also needs a branch in playbackItem, whose last else stores whatever is left as
// autoFollowDAWTransport.
const char* const playbackKeys[] = { "stopPlaybackOnDrag", "stopPlaybackOnFocusLost", "playbackQuantization",
                                     "dawSyncEnabled", "autoFollowDAWTransport" };

// Merges preference by preference: without overwrite, one that is already set keeps its value
// while the others are still filled in from the legacy file.
ItemResult playbackItem (const Sources& sources, bool overwrite)
{
    const CorvaneSettings settings (sources.targetRoot);
    int found = 0, alreadySet = 0, written = 0;
    for (const auto* key : playbackKeys)
    {
        const auto value = readFolderConfigJson (key, sources.configJson);
        // A stored false is neither void nor undefined, so a preference that was switched off is
        // imported too.
        if (value.isVoid() || value.isUndefined())
            continue;
        ++found;
        if (! overwrite && settingsHasKey (sources.targetRoot, key))
        {
            ++alreadySet;
            continue;
        }

        const juce::String name (key);
        if (name == "stopPlaybackOnDrag")
            BrowseSettings::setStopPlaybackOnDrag (settings, (bool) value);
        else if (name == "stopPlaybackOnFocusLost")
            BrowseSettings::setStopPlaybackOnFocusLost (settings, (bool) value);
        else if (name == "playbackQuantization")
            settings.setPlaybackQuantization (value.toString());
        else if (name == "dawSyncEnabled")
            settings.setDawSyncEnabled ((bool) value);
        else
            settings.setAutoFollowDAWTransport ((bool) value);
        ++written;
    }

    if (found == 0)
        return { playbackPrefs, notFound, "legacy playback prefs not found" };
    // Example: with 3 found and 1 already set, 2 are written and the message counts the 1 skipped.
    // With 3 found and 3 set, nothing is written and the item is skippedExists.
    if (written == 0)
        return { playbackPrefs, skippedExists, "playback prefs already set" };
    return { playbackPrefs, migrated,
             alreadySet > 0 ? juce::String (alreadySet) + " pref(s) already set, skipped" : juce::String() };
}

juce::String flag (bool value) { return value ? "1" : "0"; }
} // namespace

Sources locateSources (const juce::File& legacyRoot, const juce::File& targetRoot)
{
    Sources s;
    s.legacyRoot = legacyRoot;
    s.configJson = legacyRoot.getChildFile ("config.json");
    s.midiStacks = legacyRoot.getChildFile ("midi_stacks");
    s.loopRegions = legacyRoot.getChildFile ("loop_regions.json");
    s.midiMappings = legacyRoot.getChildFile ("midi_mappings.json");
    s.midiPresets = legacyRoot.getChildFile ("midi_presets");
    s.drumMappings = legacyRoot.getChildFile ("drum_mappings");
    s.legacyDatabase = legacyRoot.getChildFile ("db/Corvane_Library.db");
    s.targetRoot = targetRoot == juce::File() ? getAppDataRoot() : targetRoot;
    return s;
}

bool rootsOverlap (const Sources& sources)
{
    // Links are resolved first, so that a root which is itself a link to the other one is
    // recognised as the same folder.
    const auto legacy = sources.legacyRoot.getLinkedTarget();
    const auto target = sources.targetRoot.getLinkedTarget();
    // An empty root counts as an overlap, which makes the callers do nothing instead of working on
    // an empty path.
    if (legacy == juce::File() || target == juce::File())
        return true;
    return legacy == target || legacy.isAChildOf (target) || target.isAChildOf (legacy);
}

Plan buildPlan (const Sources& sources)
{
    Plan plan;
    if (rootsOverlap (sources))
        return plan;

    plan.db = isNonEmptyFile (sources.legacyDatabase);
    plan.genres = hasContent (readLegacyConfigGenres (sources.configJson));
    plan.collections = hasContent (readLegacyConfigCollections (sources.configJson));
    // One preference with content is enough to plan the item; playbackItem finds out which of them
    // are there.
    for (const auto* key : playbackKeys)
        if (hasContent (readFolderConfigJson (key, sources.configJson)))
        {
            plan.playbackPrefs = true;
            break;
        }
    // Wildcard and depth here must match the folderItem calls in runMigration. If they differ, an
    // item is planned that finds no files, or files that could be copied are never planned.
    plan.sets = dirHasFiles (sources.midiStacks, "*.json", false);
    plan.loop = isNonEmptyFile (sources.loopRegions);
    plan.mappings = isNonEmptyFile (sources.midiMappings);
    plan.presets = dirHasFiles (sources.midiPresets, "*", true);
    plan.drumMappings = dirHasFiles (sources.drumMappings, "*.csv", false);
    return plan;
}

bool hasLegacyData (const Sources& sources)
{
    if (rootsOverlap (sources))
        return false;
    // The search through the whole root is the fallback: it runs when no item was recognised, and
    // catches a folder that holds other files.
    return buildPlan (sources).any() || dirHasFiles (sources.legacyRoot, "*", true);
}

std::vector<ItemResult> runMigration (const Sources& sources, const Plan& plan, bool overwrite)
{
    juce::Logger::writeToLog ("legacy migration: run start (overwrite=" + flag (overwrite) + ") plan db=" + flag (plan.db)
                              + " genres=" + flag (plan.genres) + " collections=" + flag (plan.collections)
                              + " playbackPrefs=" + flag (plan.playbackPrefs) + " sets=" + flag (plan.sets)
                              + " loop=" + flag (plan.loop) + " mappings=" + flag (plan.mappings)
                              + " presets=" + flag (plan.presets) + " drumMappings=" + flag (plan.drumMappings) + ")");

    std::vector<ItemResult> results;
    results.reserve (9);
    // When the roots overlap the results stay empty, and the closing log line reports zero for
    // every status.
    if (! rootsOverlap (sources))
    {
        const auto& target = sources.targetRoot;
        if (plan.genres)
            results.push_back (settingsKeyItem (genres, sources, "genres", overwrite));
        if (plan.collections)
            results.push_back (settingsKeyItem (collections, sources, "flexibleCollections", overwrite));
        if (plan.playbackPrefs)
            results.push_back (playbackItem (sources, overwrite));
        if (plan.sets)
            results.push_back (folderItem (sets, sources.midiStacks, "*.json", false, target.getChildFile ("sets"), overwrite));
        if (plan.loop)
            results.push_back (singleFileItem (loopRegions, sources.loopRegions, target.getChildFile ("loop_regions.json"),
                                               overwrite));
        if (plan.mappings)
            results.push_back (singleFileItem (midiMappings, sources.midiMappings,
                                               target.getChildFile ("midi_mappings.json"), overwrite));
        if (plan.presets)
            results.push_back (folderItem (midiPresets, sources.midiPresets, "*", true,
                                           target.getChildFile ("midi_presets"), overwrite));
        if (plan.drumMappings)
            results.push_back (folderItem (drumMappings, sources.drumMappings, "*.csv", false,
                                           target.getChildFile ("drum_mappings"), overwrite));
    }

    // Indexed by the Status values 0 to 3, so a new status needs a larger array and a wider range
    // test below.
    int counts[4] = {};
    for (const auto& result : results)
    {
        if (result.status >= 0 && result.status <= 3)
            ++counts[result.status];
        juce::Logger::writeToLog ("legacy migration: " + itemLabel (result.item) + " -> " + statusText (result.status)
                                  + (result.message.isNotEmpty() ? " (" + result.message + ")" : juce::String()));
    }
    juce::Logger::writeToLog ("legacy migration: run done -- " + juce::String (counts[migrated]) + " migrated, "
                              + juce::String (counts[skippedExists]) + " skipped, " + juce::String (counts[notFound])
                              + " not found, " + juce::String (counts[failed]) + " failed");
    return results;
}

juce::String statusText (int status)
{
    switch (status)
    {
        case migrated: return "migrated";
        case skippedExists: return "skipped (exists)";
        case notFound: return "not found";
        case failed: return "failed";
        default: return "?";
    }
}

// The labels are indexed by the Item values and must stay in the enum's order: 4 gives "sets",
// while -1 or 9 gives an empty string.
juce::String itemLabel (int item)
{
    static const char* const labels[] = { "database", "genres", "collections", "playback settings", "sets",
                                          "loop regions", "MIDI mappings", "MIDI presets", "drum mappings" };
    return item >= 0 && item < 9 ? juce::String (labels[item]) : juce::String();
}

bool copyFileSafely (const juce::File& source, const juce::File& target)
{
    // The temporary file lives in the target's own folder because rename(2) cannot move a file
    // from one file system to another.
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory())
        return false;

    const auto temporary = folder.getChildFile (target.getFileName() + ".migration.tmp");
    // An interrupted run can leave a temporary file behind. It is removed first, and if that fails
    // the copy is not attempted.
    if (temporary.exists() && ! temporary.deleteRecursively())
        return false;

    if (! copyInto (source, temporary))
    {
        temporary.deleteFile();
        return false;
    }

    // rename(2) replaces the target in one step: at every moment either the
    // old or the new file is there, whatever happens to the process.
    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }
    // The new file is already in place here, so the result of this flush does not turn the copy
    // into a failure.
    syncPath (folder, true);
    return true;
}

bool settingsHasKey (const juce::File& targetRoot, const juce::String& key)
{
    if (targetRoot == juce::File())
        return false;
    const auto file = targetRoot.getChildFile ("settings.json");
    if (! file.existsAsFile())
        return false;
    juce::var parsed;
    // The parse result is not looked at: what counts is whether an object came out, and anything
    // else means that the key is absent.
    BoundedJson::parseFile (file, parsed);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr || ! object->hasProperty (juce::Identifier (key)))
        return false;
    return ! object->getProperty (juce::Identifier (key)).isMethod();
}

// Arrays and objects need at least one element; other values are judged by their text. False and 0
// read as "0" and so have content, which lets the plan include a playback preference that is
// switched off.
bool hasContent (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return false;
    if (value.isArray())
        return value.size() > 0;
    if (auto* object = value.getDynamicObject())
        return ! object->getProperties().isEmpty();
    return value.toString().isNotEmpty();
}

// Stops at the first match, so a large folder is walked to its end only when nothing matches.
bool dirHasFiles (const juce::File& folder, const juce::String& wildcard, bool recursive)
{
    if (! folder.isDirectory())
        return false;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, wildcard, juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        juce::ignoreUnused (entry);
        return true;
    }
    return false;
}

bool isNonEmptyFile (const juce::File& file)
{
    return file.existsAsFile() && file.getSize() > 0;
}
} // namespace LegacyMigration
