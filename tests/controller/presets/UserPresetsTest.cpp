// User controller presets on a temporary data root: the names (sanitizing,
// reserved names), the create / copy / rename / delete sequence with the
// files it leaves, which files are listed, and selecting a preset file.

#include "controller/presets/BuiltInPresets.h"
#include "controller/presets/ControllerPresets.h"
#include "controller/presets/PresetNames.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace UserPresetsTest
{
using namespace corvane::controller;

// GoogleTest builds a new fixture object for each test, so a test starts with its own folder and
// nothing from the test before it. The tests reach the presets in two ways: through the presets
// object, and through files they write or read themselves under root.
class UserPresets : public ::testing::Test
{
protected:
    // GoogleTest runs this after a failed ASSERT too, so an aborted test still has its folder
    // removed.
    void TearDown() override { root.deleteRecursively(); }

    // Spells the location out instead of asking ControllerPresets for its folder, so the tests
    // also pin that presets live in midi_presets as the name plus .json.
    juce::File presetFile (const juce::String& stem) const { return root.getChildFile ("midi_presets/" + stem + ".json"); }

    // A missing or broken file parses to a void var, whose members are void as well. The caller's
    // comparisons then fail in the ordinary way instead of crashing.
    juce::var readPreset (const juce::String& stem) const { return juce::JSON::parse (presetFile (stem)); }

    // Must stay declared above presets: members are initialised in declaration order, and presets
    // is built from this path. getNonexistentChildFile picks a name not yet in use, so leftovers
    // of an earlier run are not picked up.
    const juce::File root =
        corvane::test::processTestHome().getChildFile ("controller").getNonexistentChildFile ("presets", "");
    ControllerPresets presets { root };
};

TEST (PresetNameRules, SanitizingAndReservedNames)
{
    // Six characters over the 64 that sanitizing keeps, so the row using it shows the cut.
    const auto longName = juce::String::repeatedString ("a", 70);
    struct Case
    {
        juce::String typed;
        juce::String sanitized;
        // Asked of the text as typed, not of the sanitized form, so "  quneo " has to be
        // recognised in spite of its spaces.
        bool reserved;
    };
    // Outer blanks go but inner ones stay: "  My Preset!  " becomes "My Preset". Dots and slashes
    // are dropped, so "../../etc/passwd" shrinks to "etcpasswd" and cannot lead out of the presets
    // folder. A tab or line feed vanishes without leaving a space. Reserved names match in
    // whatever case, both as an id such as apc_mini_mk2 and as a shown name such as "Apc Mini
    // Mk2", but as a whole: "Generic C2" merely starts with one and stays free.
    const Case cases[] = {
        { "  My Preset!  ", "My Preset", false },
        { "...", "", false },
        { "../../etc/passwd", "etcpasswd", false },
        { "my.preset", "mypreset", false },
        { juce::String::fromUTF8 ("Dr\xc3\xbc" "ms_2-b"), "Drms_2-b", false },  // letters outside ASCII are dropped
        { "\t Tab\nName ", "TabName", false },
        { longName, longName.substring (0, 64), false },
        { "GENERIC", "GENERIC", true },
        { "launchpad x", "launchpad x", true },
        { "Apc Mini Mk2", "Apc Mini Mk2", true },
        { "Launchpad", "Launchpad", true },
        { "  quneo ", "quneo", true },
        { "MPD218", "MPD218", true },
        { "apc_mini_mk2", "apc_mini_mk2", true },
        { "Generic C2", "Generic C2", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (PresetNames::sanitize (c.typed), c.sanitized);
        EXPECT_EQ (PresetNames::isReserved (c.typed), c.reserved);
    }
}

// One config and one folder run through all the steps, so each row relies on the files and the
// selection left by the rows above it. Moving or adding a row can change what later rows should
// expect.
TEST_F (UserPresets, CreateCopyRenameDeleteSequence)
{
    ControllerConfig config;
    presets.resetToPreset (config, "apc_mini_mk2");
    // Written in another case than the "My Preset" created below. The reference has to follow the
    // rename to Keys and then go when Keys is deleted, which works only if names are matched
    // without regard to case. The dev-b entry names a built-in preset and must come through
    // unchanged.
    config.devicePresets["dev-a"] = "USER:my preset";
    config.devicePresets["dev-b"] = "launchpad";

    enum Op
    {
        create,
        copy,
        rename,
        remove
    };
    struct Step
    {
        Op op;
        const char* name;
        const char* newName;
        bool succeeds;
        // Checked after failing steps too: a refused operation must leave the selection as it was.
        const char* presetAfter;
    };
    // Renaming works on the file and the device references, not on config.preset. That is why the
    // selection still reads "user:My Preset" after that preset has become Keys. Deleting Keys then
    // gives "generic" although config.preset did not name Keys.
    const Step steps[] = {
        { copy, "!!!", "", false, "apc_mini_mk2" },
        { copy, "Pads", "", true, "user:Pads" },
        { copy, "Pads", "", true, "user:Pads" },                      // replaces its own file
        { create, "  My Preset!  ", "", true, "user:My Preset" },
        { create, "my preset", "", false, "user:My Preset" },        // exists in other case
        { create, "Launchpad X", "", false, "user:My Preset" },      // reserved
        { create, "GENERIC", "", false, "user:My Preset" },          // reserved id
        { create, "...", "", false, "user:My Preset" },              // nothing left
        { rename, "Pads", "pads", false, "user:My Preset" },         // case only
        { rename, "Pads", "QuNeo", false, "user:My Preset" },        // reserved
        { rename, "Pads", "My Preset", false, "user:My Preset" },    // taken
        { rename, "Nowhere", "Other", false, "user:My Preset" },     // no such file
        { rename, "Pads", "  Drums? ", true, "user:My Preset" },
        { rename, "My Preset", "Keys", true, "user:My Preset" },
        { remove, "?!", "", false, "user:My Preset" },
        { remove, "Keys", "", true, "generic" },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.name) + " -> " + s.newName);
        bool result = false;
        switch (s.op)
        {
            case create: result = presets.createUserPreset (config, s.name); break;
            case copy: result = presets.copyToUserPreset (config, s.name); break;
            case rename:
                result = presets.renameUserPresetFile (s.name, s.newName);
                // References move once the file rename has succeeded; otherwise a device could
                // point to a preset that does not exist. They need the sanitized name because the
                // file is stored under it: "  Drums? " ends up as Drums.json.
                if (result)
                    ControllerPresets::renameDevicePresetRefs (config, s.name, PresetNames::sanitize (s.newName));
                break;
            case remove: result = presets.deleteUserPreset (config, s.name); break;
        }
        EXPECT_EQ (result, s.succeeds);
        EXPECT_EQ (config.preset, s.presetAfter);
    }

    // What the sequence leaves: the copied APC table under its new name, the
    // empty preset renamed and then deleted, and the device that remembered
    // it forgetting it.
    EXPECT_EQ (presets.listUserPresetNames(), juce::StringArray { "Drums" });
    // Drums.json began as the copy named Pads, so the presetName check below shows that renaming
    // rewrites the name inside the file as well as the file's own name.
    const auto drums = readPreset ("Drums");
    EXPECT_EQ (drums["presetName"].toString(), "Drums");
    EXPECT_EQ (drums["basedOn"].toString(), "apc_mini_mk2");
    // A var that is not an array has size 0, so a lost or unreadable table fails here too.
    EXPECT_EQ (drums["mappings"].size(), 20);
    EXPECT_FALSE (presetFile ("Keys").exists());
    EXPECT_FALSE (presetFile ("Pads").exists());
    // Deleting puts the built-in generic table into the config, not just its name.
    EXPECT_EQ (config.mappings, BuiltInPresets::build ("generic"));
    // Uses count because operator[] would insert an empty dev-a entry and hide whether it had been
    // removed.
    EXPECT_EQ (config.devicePresets.count ("dev-a"), 0u);
    EXPECT_EQ (config.devicePresets["dev-b"], "launchpad");
    // No step, whether it succeeded or was refused, may leave a temporary file beside the presets.
    EXPECT_TRUE (root.getChildFile ("midi_presets").findChildFiles (juce::File::findFiles, false, "*.tmp").isEmpty());
}

