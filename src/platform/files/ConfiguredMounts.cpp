#include "platform/files/ConfiguredMounts.h"

#include "platform/files/NetworkPath.h"

namespace corvane::platform
{
namespace
{
bool isAtOrBelow (const juce::String& path, const juce::String& mountPoint)
{
    return path == mountPoint || path.startsWith (mountPoint + "/");
}

/** The absolute mount points of the fstab text other than "/"; swap areas
    and pseudo entries have none. */
juce::StringArray configuredMountPoints (const juce::String& fstabText)
{
    juce::StringArray points;
    for (const auto& rawLine : juce::StringArray::fromLines (fstabText))
    {
        const auto line = rawLine.trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        const auto fields = juce::StringArray::fromTokens (line, " \t", {});
        if (fields.size() < 3 || fields[2] == "swap")
            continue;

        // A point whose escapes decode to bytes that are not UTF-8 holds no
        // path of ours, and juce::File must never be given such a name.
        auto point = NetworkPath::decodeMountPoint (fields[1]);
        while (point.length() > 1 && point.endsWithChar ('/'))
            point = point.dropLastCharacters (1);
        if (point.startsWithChar ('/') && point != "/")
            points.add (point);
    }
    return points;
}

/** The longest configured mount point that holds the path; empty when none
    but "/" does. */
juce::String longestConfiguredMountPoint (const juce::String& path, const juce::String& fstabText)
{
    juce::String best;
    for (const auto& point : configuredMountPoints (fstabText))
        if (isAtOrBelow (path, point) && point.length() > best.length())
            best = point;
    return best;
}

/** Mounted exactly when the mount table holds a mount at that very point. */
bool isMounted (const juce::String& point, const juce::String& mountInfoText)
{
    return NetworkPath::findMount (mountInfoText, point).mountPoint == point;
}

bool isEmptyDirectory (const juce::File& folder)
{
    const juce::RangedDirectoryIterator entries (folder, false, "*", juce::File::findFilesAndDirectories);
    return entries == juce::RangedDirectoryIterator();
}
} // namespace

bool ConfiguredMounts::isBelowUnmountedMountPoint (const juce::String& absolutePath, const juce::String& fstabText,
                                                   const juce::String& mountInfoText)
{
    if (! absolutePath.startsWithChar ('/') || mountInfoText.isEmpty())
        return false;

    const auto point = longestConfiguredMountPoint (absolutePath, fstabText);
    if (point.isEmpty())
        return false;

    if (isMounted (point, mountInfoText))
        return false;

    // Left behind empty, the point stands for the missing drive. Holding
    // entries, it is a plain folder of the file system below, in use as such.
    const juce::File folder (point);
    if (! folder.isDirectory())
        return false; // then the folder below it does not exist either: offline anyway
    return isEmptyDirectory (folder);
}

juce::StringArray ConfiguredMounts::unmountedPointsBelow (const juce::String& absoluteFolder, const juce::String& fstabText,
                                                          const juce::String& mountInfoText)
{
    juce::StringArray missing;
    if (! absoluteFolder.startsWithChar ('/') || mountInfoText.isEmpty())
        return missing;

    const auto prefix = absoluteFolder.endsWithChar ('/') ? absoluteFolder : absoluteFolder + "/";
    for (const auto& point : configuredMountPoints (fstabText))
    {
        if (! point.startsWith (prefix) || isMounted (point, mountInfoText))
            continue;
        // A point that is gone altogether stands for the missing drive as
        // much as an empty one does.
        const juce::File folder (point);
        if (! folder.isDirectory() || isEmptyDirectory (folder))
            missing.addIfNotAlreadyThere (point);
    }
    return missing;
}

juce::StringArray ConfiguredMounts::unmountedPointsBelow (const juce::String& absoluteFolder)
{
    if (! absoluteFolder.startsWithChar ('/'))
        return {};
    const auto fstab = NetworkPath::readMountTable (juce::File ("/etc/fstab"));
    if (fstab.isEmpty())
        return {};
    return unmountedPointsBelow (absoluteFolder, fstab, NetworkPath::readMountTable (juce::File ("/proc/self/mountinfo")));
}

bool ConfiguredMounts::isBelowUnmountedMountPoint (const juce::String& absolutePath)
{
    if (! absolutePath.startsWithChar ('/'))
        return false;
    const auto fstab = NetworkPath::readMountTable (juce::File ("/etc/fstab"));
    if (fstab.isEmpty())
        return false;
    return isBelowUnmountedMountPoint (absolutePath, fstab, NetworkPath::readMountTable (juce::File ("/proc/self/mountinfo")));
}
} // namespace corvane::platform
