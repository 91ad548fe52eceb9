#include "ui/widgets/helpers/DragCopy.h"

namespace
{
constexpr double maxAgeHours = 1.0;
} // namespace

juce::File getDragCopyRoot()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane_drag");
}

juce::String legalDragFileName (const juce::String& displayName)
{
    const auto name = juce::File::createLegalFileName (displayName).trim();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}

void pruneOldDragCopies (const juce::File& root, juce::Time now)
{
    if (! root.isDirectory())
        return;
    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false))
    {
        const double ageHours = (double) (now - folder.getLastModificationTime()).inMilliseconds() * 0.001 / 3600.0;
        if (ageHours > maxAgeHours)
            folder.deleteRecursively();
    }
}

juce::File makeDragCopy (const juce::File& source, const juce::String& displayName, const juce::File& root,
                         juce::Time now)
{
    const auto name = legalDragFileName (displayName);
    if (name.isEmpty())
        return source;

    pruneOldDragCopies (root, now);
    const auto folder = root.getChildFile (juce::Uuid().toString());
    if (! folder.createDirectory())
        return source;

    const auto copy = folder.getChildFile (name);
    // The legal name has no separators, but check anyway: the copy must stay in its folder.
    if (copy.getParentDirectory() != folder || ! source.copyFileTo (copy))
        return source;
    return copy;
}
