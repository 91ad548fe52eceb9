/*
 * Loads and saves the controller configuration as JSON, and moves a ControllerConfig between
 * built-in presets, user preset files and the presets remembered per device. The class itself
 * holds just the data root; the state it changes lives in the config passed in. Names go through
 * PresetNames and tables through MappingJson, and selectUserPreset is the one route by which a
 * user preset file becomes the current table. Operations that write a preset file do so before
 * they touch the config, so a failed write leaves the config as it was.
 */
#include "controller/presets/ControllerPresets.h"

#include "controller/presets/BuiltInPresets.h"
#include "controller/presets/MappingJson.h"
#include "controller/presets/PresetNames.h"
#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"

#include <algorithm>

namespace corvane::controller
{
namespace
{
using Outcome = corvane::platform::DurableFile::Outcome;

// The file's JSON object, or void for anything else (JUCE counts an array as
// an object too).
juce::var readJsonObject (const juce::File& file)
{
    juce::var parsed;
    if (BoundedJson::parseFile (file, parsed).failed() || parsed.getDynamicObject() == nullptr)
        return {};
    return parsed;
}

// The returned var takes a counted reference to the new DynamicObject, so the raw pointer needs no
// delete.
juce::var presetObject (const juce::String& name, const juce::String& basedOn, const MappingTable& table)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("presetName", name);
    object->setProperty ("basedOn", basedOn);
    object->setProperty ("mappings", MappingJson::mappingsToJson (table));
    return juce::var (object);
}

bool writePresetFile (const juce::File& file, const juce::var& object)
{
    return MappingJson::write (file, object) == Outcome::written;
}

// The stem of a file name: up to its last dot when a character precedes it.
juce::String presetStemOf (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    // With dot > 0 a leading dot does not count: "Live.json" gives "Live", while ".json" stays
    // ".json" and is then rejected by listUserPresetNames.
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}
} // namespace

ControllerPresets::ControllerPresets (juce::File dataRoot) : root (std::move (dataRoot)) {}

// An empty File's children resolve against "/": without a data root there
// is nowhere to read or write.
bool ControllerPresets::hasRoot() const
{
    return root.getFullPathName().isNotEmpty();
}

// Without a data root the result is an empty File, for which existsAsFile is false, so
// loadMappings takes its first-start path.
juce::File ControllerPresets::mappingsFile() const
{
    return hasRoot() ? root.getChildFile ("midi_mappings.json") : juce::File();
}

juce::File ControllerPresets::keptBadMappingsFile() const
{
    return hasRoot() ? root.getChildFile ("midi_mappings.json.bad") : juce::File();
}

// Asking for the folder also creates it, so listing presets or building a preset's path has that
// side effect too. Callers recognise the missing data root by comparing with an empty File.
juce::File ControllerPresets::presetsFolder() const
{
    if (! hasRoot())
        return {};
    auto folder = root.getChildFile ("midi_presets");
    folder.createDirectory();
    return folder;
}

