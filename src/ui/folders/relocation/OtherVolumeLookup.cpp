/*
 * Splits a missing root into its volume and the rest below it, then tests the same rest below the
 * other known volumes. The lookup runs on paths with fileSystemRoot cut off and puts it back just
 * before a candidate is tested, so a temporary root and the real "/" go through the same steps.
 * Both helpers read the same mount text from the layout, so they agree on what is mounted.
 */
#include "ui/folders/relocation/OtherVolumeLookup.h"

#include "library/database/rules/PathKeys.h"
#include "platform/files/NetworkPath.h"

namespace
{
using corvane::platform::NetworkPath;

/** The volume roots as seen from inside the layout (paths start with '/'). */
juce::StringArray volumeRoots (const VolumeLayout& layout)
{
    juce::StringArray roots;
    for (const auto& mount : NetworkPath::readMounts (layout.mountInfoText))
        if (mount.mountPoint.length() > 1)
            roots.addIfNotAlreadyThere (trimTrailingSeparators (mount.mountPoint));

    juce::StringArray bases { "/mnt" };
    // With an empty name the base would be "/media/" itself, whose children need not be volumes; a
    // name with '/' would point to a deeper folder.
    if (layout.userName.isNotEmpty() && ! layout.userName.containsChar ('/'))
    {
        bases.add ("/media/" + layout.userName);
        bases.add ("/run/media/" + layout.userName);
    }
    for (const auto& base : bases)
    {
        const juce::File dir (layout.fileSystemRoot + base);
        if (! dir.isDirectory())
            continue;
        for (const auto& child : dir.findChildFiles (juce::File::findDirectories, false))
            roots.addIfNotAlreadyThere (base + "/" + child.getFileName());
    }
    return roots;
}

/** The volume holding an inside path: its /media-style prefix, else the
    longest mount point other than "/". */
juce::String volumeOf (const juce::String& insidePath, const VolumeLayout& layout)
{
    auto volume = volumePrefixOf (insidePath);
    if (volume.isNotEmpty())
        return volume;
    // A path held only by "/" ends up with an empty volume here, which stops the lookup.
    const auto mount = NetworkPath::findMount (NetworkPath::readMounts (layout.mountInfoText), insidePath);
    return mount.mountPoint.length() > 1 ? trimTrailingSeparators (mount.mountPoint) : juce::String();
}
} // namespace

VolumeLayout VolumeLayout::current()
{
    VolumeLayout layout;
    layout.userName = juce::SystemStats::getEnvironmentVariable ("USER", {});
    if (layout.userName.isEmpty())
        layout.userName = juce::SystemStats::getLogonName();
    layout.mountInfoText = NetworkPath::readMountTable (juce::File ("/proc/self/mountinfo"));
    return layout;
}

OtherVolumeAnswer lookUpOnOtherVolumes (const juce::String& oldRoot, const VolumeLayout& layout)
{
    OtherVolumeAnswer answer;
    const auto root = trimTrailingSeparators (layout.fileSystemRoot);
    const auto path = trimTrailingSeparators (oldRoot.trim());
    if (! juce::File::isAbsolutePath (path) || juce::File (path).isDirectory())
        return answer;

    // Work on paths as the layout's own "/" sees them.
    if (root.isNotEmpty() && ! pathMatchesPrefix (path, root))
        return answer;
    // With root "/tmp/t", the path "/tmp/t/mnt/A/Loops" gives inside "/mnt/A/Loops", volume
    // "/mnt/A" and rest "/Loops"; the other volume "/mnt/B" then gives the candidate
    // "/tmp/t/mnt/B/Loops".
    const auto inside = path.substring (root.length());
    const auto volume = volumeOf (inside, layout);
    // A root that is the volume itself has no rest, so every other volume's top folder would count
    // as a match.
    if (volume.isEmpty() || inside.length() <= volume.length())
        return answer;

    const auto rest = inside.substring (volume.length());
    juce::StringArray seen;
    for (const auto& other : volumeRoots (layout))
    {
        // Volumes nested in the missing one, or holding it, are skipped as well as the volume
        // itself.
        if (other == volume || pathMatchesPrefix (volume, other) || pathMatchesPrefix (other, volume))
            continue;
        const auto candidate = root + other + rest;
        if (seen.contains (candidate) || ! juce::File (candidate).isDirectory())
            continue;
        seen.add (candidate);
    }

    answer.existing = seen.size();
    if (seen.size() == 1)
        answer.found = seen[0];
    return answer;
}
