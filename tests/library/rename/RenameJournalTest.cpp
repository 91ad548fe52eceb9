// The rename journal's file format, reading back open work, finishing and
// pruning journals.

#include "library/rename/RenameJournal.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace RenameJournalTest
{
using CorvaneRename::RenameJournal;

// Drives RenameJournal against real folders under the process's test home, a new path for each
// case. Journals come either from the class itself, through open and the append calls, or from
// hand-made JSON lines put on disk with writeJournal. The checks then look at the stored text or
// at what readJournal returns. An entry line names a block, and later marker lines (final,
// committed, rollingback, rolledback, done) change how that block's entries are reported or hide
// them.
juce::File freshJournalFolder()
{
    // The counter keeps paths apart within one process, and the random number keeps them apart
    // from leftovers of another run. Nothing is created here, so the folder is still absent when
    // open or readJournal first sees it. The unique parent also gives each test its own place for
    // sibling folders.
    static int counter = 0;
    return corvane::test::processTestHome().getChildFile ("journal-" + juce::String (++counter) + "-"
                                                          + juce::String (juce::Random::getSystemRandom().nextInt()))
        .getChildFile ("rename_journal");
}

// Builds an entry from the numbers alone and touches no file. entry (3, 2) has the old path
// /music/3.mid and the temp path /music/3.mid.corvane-rename-2-3, with the block before the id.
RenameJournal::Entry entry (juce::int64 id, int block)
{
    RenameJournal::Entry e;
    e.id = id;
    e.oldPath = "/music/" + juce::String (id) + ".mid";
    e.newPath = "/music/new " + juce::String (id) + ".mid";
    e.tempPath = e.oldPath + ".corvane-rename-" + juce::String (block) + "-" + juce::String (id);
    e.block = block;
    return e;
}

// A failed assertion here ends only this helper, since ASSERT_TRUE returns from the function it
// stands in. The calling test goes on, already marked as failed.
void writeJournal (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text, false, false, "\n"));
}

TEST (RenameJournal, ACompleteRunLeavesItsLinesInOrderWithLineFeedsOnly)
{
    const auto folder = freshJournalFolder();
    RenameJournal journal (folder);
    ASSERT_TRUE (journal.open());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (journal.getFile().getFileName().matchesWildcard ("*.jsonl", false));
    // Thirteen characters is the width of a millisecond clock value such as 1700000000000, the
    // form the journals below are named in.
    EXPECT_EQ (journal.getFile().getFileNameWithoutExtension().length(), 13);

    // The id is above 2147483647, so it survives only if it is kept and printed as a 64-bit
    // number.
    auto quoted = entry (9000000000LL, 1);
    // A quote, a backslash and a tab must be escaped in JSON, while the Ä is expected as plain
    // UTF-8. The temp path was built before this change, so it still holds the plain old path.
    quoted.oldPath = juce::String::fromUTF8 ("/music/\"Lo\\fi\"\tÄ.mid");
    for (int block = 1; block <= 2; ++block)
    {
        EXPECT_TRUE (journal.appendEntry (block == 1 ? quoted : entry (3, block)));
        EXPECT_TRUE (journal.appendEntry (entry (4, block)));
        EXPECT_TRUE (journal.appendFinal (block));
        EXPECT_TRUE (journal.appendCommitted (block));
    }
    // Taken before appendDone, so the reading below does not depend on what getFile returns for a
    // closed journal.
    const auto file = journal.getFile();
    ASSERT_TRUE (journal.appendDone());
    EXPECT_FALSE (journal.appendFinal (3)) << "the done record closes the journal";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.endsWith ("{\"done\":true}\n"));
    auto lines = juce::StringArray::fromTokens (text, "\n", "");
    lines.removeEmptyStrings();
    // Two blocks of four lines each (two entries, final, committed) and the done line make nine.
    // Block 1 fills indexes 0 to 3, block 2 fills 4 to 7.
    ASSERT_EQ (lines.size(), 9);
    EXPECT_EQ (lines[0], juce::String::fromUTF8 ("{\"id\":9000000000,\"old\":\"/music/\\\"Lo\\\\fi\\\"\\tÄ.mid\","
                                                 "\"new\":\"/music/new 9000000000.mid\",\"temp\":\"/music/9000000000.mid"
                                                 ".corvane-rename-1-9000000000\",\"block\":1}"));
    EXPECT_EQ (lines[2], "{\"final\":1}");
    EXPECT_EQ (lines[3], "{\"committed\":1}");
    EXPECT_EQ (lines[6], "{\"final\":2}");
    EXPECT_EQ (lines[7], "{\"committed\":2}");

    // What was written reads back (before the done line) with the same text.
    writeJournal (folder, "1.jsonl", lines[0] + "\n");
    // The finished journal is still in this folder and adds nothing, so the single entry comes
    // from 1.jsonl.
    const auto back = RenameJournal::readJournal (folder);
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].id, 9000000000LL);
    EXPECT_EQ (back[0].oldPath, quoted.oldPath);
}

