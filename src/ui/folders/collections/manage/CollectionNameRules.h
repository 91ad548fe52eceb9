#pragma once

// What the collections list's rename and delete dialogs check and say. Genre
// names end up in each file's ";"-separated genre list and in the key
// "genre:" + the name lower-cased, so a name with ";" or one that differs
// from another genre only in letter case would mix two genres up. Pure
// functions on plain values.

#include <juce_core/juce_core.h>

namespace CollectionNameRules
{
/** The error line for renaming the genre `currentName` to `newName` (already
    trimmed) among `genreNames`, or empty when the name may be taken: a ";"
    is refused, and so is the name of any other genre compared ignoring
    letter case. The genre's own name in other letters is allowed. */
juce::String genreRenameError (const juce::StringArray& genreNames, const juce::String& currentName,
                               const juce::String& newName);

/** The question before a genre is deleted. */
juce::String deleteGenreMessage (const juce::String& genreName);

/** The question before a smart collection is deleted. */
juce::String deleteSmartCollectionMessage (const juce::String& collectionName);
} // namespace CollectionNameRules
