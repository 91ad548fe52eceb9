/*
 * Checks how a path is matched to the mount that holds it, and how the type of that mount decides
 * between local and network. The lookup tests feed a fixed table, so their answers do not depend
 * on the machine, and the type tests pass names and numbers straight in. The last two tests ask
 * about real paths, so they depend on where the test home lies and on what statfs reports for
 * /dev/shm and /proc.
 */
#include "platform/files/NetworkPath.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/vfs.h>

using namespace corvane::platform;

namespace
{
// Lines in the format of /proc/self/mountinfo: the fifth field is the mount point and the type
// follows the lone "-". The optional fields before the dash may be missing, so the type has no
// fixed column. "\\040" is an escaped space, and the last line is no mount and must be skipped.
const char* const mountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:35 / /mnt/nas rw,relatime shared:20 - nfs4 server:/export rw,vers=4.2\n"
    "41 40 0:36 / /mnt/nas/music\\040share rw - cifs //box/music rw\n"
    "42 22 8:17 / /media/usb rw - fuseblk /dev/sdb1 rw\n"
    "43 22 0:50 / /home/u/remote rw - fuse.sshfs u@host: rw\n"
    "garbage line\n";
} // namespace

TEST (NetworkPath, theLongestMountHoldingThePathDecides)
{
    struct Case
    {
        const char* path;
        const char* mountPoint;
        const char* type;
    };
    // "/mnt/nas" is a textual prefix of "/mnt/nasty/c.mid", but the next character is "t" and not
    // a separator, so that path falls back to "/" and ext4. The share path lies below "/",
    // "/mnt/nas" and the share itself, and the longest of the three wins.
    for (const auto& c : { Case { "/mnt/nas/a.mid", "/mnt/nas", "nfs4" },
                           Case { "/mnt/nas/music share/x/b.mid", "/mnt/nas/music share", "cifs" },
                           Case { "/mnt/nasty/c.mid", "/", "ext4" },
                           Case { "/mnt/nas", "/mnt/nas", "nfs4" },
                           Case { "/home/u/remote/d.mid", "/home/u/remote", "fuse.sshfs" } })
    {
        const auto mount = NetworkPath::findMount (mountInfo, c.path);
        EXPECT_EQ (mount.mountPoint, juce::String (c.mountPoint)) << c.path;
        EXPECT_EQ (mount.type, juce::String (c.type)) << c.path;
    }
}

TEST (NetworkPath, fileSystemTypesOfOtherMachinesCountAsNetwork)
{
    EXPECT_TRUE (NetworkPath::isNetworkFileSystemType (0x6969, "nfs"));
    EXPECT_TRUE (NetworkPath::isNetworkFileSystemType (0xFF534D42, "cifs"));
    EXPECT_TRUE (NetworkPath::isNetworkFileSystemType (0xFE534D42, "smb3"));
    // This row and the next pass the same number, so the type name has to decide: "fuse.sshfs" is
    // a network mount, "fuseblk" is not.
    EXPECT_TRUE (NetworkPath::isNetworkFileSystemType (0x65735546, "fuse.sshfs"));
    EXPECT_FALSE (NetworkPath::isNetworkFileSystemType (0x65735546, "fuseblk"));
    EXPECT_FALSE (NetworkPath::isNetworkFileSystemType (0xEF53, "ext4"));
    EXPECT_FALSE (NetworkPath::isNetworkFileSystemType (0x01021994, "tmpfs"));
}

