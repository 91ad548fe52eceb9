/*
 * Checks the JSON settings store through its getters and the files it leaves on disk, from
 * defaults and ranges to quarantine, migration and concurrent writers. A typical test makes a
 * SettingsFolder, puts a file in place, builds a CorvaneSettings on that folder and then compares
 * values or stored text. Order matters: the constructor already migrates an older settings.xml,
 * while an unreadable settings.json is moved aside by the first read, so input files and log
 * captures have to be ready before those steps. The last two tests let two writers share one file,
 * from separate processes and from separate threads.
 */
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"

#include "support/JsonNesting.h"
#include "support/LogCapture.h"
#include "support/MalformedUtf8.h"
#include "support/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct SettingsFolder
{
    // Members are initialised in this order, so the test home is in place before getAppDataRoot()
    // runs, and folder is set before file is derived from it.
    corvane::test::ScopedTestHome home;
    juce::File folder = getAppDataRoot();
    juce::File file = folder.getChildFile ("settings.json");

    void write (const juce::String& text) const
    {
        folder.createDirectory();
        file.replaceWithText (text);
    }

    juce::Array<juce::File> quarantined() const
    {
        return folder.findChildFiles (juce::File::findFiles, false, "settings.json.corrupt-*");
    }

    juce::var stored() const { return juce::JSON::parse (file.loadFileAsString()); }
};
} // namespace

TEST (CorvaneSettings, aFreshDataRootReadsDefaultsAndCreatesNoFile)
{
    SettingsFolder s;
    CorvaneSettings settings;  // the data root

    EXPECT_EQ (settings.getSettingsFile(), s.file);
    EXPECT_TRUE (settings.getBackgroundScanEnabled());
    EXPECT_TRUE (settings.getGhostMopEnabled());
    EXPECT_EQ (settings.getBackgroundScanFolderCursor(), 0);
    EXPECT_EQ (settings.getBackgroundScanCycleCompleteMs(), 0);
    EXPECT_TRUE (settings.getBackgroundScanCycleFolderIds().empty());
    EXPECT_EQ (settings.getLastSetName(), "");
    EXPECT_EQ (settings.getDismissedUpdateVersion(), "");
    EXPECT_TRUE (settings.getFlexibleCollections().isVoid());
    EXPECT_TRUE (settings.getGenres().isVoid());
    EXPECT_EQ (settings.getUnifiedOutputMode(), 2);
    EXPECT_FALSE (settings.getRemoteControlEnabled());
    EXPECT_FLOAT_EQ (settings.getSynthMasterVolume(), 0.5f);
    EXPECT_EQ (settings.getPlaybackQuantization(), "beat");
    EXPECT_TRUE (settings.getAuditionUsesFileTempo());
    EXPECT_FALSE (settings.getAuditionDrumsOnChannel10());
    EXPECT_FALSE (settings.getDawSyncEnabled());
    EXPECT_FALSE (settings.getAutoFollowDAWTransport());
    EXPECT_FALSE (settings.getMasterConflictWarnDismissed());

    EXPECT_TRUE (s.folder.isDirectory());
    EXPECT_FALSE (s.file.exists());

    settings.setRemoteControlEnabled (true);
    EXPECT_TRUE (s.file.existsAsFile());
    EXPECT_TRUE (settings.getRemoteControlEnabled());
}

