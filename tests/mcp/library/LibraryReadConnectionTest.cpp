// The read-only connection the library tools share: opened once while the
// library stays as it was, opened again when another process writes it or
// the file is replaced, and always answering as a fresh connection would.

#include "mcp/library/LibraryReadConnection.h"

#include "library/database/CorvaneDatabase.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryQueryTools.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/DrumLoopFile.h"

#include <gtest/gtest.h>

namespace library_read_connection_test
{
using namespace corvane::mcp;

juce::StringArray namesInLibrary()
{
    juce::StringArray names;
    const auto rows = libraryQueryTool (juce::JSON::parse (R"({"limit":200})"));
    for (const auto& row : *rows.getArray())
        names.add (row["file_name"].toString());
    return names;
}

void addRow (const juce::File& library, const juce::String& name)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (library.getFullPathName())) << db.getLastError();
    ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('" + name + "', '/lib/"
                                   + name + "', 1)"));
}

class LibraryReadConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.close();
        addRow (libraryDbPath(), "One.mid");
    }

    void TearDown() override { connection.close(); }

    int opensSince (int before) const { return connection.getOpenCount() - before; }

    corvane::test::ScopedTestHome home;
    LibraryReadConnection& connection = LibraryReadConnection::shared();
};

TEST_F (LibraryReadConnectionTest, theToolsShareOneConnectionUntilAnotherProcessWritesTheLibrary)
{
    const auto before = connection.getOpenCount();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "One.mid" }));
    dispatchTool ("library_stats", {});
    EXPECT_EQ (opensSince (before), 1);

    // CorvaneMCP itself, as another process, scans a folder with a new file.
    const auto folder = home.home().getChildFile ("new");
    ASSERT_TRUE (corvane::test::writeDrumLoop (folder.getChildFile ("Two.mid")));
    const auto request = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"library_scan","arguments":{"folder":")"
                       + folder.getFullPathName() + "\"}}}";
    juce::ChildProcess other;
    ASSERT_TRUE (other.start (juce::StringArray { "/bin/sh", "-c", R"(printf '%s\n' "$1" | "$2" 2>/dev/null)", "sh", request,
                                                  CORVANE_MCP_PATH }));
    const auto reply = other.readAllProcessOutput();
    ASSERT_TRUE (other.waitForProcessToFinish (60000));
    ASSERT_TRUE (reply.contains (R"(\"added\": 1)")) << reply;

    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "One.mid", "Two.mid" }));
    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "One.mid", "Two.mid" }));
    EXPECT_EQ (opensSince (before), 2);
}

TEST_F (LibraryReadConnectionTest, aLibraryReplacedByAnotherFileIsReadFromTheNewFile)
{
    const auto library = libraryDbPath();
    const auto before = connection.getOpenCount();
    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "One.mid" }));

    // Another library, moved into place as an import or a restore would:
    // its WAL and content sequence look the same as the old one's, only the
    // file is another.
    const auto replacement = home.home().getChildFile ("replacement.db");
    addRow (replacement, "Other.mid");
    EXPECT_EQ (library.getSiblingFile (library.getFileName() + "-wal").getSize(),
               replacement.getSiblingFile (replacement.getFileName() + "-wal").getSize());
    ASSERT_TRUE (replacement.moveFileTo (library));

    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "Other.mid" }));
    EXPECT_EQ (opensSince (before), 2);
}

TEST_F (LibraryReadConnectionTest, aLibraryThatCannotBeOpenedLeavesNoConnectionBehind)
{
    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "One.mid" }));
    ASSERT_TRUE (libraryDbPath().deleteFile());
    EXPECT_THROW (namesInLibrary(), ToolError);

    addRow (libraryDbPath(), "Again.mid");
    EXPECT_EQ (namesInLibrary(), juce::StringArray ({ "Again.mid" }));
}
} // namespace library_read_connection_test
