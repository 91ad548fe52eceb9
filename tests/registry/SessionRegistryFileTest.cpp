/*
 * Opens registry handles on files in chosen states and checks both the handles' answers and the
 * raw bytes on disk. A missing file is created and a valid one is shared. One with another size,
 * magic or version is replaced with a logged reason, unless a live process still maps it, and an
 * impossible path leaves the handle closed. Log captures are set up before the handle they watch,
 * because the constructor already opens the file and reports. A closed handle tries again on a
 * later locked operation.
 */
#include "RegistryTestSupport.h"

#include "platform/files/SharedMappedFile.h"
#include "support/LogCapture.h"
#include "support/PausedChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/stat.h>

using namespace corvane::test::registry;
using corvane::platform::SharedMappedFile;

namespace
{
// These sizes are literals, so a change in the compiled layout fails the tests. The 16 bytes
// before the slots plus 128 slots of 396,352 bytes reach offset 50,733,072; the remaining 984
// bytes follow the receiver slots.
constexpr juce::int64 fileSize = 50'734'056;
constexpr juce::int64 slotStride = 396'352;

juce::MemoryBlock readWholeFile (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The caller must pass an offset with at least 4 bytes left in the data. memcpy avoids an
// unaligned read, and the word comes out in the machine's own byte order.
uint32_t wordAt (const juce::MemoryBlock& data, size_t offset)
{
    uint32_t value = 0;
    std::memcpy (&value, static_cast<const char*> (data.getData()) + offset, sizeof (value));
    return value;
}

// ASSERT_NE needs a void function and on failure ends this helper, not the test that called it.
void writeFileOfSize (const juce::File& file, juce::int64 size, uint32_t magic, uint32_t version)
{
    file.getParentDirectory().createDirectory();
    juce::String error;
    auto mapped = SharedMappedFile::createFresh (file, static_cast<size_t> (size), error);
    ASSERT_NE (mapped, nullptr) << error;
    auto* words = static_cast<uint32_t*> (mapped->data());
    words[0] = magic;
    words[1] = version;
}

// Returns the permission bits without the file type, or -1 if stat fails, which matches no real
// mode.
int modeOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 0777) : -1;
}
} // namespace

TEST (SessionRegistryFile, ANewFileIsExactlyTheLayoutWithStateWordsTwoAndZeroElsewhere)
{
    const auto file = freshRegistryFile();
    {
        SessionRegistry registry (file, {});
        ASSERT_TRUE (registry.isOpen());
    }

    const auto data = readWholeFile (file);
    ASSERT_EQ (static_cast<juce::int64> (data.getSize()), fileSize);
    EXPECT_EQ (std::memcmp (data.getData(), "mRvC", 4), 0);
    EXPECT_EQ (wordAt (data, 4), 22u);

    // Compare every byte against the expected image.
    juce::MemoryBlock expected (static_cast<size_t> (fileSize), true);
    std::memcpy (expected.getData(), "mRvC", 4);
    const uint32_t version = 22, stateWord = 2;
    std::memcpy (static_cast<char*> (expected.getData()) + 4, &version, 4);
    // The state word sits 176 bytes into each slot: at 192 for slot 0, 396,544 for slot 1 and
    // 50,336,896 for slot 127.
    for (int i = 0; i < 128; ++i)
        std::memcpy (static_cast<char*> (expected.getData()) + 16 + i * slotStride + 176, &stateWord, 4);
    EXPECT_TRUE (data == expected);

    EXPECT_EQ (modeOf (file), 0600);
    EXPECT_EQ (modeOf (file.getParentDirectory()), 0700);
}

TEST (SessionRegistryFile, LockNameIsTheCodePointHashOfTheFullPath)
{
    // The value fits h = h * 101 + code point, starting at 0: 'a' gives 97, 'b' then 9,895 and 'c'
    // then 999,494, which is f4046 in hex. An empty path leaves 0.
    EXPECT_EQ (SessionRegistry::defaultLockNameFor ("abc"), "CorvaneReg_f4046");
    EXPECT_EQ (SessionRegistry::defaultLockNameFor (""), "CorvaneReg_0");
    EXPECT_NE (SessionRegistry::defaultLockNameFor ("/data/Corvane/registry.dat"),
               SessionRegistry::defaultLockNameFor ("/data/corvane/registry.dat"));

    const auto file = freshRegistryFile();
    SessionRegistry derived (file, {});
    SessionRegistry again (file, {});
    EXPECT_EQ (derived.getLockName(), SessionRegistry::defaultLockNameFor (file.getFullPathName()));
    EXPECT_EQ (again.getLockName(), derived.getLockName());
    EXPECT_EQ (SessionRegistry (file, "Explicit").getLockName(), "Explicit");
}

