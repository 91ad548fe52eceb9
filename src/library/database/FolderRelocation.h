#pragma once

// Records of a watched-folder relocation: the plan that the relocation worker
// builds (one item per moved folder) and the verdict of checking it.

#include <juce_core/juce_core.h>

struct FolderRelocationItem
{
    juce::int64 folderId = 0;   // at least 1
    juce::String oldRoot;
    juce::String newRoot;
};

/** ok only when every check passed; otherwise error is one of
    "invalid-relocate-request", "invalid-relocate-item", "duplicate-folder",
    "stack-overlap", "prepare-failed", "target-exists",
    "relative-path-derive-failed" or "file-path-collision", and detail names
    the item, path or look-up concerned. */
struct RelocationCheck
{
    bool ok = false;
    juce::String error;
    juce::String detail;
};
