#include "library/service/MidiFileWalk.h"
#include "library/service/ScanDiskEstimate.h"

#include "ScannerTestSupport.h"
#include "support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane::test;

namespace
{
std::vector<juce::String> relativeNames (const std::vector<juce::String>& paths, const juce::File& root)
{
    std::vector<juce::String> names;
    for (const auto& p : paths)
        names.push_back (juce::File (p).getRelativePathFrom (root));
    std::sort (names.begin(), names.end());
    return names;
}

void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
}

std::vector<std::pair<juce::String, juce::String>> sortedProblems (const MidiFileWalkResult& walk,
                                                                    MidiFileWalkProblem::Kind kind)
{
    std::vector<std::pair<juce::String, juce::String>> found;
    for (const auto& p : walk.problems)
        if (p.kind == kind)
            found.emplace_back (p.path, p.reason);
    std::sort (found.begin(), found.end());
    return found;
}

/** Removes a folder tree by descriptors, so paths past the system's limit go too. */
void removeTreeAt (int parent, const char* name)
{
    const int fd = ::openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
    {
        if (DIR* folder = ::fdopendir (fd))
        {
            std::vector<std::string> names;
            while (const auto* entry = ::readdir (folder))
                if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                    names.emplace_back (entry->d_name);
            for (const auto& child : names)
                if (::unlinkat (::dirfd (folder), child.c_str(), 0) != 0)
                    removeTreeAt (::dirfd (folder), child.c_str());
            ::closedir (folder);
        }
        else
        {
            ::close (fd);
        }
    }
    ::unlinkat (parent, name, AT_REMOVEDIR);
}
} // namespace

TEST (MidiFileWalk, listsMidiNamesAtAnyDepthAndNothingElse)
{
    const auto root = freshFolder();
    for (auto* name : { "a.mid", "B.MID", "sub/c.midi", "sub/deeper/d.kar", "sub/e.smf", ".hidden/f.mid", ".g.mid",
                        "._a.mid", "notes.txt", "h.mid.bak", "sub/mid" })
        touch (root.getChildFile (name));

    bool cancelled = true;
    const auto found = walkMidiFiles (root.getFullPathName(), {}, cancelled);
    EXPECT_FALSE (cancelled);
    EXPECT_EQ (relativeNames (found, root),
               (std::vector<juce::String> { ".g.mid", ".hidden/f.mid", "B.MID", "a.mid", "sub/c.midi", "sub/deeper/d.kar",
                                            "sub/e.smf" }));

    EXPECT_TRUE (walkMidiFiles (root.getChildFile ("missing").getFullPathName(), {}, cancelled).empty());
    EXPECT_TRUE (walkMidiFiles ("relative/path", {}, cancelled).empty());
}

TEST (MidiFileWalk, followsSymbolicLinksButVisitsEachFolderOnce)
{
    const auto root = freshFolder();
    const auto outside = freshFolder();
    touch (root.getChildFile ("a/one.mid"));
    touch (outside.getChildFile ("two.mid"));

    // A link out of the tree is followed; links back up the tree would loop.
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("linked").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("a/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (root.getChildFile ("a").getFullPathName().toRawUTF8(),
                          root.getChildFile ("a/self").getFullPathName().toRawUTF8()), 0);

    bool cancelled = false;
    const auto found = relativeNames (walkMidiFiles (root.getFullPathName(), {}, cancelled), root);
    EXPECT_EQ (found, (std::vector<juce::String> { "a/one.mid", "linked/two.mid" }));
}

