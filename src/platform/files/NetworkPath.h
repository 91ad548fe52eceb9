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

#include <string>
#include <unordered_map>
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

    /** A mount table (/etc/fstab, /proc/self/mountinfo) as text, each line
        through ExternalText: a line that is not UTF-8 (a name in a legacy
        code page) is read as Latin-1 instead of travelling on as bytes that
        are not UTF-8, and leaves the other lines as they are. */
    static juce::String mountTableFromBytes (const void* bytes, size_t size);

    /** mountTableFromBytes of a table file; files of /proc report no size,
        so the whole stream is read. Empty when it cannot be read. */
    static juce::String readMountTable (const juce::File& table);

    /** A mount point as both tables write it, with blanks, tabs, newlines,
        backslashes (and in fstab any byte) as "\" and three octal digits,
        decoded. Empty when the decoded bytes are not UTF-8: no path the
        system keeps as text lies at or below such a point. */
    static juce::String decodeMountPoint (const juce::String& field);

    /** The text of /proc/self/mountinfo, read again when the last reading is
        older than two seconds (the same reading isNetworkPath uses). */
    static juce::String currentMountInfo();

    /** The mounts of a mountinfo text in table order, for answering many
        paths from one reading. */
    static std::vector<Mount> readMounts (const juce::String& mountInfoText);

    /** findMount over mounts read before; of two equal mount points the later
        (mounted over the other) wins. */
    static Mount findMount (const std::vector<Mount>& mounts, const juce::String& absolutePath);

    /** findMount for many paths over one table (a tree of thousands of
        watched folders): the points are read once, not for every path. */
    class MountLookup
    {
    public:
        explicit MountLookup (std::vector<Mount> mounts);

        /** The index in mounts() of the mount the path lies on; -1 when
            none holds it. */
        int indexOf (const juce::String& absolutePath) const;
        const std::vector<Mount>& mounts() const noexcept { return table; }

    private:
        std::vector<Mount> table;
        std::vector<std::string> points;
        // A mount can hold a path only when its point is "/" or starts with
        // the path's first component: the indices of each kind, in table
        // order, so that a path is compared with a few points, not all.
        std::vector<int> rootMounts;
        std::unordered_map<std::string, std::vector<int>> mountsByFirstComponent;
    };
};
} // namespace corvane::platform
