#pragma once

// A constant list of words kept in its given order, with an exact,
// case-sensitive membership test.

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <set>

namespace corvane
{
class WordList
{
public:
    WordList (std::initializer_list<const char*> words);

    /** True when the word equals an entry exactly (case-sensitive). */
    bool contains (const juce::String& word) const;

    /** The entries in their given order. */
    const juce::StringArray& words() const noexcept { return ordered; }
    int size() const noexcept { return ordered.size(); }

private:
    juce::StringArray ordered;
    std::set<juce::String> lookup;
};
} // namespace corvane
