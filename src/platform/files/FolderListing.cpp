#include "platform/files/FolderListing.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::platform
{
FolderListing listFolder (const std::string& path)
{
    FolderListing listing;
    DIR* folder = ::opendir (path.c_str());
    if (folder == nullptr)
    {
        listing.error = errno;
        return listing;
    }

    const int descriptor = ::dirfd (folder);

    // A folder that may be read but not entered (r--) still lists its
    // names, but nothing below it can be looked at or opened: it counts as
    // a folder that cannot be read, not as one whose entries vanished.
    struct stat self {};
    if (::fstatat (descriptor, ".", &self, 0) != 0)
    {
        listing.error = errno;
        ::closedir (folder);
        return listing;
    }

    for (;;)
    {
        errno = 0;
        const auto* entry = ::readdir (folder);
        if (entry == nullptr)
        {
            listing.error = errno;
            break;
        }

        const char* name = entry->d_name;
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        FolderEntry item;
        item.name = name;

        // Only folders and links need a look at the inode: the type in the
        // entry says "regular file" for nearly everything a walk meets.
        auto type = entry->d_type;
        if (type == DT_UNKNOWN)
        {
            struct stat own {};
            if (::fstatat (descriptor, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR (own.st_mode) ? DT_DIR : S_ISLNK (own.st_mode) ? DT_LNK : DT_REG;
        }

        if (type == DT_DIR || type == DT_LNK)
        {
            struct stat target {};
            const bool targetExists = ::fstatat (descriptor, name, &target, 0) == 0;
            if (targetExists && S_ISDIR (target.st_mode))
                item.kind = type == DT_DIR ? FolderEntry::Kind::folder : FolderEntry::Kind::linkToFolder;
            else if (type == DT_DIR)
                continue; // removed since it was listed
            else
                item.kind = FolderEntry::Kind::linkToOther;
            if (targetExists)
            {
                item.device = (juce::uint64) target.st_dev;
                item.inode = (juce::uint64) target.st_ino;
            }
        }
        listing.entries.push_back (std::move (item));
    }

    ::closedir (folder);
    return listing;
}
} // namespace corvane::platform
