#pragma once

// Text columns read row after row whose values repeat (a file's key, genre
// or type list: a few dozen distinct values over a whole library): each
// distinct value is made into a juce::String once, and every row with the
// same bytes shares that String, instead of a conversion and an allocation
// a row. The Strings are the ones columnText would give. One reader, one
// thread.
//
//     RepeatedTexts keys;
//     while (statement.step() == SQLITE_ROW)
//         row.key = keys.columnText (statement.get(), 7);

#include "library/database/SqliteStatement.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

class RepeatedTexts
{
public:
    juce::String columnText (sqlite3_stmt* statement, int column)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
        const int length = sqlite3_column_bytes (statement, column);
        if (text == nullptr || length <= 0)
            return {};

        const std::string_view bytes (text, (size_t) length);
        if (const auto found = indices.find (bytes); found != indices.end())
            return strings[found->second];

        auto converted = ::columnText (statement, column);
        // A column whose values hardly repeat would grow the table without
        // end: past this many values the rest are converted each time.
        if (strings.size() < maxDistinctValues)
        {
            const auto& key = keys.emplace_back (bytes);
            indices.emplace (std::string_view (key), strings.size());
            strings.push_back (converted);
        }
        return converted;
    }

private:
    static constexpr size_t maxDistinctValues = 4096;

    std::deque<std::string> keys;   // the raw bytes each index points at; a deque never moves them
    std::unordered_map<std::string_view, size_t> indices;
    std::vector<juce::String> strings;
};
