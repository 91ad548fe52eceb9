#pragma once

// The temporary copy of a file that is dragged out under another name (the
// name its owner shows). Each copy lies in a fresh folder named by a random
// UUID inside "corvane_drag" in the temporary folder, so two drags of the same
// name never meet; folders there older than one hour are deleted before each
// copy, as the drag cache does. Message thread.

#include <juce_core/juce_core.h>

/** "corvane_drag" in the system's temporary folder. */
juce::File getDragCopyRoot();

/** The name as one legal file name, or empty when nothing usable is left
    (empty, "." or ".."): a display name never leads out of its folder. */
juce::String legalDragFileName (const juce::String& displayName);

/** Deletes the folders directly in root last modified more than an hour before now. */
void pruneOldDragCopies (const juce::File& root, juce::Time now);

/** Copies source into root/<uuid>/<legal name>; returns the copy, or source
    itself when the name is unusable or the copy failed. */
juce::File makeDragCopy (const juce::File& source, const juce::String& displayName, const juce::File& root,
                         juce::Time now);
