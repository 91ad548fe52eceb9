#pragma once

// Edits of ratings, notes and types that the library has not settled yet.
// The browser writes an edit into its rows at once; query pages computed
// before the write may still arrive afterwards, so each is overlaid with the
// edits in flight. An entry goes when the library reports its write stored
// or failed - unless a newer edit of the same file replaced it meanwhile -
// so the maps hold only what is in flight. Message thread only.

#include <juce_core/juce_core.h>

#include <unordered_map>

template <typename Value>
class PendingEdits
{
public:
    void set (juce::int64 id, const Value& value) { entries[id] = value; }

    const Value* find (juce::int64 id) const
    {
        const auto found = entries.find (id);
        return found != entries.end() ? &found->second : nullptr;
    }

    /** The write of `written` for id was stored or failed. A later edit with
        another value is still in flight and stays. */
    void settle (juce::int64 id, const Value& written)
    {
        if (const auto found = entries.find (id); found != entries.end() && found->second == written)
            entries.erase (found);
    }

    bool empty() const noexcept { return entries.empty(); }
    size_t size() const noexcept { return entries.size(); }

private:
    std::unordered_map<juce::int64, Value> entries;
};

struct PendingRowEdits
{
    PendingEdits<int> ratings;
    PendingEdits<juce::String> notes;
    PendingEdits<juce::String> types;

    bool empty() const noexcept { return ratings.empty() && notes.empty() && types.empty(); }

    /** Row: a browse row (id, rating, description, classification). */
    template <typename Row>
    void applyTo (Row& row) const
    {
        if (const auto* r = ratings.find (row.id))
            row.rating = *r;
        if (const auto* n = notes.find (row.id))
            row.description = *n;
        if (const auto* t = types.find (row.id))
            row.classification = *t;
    }
};
