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

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class RepeatedTexts
{
public:
    juce::String columnText (sqlite3_stmt* statement, int column)
    {
        // Up to the first zero byte, where columnText ends the text too.
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
        if (text == nullptr || *text == 0)
            return {};

        const std::string_view bytes (text, std::strlen (text));
        const auto hash = hashOf (bytes);
        auto slot = (size_t) hash & (slots.size() - 1);
        for (; slots[slot].index != noIndex; slot = (slot + 1) & (slots.size() - 1))
            if (slots[slot].hash == hash && keys[slots[slot].index] == bytes)
                return strings[slots[slot].index];

        auto converted = ::columnText (statement, column);
        // A column whose values hardly repeat would grow the table without
        // end: past this many values the rest are converted each time.
        if (strings.size() < maxDistinctValues)
        {
            slots[slot] = { hash, (std::uint32_t) strings.size() };
            keys.emplace_back (bytes);
            strings.push_back (converted);
            if (2 * strings.size() > slots.size())
                grow();
        }
        return converted;
    }

private:
    static constexpr size_t maxDistinctValues = 4096;
    static constexpr std::uint32_t noIndex = ~std::uint32_t { 0 };

    struct Slot
    {
        std::uint64_t hash = 0;
        std::uint32_t index = noIndex;
    };

    // FNV-1a: the values are a few bytes long, where it costs less than
    // the standard library's hash of a string.
    static std::uint64_t hashOf (std::string_view bytes) noexcept
    {
        std::uint64_t hash = 0xcbf29ce484222325u;
        for (const auto c : bytes)
            hash = (hash ^ (unsigned char) c) * 0x100000001b3u;
        return hash;
    }

    // The table stays at most half full, so that a search ends soon.
    void grow()
    {
        std::vector<Slot> larger (2 * slots.size());
        for (const auto& s : slots)
        {
            if (s.index == noIndex)
                continue;
            auto slot = (size_t) s.hash & (larger.size() - 1);
            while (larger[slot].index != noIndex)
                slot = (slot + 1) & (larger.size() - 1);
            larger[slot] = s;
        }
        slots.swap (larger);
    }

    std::vector<Slot> slots = std::vector<Slot> (64);   // a power of two
    std::deque<std::string> keys;   // the raw bytes of each value, by index
    std::vector<juce::String> strings;
};
