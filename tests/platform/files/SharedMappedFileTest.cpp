/*
 * Checks files that are mapped into memory and shared between mappings. createFresh makes a zeroed
 * file of the given size at a path, while open maps an existing file and refuses one of another
 * size. Replacing a file must leave older mappings of it usable, and identity() and
 * isStillAtItsPath() then tell the old file from the new one.
 */
#include "platform/files/SharedMappedFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using corvane::platform::SharedMappedFile;

namespace
{
juce::File scratchFile (const char* name)
{
    // This picks an unused name but does not create the folder, so each test makes the parent
    // directory first.
    return corvane::test::processTestHome().getChildFile ("mapped").getNonexistentChildFile (name, ".dat");
}
} // namespace

TEST (SharedMappedFile, createdFileIsZeroFilledOwnerOnlyAndSharedBetweenMappings)
{
    auto file = scratchFile ("shared");
    file.getParentDirectory().createDirectory();
    juce::String error;

    auto writer = SharedMappedFile::createFresh (file, 4096, error);
    ASSERT_NE (writer, nullptr) << error;
    EXPECT_EQ (SharedMappedFile::sizeOnDisk (file), 4096);

    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    auto* bytes = static_cast<unsigned char*> (writer->data());
    EXPECT_TRUE (std::all_of (bytes, bytes + 4096, [] (unsigned char b) { return b == 0; }));

    auto reader = SharedMappedFile::open (file, 4096, error);
    ASSERT_NE (reader, nullptr) << error;
    // Written through one mapping and read through the other without a flush in between, which
    // works because both share the same pages.
    std::memcpy (bytes + 100, "mRvC", 4);
    EXPECT_EQ (std::memcmp (static_cast<char*> (reader->data()) + 100, "mRvC", 4), 0);
    EXPECT_EQ (reader->identity(), writer->identity());
}

TEST (SharedMappedFile, openRefusesMissingFilesAndWrongSizes)
{
    auto file = scratchFile ("sized");
    file.getParentDirectory().createDirectory();
    juce::String error;

    EXPECT_EQ (SharedMappedFile::open (file, 16, error), nullptr);
    EXPECT_TRUE (error.contains ("cannot open"));

    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    EXPECT_EQ (SharedMappedFile::open (file, 16, error), nullptr);
    EXPECT_EQ (error, "file has 10 bytes");
    EXPECT_EQ (SharedMappedFile::sizeOnDisk (file.getSiblingFile ("none")), -1);
}

TEST (SharedMappedFile, createFreshLeavesExistingMappingsOfTheOldFileIntact)
{
    auto file = scratchFile ("replaced");
    file.getParentDirectory().createDirectory();
    juce::String error;

    auto old = SharedMappedFile::createFresh (file, 8192, error);
    ASSERT_NE (old, nullptr) << error;
    // Offset 8191 lies beyond the 4096 bytes of the file made next. If that call shrank the same
    // file in place, reading this byte back would fault.
    static_cast<char*> (old->data())[8191] = 'x';

    auto fresh = SharedMappedFile::createFresh (file, 4096, error);
    ASSERT_NE (fresh, nullptr) << error;

    // The old pages are still there (no SIGBUS, data kept) but the path now
    // names the new file.
    EXPECT_EQ (static_cast<char*> (old->data())[8191], 'x');
    EXPECT_FALSE (old->isStillAtItsPath());
    EXPECT_TRUE (fresh->isStillAtItsPath());
    EXPECT_NE (old->identity(), fresh->identity());
}
