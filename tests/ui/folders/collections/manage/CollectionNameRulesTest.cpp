/*
 * Pins the exact texts the collection name rules return. The rename check answers with an error
 * text, where an empty one means the new name is accepted, and the delete questions are compared
 * whole, line breaks included.
 */
#include "ui/folders/collections/manage/CollectionNameRules.h"

#include <gtest/gtest.h>

TEST (CollectionNameRules, GenreRenameRefusesSemicolonsAndOtherGenresInAnyLetterCase)
{
    const juce::StringArray genres { "Rock", "Pop", "Hip-Hop" };
    struct Case
    {
        const char* newName;
        const char* error;
    };
    // Each name is tried as a new name for "Rock": "HIP-HOP" collides with the listed "Hip-Hop",
    // while "ROCK" meets only the genre being renamed.
    const Case cases[] = {
        { "Rock;Metal", "Genre names cannot contain ';'." },
        { "Pop", "Genre already exists." },
        { "pop", "Genre already exists." },
        { "HIP-HOP", "Genre already exists." },
        { "ROCK", "" },   // the genre's own name in other letters
        { "Metal", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CollectionNameRules::genreRenameError (genres, "Rock", c.newName), juce::String (c.error)) << c.newName;
}

TEST (CollectionNameRules, DeleteQuestionsQuoteTheName)
{
    EXPECT_EQ (CollectionNameRules::deleteGenreMessage ("Rock"),
               "Delete the genre \"Rock\"? This will also remove the genre tag from all files.");
    EXPECT_EQ (CollectionNameRules::deleteSmartCollectionMessage ("Bossa"),
               "Delete the collection \"Bossa\"?\n\nThis cannot be undone.");
}
