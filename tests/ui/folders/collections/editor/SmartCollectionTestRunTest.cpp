// The editor's "Test" count on a real library file: it counts what the
// collections list counts, drum subfolders included, and hands the result to
// the message thread.

#include "ui/folders/collections/editor/SmartCollectionTestRun.h"

#include "library/database/LibraryFixture.h"
#include "support/PumpUntil.h"

using corvane::test::LibraryFixture;

namespace
{
// The fixture supplies the library file, its `path` and the open `db`; tests fill it first and
// then count by path.
class SmartCollectionTestRun : public LibraryFixture
{
protected:
    // Only the terms vary here; other rules keep their defaults unless a test sets them on the
    // returned copy.
    static FlexibleCollection rules (const juce::String& id, juce::StringArray terms)
    {
        FlexibleCollection c;
        c.id = id;
        c.name = id;
        c.icon = "T";
        c.search_terms = std::move (terms);
        return c;
    }

    SmartCollectionTestCount count (const FlexibleCollection& c) { return countSmartCollectionTest (path, c, cancel); }

    // Stays false in these tests, so the direct counts run to their end.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
};
} // namespace

TEST_F (SmartCollectionTestRun, CountsMatchesOutOfAllFiles)
{
    addFile ("/lib/bossa 1.mid");
    addFile ("/lib/piano 2.mid");
    addFile ("/lib/strings 3.mid");

    const auto plain = count (rules ("bossa_user_defined", { "bossa" }));
    EXPECT_EQ (plain.matching, 1);
    // The total covers files the rules do not match as well.
    EXPECT_EQ (plain.total, 3);

    // "bos" is only the beginning of a word in "bossa 1.mid", and the path is searched too.
    auto scanned = rules ("bossa_user_defined", { "bos" });
    scanned.search_in_file_path = true;
    EXPECT_EQ (count (scanned).matching, 1) << "rules the full-text index cannot answer are counted too";

    // A library file that does not exist yields a total of 0 instead of an error.
    EXPECT_EQ (countSmartCollectionTest (path + "-missing", rules ("x", { "bossa" }), cancel).total, 0);
}

TEST_F (SmartCollectionTestRun, DrumSubfoldersCountAsTheListCountsThem)
{
    const auto folder = addFolder ("/lib");
    ASSERT_TRUE (db.addDrumSubfolderPath (folder, "/lib/Kit/"));
    addFile ("/lib/Kit/loop 1.mid");
    addFile ("/lib/loop 2.mid");
    addFile ("/lib/keys 3.mid");

    auto drums = rules ("drums", { "drum" });
    drums.ai_classification_types = { "drums" };
    // No file name or path here contains "drum", so the one match can come only from the
    // registered subfolder.
    EXPECT_EQ (count (drums).matching, 1) << "the file in the drum subfolder is a drum file";

    auto loops = rules ("loops_user_defined", { "loop" });
    loops.exclude_drums = true;
    // Two names contain "loop". Leaving out the one under Kit leaves "loop 2.mid".
    EXPECT_EQ (count (loops).matching, 1) << "the loop in the drum subfolder is left out";
}

TEST_F (SmartCollectionTestRun, TheRunnerHandsTheCountToTheMessageThread)
{
    addFile ("/lib/bossa 1.mid");
    addFile ("/lib/piano 2.mid");
    addFile ("/lib/strings 3.mid");

    // Declared outside the runner's block because the callback writes to them by reference.
    std::optional<SmartCollectionTestCount> heard;
    bool onMessageThread = false;
    {
        SmartCollectionTestRunner runner;
        runner.start (path, rules ("bossa_user_defined", { "bossa" }),
                      [&] (SmartCollectionTestCount c, const FlexibleCollection& counted) {
                          // Has to be asked inside the callback, since that is the call whose
                          // thread matters.
                          onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                          heard = c;
                          EXPECT_EQ (counted.id, "bossa_user_defined");
                      });
        // The result arrives through the message loop, so the runner must stay alive while the
        // loop is pumped.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return heard.has_value(); }));
    }
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (heard->matching, 1);
    EXPECT_EQ (heard->total, 3);

    // A runner destroyed before its result arrives delivers nothing.
    bool late = false;
    {
        SmartCollectionTestRunner runner;
        // The block ends without pumping messages, so the runner is gone before its result could
        // be delivered.
        runner.start (path, rules ("bossa_user_defined", { "bossa" }),
                      [&] (SmartCollectionTestCount, const FlexibleCollection&) { late = true; });
    }
    // The condition is never true, so this pumps until its limit and gives a stray result the
    // chance to show itself.
    corvane::test::pumpUntil ([] { return false; }, 200);
    EXPECT_FALSE (late);
}