TEST (MidiFileWalk, aFolderReachableTwiceKeepsOneStablePath)
{
    // Links sorting before and after the real folder, and two links to one
    // outside folder: the real path always wins, and among links the first name.
    const auto root = freshFolder();
    const auto outside = freshFolder();
    touch (root.getChildFile ("m/real.mid"));
    touch (outside.getChildFile ("out.mid"));
    for (auto* name : { "a", "b", "e", "g", "k", "p", "s", "w", "z", "deep/b" })
    {
        root.getChildFile (name).getParentDirectory().createDirectory();
        ASSERT_EQ (::symlink (root.getChildFile ("m").getFullPathName().toRawUTF8(),
                              root.getChildFile (name).getFullPathName().toRawUTF8()), 0);
    }
    for (auto* name : { "y", "c" })
        ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile (name).getFullPathName().toRawUTF8()), 0);

    bool cancelled = false;
    const auto found = relativeNames (walkMidiFiles (root.getFullPathName(), {}, cancelled), root);
    EXPECT_EQ (found, (std::vector<juce::String> { "c/out.mid", "m/real.mid" }));
}

TEST (MidiFileWalk, aCancelReturnsNothing)
{
    const auto root = freshFolder();
    for (int i = 0; i < 20; ++i)
        touch (root.getChildFile ("f" + juce::String (i) + "/x.mid"));

    int asked = 0;
    bool cancelled = false;
    const auto found = walkMidiFiles (root.getFullPathName(), [&] { return ++asked > 5; }, cancelled);
    EXPECT_TRUE (cancelled);
    EXPECT_TRUE (found.empty());
}

TEST (MidiFileWalk, midiNamesAreJudgedByTheFileNamesExtensionOnly)
{
    EXPECT_TRUE (isMidiFileName ("/m/a.MiDi"));
    EXPECT_FALSE (isMidiFileName ("/m/folder.mid/readme"));
    EXPECT_FALSE (isMidiFileName ("/m/a.midx"));

    // Text holding a name's bytes as they are, as JUCE's folder listing
    // makes it; the bytes need not be UTF-8. Made from a start and an end:
    // JUCE's constructor from a bare pointer sizes its copy by decoding the
    // bytes, which for some invalid ones ("\xe0 ", read as a zero) is
    // shorter than the bytes it then copies.
    struct Case
    {
        const char* bytes;
        bool expected;
    };
    for (const auto& c : { Case { "/m/F\xfcr Elise.mid", true }, Case { "/m/Caf\xe9 \xe0 la carte.KAR", true },
                           Case { "/m/\xff\xfe\xfd.smf", true }, Case { "/m/F\xfcr Elise.mid.txt", false },
                           Case { "/m/F\xc3\xbcr Elise.mid", true }, Case { "/m/\xe6\x97\xa5\xe6\x9c\xac.midi", true },
                           Case { "/m/\xf0\x9f\x8e\xb9 keys.mid", true }, Case { "/m/\xc3\xa9t\xc3\xa9.txt", false } })
    {
        const juce::String path (juce::CharPointer_UTF8 (c.bytes), juce::CharPointer_UTF8 (c.bytes + std::strlen (c.bytes)));
        EXPECT_EQ (isMidiFileName (path), c.expected) << displayablePath (c.bytes);
        EXPECT_EQ (isMidiFileNameBytes (c.bytes), c.expected) << displayablePath (c.bytes);
    }
}

TEST (MidiFileWalk, onlyWellFormedUtf8CountsAsValidAndTheRestIsShownByteByByte)
{
    struct Case
    {
        std::string bytes;
        bool valid;
        const char* shown;
    };
    const std::vector<Case> cases {
        { "plain", true, "plain" },
        { "F\xc3\xbcr \xe6\x97\xa5 \xf0\x9f\x8e\xb9", true, "F\xc3\xbcr \xe6\x97\xa5 \xf0\x9f\x8e\xb9" },
        { "F\xfcr", false, "F\\xfcr" },                       // Latin-1
        { "\xc0\xaf", false, "\\xc0\\xaf" },                   // overlong "/"
        { "\xe0\x80\xaf", false, "\\xe0\\x80\\xaf" },           // overlong, three bytes
        { "\xed\xa0\x80", false, "\\xed\\xa0\\x80" },           // a UTF-16 surrogate
        { "\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80" },   // beyond U+10FFFF
        { "ab\xe6\x97", false, "ab\\xe6\\x97" },                // cut short at the end
        { "\xe6\x97x", false, "\\xe6\\x97x" },                  // cut short before a letter
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isValidUtf8 (c.bytes), c.valid) << c.shown;
        EXPECT_EQ (displayablePath (c.bytes), juce::String::fromUTF8 (c.shown)) << c.shown;
    }
}