TEST_F (UserPresets, CreateWritesAnEmptyPresetAndCopyKeepsTheTable)
{
    ControllerConfig config;
    presets.resetToPreset (config, "launchpad");
    // Set by hand so that the checks below prove that creating a preset clears the flag.
    config.mappingsDirty = true;

    ASSERT_TRUE (presets.createUserPreset (config, "Blank"));
    EXPECT_TRUE (config.mappings.empty());
    EXPECT_EQ (config.basedOn, "generic");
    EXPECT_FALSE (config.mappingsDirty);
    // Compares the whole text, which fixes the member order, the indentation, the CRLF line ends
    // and the absence of a final line break.
    EXPECT_EQ (presetFile ("Blank").loadFileAsString(),
               "{\r\n  \"presetName\": \"Blank\",\r\n  \"basedOn\": \"generic\",\r\n  \"mappings\": []\r\n}");

    presets.resetToPreset (config, "launchpad");
    // With one mapping gone the table no longer equals the built-in launchpad one. The reload
    // below can then match only if the table came from the file and was not rebuilt from basedOn.
    config.mappings.erase (config.mappings.begin());
    config.mappingsDirty = true;
    ASSERT_TRUE (presets.copyToUserPreset (config, "Blank"));  // no existence check on copy
    EXPECT_EQ (config.preset, "user:Blank");
    EXPECT_EQ (config.basedOn, "launchpad");
    EXPECT_FALSE (config.mappingsDirty);

    ControllerConfig reloaded;
    ASSERT_TRUE (presets.selectUserPreset (reloaded, "Blank"));
    EXPECT_EQ (reloaded.mappings, config.mappings);
    EXPECT_EQ (reloaded.basedOn, "launchpad");
}

