#include "ui/folders/probes/OtherVolume.h"

#include "platform/files/NetworkPath.h"

MountTable::MountTable (const juce::String& mountInfoText)
    : mounts (corvane::platform::NetworkPath::readMounts (mountInfoText))
{
    rootPoint = corvane::platform::NetworkPath::findMount (mounts, "/").mountPoint;
}

MountTable MountTable::current()
{
    return MountTable (juce::File ("/proc/self/mountinfo").loadFileAsString());
}

MountFacts MountTable::factsFor (const juce::String& path) const
{
    if (! path.startsWithChar ('/'))
        return {};

    const auto mount = corvane::platform::NetworkPath::findMount (mounts, path);
    if (mount.type.isEmpty())
        return { rootPoint != "/", false };
    return { mount.mountPoint != rootPoint, corvane::platform::NetworkPath::isNetworkMountType (mount.type) };
}

bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).otherVolume;
}

bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).network;
}
