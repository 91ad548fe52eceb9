#include "library/service/MidiFileWalk.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace
{
constexpr const char* fileNameNotUtf8 = "file name is not valid UTF-8; rename it to add it to the library";
constexpr const char* folderNameNotUtf8 = "folder name is not valid UTF-8; rename it to add its files to the library";

/** Length of the valid UTF-8 sequence that starts at i, or 0. */
size_t validSequenceAt (std::string_view s, size_t i)
{
    const auto lead = (unsigned char) s[i];
    if (lead < 0x80)
        return 1;

    auto continues = [&] (size_t k, unsigned char low = 0x80, unsigned char high = 0xbf)
    {
        if (i + k >= s.size())
            return false;
        const auto b = (unsigned char) s[i + k];
        return b >= low && b <= high;
    };

    if (lead >= 0xc2 && lead <= 0xdf)
        return continues (1) ? 2 : 0;
    if (lead == 0xe0)
        return continues (1, 0xa0) && continues (2) ? 3 : 0;                // no overlong forms
    if (lead == 0xed)
        return continues (1, 0x80, 0x9f) && continues (2) ? 3 : 0;          // no surrogates
    if (lead >= 0xe1 && lead <= 0xef)
        return continues (1) && continues (2) ? 3 : 0;
    if (lead == 0xf0)
        return continues (1, 0x90) && continues (2) && continues (3) ? 4 : 0;
    if (lead >= 0xf1 && lead <= 0xf3)
        return continues (1) && continues (2) && continues (3) ? 4 : 0;
    if (lead == 0xf4)
        return continues (1, 0x80, 0x8f) && continues (2) && continues (3) ? 4 : 0; // at most U+10FFFF
    return 0;
}

bool equalsIgnoringAsciiCase (std::string_view a, std::string_view lowerCase)
{
    if (a.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        auto c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

std::string childPath (const std::string& folder, const std::string& name)
{
    std::string path;
    path.reserve (folder.size() + 1 + name.size());
    path += folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

/** The path with every link and "." or ".." resolved; empty when it cannot be. */
std::string resolvedPath (const std::string& path)
{
    char resolved[PATH_MAX] {};
    if (::realpath (path.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}

bool liesUnder (const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return path.size() > 1 && path.front() == '/';
    return path.size() > folder.size() && path.compare (0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

/** Why a link the listing could not follow leads nowhere. */
juce::String unfollowedLinkReason (const std::string& path)
{
    struct stat target {};
    if (::stat (path.c_str(), &target) == 0)
        return "a link whose target cannot be told";   // back meanwhile
    if (errno == ELOOP)
        return "a loop of links: following it leads back to itself";
    if (errno == ENOENT)
        return "a link whose target does not exist";
    return "a link whose target cannot be reached: " + corvane::platform::systemErrorText (errno);
}

/** Longer paths cannot be opened by name (PATH_MAX counts the final zero). */
bool isBeyondPathLimit (const std::string& path)
{
    return path.size() >= (size_t) PATH_MAX;
}
} // namespace

bool isValidUtf8 (std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto length = validSequenceAt (bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String displayablePath (std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve (bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();)
    {
        if (const auto length = validSequenceAt (bytes, i); length > 0)
        {
            shown.append (bytes.data() + i, length);
            i += length;
            continue;
        }
        const auto b = (unsigned char) bytes[i++];
        shown += "\\x";
        shown += hex[b >> 4];
        shown += hex[b & 15];
    }
    return juce::String::fromUTF8 (shown.data(), (int) shown.size());
}

bool isMidiFileNameBytes (std::string_view pathBytes)
{
    const auto dot = pathBytes.rfind ('.');
    const auto slash = pathBytes.rfind ('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;

    const auto extension = pathBytes.substr (dot);
    return equalsIgnoringAsciiCase (extension, ".mid") || equalsIgnoringAsciiCase (extension, ".midi")
           || equalsIgnoringAsciiCase (extension, ".smf") || equalsIgnoringAsciiCase (extension, ".kar");
}

bool isMidiFileName (const juce::String& path)
{
    // The stored bytes, not JUCE's character positions: those are counted
    // differently by its searching and by its stepping when the bytes are
    // not valid UTF-8, which cut the wrong extension out of such names.
    return isMidiFileNameBytes (path.toRawUTF8());
}

MidiFileWalkResult walkMidiFolder (const juce::String& root, const std::function<bool()>& isCancelled,
                                   const FolderLister& lister, const std::vector<juce::String>& watchedRoots)
{
    MidiFileWalkResult result;
    if (root.isEmpty() || ! juce::File::isAbsolutePath (root))
        return result;

    const auto rootPath = juce::File (root).getFullPathName().toStdString();
    struct stat rootInfo {};
    if (::stat (rootPath.c_str(), &rootInfo) != 0 || ! S_ISDIR (rootInfo.st_mode))
        return result;

    const auto list = lister ? lister : FolderLister (corvane::platform::listFolder);
    auto stop = [&]
    {
        if (isCancelled && isCancelled())
        {
            result = {};
            result.cancelled = true;
            return true;
        }
        return false;
    };
    auto problem = [&result] (MidiFileWalkProblem::Kind kind, const std::string& path, const juce::String& reason)
    {
        result.problems.push_back ({ kind, displayablePath (path), reason });
    };

    using Identity = std::pair<juce::uint64, juce::uint64>;
    struct Folder
    {
        std::string path;
        bool utf8 = true;       // the whole path is valid UTF-8
        Identity identity;
    };

    // A folder reachable both directly and through a link is listed once. Which
    // path it is listed under must not change between scans, or its rows would be
    // deleted and added again (losing the user's ratings and notes): the real
    // tree is walked first, in name order, and links are followed only after it,
    // also in name order. A folder in the tree then always keeps its own path.
    std::set<Identity> visited;
    std::vector<Folder> stack, links, fileLinks;
    const Identity rootIdentity { (juce::uint64) rootInfo.st_dev, (juce::uint64) rootInfo.st_ino };
    visited.insert (rootIdentity);
    stack.push_back ({ rootPath, isValidUtf8 (rootPath), rootIdentity });

    while (! stack.empty() || ! links.empty())
    {
        if (stop())
            return result;

        if (stack.empty())
        {
            auto link = std::move (links.front());
            links.erase (links.begin());
            if (visited.insert (link.identity).second)
                stack.push_back (std::move (link));
            continue;
        }

        const auto folder = std::move (stack.back());
        stack.pop_back();

        auto listing = list (folder.path);
        if (listing.error == ENAMETOOLONG)
            problem (MidiFileWalkProblem::Kind::pathTooLong, folder.path, "path is longer than the system allows");
        else if (listing.error != 0 && listing.error != ENOENT && listing.error != ENOTDIR) // gone meanwhile: nothing to say
            problem (MidiFileWalkProblem::Kind::unreadableFolder, folder.path,
                     "folder cannot be read: " + corvane::platform::systemErrorText (listing.error));

        // What was listed before a read error is used all the same.
        auto& entries = listing.entries;
        std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });

        std::vector<Folder> subfolders;
        for (const auto& entry : entries)
        {
            if (stop())
                return result;

            using Kind = corvane::platform::FolderEntry::Kind;
            auto path = childPath (folder.path, entry.name);
            const bool utf8 = folder.utf8 && isValidUtf8 (entry.name);

            if (entry.kind == Kind::folder || entry.kind == Kind::linkToFolder)
            {
                if (isBeyondPathLimit (path))
                {
                    problem (MidiFileWalkProblem::Kind::pathTooLong, path, "path is longer than the system allows");
                    continue;
                }
                Folder child { std::move (path), utf8, { entry.device, entry.inode } };
                if (entry.kind == Kind::linkToFolder)
                    links.push_back (std::move (child));
                else if (visited.insert (child.identity).second)
                    subfolders.push_back (std::move (child));
                continue;
            }

            const bool leadsNowhere = entry.kind == Kind::linkToOther && entry.device == 0 && entry.inode == 0;
            if (! isMidiFileNameBytes (entry.name) || entry.name.rfind ("._", 0) == 0)
            {
                // It may have led to a folder of MIDI files: missing from
                // the library, they would otherwise be missing unsaid.
                if (leadsNowhere && ! isBeyondPathLimit (path))
                    problem (MidiFileWalkProblem::Kind::unfollowedLink, path, unfollowedLinkReason (path));
                continue;
            }

            if (isBeyondPathLimit (path))
                problem (MidiFileWalkProblem::Kind::pathTooLong, path, "path is longer than the system allows");
            else if (! utf8)
                problem (MidiFileWalkProblem::Kind::nameNotUtf8, path,
                         isValidUtf8 (entry.name) ? folderNameNotUtf8 : fileNameNotUtf8);
            else if (entry.kind == Kind::linkToOther)
                fileLinks.push_back ({ std::move (path), true, { entry.device, entry.inode } });
            else
                result.files.push_back (juce::String::fromUTF8 (path.data(), (int) path.size()));
        }
        stack.insert (stack.end(), std::make_move_iterator (subfolders.rbegin()),
                      std::make_move_iterator (subfolders.rend()));
    }

    // A link to a file that a scan lists under the file's own path would give
    // one file two rows. Whether that happens must not depend on how much of
    // a folder one scan walks, or a scan of a subfolder and a scan of the
    // whole folder would add and delete the link's row in turn. So a link
    // whose target is a MIDI file below the walked folder or any watched
    // folder is left out: the target is listed by its own path. A link to a
    // file outside them all is listed, once per target, after every file
    // found without one, in walk order. A dangling link is listed; the
    // analysis says what it is. Only links cost a realpath.
    if (! fileLinks.empty())
    {
        std::vector<std::string> listedRoots;
        for (const auto& folder : watchedRoots)
            if (auto resolved = resolvedPath (folder.toStdString()); ! resolved.empty())
                listedRoots.push_back (std::move (resolved));
        if (auto resolved = resolvedPath (rootPath); ! resolved.empty())
            listedRoots.push_back (std::move (resolved));

        auto listedByOwnPath = [&listedRoots] (const std::string& linkPath)
        {
            const auto target = resolvedPath (linkPath);
            if (target.empty() || ! isMidiFileNameBytes (target) || ! isValidUtf8 (target) || isBeyondPathLimit (target))
                return false;
            if (target.compare (target.rfind ('/') + 1, 2, "._") == 0)
                return false;
            return std::any_of (listedRoots.begin(), listedRoots.end(),
                                [&] (const auto& folder) { return liesUnder (target, folder); });
        };

        std::set<Identity> seenFiles;
        for (const auto& file : result.files)
        {
            struct stat info {};
            if (::stat (file.toRawUTF8(), &info) == 0)
                seenFiles.insert ({ (juce::uint64) info.st_dev, (juce::uint64) info.st_ino });
        }
        for (const auto& link : fileLinks)
        {
            if (stop())
                return result;
            const bool dangling = link.identity == Identity { 0, 0 };
            if (! dangling && listedByOwnPath (link.path))
                continue;
            if (dangling || seenFiles.insert (link.identity).second)
                result.files.push_back (juce::String::fromUTF8 (link.path.data(), (int) link.path.size()));
        }
    }
    return result;
}

std::vector<juce::String> walkMidiFiles (const juce::String& root, const std::function<bool()>& isCancelled,
                                         bool& cancelled)
{
    auto walk = walkMidiFolder (root, isCancelled);
    cancelled = walk.cancelled;
    return std::move (walk.files);
}
