// The generations session folders: one dated session per run, the copy into
// it and its refusals.

#include "tools/variations/GenerationsManager.h"

#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct GenerationsFolders : ::testing::Test
{
    GenerationsFolders()
    {
        CorvaneLog::ensureLogger();   // before the capture, so it is not replaced
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("generations", "");
        source = base.getChildFile ("source.mid");
        base.getChildFile ("in").createDirectory();
        source.replaceWithText ("MThd not really");
        log = std::make_unique<corvane::test::ScopedLogCapture>();
    }
    ~GenerationsFolders() override { base.deleteRecursively(); }

    juce::File base, source;
    std::unique_ptr<corvane::test::ScopedLogCapture> log;
};
} // namespace

TEST_F (GenerationsFolders, TheFirstSessionCreatesRootDateAndTimeFoldersAndStaysForTheRun)
{
    const auto root = base.getChildFile ("Corvane-Generations");
    {
        GenerationsManager manager (root);
        EXPECT_FALSE (root.exists()) << "nothing is created before the first save";

        const auto session = manager.beginSession();
        ASSERT_TRUE (session.isDirectory());
        EXPECT_EQ (session.getParentDirectory().getParentDirectory(), root);
        EXPECT_TRUE (session.getParentDirectory().getFileName().matchesWildcard ("????-??-??", false));
        EXPECT_TRUE (session.getFileName().matchesWildcard ("??-??_??", false)) << session.getFileName();
        EXPECT_EQ (manager.getCurrentSession(), session);

        ASSERT_TRUE (manager.copyToSession (source, "Bass Idea.mid"));
        EXPECT_EQ (session.getChildFile ("Bass Idea.mid").loadFileAsString(), "MThd not really");
        EXPECT_TRUE (log->contains ("GenerationsManager: Copied Bass Idea.mid to session"));
        EXPECT_TRUE (log->contains ("GenerationsManager: Created session folder " + session.getFullPathName()));
    }
    EXPECT_EQ (log->count ("GenerationsManager: Ending session "), 1);
}

TEST_F (GenerationsFolders, ACopyIsRefusedWithoutASessionOrARealSourceFile)
{
    {
        GenerationsManager manager (base.getChildFile ("root"));
        EXPECT_FALSE (manager.copyToSession (source, "a.mid"));
        EXPECT_TRUE (log->contains ("GenerationsManager: No active session for copy"));

        manager.beginSession();
        EXPECT_FALSE (manager.copyToSession (base.getChildFile ("in"), "b.mid")) << "a folder is no source";
        EXPECT_FALSE (manager.copyToSession (base.getChildFile ("missing.mid"), "c.mid"));
        EXPECT_EQ (log->count ("GenerationsManager: Source file not found: "), 2);
    }
    log->clear();
    {
        GenerationsManager idle (base.getChildFile ("root"));
    }
    EXPECT_EQ (log->count ("Ending session"), 0) << "a run that saved nothing ends no session";
}

TEST_F (GenerationsFolders, ASessionFolderThatCannotBeMadeLeavesNoSession)
{
    // A file where the root folder should be.
    const auto blocked = base.getChildFile ("blocked");
    blocked.replaceWithText ("x");
    GenerationsManager manager (blocked);
    EXPECT_EQ (manager.beginSession(), juce::File());
    EXPECT_EQ (manager.getCurrentSession(), juce::File());
    EXPECT_TRUE (log->contains ("GenerationsManager: Failed to create session folder"));
}
