#pragma once

// The genre editor's rules that need no component: the checks Save runs over
// the working copy, the names of added genres, where the selection goes after
// a delete, which names a save creates, the delete question, and the geometry
// of the card, the list rows and the keyword chips. The panel calls them; the
// tests call them directly.

#include "analysis/similarity/GenreManager.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace GenreEditorRules
{
/** The first problem of the list in its order, as the message to show; empty
    when every name is usable. Names are trimmed; two names that differ only
    in case are refused too, because both would name the one collection that
    lists a genre's files. */
juce::String validateGenres (const std::vector<GenreManager::Genre>& genres);

/** "New Genre", else "New Genre N" for the first free N from 2 to 99, else
    "New Genre " and nowMs. Names compare exactly. */
juce::String makeUniqueGenreName (const std::vector<GenreManager::Genre>& genres, juce::int64 nowMs);

/** The row to select after removing `removedIndex`, the list then holding
    `remainingCount` genres: the same index, the last row, or -1. */
int selectionAfterDelete (int removedIndex, int remainingCount);

/** The names of `genres` that no genre of `saved` has, in list order. */
juce::StringArray createdGenreNames (const std::vector<GenreManager::Genre>& genres,
                                     const std::vector<GenreManager::Genre>& saved);

/** The delete question for a genre carried by `fileCount` files. */
juce::String deleteGenreMessage (const juce::String& name, int fileCount);

/** The centred card of an editor of this size. */
juce::Rectangle<int> cardBounds (int width, int height);

/** The width of a list row's count column for this count. */
int countColumnWidth (int count);

/** The width of each of `count` colour swatches in a row and the gap
    between them: 22 and 4 when the row fits in `available`, else narrower
    swatches of one width (and no gap when even 1 px swatches would not
    fit), never below 0. */
struct SwatchRow
{
    int width = 22;
    int gap = 4;
};
SwatchRow colourSwatchRow (int count, int available);

/** The keyword chips flowed into rows of `width`. */
struct ChipFlow
{
    std::vector<juce::Rectangle<int>> chips;
    int contentHeight = 0;
};
ChipFlow flowKeywordChips (const juce::StringArray& keywords, int width);
} // namespace GenreEditorRules
