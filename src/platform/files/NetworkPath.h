#pragma once

// Whether a path lies on a file system that reaches another machine (NFS,
// SMB/CIFS, 9p, AFS, Ceph, sshfs and other FUSE mounts, ...). Reads there may
// stall for seconds and directory listings may come back incomplete, so the
// scanner gives such files a longer read deadline and guards deletions.
//
// The answer is decided per mount: the mount holding the path is found in the
// mount table (/proc/self/mountinfo, which never touches the file system
// itself), its type is read once with statfs (f_type) and the answer is
// cached for the life of the process. A probe that takes 20 ms or more is
// logged as "[timing] drive-probe <mount point> <ms> ms". Any thread.

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane::platform
{
struct NetworkPath
{
    /** True for an absolute path on a network file system; false for local
        ones, for relative or empty paths and when nothing can be learnt. */
    static bool isNetworkPath (const juce::String& path);

    /** True for an absolute path on a file system the kernel serves itself
        from a local device or memory: neither a network one nor any FUSE
        mount, whose daemon an open must wait for. Such a file, once its
        bytes are in the page cache, reads without waiting on anything. */
    static bool isKernelLocalPath (const juce::String& path);

    /** True for an absolute path on a file system held in memory (tmpfs,
        ramfs): reading it never waits for a device. */
    static bool isMemoryPath (const juce::String& path);

    /** Whether a statfs f_type names a network file system. FUSE counts as
        network unless the mount table calls it "fuseblk" (a local disk) or
        "fuse.portal" (the desktop's document portal over local files). */
    static bool isNetworkFileSystemType (juce::int64 fsType, const juce::String& mountTableType);

    /** The same answer from the mount-table type alone, for callers that
        must not statfs ("nfs4", "cifs", "fuse.sshfs", ...). */
    static bool isNetworkMountType (const juce::String& mountTableType);

    /** The mount point of an absolute path by the longest matching mount in
        the given mountinfo text (escapes such as "\040" decoded), with its
        mount-table type; "/" when nothing matches. Exposed for tests. */
    struct Mount
    {
        juce::String mountPoint;
        juce::String type;
    };
    static Mount findMount (const juce::String& mountInfoText, const juce::String& absolutePath);

    /** The mounts of a mountinfo text in table order, for answering many
        paths from one reading. */
    static std::vector<Mount> readMounts (const juce::String& mountInfoText);

    /** findMount over mounts read before; of two equal mount points the later
        (mounted over the other) wins. */
    static Mount findMount (const std::vector<Mount>& mounts, const juce::String& absolutePath);
};
} // namespace corvane::platform
