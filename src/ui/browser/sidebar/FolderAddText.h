#pragma once

// What the status line says after adding watched folders.

#include <juce_core/juce_core.h>

/** The text for a status of CorvaneMasterLibrary::addWatchedFolder (0 added,
    1 already watched, 2 inside a watched folder, 3 holds a watched folder,
    4 and 5 failed); empty for any other value. */
juce::String folderAddResultText (int status);

/** The notice after a window drop: `added` folders went in; `failedPath`, when
    not empty, is the folder the library refused, which stopped the batch. */
juce::String foldersAddedNotice (int added, const juce::String& failedPath);
