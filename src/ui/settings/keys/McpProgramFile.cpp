/*
 * Picks the program's path with a single disk check, on the installed copy.
 */
#include "ui/settings/keys/McpProgramFile.h"

juce::File getMcpProgramFile (const juce::File& dataRoot, const juce::File& installedShare)
{
    // A default File means no share folder, so the check is skipped.
    if (installedShare != juce::File())
    {
        const auto installed = installedShare.getChildFile ("bin").getChildFile ("CorvaneMCP");
        if (installed.existsAsFile())
            return installed;
    }
    return dataRoot.getChildFile ("bin").getChildFile ("CorvaneMCP");
}