TEST (RenameJournal, ReadingBackReturnsTheOpenEntriesOfUnfinishedJournals)
{
    const juce::String e1 = "{\"id\":1,\"old\":\"/m/a\",\"new\":\"/m/b\",\"temp\":\"/m/a.corvane-rename-1-0\",\"block\":1}\n";
    const juce::String e2 = "{\"id\":2,\"old\":\"/m/c\",\"new\":\"/m/d\",\"temp\":\"/m/c.corvane-rename-2-1\",\"block\":2}\n";
    const juce::String e3 = "{\"id\":3,\"old\":\"/m/e\",\"new\":\"/m/f\",\"temp\":\"/m/e.corvane-rename-3-2\",\"block\":3}\n";
    using Rollback = RenameJournal::Rollback;
    // One entry that must come back, in file order. The flags are those of its block, not of the
    // entry alone.
    struct Expected
    {
        juce::int64 id;
        bool finalReached;
        Rollback rollback;
    };
    struct Case
    {
        const char* what;
        juce::String text;
        std::vector<Expected> expected;
    };
    const juce::String final1 = "{\"final\":1}\n";
    // A committed block vanishes from the result, and a final marker sets finalReached on its own
    // block only. In the second case entry 1 is dropped by the commit, entry 2 has its final, and
    // entry 3 has neither. The cut line keeps 30 characters and stops inside the "new" path, so
    // entry 2 is no complete object and is left out while entry 1 before it stays. Rollback moves
    // from begun to secondPass to finished as each later marker is read.
    const std::vector<Case> cases {
        { "entries without markers", e1, { { 1, false, Rollback::none } } },
        { "committed, final and open blocks",
          e1 + final1 + "{\"committed\":1}\n" + e2 + "{\"final\":2}\n" + e3,
          { { 2, true, Rollback::none }, { 3, false, Rollback::none } } },
        { "done anywhere hides everything", e1 + "{\"done\":true}\n" + e2, {} },
        { "a line cut off by a crash", e1 + final1 + e2.substring (0, 30), { { 1, true, Rollback::none } } },
        { "a rollback begun", e1 + final1 + "{\"rollingback\":1}\n", { { 1, true, Rollback::begun } } },
        { "a rollback in its second pass", e1 + final1 + "{\"rollingback\":1}\n{\"rollingback\":1,\"pass\":2}\n",
          { { 1, true, Rollback::secondPass } } },
        { "a rolled-back block",
          e1 + final1 + "{\"rollingback\":1}\n{\"rollingback\":1,\"pass\":2}\n{\"rolledback\":1}\n",
          { { 1, true, Rollback::finished } } },
        { "a rollback marks only its own block", e1 + e2 + "{\"rollingback\":2}\n",
          { { 1, false, Rollback::none }, { 2, false, Rollback::begun } } },
        { "unknown keys and junk are ignored", "{\"later\":5}\n[1,2]\nnot json\r\n" + e1, { { 1, false, Rollback::none } } },
    };
    for (const auto& c : cases)
    {
        const auto folder = freshJournalFolder();
        writeJournal (folder, "1700000000000.jsonl", c.text);
        const auto back = RenameJournal::readJournal (folder);
        // Fatal on purpose: with a different size, the loop below could index past the end of
        // expected.
        ASSERT_EQ (back.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < back.size(); ++i)
        {
            EXPECT_EQ (back[i].id, c.expected[i].id) << c.what;
            EXPECT_EQ (back[i].finalReached, c.expected[i].finalReached) << c.what;
            EXPECT_EQ (back[i].rollback, c.expected[i].rollback) << c.what;
        }
    }
    EXPECT_TRUE (RenameJournal::readJournal (freshJournalFolder()).empty()) << "missing folder";
}