TEST (CorvaneSettings, storedValuesAreReadThroughTheirRangesAndNormalisation)
{
    SettingsFolder s;
    s.write (R"({ "unifiedOutputMode": 7, "synthMasterVolume": 1.5, "playbackQuantization": "Bar",
                  "backgroundScanFolderCursor": -4, "backgroundScanCycleFolderIds": "12,,x,7, -3,9z",
                  "backgroundScanEnabled": false, "ghostMopEnabled": false, "auditionUsesFileTempo": false })");
    CorvaneSettings settings (s.folder);

    // Out of range numbers are moved to the nearest bound (7 to 2, 1.5 to 1.0, -4 to 0), while a
    // quantization that is not accepted, such as Bar, becomes beat.
    EXPECT_EQ (settings.getUnifiedOutputMode(), 2);
    EXPECT_FLOAT_EQ (settings.getSynthMasterVolume(), 1.0f);
    EXPECT_EQ (settings.getPlaybackQuantization(), "beat");
    EXPECT_EQ (settings.getBackgroundScanFolderCursor(), 0);
    // Of the six items between commas the empty one is skipped, x reads as 0, the space before -3
    // is ignored and 9z reads as 9, which leaves five ids.
    EXPECT_EQ (settings.getBackgroundScanCycleFolderIds(), (std::vector<juce::int64> { 12, 0, 7, -3, 9 }));
    EXPECT_FALSE (settings.getBackgroundScanEnabled());
    EXPECT_FALSE (settings.getGhostMopEnabled());
    EXPECT_FALSE (settings.getAuditionUsesFileTempo());

    // The same CorvaneSettings sees this new text, so getters go back to the file instead of
    // keeping what they first read.
    s.write (R"({ "unifiedOutputMode": -1, "synthMasterVolume": -3, "playbackQuantization": "song" })");
    EXPECT_EQ (settings.getUnifiedOutputMode(), 0);
    EXPECT_FLOAT_EQ (settings.getSynthMasterVolume(), 0.0f);
    EXPECT_EQ (settings.getPlaybackQuantization(), "song");
}

TEST (CorvaneSettings, settersStoreNormalisedValuesAndKeepUnknownKeys)
{
    SettingsFolder s;
    // Neither key is touched by the setters below. Both must still be there afterwards, since a
    // setter changes its own key and has to write back the rest.
    s.write (R"({ "fromANewerVersion": { "nested": [1, 2] }, "uiScaleFactor": 1.25 })");
    CorvaneSettings settings (s.folder);

    settings.setUnifiedOutputMode (9);
    settings.setSynthMasterVolume (-0.2f);
    settings.setPlaybackQuantization ("bars");
    settings.setBackgroundScanFolderCursor (-1);
    settings.setBackgroundScanCycleCompleteMs (-5);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. The ids are stored as one
    // comma-separated text, so the middle id comes back exact.
    settings.setBackgroundScanCycleFolderIds ({ 3, 9007199254740993, 1 });
    settings.setLastSetName (juce::String (juce::CharPointer_UTF8 ("Set \xc3\xa4")));
    settings.setMasterConflictWarnDismissed();
    settings.setAutoFollowDAWTransport (true);

    const auto stored = s.stored();
    EXPECT_EQ ((int) stored["unifiedOutputMode"], 2);
    EXPECT_EQ ((double) stored["synthMasterVolume"], 0.0);
    EXPECT_EQ (stored["playbackQuantization"].toString(), "beat");
    EXPECT_EQ ((int) stored["backgroundScanFolderCursor"], 0);
    EXPECT_EQ ((juce::int64) stored["backgroundScanCycleCompleteMs"], 0);
    EXPECT_EQ (stored["backgroundScanCycleFolderIds"].toString(), "3,9007199254740993,1");
    EXPECT_EQ (settings.getBackgroundScanCycleFolderIds(), (std::vector<juce::int64> { 3, 9007199254740993, 1 }));
    EXPECT_EQ (settings.getLastSetName(), juce::String (juce::CharPointer_UTF8 ("Set \xc3\xa4")));
    EXPECT_TRUE ((bool) stored["masterConflictWarnDismissed"]);
    EXPECT_TRUE ((bool) stored["autoFollowDAWTransport"]);
    EXPECT_EQ ((int) stored["fromANewerVersion"]["nested"][1], 2);
    EXPECT_EQ ((double) stored["uiScaleFactor"], 1.25);

    settings.setBackgroundScanCycleCompleteMs (1767225600123);
    EXPECT_EQ (settings.getBackgroundScanCycleCompleteMs(), 1767225600123);

    // Multi-line JSON with CRLF line ends and no byte-order mark.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (s.file.loadFileAsData (bytes));
    const auto raw = bytes.toString();
    EXPECT_EQ (raw[0], '{');
    EXPECT_TRUE (raw.contains ("\r\n"));
    EXPECT_FALSE (raw.replace ("\r\n", "").containsChar ('\n'));
}

