// What the browse asks of the heap, counted on the test's thread while the
// code runs (this file holds the suite's allocation counting, which only one
// file may).
// - A long search text: the search line is read in work linear in its
//   length, and a browse refuses a text longer than any user types before it
//   reads it; a text copied once per character it grows by shows up as the
//   square of its length in the bytes asked.
// - A long sorted list on a reader's connection: SQLite sorts its rows in a
//   few large blocks, not one block a row.

#include "LibraryRows.h"
#include "support/CountedAllocations.h"
#include "support/GeneratedLibrary.h"
#include "support/LogCapture.h"
#include "support/WorkGrowth.h"

#include "library/database/rules/SearchGrammar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>

namespace SearchTextLengthTests
{
using namespace corvane::test;

template <typename Work>
std::uint64_t bytesAllocatedBy (Work&& work)
{
    AllocationCounts counts;
    {
        const CountedAllocations counting (counts);
        work();
    }
    return counts.bytesAsked;
}

struct Expected
{
    juce::String text;
    bool phrase = false;
};

/** A line made of the given words and phrases, with the expected terms. The
    separators vary between runs of spaces and tabs; a word may be typed
    right against the phrase that follows it, and then joins it. */
struct GeneratedLine
{
    juce::String line;
    std::vector<Expected> terms;
};

GeneratedLine generateLine (std::mt19937& random, int terms, int longestTerm)
{
    // Letters of one to four bytes in UTF-8 and the characters that mean
    // something elsewhere in the grammar; a word never holds ':' (a field)
    // and is never OR or AND (with letters from this set it cannot be).
    static const juce::juce_wchar wordChars[] = { 'a', 'Z', '7', '-', '*', '(', 0xe9, 0x3b1, 0x266b, 0x1d11e };
    static const juce::juce_wchar phraseExtras[] = { ' ', '\t', ':' };
    auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };
    auto runOf = [&] (bool inPhrase) {
        juce::String s;
        const int length = 1 + pick (longestTerm);
        for (int i = 0; i < length; ++i)
            s += inPhrase && pick (4) == 0 ? phraseExtras[pick (3)] : wordChars[pick ((int) std::size (wordChars))];
        return s;
    };

    GeneratedLine g;
    for (int t = 0; t < terms; ++t)
    {
        g.line += juce::String::repeatedString (pick (2) == 0 ? " " : "\t ", 1 + pick (3));
        const int shape = pick (3);
        if (shape == 0)
        {
            const auto word = runOf (false);
            g.line += word;
            g.terms.push_back ({ word, false });
        }
        else
        {
            // shape 2: a word typed right before the opening quote.
            const auto before = shape == 2 ? runOf (false) : juce::String();
            const auto inside = runOf (true);
            g.line += before + "\"" + inside + "\"";
            g.terms.push_back ({ before + inside, true });
        }
    }
    return g;
}

::testing::AssertionResult parsesTo (const GeneratedLine& g)
{
    const auto q = parseSearchQuery (g.line);
    if (q.freeTerms.size() != g.terms.size())
        return ::testing::AssertionFailure() << q.freeTerms.size() << " terms instead of " << g.terms.size();
    for (size_t i = 0; i < g.terms.size(); ++i)
        if (q.freeTerms[i].text != g.terms[i].text || q.freeTerms[i].phrase != g.terms[i].phrase)
            return ::testing::AssertionFailure() << "term " << i << " is '" << q.freeTerms[i].text << "' (phrase "
                                                 << q.freeTerms[i].phrase << "), expected '" << g.terms[i].text << "'";
    return ::testing::AssertionSuccess();
}

// Generated lines give back exactly the words and phrases they were made of,
// and a line four times as long costs about four times the work: one long
// word, one long phrase and many short terms.
TEST (SearchTextLength, LinesParseBackToTheirTermsInWorkLinearInTheirLength)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    std::mt19937 random (4401);
    for (int run = 0; run < 200; ++run)
        EXPECT_TRUE (parsesTo (generateLine (random, 1 + (int) (random() % 12), 1 + (int) (random() % 9)))) << run;

    const int small = 16 * 1024, large = 4 * small;
    const std::pair<const char*, std::function<juce::String (int)>> shapes[] = {
        { "one word", [] (int n) { return juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), n); } },
        { "one open phrase", [] (int n) { return "\"" + juce::String::repeatedString ("ab ", n / 3); } },
        { "many words", [] (int n) { return juce::String::repeatedString ("kick ", n / 5); } },
    };
    for (auto& [name, make] : shapes)
    {
        const auto smallText = make (small), largeText = make (large);
        const auto smallBytes = bytesAllocatedBy ([&] { parseSearchQuery (smallText); });
        const auto largeBytes = bytesAllocatedBy ([&] { parseSearchQuery (largeText); });
        EXPECT_TRUE (growsLinearly (smallBytes, largeBytes, 4.0, (std::uint64_t) largeText.length())) << name;
    }
}