//==============================================================================
void ControllerPresets::loadMappings (ControllerConfig& config) const
{
    const auto file = mappingsFile();
    if (! file.existsAsFile())
    {
        // resetToPreset does not touch inputDisabled, so the input is switched off separately.
        resetToPreset (config, "generic");
        config.inputDisabled = true;
        CorvaneLog::log ("[MidiAdapter] No mappings file, using generic preset (input off)");
        return;
    }

    const auto parsed = readJsonObject (file);
    if (! parsed.isObject())
    {
        CorvaneLog::log ("[MidiAdapter] Malformed JSON, falling back to generic");

        // The user's file stays readable beside the new one: the next save
        // would otherwise replace it without a word. An earlier kept file is
        // not replaced either.
        auto kept = keptBadMappingsFile();
        if (kept.exists())
            kept = kept.getNonexistentSibling (false);
        if (file.moveFileTo (kept))
            CorvaneLog::log ("[MidiAdapter] Kept unreadable mappings file as " + kept.getFullPathName());
        else
            CorvaneLog::log ("[MidiAdapter] Could not keep unreadable mappings file " + file.getFullPathName());

        resetToPreset (config, "generic");
        return;
    }

    // An absent member reads as a void var, which becomes an empty string or false, so a file
    // lacking some members still loads.
    config.deviceIdentifier = parsed["deviceIdentifier"].toString();
    config.deviceName = parsed["deviceName"].toString();
    config.preset = parsed["preset"].toString();
    config.inputDisabled = (bool) parsed["inputDisabled"];
    // For a user preset "generic" is a placeholder: the end of this method either selects the
    // preset, which sets basedOn from its file, or resets to generic.
    config.basedOn = isUserPresetId (config.preset) ? juce::String ("generic") : config.preset;

    config.devicePresets.clear();
    // This local keeps a reference to the object while the raw pointer below walks its properties.
    const auto rememberedValue = parsed["devicePresets"];
    if (auto* remembered = rememberedValue.getDynamicObject())
        for (const auto& member : remembered->getProperties())
            config.devicePresets[member.name.toString()] = member.value.toString();

    MappingTable table;
    // The result can be ignored because a "mappings" value that is not an array leaves table
    // empty, which the next check handles.
    MappingJson::parseMappings (parsed["mappings"], table);

    // An empty table is legitimate for a user preset, since createUserPreset writes one, but for a
    // built-in preset it means nothing usable was read. A non-empty table under a built-in id is
    // kept as stored, so entries changed since the preset was installed survive a restart.
    if (table.empty() && ! isUserPresetId (config.preset))
    {
        resetToPreset (config, "generic");
        return;
    }

    // Counted before the move, after which table no longer has dependable contents.
    const auto entries = (int) table.size();
    config.mappings = std::move (table);
    config.mappingsDirty = false;
    CorvaneLog::log ("[MidiAdapter] Loaded " + juce::String (entries) + " mappings from file (preset: "
                     + config.preset + ")");

    if (isUserPresetId (config.preset))
    {
        // The preset file, not the mappings file, decides a user preset's table.
        const auto name = userPresetNameOf (config.preset);
        if (! selectUserPreset (config, name))
        {
            // Forgets every device's reference to the unreadable preset, so choosing one of those
            // devices later does not try it again.
            forgetDevicePresetRefs (config, name);
            resetToPreset (config, "generic");
        }
    }
}

// basedOn is not written; loadMappings works it out again from the preset id or the preset file.
// The config is const, so mappingsDirty keeps its value after a successful save.
bool ControllerPresets::saveMappings (const ControllerConfig& config) const
{
    const auto file = mappingsFile();
    if (! hasRoot())
    {
        CorvaneLog::log ("[MidiAdapter] Failed to write temporary mappings file (no data folder)");
        return false;
    }
    // The data root may not exist yet on a first save, and the temporary file is created directly
    // inside it.
    root.createDirectory();

    auto* remembered = new juce::DynamicObject();
    for (const auto& [device, presetId] : config.devicePresets)
        remembered->setProperty (device, presetId);

    auto* object = new juce::DynamicObject();
    object->setProperty ("deviceIdentifier", config.deviceIdentifier);
    object->setProperty ("deviceName", config.deviceName);
    object->setProperty ("preset", config.preset);
    object->setProperty ("inputDisabled", config.inputDisabled);
    object->setProperty ("devicePresets", juce::var (remembered));
    object->setProperty ("mappings", MappingJson::mappingsToJson (config.mappings));

    switch (MappingJson::write (file, juce::var (object)))
    {
        case Outcome::written: CorvaneLog::log ("[MidiAdapter] Saved " + file.getFullPathName()); return true;
        case Outcome::writeFailed:
            CorvaneLog::log ("[MidiAdapter] Failed to write temporary mappings file "
                             + MappingJson::temporaryFor (file).getFullPathName());
            return false;
        case Outcome::renameFailed:
            CorvaneLog::log ("[MidiAdapter] Failed to replace mappings file " + file.getFullPathName());
            return false;
    }
    // Reached just for an outcome that no case names, which counts as a failure.
    return false;
}

// For a "user:" id the result of selectUserPreset is dropped, so a preset that cannot be read
// leaves the config unchanged. Callers that need a fallback, such as loadMappings and
// chooseDevicePreset, call selectUserPreset themselves.
void ControllerPresets::resetToPreset (ControllerConfig& config, const juce::String& id) const
{
    if (isUserPresetId (id))
    {
        selectUserPreset (config, userPresetNameOf (id));
        return;
    }

    config.mappings = BuiltInPresets::build (id);
    config.preset = id;
    config.basedOn = id;
    config.mappingsDirty = false;
    CorvaneLog::log ("[MidiAdapter] Reset to preset: " + id);
}

