#include "tools/variations/GenerationsManager.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"

GenerationsManager::GenerationsManager (juce::File root)
    : rootFolder (root == juce::File() ? getGenerationsRoot() : std::move (root))
{
}

GenerationsManager::~GenerationsManager()
{
    if (currentSession != juce::File())
    {
        CorvaneLog::log ("GenerationsManager: Ending session " + currentSession.getFullPathName());
        currentSession = juce::File();
    }
}

void GenerationsManager::createRootFolder()
{
    if (rootFolder.getFullPathName().isNotEmpty() && rootFolder.exists())
        return;
    if (rootFolder.createDirectory().failed())
        CorvaneLog::log ("GenerationsManager: Failed to create root folder");
    else
        CorvaneLog::log ("GenerationsManager: Created root folder " + rootFolder.getFullPathName());
}

juce::File GenerationsManager::beginSession()
{
    createRootFolder();

    // One reading of the clock names both folders, so a save just before
    // midnight never lands in the next day's folder.
    const auto now = juce::Time::getCurrentTime();
    const auto dateFolder = rootFolder.getChildFile (now.formatted ("%Y-%m-%d"));
    if (! dateFolder.exists())
        dateFolder.createDirectory();

    const auto session = dateFolder.getChildFile (now.formatted ("%H-%M_%S"));
    if (session.createDirectory().failed() || ! session.isDirectory())
    {
        CorvaneLog::log ("GenerationsManager: Failed to create session folder");
        currentSession = juce::File();
    }
    else
    {
        currentSession = session;
        CorvaneLog::log ("GenerationsManager: Created session folder " + session.getFullPathName());
    }
    return currentSession;
}

bool GenerationsManager::copyToSession (const juce::File& source, const juce::String& destinationName)
{
    if (currentSession == juce::File())
    {
        CorvaneLog::log ("GenerationsManager: No active session for copy");
        return false;
    }
    if (! source.existsAsFile())
    {
        CorvaneLog::log ("GenerationsManager: Source file not found: " + source.getFullPathName());
        return false;
    }

    const auto destination = currentSession.getChildFile (destinationName);
    if (destination == source)
        return true;

    if (destination.deleteFile() && source.copyFileTo (destination))
    {
        CorvaneLog::log ("GenerationsManager: Copied " + destinationName + " to session");
        return true;
    }
    CorvaneLog::log ("GenerationsManager: Failed to copy " + destinationName);
    return false;
}
