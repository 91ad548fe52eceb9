#include "ui/genres/pins/GenrePinRules.h"

#include "platform/files/FolderListing.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

juce::String withoutTrailingSeparators (const juce::String& path)
{
    auto end = path.length();
    // Only '/': a backslash is an ordinary character of a Linux name.
    while (end > 0 && path[end - 1] == '/')
        --end;
    return path.substring (0, end);
}

namespace
{
juce::String join (const juce::String& folder, const juce::String& name)
{
    return (folder == "/" ? juce::String() : folder) + "/" + name;
}

bool sameEntry (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name as the folder stores it, looked at without following a link.
// The exact name found on a file system that tells cases apart is taken as
// it is; the folder is listed only when the exact name is missing or the
// same entry answers to the name in another case.
juce::String nameAsStored (const juce::String& folder, const juce::String& name)
{
    struct stat exact {};
    const bool exactFound = ::lstat (join (folder, name).toRawUTF8(), &exact) == 0;
    if (exactFound)
    {
        const auto otherCase = name.toUpperCase() != name ? name.toUpperCase() : name.toLowerCase();
        struct stat other {};
        if (otherCase == name || ::lstat (join (folder, otherCase).toRawUTF8(), &other) != 0
            || ! sameEntry (exact, other))
            return name;
    }

    const auto listing = corvane::platform::listFolder (folder.isEmpty() ? std::string ("/") : folder.toStdString());
    juce::String caseless;
    for (const auto& entry : listing.entries)
    {
        const auto entryName = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        if (entryName == name)
            return name;
        if (caseless.isEmpty() && entryName.equalsIgnoreCase (name))
            caseless = entryName;
    }
    return caseless.isNotEmpty() ? caseless : name;
}

// The names of an absolute path with ".", ".." and repeated '/' taken out
// as text, without asking the file system.
juce::StringArray lexicalNames (const juce::String& absolutePath)
{
    juce::StringArray names;
    for (const auto& name : juce::StringArray::fromTokens (absolutePath, "/", {}))
    {
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..")
        {
            if (! names.isEmpty())
                names.remove (names.size() - 1);
            continue;
        }
        names.add (name);
    }
    return names;
}

juce::String joinNames (const juce::StringArray& names)
{
    return names.isEmpty() ? juce::String ("/") : "/" + names.joinIntoString ("/");
}

bool isSameOrInside (const juce::String& folder, const juce::String& libraryFolder)
{
    return folder == libraryFolder || folder.startsWith (libraryFolder + "/");
}

// The library folder as configured followed by the names below it in their
// on-disk case. Links below it stay as they are: the library stores the
// files it reaches through a link under the link's own path.
juce::String belowConfiguredFolder (const juce::String& libraryFolder, const juce::StringArray& namesBelow)
{
    auto path = withoutTrailingSeparators (libraryFolder);
    if (path.isEmpty())
        path = "/";
    for (const auto& name : namesBelow)
        path = join (path, nameAsStored (path, name));
    return path;
}
} // namespace

juce::String canonicalFolderPath (const juce::String& absolutePath)
{
    if (! absolutePath.startsWithChar ('/'))
        return {};
    char resolved[PATH_MAX];
    if (::realpath (absolutePath.toRawUTF8(), resolved) == nullptr || ! juce::File (resolved).isDirectory())
        return {};

    juce::String path;
    for (const auto& name : juce::StringArray::fromTokens (juce::String::fromUTF8 (resolved), "/", {}))
        if (name.isNotEmpty())
            path = path + "/" + nameAsStored (path, name);
    return path.isEmpty() ? juce::String ("/") : path;
}

PinFolderCheck checkPinFolder (const juce::String& pathText, const juce::StringArray& enabledLibraryFolders,
                               const juce::StringArray& pinnedFolders)
{
    PinFolderCheck check;
    const auto typed = withoutTrailingSeparators (pathText);
    if (typed.isEmpty())
        return check;

    const auto absolute = typed.startsWithChar ('~') ? juce::File (typed).getFullPathName() : typed;
    const auto typedNames = lexicalNames (absolute);
    if (! absolute.startsWithChar ('/') || ! juce::File (joinNames (typedNames)).isDirectory())
    {
        check.outcome = PinFolderCheck::Outcome::refused;
        check.title = TRANS ("Invalid Folder");
        check.message = TRANS ("The folder does not exist:\n") + typed;
        return check;
    }

    if (enabledLibraryFolders.isEmpty())
    {
        check.outcome = PinFolderCheck::Outcome::refused;
        check.title = TRANS ("No Library Folders");
        check.message = TRANS ("No library folders are configured. Add a folder in the main menu first.");
        return check;
    }

    const auto pinOrNothing = [&] (const juce::String& folderPath)
    {
        for (const auto& pinned : pinnedFolders)
            if (withoutTrailingSeparators (pinned) == folderPath)
                return PinFolderCheck {};
        PinFolderCheck pin;
        pin.outcome = PinFolderCheck::Outcome::pin;
        pin.folderPath = folderPath;
        return pin;
    };

    // First the path as typed, below a library folder as configured: this is
    // how the library's own paths run, links included.
    for (const auto& libraryFolder : enabledLibraryFolders)
    {
        const auto libraryNames = lexicalNames (libraryFolder);
        if (! libraryFolder.startsWithChar ('/') || typedNames.size() < libraryNames.size())
            continue;
        bool inside = true;
        for (int i = 0; i < libraryNames.size() && inside; ++i)
            inside = typedNames[i] == libraryNames[i];
        if (! inside)
            continue;
        juce::StringArray namesBelow;
        namesBelow.addArray (typedNames, libraryNames.size());
        return pinOrNothing (belowConfiguredFolder (libraryFolder, namesBelow));
    }

    // Then the folder the typed path leads to (a link from outside into a
    // library folder, or a name in another case on a file system that does
    // not tell cases apart).
    const auto folder = canonicalFolderPath (joinNames (typedNames));
    for (const auto& libraryFolder : enabledLibraryFolders)
    {
        auto canonicalLibrary = canonicalFolderPath (libraryFolder);
        if (canonicalLibrary.isEmpty())
            continue;   // offline or gone: it holds nothing to pin
        if (canonicalLibrary == "/")
            canonicalLibrary = {};
        if (! isSameOrInside (folder, canonicalLibrary))
            continue;

        // The library's paths start with the folder as configured.
        auto folderPath = withoutTrailingSeparators (libraryFolder) + folder.substring (canonicalLibrary.length());
        return pinOrNothing (folderPath.isEmpty() ? juce::String ("/") : folderPath);
    }

    check.outcome = PinFolderCheck::Outcome::refused;
    check.title = TRANS ("Folder Not In Library");
    check.message = TRANS ("This folder is not inside any of your library folders:\n") + typed
                    + TRANS ("\n\nYour library folders:");
    for (const auto& libraryFolder : enabledLibraryFolders)
        check.message << "\n  " << libraryFolder;
    return check;
}

juce::String shortenFolderPath (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    const int start = parts.size() > 3 ? parts.size() - 3 : 0;

    juce::StringArray kept;
    for (int i = start; i < parts.size(); ++i)
        if (parts[i].isNotEmpty())
            kept.add (parts[i]);
    return ".../" + kept.joinIntoString ("/") + "/";
}

bool isGenreModified (const GenreManager::Genre& genre, const std::vector<GenreManager::Genre>& savedGenres)
{
    for (const auto& saved : savedGenres)
        if (saved.name == genre.name)
            return saved.keywords != genre.keywords || saved.pinnedFolders != genre.pinnedFolders
                   || saved.enabled != genre.enabled;
    return true;
}

MatchingFoldersContent buildMatchingFolders (
    const GenreManager::Genre* genre, bool modifiedOrRewritePending, const std::map<juce::String, int>& genreFileCounts,
    const std::function<int (const juce::String&)>& countUnder,
    const std::function<std::vector<CorvaneDatabase::GenreFolderCount> (const juce::String&)>& breakdown)
{
    MatchingFoldersContent content;
    content.lastSavedScan = modifiedOrRewritePending;
    if (genre == nullptr)
        return content;

    for (const auto& folder : genre->pinnedFolders)
        content.rows.push_back ({ shortenFolderPath (folder) + "  (pinned)", countUnder (folder) });

    const auto count = genreFileCounts.find (genre->name);
    if (count != genreFileCounts.end() && count->second > 0)
        for (const auto& entry : breakdown (genre->name))
            content.rows.push_back ({ shortenFolderPath (entry.folder), (int) entry.count });

    if (content.rows.empty())
        content.emptyText = genre->keywords.isEmpty() && genre->pinnedFolders.isEmpty()
                                ? "(add keywords or pin folders to match files)"
                                : "No files tagged yet.\nUse Test to check how many files would match.";
    return content;
}
