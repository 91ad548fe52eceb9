/*
 * Removes a file, link or folder tree by working from open folder descriptors and single names
 * rather than full paths. The entry function splits the path into a parent folder and a last name;
 * a recursive helper then empties folders depth first and removes each one once it is empty. A
 * failure is passed up as false, but the remaining siblings are still removed.
 */
#include "platform/files/TreeRemoval.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
// Each level keeps one folder descriptor open, so this bounds descriptors as well as recursion.
// The starting entry has depth 0; a folder at depth 64 is refused, while a file there is still
// unlinked.
constexpr int maxTreeDepth = 64;

bool removeEntryAt (int parent, const char* name, int depth)
{
    struct stat own {};
    if (::fstatat (parent, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;

    if (! S_ISDIR (own.st_mode))
        return ::unlinkat (parent, name, 0) == 0 || errno == ENOENT;

    if (depth >= maxTreeDepth)
        return false;

    // O_NOFOLLOW: a folder replaced by a link since the look above is not
    // entered; the link then stays and the removal reports failure.
    const int descriptor = ::openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;

    // Device and inode must match the first look, otherwise another folder has taken the name and
    // its contents are left alone.
    struct stat opened {};
    if (::fstat (descriptor, &opened) != 0 || opened.st_dev != own.st_dev || opened.st_ino != own.st_ino)
    {
        ::close (descriptor);
        return false;
    }

    DIR* folder = ::fdopendir (descriptor);
    if (folder == nullptr)
    {
        ::close (descriptor);
        return false;
    }

    // The names are read first and removed afterwards: readdir's view of a
    // folder that changes under it is unspecified.
    std::vector<std::string> names;
    bool listed = true;
    for (;;)
    {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const auto* entry = ::readdir (folder);
        if (entry == nullptr)
        {
            listed = errno == 0;
            break;
        }
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            names.emplace_back (entry->d_name);
    }

    bool emptied = listed;
    // This descriptor belongs to the stream, so closedir has to wait until the children are done.
    const int inside = ::dirfd (folder);
    for (const auto& child : names)
        emptied = removeEntryAt (inside, child.c_str(), depth + 1) && emptied;
    ::closedir (folder);

    if (! emptied)
        return false;
    return ::unlinkat (parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}
} // namespace

bool removeTreeWithoutFollowingLinks (const std::string& path)
{
    if (path.empty())
        return false;

    const auto last = path.find_last_not_of ('/');
    if (last == std::string::npos)
        return false;   // "/" itself
    // For example "/a/b//" becomes "b" in "/a", "/a" becomes "a" in "/", and a bare "a" is looked
    // up in ".".
    const auto trimmed = path.substr (0, last + 1);
    const auto slash = trimmed.find_last_of ('/');
    const auto name = slash == std::string::npos ? trimmed : trimmed.substr (slash + 1);
    if (name == "." || name == "..")
        return false;
    auto parentPath = slash == std::string::npos ? std::string (".") : trimmed.substr (0, slash);
    if (parentPath.empty())
        parentPath = "/";

    const int parent = ::open (parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeEntryAt (parent, name.c_str(), 0);
    ::close (parent);
    return removed;
}
} // namespace corvane::platform
