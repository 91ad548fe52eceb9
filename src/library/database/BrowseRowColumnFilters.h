#pragma once

// The file table's column filters applied to rows already read: fixed lists
// (random sets, find-similar lists) are re-read by id and never pass through
// the browse statement, so the browser's refresh tests the rows it holds
// here. The rules follow the statement's conditions (BrowseQueryPlan.cpp),
// so that a filtered fixed list keeps the rows a query with the same filters
// would have returned. Pure; any thread.
//
// One test per column; each lets every value pass while its filter is
// inactive (BrowseColumnFilters), and an active one rejects an unknown
// value (0 or less, an empty text). matchesColumnFilters runs them in the
// order key, tempo, tracks, duration, genre, type, rating, time signature
// and stops at the first that fails.

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"

/** Tempo and track counts: above 0, then by kind: 0 between (a bound of 0
    or less is open), 1 exactly, 2 at least the minimum, 3 at most the
    maximum. */
bool tempoMatchesColumnFilter (int bpm, const TempoFilterState& filter);
bool trackCountMatchesColumnFilter (int tracks, const TracksFilterState& filter);

/** Length in bars: above 0, then 0 between, 1 at least, 2 at most. */
bool durationMatchesColumnFilter (double bars, const DurationFilterState& filter);

/** One of the ";"-separated genres is in the set, compared ignoring case as
    the statement compares them; a row without genres fails. */
bool genreListMatchesColumnFilter (const juce::String& genres, const GenreFilterState& filter);

/** An unclassified row passes only through the set's empty entry; another
    passes when one of its trimmed types is in the set, or, with "song" in
    the set, when it looks like a whole song (looksLikeSong of its types,
    track count, drum folder, bars and tempo). */
bool typeMatchesColumnFilter (const CorvaneDatabase::BrowseRow& row, const TypeFilterState& filter);

/** The rating (below 0 read as 0, unrated) is in the set. */
bool ratingMatchesColumnFilter (int rating, const RatingFilterState& filter);

/** The time-signature text is in the set. */
bool timeSignatureMatchesColumnFilter (const juce::String& timeSignature, const TimeSignatureFilterState& filter);

/** True when the row passes every column's test (the key's through
    keyTextMatchesColumnFilter). */
bool matchesColumnFilters (const CorvaneDatabase::BrowseRow& row, const BrowseColumnFilters& filters);
