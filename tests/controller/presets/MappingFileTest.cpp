// The mappings file on a temporary data root: the first start, the save and
// reload round trip with its byte layout, an unreadable file kept aside, the
// loading rules of the preset member, the tolerant reading of mapping
// objects and the five built-in tables.

#include "controller/presets/BuiltInPresets.h"
#include "controller/presets/ControllerPresets.h"
#include "controller/presets/MappingJson.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MappingFileTest
{
using namespace corvane::controller;

// Each test works on a data root of its own, so files left by one cannot change what another
// loads. The root is declared before the presets because they are constructed from it.
class MappingFile : public ::testing::Test
{
protected:
    void TearDown() override { root.deleteRecursively(); }

    // Folders are listed as well as files, at any depth, so a test for an empty root also notices
    // a folder that was created without a file in it.
    juce::StringArray filesUnderRoot() const
    {
        juce::StringArray names;
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (root));
        return names;
    }

    // This only picks a free name and creates nothing. Tests that put a file there themselves
    // create the folder first.
    const juce::File root =
        corvane::test::processTestHome().getChildFile ("controller").getNonexistentChildFile ("root", "");
    ControllerPresets presets { root };
};

// Keys made here have no direction, which belongs to the direction kind alone. The channel is part
// of the key, so note 60 on channel 0 and on channel 10 are two entries.
MappingKey note (int n, int ch = 0)
{
    return { MappingKey::Note, n, ch, MappingKey::None };
}

TEST_F (MappingFile, FirstStartUsesTheGenericTableWithInputOffAndWritesNothing)
{
    // The root exists, so the empty listing at the end shows that loading wrote nothing, not
    // merely that the folder was missing.
    root.createDirectory();
    ControllerConfig config;
    // A leftover entry shows that the table is replaced and not merged with the generic one.
    config.mappings[note (1)] = { Mapping::Stop, -1, -1 };

    corvane::test::ScopedLogCapture log;
    presets.loadMappings (config);

    EXPECT_EQ (config.mappings, BuiltInPresets::build ("generic"));
    EXPECT_EQ (config.preset, "generic");
    EXPECT_EQ (config.basedOn, "generic");
    // With no file the input starts switched off; choosing a device switches it on.
    EXPECT_TRUE (config.inputDisabled);
    EXPECT_TRUE (log.contains ("[MidiAdapter] No mappings file, using generic preset (input off)"));
    EXPECT_TRUE (filesUnderRoot().isEmpty()) << filesUnderRoot().joinIntoString (", ");
}

