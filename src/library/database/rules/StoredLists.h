#pragma once

// Small rules of the library's stored values: ";"-joined text lists (genre
// lists and the like), word runs of file names, the note-name table of the key
// statistics and the app_config key of a collection's membership token.
// Pure; any thread.
//
// A stored list has no blanks around its separators and no empty items, and
// its items are compared ignoring letter case. The empty text is the empty
// list.

#include <juce_core/juce_core.h>

/** A-Z lowered, every other character kept: the case rule of SQLite's built-in
    lower(), by which the browse genre test matches a genre list item. Counts
    and value lists that must agree with that test fold with this, not with a
    full Unicode lower-casing (U+00C9 and other non-ASCII letters stay). */
juce::String foldAsciiCase (const juce::String& text);

/** Splits at every ";", trims each item and drops the empty ones; order kept. */
juce::StringArray splitSemicolonList (const juce::String& text);

/** Appends the trimmed item unless the list already holds it (ignoring case),
    then sorts ignoring case and joins with ";". An empty item only
    normalises the list. */
juce::String addToSemicolonList (const juce::String& storedList, const juce::String& item);

/** Removes every item equal to the trimmed item ignoring case; the rest keeps
    its order. */
juce::String removeFromSemicolonList (const juce::String& storedList, const juce::String& item);

/** Runs of letters and runs of digits, as typed: "Kick808_Loop2" gives Kick,
    808, Loop, 2. A change between digit and letter starts a new word; any
    other character separates. */
juce::StringArray splitAlnumRuns (const juce::String& text);

/** The same runs, lower-cased: the words that the smart collections' drum rule
    compares with its keyword lists ("KickBass" stays one word). */
juce::StringArray splitFileNameWords (const juce::String& text);

/** "C", "C#", ... "B": the sharp names by pitch class, for the key statistics. */
const juce::StringArray& libraryNoteNames();

/** app_config key of the token that a collection's stored membership was built
    for: "collmemb::" + the collection_keys id. */
juce::String collectionMembershipTokenKey (juce::int64 collectionRef);
