#include "ui/folders/probes/OtherVolume.h"

#include "platform/files/NetworkPath.h"

bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return false;

    using corvane::platform::NetworkPath;
    return NetworkPath::findMount (mountInfoText, path).mountPoint != NetworkPath::findMount (mountInfoText, "/").mountPoint;
}

bool isOnOtherVolume (const juce::String& path)
{
    return isOnOtherVolume (juce::File ("/proc/self/mountinfo").loadFileAsString(), path);
}

bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return false;

    const auto type = corvane::platform::NetworkPath::findMount (mountInfoText, path).type;
    if (type.startsWith ("fuse"))
        return type != "fuseblk" && type != "fuse.portal";
    static const juce::StringArray networkTypes { "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph",
                                                  "glusterfs", "davfs", "lustre", "ncpfs", "coda", "gfs2", "ocfs2" };
    return networkTypes.contains (type);
}

MountFacts readMountFacts (const juce::String& path)
{
    const auto mountInfo = juce::File ("/proc/self/mountinfo").loadFileAsString();
    return { isOnOtherVolume (mountInfo, path), isOnNetworkMount (mountInfo, path) };
}
