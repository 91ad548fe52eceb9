/*
 * Stores each word twice: the array keeps order and duplicates, the set answers contains().
 */
#include "foundation/music/WordList.h"

namespace corvane
{
WordList::WordList (std::initializer_list<const char*> words)
{
    for (const char* w : words)
    {
        const auto word = juce::String::fromUTF8 (w);
        ordered.add (word);
        lookup.insert (word);
    }
}

bool WordList::contains (const juce::String& word) const
{
    return lookup.count (word) != 0;
}
} // namespace corvane
