/*
 * Tells from the parsed mount table whether a folder is on another volume or a network mount, by
 * finding the mount that holds the path and comparing its mount point with that of "/".
 */
#include "ui/folders/probes/OtherVolume.h"

#include "platform/files/NetworkPath.h"

MountTable::MountTable (const juce::String& mountInfoText)
    : mounts (corvane::platform::NetworkPath::readMounts (mountInfoText))
{
    // Filled in the order of the mounts, since factsFor uses one index for both lists.
    for (const auto& mount : mounts.mounts())
        networkMounts.push_back (corvane::platform::NetworkPath::isNetworkMountType (mount.type));
    if (const auto root = mounts.indexOf ("/"); root >= 0)
        rootPoint = mounts.mounts()[(size_t) root].mountPoint;
}

MountTable MountTable::current()
{
    return MountTable (corvane::platform::NetworkPath::currentMountInfo());
}

MountFacts MountTable::factsFor (const juce::String& path) const
{
    if (! path.startsWithChar ('/'))
        return {};

    const auto index = mounts.indexOf (path);
    // With no usable mount entry, the path is treated as mounted at "/" and as not on a network.
    if (index < 0 || mounts.mounts()[(size_t) index].type.isEmpty())
        return { rootPoint != "/", false };
    return { mounts.mounts()[(size_t) index].mountPoint != rootPoint, networkMounts[(size_t) index] };
}

bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).otherVolume;
}

bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).network;
}
