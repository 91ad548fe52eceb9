#include "library/service/MidiFileWalk.h"

#include "platform/FileIdentity.h"

#include <set>
#include <utility>

bool isMidiFileName (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    if (dot < 0 || dot < path.lastIndexOfChar ('/'))
        return false;

    const auto extension = path.substring (dot);
    return extension.equalsIgnoreCase (".mid") || extension.equalsIgnoreCase (".midi")
           || extension.equalsIgnoreCase (".smf") || extension.equalsIgnoreCase (".kar");
}

std::vector<juce::String> walkMidiFiles (const juce::String& root, const std::function<bool()>& isCancelled,
                                         bool& cancelled)
{
    cancelled = false;
    const juce::File rootFolder (root);
    if (root.isEmpty() || ! juce::File::isAbsolutePath (root) || ! rootFolder.isDirectory())
        return {};

    auto stop = [&]
    {
        if (isCancelled && isCancelled())
        {
            cancelled = true;
            return true;
        }
        return false;
    };

    using Identity = std::pair<juce::uint64, juce::uint64>;
    std::set<Identity> visited;
    auto firstVisit = [&visited] (const juce::File& folder)
    {
        const auto identity = corvane::platform::fileIdentityOf (folder);
        if (! identity.has_value())
            return false; // vanished meanwhile
        return visited.insert ({ identity->device, identity->inode }).second;
    };

    std::vector<juce::File> stack;
    std::vector<juce::String> result;
    if (firstVisit (rootFolder))
        stack.push_back (rootFolder);

    while (! stack.empty())
    {
        if (stop())
            return {};

        const auto folder = stack.back();
        stack.pop_back();

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                        juce::File::FollowSymlinks::yes))
        {
            if (stop())
                return {};

            if (child.isDirectory())
            {
                if (firstVisit (child))
                    stack.push_back (child);
            }
            else
            {
                const auto path = child.getFullPathName();
                if (isMidiFileName (path) && ! child.getFileName().startsWith ("._"))
                    result.push_back (path);
            }
        }
    }
    return result;
}
