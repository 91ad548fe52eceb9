#pragma once

// The file table's eight column filters, as one value record with its JSON
// form.
//
// The browser fills a BrowseColumnFilters on the message thread and hands a
// copy to each background query; a BrowseQuery points at that copy. The JSON
// form is what "settings.json" keeps under "browseColumnFilters" and what every
// saved result tab keeps under "columnFilters". Reading never fails: anything
// unexpected falls back to the defaults, and numbers are clamped to the ranges
// the filter popups can produce.

#include <juce_core/juce_core.h>

#include <set>

/** Key roots as pitch classes 0..11 (C = 0, C# = 1, ... B = 11) and a mode:
    0 major and minor, 1 major only, 2 minor only. Active when it has roots. */
struct KeyFilterState
{
    std::set<int> roots;
    int mode = 0;

    bool isActive() const { return ! roots.empty(); }
    juce::var toVar() const;
    static KeyFilterState fromVar (const juce::var& value);
};

/** Tempo in BPM. type: 0 range (min..max), 1 exact, 2 above min, 3 below max. */
struct TempoFilterState
{
    int type = 0;
    int min = 0, max = 0, exact = 0;

    bool isActive() const;
    juce::var toVar() const;
    static TempoFilterState fromVar (const juce::var& value);
};

/** Track count, with the same four kinds as the tempo filter. */
struct TracksFilterState
{
    int type = 0;
    int min = 0, max = 0, exact = 0;

    bool isActive() const;
    juce::var toVar() const;
    static TracksFilterState fromVar (const juce::var& value);
};

/** Length in bars. type: 0 range, 1 above minBars, 2 below maxBars. */
struct DurationFilterState
{
    int type = 0;
    double minBars = 0.0, maxBars = 0.0;

    bool isActive() const;
    juce::var toVar() const;
    static DurationFilterState fromVar (const juce::var& value);
};

struct GenreFilterState         { std::set<juce::String> values; bool isActive() const { return ! values.empty(); } };
struct TypeFilterState          { std::set<juce::String> values; bool isActive() const { return ! values.empty(); } };
struct RatingFilterState        { std::set<int> values;          bool isActive() const { return ! values.empty(); } };
struct TimeSignatureFilterState { std::set<juce::String> values; bool isActive() const { return ! values.empty(); } };

struct BrowseColumnFilters
{
    KeyFilterState key;
    TempoFilterState tempo;
    TracksFilterState tracks;
    DurationFilterState duration;
    GenreFilterState genre;
    TypeFilterState type;
    RatingFilterState rating;           // 0 stands for unrated
    TimeSignatureFilterState timeSignature;

    bool isAnyActive() const;

    /** Only the active filters are written, in member order; {} when none is. */
    juce::var toVar() const;
    static BrowseColumnFilters fromVar (const juce::var& value);
};

juce::var stringSetToVar (const std::set<juce::String>& values);
std::set<juce::String> stringSetFromVar (const juce::var& value);
juce::var intSetToVar (const std::set<int>& values);
/** Ratings 0..5 only; anything else is dropped. */
std::set<int> ratingSetFromVar (const juce::var& value);