TEST_F (UserPresets, OnlyFilesSelectableByTheirShownNameAreListedAndCaseTwinsStayDistinct)
{
    const auto folder = presets.presetsFolder();
    // Each file gets a different note number, which later tells which file was read. The ASSERT
    // leaves only this lambda, so a failed write fails the test but does not stop it.
    const auto write = [&folder] (const juce::String& fileName, int note) {
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (
            "{ \"mappings\": [{ \"kind\": \"note\", \"noteOrCc\": " + juce::String (note)
            + ", \"channel\": 0, \"action\": \"stop\" }] }"));
    };
    // These two need a case-sensitive file system; elsewhere the second write would replace the
    // first.
    write ("Drums.json", 40);
    write ("drums.json", 41);
    // The stem "my.preset" sanitizes to "mypreset", so choosing the name shown would look for
    // another file. "Bad!" has the same trouble, ".json" leaves no name at all, and "Keys.JSON"
    // has its extension in the wrong case.
    write ("my.preset.json", 42);
    write ("Bad!.json", 43);
    write (".json", 44);
    write ("Keys.JSON", 45);
    write ("notes.txt", 46);
    write ("Bass line.json", 47);
    folder.getChildFile ("Folder.json").createDirectory();

    EXPECT_EQ (presets.listUserPresetNames(), (juce::StringArray { "Bass line", "Drums", "drums" }));
    // The existence check ignores case, whereas selecting below tells the two spellings apart.
    EXPECT_TRUE (presets.userPresetExists ("DRUMS"));
    // This is what "my.preset" sanitizes to, but there is no mypreset.json on disk.
    EXPECT_FALSE (presets.userPresetExists ("mypreset"));

    for (const auto* name : { "Drums", "drums" })
    {
        ControllerConfig config;
        ASSERT_TRUE (presets.selectUserPreset (config, name));
        EXPECT_EQ (config.preset, juce::String ("user:") + name);
        ASSERT_EQ (config.mappings.size(), 1u);
        EXPECT_EQ (config.mappings.begin()->first.noteOrCc, juce::String (name) == "Drums" ? 40 : 41);
    }

    ControllerConfig untouched;
    EXPECT_FALSE (presets.selectUserPreset (untouched, "my.preset"));
    EXPECT_EQ (untouched.preset, "generic");
}

