#pragma once

// What the list's banner says about the words of a search that the search
// did not read as meant: each word as typed and the form that works, so a
// "bpm:100-130" that leaves the whole library listed, or a "type:chord" that
// finds nothing, tells the user why. Pure; message thread in practice.
//
//     const auto note = UnreadSearchWords::describe (parseSearchQuery (text));
//     // "Not understood: bpm:100-130 (a range is two words: bpm:>=100 bpm:<=130)"

#include "library/database/rules/SearchGrammar.h"

#include <juce_core/juce_core.h>

namespace UnreadSearchWords
{
/** "Not understood: " and, per unread word, the word with the form that
    works in brackets, joined with "; "; empty when every word was read. */
juce::String describe (const ParsedSearchQuery& query);

/** The form that works for one word, without the word ("bpm:>=100
    bpm:<=130" for "bpm:100-130"). */
juce::String formThatWorks (const UnreadSearchWord& word);
} // namespace UnreadSearchWords