void ControllerPresets::chooseDevicePreset (ControllerConfig& config, const juce::String& identifier,
                                            const juce::String& name) const
{
    // The same device again: by identifier, or by name when ALSA gave it a
    // new "client:port" id since (the table it has, learnt entries and all,
    // stays in use).
    const bool sameDevice = identifier == config.deviceIdentifier
                            || (name.isNotEmpty() && name == config.deviceName);
    // Must be worked out before the next line switches the input on and before the device fields
    // are overwritten. Otherwise a device chosen while input was off would count as a repeat and
    // return before its remembered preset is looked up.
    const bool repeat = identifier.isNotEmpty() && sameDevice && ! config.inputDisabled;
    config.inputDisabled = false;

    if (config.deviceIdentifier.isNotEmpty())
    {
        // Stores the preset of the device being left while the config still describes that device.
        // Leaving "Pads" with "user:Live" current stores "Pads" -> "user:Live"; the identifier is
        // the key only when no name is known.
        const auto& leftKey = config.deviceName.isNotEmpty() ? config.deviceName : config.deviceIdentifier;
        config.devicePresets[leftKey] = config.preset;
    }

    // Set before the early return, so a known device that came back under a new identifier has the
    // new one recorded although its table stays.
    config.deviceIdentifier = identifier;
    config.deviceName = identifier.isNotEmpty() ? name : juce::String();

    if (repeat || identifier.isEmpty())
        return;

    // The name is tried first; the identifier then finds entries stored while the device had no
    // name. With no entry under either key, the current preset simply carries over to the new
    // device.
    auto remembered = config.devicePresets.end();
    if (name.isNotEmpty())
        remembered = config.devicePresets.find (name);
    if (remembered == config.devicePresets.end())
        remembered = config.devicePresets.find (identifier);
    if (remembered == config.devicePresets.end())
        return;

    const auto id = remembered->second;
    if (! isUserPresetId (id))
    {
        resetToPreset (config, id);
        return;
    }

    if (! selectUserPreset (config, userPresetNameOf (id)))
    {
        // The iterator is still valid because selectUserPreset does not change devicePresets. Only
        // this device's entry is dropped, unlike loadMappings, which drops every reference to the
        // preset.
        config.devicePresets.erase (remembered);
        resetToPreset (config, "generic");
        CorvaneLog::log ("[MidiAdapter] Missing remembered user preset, falling back to Generic");
    }
}

//==============================================================================
juce::File ControllerPresets::userPresetFile (const juce::String& name) const
{
    // Characters outside the allowed set vanish before the path is built, so "My/Pads" becomes
    // "MyPads.json" inside the presets folder and no separator gets through.
    const auto sanitized = PresetNames::sanitize (name);
    const auto folder = presetsFolder();
    if (sanitized.isEmpty() || folder == juce::File())
        return {};
    return folder.getChildFile (sanitized + ".json");
}

juce::StringArray ControllerPresets::listUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = presetsFolder();
    if (folder == juce::File())
        return names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        const auto fileName = file.getFileName();
        // The stem must survive sanitize unchanged, because selectUserPreset sanitizes the name it
        // is given. "a.b.json" has the stem "a.b", which sanitizes to "ab" and would lead to
        // another file, so it is skipped.
        const auto stem = presetStemOf (fileName);
        if (stem.isEmpty() || fileName != stem + ".json" || PresetNames::sanitize (stem) != stem)
            continue;
        names.addIfNotAlreadyThere (stem);
    }

    // Names equal apart from case fall back to an exact comparison, so "Pads" and "pads" keep a
    // fixed order instead of depending on how the folder was scanned.
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) {
        const int folded = a.compareIgnoreCase (b);
        return folded != 0 ? folded < 0 : a.compare (b) < 0;
    });
    return names;
}

bool ControllerPresets::userPresetExists (const juce::String& name) const
{
    // Scans the folder on each call and compares name as given, so callers pass it already
    // sanitized.
    return listUserPresetNames().contains (name, true);
}

bool ControllerPresets::selectUserPreset (ControllerConfig& config, const juce::String& name) const
{
    const auto sanitized = PresetNames::sanitize (name);
    const auto file = userPresetFile (sanitized);
    if (sanitized.isEmpty() || file == juce::File() || ! file.existsAsFile())
        return false;

    // Everything is read into locals and checked before the first assignment to config, which is
    // what keeps config unchanged on a false result. Single bad entries are dropped by
    // parseMappings and do not make the selection fail.
    const auto parsed = readJsonObject (file);
    MappingTable table;
    if (! parsed.isObject() || ! MappingJson::parseMappings (parsed["mappings"], table))
        return false;

    auto base = parsed["basedOn"].toString();
    if (base.isEmpty())
        base = "generic";

    config.mappings = std::move (table);
    config.preset = userPresetPrefix + sanitized;
    config.basedOn = base;
    config.mappingsDirty = false;
    CorvaneLog::log ("[MidiAdapter] Loaded user preset: " + sanitized);
    return true;
}

