#pragma once

// Edits of ratings, notes, types and pitch shifts that the library has not
// settled yet.
// The browser writes an edit into its rows at once; query pages computed
// before the write may still arrive afterwards, so each is overlaid with the
// edits in flight. A rating, note or shift goes when the library reports its
// write stored or failed - unless a newer edit of the same file replaced it
// meanwhile - so those maps hold only what is in flight. A type enters once
// the library has stored it (its rows change then) and stays until the list
// is queried again: every page of a newer query reads what was stored, and
// the pages of older ones are dropped. Message thread only.

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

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

    void clear() noexcept { entries.clear(); }

    bool empty() const noexcept { return entries.empty(); }
    size_t size() const noexcept { return entries.size(); }

private:
    std::unordered_map<juce::int64, Value> entries;
};

/** A file's octave or semitone shifts sent to the library one at a time.
    Each write runs on its own and they may finish in any order, so an entry
    counts the writes still out and settles with the last answer; until then
    a page read in between shows the value sent last. */
class PendingShifts
{
public:
    enum class Column { octave, semitone };

    /** What the last answer of a file's burst of writes leaves to do. */
    struct Settled
    {
        bool anyFailed = false;
        int shownBefore = 0;   // what the rows showed before the first write
    };

    void sent (juce::int64 id, Column column, int value, int shownBefore)
    {
        auto [entry, first] = entries.try_emplace ({ id, column });
        if (first)
            entry->second.shownBefore = shownBefore;
        entry->second.value = value;
        ++entry->second.writesOut;
    }

    /** One write of the file's column was answered; the burst's outcome
        once it was the last one out, nothing otherwise (or when nothing of
        the file was sent). */
    std::optional<Settled> answered (juce::int64 id, Column column, bool stored)
    {
        const auto found = entries.find ({ id, column });
        if (found == entries.end())
            return std::nullopt;
        auto& entry = found->second;
        entry.anyFailed = entry.anyFailed || ! stored;
        if (--entry.writesOut > 0)
            return std::nullopt;
        const Settled settled { entry.anyFailed, entry.shownBefore };
        entries.erase (found);
        return settled;
    }

    const int* find (juce::int64 id, Column column) const
    {
        const auto found = entries.find ({ id, column });
        return found != entries.end() ? &found->second.value : nullptr;
    }

    bool empty() const noexcept { return entries.empty(); }
    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        int value = 0;
        int writesOut = 0;
        int shownBefore = 0;
        bool anyFailed = false;
    };
    std::map<std::pair<juce::int64, Column>, Entry> entries;
};

struct PendingRowEdits
{
    PendingEdits<int> ratings;
    PendingEdits<juce::String> notes;
    PendingEdits<juce::String> types;
    PendingShifts shifts;

    bool empty() const noexcept { return ratings.empty() && notes.empty() && types.empty() && shifts.empty(); }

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
        if (const auto* o = shifts.find (row.id, PendingShifts::Column::octave))
            row.octaveOffset = *o;
        if (const auto* s = shifts.find (row.id, PendingShifts::Column::semitone))
            row.semitoneOffset = *s;
    }
};