TEST (CorvaneSettings, ghostMopDefaultIsWrittenOnlyWhenMissing)
{
    SettingsFolder s;
    CorvaneSettings settings (s.folder);
    // No file exists yet, so the default true is written. After the rewrite below the key is
    // there, and the second call has to leave its false alone.
    settings.ensureGhostMopDefault();
    EXPECT_TRUE ((bool) s.stored()["ghostMopEnabled"]);

    s.write (R"({ "ghostMopEnabled": false })");
    settings.ensureGhostMopDefault();
    EXPECT_FALSE (settings.getGhostMopEnabled());
}

TEST (CorvaneSettings, anUnreadableFileIsQuarantinedByTheFirstReadAndReplacedByAnEmptyObject)
{
    // The last ones are refused by the JSON reader: a number past a double's
    // range, an exponent it would overflow, nesting past the reader's limit (the
    // input the fuzzing found).
    const auto deep = corvane::test::fixturesFolder().getChildFile ("json__deep-nesting-4KiB.json").loadFileAsString();
    // A fixture that is not found loads as empty text, which would turn the deep cases into other
    // ones without notice.
    ASSERT_EQ (deep.length(), 4096);
    // errorText tells whether the log line ends with a message from the reader. [] and empty text
    // are parsed without one and are refused because they hold no object.
    struct Case { juce::String content; bool errorText; };
    for (auto c : { Case { "[]", false }, Case { "", false }, Case { "{ \"a\": ", true }, Case { "42", true },
                    Case { "{ \"unifiedOutputMode\": 1, \"n\": " + juce::String::repeatedString ("9", 310) + " }", true },
                    Case { "{ \"unifiedOutputMode\": 1, \"n\": 0e9999999999 }", true },
                    Case { "{ \"unifiedOutputMode\": 1, \"n\": " + deep + " }", true }, Case { deep, true } })
    {
        SettingsFolder s;
        s.write (c.content);
        CorvaneSettings settings (s.folder);
        corvane::test::ScopedLogCapture capture;

        const auto before = juce::Time::currentTimeMillis();
        // This read triggers the quarantine. It gives the default 2 even where the text says 1,
        // because the file is refused as a whole and nothing is salvaged from it.
        EXPECT_EQ (settings.getUnifiedOutputMode(), 2) << c.content.substring (0, 60);
        const auto after = juce::Time::currentTimeMillis();

        const auto moved = s.quarantined();
        ASSERT_EQ (moved.size(), 1) << c.content.substring (0, 60);
        EXPECT_EQ (moved[0].loadFileAsString(), c.content);
        const auto stamp = moved[0].getFileName().fromFirstOccurrenceOf (".corrupt-", false, false).getLargeIntValue();
        EXPECT_GE (stamp, before);
        EXPECT_LE (stamp, after);
        EXPECT_EQ (s.file.loadFileAsString(), "{}");

        const auto lines = capture.lines();
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_TRUE (lines[0].startsWith ("CorvaneSettings: quarantined unreadable settings.json to "
                                          + moved[0].getFileName() + " - "));
        EXPECT_EQ (lines[0].endsWith (" - "), ! c.errorText) << lines[0];

        // The store works again; the quarantined copy stays.
        settings.setUnifiedOutputMode (1);
        EXPECT_EQ (settings.getUnifiedOutputMode(), 1);
        EXPECT_EQ (s.quarantined().size(), 1);
    }
}

TEST (CorvaneSettings, aSaveNeverOverwritesAnUnreadableFile)
{
    SettingsFolder s;
    s.write ("[ \"precious\" ]");
    CorvaneSettings settings (s.folder);
    corvane::test::ScopedLogCapture capture;

    auto object = juce::var (new juce::DynamicObject());
    object.getDynamicObject()->setProperty ("k", 1);
    // No getter may run before this call: a read would move the file aside and leave save()
    // nothing to refuse. The save itself neither writes nor quarantines.
    settings.save (object);

    EXPECT_EQ (s.file.loadFileAsString(), "[ \"precious\" ]");
    EXPECT_TRUE (s.quarantined().isEmpty());
    EXPECT_TRUE (capture.contains ("CorvaneSettings: refusing to overwrite unreadable settings.json - "));
}