bool ControllerPresets::createUserPreset (ControllerConfig& config, const juce::String& name) const
{
    const auto sanitized = PresetNames::sanitize (name);
    const auto file = userPresetFile (sanitized);
    if (sanitized.isEmpty() || file == juce::File() || PresetNames::isReserved (sanitized)
        || userPresetExists (sanitized))
        return false;

    // The file comes first: config is switched to the new preset only once that preset exists on
    // disk.
    if (! writePresetFile (file, presetObject (sanitized, "generic", {})))
        return false;

    config.mappings.clear();
    config.preset = userPresetPrefix + sanitized;
    config.basedOn = "generic";
    config.mappingsDirty = false;
    CorvaneLog::log ("[MidiAdapter] Created empty user preset: " + sanitized);
    return true;
}

bool ControllerPresets::copyToUserPreset (ControllerConfig& config, const juce::String& name) const
{
    const auto sanitized = PresetNames::sanitize (name);
    const auto file = userPresetFile (sanitized);
    if (sanitized.isEmpty() || file == juce::File())
    {
        CorvaneLog::log ("[MidiAdapter] Invalid user preset name: " + name);
        return false;
    }

    if (! writePresetFile (file, presetObject (sanitized, config.basedOn, config.mappings)))
    {
        CorvaneLog::log ("[MidiAdapter] Failed to save user preset: " + sanitized);
        return false;
    }

    // basedOn needs no update, since the file was just written with the config's own value. The
    // table now matches the preset file, so it is no longer dirty.
    config.preset = userPresetPrefix + sanitized;
    config.mappingsDirty = false;
    CorvaneLog::log ("[MidiAdapter] Saved user preset: " + sanitized);
    return true;
}

// Works on the file alone. The current preset id and the remembered device presets still carry the
// old name afterwards; renameDevicePresetRefs re-points the latter.
bool ControllerPresets::renameUserPresetFile (const juce::String& oldName, const juce::String& newName) const
{
    const auto from = PresetNames::sanitize (oldName);
    const auto to = PresetNames::sanitize (newName);
    if (from.isEmpty() || to.isEmpty() || from == to)
        return false;
    if (PresetNames::isReserved (to) || userPresetExists (to))
        return false;

    const auto source = userPresetFile (from);
    const auto target = userPresetFile (to);
    // userPresetExists knows only listed files, so target.exists() also catches a folder that has
    // the new name.
    if (! source.existsAsFile() || target.exists())
        return false;
    if (! source.moveFileTo (target))
        return false;

    // The result is not part of the return value: presets are listed and selected by file name, so
    // the rename holds once the move has succeeded.
    rewritePresetName (target, to);
    return true;
}

bool ControllerPresets::deleteUserPreset (ControllerConfig& config, const juce::String& name) const
{
    const auto file = userPresetFile (name);
    // A file that is already gone counts as deleted, so its leftover references are still cleaned
    // up.
    if (file == juce::File() || (file.existsAsFile() && ! file.deleteFile()))
        return false;

    forgetDevicePresetRefs (config, name);
    resetToPreset (config, "generic");
    return true;
}

bool ControllerPresets::rewritePresetName (const juce::File& presetFile, const juce::String& name)
{
    auto parsed = readJsonObject (presetFile);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return false;

    // object points into parsed, so the change is part of what is written below.
    object->setProperty ("presetName", name);
    return writePresetFile (presetFile, parsed);
}

void ControllerPresets::renameDevicePresetRefs (ControllerConfig& config, const juce::String& oldName,
                                                const juce::String& newName)
{
    // Neither name is sanitized here; both must have the form used in stored ids, or nothing
    // matches.
    const auto oldId = userPresetPrefix + oldName;
    for (auto& entry : config.devicePresets)
        if (entry.second.equalsIgnoreCase (oldId))
            entry.second = userPresetPrefix + newName;
}

void ControllerPresets::forgetDevicePresetRefs (ControllerConfig& config, const juce::String& name)
{
    const auto id = userPresetPrefix + name;
    // erase returns the following iterator, so the loop header has no increment; advancing again
    // would skip an entry.
    for (auto it = config.devicePresets.begin(); it != config.devicePresets.end();)
        it = it->second.equalsIgnoreCase (id) ? config.devicePresets.erase (it) : std::next (it);
}
} // namespace corvane::controller
