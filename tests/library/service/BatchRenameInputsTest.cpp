// The loading of a batch rename's rows from a temporary library and folder.

#include "library/service/BatchRenameInputs.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace BatchRenameInputsTest
{
// Gives each test an empty library database and a Music folder inside a temporary home, then
// checks the two steps that feed a batch rename. collectLibraryFilesUnder turns a folder path into
// id and path pairs. loadBatchRenameItems turns such pairs into rows, plus the names already
// present in each folder. The add helper writes the database row and, if wanted, the file, so a
// test can make the two disagree.
struct RenameLibrary : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (home.home().getChildFile ("lib.db").getFullPathName()));
        music = home.home().getChildFile ("Music");
        ASSERT_TRUE (music.createDirectory());
    }

    /** A library row, and a file on disk unless onDisk is false. */
    juce::String add (juce::int64 id, const juce::String& relative, bool onDisk = true,
                      const juce::String& columns = {}, const juce::String& values = {})
    {
        // The extra columns and values must match in number, and each must start with a comma, as
        // in ", key" with ", 'F min'". Names go into the SQL text as they are, so they must not
        // contain a single quote.
        const auto file = music.getChildFile (relative);
        if (onDisk)
        {
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithText ("x"));
        }
        const auto path = file.getFullPathName();
        EXPECT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (id, file_name, file_path, date_added" + columns
                                       + ") VALUES (" + juce::String (id) + ", '" + file.getFileName() + "', '"
                                       + path + "', 0" + values + ")"));
        return path;
    }

    // Members are destroyed in reverse order, so the database goes before the home that holds its
    // file.
    corvane::test::ScopedTestHome home;
    CorvaneDatabase db;
    juce::File music;
};

TEST_F (RenameLibrary, aFoldersSubtreeInNaturalOrderAndNothingOfItsNamesakes)
{
    const auto p10 = add (1, "Songs/Beat 10.mid");
    const auto p2 = add (2, "Songs/beat 2.mid");
    const auto deep = add (3, "Songs/Sub/a.mid");
    // These three share the name but not the folder: Songs2 and Songs.mid only begin with the same
    // text, and Other/Songs lies elsewhere. A plain prefix or substring match would let some of
    // them in.
    add (4, "Songs2/c.mid");
    add (5, "Songs.mid");
    add (6, "Other/Songs/d.mid");

    const auto files = collectLibraryFilesUnder (db, music.getChildFile ("Songs").getFullPathName());
    // 2 comes before 10 although "1" sorts before "2" as text, and the capital B makes no
    // difference. The subfolder's file follows.
    const std::vector<LibraryFileRef> expected { { 2, p2 }, { 1, p10 }, { 3, deep } };
    EXPECT_EQ (files, expected);

    EXPECT_TRUE (collectLibraryFilesUnder (db, music.getChildFile ("Empty").getFullPathName()).empty());
    EXPECT_TRUE (loadBatchRenameItems (db, {}).rows.empty());
}

TEST_F (RenameLibrary, rowsCarryTheRecordsFactsAndTheirFolderIsListedOnce)
{
    const auto a = add (1, "Songs/Bass 98bpm.mid", true, ", key, tempo, genre, midi_classification, duration",
                        ", 'F min', 124, 'House', 'bass', 3.6");
    const auto b = add (2, "Songs/b.mid");
    const auto gone = add (3, "Songs/gone.mid", false);
    ASSERT_TRUE (music.getChildFile ("Songs/Folder").createDirectory());
    ASSERT_TRUE (music.getChildFile ("Elsewhere/e.mid").create());

    // Id 99 was never added and has an empty path, yet it still gets a row, so rows match the
    // request one to one and in order.
    const auto inputs = loadBatchRenameItems (db, { { 1, a }, { 2, b }, { 3, gone }, { 99, "" } });
    ASSERT_EQ (inputs.rows.size(), 4u);
    EXPECT_FALSE (inputs.loaded);   // the caller's to set

    const auto& row = inputs.rows[0];
    EXPECT_EQ (row.id, 1);
    EXPECT_EQ (row.path, a);
    EXPECT_EQ (row.info.oldName, "Bass 98bpm");
    EXPECT_EQ (row.info.extension, ".mid") << "the builder keeps the file's own extension";
    EXPECT_EQ (row.info.key, "F min");
    // The tempo column gives 124, while the 98 in the file name is kept apart in bpmFromName.
    EXPECT_EQ (row.info.bpm, 124);
    EXPECT_EQ (row.info.bpmFromName, 98);
    // The stored duration of 3.6 comes back as 4 whole bars.
    EXPECT_EQ (row.info.bars, 4);
    EXPECT_EQ (row.info.genres, "House");
    EXPECT_EQ (row.info.types, "bass");
    EXPECT_EQ (row.info.folderName, "Songs");
    EXPECT_TRUE (row.included);
    EXPECT_FALSE (row.missing);
    EXPECT_FALSE (row.readOnly);

    // Deleted after the scan; no path at all: missing, not read-only.
    for (int i : { 2, 3 })
    {
        EXPECT_TRUE (inputs.rows[(size_t) i].missing) << i;
        EXPECT_FALSE (inputs.rows[(size_t) i].readOnly) << i;
    }
    EXPECT_EQ (inputs.rows[2].info.oldName, "gone");   // the name comes from the path

    // One entry for the shared folder, with its files and folders, the
    // missing file not among them.
    const auto songs = music.getChildFile ("Songs").getFullPathName();
    ASSERT_EQ (inputs.namesByFolder.count (songs), 1u);
    // A copy, sorted without regard to case, because a folder listing has no fixed order.
    auto names = inputs.namesByFolder.at (songs);
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "b.mid|Bass 98bpm.mid|Folder");
    // Elsewhere has no key, since no requested row lies in it.
    EXPECT_EQ (inputs.namesByFolder.size(), 2u);   // and the empty path's own key
}

TEST_F (RenameLibrary, aFileInAReadOnlyFolderIsReadOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    const auto path = add (1, "Locked/a.mid");
    const auto folder = music.getChildFile ("Locked");
    // Mode 0555 takes write permission from the folder and leaves the file's own mode alone.
    // Renaming changes the folder, so that is what decides. The folder can still be searched, so
    // the file is found and not missing.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    // The mode is restored straight after loading, before the assertions, because a failed ASSERT
    // returns at once and would leave a folder whose contents cannot be deleted.
    const auto inputs = loadBatchRenameItems (db, { { 1, path } });
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_EQ (inputs.rows.size(), 1u);
    EXPECT_TRUE (inputs.rows[0].readOnly);
    EXPECT_FALSE (inputs.rows[0].missing);
}
} // namespace BatchRenameInputsTest