TEST (RenameJournal, RunsOpenedInOneMillisecondNeverShareAJournal)
{
    const auto folder = freshJournalFolder();
    // A fixed clock makes the three journals want the same file name, which the real clock would
    // do only by chance.
    const auto oneMillisecond = [] { return (juce::int64) 1700000000000; };
    RenameJournal first (folder, oneMillisecond), second (folder, oneMillisecond), third (folder, oneMillisecond);
    ASSERT_TRUE (first.open());
    ASSERT_TRUE (second.open());
    EXPECT_EQ (first.getFile().getFileName(), "1700000000000.jsonl");
    EXPECT_EQ (second.getFile().getFileName(), "1700000000001.jsonl") << "the taken name goes to the next number";

    // A name taken by anything else is passed over and left as it was.
    writeJournal (folder, "1700000000002.jsonl", "not ours");
    // Starting again from 1700000000000, the third run finds 000 and 001 held by the first two and
    // 002 by the foreign file, so it settles on 003.
    ASSERT_TRUE (third.open());
    EXPECT_EQ (third.getFile().getFileName(), "1700000000003.jsonl");
    EXPECT_EQ (folder.getChildFile ("1700000000002.jsonl").loadFileAsString(), "not ours");

    EXPECT_TRUE (first.appendEntry (entry (1, 1)));
    EXPECT_TRUE (second.appendDone());
    // The one entry is the first run's. The second journal is done, the third has no lines yet,
    // and the foreign text yields no entry.
    ASSERT_EQ (RenameJournal::readJournal (folder).size(), 1u) << "one run's done record hides no other run's work";
}

TEST (RenameJournal, PruningKeepsTheNewestFinishedAndEveryUnfinishedJournal)
{
    const auto folder = freshJournalFolder();
    // The finished journals are numbered 200 to 224. The unfinished ones below get 000, 050 and
    // 100, so they are the oldest and would go first if age alone decided.
    for (int i = 0; i < 25; ++i)
        writeJournal (folder, juce::String (1700000000200LL + i) + ".jsonl", "{\"done\":true}\n");
    for (int i = 0; i < 3; ++i)
        writeJournal (folder, juce::String (1700000000000LL + i * 50) + ".jsonl",
                      "{\"id\":1,\"old\":\"/m/a\",\"new\":\"/m/b\",\"temp\":\"/m/a.corvane-rename-1-0\",\"block\":1}\n{\"final\":1");

    RenameJournal::pruneDoneJournals (folder);
    const auto left = folder.findChildFiles (juce::File::findFiles, false, "*.jsonl");
    // Twenty finished journals stay beside the three unfinished ones. The five removed are the
    // lowest numbers, 200 to 204.
    EXPECT_EQ (left.size(), 23);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (folder.getChildFile (juce::String (1700000000200LL + i) + ".jsonl").exists()) << i;
    EXPECT_TRUE (folder.getChildFile ("1700000000224.jsonl").exists());

    // Finishing all closes the three (also the one cut mid-line), then prunes
    // down to twenty again.
    RenameJournal::markAllDone (folder);
    // The three journals end in the middle of a final line without a line feed. An empty result
    // shows that the done record was still readable after that broken tail, not swallowed by it.
    EXPECT_TRUE (RenameJournal::readJournal (folder).empty());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.jsonl").size(), 20);
    const auto newest = folder.getChildFile ("1700000000224.jsonl");
    const auto before = newest.loadFileAsString();
    RenameJournal::markAllDone (folder);
    EXPECT_EQ (newest.loadFileAsString(), before) << "a finished journal gets nothing appended";
}

