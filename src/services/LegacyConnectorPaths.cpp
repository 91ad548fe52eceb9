/*
 * Builds the paths where the old connector plug-in could be installed and tests whether one of
 * them exists, with the folder list passed in so that it can be replaced.
 */
#include "services/LegacyConnectorPaths.h"

LegacyConnectorPaths::LegacyConnectorPaths()
{
    vst3Folders.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3").getFullPathName());
    vst3Folders.add ("/usr/lib/vst3");
    vst3Folders.add ("/usr/local/lib/vst3");
}

LegacyConnectorPaths::LegacyConnectorPaths (juce::StringArray folders) : vst3Folders (std::move (folders)) {}

// Empty and relative folders are skipped, since juce::File expects an absolute path. The returned
// paths need not exist.
juce::StringArray findLegacyConnectorPlugins (const LegacyConnectorPaths& paths)
{
    juce::StringArray candidates;
    for (const auto& folder : paths.vst3Folders)
        if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
            candidates.add (juce::File (folder).getChildFile ("veltrin/Corvane Connector Plugin.vst3").getFullPathName());
    return candidates;
}

bool anyLegacyConnectorExists (const LegacyConnectorPaths& paths)
{
    for (const auto& candidate : findLegacyConnectorPlugins (paths))
        if (juce::File (candidate).exists())
            return true;
    return false;
}

bool isLegacyConnectorInstalled()
{
    // The first call decides for the whole process: a plug-in added or removed later goes
    // unnoticed until a restart.
    static const bool installed = anyLegacyConnectorExists (LegacyConnectorPaths());
    return installed;
}
