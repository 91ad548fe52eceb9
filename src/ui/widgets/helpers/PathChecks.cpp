#include "ui/widgets/helpers/PathChecks.h"

#include "platform/files/NetworkPath.h"

bool isPathInsideAny (const juce::String& path, const juce::StringArray& folders)
{
    for (const auto& folder : folders)
    {
        // The separator must follow, or "/data/Loops" would hold "/data/LoopsX".
        if (path == folder || path.startsWith (folder + "/"))
            return true;
    }
    return false;
}

bool isNetworkPath (const juce::String& path)
{
    return corvane::platform::NetworkPath::isNetworkPath (path);
}
