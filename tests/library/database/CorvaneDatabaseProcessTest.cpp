// The library shared by real processes, as several Radudes and CorvaneMCP
// share it: opening one new library at the same moment, opening it while
// another process holds the write lock, and edits of the same stored lists
// from two processes. The children are this executable again (see
// DatabaseChildTest.cpp).

#include "DatabaseChildProcess.h"
#include "DatabaseTestSupport.h"

#include "library/database/CorvaneDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace corvane::test;

namespace
{
using Children = std::vector<std::unique_ptr<DatabaseChildProcess>>;

/** Children in the role "open-on-request", each ready for its first path. */
Children startOpeners (int count)
{
    Children children;
    for (int i = 0; i < count; ++i)
        children.push_back (std::make_unique<DatabaseChildProcess> ("open-on-request", juce::StringArray()));
    for (int i = 0; i < count; ++i)
        if (! children[(size_t) i]->started() || ! children[(size_t) i]->waitForLine ("ready"))
            ADD_FAILURE() << "opener " << i << " did not start";
    return children;
}

/** Every child opens the path at once; the failures, one line each. With a
    marker, an open that returned before the marker file existed is a failure
    too. */
juce::StringArray openTogether (Children& openers, const juce::String& path, const juce::String& marker = {})
{
    for (auto& child : openers)
        child->sendLine (marker.isEmpty() ? path : path + "\t" + marker);

    juce::StringArray failures;
    for (size_t i = 0; i < openers.size(); ++i)
    {
        if (marker.isNotEmpty() && openers[i]->waitForLine ("marker") != juce::String ("seen"))
            failures.add ("opener " + juce::String ((int) i) + " returned from its open before the marker existed");
        const auto outcome = openers[i]->waitForLine ("opened");
        if (! outcome)
            failures.add ("opener " + juce::String ((int) i) + " ended without an answer");
        else if (! outcome->startsWith ("1 "))
            failures.add ("opener " + juce::String ((int) i) + ": " + outcome->substring (2));
    }
    return failures;
}

juce::File newFolder (const juce::String& name)
{
    return processTestHome().getChildFile (name).getNonexistentChildFile ("run", "");
}

int countRows (const juce::String& path, const juce::String& sql)
{
    // The openers may still be closing their connections.
    RawDb raw (path, false);
    sqlite3_busy_timeout (raw.handle(), 5000);
    return juce::String (raw.scalar (sql.toStdString())).getIntValue();
}
} // namespace

