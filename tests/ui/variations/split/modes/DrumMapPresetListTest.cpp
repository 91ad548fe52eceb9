// The drum-map presets of the By Drums mode: ids tied to positions, the
// stored choice and a folder that is missing or cannot exist.

#include "ui/variations/split/modes/DrumMapPresetList.h"

#include <gtest/gtest.h>

namespace drum_map_preset_list_test
{
struct Folder
{
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }
    juce::File root = juce::File::createTempFile ("drum-maps");
};

TEST (DrumMapPresetList, CsvFilesInAnyCaseTakeIdsByPathAndANamelessOneKeepsItsSlot)
{
    Folder folder;
    for (const char* name : { "b.csv", ".csv", "a.csv", "Z.csv", "notes.txt", "c.CSV" })
        ASSERT_TRUE (folder.root.getChildFile (name).replaceWithText ("36,Kick"));
    ASSERT_TRUE (folder.root.getChildFile ("presets").createDirectory());
    ASSERT_TRUE (folder.root.getChildFile ("presets/inner.csv").replaceWithText ("36,Kick"));

    const auto list = DrumMapPresetList::read (folder.root);
    EXPECT_EQ (list.names, juce::StringArray ({ ".csv", "Z.csv", "a.csv", "b.csv", "c.CSV" }));
    ASSERT_EQ (list.items.size(), 4u);  // ".csv" has no name to show
    const std::pair<int, const char*> items[] = { { 3, "Z" }, { 4, "a" }, { 5, "b" }, { 6, "c" } };
    for (size_t i = 0; i < list.items.size(); ++i)
    {
        EXPECT_EQ (list.items[i].id, items[i].first);
        EXPECT_EQ (list.items[i].text, items[i].second);
    }

    const std::pair<const char*, int> stored[] = { { "a.csv", 4 }, { "A.csv", 1 }, { "gone.csv", 1 }, { "", 1 }, { "b.csv", 5 } };
    for (const auto& [name, id] : stored)
        EXPECT_EQ (list.idOfStoredName (name), id) << name;
    const std::pair<int, const char*> files[] = { { 1, "" }, { 0, "" }, { 4, "a.csv" }, { 5, "b.csv" }, { 2, ".csv" }, { 7, "" } };
    for (const auto& [id, name] : files)
        EXPECT_EQ (list.fileNameOfId (id), name) << id;
}

TEST (DrumMapPresetList, AMissingFolderIsCreatedAndOneThatCannotBeGivesNoPresets)
{
    Folder folder;
    const auto missing = folder.root.getChildFile ("drum_mappings");
    EXPECT_TRUE (DrumMapPresetList::read (missing).names.isEmpty());
    EXPECT_TRUE (missing.isDirectory());

    const auto blocker = folder.root.getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto impossible = blocker.getChildFile ("drum_mappings");
    const auto list = DrumMapPresetList::read (impossible);
    EXPECT_TRUE (list.names.isEmpty());
    EXPECT_TRUE (list.items.empty());
    EXPECT_FALSE (impossible.exists());
}
} // namespace drum_map_preset_list_test
