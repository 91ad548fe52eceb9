/*
 * Forwards both path questions unchanged to the platform layer, so that widgets need to include
 * only this header.
 */
#include "ui/widgets/helpers/PathChecks.h"

#include "platform/files/NetworkPath.h"
#include "platform/files/PathPrefix.h"

bool isPathInsideAny (const juce::String& path, const juce::StringArray& folders)
{
    return corvane::platform::isPathInsideAny (path, folders);
}

bool isNetworkPath (const juce::String& path)
{
    return corvane::platform::NetworkPath::isNetworkPath (path);
}