//==============================================================================
TEST (CorvaneDatabaseAcrossProcesses, FourProcessesOpeningOneNewLibraryTogetherAllSucceed)
{
    auto openers = startOpeners (4);
    const auto base = newFolder ("concurrent-opens");

    for (int round = 0; round < 20; ++round)
    {
        // Two missing folder levels, so the processes race to create both.
        const auto path = base.getChildFile ("round-" + juce::String (round)).getChildFile ("db").getChildFile ("Corvane_Library.db");
        const auto failures = openTogether (openers, path.getFullPathName());
        ASSERT_TRUE (failures.isEmpty()) << "round " << round << ":\n" << failures.joinIntoString ("\n");
        EXPECT_EQ (countRows (path.getFullPathName(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'midi_files'"), 1);
    }
}

TEST (CorvaneDatabaseAcrossProcesses, OpensOfANewLibraryWaitWhileAnotherProcessHoldsItsWriteLock)
{
    // The holder creates the marker just before it releases the lock, and
    // each opener looks for it as its open returns: an open that had not
    // waited for the lock would return before the marker existed, however
    // fast or slow the machine.
    constexpr int holdMs = 3000;
    auto openers = startOpeners (4);
    const auto folder = newFolder ("locked-open");
    const auto path = folder.getChildFile ("Corvane_Library.db").getFullPathName();
    const auto marker = folder.getChildFile ("releasing").getFullPathName();

    DatabaseChildProcess holder ("hold-write-lock", { path, juce::String (holdMs), marker });
    ASSERT_EQ (holder.waitForLine ("locked"), juce::String ("1"));

    const auto failures = openTogether (openers, path, marker);

    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
    EXPECT_TRUE (holder.waitForLine ("released").has_value());
}

TEST (CorvaneDatabaseAcrossProcesses, ReadersOfANewLibraryThatOthersAreCreatingNeverFail)
{
    // Two processes create the library while two others open it read-only
    // as soon as the file exists (CorvaneMCP's queries beside a Radude and a
    // scan starting): the readers wait for the locks and for the schema, and
    // none of them fails or reads half a schema.
    auto writers = startOpeners (2);
    Children readers;
    for (int i = 0; i < 2; ++i)
    {
        readers.push_back (std::make_unique<DatabaseChildProcess> ("open-read-only-on-request", juce::StringArray()));
        ASSERT_TRUE (readers.back()->started() && readers.back()->waitForLine ("ready"));
    }
    const auto base = newFolder ("readers-of-new");

    juce::StringArray failures;
    for (int round = 0; round < 20; ++round)
    {
        const auto path = base.getChildFile ("round-" + juce::String (round)).getChildFile ("Corvane_Library.db").getFullPathName();
        for (auto& reader : readers)
            reader->sendLine (path + "\tuntil-found");
        for (auto& writer : writers)
            writer->sendLine (path);
        for (size_t i = 0; i < writers.size(); ++i)
            if (const auto outcome = writers[i]->waitForLine ("opened"); ! outcome || ! outcome->startsWith ("1 "))
                failures.add ("round " + juce::String (round) + " writer " + juce::String ((int) i) + ": " + outcome.value_or ("no answer"));
        for (size_t i = 0; i < readers.size(); ++i)
            if (const auto outcome = readers[i]->waitForLine ("opened"); ! outcome || ! outcome->startsWith ("1 "))
                failures.add ("round " + juce::String (round) + " reader " + juce::String ((int) i) + ": " + outcome.value_or ("no answer"));
    }
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

TEST (CorvaneDatabaseAcrossProcesses, AReadOnlyOpenWaitsForASchemaBeingCreatedAndSaysSoWhenItDoesNotCome)
{
    // Another process builds the schema in one transaction and holds it open
    // until told to commit.
    const auto folder = newFolder ("schema-being-created");
    const auto path = folder.getChildFile ("Corvane_Library.db").getFullPathName();
    const auto marker = folder.getChildFile ("committing").getFullPathName();
    DatabaseChildProcess creator ("create-schema-slowly",
                                  { path, folder.getChildFile ("model/Corvane_Library.db").getFullPathName(), marker });
    ASSERT_EQ (creator.waitForLine ("creating"), juce::String ("1"));

    DatabaseChildProcess reader ("open-read-only-on-request", {});
    ASSERT_TRUE (reader.waitForLine ("ready").has_value());

    // While it stays uncommitted, a reader waits out its busy time-out and
    // says what is going on instead of naming a missing table.
    reader.sendLine (path);
    EXPECT_EQ (reader.waitForLine ("opened"), juce::String ("0 library is being created"));

    // A reader already waiting when the schema is committed opens it whole.
    reader.sendLine (path);
    juce::Thread::sleep (300);
    creator.closeInput();
    EXPECT_EQ (reader.waitForLine ("opened"), juce::String ("1 "));
    EXPECT_TRUE (juce::File (marker).exists());
    EXPECT_EQ (creator.wait(), 0);
}

//==============================================================================
// Two processes edit the stored genre lists of the same 3,000 files at once;
// no edit may undo the other's. The parent starts both on each unit of their
// work together (a run of toggles, one library-wide rename), so that they meet
// on the same rows many times rather than drifting apart after the first.

struct GenreEditor
{
    juce::StringArray arguments;   // of the "edit-genres" role after the path
    int units;
};

struct ConcurrentGenreEdits
{
    const char* name;
    const char* storedGenre;   // every file's list before the edits
    GenreEditor first, second;
    const char* expected;   // every file's list after both
};

class CorvaneDatabaseGenreEditsAcrossProcesses : public ::testing::TestWithParam<ConcurrentGenreEdits>
{
};

TEST_P (CorvaneDatabaseGenreEditsAcrossProcesses, KeepEveryEditOfBothProcesses)
{
    constexpr int files = 3000;
    const auto& edits = GetParam();
    const auto path = newFolder ("genre-edits").getChildFile ("Corvane_Library.db").getFullPathName();
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path)) << db.getLastError();
        db.withConnection ([&] (sqlite3* c) {
            RawDb::column (c, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string (files)
                                  + ") INSERT INTO midi_files (file_name, file_path, date_added, genre) "
                                    "SELECT 'f' || i || '.mid', '/music/f' || i || '.mid', 1, '" + edits.storedGenre + "' FROM n");
        });
        ASSERT_EQ (db.getMidiFileCount(), files);
    }

    const GenreEditor* editors[] = { &edits.first, &edits.second };
    std::vector<std::unique_ptr<DatabaseChildProcess>> children;
    for (auto* editor : editors)
    {
        juce::StringArray arguments (path);
        arguments.addArray (editor->arguments);
        children.push_back (std::make_unique<DatabaseChildProcess> ("edit-genres", arguments));
    }
    for (auto& child : children)
        ASSERT_EQ (child->waitForLine ("ready"), juce::String ("ok"));

    int failedEdits = 0;
    for (int unit = 0; unit < juce::jmax (edits.first.units, edits.second.units); ++unit)
    {
        for (size_t i = 0; i < children.size(); ++i)
            if (unit < editors[i]->units)
                children[i]->sendLine (juce::String (unit));
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (unit >= editors[i]->units)
                continue;
            const auto failed = children[i]->waitForLine ("unit");
            ASSERT_TRUE (failed.has_value()) << "editor " << i << " ended at unit " << unit;
            failedEdits += failed->getIntValue();
        }
    }
    for (auto& child : children)
    {
        child->closeInput();
        EXPECT_EQ (child->wait(), 0);
    }
    EXPECT_EQ (failedEdits, 0) << "edits that reported a failure";

    RawDb raw (path, false);
    juce::StringArray wrong;
    for (auto& row : raw.column ("SELECT id || ': ' || genre FROM midi_files WHERE genre IS NOT '"
                                   + std::string (edits.expected) + "' LIMIT 3"))
        wrong.add (row);
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM midi_files WHERE genre = '" + std::string (edits.expected) + "'"),
               std::to_string (files))
        << "first rows that lost an edit: " << wrong.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (
    Cases, CorvaneDatabaseGenreEditsAcrossProcesses,
    ::testing::Values (
        ConcurrentGenreEdits { "TwoTogglesOfDifferentGenres", "",
                               { { "toggle", "Rock", "100" }, 30 }, { { "toggle", "Jazz", "100" }, 30 }, "Jazz;Rock" },
        ConcurrentGenreEdits { "LibraryWideRenamesBesideToggles", "Pop",
                               { { "rename", "Pop", "Funk" }, 4 }, { { "toggle", "Jazz", "100" }, 30 }, "Jazz;Pop" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
