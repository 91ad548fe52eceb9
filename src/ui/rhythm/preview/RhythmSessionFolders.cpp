#include "ui/rhythm/preview/RhythmSessionFolders.h"

#include "ui/rhythm/preview/RhythmPreviewPool.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "platform/SecureRandom.h"
#include "platform/files/FileStamps.h"
#include "platform/files/FolderListing.h"
#include "platform/files/TreeRemoval.h"

juce::File rhythmSessionsRoot()
{
    return getTransformsFolder (getAppDataRoot()).getChildFile ("rhythm");
}

juce::String makeRhythmSessionId()
{
    auto id = corvane::platform::SecureRandom::hex (16);
    if (id.length() != 32)
        id = juce::Uuid().toString();   // 32 lower-case digits as well
    return id;
}

juce::String rhythmRowFileName (const juce::String& baseName, bool preview, int revision)
{
    juce::String name = baseName;
    if (preview)
        name << "_preview";
    else if (revision >= 1)
        name << "_" << revision;
    return name + ".mid";
}

int removeExpiredSessionFolders (const juce::File& root, const juce::File& keep, juce::int64 nowMs,
                                 const RhythmEntryTimeProbe& probe)
{
    // A failure to create either is not fatal: the listing below then finds
    // nothing, or the preview job reports the folder it cannot write into.
    (void) root.createDirectory();
    (void) keep.createDirectory();

    const auto readTime = probe ? probe : RhythmEntryTimeProbe (corvane::platform::entryModificationTimeMs);
    const std::string rootPath = root.getFullPathName().toStdString();
    const std::string keepPath = keep.getFullPathName().toStdString();
    const juce::int64 cutoff = nowMs - rhythmSessionExpiryMs;

    int removed = 0;
    for (const auto& entry : corvane::platform::listFolder (rootPath).entries)
    {
        const auto path = rootPath + "/" + entry.name;
        if (path == keepPath)
            continue;

        // An entry whose own time cannot be read is nobody's proof of
        // idleness: it stays.
        const auto lastWrite = readTime (path);
        if (! lastWrite.has_value() || *lastWrite >= cutoff)
            continue;

        if (corvane::platform::removeTreeWithoutFollowingLinks (path))
            ++removed;
    }

    CorvaneLog::log ("RhythmTransform: removed " + juce::String (removed) + " expired session directories");
    return removed;
}

RhythmSessionFolder::RhythmSessionFolder (juce::File rootFolder, RhythmClock clockToUse)
    : root (std::move (rootFolder)),
      folder (root.getChildFile (makeRhythmSessionId())),
      clock (rhythmClockOrNow (clockToUse))
{
}

juce::File RhythmSessionFolder::generationFolder (int generation) const
{
    return folder.getChildFile (juce::String (generation));
}

void RhythmSessionFolder::queueCleanup (RhythmPreviewPool& pool) const
{
    pool.addJob ([rootFolder = root, keep = folder, now = clock] (const std::atomic<bool>&)
                 { removeExpiredSessionFolders (rootFolder, keep, now()); });
}

bool RhythmSessionFolder::keepAlive()
{
    const auto now = clock();
    if (lastTouchMs.has_value() && now - *lastTouchMs < keepAliveIntervalMs)
        return false;

    // Marked as done even when the touch fails, so a read-only disk is not
    // asked again at every tick; the next interval tries again.
    lastTouchMs = now;
    return folder.createDirectory().wasOk()
           && corvane::platform::setModificationTimeMs (folder.getFullPathName(), now);
}