TEST (CorvaneSettings, storedCollectionsAndGenresHideThoseOfThePreviousGeneration)
{
    SettingsFolder s;
    const auto config = getRoamingAppDataRoot().getChildFile ("config.json");
    ASSERT_TRUE (config.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (config.replaceWithText (R"({ "collections": { "bass": { "q": 1 }, "mine": { "q": 2 }, "pad": "odd" },
                                              "genres": [ "House" ] })"));
    CorvaneSettings settings (s.folder);

    const auto legacy = settings.getFlexibleCollections();
    // Reading adds exclude_drums to bass but not to mine, and keeps other properties such as q.
    // pad holds text instead of an object and passes through unchanged.
    EXPECT_TRUE ((bool) legacy["bass"]["exclude_drums"]);
    EXPECT_EQ ((int) legacy["bass"]["q"], 1);
    EXPECT_FALSE (legacy["mine"].getDynamicObject()->hasProperty ("exclude_drums"));
    EXPECT_EQ (legacy["pad"].toString(), "odd");
    EXPECT_EQ (settings.getGenres()[0].toString(), "House");

    // A stored void counts as a stored value: it hides the collections in config.json instead of
    // falling back to them.
    settings.setFlexibleCollections (juce::var());
    settings.setGenres (juce::Array<juce::var> { "Techno" });
    EXPECT_TRUE (settings.getFlexibleCollections().isVoid());
    EXPECT_EQ (settings.getGenres()[0].toString(), "Techno");
}

TEST (CorvaneSettings, legacyConfigReadersFallBackToTheOlderKeyAndIgnoreBadFiles)
{
    SettingsFolder s;
    const auto config = s.home.home().getChildFile ("config.json");

    ASSERT_TRUE (config.replaceWithText (R"({ "flexible_collections": { "chord": {} } })"));
    EXPECT_TRUE ((bool) readLegacyConfigCollections (config)["chord"]["exclude_drums"]);
    EXPECT_TRUE (readLegacyConfigGenres (config).isVoid());

    ASSERT_TRUE (config.replaceWithText ("[ 1 ]"));
    EXPECT_TRUE (readLegacyConfigCollections (config).isVoid());
    // Refused by the JSON reader: nesting past its limit (and read up to
    // it), a number past a double's range.
    ASSERT_TRUE (config.replaceWithText (R"({ "genres": [ "House" ], "x": )" + corvane::test::nestingFromDepth (1, true) + "}"));
    // The two nestings differ only in the flag: with true the text stays within the reader's limit
    // and genres is found, with false the whole file is dropped although genres itself is well
    // formed.
    EXPECT_EQ (readLegacyConfigGenres (config)[0].toString(), "House");
    ASSERT_TRUE (config.replaceWithText (R"({ "genres": [ "House" ], "x": )" + corvane::test::nestingFromDepth (1, false) + "}"));
    EXPECT_TRUE (readLegacyConfigGenres (config).isVoid());
    ASSERT_TRUE (config.replaceWithText (R"({ "genres": [ "House", )" + juce::String::repeatedString ("9", 310) + " ] }"));
    EXPECT_TRUE (readLegacyConfigGenres (config).isVoid());
    // Nineteen nines exceed the largest 64-bit integer, about 9.22e18, but are far below a
    // double's limit near 1.8e308, unlike the 310 digits above.
    ASSERT_TRUE (config.replaceWithText (R"({ "genres": [ "House", 9999999999999999999e0 ] })"));
    EXPECT_EQ (readLegacyConfigGenres (config)[0].toString(), "House") << "a large double is no overflow";
    EXPECT_TRUE (readLegacyConfigCollections (s.home.home().getChildFile ("missing.json")).isVoid());

    EXPECT_EQ (normaliseLegacyCollections ("text").toString(), "text");
}

TEST (CorvaneSettings, olderXmlSettingsAreMigratedOnceWithTheirRanges)
{
    SettingsFolder s;
    s.folder.createDirectory();
    const auto xml = s.folder.getChildFile ("settings.xml");
    {
        // The inner block ends the writer's life before CorvaneSettings opens the folder, so the
        // XML file is complete and has no second user.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile legacy (xml, options);
        legacy.setValue ("uiScaleFactor", 3.0);
        legacy.setValue ("drawerHeightStep", 5);
        legacy.setValue ("drawerCollapsed", 1);
        legacy.setValue ("somethingElse", "dropped");
        ASSERT_TRUE (legacy.save());
    }

    corvane::test::ScopedLogCapture capture;
    // The constructor alone migrates: the stored text is read before any getter has run. The
    // capture comes first so that it hears the log line.
    CorvaneSettings first (s.folder);
    const auto stored = s.stored();
    // 3.0 and 5 are brought down to the upper bounds 2.0 and 1, the number 1 turns into a real
    // boolean, and a key the migration does not know is left out.
    EXPECT_EQ ((double) stored["uiScaleFactor"], 2.0);
    EXPECT_EQ ((int) stored["drawerHeightStep"], 1);
    EXPECT_TRUE (stored["drawerCollapsed"].isBool() && (bool) stored["drawerCollapsed"]);
    EXPECT_FALSE (stored.getDynamicObject()->hasProperty ("somethingElse"));
    EXPECT_EQ (capture.count ("CorvaneSettings: migrated settings.xml -> settings.json"), 1);
    EXPECT_TRUE (xml.existsAsFile());

    // settings.xml is still there when the second instance starts. A repeated migration would add
    // a second log line or lose this name.
    first.setLastSetName ("kept");
    CorvaneSettings second (s.folder);
    EXPECT_EQ (second.getLastSetName(), "kept");
    EXPECT_EQ (capture.count ("migrated"), 1);
}

TEST (CorvaneSettings, numbersBeyondTheirRangeReadAsNone)
{
    // Found by fuzzing (a cursor of 1e300, converted to an int before any
    // check), and numbers JUCE's conversion would wrap into range.
    const auto found = corvane::test::fixturesFolder().getChildFile ("settings_json__ub-float-cast-overflow").loadFileAsString();
    // 4294967297 is 2^32 + 1 and would wrap to 1, a valid cursor, so getting 0 shows that the
    // range is checked before the conversion. A fraction within range is cut: 12.9 gives 12.
    const std::pair<juce::String, int> cases[] = {
        { found, 0 },
        { R"({"backgroundScanFolderCursor": 4294967297})", 0 },
        { R"({"backgroundScanFolderCursor": "99999999999999999999"})", 0 },
        { R"({"backgroundScanFolderCursor": 12.9})", 12 },
    };
    for (const auto& [json, cursor] : cases)
    {
        SettingsFolder s;
        s.write (json);
        CorvaneSettings settings (s.folder);
        EXPECT_EQ (settings.getBackgroundScanFolderCursor(), cursor) << json;
    }
    SettingsFolder s;
    // A text whose exponent JUCE's number reader gathers past its int.
    s.write (R"({"backgroundScanCycleCompleteMs": 1e300, "unifiedOutputMode": 4294967297, "synthMasterVolume": "1e9999999999"})");
    CorvaneSettings settings (s.folder);
    // Each bad value falls back to its own default. A wrapped 4294967297 would read as 1, inside
    // the range of the output mode.
    EXPECT_EQ (settings.getBackgroundScanCycleCompleteMs(), 0);
    EXPECT_EQ (settings.getUnifiedOutputMode(), 2);
    EXPECT_EQ (settings.getSynthMasterVolume(), 0.5f);
}

TEST (CorvaneSettings, anOlderXmlFileTheReaderRefusesMigratesNothingAsAnUnparsableOneDid)
{
    // The files the fuzzing found (JUCE's reader looped for ever on the
    // first two and read past the end of the third), and a few more that it
    // would hang on, over-read or that no writer of ours produced.
    std::vector<juce::MemoryBlock> files;
    for (const auto& file : corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "settings__*"))
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        files.push_back (bytes);
    }
    // Keeps the test from passing with fixtures missing, as an empty search result would simply
    // add no cases.
    ASSERT_EQ (files.size(), 3u);
    for (const char* text : { "<PROPERTIES><VALUE name=\"drawerHeightStep\" val=\"1\"/><?pi?> text</PROPERTIES>",
                              "<PROPERTIES><VALUE name=\"drawerHeightStep\" val=\"1\"/>\xff</PROPERTIES>",
                              "<PROPERTIES><VALUE name=\"drawerHeightStep\" val=\"1\"/>" })
        files.emplace_back (text, std::strlen (text));

    for (const auto& bytes : files)
    {
        SettingsFolder s;
        s.folder.createDirectory();
        ASSERT_TRUE (s.folder.getChildFile ("settings.xml").replaceWithData (bytes.getData(), bytes.getSize()));
        corvane::test::ScopedLogCapture capture;
        CorvaneSettings settings (s.folder);

        // A refused file still ends the migration with an empty store and both log lines, one for
        // the refusal and one for the migration. Spaces and line ends are removed since only the
        // content is compared.
        EXPECT_EQ (s.file.loadFileAsString().removeCharacters (" \r\n"), "{}") << bytes.toString();
        EXPECT_EQ (capture.count ("CorvaneSettings: unreadable settings.xml, nothing taken over - "), 1);
        EXPECT_EQ (capture.count ("CorvaneSettings: migrated settings.xml -> settings.json"), 1);
    }
}