TEST (SessionRegistryFile, TheDefaultHandleUsesRegistryDatInTheDataRoot)
{
    // This must come before the default path is asked for, since it decides the data root;
    // declared first, it also outlives the registry handle.
    corvane::test::ScopedTestHome home;
    EXPECT_EQ (SessionRegistry::defaultRegistryFile(), home.dataHome().getChildFile ("Corvane/registry.dat"));
    SessionRegistry registry;
    EXPECT_TRUE (registry.isOpen());
    EXPECT_EQ (SharedMappedFile::sizeOnDisk (SessionRegistry::defaultRegistryFile()), fileSize);
}

TEST (SessionRegistryFile, AFileFromAnotherBuildIsReplacedWithAnExplanation)
{
    struct Case
    {
        juce::int64 size;
        uint32_t magic, version;
        const char* expectedLine;
    };
    // 0x4376526D is stored low byte first as 6D 52 76 43, the "mRvC" of a new file. The cases
    // spoil the size by one byte, then the version, then the magic; the last names v22 on both
    // sides because that line reports versions alone.
    const Case cases[] = {
        { fileSize - 1, 0x4376526D, 22,
          "SessionRegistry: registry file has 50734055 bytes, this build expects 50734056 - another Corvane build wrote it. "
          "Close ALL Corvane instances before switching builds. Recreating the file now." },
        { fileSize, 0x4376526D, 21,
          "SessionRegistry: found registry layout v21, this build needs v22 - close ALL Corvane instances before switching builds. "
          "Recreating the file now." },
        { fileSize, 0x12345678, 22, "SessionRegistry: found registry layout v22, this build needs v22" },
    };

    for (const auto& c : cases)
    {
        const auto file = freshRegistryFile();
        writeFileOfSize (file, c.size, c.magic, c.version);
        corvane::test::ScopedLogCapture log;
        SessionRegistry registry (file, {});

        ASSERT_TRUE (registry.isOpen()) << c.expectedLine;
        EXPECT_EQ (log.count (c.expectedLine), 1) << c.expectedLine;
        EXPECT_EQ (SharedMappedFile::sizeOnDisk (file), fileSize);
        EXPECT_EQ (registry.image()->header.magic, 0x4376526Du);
        EXPECT_EQ (registry.image()->header.layoutVersion, 22u);
        EXPECT_EQ (registry.image()->receivers[127].snapshotState, 2u);
    }
}

TEST (SessionRegistryFile, AValidFileIsOpenedInPlaceAndSharedByEveryHandle)
{
    const auto file = freshRegistryFile();
    SessionRegistry first (file, {});
    first.incrementLibraryChangeCounter();
    first.incrementLibraryChangeCounter();

    corvane::test::ScopedLogCapture log;
    SessionRegistry second (file, {});
    ASSERT_TRUE (second.isOpen());
    EXPECT_EQ (log.lines().size(), 0u) << "a valid file is neither reported nor recreated";
    EXPECT_EQ (second.getLibraryChangeCounter(), 2u);

    second.incrementLibraryChangeCounter();
    EXPECT_EQ (first.getLibraryChangeCounter(), 3u);

    const auto data = readWholeFile (file);
    EXPECT_EQ (wordAt (data, 50'734'048), 3u) << "the counter sits 8 bytes before the end";
}