TEST (RenameJournal, AFolderOrJournalThatIsALinkIsNotTrusted)
{
    const auto folder = freshJournalFolder();
    const auto elsewhere = folder.getSiblingFile ("elsewhere");
    // The target is a sound journal with an open entry, so an empty result below comes from
    // refusing the link and not from unreadable content.
    writeJournal (elsewhere, "1.jsonl",
                  "{\"id\":1,\"old\":\"/m/a\",\"new\":\"/m/b\",\"temp\":\"/m/a.corvane-rename-1-0\",\"block\":1}\n");
    folder.createDirectory();
    ASSERT_EQ (::symlink (elsewhere.getChildFile ("1.jsonl").getFullPathName().toRawUTF8(),
                          folder.getChildFile ("2.jsonl").getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (RenameJournal::readJournal (folder).empty()) << "linked journal";
    // The linked journal looks unfinished, so this would append a done record to the target if
    // links were followed.
    RenameJournal::markAllDone (folder);
    EXPECT_FALSE (elsewhere.getChildFile ("1.jsonl").loadFileAsString().contains ("done")) << "written through a link";

    const auto linkedFolder = folder.getSiblingFile ("linked_journal");
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), linkedFolder.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (RenameJournal::readJournal (linkedFolder).empty()) << "linked folder";
    RenameJournal journal (linkedFolder);
    // Writing is refused as well as reading, so no new journal appears in the folder behind the
    // link.
    EXPECT_FALSE (journal.open());
}
TEST (RenameJournal, LinesTheReaderRefusesOrWhoseNumbersLeaveTheRangeAreSkipped)
{
    // Each journal holds one line a crash, a disk fault or a hand could
    // have left, then a sound entry that must still be read. The first
    // three are what fuzzing found: a whole number past 64 bits, a block
    // of 1e300 and 20,000 '[' (which overflowed the stack).
    const std::string sound = R"({"id":7,"old":"/m/a.mid","new":"/m/b.mid","temp":"/m/a.mid.corvane-rename-1-0","block":1})";
    std::vector<std::string> lines;
    for (const auto* name : { "rename_journal__ub-int64-overflow", "rename_journal__ub-float-cast-overflow",
                              "rename_journal__crash-stack-overflow" })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile (name).loadFileAsData (bytes)) << name;
        std::string line (static_cast<const char*> (bytes.getData()), bytes.getSize());
        // The loop below adds its own line feed, so those at the end of the fixture are removed
        // first.
        while (! line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back (line);
    }
    lines.push_back (R"({"id":8,"old":"/m/caf)" "\xe9" R"(.mid","new":"/m/c.mid","temp":"/m/x","block":1})");   // not UTF-8
    // 4294967297 is 2^32 + 1. If it were wrapped, entry 9 would come back as a second entry of
    // block 1 and the size check would fail.
    lines.push_back (R"({"id":9,"old":"/m/d.mid","new":"/m/e.mid","temp":"/m/y","block":4294967297})");      // JUCE's cast wraps to 1
    lines.push_back (R"({"committed":1e300})");                                                              // would drop every block
    // The number is a string here and too large for 64 bits. It must not mark block 1 as final,
    // which the finalReached check below covers.
    lines.push_back (R"({"final":"99999999999999999999999"})");
    lines.push_back (std::string (300, '[') + std::string (300, ']'));

    for (const auto& line : lines)
    {
        const auto folder = freshJournalFolder();
        ASSERT_TRUE (folder.createDirectory());
        // Kept as std::string and written with replaceWithData, so a byte that is not valid UTF-8
        // reaches the disk unchanged.
        const auto text = line + "\n" + sound + "\n";
        ASSERT_TRUE (folder.getChildFile ("1700000000000.jsonl").replaceWithData (text.data(), text.size()));

        const auto open = RenameJournal::readJournal (folder);
        // The message shows 60 characters at most, because some of these lines are very long.
        ASSERT_EQ (open.size(), 1u) << line.substr (0, 60);
        EXPECT_EQ (open[0].id, 7) << line.substr (0, 60);
        EXPECT_EQ (open[0].block, 1);
        EXPECT_FALSE (open[0].finalReached) << line.substr (0, 60);
    }
}
} // namespace RenameJournalTest
