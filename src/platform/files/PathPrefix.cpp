/*
 * Compares paths purely as text, so "..", links and doubled slashes inside a path are not
 * resolved.
 */
#include "platform/files/PathPrefix.h"

namespace corvane::platform
{
bool isSameOrUnderPath (const juce::String& path, const juce::String& folder)
{
    if (folder.isEmpty())
        return false;

    // "/data/Loops/" becomes "/data/Loops", while "/" becomes empty and then matches by the
    // leading slash alone.
    const auto base = folder.trimCharactersAtEnd ("/");
    if (base.isEmpty())
        return path.startsWithChar ('/');
    return path == base || path.startsWith (base + "/");
}

bool isPathInsideAny (const juce::String& path, const juce::StringArray& folders)
{
    for (const auto& folder : folders)
        if (isSameOrUnderPath (path, folder))
            return true;
    return false;
}
} // namespace corvane::platform
