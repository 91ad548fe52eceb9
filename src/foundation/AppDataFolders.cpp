/*
 * Maps each kind of application data to its place under the XDG folders, and creates the folders
 * that must exist before use. Functions that take a dataRoot stay below the root the caller
 * passes, while the others start from XdgFolders. Apart from the two ensure functions, the code
 * here just builds paths.
 */
#include "foundation/AppDataFolders.h"

#include "platform/files/OwnerOnly.h"
#include "platform/XdgFolders.h"

using corvane::platform::XdgFolders;

juce::File getAppDataRoot() { return XdgFolders::dataHome().getChildFile ("Corvane"); }
juce::File getRoamingAppDataRoot() { return XdgFolders::configHome().getChildFile ("Corvane"); }

juce::File getDrumMapPreviewFolder() { return XdgFolders::cacheHome().getChildFile ("Corvane").getChildFile ("DrumMapPreview"); }
juce::File getGenerationsRoot() { return XdgFolders::musicFolder().getChildFile ("Corvane-Generations"); }

juce::File getLibraryDatabaseFile (const juce::File& dataRoot)
{
    return dataRoot.getChildFile ("db").getChildFile ("Corvane_Library.db");
}

juce::File getTransformsFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("transforms"); }
juce::File getStackFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("stack"); }
juce::File getSetsFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("sets"); }
juce::File getGroovesFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("grooves"); }
juce::File getDrumMappingsFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("drum_mappings"); }
juce::File getRuntimeFolder (const juce::File& dataRoot) { return dataRoot.getChildFile ("runtime"); }

// The runtime folder is not in the list of ensureAppDataFolders, so it needs this separate call,
// which creates it through OwnerOnly.
bool ensureRuntimeFolder (const juce::File& dataRoot)
{
    return corvane::platform::OwnerOnly::createFolder (getRuntimeFolder (dataRoot));
}

// Based on getAppDataRoot(), so a different dataRoot used elsewhere does not move the log.
juce::File getPluginLogFile() { return getAppDataRoot().getChildFile ("logs").getChildFile ("plugin.log"); }

bool ensureAppDataFolders (const juce::File& dataRoot)
{
    const juce::File folders[] = { dataRoot,
                                   dataRoot.getChildFile ("db"),
                                   dataRoot.getChildFile ("models"),
                                   getTransformsFolder (dataRoot),
                                   getStackFolder (dataRoot),
                                   getSetsFolder (dataRoot),
                                   getGroovesFolder (dataRoot) };

    // Folders that already exist pass. The first failure ends the loop, leaving those created
    // before it in place.
    for (auto& folder : folders)
        if (folder.createDirectory().failed() || ! folder.isDirectory())
            return false;

    return true;
}
