#pragma once

// The file table's column filters applied to rows already read: fixed lists
// (random sets, find-similar lists) are re-read by id and never pass through
// the browse statement, so they are filtered here. The rules follow the
// statement's conditions (BrowseQueryPlan.cpp), so that a filtered fixed list
// keeps the rows a query with the same filters would have returned. Pure; any
// thread.

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"

/** True when the row passes every active filter: key (roots and mode), tempo
    and tracks (above 0, then exact, at least, at most or between, a bound of 0
    or less open in a range), duration (above 0, then its bars' bounds), type
    (one of the row's types as the Type column shows them, "song" included; ""
    for an unclassified row), genre (one of the row's ";"-separated genres,
    ignoring case), rating (0 for unrated) and time signature. */
bool passesColumnFilters (const CorvaneDatabase::BrowseRow& row, const BrowseColumnFilters& filters);
