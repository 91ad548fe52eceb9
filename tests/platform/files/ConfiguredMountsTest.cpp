#include "platform/files/ConfiguredMounts.h"
#include "platform/files/NetworkPath.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using corvane::platform::ConfiguredMounts;

namespace
{
/** Mount points in a temporary folder: "usb" (empty, not mounted), "nas"
    (mounted), "nas/music share" (empty, not mounted), "data" (not mounted
    but holding files: a plain folder). */
struct MountFixture
{
    MountFixture()
    {
        base = corvane::test::processTestHome().getChildFile ("mounts")
                   .getNonexistentChildFile ("case", {}, false);
        for (auto* name : { "usb", "nas/music share", "data/midi" })
            base.getChildFile (name).createDirectory();

        const auto p = base.getFullPathName();
        fstab = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                "UUID=1111 /  ext4  errors=remount-ro 0 1\n"
                "UUID=2222 none  swap  sw 0 0\n"
                "UUID=3333 " + p + "/usb  ext4  nofail,noauto 0 2\n"
                "server:/export " + p + "/nas/  nfs4  nofail 0 0\n"
                "//box/music " + p + "/nas/music\\040share cifs nofail 0 0\n"
                "\t/dev/sdc1\t" + p + "/data\text4\tnoauto\t0\t2\n";
        mountInfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                    "40 22 0:35 / " + p + "/nas rw,relatime shared:20 - nfs4 server:/export rw\n";
    }

    juce::File base;
    juce::String fstab, mountInfo;
};
} // namespace

TEST (ConfiguredMounts, theEmptyPointOfAConfiguredDriveThatIsNotMountedIsRecognised)
{
    MountFixture m;
    const auto p = m.base.getFullPathName();
    struct Case
    {
        juce::String path;
        bool unmounted;
    };
    for (const auto& c : { Case { p + "/usb", true },
                           Case { p + "/usb/music", true },
                           Case { p + "/nas/music share", true },   // the longest configured point decides
                           Case { p + "/nas/other", false },        // mounted
                           Case { p + "/data/midi", false },        // not mounted, but a folder in use
                           Case { p + "/usbstick/music", false },   // a prefix of a name is not a parent
                           Case { "/home/u/music", false },         // only "/" holds it
                           Case { "relative/music", false } })
    {
        EXPECT_EQ (ConfiguredMounts::isBelowUnmountedMountPoint (c.path, m.fstab, m.mountInfo), c.unmounted) << c.path;
    }

    m.base.getChildFile ("usb/.hidden").create();
    EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint (p + "/usb", m.fstab, m.mountInfo))
        << "any entry, hidden ones too, makes it a folder in use";
}

TEST (ConfiguredMounts, withoutBothTablesNothingCountsAsUnmounted)
{
    MountFixture m;
    const auto usb = m.base.getChildFile ("usb").getFullPathName();
    EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint (usb, m.fstab, {}));
    EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint (usb, {}, m.mountInfo));
}

TEST (ConfiguredMounts, missingDrivesInsideAFolderAreListedButMountedOrUsedOnesAreNot)
{
    // Inside the fixture: "usb" and "nas/music share" are empty and not
    // mounted, "nas" is mounted, "data" holds files; "gone" was never made.
    MountFixture m;
    const auto p = m.base.getFullPathName();
    const auto fstab = m.fstab + "UUID=4444 " + p + "/gone ext4 nofail 0 2\n";

    struct Case
    {
        juce::String folder;
        juce::StringArray missing;
    };
    for (const auto& c : { Case { p, { p + "/usb", p + "/nas/music share", p + "/gone" } },
                           Case { p + "/", { p + "/usb", p + "/nas/music share", p + "/gone" } },
                           Case { p + "/nas", { p + "/nas/music share" } },
                           Case { p + "/usb", {} },                  // the folder's own point is not inside it
                           Case { p + "/us", {} },                   // a prefix of a name is not a parent
                           Case { "relative", {} } })
    {
        auto found = ConfiguredMounts::unmountedPointsBelow (c.folder, fstab, m.mountInfo);
        found.sort (false);
        auto expected = c.missing;
        expected.sort (false);
        EXPECT_EQ (found, expected) << c.folder;
    }
    EXPECT_TRUE (ConfiguredMounts::unmountedPointsBelow (p, fstab, {}).isEmpty());
}

