#pragma once

// The library search box's grammar.
//
// One line of text becomes a ParsedSearchQuery: free words and "quoted
// phrases", words aimed at the file name (name:, filename:) or the
// description (desc:, description:, notes:), a key root and mode (key:Am),
// tempo ranges (tempo:>=120, bpm:90), rating bounds (rating:>3) and the OR
// switch under which any one term is enough. No input is rejected: any text
// yields a record, and unknown fields are plain words. A word that searches
// nothing the way it was meant (a field value that is no number, a field
// that is not searched, a name before a colon that is no field) is also
// listed as unread, so the window can say so instead of leaving the user
// with a list that ignored it.
//
// Also here: the FTS5 form of one term (always a quoted string, so nothing the
// user types can change the FTS5 statement's syntax) and the FTS5 expression of
// a smart collection's terms. Pure; any thread.

#include <juce_core/juce_core.h>

#include <vector>

struct FlexibleCollection;

struct SearchTerm
{
    juce::String text;
    bool phrase = false;   // typed between double quotes
};

/** BPM bounds; 0 leaves a side open. */
struct TempoRange
{
    int min = 0;
    int max = 0;
};

struct TypedSearchTerm
{
    enum Kind { freeText = 0, fileName = 1, description = 2, key = 3, tempo = 4, rating = 5 };

    int kind = freeText;
    juce::String text;      // the word (kinds 0-2) or the key root (kind 3)
    bool phrase = false;
    int keyMode = 0;        // kind 3: 0 any, 1 major, 2 minor
    int min = -1;           // kind 4: BPM, 0 open; kind 5: rating, -1 open
    int max = -1;
};

/** A word that the search does not read as its user meant it. */
struct UnreadSearchWord
{
    enum class Reason
    {
        noValue,      // "bpm:": nothing after a field's colon; dropped
        notANumber,   // "bpm:100-130", "rating:high": dropped
        noTempo,      // "tempo:0", "tempo:<1": no tempo is left; dropped
        noKeyRoot,    // "key:H": no note letter; dropped
        notSearched,  // "tag:", "duration:", "length:": dropped
        noSuchField   // "type:chord": looked for as the word it is
    };

    juce::String word;    // as typed
    juce::String field;   // the name before the colon, lower-cased
    juce::String value;   // after the colon, a comparator cut off
    int comparator = 0;   // as parseSearchComparator gives it
    Reason reason = Reason::noValue;
};

struct ParsedSearchQuery
{
    std::vector<SearchTerm> freeTerms;
    std::vector<SearchTerm> fileNameTerms;
    std::vector<SearchTerm> descriptionTerms;
    juce::String keyRoot;                    // of the last key: field
    int keyMode = 0;                         // 0 any, 1 major, 2 minor
    std::vector<TempoRange> tempoRanges;     // one merged range unless logic is 1
    std::vector<TypedSearchTerm> terms;      // every accepted term, in input order
    int ratingMin = -1;
    int ratingMax = -1;
    int logic = 0;                           // 0 every term must match, 1 any term
    std::vector<UnreadSearchWord> unreadWords;  // in input order
};

ParsedSearchQuery parseSearchQuery (const juce::String& text);

/** The FTS5 form of one term: the text in double quotes (inner quotes
    doubled), followed by "*" for a prefix match unless it is a phrase. */
juce::String ftsQuoteTerm (const juce::String& text, bool phrase);

/** "{file_name instruments_data} : (t1* OR t2* ...)" for the collection's
    trimmed, lower-cased, non-empty terms; empty when it has none, or when any
    term holds a character other than a-z and 0-9. */
juce::String buildCollectionFtsMatch (const FlexibleCollection& collection);

// The parser's pieces, exposed for the query builder and for tests.

/** Comparator codes: 0 none, 1 ">", 2 ">=", 3 "<", 4 "<=". */
int parseSearchComparator (juce::String& value);
/** A number: at most one leading "-", then only digits and dots. */
bool parseSearchNumber (const juce::String& value, double& result);
/** "A".."G" (any case) upper-cased, plus a following "#" or lower-case "b";
    empty when the value does not start with a note letter. */
juce::String parseSearchKeyRoot (const juce::String& value);
/** 1 major ("maj..."), 2 minor ("min...", "m..."), 0 any. */
int parseSearchKeyMode (const juce::String& value);

struct SearchBounds
{
    int min = 0, max = 0;
    bool setsMin = false, setsMax = false;
};
/** The bounds that a comparator code sets for the number x; the open side
    gets openValue (0 for tempo, -1 for rating). */
SearchBounds searchBoundsForComparator (double x, int comparator, int openValue);
