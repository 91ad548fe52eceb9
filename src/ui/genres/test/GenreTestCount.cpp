/*
 * Counts two things per library file: whether the genre rules give it the requested genre, and
 * whether its path merely contains one of that genre's keywords. A request is built once from the
 * genre list and then only read, also by the pool's workers. The calling thread fetches a page,
 * lets the workers count it, waits, adds up their totals and goes on until a page reports no rows
 * read. The totals then become the dialog's text.
 */
#include "ui/genres/test/GenreTestCount.h"

#include "analysis/similarity/GenreMatching.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <atomic>

GenreTestCountRequest makeGenreTestCountRequest (const std::vector<GenreManager::Genre>& genres, int selectedIndex)
{
    GenreTestCountRequest request;
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return request;

    const auto& genre = genres[(size_t) selectedIndex];
    request.genreName = genre.name;

    std::vector<GenreManager::Genre> enabled;
    // The keywords further down come from the selected genre even when this loop leaves it out as
    // disabled, so it can still have loose hits.
    for (const auto& g : genres)
        if (g.enabled)
            enabled.push_back (g);
    request.tables = buildGenreMatchTables (enabled);

    for (const auto& keyword : genre.keywords)
    {
        const auto loose = keyword.trim().toLowerCase();
        // An empty keyword is contained in every path and would make every file a loose hit.
        if (loose.isNotEmpty())
            request.looseKeywords.add (loose);
    }
    return request;
}

namespace
{
struct ChunkCounts
{
    int assigned = 0;
    int loose = 0;
};

ChunkCounts countChunk (const GenreTestCountRequest& request, const CorvaneDatabase::FilePathPage& page, size_t first,
                        size_t stride)
{
    ChunkCounts counts;
    // With a stride of 4 and 10 rows, chunk 1 takes rows 1, 5 and 9. A chunk whose first row lies
    // past the end counts nothing.
    for (auto i = first; i < page.rows.size(); i += stride)
    {
        const auto& path = page.rows[i].second;
        if (genreForPinnedPath (path, request.tables) == request.genreName)
            ++counts.assigned;

        const auto lowered = path.toLowerCase();
        for (const auto& keyword : request.looseKeywords)
        {
            if (lowered.contains (keyword))
            {
                ++counts.loose;
                // A file counts once however many keywords its path contains.
                break;
            }
        }
    }
    return counts;
}
} // namespace

GenreTestCountResult countGenreTestFiles (const GenreTestCountRequest& request, const GenreTestPageReader& readPage,
                                          int numThreads, const std::function<bool()>& shouldStop)
{
    GenreTestCountResult result;
    result.genreName = request.genreName;

    const auto n = (size_t) juce::jmax (1, numThreads);
    juce::ThreadPool pool ((int) n);
    std::vector<ChunkCounts> slots (n);

    juce::int64 lastId = 0;
    for (;;)
    {
        if (shouldStop != nullptr && shouldStop())
        {
            result.outcome = GenreTestCountResult::Outcome::stopped;
            return result;
        }

        CorvaneDatabase::FilePathPage page;
        if (! readPage (lastId, genreTestPageSize, page))
        {
            result.outcome = GenreTestCountResult::Outcome::failed;
            return result;
        }
        if (page.rowsRead == 0)
            return result;

        ++result.pagesRead;
        // Moved on before the empty-page check, as the continue would otherwise read the same page
        // again without end.
        lastId = page.lastId;
        if (page.rows.empty())
            continue;   // a page of empty paths only

        // The slots are reused for each page, so the previous page's counts must go or they would
        // be added twice.
        std::fill (slots.begin(), slots.end(), ChunkCounts {});
        std::atomic<size_t> chunksLeft { n };
        juce::WaitableEvent drained;
        for (size_t k = 0; k < n; ++k)
        {
            pool.addJob ([&, k]
                         {
                             slots[k] = countChunk (request, page, k, n);
                             if (--chunksLeft == 0)
                                 drained.signal();
                         });
        }
        // The jobs use the page and the slots by reference, so this pass must not go on before the
        // last chunk has been counted.
        drained.wait (-1);

        for (const auto& slot : slots)
        {
            result.assigned += slot.assigned;
            result.loose += slot.loose;
        }
    }
}

GenreTestCountResult runGenreTestCount (const juce::File& libraryFile, const GenreTestCountRequest& request,
                                        int numThreads, const std::function<bool()>& shouldStop)
{
    CorvaneDatabase db;
    if (! libraryFile.existsAsFile() || ! db.openReadOnly (libraryFile.getFullPathName()))
    {
        GenreTestCountResult result;
        result.outcome = GenreTestCountResult::Outcome::notOpened;
        result.genreName = request.genreName;
        return result;
    }

    // Only the calling thread reads through db; the pool's workers see just the filled page.
    return countGenreTestFiles (
        request, [&db] (juce::int64 afterId, int limit, CorvaneDatabase::FilePathPage& page)
        { return db.readFilePathPage (afterId, limit, page); },
        numThreads, shouldStop);
}

juce::String genreTestResultText (const GenreTestCountResult& result)
{
    if (result.outcome != GenreTestCountResult::Outcome::counted)
        return TRANS ("Test failed: the library could not be read to the end.");

    auto text = countedText (result.assigned, TRANS ("NUM file would be assigned to \"NAME\"."),
                             TRANS ("NUM files would be assigned to \"NAME\"."), "NUM")
                    .replace ("NAME", result.genreName);

    // With 30 assigned and 42 loose the text explains a difference of 12; with as many assigned as
    // loose, or more, there is no shortfall to explain.
    if (result.assigned < result.loose)
    {
        text << countedText (result.loose, TRANS ("\n\nNUM file contains a keyword as a loose substring in its path. "),
                             TRANS ("\n\nNUM files contain a keyword as a loose substring in their path. "), "NUM")
             << TRANS ("The difference (NUM) is either claimed by another genre ")
                    .replace ("NUM", juce::String (result.loose - result.assigned))
             << TRANS ("(first-match-wins) or excluded by word-boundary matching (e.g. \"disco\" does not count "
                       "\"discovery\").");
    }
    return text;
}