TEST (NetworkPath, theMountTypeAloneGivesTheSameAnswerAsTheFileSystemType)
{
    struct Case { const char* type; juce::int64 fsType; bool network; };
    for (const auto& c : { Case { "nfs4", 0x6969, true },
                           Case { "cifs", 0xFF534D42, true },
                           Case { "smb3", 0xFE534D42, true },
                           Case { "9p", 0x01021997, true },
                           Case { "fuse.sshfs", 0x65735546, true },
                           // A GlusterFS volume is a FUSE mount; davfs2 runs through FUSE or Coda.
                           Case { "glusterfs", 0x65735546, true },
                           Case { "davfs", 0x73757245, true },
                           Case { "fuseblk", 0x65735546, false },
                           Case { "fuse.portal", 0x65735546, false },
                           Case { "fusectl", 0x65735543, false },
                           Case { "ext4", 0xEF53, false },
                           Case { "tmpfs", 0x01021994, false } })
    {
        EXPECT_EQ (NetworkPath::isNetworkMountType (c.type), c.network) << c.type;
        EXPECT_EQ (NetworkPath::isNetworkFileSystemType (c.fsType, c.type), c.network) << c.type;
    }
}

TEST (NetworkPath, mountsReadOnceAnswerLikeTheTextAndAMountOverAnotherWins)
{
    const auto mounts = NetworkPath::readMounts (mountInfo);
    // Six lines give five mounts, because the garbage line is dropped.
    ASSERT_EQ (mounts.size(), 5u);
    // The lookup compares a path only with the points of its first component
    // and "/": paths on, beside and between the mounts, at the root and
    // relative ones must still find what the text's scan finds.
    for (const auto* path : { "/mnt/nas/music share/x/b.mid", "/mnt/nasty/c.mid", "/home/u/remote/d.mid", "/mnt", "/mnt/",
                              "/mnt/nas/", "/", "/media/usbkey/a.mid", "/media/usb", "/home/u/remotely/e.mid", "/home",
                              "relative/mnt/nas", "" })
        EXPECT_EQ (NetworkPath::findMount (mounts, path).mountPoint, NetworkPath::findMount (mountInfo, path).mountPoint) << path;

    // The added line mounts ext4 on the point that already carries nfs4. Both points are equally
    // long, so the later line has to win the tie, in the text scan and in the list alike.
    const juce::String over = juce::String (mountInfo) + "50 22 0:60 / /mnt/nas rw - ext4 /dev/sdc1 rw\n";
    EXPECT_EQ (NetworkPath::findMount (over, "/mnt/nas/a.mid").type, "ext4");
    EXPECT_EQ (NetworkPath::findMount (NetworkPath::readMounts (over), "/mnt/nas/a.mid").type, "ext4");
}

TEST (NetworkPath, localAndRelativePathsAreNotNetworkPaths)
{
    EXPECT_FALSE (NetworkPath::isNetworkPath (corvane::test::processTestHome().getFullPathName()));
    EXPECT_FALSE (NetworkPath::isNetworkPath ("relative/a.mid"));
    EXPECT_FALSE (NetworkPath::isNetworkPath ({}));
}

TEST (NetworkPath, aLocalDiskAndMemoryAreServedByTheKernelAndOnlyMemoryIsMemory)
{
    // /proc is served by the kernel from memory but is no tmpfs; /dev/shm is
    // the tmpfs every Linux system mounts; the test home lies on a local
    // disk or a tmpfs, never on a network.
    const auto home = corvane::test::processTestHome().getFullPathName();
    EXPECT_TRUE (NetworkPath::isKernelLocalPath (home));
    EXPECT_FALSE (NetworkPath::isKernelLocalPath ("relative/a.mid"));
    EXPECT_FALSE (NetworkPath::isMemoryPath ({}));

    struct statfs shm {};
    // The expectations inside hold just where /dev/shm really is a tmpfs, so its type is checked
    // first. The test does not create a.mid, so the answer must not need the file to exist.
    if (::statfs ("/dev/shm", &shm) == 0 && (juce::uint32) shm.f_type == 0x01021994)
    {
        EXPECT_TRUE (NetworkPath::isMemoryPath ("/dev/shm/a.mid"));
        EXPECT_TRUE (NetworkPath::isKernelLocalPath ("/dev/shm/a.mid"));
    }
    struct statfs proc {};
    if (::statfs ("/proc", &proc) == 0)
    {
        EXPECT_FALSE (NetworkPath::isMemoryPath ("/proc/self/status"));
    }
}