TEST_F (MappingFile, SaveWritesMembersInOrderWithCrLfAndReloadsTheSameConfig)
{
    ControllerConfig saved;
    saved.deviceIdentifier = "24:0";
    saved.deviceName = "APC mini mk2";
    saved.preset = "apc_mini_mk2";
    saved.basedOn = "apc_mini_mk2";
    // The names are added in reverse, as are the two directions and the two notes below, so the
    // order found in the file must come from sorted containers and not from insertion.
    saved.devicePresets["zeta"] = "user:Pads";
    saved.devicePresets["alpha"] = "launchpad";
    saved.mappings[{ MappingKey::CcDirection, 21, 1, MappingKey::Down }] = { Mapping::NextFile, -1, -1 };
    saved.mappings[{ MappingKey::CcDirection, 21, 1, MappingKey::Up }] = { Mapping::PrevFile, -1, -1 };
    saved.mappings[{ MappingKey::CcButton, 64, 0, MappingKey::None }] = { Mapping::RowSolo, 2, -1 };
    saved.mappings[note (60, 10)] = { Mapping::Cell, 3, 1 };
    saved.mappings[note (60, 0)] = { Mapping::Stop, -1, -1 };

    ASSERT_TRUE (presets.saveMappings (saved));
    // No temporary file may remain beside the mappings file once the save has succeeded.
    EXPECT_FALSE (MappingJson::temporaryFor (presets.mappingsFile()).exists());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (presets.mappingsFile().loadFileAsData (bytes));
    const auto text = bytes.toString();
    ASSERT_GT (bytes.getSize(), 0u);
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[0], '{');  // no byte-order mark
    // With the CR LF pairs removed, a line feed that is still there had no CR before it.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "a line end without CR";
    EXPECT_GT (text.indexOf ("\r\n"), 0);

    // Looks for each key after the place of the one before and returns the first that is missing
    // or out of order, so a failure names the key. An empty string means all were found in
    // sequence.
    const auto inOrder = [&text] (std::initializer_list<const char*> keys) {
        int last = -1;
        for (const auto* key : keys)
        {
            const int at = text.indexOf (last + 1, key);
            // A missing key gives -1, which is not greater than last even at the start, so one
            // test covers both a missing and a misplaced key.
            if (at <= last)
                return juce::String (key);
            last = at;
        }
        return juce::String();
    };
    EXPECT_EQ (inOrder ({ "\"deviceIdentifier\"", "\"deviceName\"", "\"preset\"", "\"inputDisabled\"",
                          "\"devicePresets\"", "\"alpha\"", "\"zeta\"", "\"mappings\"" }),
               "");
    // Table order: notes first (channel 0 before 10), then the button, then
    // the directions up before down; members of each object in file order.
    EXPECT_EQ (inOrder ({ "\"kind\": \"note", "noteOrCc", "channel", "action\": \"stop", "row", "col",
                          "action\": \"cell", "cc_button", "row_solo", "cc_direction", "direction\": \"up",
                          "prev_file", "direction\": \"down", "next_file" }),
               "");
    int directions = 0;
    for (int at = text.indexOf ("\"direction\""); at >= 0; at = text.indexOf (at + 1, "\"direction\""))
        ++directions;
    // Five mappings were saved, and only the two direction keys have a direction to write.
    EXPECT_EQ (directions, 2) << "a direction is written only for the two direction keys";

    ControllerConfig loaded;
    presets.loadMappings (loaded);
    // Comparing whole tables covers the keys with their channels and directions as well as the
    // targets, including the -1 of a row or column that does not apply.
    EXPECT_EQ (loaded.mappings, saved.mappings);
    EXPECT_EQ (loaded.deviceIdentifier, saved.deviceIdentifier);
    EXPECT_EQ (loaded.deviceName, saved.deviceName);
    EXPECT_EQ (loaded.preset, "apc_mini_mk2");
    EXPECT_EQ (loaded.basedOn, "apc_mini_mk2");
    EXPECT_FALSE (loaded.inputDisabled);
    EXPECT_EQ (loaded.devicePresets, saved.devicePresets);
}

TEST_F (MappingFile, AnUnreadableFileIsKeptAsBadAndNeverOverwritten)
{
    // Only the first text is cut off in the middle. The array and the quoted string are valid JSON
    // but not an object at the top, and the third file is empty; all of them have to take the same
    // path.
    const juce::StringArray broken { "{ \"preset\": \"launchpad\", ", "[1, 2]", "", "\"text\"" };
    // Contents are compared instead of file names, and sorted, because the order in which a folder
    // is listed is not fixed.
    const auto keptContents = [this] {
        juce::StringArray contents;
        for (const auto& f : root.findChildFiles (juce::File::findFiles, false, "*.bad"))
            contents.add (f.loadFileAsString());
        contents.sort (false);
        return contents;
    };

    juce::StringArray expected;
    for (const auto& contents : broken)
    {
        SCOPED_TRACE (contents);
        root.createDirectory();
        ASSERT_TRUE (presets.mappingsFile().replaceWithText (contents));

        // The config already holds settings. The fallback replaces the table and the preset but
        // must leave the device, the input switch and the remembered presets as they were.
        ControllerConfig config;
        config.deviceIdentifier = "keep-me";
        config.inputDisabled = true;
        config.devicePresets["dev"] = "quneo";
        corvane::test::ScopedLogCapture log;
        presets.loadMappings (config);

        EXPECT_TRUE (log.contains ("[MidiAdapter] Malformed JSON, falling back to generic"));
        EXPECT_EQ (config.mappings, BuiltInPresets::build ("generic"));
        EXPECT_EQ (config.preset, "generic");
        EXPECT_EQ (config.deviceIdentifier, "keep-me");
        EXPECT_TRUE (config.inputDisabled);
        EXPECT_EQ (config.devicePresets.size(), 1u);

        // Every unreadable file so far is kept, also after the next save.
        EXPECT_FALSE (presets.mappingsFile().exists());
        // The bad file was moved out of the way, so this save writes a new mappings file, and the
        // next round overwrites that one with its own broken text.
        ASSERT_TRUE (presets.saveMappings (config));
        expected.add (contents);
        expected.sort (false);
        // The list grows by one each round, from one kept file to four, so a later bad file must
        // not take the name of an earlier one.
        EXPECT_EQ (keptContents(), expected);
    }
    EXPECT_TRUE (presets.keptBadMappingsFile().existsAsFile());
}

