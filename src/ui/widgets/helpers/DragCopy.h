#pragma once

// The temporary copy of a file that is dragged out under another name (the
// name its owner shows). Each copy lies in a fresh folder named by a random
// UUID below the per-user drag root that every drag file shares
// (DragFileFolders), so two drags of the same name never meet; the root's
// clean-up (folders older than an hour that this session did not hand out)
// runs before each copy. Message thread.

#include "foundation/DragFileFolders.h"

#include <juce_core/juce_core.h>

/** The per-user, owner-only drag root; an invalid File when it is refused. */
juce::File getDragCopyRoot();

/** The name as one legal file name, or empty when nothing usable is left
    (empty, "." or ".."): a display name never leads out of its folder. */
inline juce::String legalDragFileName (const juce::String& displayName)
{
    return DragFileFolders::legalDragFileName (displayName);
}

/** Deletes the folders directly in root last modified more than an hour
    before now that hold no file handed out in this session. */
void pruneOldDragCopies (const juce::File& root, juce::Time now);

/** Copies source into root/<uuid>/<legal name>; returns the copy, or source
    itself when the name is unusable or the copy failed. */
juce::File makeDragCopy (const juce::File& source, const juce::String& displayName, const juce::File& root,
                         juce::Time now);