TEST (CorvaneSettings, olderXmlValuesJuceWouldOverflowOnOrWrapAreNotTakenOver)
{
    struct Case
    {
        const char* scale;
        const char* step;
        const char* collapsed;
        const char* expected;
    };
    // Number parsing accepts leading space and trailing letters, so the second scale is 2.5 and is
    // capped at 2.0. Plain text counts as 0 and then goes to the lower bound, 0.5 for the scale.
    // nan is not stored at all, and a whole number in int range other than 0 is true for
    // drawerCollapsed.
    const Case cases[] = {
        { "1.5", "1", "1", R"({"uiScaleFactor":1.5,"drawerHeightStep":1,"drawerCollapsed":true})" },
        { " 2.5e0xyz", "-3", "+7", R"({"uiScaleFactor":2.0,"drawerHeightStep":0,"drawerCollapsed":true})" },
        { "text", "text", "text", R"({"uiScaleFactor":0.5,"drawerHeightStep":0,"drawerCollapsed":false})" },
        { "nan", "2147483647", "-2147483648", R"({"drawerHeightStep":1,"drawerCollapsed":true})" },
        // An exponent JUCE's reader overflows; whole numbers atoi would wrap
        // (to 0 and false).
        { "0e9999999999", "4294967296", "4294967296", "{}" },
    };
    for (const auto& c : cases)
    {
        SettingsFolder s;
        s.folder.createDirectory();
        const auto xml = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n")
                         + "  <VALUE name=\"uiScaleFactor\" val=\"" + c.scale + "\"/>\n"
                         + "  <VALUE name=\"drawerHeightStep\" val=\"" + c.step + "\"/>\n"
                         + "  <VALUE name=\"drawerCollapsed\" val=\"" + c.collapsed + "\"/>\n</PROPERTIES>\n";
        ASSERT_TRUE (s.folder.getChildFile ("settings.xml").replaceWithText (xml));
        CorvaneSettings settings (s.folder);
        // expected is the whole stored text, so a refused value has to be missing as a key and not
        // merely be 0.
        EXPECT_EQ (s.file.loadFileAsString().removeCharacters (" \r\n"), c.expected) << c.scale;
    }
}

