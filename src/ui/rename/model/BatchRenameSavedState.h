#pragma once

// The batch rename dialog's choices as they carry over to the next dialog:
// the chosen and the plain card, the "Name from metadata" options, the
// one-name text, the custom rules, the left column's width and the preview
// list's two adjustable columns. Kept as the "batchRename" object of the
// settings. The reader is tolerant: anything missing, ill-typed or out of
// range keeps its default, so no stored value can stop the dialog opening.

#include "analysis/plans/RenameOptions.h"

#include <optional>

struct BatchRenameSavedState
{
    int card = CorvaneRename::Options::cardFileInfo;
    int plainCard = CorvaneRename::Options::cardFileInfo;   // never the custom card
    CorvaneRename::Options smart;
    std::optional<juce::String> oneName;                     // absent: the card keeps its own text
    CorvaneRename::Options custom;                           // its card is custom, its order smart's
    int leftWidth = 0;                                       // 0 automatic
    int previewOldWidth = -1, previewNoteWidth = -1;         // -1 automatic

    /** A whole number in 1..4000 (stored as an integer, not a fraction or a
        text); anything else gives the fallback. */
    static int readStoredWidth (const juce::var& state, const juce::Identifier& key, int fallback);

    /** Defaults for a value that is not an object. */
    static BatchRenameSavedState fromVar (const juce::var& state);
    /** A new object with the eight keys in their written order. */
    juce::var toVar() const;
};
