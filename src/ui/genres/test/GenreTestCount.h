#pragma once

// The genre editor's Test count: how many library files the selected genre
// would receive if the editor's unsaved definitions were applied to the whole
// library, and how many files merely contain one of its keywords somewhere in
// their path. Nothing is written.
//
//     auto request = makeGenreTestCountRequest (panel.genres, panel.selectedIndex);
//     auto result  = runGenreTestCount (libraryFile, request, numThreads, shouldStop);
//     showMessageDialog (..., genreTestResultText (result));
//
// The library is read on a private read-only connection in pages of
// genreTestPageSize rows by id, so memory stays bounded however large the
// library is. Each page is cut into strided chunks (chunk k takes rows k,
// k + n, k + 2n, ...) counted by a thread pool of n threads that lives for one
// count; every chunk writes only its own slot, and the counting thread adds
// the slots once the pool has drained the page.
//
// Threads: the request is built on the message thread and then only read; the
// count runs on any thread (the panel's job thread). shouldStop is asked
// before every page, so a stop lets the page in progress finish first.

#include "analysis/similarity/GenreManager.h"
#include "foundation/music/GenreMatchTables.h"
#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

inline constexpr int genreTestPageSize = 10000;

struct GenreTestCountRequest
{
    juce::String genreName;
    GenreMatchTables tables;            // from the enabled genres of the working copy
    juce::StringArray looseKeywords;    // the genre's keywords, trimmed and lower-cased, none empty
};

struct GenreTestCountResult
{
    enum class Outcome
    {
        counted,        // every page was read
        notOpened,      // the library file could not be opened for reading
        failed,         // a page could not be read: the totals are partial
        stopped         // stopped between pages: the totals are partial
    };

    Outcome outcome = Outcome::counted;
    juce::String genreName;
    int assigned = 0;   // files whose detected genre is exactly genreName
    int loose = 0;      // files whose lower-cased path contains a loose keyword
    int pagesRead = 0;  // pages that held at least one row
};

/** The request for genres[selectedIndex], the rules built from the enabled
    genres (a disabled selected genre contributes none of its own). */
GenreTestCountRequest makeGenreTestCountRequest (const std::vector<GenreManager::Genre>& genres, int selectedIndex);

/** Reads the page of rows after afterId; false when the read fails. */
using GenreTestPageReader = std::function<bool (juce::int64 afterId, int limit, CorvaneDatabase::FilePathPage& page)>;

/** Counts over every page the reader gives, with a pool of numThreads
    (at least 1) threads created for this count. */
GenreTestCountResult countGenreTestFiles (const GenreTestCountRequest& request, const GenreTestPageReader& readPage,
                                          int numThreads, const std::function<bool()>& shouldStop);

/** The same over the library file, opened read-only (never created or
    migrated) for the duration of the count. */
GenreTestCountResult runGenreTestCount (const juce::File& libraryFile, const GenreTestCountRequest& request,
                                        int numThreads, const std::function<bool()>& shouldStop);

/** The text of the "Test Results" dialog for a counted or failed result. */
juce::String genreTestResultText (const GenreTestCountResult& result);
