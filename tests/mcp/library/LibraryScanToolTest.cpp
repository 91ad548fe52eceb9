// library_scan and the scan after an export, on a library in the test home:
// registration by real path, the nesting rule, counts and the corrupt list,
// the lock, and when running Radudes are told about a change.

#include "mcp/library/LibraryScanTool.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "platform/NamedLock.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library_scan_tool_test
{
using namespace corvane::mcp;

// Writes eight notes, one per quarter, each sounding for half of it. The pitch cycles through
// note, note + 1 and note + 2, so calls with a different note give files with different content.
void writeMidi (const juce::File& file, int note)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 8; ++i)
    {
        // Times are in ticks at 480 to the quarter: the last note starts at 7 * 480 = 3360 and
        // ends at 3600.
        track.addEvent (juce::MidiMessage::noteOn (1, note + (i % 3), (juce::uint8) 100).withTimeStamp (i * 480.0));
        track.addEvent (juce::MidiMessage::noteOff (1, note + (i % 3)).withTimeStamp (i * 480.0 + 240));
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // Lets callers name a file in a folder that does not exist yet, such as sub/b.mid.
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes at the end of a file that exists, so a second call for the same path
    // would append to it and not replace it. Use a new name for each file.
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

// Goes through the dispatcher as a client's call would and puts result and errors into one string,
// so that a table of cases can compare either.
juce::String call (const juce::String& args)
{
    try
    {
        return toCompactJson (dispatchTool ("library_scan", juce::JSON::parse (args)));
    }
    catch (const RpcError& e)
    {
        return "rpc " + juce::String (e.code) + ": " + e.message;
    }
    catch (const ToolError& e)
    {
        return "tool: " + e.message;
    }
}

// An error text from call is not JSON and parses to a void var. A scan that threw therefore shows
// up in the tests as empty fields, without its message; use call directly to see that.
juce::var scanOf (const juce::File& folder, bool force = false)
{
    // Built as an object and not by joining strings, so that a path with special characters is
    // escaped.
    auto args = makeObject();
    setField (args, "folder", folder.getFullPathName());
    if (force)
        setField (args, "force", true);
    return juce::JSON::parse (call (toCompactJson (args)));
}

// No library is created up front: the first scan of a test has to do that. The registry is opened
// in the same test home as the tool's and is read for its change counter, which tells whether a
// scan announced a change. It is declared after home so that it goes away first.
class LibraryScanTool : public ::testing::Test
{
protected:
    // Gives a path only; creating the folder is left to the test, and some tests need it to be
    // absent.
    juce::File dir (const char* name) { return home.home().getChildFile (name); }

    // Reads the table through a connection of its own, so it sees what the scan has really stored.
    juce::StringArray watchedFolders()
    {
        CorvaneDatabase db;
        // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE (db.openReadOnly (libraryDbPath().getFullPathName()));
        juce::StringArray paths;
        for (const auto& f : db.getWatchedFolders (false))
            paths.add (f.folderPath);
        return paths;
    }

    corvane::test::ScopedTestHome home;
    SessionRegistry registry;
};

TEST_F (LibraryScanTool, foldersThatAreNotExistingAbsoluteDirectoriesAreRefused)
{
    // A file that exists, so that the refusal is due to its not being a directory.
    const auto file = dir ("file.mid");
    writeMidi (file, 60);
    // In the last case the folder is valid, so the call gets as far as force, where 1 does not
    // pass for true. A folder of the wrong type and a relative one get different messages.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { R"({"folder":"midi/drums"})", "rpc -32602: argument 'folder' must be a non-empty absolute path" },
        { R"({"folder":""})", "rpc -32602: argument 'folder' must be a non-empty absolute path" },
        { R"({"folder":3})", "rpc -32602: missing or non-string required argument 'folder'" },
        { "{\"folder\":\"" + file.getFullPathName() + "\"}", "rpc -32602: argument 'folder' must name an existing directory" },
        { "{\"folder\":\"" + dir ("none").getFullPathName() + "\"}", "rpc -32602: argument 'folder' must name an existing directory" },
        { "{\"folder\":\"" + home.home().getFullPathName() + "\",\"force\":1}", "rpc -32602: non-boolean argument 'force'" },
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ (call (args), expected) << args;
}

TEST_F (LibraryScanTool, aNewFolderIsRegisteredAndScannedAndAnUnchangedRescanIsANoop)
{
    // The counter proves nothing if the registry did not open, so the test stops here in that
    // case.
    ASSERT_TRUE (registry.isOpen());
    const auto before = registry.getLibraryChangeCounter();
    const auto empty = dir ("empty");
    ASSERT_TRUE (empty.createDirectory());

    // The folder holds no files, yet the first scan is "scanned" and raises the counter:
    // registering a folder is itself a change. The second scan finds nothing new and leaves the
    // counter alone.
    const auto first = scanOf (empty);
    EXPECT_EQ (toCompactJson (first), corvane::test::canonicalJson ("{\"ok\":true,\"status\":\"scanned\",\"folder\":\"" + empty.getFullPathName()
                                          + "\",\"counts\":{\"scanned\":0,\"added\":0,\"updated\":0,\"removed\":0,\"skipped\":0,"
                                            "\"corrupted\":0,\"unreadable_folders\":0,\"overlong_paths\":0},\"corrupted\":[],"
                                            "\"skipped_paths\":[]}"));
    EXPECT_EQ (registry.getLibraryChangeCounter(), before + 1);
    EXPECT_EQ (scanOf (empty)["status"].toString(), "noop");
    EXPECT_EQ (registry.getLibraryChangeCounter(), before + 1);

    const auto music = dir ("music");
    writeMidi (music.getChildFile ("a.mid"), 60);
    writeMidi (music.getChildFile ("sub/b.mid"), 64);
    const auto added = scanOf (music);
    EXPECT_EQ (added["counts"]["added"].toString(), "2");
    EXPECT_EQ (scanOf (music)["status"].toString(), "noop");
    // Force reads the two unchanged files again, so the status is "scanned" where the plain rescan
    // before it was a noop.
    const auto forced = scanOf (music, true);
    EXPECT_EQ (forced["status"].toString(), "scanned");
    EXPECT_EQ (forced["counts"]["scanned"].toString(), "2");

    // A file that vanished is a change too, even with nothing added or updated.
    music.getChildFile ("a.mid").deleteFile();
    const auto removed = scanOf (music);
    EXPECT_EQ (removed["status"].toString(), "scanned");
    EXPECT_EQ (removed["counts"]["removed"].toString(), "1");
    EXPECT_EQ (watchedFolders(), juce::StringArray (empty.getFullPathName(), music.getFullPathName()));
}

TEST_F (LibraryScanTool, aFolderIsWatchedOnceByItsRealPathAndNeverNestedInAnother)
{
    const auto music = dir ("music");
    writeMidi (music.getChildFile ("sub/b.mid"), 64);
    ASSERT_EQ (scanOf (music)["status"].toString(), "scanned");

    const auto link = dir ("link");
    ASSERT_EQ (::symlink (music.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // The link leads to a folder that is already watched and scanned, so this is a noop, and the
    // reply names the real folder and not the link.
    const auto throughLink = scanOf (link);
    EXPECT_EQ (throughLink["status"].toString(), "noop");
    EXPECT_EQ (throughLink["folder"].toString(), music.getFullPathName());

    // Nesting is refused in both directions, inside and around a watched folder. The refusal is a
    // normal result with ok false, not an exception, so scanOf can read its fields.
    const auto inside = scanOf (music.getChildFile ("sub"));
    EXPECT_EQ (toCompactJson (inside), corvane::test::canonicalJson ("{\"ok\":false,\"status\":\"error\",\"error\":\"folder is inside the watched folder "
                                           + music.getFullPathName() + "; scan that folder instead\"}"));
    const auto containing = scanOf (home.home());
    EXPECT_EQ (containing["error"].toString(),
               "folder contains the watched folder " + music.getFullPathName() + "; scan that folder instead");
    // After the link and the two refusals there is still the one entry from the first scan.
    EXPECT_EQ (watchedFolders(), juce::StringArray (music.getFullPathName()));
}

TEST_F (LibraryScanTool, corruptFilesAreCountedAndTheFirstFiftyListed)
{
    const auto folder = dir ("broken");
    writeMidi (folder.getChildFile ("good.mid"), 60);
    // The text begins like a MIDI header but is none, and the number makes each file's content
    // different. The names run from bad00 to bad59.
    for (int i = 0; i < 60; ++i)
        folder.getChildFile ("bad" + juce::String (i).paddedLeft ('0', 2) + ".mid").replaceWithText ("MThd garbage " + juce::String (i));
    const auto result = scanOf (folder);
    EXPECT_EQ (result["counts"]["corrupted"].toString(), "60");
    EXPECT_EQ (result["counts"]["added"].toString(), "1");
    // The count covers the 60 files while the list stops at 50, so a caller has to take the total
    // from counts.
    ASSERT_TRUE (result["corrupted"].isArray());
    EXPECT_EQ (result["corrupted"].size(), 50);
    EXPECT_TRUE (result["corrupted"][0]["path"].toString().startsWith (folder.getFullPathName() + "/bad"));
    EXPECT_TRUE (result["corrupted"][0]["reason"].toString().isNotEmpty());

    // Unchanged, they are told again the same way (without being read again).
    const auto again = scanOf (folder);
    // Known corrupt files do not make a rescan count as a change, but the reply still reports them
    // with the same list in the same order.
    EXPECT_EQ (again["status"].toString(), "noop");
    EXPECT_EQ (again["counts"]["corrupted"].toString(), "60");
    EXPECT_EQ (toCompactJson (again["corrupted"]), toCompactJson (result["corrupted"]));
}

TEST_F (LibraryScanTool, foldersThatCannotBeReadAndPathsTooLongAreCountedAndListed)
{
    const auto folder = dir ("music");
    writeMidi (folder.getChildFile ("ok.mid"), 60);

    // A file below folders whose path passes the system's limit, made by
    // descriptors (by name the system refuses it).
    const std::string level (250, 'd');
    std::string deepest = folder.getFullPathName().toStdString();
    int fd = ::open (deepest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    // Goes down while the next folder's own path still fits. With a start of 100 characters and
    // PATH_MAX at 4096, 15 levels of 251 give 3865, and a 16th would give 4116. The folders thus
    // stay within the limit and the file below them is what passes it.
    while (deepest.size() + 1 + level.size() < (size_t) PATH_MAX)
    {
        ASSERT_EQ (::mkdirat (fd, level.c_str(), 0755), 0);
        const int next = ::openat (fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close (fd);
        // The parent is closed once its child is open, so the walk down holds two descriptors at
        // most.
        fd = next;
        ASSERT_GE (fd, 0);
        deepest += "/" + level;
    }
    // Sized so that the whole path passes PATH_MAX by 5 whatever the length of the test home. In
    // the example above that is 231 + 4 characters for the name and 3865 + 1 + 235 = 4101 for the
    // path. The loop ends with at most 251 characters left, so the name never exceeds 255.
    const std::string tooLong = std::string (PATH_MAX - deepest.size(), 'x') + ".mid";
    ::close (::openat (fd, tooLong.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ::close (fd);
    std::vector<std::pair<juce::String, juce::String>> expected {
        { juce::String (deepest + "/" + tooLong), "path is longer than the system allows" } };

    // The system does not stop root from reading a folder of mode 000.
    const auto locked = folder.getChildFile ("locked");
    // Holds a good file, which is how the counts tell the two cases apart: as root it is read and
    // 2 files are added, otherwise 1.
    writeMidi (locked.getChildFile ("inside.mid"), 62);
    const bool canLock = ::geteuid() != 0;
    if (canLock)
    {
        ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
        expected.insert (expected.begin(), { locked.getFullPathName(), "folder cannot be read: Permission denied" });
    }

    // The mode is put back right after the scan and before the checks, so that the folder can be
    // entered again when the test home is removed.
    const auto result = scanOf (folder);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (result["counts"]["added"].toString(), canLock ? "1" : "2");
    EXPECT_EQ (result["counts"]["unreadable_folders"].toString(), canLock ? "1" : "0");
    EXPECT_EQ (result["counts"]["overlong_paths"].toString(), "1");
    std::vector<std::pair<juce::String, juce::String>> listed;
    for (const auto& entry : *result["skipped_paths"].getArray())
        listed.emplace_back (entry["path"].toString(), entry["reason"].toString());
    // Both lists are sorted because the order of the skipped paths is not what this test is about.
    std::sort (listed.begin(), listed.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (listed, expected);
    if (! canLock)
        GTEST_LOG_ (INFO) << "running as root: the unreadable folder case is not tried";

    // The deep folders go by descriptors too.
    const std::function<void (int, const char*)> removeTree = [&] (int parent, const char* name)
    {
        // Opened relative to the parent's descriptor, so no call ever carries the full path. The
        // recursion ends below the deepest folder, where there is no further level to open.
        const int dirFd = ::openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd >= 0)
        {
            ::unlinkat (dirFd, tooLong.c_str(), 0);
            // Contents go first, since a directory must be empty to be removed. The unlink of the
            // long file name fails harmlessly on the levels above the one that holds it.
            removeTree (dirFd, level.c_str());
            ::close (dirFd);
        }
        ::unlinkat (parent, name, AT_REMOVEDIR);
    };
    const int top = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Starts at the first long folder, so music itself and its other entries are left to the test
    // home.
    removeTree (top, level.c_str());
    ::close (top);
}

TEST_F (LibraryScanTool, linksThatLeadNowhereAreListedWithTheirReasonAndNotAsCorruptFiles)
{
    const auto folder = dir ("music");
    writeMidi (folder.getChildFile ("ok.mid"), 60);
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // The target is stored as written, and a relative one is resolved from the folder of the link:
    // "loop.mid" leads to itself, "../ok.mid" in sub leads to the file above.
    const auto link = [&folder] (const char* target, const char* name) {
        return ::symlink (target, folder.getChildFile (name).getFullPathName().toRawUTF8());
    };
    ASSERT_EQ (link ("/nonexistent/gone.mid", "gone.mid"), 0);
    ASSERT_EQ (link ("loop.mid", "loop.mid"), 0);
    // A loop over two links: neither points to itself, yet following either one never ends. Both
    // are expected in the list.
    ASSERT_EQ (link ("b.mid", "a.mid"), 0);
    ASSERT_EQ (link ("a.mid", "b.mid"), 0);
    ASSERT_EQ (link ("/nonexistent/folder", "Drums"), 0);   // may have held MIDI files
    ASSERT_EQ (link ("selfdir", "selfdir"), 0);
    ASSERT_EQ (link ("..", "sub/back"), 0);                // walked once, under its own path
    ASSERT_EQ (link ("../ok.mid", "sub/again.mid"), 0);    // the same file

    const auto result = scanOf (folder);
    // ok.mid can be reached by its own name, through sub/again.mid and through sub/back, and is
    // still added once.
    EXPECT_EQ (result["counts"]["added"].toString(), "1");
    EXPECT_EQ (result["counts"]["corrupted"].toString(), "0");
    EXPECT_EQ (toCompactJson (result["corrupted"]), "[]");
    const auto loop = "a loop of links: following it leads back to itself";
    const auto gone = "a link whose target does not exist";
    // Written in sorted order, capital D before the small letters, since just the other list is
    // sorted before the comparison. The two links in sub are absent because their targets exist.
    std::vector<std::pair<juce::String, juce::String>> expected {
        { folder.getChildFile ("Drums").getFullPathName(), gone },  { folder.getChildFile ("a.mid").getFullPathName(), loop },
        { folder.getChildFile ("b.mid").getFullPathName(), loop },  { folder.getChildFile ("gone.mid").getFullPathName(), gone },
        { folder.getChildFile ("loop.mid").getFullPathName(), loop }, { folder.getChildFile ("selfdir").getFullPathName(), loop },
    };
    std::vector<std::pair<juce::String, juce::String>> listed;
    for (const auto& entry : *result["skipped_paths"].getArray())
        listed.emplace_back (entry["path"].toString(), entry["reason"].toString());
    std::sort (listed.begin(), listed.end());
    EXPECT_EQ (listed, expected);

    // Told the same on the next scan, which reads nothing new.
    const auto again = scanOf (folder);
    EXPECT_EQ (again["status"].toString(), "noop");
    // Skipped links are reported again although the status is noop, so a caller learns of them on
    // later scans too.
    EXPECT_EQ (again["skipped_paths"].size(), (int) expected.size());
}

TEST_F (LibraryScanTool, aHeldLibraryLockFailsTheScanButOnlySkipsTheExportScan)
{
    // The folder must exist, or the argument check would refuse the call before the lock matters.
    const auto folder = dir ("music");
    ASSERT_TRUE (folder.createDirectory());
    // The name is derived from the path of the library file, so it has to be built from the path
    // the tool uses. The lock is held to the end of the test.
    corvane::platform::NamedLock maintenance (LibraryDbLock::lockNameFor (libraryDbPath().getFullPathName()));
    ASSERT_TRUE (maintenance.tryLock (0));
    EXPECT_EQ (call ("{\"folder\":\"" + folder.getFullPathName() + "\"}"),
               "tool: library is temporarily locked by maintenance, please retry");
    // The same lock gives an error in library_scan but an ordinary reply with a reason here, so
    // the caller of scanAfterExport has nothing to catch.
    EXPECT_EQ (toCompactJson (scanAfterExport (folder.getFullPathName())), corvane::test::canonicalJson (R"({"status":"skipped","reason":"library_locked"})"));
}

TEST_F (LibraryScanTool, anExportScanCoversOnlyTheExportFolderInsideAnEnabledWatchedFolder)
{
    const auto music = dir ("music");
    writeMidi (music.getChildFile ("old.mid"), 60);
    ASSERT_EQ (scanOf (music)["counts"]["added"].toString(), "1");
    // Taken after the first scan, which has already raised the counter; the checks below count
    // from here.
    const auto before = registry.getLibraryChangeCounter();

    // "musicx" starts with the name of the watched folder but lies beside it, so comparing path
    // prefixes without the separator would wrongly take it as watched.
    EXPECT_EQ (toCompactJson (scanAfterExport (dir ("musicx/gen").getFullPathName())), corvane::test::canonicalJson (R"({"status":"skipped","reason":"not_watched"})"));

    const auto gen = music.getChildFile ("gen");
    writeMidi (gen.getChildFile ("v1.mid"), 62);
    // Inside the watched folder but outside gen. The counts of 1 scanned and 1 added below show
    // that the export scan leaves it to a full scan.
    writeMidi (music.getChildFile ("unscanned.mid"), 65);
    EXPECT_EQ (toCompactJson (scanAfterExport (gen.getFullPathName())),
               corvane::test::canonicalJson ("{\"status\":\"scanned\",\"watched_folder\":\"" + music.getFullPathName()
                   + "\",\"counts\":{\"scanned\":1,\"added\":1,\"updated\":0,\"removed\":0,\"skipped\":0,\"corrupted\":0,"
                   "\"unreadable_folders\":0,\"overlong_paths\":0}}"));
    EXPECT_EQ (registry.getLibraryChangeCounter(), before + 1);
    // Nothing has changed in gen since, so there is no second announcement: the counter reaches
    // before + 2 only with the deletion that follows.
    EXPECT_EQ (scanAfterExport (gen.getFullPathName())["status"].toString(), "noop");

    gen.getChildFile ("v1.mid").deleteFile();
    const auto removedOnly = scanAfterExport (gen.getFullPathName());
    EXPECT_EQ (removedOnly["status"].toString(), "scanned") << "Radudes must drop the vanished row";
    EXPECT_EQ (removedOnly["counts"]["removed"].toString(), "1");
    EXPECT_EQ (registry.getLibraryChangeCounter(), before + 2);

    {
        // Switches the folder off directly in the table, in a block of its own so that this
        // connection is closed before the next scan.
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
        ASSERT_TRUE (db.execSqlLogged ("UPDATE watched_folders SET enabled = 0"));
    }
    EXPECT_EQ (toCompactJson (scanAfterExport (gen.getFullPathName())), corvane::test::canonicalJson (R"({"status":"skipped","reason":"watched_folder_disabled"})"));

    // A null counts as not asking for a scan, while the string "true" is refused and not
    // converted.
    EXPECT_FALSE (readScanArg (juce::JSON::parse (R"({"scan":null})")));
    EXPECT_TRUE (readScanArg (juce::JSON::parse (R"({"scan":true})")));
    EXPECT_THROW (readScanArg (juce::JSON::parse (R"({"scan":"true"})")), RpcError);
}
} // namespace library_scan_tool_test
