#include "ui/folders/probes/OtherVolume.h"

#include "platform/files/NetworkPath.h"

#include <algorithm>

namespace
{
bool isNetworkType (const juce::String& type)
{
    if (type.startsWith ("fuse"))
        return type != "fuseblk" && type != "fuse.portal";
    static const juce::StringArray networkTypes { "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph",
                                                  "glusterfs", "davfs", "lustre", "ncpfs", "coda", "gfs2", "ocfs2" };
    return networkTypes.contains (type);
}
} // namespace

MountTable::MountTable (const juce::String& mountInfoText)
{
    // Each mount point is looked up once through the platform's reading of
    // a mountinfo line (escapes such as "\040" decoded), then matched here.
    for (const auto& line : juce::StringArray::fromLines (mountInfoText))
    {
        juce::StringArray fields;
        fields.addTokens (line, " ", {});
        if (fields.size() < 5 || ! fields[4].startsWithChar ('/'))
            continue;
        const auto mount = corvane::platform::NetworkPath::findMount (line, fields[4].replace ("\\040", " "));
        if (mount.type.isNotEmpty())
            mounts.push_back ({ mount.mountPoint, (mount.mountPoint.trimCharactersAtEnd ("/") + "/").toStdString(), mount.type });
    }

    // Longest first, so that the first mount holding a path is its mount;
    // the later of two equal mount points (mounted over) wins.
    std::reverse (mounts.begin(), mounts.end());
    std::stable_sort (mounts.begin(), mounts.end(),
                      [] (const Mount& a, const Mount& b) { return a.point.length() > b.point.length(); });

    if (const auto* rootMount = mountOf ("/"))
        rootPoint = rootMount->point;
}

MountTable MountTable::current()
{
    return MountTable (juce::File ("/proc/self/mountinfo").loadFileAsString());
}

const MountTable::Mount* MountTable::mountOf (const juce::String& path) const
{
    const std::string raw = path.toStdString() + "/";
    for (const auto& mount : mounts)
        if (raw.compare (0, mount.pointWithSlash.size(), mount.pointWithSlash) == 0)
            return &mount;
    return nullptr;
}

MountFacts MountTable::factsFor (const juce::String& path) const
{
    if (! path.startsWithChar ('/'))
        return {};

    const auto* mount = mountOf (path);
    if (mount == nullptr)
        return { rootPoint != "/", false };
    return { mount->point != rootPoint, isNetworkType (mount->type) };
}

bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).otherVolume;
}

bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path)
{
    return MountTable (mountInfoText).factsFor (path).network;
}
