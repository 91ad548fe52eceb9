/*
 * Checks how the shipped drum presets are copied into a user's folder, using a fresh temporary
 * root for each test. Seeding writes into a hidden staging folder beside the target, and a
 * complete set ends up as the presets folder, so the tests look at both places. The returned
 * number is the count of presets installed, and 0 means nothing was installed. Small made-up
 * presets and replaceable writer functions let the tests record where files go or make a write
 * fail part way.
 */
#include "ui/browser/data/FactoryDrumPresets.h"

#include <gtest/gtest.h>

namespace factory_drum_presets_test
{
using FactoryDrumPresets::Preset;

struct PresetFixture : ::testing::Test
{
    // Only supplies an unused path. SetUp turns that path into a folder, so TearDown has to delete
    // it with its contents.
    juce::TemporaryFile temp;
    juce::File root, mappings, presets;

    void SetUp() override
    {
        root = temp.getFile();
        ASSERT_TRUE (root.createDirectory());
        mappings = root.getChildFile ("drum_mappings");
        presets = mappings.getChildFile ("presets");
    }
    void TearDown() override { root.deleteRecursively(); }

    // The wildcard also finds numbered staging folders such as .presets_seed_tmp2. Sorting makes
    // the result comparable, since directory iteration promises no order.
    juce::StringArray stagingFolders() const
    {
        juce::StringArray names;
        for (const auto& e : juce::RangedDirectoryIterator (mappings, false, ".presets_seed_tmp*", juce::File::findDirectories))
            names.add (e.getFile().getFileName());
        names.sort (false);
        return names;
    }

    // Each preset gets its own name and content, for example Kit0.csv holding "# preset 0" and a
    // line end.
    static std::vector<Preset> fakePresets (int count)
    {
        std::vector<Preset> list;
        for (int i = 0; i < count; ++i)
        {
            const juce::String text ("# preset " + juce::String (i) + "\r\n");
            list.push_back ({ "Kit" + juce::String (i) + ".csv", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) });
        }
        return list;
    }
};

TEST_F (PresetFixture, AnEmptyRootGetsTheShippedPresetsAndNoStaging)
{
    const auto shipped = FactoryDrumPresets::builtInPresets();
    ASSERT_FALSE (shipped.empty());
    EXPECT_EQ (FactoryDrumPresets::seed (root, shipped), (int) shipped.size());
    ASSERT_TRUE (presets.isDirectory());
    for (const auto& p : shipped)
    {
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (presets.getChildFile (p.fileName).loadFileAsData (onDisk)) << p.fileName;
        // Bytes are compared rather than text, so a changed line ending or encoding would show.
        // The file count below proves that nothing extra was written.
        EXPECT_EQ (onDisk, p.data) << p.fileName;
    }
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), (int) shipped.size());
    EXPECT_TRUE (stagingFolders().isEmpty());
}

TEST_F (PresetFixture, TheGeneralMidiPresetIsThePercussionKeyMap)
{
    const auto shipped = FactoryDrumPresets::builtInPresets();
    const auto it = std::find_if (shipped.begin(), shipped.end(), [] (const Preset& p) { return p.fileName == "Standard_GeneralMIDI.csv"; });
    ASSERT_NE (it, shipped.end());
    const auto text = it->data.toString();
    EXPECT_FALSE (text.startsWith (juce::String::charToString ((juce::juce_wchar) 0xfeff)));
    EXPECT_TRUE (text.startsWith ("# Corvane Drum Mapping v1.0\r\n# Created: "));
    EXPECT_TRUE (text.contains ("\r\n# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment\r\n"));

    juce::StringArray rows;
    // Blank lines and # lines are not data, so only mapping rows are counted.
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.isNotEmpty() && ! line.startsWithChar ('#'))
            rows.add (line);
    ASSERT_EQ (rows.size(), 47);
    // A row's index is its note number minus 35: note 38 is row 3 and note 81 is row 46. Notes 35
    // to 81 inclusive make 81 - 35 + 1 = 47 rows.
    const std::pair<int, const char*> spotChecks[] = {
        { 0, "35,B0,Acoustic Bass Drum,-1,,," }, { 3, "38,D1,Acoustic Snare,-1,,," },
        { 7, "42,F#1,Closed Hi-Hat,-1,,," },      { 46, "81,A4,Open Triangle,-1,,," },
    };
    for (const auto& [index, row] : spotChecks)
        EXPECT_EQ (rows[index], row);
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ (rows[i].upToFirstOccurrenceOf (",", false, false).getIntValue(), 35 + i);
}

TEST_F (PresetFixture, AnExistingPresetsFolderOrFileIsLeftAlone)
{
    // The folder's existence alone decides, not its contents, so a folder that was emptied is not
    // filled again.
    ASSERT_TRUE (presets.createDirectory());
    EXPECT_EQ (FactoryDrumPresets::seed (root, fakePresets (2)), 0);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // A plain file with the folder's name blocks seeding in the same way and must keep its text.
    presets.deleteRecursively();
    ASSERT_TRUE (presets.replaceWithText ("not a folder"));
    EXPECT_EQ (FactoryDrumPresets::seed (root, fakePresets (2)), 0);
    EXPECT_EQ (presets.loadFileAsString(), "not a folder");
    EXPECT_TRUE (stagingFolders().isEmpty());
}

TEST_F (PresetFixture, AStaleStagingFolderIsSkippedAndKept)
{
    // Stands for a staging folder left behind by an earlier run. It must be neither reused nor
    // deleted, so the next free name, ending in 2, is taken.
    ASSERT_TRUE (mappings.getChildFile (".presets_seed_tmp").createDirectory());
    juce::StringArray usedFolders;
    const auto recordingWriter = [&] (const juce::File& target, const juce::MemoryBlock& data)
    {
        // Writes normally but notes the parent folder of each target, which shows that all three
        // files went through the one new staging folder.
        usedFolders.addIfNotAlreadyThere (target.getParentDirectory().getFileName());
        return target.replaceWithData (data.getData(), data.getSize());
    };
    EXPECT_EQ (FactoryDrumPresets::seed (root, fakePresets (3), recordingWriter), 3);
    EXPECT_EQ (usedFolders, juce::StringArray (".presets_seed_tmp2"));
    EXPECT_EQ (stagingFolders(), juce::StringArray (".presets_seed_tmp"));
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (PresetFixture, AWriteFailureLeavesNoPresetsSoTheNextPanelRetries)
{
    int calls = 0;
    const auto diskFillsUp = [&] (const juce::File& target, const juce::MemoryBlock& data)
    {
        // The first three writes succeed and the fourth fails, so the failure comes when some
        // files are already on disk.
        if (++calls > 3)
            return false;
        return target.replaceWithData (data.getData(), data.getSize());
    };
    EXPECT_EQ (FactoryDrumPresets::seed (root, fakePresets (5), diskFillsUp), 0);
    // A half-filled presets folder would be worse than none: an existing folder is left alone, so
    // the missing files would never arrive.
    EXPECT_FALSE (presets.exists());
    EXPECT_TRUE (stagingFolders().isEmpty());

    // The same root with the normal writer now installs all five, which proves that the failed
    // attempt left nothing in the way.
    EXPECT_EQ (FactoryDrumPresets::seed (root, fakePresets (5)), 5);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 5);
}
} // namespace factory_drum_presets_test
