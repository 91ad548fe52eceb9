#include "foundation/DragFileFolders.h"

#include "platform/XdgFolders.h"
#include "platform/files/DurableFile.h"
#include "platform/files/OwnerOnly.h"

#include <cstring>
#include <mutex>
#include <set>

#include <unistd.h>

namespace DragFileFolders
{
namespace
{
constexpr double maxAgeHours = 1.0;

std::mutex handedOutLock;
std::set<juce::String>& handedOutPaths()
{
    static std::set<juce::String> paths;
    return paths;
}

bool isStale (const juce::File& file, juce::Time now)
{
    const double ageHours = (double) (now - file.getLastModificationTime()).inMilliseconds() * 0.001 / 3600.0;
    return ageHours > maxAgeHours;
}

bool holdsHandedOutFile (const juce::File& folder)
{
    const auto prefix = folder.getFullPathName() + "/";
    const std::scoped_lock lock (handedOutLock);
    const auto& paths = handedOutPaths();
    const auto it = paths.lower_bound (prefix);
    return it != paths.end() && it->startsWith (prefix);
}

/** The hidden temporary a replacing write makes next to its target,
    ".<name>.mid.tmp-<hex digits>": what a write cut short leaves behind. */
bool isLeftTemporary (const juce::String& name)
{
    const auto digits = name.fromLastOccurrenceOf (".mid.tmp-", false, false);
    return name.startsWithChar ('.') && name.contains (".mid.tmp-") && digits.isNotEmpty()
        && digits.containsOnly ("0123456789abcdef");
}

bool sameBytes (const juce::File& file, const void* data, size_t size)
{
    if (! file.existsAsFile() || file.getSize() != (juce::int64) size)
        return false;
    juce::MemoryBlock existing;
    return file.loadFileAsData (existing) && existing.getSize() == size
        && (size == 0 || std::memcmp (existing.getData(), data, size) == 0);
}
} // namespace

juce::File cacheRoot()
{
    return corvane::platform::XdgFolders::cacheHome().getChildFile ("Corvane");
}

juce::File cacheFolder()
{
    return cacheRoot().getChildFile ("DragCache");
}

juce::File perDragRoot()
{
    using corvane::platform::OwnerOnly;
    const auto root = corvane::platform::XdgFolders::temporaryFolder().getChildFile (
        "corvane-drag-" + juce::String ((juce::int64) ::getuid()));
    // Made or taken through a handle opened without following links, so a
    // name planted by another user never gets a mode change.
    if (! OwnerOnly::createPrivateFolder (root) || ! OwnerOnly::isPrivateToCurrentUser (root))
        return {};
    return root;
}

juce::File makePerDragFolder (bool dashedName)
{
    const auto root = perDragRoot();
    if (root == juce::File())
        return {};
    purgeStaleFolders (root, juce::Time::getCurrentTime());
    const juce::Uuid id;
    const auto folder = root.getChildFile (dashedName ? id.toDashedString() : id.toString());
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return {};
    return folder;
}

void purgeStaleFiles (const juce::File& folder, juce::Time now)
{
    if (! folder.isDirectory())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();
        const bool ours = name.endsWith (".mid") || isLeftTemporary (name);
        if (ours && isStale (file, now) && ! wasHandedOut (file))
            file.deleteFile();
    }
}

void purgeStaleFolders (const juce::File& root, juce::Time now)
{
    if (! root.isDirectory())
        return;
    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false))
        if (! folder.isSymbolicLink() && isStale (folder, now) && ! holdsHandedOutFile (folder))
            folder.deleteRecursively();
}

void noteHandedOut (const juce::File& file)
{
    const std::scoped_lock lock (handedOutLock);
    handedOutPaths().insert (file.getFullPathName());
}

bool wasHandedOut (const juce::File& file)
{
    const std::scoped_lock lock (handedOutLock);
    return handedOutPaths().count (file.getFullPathName()) > 0;
}

bool writeDragFile (const juce::File& target, const void* data, size_t size)
{
    // Noted first: a purge on another thread must not take the file between
    // the comparison and the return.
    noteHandedOut (target);
    if (sameBytes (target, data, size))
    {
        // A reader may hold the file open: leave it, but keep other
        // processes' clean-up off it for another hour. Another process's
        // clean-up may still have taken it just now: then it is written.
        target.setLastModificationTime (juce::Time::getCurrentTime());
        if (target.existsAsFile())
            return true;
    }
    // A drag file is re-made on the next drag when lost: it is not forced
    // to disk, which would keep the user waiting on the flush.
    return corvane::platform::DurableFile::replaceWithDataUnforced (target, data, size);
}

juce::String legalDragFileName (const juce::String& displayName)
{
    const auto name = juce::File::createLegalFileName (displayName).trim();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}
} // namespace DragFileFolders