TEST (CorvaneSettings, noMigrationReplacesAQuarantinedStore)
{
    SettingsFolder s;
    s.folder.createDirectory();
    // The value is in range and would be taken over on its own; the quarantined file beside it is
    // what stops the migration.
    ASSERT_TRUE (s.folder.getChildFile ("settings.xml")
                     .replaceWithText (R"(<?xml version="1.0"?><PROPERTIES><VALUE name="drawerHeightStep" val="1"/></PROPERTIES>)"));
    ASSERT_TRUE (s.folder.getChildFile ("settings.json.corrupt-1700000000000").replaceWithText ("[]"));

    CorvaneSettings settings (s.folder);
    EXPECT_FALSE (s.file.exists());
}

TEST (CorvaneSettings, readersRacingOverOneUnreadableFileQuarantineItOnce)
{
    for (int round = 0; round < 10; ++round)
    {
        SettingsFolder s;
        s.write ("[ \"bad\" ]");
        corvane::test::ScopedLogCapture capture;

        // Each reader builds its settings first and then waits for go, so the six first reads
        // start close together and compete for the same file.
        std::atomic<bool> go { false };
        std::vector<std::thread> readers;
        for (int t = 0; t < 6; ++t)
            readers.emplace_back ([&s, &go]
            {
                CorvaneSettings settings (s.folder);
                while (! go)
                    std::this_thread::yield();
                settings.getUnifiedOutputMode();
            });
        go = true;
        for (auto& r : readers)
            r.join();

        const auto moved = s.quarantined();
        ASSERT_EQ (moved.size(), 1) << "round " << round;
        EXPECT_EQ (moved[0].loadFileAsString(), "[ \"bad\" ]");
        EXPECT_EQ (s.file.loadFileAsString(), "{}");
        // back() is evaluated only if the expectation fails, and then the capture holds at least
        // the line with that word.
        EXPECT_FALSE (capture.contains ("failed")) << capture.lines().back();
    }
}

