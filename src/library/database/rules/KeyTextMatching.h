#pragma once

// Matching of the free-text key column.
//
// midi_files.key holds whatever the analysis, a file name, an older version or
// the user wrote: 'C# min', 'Eb maj', 'F#m', 'Dbmin', 'C maj (A min)'. Every
// question about a key's root or mode (the SQL functions, the browse
// conditions, the key statistics, the table's in-memory filter) goes through
// these functions, so that all of them agree. Pure; any thread.
//
// A key "splits at its parenthesis" when its first "(" stands at position 1 or
// later: the main part is the text before it, the alternative part the text
// inside (trailing ")" removed). A dual key's alternative is matched by root
// only, whatever mode is asked for.

#include "library/database/rules/BrowseColumnFilters.h"

#include <juce_core/juce_core.h>

/** A key split at its parenthesis; without one the whole text is the main
    part and hasAlternative is false. */
struct KeyTextParts
{
    juce::String main, alternative;
    bool hasAlternative = false;
};
KeyTextParts splitKeyAtParenthesis (const juce::String& key);

/** Compact key: root with accidental, plus "m" when minor ('C# min' -> 'C#m',
    'Eb maj' -> 'Eb', 'a minor' -> 'Am', 'Am7' -> 'A'); may be empty. */
juce::String shortKeyName (const juce::String& key);

/** The enharmonic partner of a root name (C#/Db, E#/F, Cb/B, ...), exact and
    case-sensitive: zero or one name. */
juce::StringArray enharmonicAlternatives (const juce::String& root);

/** Pitch class 0..11 of a root name (sharp or flat spelling, any case, or its
    enharmonic partner); -1 when unknown. */
int keyRootPitchClass (const juce::String& root);

/** How many nested alternative keys keyRootMatches follows ('C maj (A min)'
    has one); deeper ones are not looked at. */
constexpr int maxNestedAlternativeKeys = 8;

/** A root as keyRootMatches compares it, worked out once for the many keys
    a query compares it with: a root that names no note (a client's text
    of any length) would otherwise be upper-cased and counted again for
    every key. */
struct PreparedKeyRoot
{
    juce::String noteName;        // its first letter upper-cased, with a '#' or 'b' after it
    juce::StringArray partners;   // noteName's enharmonic partner
    juce::String upperCased;      // the whole root
    int upperCasedLength = 0;
};
PreparedKeyRoot prepareKeyRoot (const juce::String& root);

/** Whether a key text has the given root ('Cm' has root C; 'C#m' has Db but
    not C), or its alternative key has it. */
bool keyRootMatches (const juce::String& key, const juce::String& root);
bool keyRootMatches (const juce::String& key, const PreparedKeyRoot& root);

/** Root and mode: 0 any, 1 major, 2 minor. */
bool keyMatchesRootAndMode (const juce::String& key, const juce::String& root, int mode);
bool keyMatchesRootAndMode (const juce::String& key, const PreparedKeyRoot& root, int mode);

/** The file table's key column filter; a filter without roots accepts all. */
bool keyTextMatchesColumnFilter (const juce::String& key, const KeyFilterState& filter);
