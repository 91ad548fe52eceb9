/*
 * Plans the file moves of a journaled rename and carries out single ones. Items that need each
 * other's names are joined by union-find and packed into blocks; temporary and target paths are
 * both built in the folder of the old path. The caller moves each file from old to temporary to
 * target name through moveFileChecked. isRenameTempPathOf recognises what makeRenameTempPath
 * builds, so the two must change together.
 */
#include "library/rename/RenameBlocks.h"

#include "platform/files/NoReplaceRename.h"

#include <numeric>
#include <sys/stat.h>
#include <unordered_map>

namespace CorvaneRename
{
namespace
{
constexpr int maxNameBytes = 255;
// Temporary files left on disk are recognised by this text, so after a change those named with the
// old marker no longer match.
const char* const tempMarker = ".corvane-rename-";

// Expects i to be a valid index; a root is its own parent. The second loop points every entry on
// the way straight at the root, which keeps later lookups short: {1, 2, 2} asked for 0 returns 2
// and becomes {2, 2, 2}.
size_t findRoot (std::vector<size_t>& parent, size_t i)
{
    auto root = i;
    while (parent[root] != root)
        root = parent[root];
    while (parent[i] != root)
    {
        const auto next = parent[i];
        parent[i] = root;
        i = next;
    }
    return root;
}

bool isAsciiDigits (const juce::String& text)
{
    if (text.isEmpty())
        return false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

juce::String nameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

// For "/a.wav" this is empty, and adding "/" and a name gives a path under the root again. A text
// without "/" comes back whole, so callers need full paths.
juce::String folderOfPath (const juce::String& path)
{
    return path.upToLastOccurrenceOf ("/", false, false);
}
} // namespace

std::vector<std::vector<size_t>> buildRenameBlocks (const std::vector<RenameItem>& items)
{
    const auto count = items.size();
    std::vector<size_t> parent (count);
    std::iota (parent.begin(), parent.end(), size_t { 0 });

    std::unordered_map<juce::String, size_t> byOldPath;
    byOldPath.reserve (count);
    // Lower-cased keys let a target meet an old name that differs only in case, which is the same
    // file on a case-insensitive volume. Elsewhere the extra link merely puts both items in one
    // block.
    for (size_t i = 0; i < count; ++i)
        byOldPath[items[i].oldPath.toLowerCase()] = i;

    for (size_t i = 0; i < count; ++i)
    {
        const auto found = byOldPath.find (renameTargetPath (items[i]).toLowerCase());
        // An item that keeps its name or changes only its case finds itself here and needs no
        // partner.
        if (found == byOldPath.end() || found->second == i)
            continue;
        // For A to B, B to C and C to A, item 0 is linked to 1 and 1 to 2; item 2 then finds it
        // already shares a root with item 0, and all three form one group.
        const auto a = findRoot (parent, i), b = findRoot (parent, found->second);
        if (a != b)
            parent[a] = b;
    }

    std::vector<std::vector<size_t>> groups;
    std::unordered_map<size_t, size_t> groupOfRoot;
    for (size_t i = 0; i < count; ++i)
    {
        const auto root = findRoot (parent, i);
        // groups.size() is the position the new group is about to take; for a root seen before,
        // the stored position stays.
        const auto [it, added] = groupOfRoot.try_emplace (root, groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back (i);
    }

    std::vector<std::vector<size_t>> blocks;
    std::vector<size_t> current;
    for (auto& group : groups)
    {
        // Groups are never split, since their files must all leave their old names before any
        // takes a new one. With 150 items waiting, a group of 60 would make 210, so the 150 are
        // closed as a block first. A group above the limit becomes a block of its own.
        if (! current.empty() && current.size() + group.size() > maxRenameBlockSize)
            blocks.push_back (std::move (current)), current.clear();
        current.insert (current.end(), group.begin(), group.end());
    }
    if (! current.empty())
        blocks.push_back (std::move (current));
    return blocks;
}

juce::String renameTargetPath (const RenameItem& item)
{
    return folderOfPath (item.oldPath) + "/" + item.newName;
}

juce::String makeRenameTempPath (const juce::String& oldPath, int block, int index)
{
    const auto suffix = juce::String (tempMarker) + juce::String (block) + "-" + juce::String (index);
    auto stem = nameOf (oldPath);
    // The suffix is kept whole and only the old name gives way, so long names with the same start
    // still differ by index. For block 3, index 12 the suffix takes 20 bytes, leaving 235.
    const auto room = maxNameBytes - (int) suffix.getNumBytesAsUTF8();
    if ((int) stem.getNumBytesAsUTF8() > room)
    {
        // Drop whole characters from the end so no UTF-8 sequence is cut.
        int bytes = 0, chars = 0;
        for (auto p = stem.getCharPointer(); ! p.isEmpty(); ++chars)
        {
            const auto width = (int) juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());
            // Leaving here skips the loop's ++chars, so chars counts only characters that fit
            // entirely.
            if (bytes + width > room)
                break;
            bytes += width;
        }
        stem = stem.substring (0, chars);
    }
    return folderOfPath (oldPath) + "/" + stem + suffix;
}

bool isRenameTempPathOf (const juce::String& tempPath, const juce::String& oldPath, int block)
{
    if (! oldPath.startsWithChar ('/') || folderOfPath (tempPath) != folderOfPath (oldPath))
        return false;
    const auto name = nameOf (tempPath), oldName = nameOf (oldPath);
    // The last marker counts, because the old name may contain the same text itself. A position of
    // 0 would mean an empty stem.
    const auto marker = name.lastIndexOf (tempMarker);
    if (marker <= 0 || (int) name.getNumBytesAsUTF8() > maxNameBytes)
        return false;
    const auto numbers = name.substring (marker + (int) strlen (tempMarker));
    const auto blockText = numbers.upToFirstOccurrenceOf ("-", false, false);
    const auto indexText = numbers.fromFirstOccurrenceOf ("-", false, false);
    // The block is compared as text, so "03" does not pass for block 3. Without a "-" the index
    // text is empty and fails the digit test.
    if (! isAsciiDigits (blockText) || ! isAsciiDigits (indexText) || blockText != juce::String (block))
        return false;
    // The stem is the old name, or its start when the name had to be cut.
    const auto stem = name.substring (0, marker);
    // Being a prefix is not enough: "Kick" starts "Kick.wav", but rebuilding the path keeps the
    // full name, so the comparison fails.
    return stem == oldName || (oldName.startsWith (stem) && makeRenameTempPath (oldPath, block, indexText.getIntValue()) == tempPath);
}

bool isSafeFileName (const juce::String& name)
{
    // A "/" would let renameTargetPath lead into another folder. The length is in bytes: 128
    // two-byte characters make 256 and are refused.
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/')
           && (int) name.getNumBytesAsUTF8() <= maxNameBytes;
}

bool entryExists (const juce::String& path)
{
    // lstat looks at a link itself, not at what it points to. Any lstat error, such as a folder
    // that may not be searched, also reads as absent.
    struct stat info {};
    return path.isNotEmpty() && ::lstat (path.toRawUTF8(), &info) == 0 && ! S_ISDIR (info.st_mode);
}

MoveOutcome moveFileChecked (const juce::String& source, const juce::String& destination)
{
    // A relative path would be taken against the working folder.
    if (! source.startsWithChar ('/') || ! destination.startsWithChar ('/'))
        return MoveOutcome::failed;
    // Only an exactly equal path ends here, and a missing source still fails; a change of letter
    // case goes on to the real rename.
    if (source == destination)
        return entryExists (source) ? MoveOutcome::moved : MoveOutcome::failed;
    switch (corvane::platform::NoReplaceRename::rename (juce::File (source), juce::File (destination)))
    {
        case corvane::platform::NoReplaceRename::Outcome::renamed: return MoveOutcome::moved;
        case corvane::platform::NoReplaceRename::Outcome::targetExists: return MoveOutcome::targetExists;
        case corvane::platform::NoReplaceRename::Outcome::failed: break;
    }
    return MoveOutcome::failed;
}
} // namespace CorvaneRename