TEST (CorvaneSettings, aFileInALegacyCodePageIsReadAsLatin1AndNotQuarantined)
{
    for (const auto& m : corvane::test::malformedUtf8)
    {
        SCOPED_TRACE (m.what);
        SettingsFolder s;
        // Built as raw bytes, because the malformed sequences have to reach the file as they are,
        // without passing through a juce::String.
        std::string json = "{\"lastSetName\": \"";
        json.append (m.bytes.begin(), m.bytes.end());
        json += "\"}";
        s.folder.createDirectory();
        ASSERT_TRUE (s.file.replaceWithData (json.data(), json.size()));

        // The default constructor uses the data root, which is the folder s has just written to.
        const auto name = CorvaneSettings().getLastSetName();
        EXPECT_EQ (name, corvane::test::latin1Of (m.bytes));
        EXPECT_TRUE (s.quarantined().isEmpty());
    }
}

namespace
{
/** Writes "<prefix>0" .. "<prefix>199", one key per write. */
void writeDistinctKeys (const juce::File& folder, const juce::String& prefix)
{
    // Each update has to read the stored object, add one key and write it back as one step. If
    // another writer got in between, its key would be lost, so 200 separate updates give many
    // chances for a clash.
    CorvaneSettings settings (folder);
    for (int i = 0; i < 200; ++i)
        settings.update ([&] (juce::DynamicObject& root) { root.setProperty (prefix + juce::String (i), i); });
}

int countKeys (const juce::var& stored, const juce::String& prefix)
{
    int found = 0;
    for (int i = 0; i < 200; ++i)
        found += stored.getDynamicObject()->hasProperty (prefix + juce::String (i)) ? 1 : 0;
    return found;
}
} // namespace

TEST (CorvaneSettings, writersInTwoProcessesKeepEachOthersKeys)
{
    SettingsFolder s;
    s.write ("{}");

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The child builds its own CorvaneSettings after the fork, and leaves through _exit so
        // that the destructor of s runs only in the parent.
        writeDistinctKeys (s.folder, "child");
        ::_exit (0);
    }
    writeDistinctKeys (s.folder, "parent");
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    const auto stored = s.stored();
    EXPECT_EQ (countKeys (stored, "child"), 200);
    EXPECT_EQ (countKeys (stored, "parent"), 200);
}

TEST (CorvaneSettings, writersOnTwoThreadsKeepEachOthersKeys)
{
    SettingsFolder s;
    s.write ("{}");

    // Both writers are in one process here, so a lock that belongs to the process as a whole would
    // not keep them apart.
    std::thread other ([&] { writeDistinctKeys (s.folder, "other"); });
    writeDistinctKeys (s.folder, "this");
    other.join();

    const auto stored = s.stored();
    EXPECT_EQ (countKeys (stored, "other"), 200);
    EXPECT_EQ (countKeys (stored, "this"), 200);
}