TEST (SearchTextLength, EachSearchFieldIsHeldToTheLimitInCharacters)
{
    const auto limit = BrowseQuery::maxSearchTextLength;
    // Two bytes a character: the limit counts characters, not bytes.
    const auto atLimit = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), limit);
    const auto overLimit = atLimit + "x";
    const juce::String refusal = "search text too long (more than 1000 characters)";

    const std::pair<const char*, std::function<void (BrowseQuery&, const juce::String&)>> fields[] = {
        { "text", [] (BrowseQuery& q, const juce::String& t) { q.text = t; } },
        { "fileNameText", [] (BrowseQuery& q, const juce::String& t) { q.fileNameText = t; } },
        { "descText", [] (BrowseQuery& q, const juce::String& t) { q.descText = t; } },
        { "searchAlt", [] (BrowseQuery& q, const juce::String& t) {
              q.searchAlt.resize (2);
              q.searchAlt[1].text = t;
          } },
    };
    for (auto& [name, fill] : fields)
    {
        BrowseQuery q;
        fill (q, atLimit);
        EXPECT_EQ (q.searchTextProblem(), juce::String()) << name;
        fill (q, overLimit);
        EXPECT_EQ (q.searchTextProblem(), refusal) << name;
    }
}

// A 20 MB line is refused by every browse operation with a line in the log,
// before anything reads it: the work does not depend on its length.
TEST (SearchTextLength, ABrowseRefusesAHugeSearchTextWithoutReadingIt)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    OpenLibrary lib;
    const auto folder = lib.db.addWatchedFolder ("/lib", "lib");
    addFile (lib.db, "/lib/kick.mid", folder);

    const auto huge = juce::String::repeatedString ("kick ", 4 * 1024 * 1024);
    BrowseQuery q;
    q.text = huge;
    ScopedLogCapture log;
    const auto bytes = bytesAllocatedBy ([&] {
        EXPECT_TRUE (lib.db.browseMidiFiles (q).empty());
        EXPECT_TRUE (lib.db.browseMidiFileIds (q).empty());
        EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 0);
        EXPECT_EQ (lib.db.getBrowseRank (q, 1), -1);
        EXPECT_EQ (lib.db.probeFilterDensity (q, 100), -1);
    });
    EXPECT_LT (bytes, (std::uint64_t) huge.getNumBytesAsUTF8() / 100);
    for (auto* operation : { "browse", "browse ids", "browse count", "browse rank", "key filter density probe" })
        EXPECT_EQ (log.count (juce::String ("DB ") + operation + " refused: search text too long (more than 1000 characters)"), 1)
            << operation;

    // Within the limit the same words are searched.
    q.text = huge.substring (0, BrowseQuery::maxSearchTextLength);
    EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 1);
}

// A key root that names no note (a client's key text, of any length) is
// upper-cased and measured once for the query, not again for each distinct
// key the library holds: a copy of it a key shows up as bytes asked in
// proportion to the keys.
TEST (SearchTextLength, AKeyRootIsReadOnceHoweverManyKeysTheLibraryHolds)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    const auto root = juce::String::repeatedString ("x", 1 << 20);
    auto bytesAskedWith = [&root] (int distinctKeys) {
        OpenLibrary lib;
        const auto folder = lib.db.addWatchedFolder ("/lib", "lib");
        for (int i = 0; i < distinctKeys; ++i)
        {
            const auto path = "/lib/f" + juce::String (i) + ".mid";
            addFile (lib.db, path, folder);
            execOn (lib.db, ("UPDATE midi_files SET key = 'Q" + juce::String (i) + " maj' WHERE file_path = '" + path + "'")
                                .toStdString());
        }
        BrowseQuery q;
        q.keyRoot = root;
        return bytesAllocatedBy ([&] { EXPECT_TRUE (lib.db.browseMidiFiles (q).empty()); });
    };
    const auto few = bytesAskedWith (2);
    const auto many = bytesAskedWith (40);
    EXPECT_LT (many, few + (std::uint64_t) root.getNumBytesAsUTF8()) << few << " bytes for 2 keys, " << many << " for 40";
}
} // namespace SearchTextLengthTests

namespace BrowseSortHeapTests
{
using namespace corvane::test;

// The whole list of a condition sorted by name, and of the library in an
// order no index gives, each of 35,000 rows and more: a block a sorted row
// would leave the allocator that many freed blocks to merge at the next
// large allocation, in the next statement's time.
TEST (BrowseSortHeap, AReaderSortsALongListInAFewBlocks)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase writer;
        ASSERT_TRUE (writer.open (path));
        fillGeneratedLibrary (writer, 40000, 7);
    }
    CorvaneDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (path));

    BrowseQuery byName;
    byName.minTempo = 61;
    BrowseQuery byKey;
    byKey.sortColumn = 1;
    const std::pair<const char*, std::function<size_t()>> sorts[] = {
        { "a condition by name", [&] { return reader.browseMidiFileIds (byName).size(); } },
        { "the library by key", [&] { return reader.browseMidiFileIds (byKey).size(); } },
    };
    for (auto& [name, sort] : sorts)
    {
        AllocationCounts counts;
        size_t rows = 0;
        {
            const CountedAllocations counting (counts);
            rows = sort();
        }
        EXPECT_GT (rows, 35000u) << name;
        EXPECT_LT (counts.calls.load(), 2000) << name << ": " << counts.calls.load() << " allocations";
    }
}
} // namespace BrowseSortHeapTests
