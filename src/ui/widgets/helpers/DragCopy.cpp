/*
 * Gives a dragged file its shown name by copying it into a new folder; on every failure the caller
 * gets the source back and drags that instead.
 */
#include "ui/widgets/helpers/DragCopy.h"

juce::File getDragCopyRoot()
{
    return DragFileFolders::perDragRoot();
}

void pruneOldDragCopies (const juce::File& root, juce::Time now)
{
    DragFileFolders::purgeStaleFolders (root, now);
}

juce::File makeDragCopy (const juce::File& source, const juce::String& displayName, const juce::File& root,
                         juce::Time now)
{
    const auto name = legalDragFileName (displayName);
    if (name.isEmpty() || root == juce::File())
        return source;

    pruneOldDragCopies (root, now);
    const auto folder = root.getChildFile (juce::Uuid().toString());
    if (! folder.createDirectory())
        return source;

    const auto copy = folder.getChildFile (name);
    // The legal name has no separators, but check anyway: the copy must stay in its folder.
    if (copy.getParentDirectory() != folder || ! source.copyFileTo (copy))
        return source;
    // Noted only once the copy exists; the pruning before later drags then spares its folder for
    // this session.
    DragFileFolders::noteHandedOut (copy);
    return copy;
}