TEST_F (UserPresets, SelectingReadsBasedOnAndRefusesFilesWithoutMappings)
{
    const auto folder = presets.presetsFolder();
    struct Case
    {
        const char* name;
        // A null text means that no file is written for the row.
        const char* text;
        bool selects;
        const char* basedOn;
    };
    // A missing and an empty basedOn both fall back to generic. The mappings member has to be an
    // array: an empty one is a valid preset, an empty object is not.
    const Case cases[] = {
        { "NoBase", R"({ "presetName": "x", "mappings": [] })", true, "generic" },
        { "EmptyBase", R"({ "basedOn": "", "mappings": [] })", true, "generic" },
        { "Apc", R"({ "basedOn": "apc_mini_mk2", "mappings": [] })", true, "apc_mini_mk2" },
        { "NoMappings", R"({ "basedOn": "quneo" })", false, "" },
        { "MappingsObject", R"({ "mappings": {} })", false, "" },
        { "Broken", R"({ "mappings": [ )", false, "" },
        { "Missing", nullptr, false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.text != nullptr)
        {
            ASSERT_TRUE (folder.getChildFile (juce::String (c.name) + ".json").replaceWithText (c.text));
        }

        // The config starts from quneo with unsaved changes, so a successful select has to replace
        // the preset, base and table and clear the flag, while a refused one must not disturb the
        // work in progress.
        ControllerConfig config;
        config.preset = "quneo";
        config.basedOn = "quneo";
        config.mappings = BuiltInPresets::build ("quneo");
        config.mappingsDirty = true;

        EXPECT_EQ (presets.selectUserPreset (config, c.name), c.selects);
        if (c.selects)
        {
            EXPECT_EQ (config.preset, juce::String ("user:") + c.name);
            EXPECT_EQ (config.basedOn, c.basedOn);
            EXPECT_TRUE (config.mappings.empty());
            EXPECT_FALSE (config.mappingsDirty);
        }
        else
        {
            EXPECT_EQ (config.preset, "quneo");
            EXPECT_EQ (config.mappings, BuiltInPresets::build ("quneo"));
            EXPECT_TRUE (config.mappingsDirty);
        }
    }
}

TEST_F (UserPresets, RenameKeepsOtherMembersInTheirPlace)
{
    const auto folder = presets.presetsFolder();
    // The "note" member is foreign to the preset format and comes first, so a rename that rebuilt
    // the file from known members would lose or move it.
    ASSERT_TRUE (folder.getChildFile ("Old.json").replaceWithText (
        R"({ "note": "mine", "presetName": "Old", "basedOn": "mpd218", "mappings": [] })"));
    ASSERT_TRUE (presets.renameUserPresetFile ("Old", "New"));

    EXPECT_FALSE (folder.getChildFile ("Old.json").exists());
    const auto text = folder.getChildFile ("New.json").loadFileAsString();
    EXPECT_LT (text.indexOf ("\"note\": \"mine\""), text.indexOf ("\"presetName\": \"New\""));
    EXPECT_LT (text.indexOf ("\"presetName\""), text.indexOf ("\"basedOn\": \"mpd218\""));

    ControllerConfig config;
    // Matches "Old" in spite of its case and is rewritten in the plain "user:" form. "user:Older"
    // below merely begins with the same letters and must not be touched.
    config.devicePresets["x"] = "User:OLD";
    config.devicePresets["y"] = "user:Older";
    ControllerPresets::renameDevicePresetRefs (config, "Old", "New");
    EXPECT_EQ (config.devicePresets["x"], "user:New");
    EXPECT_EQ (config.devicePresets["y"], "user:Older");
}

TEST_F (UserPresets, MappingsFileNamingAUserPresetLoadsThePresetFilesTable)
{
    ControllerConfig config;
    presets.resetToPreset (config, "mpd218");
    ASSERT_TRUE (presets.copyToUserPreset (config, "Kit"));
    // Kit.json keeps the full mpd218 table while the config shrinks to one mapping. Saving then
    // writes a mappings file that names user:Kit but holds a different table, so the load has to
    // choose between them.
    config.mappings.clear();
    config.mappings[{ MappingKey::Note, 99, 0, MappingKey::None }] = { Mapping::Stop, -1, -1 };
    ASSERT_TRUE (presets.saveMappings (config));

    ControllerConfig loaded;
    // Opened before the load so that it catches both log lines: the one mapping read from the
    // mappings file, and then the preset whose table takes its place.
    corvane::test::ScopedLogCapture log;
    presets.loadMappings (loaded);
    EXPECT_EQ (loaded.preset, "user:Kit");
    EXPECT_EQ (loaded.basedOn, "mpd218");
    EXPECT_EQ (loaded.mappings, BuiltInPresets::build ("mpd218"));
    EXPECT_TRUE (log.contains ("[MidiAdapter] Loaded 1 mappings from file (preset: user:Kit)"));
    EXPECT_TRUE (log.contains ("[MidiAdapter] Loaded user preset: Kit"));
}
} // namespace UserPresetsTest
