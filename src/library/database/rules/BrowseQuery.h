#pragma once

// One browse request: which files, in which order, which page.
//
// A plain value that the browser fills on the message thread and copies to the
// worker that runs it. Empty texts and lists, -1 for the rating bounds and
// collectionRef, 0 for recentSince and 0 or less for the tempo bounds mean "no
// condition". searchAlt is never filled together with text, fileNameText or
// descText, and logic is 0 whenever it is filled.
//
// flexibleCollection and columnFilters are borrowed: whoever hands a query to
// another thread hands over copies of what they point to and keeps those alive
// while the query runs. Copying a query copies the pointers as pointers.

#include "library/database/rules/SearchGrammar.h"

#include <juce_core/juce_core.h>

#include <vector>

struct BrowseColumnFilters;
struct FlexibleCollection;

struct BrowseQuery
{
    juce::String text;                        // free words and "phrases": name, description, instruments
    juce::String fileNameText;                // words aimed at the file name
    juce::String descText;                    // words aimed at the description
    int logic = 0;                            // 0 every term, 1 any term
    std::vector<TypedSearchTerm> searchAlt;   // any-term search of mixed kinds

    juce::String key;                         // exact stored key text
    juce::String keyRoot;                     // "C#", "Eb", ... matched by the key text rules
    int keyRootMode = 0;                      // 0 any, 1 major, 2 minor
    bool keyRootExcludeDrums = false;

    std::vector<juce::int64> folderIds;       // in scope: files of these folders...
    juce::StringArray pathPrefixes;           // ...or below these paths

    int minRating = -1;
    int maxRating = -1;
    juce::int64 recentSince = 0;              // last played at or after, ms since 1970
    juce::String genre;                       // one element of the file's ";" genre list, ASCII case ignored
    int minTempo = 0;
    int maxTempo = 0;
    std::vector<TempoRange> tempoRanges;      // a file in any one of them

    const FlexibleCollection* flexibleCollection = nullptr;
    juce::int64 collectionRef = -1;           // >= 0: match through stored membership rows
    const BrowseColumnFilters* columnFilters = nullptr;

    bool denseScopeHint = false;              // a density probe found enough matches to walk the name index
    int limit = 200;                          // a page read clamps it to 1..1000
    int offset = 0;                           // negative reads from 0
    int sortColumn = 0;                       // 0 name, 1 key, 2 tempo, 3 duration, 4 rating
    bool sortAscending = true;

    /** Whether the query searches words: a text field is filled or searchAlt
        holds a free-text, file-name or description term. Such a query is
        matched through the full-text index, with LIKE as the fallback. */
    bool hasSearchText() const;

    /** The longest search text a browse accepts, in characters other than
        double quotes, for each of
        text, fileNameText, descText and every searchAlt term. Nobody types a
        search line of this length; a longer one is a pasted file or a
        runaway client, and would otherwise tie up the connection that runs
        it (a statement with millions of terms). */
    static constexpr int maxSearchTextLength = 1000;

    /** Empty when every search text is within maxSearchTextLength; otherwise
        the message that refuses the query, naming the limit. The browse
        operations refuse such a query rather than search for a cut-down
        text; callers that take the text from a user or a client check first
        and show this message. Reads at most 3 * maxSearchTextLength + 1
        characters of each text. */
    juce::String searchTextProblem() const;
};
