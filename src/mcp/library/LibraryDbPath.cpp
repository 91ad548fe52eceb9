/*
 * Picks the library file from the environment or the application's data folder, and tests path
 * arguments by their first character.
 */
#include "mcp/library/LibraryDbPath.h"

#include "foundation/AppDataFolders.h"

namespace corvane::mcp
{
juce::File libraryDbPath()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("CORVANE_MCP_DB", {});
    // An absolute value replaces the working folder, as getChildFile returns it unchanged.
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return getLibraryDatabaseFile (getAppDataRoot());
}

bool isAbsolutePathArg (const juce::String& path)
{
    return path.startsWithChar ('/');
}
} // namespace corvane::mcp