TEST_F (MappingFile, ThePresetMemberDecidesWhichTableLoads)
{
    // A table with a single entry cannot be mistaken for a built-in one, so it shows whether the
    // table in the file was used.
    const auto learnt = juce::String (R"("mappings": [{ "kind": "note", "noteOrCc": 70, "channel": 2, "action": "next_file", "row": 0, "col": 0 }])");
    struct Case
    {
        const char* name;
        juce::String file;
        MappingTable table;
        const char* preset;
        const char* basedOn;
        size_t devicesLeft;
    };
    // An empty table under a built-in id gives generic, not the table of that id, while a table
    // with entries is kept under its id. A user preset that no longer exists gives generic even
    // though the file has a usable table, and devices that remembered it forget it: "USER:gone"
    // goes too, so that comparison ignores case and one of two devices is left.
    const Case cases[] = {
        { "built-in id, empty table", R"({ "preset": "launchpad", "mappings": [] })", BuiltInPresets::build ("generic"),
          "generic", "generic", 2 },
        { "built-in id, learnt table", "{ \"preset\": \"launchpad\", " + learnt + " }",
          { { note (70, 2), { Mapping::NextFile, -1, -1 } } }, "launchpad", "launchpad", 2 },
        { "missing user preset", "{ \"preset\": \"user:Gone\", " + learnt + " }", BuiltInPresets::build ("generic"),
          "generic", "generic", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        root.createDirectory();
        // The same two device presets are put at the head of each file, so only the preset and its
        // table differ between the cases.
        auto file = c.file.replace ("{ \"preset\"",
                                    R"({ "devicePresets": { "a": "USER:gone", "b": "quneo" }, "preset")");
        ASSERT_TRUE (presets.mappingsFile().replaceWithText (file));

        ControllerConfig config;
        presets.loadMappings (config);
        EXPECT_EQ (config.mappings, c.table);
        EXPECT_EQ (config.preset, c.preset);
        EXPECT_EQ (config.basedOn, c.basedOn);
        EXPECT_EQ (config.devicePresets.size(), c.devicesLeft);
        // The size is checked before this lookup, because the index operator of a map adds a key
        // that is missing.
        EXPECT_EQ (config.devicePresets["b"], "quneo");
        // Removing the root lets each case start without files from the one before.
        root.deleteRecursively();
    }
}

TEST (MappingJsonRead, EachObjectIsKeptOrDroppedByItsOwnMembers)
{
    struct Case
    {
        const char* object;
        bool kept;
        MappingKey key;
        Mapping target;
    };
    // A cell needs a row from 0 to 3, so 4 and -1 are dropped, while stop keeps 9 and 7 as given
    // and next_file sets both to -1. Channels run from 0 to 16 and notes end at 127. Row
    // 4294967299 would be 3 if cut to 32 bits, so the range has to be checked on the full number.
    // A button ignores a direction, but a direction key without a valid one is dropped.
    const Case cases[] = {
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"cell","row":3,"col":0})", true, note (36), { 0, 3, 0 } },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"cell","row":4,"col":0})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"cell","row":-1,"col":0})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"stop","row":9,"col":7})", true, note (36), { 5, 9, 7 } },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"next_file","row":2,"col":1})", true, note (36),
          { 7, -1, -1 } },
        { R"({"kind":"note","noteOrCc":36,"channel":16,"action":"column","row":8,"col":2})", true, note (36, 16),
          { 1, 8, 2 } },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"col_fill","col":4})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"row_mute","row":1,"col":5})", true, note (36),
          { 2, 1, 5 } },
        { R"({"kind":"note","noteOrCc":36,"channel":17,"action":"stop"})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":128,"channel":1,"action":"stop"})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":4294967332,"channel":1,"action":"stop"})", false, {}, {} },   // 36 when wrapped
        { R"({"kind":"note","noteOrCc":36,"channel":0,"action":"cell","row":4294967299,"col":0})", false, {}, {} },
        { R"({"kind":"note","noteOrCc":36,"channel":1,"action":"row_keyfit","row":0})", false, {}, {} },
        { R"({"kind":"pad","noteOrCc":36,"channel":1,"action":"stop"})", false, {}, {} },
        { R"({"kind":"cc_button","noteOrCc":64,"channel":1,"direction":"up","action":"stop"})", true,
          { MappingKey::CcButton, 64, 1, MappingKey::None }, { 5, 0, 0 } },
        { R"({"kind":"cc_direction","noteOrCc":21,"channel":1,"direction":"down","action":"octave_up"})", true,
          { MappingKey::CcDirection, 21, 1, MappingKey::Down }, { 11, -1, -1 } },
        { R"({"kind":"cc_direction","noteOrCc":21,"channel":1,"action":"octave_up"})", false, {}, {} },
        { R"({"kind":"cc_direction","noteOrCc":21,"channel":1,"direction":"left","action":"octave_up"})", false, {}, {} },
        { R"("not an object")", false, {}, {} },
        { R"([{"kind":"note","noteOrCc":36,"action":"stop"}])", false, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.object);
        // The table starts with an entry that is not in the input. It must be gone afterwards,
        // also when the only object was dropped, because reading an array replaces the whole
        // table.
        MappingTable table { { note (1), { Mapping::Stop, -1, -1 } } };
        // Dropping an object is not a failure: the result is true for any array, whatever its
        // elements are.
        ASSERT_TRUE (MappingJson::parseMappings (juce::JSON::parse (juce::String ("[") + c.object + "]"), table));
        if (c.kept)
        {
            // The size has to be one before begin() may be dereferenced.
            ASSERT_EQ (table.size(), 1u);
            EXPECT_TRUE (table.begin()->first == c.key);
            EXPECT_TRUE (table.begin()->second == c.target);
        }
        else
            EXPECT_TRUE (table.empty());
    }
}

