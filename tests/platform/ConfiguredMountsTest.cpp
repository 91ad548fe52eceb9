#include "platform/ConfiguredMounts.h"

#include <gtest/gtest.h>

using corvane::platform::ConfiguredMounts;

namespace
{
const char* const fstab =
    "# <file system> <mount point> <type> <options> <dump> <pass>\n"
    "UUID=1111 /               ext4  errors=remount-ro 0 1\n"
    "UUID=2222 none            swap  sw 0 0\n"
    "UUID=3333 /mnt/usb        ext4  nofail,noauto 0 2\n"
    "server:/export /mnt/nas/  nfs4  nofail 0 0\n"
    "//box/music /mnt/nas/music\\040share cifs nofail 0 0\n"
    "\t/dev/sdc1\t/srv/data\text4\tdefaults\t0\t2\n";

// The root, the NFS export and /srv/data are mounted; the USB drive and the
// CIFS share inside the NFS export are not.
const char* const mountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:35 / /mnt/nas rw,relatime shared:20 - nfs4 server:/export rw\n"
    "44 22 8:33 / /srv/data rw - ext4 /dev/sdc1 rw\n";
} // namespace

TEST (ConfiguredMounts, aFolderOnAConfiguredDriveThatIsNotMountedIsRecognised)
{
    struct Case
    {
        const char* path;
        bool unmounted;
    };
    for (const auto& c : { Case { "/mnt/usb/music", true },
                           Case { "/mnt/usb", true },
                           Case { "/mnt/nas/music share/loops", true },   // the longest configured point decides
                           Case { "/mnt/nas/other", false },
                           Case { "/srv/data/midi", false },
                           Case { "/mnt/usbstick/music", false },         // a prefix of a name is not a parent
                           Case { "/home/u/music", false },               // only "/" holds it
                           Case { "relative/music", false } })
    {
        EXPECT_EQ (ConfiguredMounts::isBelowUnmountedMountPoint (c.path, fstab, mountInfo), c.unmounted) << c.path;
    }
}

TEST (ConfiguredMounts, withoutAMountTableNothingCountsAsUnmounted)
{
    EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint ("/mnt/usb/music", fstab, {}));
    EXPECT_FALSE (ConfiguredMounts::isBelowUnmountedMountPoint ("/mnt/usb/music", {}, mountInfo));
}
