/*
 * Checks a new genre name against the existing ones and words the questions asked before a
 * deletion.
 */
#include "ui/folders/collections/manage/CollectionNameRules.h"

namespace CollectionNameRules
{
juce::String genreRenameError (const juce::StringArray& genreNames, const juce::String& currentName,
                               const juce::String& newName)
{
    if (newName.containsChar (';'))
        return "Genre names cannot contain ';'.";
    // Only the exact spelling of currentName is skipped: "Rock" may become "rock", but not
    // "techno" while "Techno" is in the list.
    for (const auto& name : genreNames)
        if (name != currentName && name.equalsIgnoreCase (newName))
            return "Genre already exists.";
    return {};
}

juce::String deleteGenreMessage (const juce::String& genreName)
{
    return "Delete the genre \"" + genreName + "\"? This will also remove the genre tag from all files.";
}

juce::String deleteSmartCollectionMessage (const juce::String& collectionName)
{
    return "Delete the collection \"" + collectionName + "\"?\n\nThis cannot be undone.";
}
} // namespace CollectionNameRules
