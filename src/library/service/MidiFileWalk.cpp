#include "library/service/MidiFileWalk.h"

#include "platform/FileIdentity.h"

#include <algorithm>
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

    // A folder reachable both directly and through a link is listed once. Which
    // path it is listed under must not change between scans, or its rows would be
    // deleted and added again (losing the user's ratings and notes): the real
    // tree is walked first, in name order, and links are followed only after it,
    // also in name order. A folder in the tree then always keeps its own path.
    std::vector<juce::File> stack, links;
    std::vector<juce::String> result;
    if (firstVisit (rootFolder))
        stack.push_back (rootFolder);

    while (! stack.empty() || ! links.empty())
    {
        if (stop())
            return {};

        if (stack.empty())
        {
            const auto link = links.front();
            links.erase (links.begin());
            if (firstVisit (link))
                stack.push_back (link);
            continue;
        }

        const auto folder = stack.back();
        stack.pop_back();

        auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                               juce::File::FollowSymlinks::yes);
        std::sort (children.begin(), children.end(),
                   [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compare (b.getFullPathName()) < 0; });

        std::vector<juce::File> subfolders;
        for (const auto& child : children)
        {
            if (stop())
                return {};

            if (child.isDirectory())
            {
                if (child.isSymbolicLink())
                    links.push_back (child);
                else if (firstVisit (child))
                    subfolders.push_back (child);
            }
            else
            {
                const auto path = child.getFullPathName();
                if (isMidiFileName (path) && ! child.getFileName().startsWith ("._"))
                    result.push_back (path);
            }
        }
        stack.insert (stack.end(), subfolders.rbegin(), subfolders.rend());
    }
    return result;
}