TEST (MappingJsonRead, ANonArrayLeavesTheTableAndTheLaterOfTwoEqualKeysWins)
{
    MappingTable table { { note (1), { Mapping::Stop, -1, -1 } } };
    const auto before = table;
    // Something other than an array is refused before the table is touched, so the caller keeps
    // the mappings it had. An empty var behaves the same way.
    EXPECT_FALSE (MappingJson::parseMappings (juce::JSON::parse (R"({"kind":"note"})"), table));
    EXPECT_FALSE (MappingJson::parseMappings (juce::var(), table));
    EXPECT_EQ (table, before);

    ASSERT_TRUE (MappingJson::parseMappings (
        juce::JSON::parse (R"([{"kind":"note","noteOrCc":5,"action":"stop"},{"kind":"note","noteOrCc":5,"action":"play_stop"}])"),
        table));
    // Both objects have the same key, so the second replaces the first and does not add an entry.
    ASSERT_EQ (table.size(), 1u);
    EXPECT_EQ (table.begin()->second.action, Mapping::PlayStop);
}

TEST (BuiltInPresetTables, PadsAndColumnTriggersOfEachPreset)
{
    struct Probe
    {
        const char* id;
        size_t entries;
        MappingKey key;
        Mapping target;
    };
    // A count of 20 is the 4 by 4 cells plus four column triggers; 16 is the cells alone. Probing
    // far corners catches a flipped or shifted grid: generic counts up, 36 + 3 * 4 + 3 = 51 for
    // cell (3, 3), whereas apc_mini_mk2 goes down by 8 a row, 56 - 3 * 8 + 3 = 35. The last probe
    // shows that an unknown id gets the generic table.
    const Probe probes[] = {
        { "generic", 20, note (36), { Mapping::Cell, 0, 0 } },
        { "generic", 20, note (51), { Mapping::Cell, 3, 3 } },
        { "generic", 20, note (55), { Mapping::Column, -1, 3 } },
        { "apc_mini_mk2", 20, note (56), { Mapping::Cell, 0, 0 } },
        { "apc_mini_mk2", 20, note (35), { Mapping::Cell, 3, 3 } },
        { "apc_mini_mk2", 20, note (112), { Mapping::Column, -1, 0 } },
        { "launchpad", 20, note (84, 1), { Mapping::Cell, 0, 3 } },
        { "launchpad", 20, note (51, 1), { Mapping::Cell, 3, 0 } },
        { "launchpad", 20, { MappingKey::CcButton, 59, 1, MappingKey::None }, { Mapping::Column, -1, 3 } },
        { "quneo", 16, note (48, 1), { Mapping::Cell, 0, 0 } },
        { "quneo", 16, note (39, 1), { Mapping::Cell, 3, 3 } },
        { "mpd218", 16, note (36, 10), { Mapping::Cell, 0, 0 } },
        { "mpd218", 16, note (49, 10), { Mapping::Cell, 3, 1 } },
        { "Launchpad", 20, note (36), { Mapping::Cell, 0, 0 } },  // ids are case-sensitive
    };

    for (const auto& p : probes)
    {
        SCOPED_TRACE (juce::String (p.id) + " note " + juce::String (p.key.noteOrCc));
        const auto table = BuiltInPresets::build (p.id);
        EXPECT_EQ (table.size(), p.entries);
        const auto found = table.find (p.key);
        // This has to stop the test when the key is missing, since the next line dereferences the
        // iterator.
        ASSERT_NE (found, table.end());
        EXPECT_TRUE (found->second == p.target);
    }
}

