/*
 * Compares, remaps and builds paths, working on plain text where a path may come from another
 * system and through juce::File where it is absolute here. Prefix rules rest on one boundary test,
 * so a folder never matches a sibling whose name merely begins the same way. Moving a root falls
 * back on the prefix remap, and the two range functions work as a pair, the second taking the key
 * the first returns. Apart from the juce::File work, which may consult the file system, results
 * depend on the arguments alone.
 */
#include "library/database/rules/PathKeys.h"

#include "platform/LocaleIndependentText.h"

using Text = corvane::platform::LocaleIndependentText;

namespace
{
bool isSeparator (juce::juce_wchar c) { return c == '/' || c == '\\'; }

bool isAsciiLetter (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/** The normalised full path of an absolute path; other text stays as it is
    (juce::File only takes absolute paths). */
juce::String fullPathOf (const juce::String& path)
{
    // juce::File resolves a leading '~' to a home folder, so such a path compares equal to its
    // written-out form.
    if (path.startsWithChar ('/') || path.startsWithChar ('~'))
        return juce::File (path).getFullPathName();
    return path;
}

/** "<base>/<name>" when path starts with base followed by a non-empty name. */
juce::String mountPrefix (const juce::String& path, const juce::String& base, int nameSegments)
{
    // Each round moves end past one name. With base "/media/" and two names, "/media/u/usb/a.mid"
    // gives end 8, then 9 past the slash, then 12, so the result is "/media/u/usb".
    if (! path.startsWith (base))
        return {};
    int end = base.length();
    for (int i = 0; i < nameSegments; ++i)
    {
        const int start = end;
        const int slash = path.indexOfChar (start, '/');
        end = slash < 0 ? path.length() : slash;
        if (end == start)
            return {};
        if (i + 1 < nameSegments)
        {
            // The path stops before its last required name, as "/media/u" does, so it names no
            // volume.
            if (slash < 0)
                return {};
            end = slash + 1;
        }
    }
    return path.substring (0, end);
}
} // namespace

juce::String trimTrailingSeparators (const juce::String& path)
{
    auto p = path;
    // The last character is kept, so the root "/" does not become an empty string.
    while (p.length() > 1 && isSeparator (p.getLastCharacter()))
        p = p.dropLastCharacters (1);
    return p;
}

juce::String volumePrefixOf (const juce::String& path)
{
    if (path.length() > 1 && isAsciiLetter (path[0]) && path[1] == ':')
        return path.substring (0, 2);
    for (auto [base, segments] : { std::pair<const char*, int> { "/Volumes/", 1 },
                                   { "/mnt/", 1 }, { "/media/", 2 }, { "/run/media/", 2 } })
    {
        auto prefix = mountPrefix (path, base, segments);
        if (prefix.isNotEmpty())
            return prefix;
    }
    return {};
}

bool pathMatchesPrefix (const juce::String& path, const juce::String& prefix)
{
    if (path.isEmpty() || prefix.isEmpty() || ! path.startsWith (prefix))
        return false;
    // The character after the prefix decides: "/a/b" matches "/a/b/c" but not "/a/bc". A prefix
    // should come without its own trailing separator, because another one is looked for behind it.
    return path.length() == prefix.length() || isSeparator (path[prefix.length()]);
}

PathRemapResult remapPathByPrefix (const juce::String& path, const std::vector<PathPrefixPair>& pairs)
{
    PathRemapResult best;
    int bestLength = -1;
    for (auto& pair : pairs)
    {
        if (! pathMatchesPrefix (path, pair.oldPrefix) || pair.newPrefix.isEmpty())
            continue;

        juce::String candidate;
        // An exact match has no remainder, so the new prefix itself is the result. Otherwise the +
        // 1 below skips the separator, which pathMatchesPrefix has already found at that position.
        if (path.length() == pair.oldPrefix.length())
            candidate = fullPathOf (pair.newPrefix);
        else if (pair.newPrefix.startsWithChar ('/'))
            candidate = juce::File (pair.newPrefix).getChildFile (path.substring (pair.oldPrefix.length() + 1)).getFullPathName();
        else
            candidate = trimTrailingSeparators (pair.newPrefix) + "/" + path.substring (pair.oldPrefix.length() + 1);

        // The strict comparison keeps the earlier pair when two old prefixes have the same length.
        if (candidate.isNotEmpty() && pair.oldPrefix.length() > bestLength)
        {
            best = { candidate, true };
            bestLength = pair.oldPrefix.length();
        }
    }
    return best;
}

juce::String mapFileIntoNewRoot (const juce::String& oldRoot, const juce::String& newRoot,
                                 const juce::String& currentFilePath, const juce::String& relativePath,
                                 bool& usedFallback)
{
    if (relativePath.isNotEmpty())
    {
        usedFallback = false;
        if (newRoot.startsWithChar ('/'))
            return juce::File (newRoot).getChildFile (relativePath).getFullPathName();
        return trimTrailingSeparators (newRoot) + "/" + relativePath;
    }
    usedFallback = true;
    // Without a match the remap result's path is empty, and that empty string is returned with
    // usedFallback still true.
    return remapPathByPrefix (currentFilePath, { { oldRoot, newRoot } }).path;
}

bool isStrictlyInside (const juce::String& path, const juce::String& folder)
{
    const auto p = fullPathOf (path);
    const auto f = fullPathOf (folder);
    return p.length() > f.length() && p.startsWith (f) && isSeparator (p[f.length()]);
}

bool isSamePath (const juce::String& a, const juce::String& b)
{
    return fullPathOf (a) == fullPathOf (b);
}

bool isSameOrInsideFolder (const juce::String& folder, const juce::String& path)
{
    // juce::File needs absolute paths, so other text is compared for plain equality and has no
    // notion of "inside".
    if (! folder.startsWithChar ('/') || ! path.startsWithChar ('/'))
        return folder == path;
    const juce::File f (folder), p (path);
    return p == f || p.isAChildOf (f);
}

juce::StringArray alternativeVolumePaths (const juce::String& path, const juce::StringArray& roots)
{
    juce::StringArray result;
    const auto p = trimTrailingSeparators (path.trim());
    const auto volume = volumePrefixOf (p);
    if (volume.isEmpty())
        return result;

    // The remainder keeps its leading separator, so joining is plain concatenation: "/Volumes/A/x"
    // with root "/Volumes/B" gives "/Volumes/B/x".
    const auto rest = p.substring (volume.length());
    for (auto& root : roots)
    {
        const auto r = trimTrailingSeparators (root.trim());
        if (r.isEmpty() || Text::equalsIgnoringCase (r, volume))
            continue;
        result.addIfNotAlreadyThere (r + rest);
    }
    return result;
}

juce::File mirrorIntoFolder (const juce::File& sourceRoot, const juce::File& file,
                             const juce::File& destinationRoot, const juce::String& baseName)
{
    if (baseName.isEmpty() || ! file.isAChildOf (sourceRoot))
        return {};

    // A file directly in sourceRoot has the relative folder ".", which maps to destinationRoot
    // itself.
    const auto relativeFolder = file.getParentDirectory().getRelativePathFrom (sourceRoot);
    const auto folder = relativeFolder == "." ? destinationRoot : destinationRoot.getChildFile (relativeFolder);
    const auto extension = file.getFileExtension();

    auto candidate = folder.getChildFile (baseName + extension);
    // Each try starts again from baseName, giving "x_1", "x_2" and not "x_1_2". No name is
    // reserved: two calls before the first file is written return the same one.
    for (int n = 1; candidate.exists(); ++n)
        candidate = folder.getChildFile (baseName + "_" + juce::String (n) + extension);
    return candidate;
}

std::string folderPrefixKey (const juce::String& folderPath)
{
    auto key = fullPathOf (folderPath);
    // The closing '/' keeps "/a/bc" out of the range of "/a/b", and also leaves out the folder's
    // own path.
    if (! key.endsWithChar ('/'))
        key += "/";
    return key.toStdString();
}

std::string folderPrefixUpperBound (const std::string& prefixKey)
{
    auto upper = prefixKey;
    // Raising the last byte is enough because the key ends in '/': "/a/b/" becomes "/a/b0". An
    // empty key stays empty, which makes the range empty too.
    if (! upper.empty())
        upper.back() = (char) (upper.back() + 1);
    return upper;
}

juce::File siblingWithSuffix (const juce::String& path, const juce::String& suffix)
{
    // The suffix is added to the full name and replaces no extension: "lib.db" with "-wal" gives
    // "lib.db-wal".
    return juce::File (path + suffix);
}
