// What the banner says about words of a search that were not understood:
// each word as typed, with the form that works.

#include "ui/browser/search/UnreadSearchWords.h"

#include <gtest/gtest.h>

namespace unread_search_words_test
{
TEST (UnreadSearchWords, EachWordComesWithTheFormThatWorks)
{
    struct Case
    {
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        // A range typed with a dash is given back as the two bounds.
        { "bpm:100-130", "Not understood: bpm:100-130 (use bpm:>=100 bpm:<=130)" },
        { "tempo:90-100.5", "Not understood: tempo:90-100.5 (use tempo:>=90 tempo:<=100.5)" },
        { "tempo:90\xe2\x80\x93" "100", "Not understood: tempo:90\xe2\x80\x93" "100 (use tempo:>=90 tempo:<=100)" },
        { "rating:3-5", "Not understood: rating:3-5 (use rating:>=3 rating:<=5)" },
        { "bpm:fast", "Not understood: bpm:fast (use bpm:120, bpm:>100)" },
        { "bpm:>100-130", "Not understood: bpm:>100-130 (use bpm:120, bpm:>100)" },
        { "tempo:0", "Not understood: tempo:0 (use tempo:120)" },
        { "key:H", "Not understood: key:H (use key:Am, key:F#)" },
        { "name:", "Not understood: name: (use name:kick)" },
        { "notes:", "Not understood: notes: (use notes:live)" },
        // Types, genres and lengths are chosen by the list's column filters.
        { "type:chord", "Not understood: type:chord (use the Type column's filter)" },
        { "tag:drums", "Not understood: tag:drums (use the Type column's filter)" },
        { "genre:house", "Not understood: genre:house (use the Genre column's filter)" },
        { "length:8", "Not understood: length:8 (use the Bars column's filter)" },
        { "foo:bar", "Not understood: foo:bar (search fields: name:, notes:, key:, bpm:, rating:)" },
        // Several words: each in order, one note.
        { "kick bpm:100-130 type:chord",
          "Not understood: bpm:100-130 (use bpm:>=100 bpm:<=130); type:chord (use the Type column's filter)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UnreadSearchWords::describe (parseSearchQuery (juce::String::fromUTF8 (c.text))), juce::String::fromUTF8 (c.note))
            << c.text;

    for (auto* understood : { "", "kick", "bpm:>=100 bpm:<=130", "key:Am rating:>3 name:loop", "12:30" })
        EXPECT_TRUE (UnreadSearchWords::describe (parseSearchQuery (understood)).isEmpty()) << understood;
}
} // namespace unread_search_words_test