TEST_F (MappingFile, ADeviceChoiceRemembersThePresetOfTheDeviceLeftAndRestoresItsOwn)
{
    ControllerConfig config;
    presets.loadMappings (config);  // first start: generic, input off
    // One entry is stored under a device name and points to a user preset that does not exist, the
    // other under an identifier, for a device without a name.
    config.devicePresets["Gone dev"] = "user:Gone";
    config.devicePresets["50:0"] = "mpd218";

    struct Step
    {
        const char* identifier;
        const char* name;
        const char* presetBefore;  // made current before the choice, or null
        const char* presetAfter;
    };
    // The steps build on each other through one config. Leaving a device stores the current preset
    // under its name: step two stores apc_mini_mk2 for the APC, step three stores launchpad for
    // the Launchpad and brings the APC back to apc_mini_mk2. Step four chooses the current device
    // again, so quneo stays, and step five stores it. With no device chosen there is nothing to
    // store, as when step six begins.
    const Step steps[] = {
        { "24:0", "APC mini mk2", nullptr, "generic" },          // nothing remembered yet
        { "28:0", "Launchpad X", "apc_mini_mk2", "apc_mini_mk2" },  // a new device keeps the preset
        { "30:0", "APC mini mk2", "launchpad", "apc_mini_mk2" },  // same name, new ALSA id
        { "30:0", "APC mini mk2", "quneo", "quneo" },             // the device already chosen
        { "", "", nullptr, "quneo" },                             // all devices
        { "40:0", "Gone dev", nullptr, "generic" },               // its user preset is gone
        { "50:0", "", nullptr, "mpd218" },                        // no name: by identifier
    };

    corvane::test::ScopedLogCapture log;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.identifier) + " " + s.name);
        if (s.presetBefore != nullptr)
            presets.resetToPreset (config, s.presetBefore);
        presets.chooseDevicePreset (config, s.identifier, s.name);
        // The first start left the input off, so the first choice must switch it on, and none of
        // the later ones may switch it off, not even the choice of all devices.
        EXPECT_FALSE (config.inputDisabled);
        EXPECT_EQ (config.preset, s.presetAfter);
        EXPECT_EQ (config.mappings, BuiltInPresets::build (s.presetAfter));
        EXPECT_EQ (config.deviceIdentifier, s.identifier);
    }

    // There is no entry with an empty key, so the time without a chosen device left no trace. The
    // dead user preset was replaced by generic when that device was left in the last step.
    const std::map<juce::String, juce::String> remembered { { "50:0", "mpd218" },
                                                            { "APC mini mk2", "quneo" },
                                                            { "Gone dev", "generic" },  // left for 50:0
                                                            { "Launchpad X", "launchpad" } };
    EXPECT_EQ (config.devicePresets, remembered);
    EXPECT_EQ (log.count ("[MidiAdapter] Missing remembered user preset, falling back to Generic"), 1);
}

