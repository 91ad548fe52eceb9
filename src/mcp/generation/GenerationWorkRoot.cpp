/*
 * Builds the path of the per-user work root, creates it with private permissions, and sweeps old
 * per-call folders out of it. Creating and sweeping rest on the same ownership check, so neither
 * acts on a folder that fails it.
 */
#include "mcp/generation/GenerationWorkRoot.h"

#include "platform/files/OwnerOnly.h"
#include "platform/XdgFolders.h"

#include <unistd.h>

namespace corvane::mcp
{
using corvane::platform::OwnerOnly;

juce::File GenerationWorkRoot::get()
{
    return corvane::platform::XdgFolders::temporaryFolder()
        .getChildFile ("corvane-" + juce::String ((int) ::geteuid()))
        .getChildFile ("corvane_mcp_gen");
}

bool GenerationWorkRoot::ensure (const juce::File& root)
{
    // The parent goes first, because the root is only as private as the folder that holds it.
    for (const auto& folder : { root.getParentDirectory(), root })
    {
        if (folder.exists() && ! OwnerOnly::isPrivateToCurrentUser (folder))
            return false;
        if (! folder.exists() && ! OwnerOnly::createFolder (folder))
            return false;
        // Checked again after creation, so a folder that appeared since the tests above still has
        // to pass.
        if (! OwnerOnly::isPrivateToCurrentUser (folder))
            return false;
    }
    return true;
}

int cleanTempCommands (const juce::File& root, juce::int64 maxAgeMs)
{
    if (! root.isDirectory() || ! OwnerOnly::isPrivateToCurrentUser (root))
        return 0;

    const auto now = juce::Time::currentTimeMillis();
    int removed = 0;
    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false, "cmd_*"))
    {
        // A symbolic link is never followed out of the work root.
        if (folder.isSymbolicLink())
            continue;
        if (now - folder.getLastModificationTime().toMilliseconds() >= maxAgeMs && folder.deleteRecursively (false))
            ++removed;
    }
    return removed;
}
} // namespace corvane::mcp
