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