TEST_F (MappingFile, TheSameDeviceUnderANewIdentifierKeepsItsLearntTable)
{
    // ALSA numbers its clients afresh each session: the device chosen again
    // by name must not swap its learnt table for the bare preset.
    ControllerConfig config;
    presets.loadMappings (config);
    presets.chooseDevicePreset (config, "24:0", "APC mini mk2");
    // A reset installs the bare table, so the learnt entry has to be added after it.
    presets.resetToPreset (config, "apc_mini_mk2");
    MappingKey learnt;
    learnt.noteOrCc = 60;
    Mapping next;
    next.action = Mapping::NextFile;
    config.mappings[learnt] = next;

    // Only the identifier differs from the first choice. The name decides that this is the same
    // device, so the new identifier is taken over and the table is left alone.
    presets.chooseDevicePreset (config, "30:0", "APC mini mk2");
    EXPECT_EQ (config.deviceIdentifier, "30:0");
    EXPECT_EQ (config.preset, "apc_mini_mk2");
    // Counting comes first, because the index operator below would add a missing key with a
    // default mapping.
    ASSERT_EQ (config.mappings.count (learnt), 1u);
    EXPECT_EQ (config.mappings[learnt], next);
}

TEST (MappingFileWithoutRoot, NoDataFolderReadsAsAFirstStartAndWritesNowhere)
{
    // An empty file stands for having no data folder. Loading still gives a usable config, while
    // saving and creating presets report failure.
    ControllerPresets presets { juce::File() };
    ControllerConfig config;
    presets.loadMappings (config);
    EXPECT_TRUE (config.inputDisabled);
    EXPECT_EQ (config.mappings, BuiltInPresets::build ("generic"));

    EXPECT_FALSE (presets.saveMappings (config));
    EXPECT_FALSE (presets.createUserPreset (config, "Pads"));
    EXPECT_FALSE (presets.copyToUserPreset (config, "Pads"));
    EXPECT_TRUE (presets.listUserPresetNames().isEmpty());
    // A file name joined to an empty path would land at the top of the file system, so that is
    // where a stray write would show.
    EXPECT_FALSE (juce::File ("/midi_mappings.json").exists());
    EXPECT_FALSE (juce::File ("/midi_presets").exists());
}

TEST_F (MappingFile, AnUnknownIdInstallsTheGenericTableAndIsKept)
{
    ControllerConfig config;
    // The flag is set beforehand to show that a reset clears it.
    config.mappingsDirty = true;
    presets.resetToPreset (config, "fader_box");
    EXPECT_EQ (config.mappings, BuiltInPresets::build ("generic"));
    // The table is generic, but the config keeps the id it was given. This differs from loading a
    // missing user preset, where the id itself becomes generic.
    EXPECT_EQ (config.preset, "fader_box");
    EXPECT_EQ (config.basedOn, "fader_box");
    EXPECT_FALSE (config.mappingsDirty);
}
} // namespace MappingFileTest
