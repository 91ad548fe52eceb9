// The freedesktop.org home trash: files/ and their info/*.trashinfo.

#include "platform/files/Trash.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace TrashTest
{
using corvane::platform::Trash;

TEST (Trash, AMovedFileKeepsItsOriginalPathInAnInfoFileAndTakesAFreeName)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("my maps");
    folder.createDirectory();
    const auto first = folder.getChildFile ("Kit #1.csv");
    first.replaceWithText ("first");

    ASSERT_TRUE (moveFileToTrash (first));
    EXPECT_FALSE (first.exists());
    const auto trash = home.dataHome().getChildFile ("Trash");
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.csv").loadFileAsString(), "first");
    const auto info = trash.getChildFile ("info/Kit #1.csv.trashinfo").loadFileAsString();
    const auto lines = juce::StringArray::fromLines (info);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + Trash::encodeTrashInfoPath (first.getFullPathName()));
    EXPECT_TRUE (lines[1].endsWith ("/my%20maps/Kit%20%231.csv")) << lines[1];
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate=")) << lines[2];
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2026-12-15T14:07:25").length());

    // The same name again goes under a free name; the first stays.
    first.replaceWithText ("second");
    ASSERT_TRUE (moveFileToTrash (first));
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.2.csv").loadFileAsString(), "second");
    EXPECT_TRUE (trash.getChildFile ("info/Kit #1.2.csv.trashinfo").existsAsFile());
    EXPECT_EQ (trash.getChildFile ("files/Kit #1.csv").loadFileAsString(), "first");
}

TEST (Trash, MissingFilesAndFoldersAreRefused)
{
    corvane::test::ScopedTestHome home;
    EXPECT_FALSE (moveFileToTrash (home.home().getChildFile ("absent.csv")));
    EXPECT_FALSE (moveFileToTrash (juce::File()));
    const auto folder = home.home().getChildFile ("folder");
    folder.createDirectory();
    EXPECT_FALSE (moveFileToTrash (folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (home.dataHome().getChildFile ("Trash/info").findChildFiles (juce::File::findFiles, false).size() > 0);
}
} // namespace TrashTest