TEST (ConfiguredMounts, aMountPointThatDecodesToBytesThatAreNotUtf8HoldsNoPathOfOurs)
{
    using corvane::platform::NetworkPath;
    struct Case
    {
        const char* field;
        const char* decoded;   // nullptr: no usable point
    };
    const Case cases[] = {
        { "/media/music\\040share", "/media/music share" },
        { "/media/back\\134slash\\011tab", "/media/back\\slash\ttab" },
        { "/media/caf\\303\\251", "/media/caf\xc3\xa9" },     // é escaped byte by byte
        { "/media/caf\xc3\xa9", "/media/caf\xc3\xa9" },         // and written as it is
        { "/media/./usb\\257", nullptr },                       // a lone continuation byte
        { "/media/b\\335d//s", nullptr },                       // a lead byte without its end
        { "/mnt/x\\342", nullptr },                             // a lead byte at the very end
        { "/media/short\\04", "/media/short\\04" },             // not an escape
    };
    for (const auto& c : cases)
        EXPECT_EQ (NetworkPath::decodeMountPoint (juce::String::fromUTF8 (c.field)),
                   c.decoded != nullptr ? juce::String::fromUTF8 (c.decoded) : juce::String())
            << c.field;

    // A line of a table in a legacy code page is read as Latin-1; the lines
    // around it keep their UTF-8.
    const char table[] = "a /m/caf\xc3\xa9 ext4\nb /m/caf\xe9 ext4\nc /m/x ext4";
    EXPECT_EQ (NetworkPath::mountTableFromBytes (table, sizeof (table) - 1),
               juce::String::fromUTF8 ("a /m/caf\xc3\xa9 ext4\nb /m/caf\xc3\xa9 ext4\nc /m/x ext4"));
}

TEST (ConfiguredMounts, everyMountTableTheFuzzingFoundIsAnsweredWithoutACrashOrAHang)
{
    // Each input holds the text of /etc/fstab, one line of
    // /proc/self/mountinfo and a watched folder, separated by zero bytes.
    // An fstab mount point whose escape decoded to bytes that are not UTF-8
    // crashed JUCE's path handling, looped in it for ever, or was read past
    // its end.
    using corvane::platform::NetworkPath;
    const auto found = corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "mounts__*");
    ASSERT_EQ (found.size(), 3);
    for (const auto& file : found)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFileName();
        std::vector<juce::String> texts;
        const auto* data = static_cast<const char*> (bytes.getData());
        for (size_t start = 0; start <= bytes.getSize() && texts.size() < 3;)
        {
            const auto* zero = static_cast<const char*> (std::memchr (data + start, 0, bytes.getSize() - start));
            const auto end = zero != nullptr ? (size_t) (zero - data) : bytes.getSize();
            texts.push_back (NetworkPath::mountTableFromBytes (data + start, end - start));
            start = end + 1;
        }
        texts.resize (3);
        const auto& folder = texts[2].isNotEmpty() && texts[2].startsWithChar ('/') ? texts[2] : juce::String ("/media");
        EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint (folder, texts[0], texts[1])) << file.getFileName();
        EXPECT_TRUE (ConfiguredMounts::unmountedPointsBelow (folder, texts[0], texts[1]).isEmpty()) << file.getFileName();
        EXPECT_EQ (NetworkPath::findMount (texts[1], folder).mountPoint.isEmpty(), false) << file.getFileName();
    }
}
