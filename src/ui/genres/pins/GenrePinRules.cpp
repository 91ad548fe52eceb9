#include "ui/genres/pins/GenrePinRules.h"

#include "platform/files/FolderListing.h"

#include <climits>
#include <cstdlib>

juce::String withoutTrailingSeparators (const juce::String& path)
{
    auto end = path.length();
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    return path.substring (0, end);
}

namespace
{
// On a case-insensitive file system a name typed in another case still
// resolves; the listing of its folder gives the name as stored.
juce::String nameAsStored (const juce::String& folder, const juce::String& name)
{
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

bool isSameOrInside (const juce::String& folder, const juce::String& libraryFolder)
{
    return folder == libraryFolder || folder.startsWith (libraryFolder + "/");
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
    const auto folder = canonicalFolderPath (absolute);
    if (folder.isEmpty())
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
        check.folderPath = withoutTrailingSeparators (libraryFolder) + folder.substring (canonicalLibrary.length());
        if (check.folderPath.isEmpty())
            check.folderPath = "/";
        for (const auto& pinned : pinnedFolders)
            if (withoutTrailingSeparators (pinned) == check.folderPath)
                return {};
        check.outcome = PinFolderCheck::Outcome::pin;
        return check;
    }

    check.outcome = PinFolderCheck::Outcome::refused;
    check.title = TRANS ("Folder Not In Library");
    check.message = TRANS ("This folder is not inside any of your library folders:\n") + folder
                    + TRANS ("\n\nYour library folders:");
    for (const auto& libraryFolder : enabledLibraryFolders)
        check.message << "\n  " << libraryFolder;
    return check;
}

juce::String shortenFolderPath (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path.replaceCharacter ('\\', '/'), "/", {});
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