TEST (SessionRegistryFile, AStaleFileStillMappedByALiveProcessIsNotReplacedUntilThatProcessEnds)
{
    const auto file = freshRegistryFile();
    writeFileOfSize (file, fileSize, 0x4376526D, 21);

    // A process of the other build that still has the old file mapped.
    std::optional<corvane::test::PausedChildProcess> holder;
    {
        juce::String error;
        auto mapped = SharedMappedFile::open (file, static_cast<size_t> (fileSize), error);
        ASSERT_NE (mapped, nullptr) << error;
        // The child must start while the mapping exists. The parent's own mapping ends with this
        // block, so the child is then the remaining holder, and the registry's message names its
        // pid.
        holder.emplace();
        ASSERT_TRUE (holder->started());
    }

    corvane::test::ScopedLogCapture log;
    SessionRegistry registry (file, {});
    EXPECT_FALSE (registry.isOpen());
    EXPECT_EQ (log.count ("still in use by process " + juce::String (holder->getPid())), 1);
    EXPECT_EQ (log.count ("Recreating the file now."), 0);
    EXPECT_EQ (wordAt (readWholeFile (file), 4), 21u) << "the old file must stay as it is";

    // Still in use: operations answer as closed, and the explanation is not repeated.
    EXPECT_EQ (registry.claimMasterSlot ({}, "token").status, SessionRegistry::claimFailed);
    EXPECT_EQ (log.count ("still in use by process"), 1);

    holder->end();

    // The next locked operation retries the open, replaces the file and works.
    const auto claim = registry.claimMasterSlot ({}, "token");
    EXPECT_EQ (claim.status, SessionRegistry::claimedFreeSlot);
    EXPECT_TRUE (registry.isOpen());
    EXPECT_EQ (log.count ("found registry layout v21"), 1);
    EXPECT_EQ (wordAt (readWholeFile (file), 4), 22u);
}

TEST (SessionRegistryFile, AHandleWhoseFolderCannotBeMadeAnswersEveryOperationAsClosed)
{
    // A plain file stands where the parent folder is needed, so no directory can be made at that
    // path and the open fails whatever the user's rights.
    const auto blocker = corvane::test::processTestHome().getNonexistentChildFile ("blocker", "");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));
    const auto file = blocker.getChildFile ("registry.dat");

    SessionRegistry registry (file, {});
    EXPECT_FALSE (registry.isOpen());

    SessionRegistry::ReceiverInfo info;
    EXPECT_EQ (registry.claimMasterSlot ({}, "t").status, SessionRegistry::claimFailed);
    EXPECT_FALSE (registry.getReceiverInfo (0, info));
    EXPECT_FALSE (registry.claimMaintenanceOwnership ("t"));
    EXPECT_EQ (registry.countOtherLiveMasters ("t"), 0);
    EXPECT_EQ (registry.findBoundReceiverSlot ("u", "k"), -1);
    EXPECT_TRUE (registry.listBoundReceivers ("k").empty());
    EXPECT_EQ (registry.describeSlots ("k"), "registry=null");
    EXPECT_EQ (registry.stageLocalCommand (0, 1, "u", "k", 5, {}), 0);
    EXPECT_EQ (registry.getLibraryChangeCounter(), 0u);
    // These two calls return nothing; on a closed handle it is enough that they neither crash nor
    // create the file.
    registry.incrementLibraryChangeCounter();
    registry.cleanupDead();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (blocker.loadFileAsString(), "a file where the folder should be");
}

TEST (SessionRegistryFile, FixedStringsAreTruncatedOnCharacterBoundariesAndZeroFilled)
{
    char field[8];
    // Non-zero filler makes the zero fill visible: bytes 3 to 7 must be overwritten after "abc".
    std::memset (field, 'x', sizeof (field));

    SessionRegistry::writeFixedString (field, sizeof (field), "abc");
    EXPECT_EQ (SessionRegistry::readFixedString (field, sizeof (field)), "abc");
    for (size_t i = 3; i < sizeof (field); ++i)
        EXPECT_EQ (field[i], 0);

    SessionRegistry::writeFixedString (field, sizeof (field), "abcdefghij");
    EXPECT_EQ (SessionRegistry::readFixedString (field, sizeof (field)), "abcdefg");
    EXPECT_EQ (field[7], 0);

    // "abcdé" is 6 bytes; one more 2-byte character would straddle the limit.
    SessionRegistry::writeFixedString (field, sizeof (field), juce::String::fromUTF8 ("abcde\xc3\xa9\xc3\xa9"));
    // Five letters and one é take 7 bytes, which fills the field up to its terminator; the second
    // é would need 9, so it is dropped whole rather than cut.
    EXPECT_EQ (SessionRegistry::readFixedString (field, sizeof (field)), juce::String::fromUTF8 ("abcde\xc3\xa9"));

    // A field without a terminator, or with invalid UTF-8, cannot overrun or crash.
    std::memset (field, 'y', sizeof (field));
    EXPECT_EQ (SessionRegistry::readFixedString (field, sizeof (field)), "yyyyyyyy");
    field[0] = static_cast<char> (0xC3);
    field[1] = 0;
    // 0xC3 opens a two-byte sequence that the zero cuts short, so the text is invalid and reads as
    // empty.
    EXPECT_EQ (SessionRegistry::readFixedString (field, sizeof (field)), "");
}