TEST (MidiFileWalk, namesThatAreNotUtf8AreReportedAndValidNonAsciiNamesAreListed)
{
    const auto root = freshFolder();
    const auto rootBytes = root.getFullPathName().toStdString();
    for (auto* name : { "F\xc3\xbcr Elise.mid", "\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe6\xad\x8c.MID",
                        "\xf0\x9f\x8e\xb9 keys.kar" })
        writeFileWithRawName (root, name, { 1 });
    ASSERT_EQ (::mkdir ((rootBytes + "/can\xc3\xa7\xc3\xa3o").c_str(), 0755), 0);
    writeFileWithRawName (root.getChildFile (juce::CharPointer_UTF8 ("can\xc3\xa7\xc3\xa3o")), "a\xc3\xb1o.midi", { 1 });

    // Latin-1 and malformed names, a Latin-1 folder, and what never counts.
    for (auto* name : { "F\xfcr Elise.mid", "sur\xed\xa0\x80.smf", "notes \xe9.txt", "._\xfc.mid" })
        writeFileWithRawName (root, name, { 1 });
    ASSERT_EQ (::mkdir ((rootBytes + "/Caf\xe9").c_str(), 0755), 0);
    writeFileWithRawName (root, "Caf\xe9/menu.mid", { 1 });
    writeFileWithRawName (root, "Caf\xe9/readme.txt", { 1 });

    const auto walk = walkMidiFolder (root.getFullPathName(), {});
    EXPECT_FALSE (walk.cancelled);
    EXPECT_EQ (relativeNames (walk.files, root),
               (std::vector<juce::String> { juce::CharPointer_UTF8 ("F\xc3\xbcr Elise.mid"),
                                            juce::CharPointer_UTF8 ("can\xc3\xa7\xc3\xa3o/a\xc3\xb1o.midi"),
                                            juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe6\xad\x8c.MID"),
                                            juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9 keys.kar") }));
    for (const auto& file : walk.files)
        EXPECT_TRUE (juce::File (file).existsAsFile()) << file;

    const auto base = root.getFullPathName() + "/";
    const juce::String fileReason = "file name is not valid UTF-8; rename it to add it to the library";
    const juce::String folderReason = "folder name is not valid UTF-8; rename it to add its files to the library";
    EXPECT_EQ (sortedProblems (walk, MidiFileWalkProblem::Kind::nameNotUtf8),
               (std::vector<std::pair<juce::String, juce::String>> { { base + "Caf\\xe9/menu.mid", folderReason },
                                                                     { base + "F\\xfcr Elise.mid", fileReason },
                                                                     { base + "sur\\xed\\xa0\\x80.smf", fileReason } }));
    EXPECT_EQ (walk.problems.size(), 3u);
}

TEST (MidiFileWalk, aFolderTheSystemRefusesToListIsReportedWithItsReasonAndTheRestIsListed)
{
    // Tests run as root, whom permissions do not stop: the listing seam
    // refuses instead, as the system does for a folder without read access,
    // and fails another folder part-way, as a failing disk does.
    const auto root = freshFolder();
    for (auto* name : { "a.mid", "locked/b.mid", "locked/deeper/c.mid", "open/d.mid", "flaky/e.mid", "flaky/f.mid" })
        touch (root.getChildFile (name));

    const auto locked = root.getChildFile ("locked").getFullPathName().toStdString();
    const auto flaky = root.getChildFile ("flaky").getFullPathName().toStdString();
    const FolderLister lister = [&] (const std::string& path)
    {
        if (path == locked)
            return corvane::platform::FolderListing { EACCES, {} };
        auto listing = corvane::platform::listFolder (path);
        if (path == flaky)
        {
            listing.error = EIO;
            listing.entries.erase (std::remove_if (listing.entries.begin(), listing.entries.end(),
                                                   [] (const auto& e) { return e.name == "f.mid"; }),
                                   listing.entries.end());
        }
        return listing;
    };

    const auto walk = walkMidiFolder (root.getFullPathName(), {}, lister);
    EXPECT_EQ (relativeNames (walk.files, root), (std::vector<juce::String> { "a.mid", "flaky/e.mid", "open/d.mid" }));
    EXPECT_EQ (sortedProblems (walk, MidiFileWalkProblem::Kind::unreadableFolder),
               (std::vector<std::pair<juce::String, juce::String>> {
                   { root.getChildFile ("flaky").getFullPathName(), "folder cannot be read: Input/output error" },
                   { root.getChildFile ("locked").getFullPathName(), "folder cannot be read: Permission denied" } }));
    EXPECT_EQ (walk.problems.size(), 2u);

    // The delete guard's second listing goes through the system as before.
    bool cancelled = true;
    EXPECT_EQ (walkMidiFiles (root.getFullPathName(), {}, cancelled).size(), 6u);
    EXPECT_FALSE (cancelled);
}

namespace
{
/** What a walk found, one line: the files relative to root and each problem,
    for a report from a child process. */
juce::String describeWalk (const MidiFileWalkResult& walk, const juce::File& root)
{
    juce::StringArray parts;
    for (const auto& name : relativeNames (walk.files, root))
        parts.add ("file " + name);
    for (const auto& problem : walk.problems)
        parts.add ((problem.kind == MidiFileWalkProblem::Kind::unreadableFolder ? "unreadable " : "other ")
                   + juce::File (problem.path).getRelativePathFrom (root) + ": " + problem.reason);
    return parts.joinIntoString ("|");
}

bool everyFolderAboveIsOpenToAll (const juce::File& folder)
{
    for (auto f = folder; ! f.isRoot(); f = f.getParentDirectory())
    {
        struct stat info {};
        if (::stat (f.getFullPathName().toRawUTF8(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}
} // namespace

TEST (FolderWalkChild, DISABLED_Main)
{
    if (childRole() != "walk as nobody")
        GTEST_SKIP() << "runs only as a child process of the folder walk tests";

    // Permissions bind everyone but root.
    if (::setgid (65534) != 0 || ::setuid (65534) != 0)
        return reportToParent ("walk", "could not give up root");
    const juce::File root (childArguments()[0]);
    reportToParent ("walk", describeWalk (walkMidiFolder (root.getFullPathName(), {}), root));
}

TEST (MidiFileWalk, aFolderThatCanBeListedButNotEnteredIsReportedAsOneThatCannotBeRead)
{
    // Mode r--: the names can be read, but nothing below can be looked at or
    // opened, so its files can never become rows.
    const auto root = freshFolder();
    for (auto* name : { "a.mid", "listed/b.mid", "listed/deeper/c.mid", "open/d.mid" })
        touch (root.getChildFile (name));
    for (auto f = root; f != processTestHome().getParentDirectory(); f = f.getParentDirectory())
        ::chmod (f.getFullPathName().toRawUTF8(), 0755);
    const auto listed = root.getChildFile ("listed");
    ASSERT_EQ (::chmod (listed.getFullPathName().toRawUTF8(), 0444), 0);

    juce::String found;
    if (::geteuid() != 0)
        found = describeWalk (walkMidiFolder (root.getFullPathName(), {}), root);
    else
    {
        if (! everyFolderAboveIsOpenToAll (root))
        {
            ::chmod (listed.getFullPathName().toRawUTF8(), 0755);
            GTEST_SKIP() << "another user cannot reach " << root.getFullPathName();
        }
        TestChildProcess child ("FolderWalkChild.DISABLED_Main", "walk as nobody", { root.getFullPathName() });
        ASSERT_TRUE (child.started());
        found = child.waitForLine ("walk").value_or ("no report");
    }
    ::chmod (listed.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (found, "file a.mid|file open/d.mid|unreadable listed: folder cannot be read: Permission denied");
}

TEST (MidiFileWalk, foldersAndFilesBeyondTheSystemsPathLengthAreReported)
{
    // Built by descriptors: by name, the system refuses such paths.
    const auto root = freshFolder();
    const auto rootBytes = root.getFullPathName().toStdString();
    touch (root.getChildFile ("top.mid"));

    const std::string level (200, 'd');
    const size_t rootLength = rootBytes.size();
    const auto fitting = std::string ("ok.mid");
    // The deepest folder whose "ok.mid" is still in reach (PATH_MAX counts the final zero).
    const size_t depth = (PATH_MAX - 1 - (fitting.size() + 1) - rootLength) / (level.size() + 1);
    const size_t folderLength = rootLength + depth * (level.size() + 1);
    const auto pastLimitFolder = std::string (PATH_MAX - folderLength, 'f');
    const auto pastLimit = std::string (PATH_MAX - folderLength, 'x') + ".mid";

    int fd = ::open (rootBytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    for (size_t i = 0; i < depth; ++i)
    {
        ASSERT_EQ (::mkdirat (fd, level.c_str(), 0755), 0);
        const int next = ::openat (fd, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close (fd);
        fd = next;
        ASSERT_GE (fd, 0);
    }
    ASSERT_EQ (::mkdirat (fd, pastLimitFolder.c_str(), 0755), 0);
    ::close (::openat (fd, (pastLimitFolder + "/unreached.mid").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    for (const auto& name : { pastLimit, fitting })
        ::close (::openat (fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ::close (fd);

    const auto walk = walkMidiFolder (root.getFullPathName(), {});
    std::string deepest = rootBytes;
    for (size_t i = 0; i < depth; ++i)
        deepest += "/" + level;
    EXPECT_EQ (walk.files, (std::vector<juce::String> { root.getChildFile ("top.mid").getFullPathName(),
                                                        juce::String (deepest + "/" + fitting) }));
    const juce::String reason = "path is longer than the system allows";
    EXPECT_EQ (sortedProblems (walk, MidiFileWalkProblem::Kind::pathTooLong),
               (std::vector<std::pair<juce::String, juce::String>> { { juce::String (deepest + "/" + pastLimitFolder), reason },
                                                                     { juce::String (deepest + "/" + pastLimit), reason } }));
    EXPECT_EQ (walk.problems.size(), 2u);

    const int rootFd = ::open (rootBytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeTreeAt (rootFd, level.c_str());
    ::close (rootFd);
}

TEST (ScanDiskEstimate, addsRowIndexGalaxyAndHeadroomBytes)
{
    constexpr auto maxBytes = std::numeric_limits<juce::int64>::max();
    struct Case
    {
        juce::int64 adds, updates, deletes, galaxyRows, expected;
    };
    for (const auto& c : {
             Case { 1000, 0, 0, 10000, 275'060'456 },                  // new files > 5 % of the map: layout term counts
             Case { 1000, 0, 0, 20000, 268'435'456 + 900'000 + 225'000 },   // exactly 5 %: no layout term
             Case { 0, 10, 5, 0, 268'435'456 + 2048 * 15 },            // no rows yet: the layout term is 0 here
             Case { 2, 0, 0, 0, 268'435'456 + 1800 + 1000 + 450 },
             Case { -5, -1, -1, -7, 268'435'456 },                     // negatives count as 0
             Case { maxBytes, 0, 0, 0, maxBytes },
             Case { 0, maxBytes / 4096, maxBytes / 4096, 0, maxBytes },
         })
        EXPECT_EQ (estimateScanDiskNeed (c.adds, c.updates, c.deletes, c.galaxyRows), c.expected)
            << c.adds << " " << c.updates << " " << c.deletes << " " << c.galaxyRows;
}
