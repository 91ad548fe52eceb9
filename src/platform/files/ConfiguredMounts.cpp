#include "platform/files/ConfiguredMounts.h"

#include "platform/files/NetworkPath.h"

namespace corvane::platform
{
namespace
{
// fstab writes blanks, tabs and backslashes in a mount point as "\040",
// "\011" and "\134".
juce::String decodeOctalEscapes (const juce::String& field)
{
    if (! field.containsChar ('\\'))
        return field;

    const auto utf8 = field.toStdString();
    std::string decoded;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const bool escape = utf8[i] == '\\' && i + 3 < utf8.size()
                            && utf8[i + 1] >= '0' && utf8[i + 1] <= '7' && utf8[i + 2] >= '0' && utf8[i + 2] <= '7'
                            && utf8[i + 3] >= '0' && utf8[i + 3] <= '7';
        if (escape)
        {
            decoded += (char) (((utf8[i + 1] - '0') << 6) | ((utf8[i + 2] - '0') << 3) | (utf8[i + 3] - '0'));
            i += 3;
        }
        else
        {
            decoded += utf8[i];
        }
    }
    return juce::String::fromUTF8 (decoded.c_str());
}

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

        auto point = decodeOctalEscapes (fields[1]);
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
    const auto fstab = juce::File ("/etc/fstab").loadFileAsString();
    if (fstab.isEmpty())
        return {};
    return unmountedPointsBelow (absoluteFolder, fstab, juce::File ("/proc/self/mountinfo").loadFileAsString());
}

bool ConfiguredMounts::isBelowUnmountedMountPoint (const juce::String& absolutePath)
{
    if (! absolutePath.startsWithChar ('/'))
        return false;
    const auto fstab = juce::File ("/etc/fstab").loadFileAsString();
    if (fstab.isEmpty())
        return false;
    return isBelowUnmountedMountPoint (absolutePath, fstab, juce::File ("/proc/self/mountinfo").loadFileAsString());
}
} // namespace corvane::platform
