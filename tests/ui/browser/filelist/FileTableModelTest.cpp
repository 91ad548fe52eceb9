/*
 * Exercises the table model that answers row, paint and click requests from two sources: a list of
 * explicitly loaded rows and a cache of fixed-size pages. Nothing here fetches data: page requests
 * go out through a callback that the tests record, and the tests play the loader by storing pages
 * or forgetting requests. The first groups check paging, eviction and lookups by file, the later
 * ones cell texts, painting into off-screen images, clicks, selection and column widths. Many
 * expected values depend on the calls made earlier in the same test, since requests, cached pages
 * and access ticks accumulate in the model.
 */
#include "ui/browser/filelist/FileTableModel.h"

#include "ui/browser/data/NotePatternCache.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/filelist/FileTableRows.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NotePattern.h"
#include "foundation/userdata/MidiStackModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace file_table_model_test
{
using Model = FileTableModel;
using Row = Model::Row;
namespace Column = BrowseTableColumns;

// Several tests depend on what such a row holds: the path for id 1 is "/music/file1.mid", and the
// key, genre and classification are empty until a test sets them.
Row makeRow (juce::int64 id) { return corvane::test::makeTableRow (id); }

// Gives each slot the id of its table row plus one, so that an id shows at once which row was
// read. With 500 rows to a page, slot 0 of page 2 is row 1000 and gets id 1001. A smaller count
// makes a short page whose remaining slots do not exist.
std::vector<Row> makePage (int page, int count = Model::rowsPerPage)
{
    std::vector<Row> rows;
    for (int slot = 0; slot < count; ++slot)
        rows.push_back (makeRow (1 + page * Model::rowsPerPage + slot));
    return rows;
}

/** A model of `total` rows whose page requests are recorded. */
struct PagedModel
{
    Model model;
    // Page numbers in the order in which the model asked for them. Nobody answers a request, so a
    // page stays in flight until the test stores it or forgets it.
    std::vector<int> requested;

    explicit PagedModel (juce::int64 total)
    {
        model.totalRows = total;
        // The callback captures this object's address. A copied or moved PagedModel would still
        // record into the list of the one it came from, so construct it in place.
        model.onPageNeeded = [this] (int page) { requested.push_back (page); };
    }
};

// Goes through getCachedPages because getRow would bump the tick of the page it reads and so
// change which page is evicted next.
std::set<int> cachedPageNumbers (const Model& model)
{
    std::set<int> numbers;
    for (const auto& [page, rows] : model.getCachedPages())
        numbers.insert (page);
    return numbers;
}

//==============================================================================
// Rows and pages.

TEST (FileTableModel, RowCountIsTheTotalClampedToTheIntRange)
{
    // A table counts its rows in int, while the total is 64 bits wide. 3000000000 lies above the
    // int maximum of 2147483647 and must stop there instead of wrapping to a negative count; a
    // negative total counts as no rows.
    const std::pair<juce::int64, int> cases[] = {
        { 3000000000LL, std::numeric_limits<int>::max() }, { -5, 0 }, { 0, 0 }, { 10000, 10000 },
        { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
    };
    for (const auto& [total, rows] : cases)
    {
        Model model;
        model.totalRows = total;
        EXPECT_EQ (model.getNumRows(), rows) << total;
    }
}

TEST (FileTableModel, GetRowReadsTheListOrTheCachedPageAndBumpsThePageTick)
{
    Model model;
    // Explicit rows are found by their index in this list, and an index outside it gives null. The
    // test sets no total for them.
    model.loadedRows = { makeRow (7), makeRow (8) };
    EXPECT_EQ (model.getRow (-1), nullptr);
    ASSERT_NE (model.getRow (1), nullptr);
    EXPECT_EQ (model.getRow (1)->id, 8);

    Model paged;
    paged.totalRows = 2000;
    // Storing a page counts as a use. The two stores take ticks 1 and 2 from one counter that all
    // pages share.
    paged.storePage (0, makePage (0));
    paged.storePage (1, makePage (1, 10)); // a short last page
    EXPECT_EQ (paged.getPageLastUse (0), 1u);
    EXPECT_EQ (paged.getPageLastUse (1), 2u);

    // Both this check and the next call getRow, which uses up ticks 3 and 4. Adding or removing a
    // getRow call here shifts every tick expected below.
    ASSERT_NE (paged.getRow (499), nullptr);
    EXPECT_EQ (paged.getRow (499)->id, 500);
    EXPECT_EQ (paged.getPageLastUse (0), 4u) << "every access bumps the tick";

    EXPECT_EQ (paged.getRow (1200), nullptr) << "page 2 is not cached";
    EXPECT_EQ (paged.getRow (510), nullptr) << "slot 10 of a 10-row page";
    EXPECT_EQ (paged.getPageLastUse (1), 5u) << "a missing slot of a cached page still bumps it, an uncached page does not";
    EXPECT_EQ (paged.getPageLastUse (2), 0u);
    EXPECT_TRUE (paged.getPagesInFlight().empty()) << "getRow never fetches";
}

// The window is the page of the given row and its direct neighbours, cut off at both ends of the
// table. Row 1234 is on page 2 (1234 / 500), so pages 1 to 3 are wanted.
TEST (FileTableModel, RequestPagesAroundAsksForTheWindowOfMissingPages)
{
    struct Case
    {
        juce::int64 total;
        int row;
        // Compared as a list, so the order of the requests counts too: lowest page first.
        std::vector<int> requested;
        std::set<int> wanted;
    };
    // In the last case the window ends at the clamped row count, not at the 64-bit total. Row
    // 2147483646 lies on page 4294967; the next page would start at row 2147484000, past the int
    // maximum, and is not requested.
    const Case cases[] = {
        { 10000, 0, { 0, 1 }, { 0, 1 } },
        { 10000, 1234, { 1, 2, 3 }, { 1, 2, 3 } },
        { 10000, 9999, { 18, 19 }, { 18, 19 } },
        { 300, 299, { 0 }, { 0 } },
        { 10000, 10000, {}, {} },  // past the last row
        { 10000, -1, {}, {} },
        { 0, 0, {}, {} },
        { 3000000000LL, std::numeric_limits<int>::max() - 1, { 4294966, 4294967 }, { 4294966, 4294967 } },
    };
    for (const auto& c : cases)
    {
        // Each case needs a new model, because pages left in flight by an earlier case would not
        // be requested again.
        PagedModel paged (c.total);
        paged.model.requestPagesAround (c.row);
        EXPECT_EQ (paged.requested, c.requested) << c.total << " rows, row " << c.row;
        EXPECT_EQ (paged.model.getPagesWanted(), c.wanted) << c.row;
        EXPECT_EQ (paged.model.getPagesInFlight(), std::set<int> (c.requested.begin(), c.requested.end())) << c.row;
    }
}

TEST (FileTableModel, PagesCachedOrInFlightAreNotAskedForAgain)
{
    PagedModel paged (10000);
    // A page can be stored without having been requested. Row 1234 wants pages 1, 2 and 3, and
    // with 2 already there only 1 and 3 are asked for.
    paged.model.storePage (2, makePage (2));
    paged.model.requestPagesAround (1234);
    EXPECT_EQ (paged.requested, (std::vector<int> { 1, 3 }));

    paged.requested.clear();
    // Row 1500 is the first row of page 3, so the window becomes 2 to 4. It replaces the old one:
    // page 1 is no longer wanted, although its request is still in flight.
    paged.model.requestPagesAround (1500);
    EXPECT_EQ (paged.requested, (std::vector<int> { 4 })) << "3 is in flight, 2 is cached";
    EXPECT_EQ (paged.model.getPagesWanted(), (std::set<int> { 2, 3, 4 })) << "the window moved";

    // A request leaves the in-flight set in two ways: it is forgotten after a failure, or its page
    // is stored. Pages 3 and 1 go this way and only 4 remains. Without the first way a failed page
    // would stay blocked, as pages in flight are not asked for again.
    paged.model.forgetPageRequest (3);
    paged.model.storePage (1, makePage (1));
    EXPECT_EQ (paged.model.getPagesInFlight(), (std::set<int> { 4 }));
    paged.requested.clear();
    paged.model.requestPagesAround (1500);
    EXPECT_EQ (paged.requested, (std::vector<int> { 3 })) << "a failed page is asked for again";

    // Marking pages in flight with nobody to fetch them would stop them from being requested once
    // a callback is set.
    Model silent;
    silent.totalRows = 10000;
    silent.requestPagesAround (0);
    EXPECT_TRUE (silent.getPagesInFlight().empty()) << "nothing is marked in flight without a page callback";
}

// The cache holds at most 40 pages. The limit counts pages, not rows, so pages of a single row are
// enough to reach it.
TEST (FileTableModel, EvictionDropsTheLeastRecentlyUsedUnprotectedPage)
{
    // Pages 0..40 stored in order; page 0 is read before the 41st arrives, so
    // page 1 holds the oldest tick and goes.
    PagedModel lru (100000);
    // Pages 0 to 39 take ticks 1 to 40. The read below lifts page 0 to 41, which leaves page 1
    // with tick 2 as the oldest when page 40 arrives.
    for (int page = 0; page < 40; ++page)
        lru.model.storePage (page, makePage (page, 1));
    ASSERT_NE (lru.model.getRow (0), nullptr);
    lru.model.storePage (40, makePage (40, 1));
    auto cached = cachedPageNumbers (lru.model);
    EXPECT_EQ (cached.size(), 40u);
    EXPECT_EQ (cached.count (1), 0u);
    EXPECT_EQ (cached.count (0), 1u);
    EXPECT_EQ (lru.model.getPageLastUse (1), 0u) << "the tick goes with the rows";

    // The pages of the last wanted window stay, though older.
    PagedModel protectedPages (100000);
    // Row 1000 is on page 2. The wanted window protects its pages from eviction whether or not
    // they have arrived; page 3 is never stored in this test.
    protectedPages.model.requestPagesAround (1000); // wants 1, 2, 3; all in flight
    protectedPages.model.storePage (1, makePage (1, 1));
    protectedPages.model.storePage (2, makePage (2, 1));
    // Page 0 is stored after pages 1 and 2, so it is the third oldest. It is still the one to go,
    // because the two older pages are protected.
    protectedPages.model.storePage (0, makePage (0, 1));
    // Adds 38 pages to the three already stored. That makes 41, one above the limit, so exactly
    // one page is evicted.
    for (int page = 4; page < 42; ++page)
        protectedPages.model.storePage (page, makePage (page, 1));
    cached = cachedPageNumbers (protectedPages.model);
    EXPECT_EQ (cached.size(), 40u);
    EXPECT_EQ (cached.count (1) + cached.count (2), 2u) << "wanted pages stay";
    EXPECT_EQ (cached.count (0), 0u) << "the oldest unprotected page goes";
    EXPECT_EQ (cached.count (4), 1u);
}

// Separates what belongs to the current result (rows, total, pages, requests, ticks) from what
// belongs to the display (playing file, random set). A new query must drop the first without
// disturbing the second.
TEST (FileTableModel, ClearRowsResetsRowsAndPagesButNotTheDisplayState)
{
    PagedModel paged (10000);
    std::vector<int> pending;
    paged.model.onPendingSelectionRow = [&pending] (int row) { pending.push_back (row); };
    paged.model.loadedRows = { makeRow (1) };
    paged.model.totalIsLowerBound = true;
    // Leaves pages 1 and 3 in flight and 1 to 3 wanted, so that the checks after clearing have
    // something to find if either set survives.
    paged.model.requestPagesAround (1234);
    paged.model.storePage (2, makePage (2));
    paged.model.playingFileId = 42;
    paged.model.randomSetActive = true;

    paged.model.clearRows();
    // Clearing reports row -1 to the pending-selection callback. A listener waiting for a row of
    // the old result would otherwise keep waiting for a row number that now means another file.
    EXPECT_EQ (pending, (std::vector<int> { -1 }));
    EXPECT_TRUE (paged.model.loadedRows.empty());
    EXPECT_TRUE (paged.model.getCachedPages().empty());
    EXPECT_TRUE (paged.model.getPagesInFlight().empty());
    EXPECT_TRUE (paged.model.getPagesWanted().empty());
    EXPECT_EQ (paged.model.getPageLastUse (2), 0u);
    EXPECT_EQ (paged.model.totalRows, 0);
    EXPECT_FALSE (paged.model.totalIsLowerBound);
    EXPECT_EQ (paged.model.playingFileId, 42);
    EXPECT_TRUE (paged.model.randomSetActive);

    // Page 2 already took a tick before the clear, so a counter that went on running would give
    // this page a higher number than 1.
    paged.model.storePage (0, makePage (0, 1));
    EXPECT_EQ (paged.model.getPageLastUse (0), 1u) << "the tick counter starts again";
}

//==============================================================================
// Lookups over explicit rows and pages.

/** Explicit rows 0..2 (files 5, 6, 5) and pages 3 and 1 (files at slots 0 and 1). */
void fillMixedModel (Model& model)
{
    model.totalRows = 2000;
    // File 5 appears twice in the list and once more on page 1, each time with different values.
    // That lets the lookups show which copy they take.
    auto a = makeRow (5), b = makeRow (6), c = makeRow (5);
    a.octaveOffset = 9;       // clamped to 4
    a.semitoneOffset = -30;   // clamped to -11
    a.rating = 3;
    a.lastModified = 111;
    a.classification = "bass";
    c.octaveOffset = -1;
    // The out-of-range shifts go straight into the public row list, so the clamping has to happen
    // when a shift is looked up.
    model.loadedRows = { a, b, c };

    std::vector<Row> page3 { makeRow (6), makeRow (7) };
    page3[1].octaveOffset = 2;
    page3[1].semitoneOffset = 5;
    std::vector<Row> page1 { makeRow (7), makeRow (5) };
    page1[0].octaveOffset = -2;
    page1[0].rating = 4;
    // Page 3 is stored before page 1 on purpose: a lookup that followed the order of arrival would
    // find file 7 on page 3 first. Slots 0 and 1 of page 1 are rows 500 and 501, those of page 3
    // are rows 1500 and 1501.
    model.storePage (3, page3);
    model.storePage (1, page1);
}

TEST (FileTableModel, RowLookupsVisitExplicitRowsFirstThenPagesInPageOrder)
{
    Model model;
    fillMixedModel (model);
    // Rows 0 and 2 come from the explicit list, row 501 from page 1 (1 x 500 + slot 1).
    EXPECT_EQ (model.findRowsForFile (5), (std::vector<int> { 0, 2, 501 }));
    EXPECT_EQ (model.findRowsForFile (7), (std::vector<int> { 500, 1501 }));
    EXPECT_TRUE (model.findRowsForFile (99).empty());
    // The result follows the rows, not the order of the ids passed in: file 6 at rows 1 and 1500,
    // file 7 at 500 and 1501. Id 42 has no row and adds nothing.
    EXPECT_EQ (model.rowsForFiles ({ 7, 6, 42 }), (std::vector<int> { 1, 500, 1500, 1501 }));
    EXPECT_TRUE (model.rowsForFiles ({}).empty());

    struct Case
    {
        juce::int64 id;
        int octave, semitone, firstRow;
    };
    // The first row of a file decides and its later copies are ignored. File 5 takes 9 clamped to
    // 4 from row 0, not -1 from row 2; file 7 takes -2 from row 500, not 2 from row 1501. An
    // unknown file has no shift and row -1.
    const Case cases[] = {
        { 5, 4, -11, 0 },   // the first explicit row, clamped
        { 7, -2, 0, 500 },  // page 1 comes before page 3
        { 6, 0, 0, 1 },
        { 99, 0, 0, -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (model.getOctaveShift (c.id), c.octave) << c.id;
        EXPECT_EQ (model.getSemitoneShift (c.id), c.semitone) << c.id;
        EXPECT_EQ (model.findFirstRowOfFile (c.id), c.firstRow) << c.id;
    }

    // The rating 4 is set only on the copy in row 500, so this also checks that page 1 is read
    // before page 3.
    const auto info = model.readFileInfo (7);
    EXPECT_TRUE (info.found);
    EXPECT_EQ (info.rating, 4);
    EXPECT_FALSE (model.readFileInfo (99).found);
    const auto first = model.readFileInfo (5);
    EXPECT_EQ (first.lastModified, 111);
    EXPECT_EQ (first.types, "bass");
}

TEST (FileTableModel, FirstRowOfFileIgnoresRowsPastTheRowCount)
{
    Model model;
    fillMixedModel (model);
    // Pages can hold rows beyond the current total. Such rows must not be returned, as the table
    // has no row there to select or scroll to.
    model.totalRows = 1501; // row 1501 (file 7 on page 3) lies past the end
    EXPECT_EQ (model.findFirstRowOfFile (7), 500);
    // Both copies of file 7 now lie past the end, while row 1 with file 6 is still inside.
    model.totalRows = 400;
    EXPECT_EQ (model.findFirstRowOfFile (7), -1);
    EXPECT_EQ (model.findFirstRowOfFile (6), 1);
}

TEST (FileTableModel, TypesAndNotesAreWrittenIntoEveryAvailableRowOfTheFile)
{
    Model model;
    fillMixedModel (model);
    // Replaces the whole type string instead of adding to it: row 0 was "bass" before. File 42 is
    // in no row, and its entry is passed over.
    model.applyFileTypes ({ { 5, "drums;song" }, { 42, "pad" } });
    // The notes end up in the row's description field, which is also what the comments column is
    // measured by.
    model.setNotesForFile (7, "loud");
    for (int index : { 0, 2, 501 })
        EXPECT_EQ (model.getRow (index)->classification, "drums;song") << index;
    EXPECT_EQ (model.getRow (1)->classification, "");
    for (int index : { 500, 1501 })
        EXPECT_EQ (model.getRow (index)->description, "loud") << index;
    EXPECT_EQ (model.getRow (0)->description, "");
}

//==============================================================================
// Cell texts.

TEST (FileTableModel, CellTexts)
{
    Model model;
    // The model keeps only a pointer to this map, so the map has to live as long as the model uses
    // it. Row 3 has no entry on purpose: its cell is missing, while 0.004 is a real score that
    // rounds to 0%.
    std::unordered_map<juce::int64, float> scores { { 1, 0.875f }, { 2, 0.004f } };
    model.similarityScores = &scores;
    model.similarityActive = true;

    Row full = makeRow (1);
    // Only the last extension is cut off, which leaves "Groove.v2". The name ".hidden" below
    // begins with its only dot and is shown whole, since cutting there would leave nothing.
    full.fileName = "Groove.v2.mid";
    full.key = "Am";
    full.tempo = 120;
    // The bars cell drops the fraction instead of rounding: 3.9 shows as 3.
    full.duration = 3.9;
    full.genre = "House";
    full.trackCount = 4;
    full.createdAt = "2024-02-03 10:11:12";
    full.timeSignature = "6/8";
    // juce::Time counts months from 0, so 4 is May and the cell reads "2025-05-06 07:08". Building
    // the time in local time makes the expected text the same in every time zone.
    const auto played = juce::Time (2025, 4, 6, 7, 8); // local time
    full.lastPlayed = played.toMilliseconds();

    // Default-constructed and not made by makeRow, because that would fill in a path and the
    // missing-path case could not be tested.
    Row empty;
    empty.id = 2;
    empty.fileName = ".hidden";
    empty.duration = -1.0;

    Row odd = makeRow (3);
    odd.fileName = "plain";
    // Comparisons with NaN are false, so a plain test for a negative length would let it through.
    // It must show as missing, like the length of -1 above.
    odd.duration = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const Row* row;
        int column;
        const char* text;
        bool missing;
    };
    // The missing flag goes with the "-" text and never with a value that merely is small: "0%" is
    // not missing.
    const Case cases[] = {
        { &full, Column::name, "Groove.v2", false },  { &empty, Column::name, ".hidden", false },
        { &odd, Column::name, "plain", false },       { &full, Column::key, "Am", false },
        { &empty, Column::key, "-", true },           { &full, Column::tempo, "120", false },
        { &empty, Column::tempo, "-", true },         { &full, Column::bars, "3", false },
        { &empty, Column::bars, "-", true },          { &odd, Column::bars, "-", true },
        { &full, Column::similarity, "88%", false },  { &empty, Column::similarity, "0%", false },
        { &odd, Column::similarity, "-", true },      { &full, Column::genre, "House", false },
        { &empty, Column::genre, "-", true },         { &full, Column::tracks, "4", false },
        { &empty, Column::tracks, "-", true },        { &full, Column::filePath, "/music/file1.mid", false },
        { &empty, Column::filePath, "-", true },      { &full, Column::created, "2024-02-03 10:11:12", false },
        { &empty, Column::created, "-", true },       { &full, Column::lastPlayed, "2025-05-06 07:08", false },
        { &empty, Column::lastPlayed, "-", true },    { &full, Column::timeSignature, "6/8", false },
        { &empty, Column::timeSignature, "-", true },
    };
    for (const auto& c : cases)
    {
        const auto cell = model.getCellText (*c.row, c.column, false);
        // An assertion that ends the test, because reading through an empty optional below would
        // be undefined behaviour.
        ASSERT_TRUE (cell.has_value()) << c.column;
        EXPECT_EQ (cell->text, c.text) << "column " << c.column << ", row " << c.row->id;
        EXPECT_EQ (cell->missing, c.missing) << "column " << c.column << ", row " << c.row->id;
    }

    // These columns have no cell text at all, which is different from a missing value: the
    // optional is empty instead of holding "-". Ids 0 and 20 are answered the same way.
    for (int column : std::initializer_list<int> { Column::play, Column::pattern, Column::type, Column::rating, Column::dragHandle,
                        Column::comments, Column::octave, Column::semitone, 0, 20 })
        EXPECT_FALSE (model.getCellText (full, column, false).has_value()) << column;

    // The scores are still set; turning the similarity mode off is enough to hide them.
    model.similarityActive = false;
    EXPECT_EQ (model.getCellText (full, Column::similarity, false)->text, "-");

    // Only the name stands out: larger, bright, orange when selected, with an ellipsis.
    const auto name = *model.getCellText (full, Column::name, false);
    EXPECT_EQ (name.fontHeight, 13.0f);
    EXPECT_EQ (name.colour, 0xffe8e8e8u);
    EXPECT_EQ (model.getCellText (full, Column::name, true)->colour, 0xffff8c00u);
    // Asked for as a selected row, to show that selection changes the colour of the name only.
    const auto key = *model.getCellText (full, Column::key, true);
    EXPECT_EQ (key.fontHeight, 11.0f);
    EXPECT_EQ (key.colour, 0xff8a8a8au);
    EXPECT_FALSE (key.ellipsis);
    EXPECT_TRUE (model.getCellText (full, Column::filePath, false)->ellipsis);
    EXPECT_TRUE (model.getCellText (full, Column::genre, false)->ellipsis);
}

//==============================================================================
// Painting.

juce::Image paintRow (Model& model, int row, int column, int width, int height, bool selected = false)
{
    // A software image keeps its pixels in memory, whatever the platform's native image type is.
    // The black fill gives every pixel that the cell leaves alone one known, opaque value, which
    // the pixel checks and countLitPixels compare against.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    model.paintCell (g, row, column, width, height, selected);
    return image;
}

// Allows for the rounding of blended colours, 2 steps per channel by default. Alpha is not
// compared.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Colour overBlack (juce::uint32 argb, float alpha)
{
    return juce::Colours::black.interpolatedWith (juce::Colour (argb).withAlpha (1.0f), alpha);
}

TEST (FileTableModel, RowBackgroundColours)
{
    Model model;
    model.totalRows = 1000;
    auto drums = makeRow (1), reference = makeRow (2), untyped = makeRow (3), song = makeRow (4);
    drums.classification = "melody; drums";
    reference.classification = "drums";
    untyped.classification = "vocals";
    song.classification = "song";
    model.loadedRows = { drums, reference, untyped, song };

    struct Case
    {
        bool randomSet;
        int row;
        bool selected;
        juce::uint32 colour;
    };
    // Without a random set, even and odd rows alternate. With one, the stripes give way to tints:
    // row 601 is odd and still gets the even colour. Selection wins over both, with an orange of
    // alpha 0x1f, about 12 percent. Rows 600 and 601 have no data and still need a background.
    const Case cases[] = {
        { false, 0, false, 0xff1a1a1a }, { false, 1, false, 0xff242424 }, { false, 0, true, 0x1fff8c00 },
        { true, 0, false, 0xff2a2025 },  { true, 1, false, 0xff2a2520 },  { true, 2, false, 0xff1a1a1a },
        { true, 3, false, 0xff2a2530 },  { true, 600, false, 0xff1a1a1a }, { true, 601, false, 0xff1a1a1a },
        { true, 1, true, 0x1fff8c00 },   { false, 601, false, 0xff242424 },
    };
    // Set for all cases, including those with the random set off. Row 1 must then be an ordinary
    // odd row, so the reference id alone changes nothing.
    model.randomSetReferenceId = 2;
    for (const auto& c : cases)
    {
        model.randomSetActive = c.randomSet;
        EXPECT_EQ (model.getRowBackgroundColour (c.row, c.selected).getARGB(), c.colour)
            << "row " << c.row << (c.randomSet ? " random set" : "") << (c.selected ? " selected" : "");
    }

    // The painter fills the whole row with that colour.
    model.randomSetActive = true;
    // Starts transparent, so any part of the row that is not filled would show up in the two
    // opposite corners checked below.
    juce::Image image (juce::Image::ARGB, 40, 10, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        model.paintRowBackground (g, 0, 40, 10, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff2a2025u);
    EXPECT_EQ (image.getPixelAt (39, 9).getARGB(), 0xff2a2025u);
}

// Depends on the black background of paintRow: on a transparent image every untouched pixel would
// count as lit.
int countLitPixels (const juce::Image& image)
{
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;
    return lit;
}

TEST (FileTableModel, AnUnavailableRowPaintsAPlaceholderAndAsksForItsPages)
{
    PagedModel paged (10000);
    // Painting is what triggers loading here. Row 1234 is not cached, so the cell draws a
    // placeholder and requests the window around page 2.
    const auto image = paintRow (paged.model, 1234, Column::name, 120, 28);
    EXPECT_EQ (paged.requested, (std::vector<int> { 1, 2, 3 }));

    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != juce::Colours::black)
            {
                ++lit;
                EXPECT_GE (x, 6);
                EXPECT_LT (x, 20) << "one small character at the left";
                // Smoothed edges on black can only be darker than the text colour, so the grey of
                // missing values is the upper bound. The small margin absorbs rounding.
                EXPECT_LE (image.getPixelAt (x, y).getBrightness(), juce::Colour (0xff8a8a8a).getBrightness() + 0.01f);
            }
    // Without this check the test would pass on an entirely black image, because the expectations
    // in the loop would never run.
    EXPECT_GT (lit, 0);
}

TEST (FileTableModel, OnlyPaintedColumnsShowThePlaceholderOfAMissingRow)
{
    const std::pair<int, bool> cases[] = {
        { Column::pattern, true },     { Column::rating, true },    { Column::tempo, true },
        { Column::lastPlayed, true },  { Column::similarity, true }, { Column::play, false },
        { Column::type, false },       { Column::dragHandle, false }, { Column::comments, false },
        { Column::octave, false },     { Column::semitone, false },   { 0, false },
        { 20, false },
    };
    // Columns that draw no placeholder must not request pages either, so the drawing and the
    // requests are checked together.
    for (const auto& [column, painted] : cases)
    {
        // A new model for each column: once the first painted column had put pages 1 to 3 in
        // flight, the later ones would request nothing.
        PagedModel paged (10000);
        const auto image = paintRow (paged.model, 1234, column, 120, 28);
        EXPECT_EQ (countLitPixels (image) > 0, painted) << "column " << column;
        const std::vector<int> window { 1, 2, 3 };
        EXPECT_EQ (paged.requested, painted ? window : std::vector<int>()) << "column " << column;
    }
}

TEST (FileTableModel, PatternPlaceholderAndRandomSetBadges)
{
    // The loader is never reached: request only queues, and getReady answers
    // none until the message loop delivers.
    NotePatternCache cache ([] (const juce::File&) { return NotePattern {}; });
    Model model;
    model.totalRows = 3;
    auto bass = makeRow (1), reference = makeRow (2), plain = makeRow (3);
    bass.classification = "melody;bass";
    plain.classification = "vocals";
    model.loadedRows = { bass, reference, plain };
    model.patternCache = &cache;

    auto image = paintRow (model, 0, Column::pattern, 126, 28);
    EXPECT_TRUE (cache.isLoading (1)) << "painting asks for the pattern";
    // The cell is 126 x 28 with a margin of 6, so the fill covers y 6 to 21 (28 - 6 = 22 is
    // outside). Hence 14 and 20 are filled and 23 is still black.
    EXPECT_EQ (image.getPixelAt (60, 14).getARGB(), 0xff141414u) << "placeholder fill";
    EXPECT_EQ (image.getPixelAt (3, 14), juce::Colours::black) << "6 px margin";
    EXPECT_EQ (image.getPixelAt (60, 20).getARGB(), 0xff141414u);
    EXPECT_EQ (image.getPixelAt (60, 23), juce::Colours::black) << "the fill ends 6 px above the bottom";

    // Random set: a badge in the type's accent colour at 55 % from (10, 3), 14 px high.
    model.randomSetActive = true;
    model.randomSetReferenceId = 2;
    struct Case
    {
        int row;
        juce::uint32 colour;
    };
    // Row 1 is the reference file. It has no classification and still gets a badge, in a colour of
    // its own.
    for (const auto& c : { Case { 0, 0xff3498db }, Case { 1, 0xff8b6914 } })
    {
        image = paintRow (model, c.row, Column::pattern, 126, 28);
        // The badge is blended over the placeholder's fill and not over black. It spans y 3 to 16,
        // so the sample at y 10 hits it and the one at y 20 below misses it.
        const auto expected = juce::Colour (0xff141414).interpolatedWith (juce::Colour (c.colour), 0.55f);
        EXPECT_TRUE (near (image.getPixelAt (11, 10), expected))
            << "row " << c.row << ": " << image.getPixelAt (11, 10).toDisplayString (true);
        EXPECT_EQ (image.getPixelAt (11, 20).getARGB(), 0xff141414u) << "below the badge";
    }
    image = paintRow (model, 2, Column::pattern, 126, 28);
    EXPECT_EQ (image.getPixelAt (11, 10).getARGB(), 0xff141414u) << "no badge for a row without a known type";

    // Without a pattern cache only the badge is drawn.
    model.patternCache = nullptr;
    // There is no placeholder behind the badge this time, so the same accent colour is now
    // expected over black.
    image = paintRow (model, 0, Column::pattern, 126, 28);
    EXPECT_TRUE (near (image.getPixelAt (11, 10), overBlack (0xff3498db, 0.55f)));
    EXPECT_EQ (image.getPixelAt (60, 20), juce::Colours::black);
}

// Strong red with little blue. The dark grey of the placeholder fails the red limit, so only the
// orange of a badge is counted.
int countOrangePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            count += (c.getRed() > 150 && c.getBlue() < 80) ? 1 : 0;
        }
    return count;
}

TEST (FileTableModel, AMissingFileCarriesTheWarningBadgeOnItsPlaceholder)
{
    NotePatternCache cache ([] (const juce::File&) { return NotePattern {}; });
    Model model;
    model.totalRows = 1;
    model.loadedRows = { makeRow (4) };
    model.patternCache = &cache;
    // Starts at the cell's margin of 6 and covers x 6 to 25 and y 6 to 21, the top left of the
    // pattern area.
    const juce::Rectangle<int> corner (6, 6, 20, 16);

    // Counting zero first proves that the orange found afterwards comes from the badge and not
    // from the placeholder itself.
    EXPECT_EQ (countOrangePixels (paintRow (model, 0, Column::pattern, 126, 28), corner), 0);
    // Matched against the file id of the row, which is 4 here, not against the row number.
    model.missingFileId = 4;
    EXPECT_GT (countOrangePixels (paintRow (model, 0, Column::pattern, 126, 28), corner), 0);
}

TEST (FileTableModel, AReadyPatternShowsThePlayheadAndTheLoopRegionOfItsFile)
{
    NotePatternCache cache ([] (const juce::File&) {
        NotePattern pattern;
        pattern.notes.push_back ({ 0.0, 4.0, 60, 100, 0 });
        pattern.lowestNote = pattern.highestNote = 60;
        pattern.lengthBeats = pattern.contentEndBeats = 4.0;
        return pattern;
    });
    Model model;
    model.totalRows = 1;
    model.loadedRows = { makeRow (1) };
    model.patternCache = &cache;
    // Painted only for its side effect: it makes the cache request the pattern of file 1. The
    // image itself is thrown away.
    paintRow (model, 0, Column::pattern, 126, 28);
    // The pattern is delivered through the message loop, so the loop has to run before the next
    // paint can show it. If it never arrives, all comparisons below would be between placeholders,
    // so the test stops here.
    ASSERT_TRUE (widget_test::pumpUntil ([&cache] { return cache.getReady (1) != nullptr; }));

    const auto plain = paintRow (model, 0, Column::pattern, 126, 28);
    EXPECT_NE (plain.getPixelAt (60, 14).getARGB(), 0xff141414u) << "the note, not the placeholder";

    // The loop's tint lies between 6 + 114 x 0.25 and 6 + 114 x 0.75.
    LoopRegionStore loops (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("loop_regions.json"));
    loops.setRegion ("/music/file1.mid", 0.25f, 0.75f);
    model.loopRegions = &loops;
    const auto looped = paintRow (model, 0, Column::pattern, 126, 28);
    // With 114 px between the margins the region runs from x 34.5 to 91.5. Column 60 is inside it;
    // 20 and 110 are outside and must not change.
    EXPECT_NE (looped.getPixelAt (60, 6), plain.getPixelAt (60, 6));
    EXPECT_EQ (looped.getPixelAt (20, 6), plain.getPixelAt (20, 6));
    EXPECT_EQ (looped.getPixelAt (110, 6), plain.getPixelAt (110, 6));
    // The pattern cache answers by file id and the loop store by path. Changing the path alone
    // therefore removes the tint and leaves the pattern, which gives the plain image again.
    model.loadedRows[0].filePath = "/music/other.mid";
    EXPECT_TRUE (widget_test::samePixels (paintRow (model, 0, Column::pattern, 126, 28), plain))
        << "the region is looked up by the row's path";

    // The playhead of the playing file at half its shown length.
    model.loopRegions = nullptr;
    // With the loop region off, the playhead is the only difference from the plain image. Position
    // 0.5 puts it at 6 + 114 x 0.5 = 63.
    model.playheadFileId = 1;
    model.playheadPosition = 0.5;
    model.playheadLength = 4.0;
    const auto playing = paintRow (model, 0, Column::pattern, 126, 28);
    EXPECT_NE (playing.getPixelAt (63, 6), plain.getPixelAt (63, 6));
    EXPECT_EQ (playing.getPixelAt (20, 6), plain.getPixelAt (20, 6));
    model.playheadFileId = 2;
    EXPECT_TRUE (widget_test::samePixels (paintRow (model, 0, Column::pattern, 126, 28), plain))
        << "another file's playhead is not drawn";
}

//==============================================================================
// Clicks, sorting, selection, tooltips.

juce::MouseEvent clickAt (juce::Component& c, float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // One time and one point serve as both the press and the event, which makes this a single
    // click without a drag. The x is relative to the whole row, not to the clicked cell, so the
    // model has to subtract the column's left edge itself.
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p (x, 10.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1,
                             false);
}

/** Columns Play 0..30, (hidden Tracks), Pattern 30..142, Rating 142..208. */
struct ClickFixture
{
    // Declared before the model, which keeps a pointer to it, and therefore destroyed after it.
    juce::TableHeaderComponent header;
    juce::Component rowComponent;
    Model model;
    std::vector<juce::String> calls;

    ClickFixture()
    {
        header.addColumn ("Play", Column::play, 30);
        header.addColumn ("Tracks", Column::tracks, 50);
        // A hidden column must take no room in the position sums. If its 50 px counted, the
        // pattern column would appear to start at 80 instead of 30.
        header.setColumnVisible (Column::tracks, false);
        // The minimum width of 0 lets a test shrink the column to a few pixels. The default
        // minimum in JUCE is 30, and setColumnWidth would stop there.
        header.addColumn ("Pattern", Column::pattern, 112, 0);
        header.addColumn ("Rating", Column::rating, 66, 0);
        model.header = &header;
        model.totalRows = 1000;
        auto row = makeRow (9);
        row.rating = 3;
        // One available row in a table of 1000: row 0 can be clicked, while row 5 exists for the
        // table but has no data.
        model.loadedRows = { row };
        model.onPlayClicked = [this] (juce::int64 id, juce::ModifierKeys mods) {
            calls.push_back ("play " + juce::String (id) + (mods.isShiftDown() ? " shift" : ""));
        };
        model.onPatternClicked = [this] (juce::int64 id, double position) {
            calls.push_back ("pattern " + juce::String (id) + " " + juce::String (position, 3));
        };
        model.onRatingClicked = [this] (juce::int64 id, int rating, int rowNumber) {
            calls.push_back ("rating " + juce::String (id) + " " + juce::String (rating) + " row " + juce::String (rowNumber));
        };
        model.onRowContextMenu = [this] (int rowNumber, juce::Point<int>) { calls.push_back ("menu " + juce::String (rowNumber)); };
    }

    // Returns the first action as text and appends " +" if there were more, so a click that fires
    // two callbacks fails the comparison as well.
    juce::String click (int row, int column, float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        calls.clear();
        model.cellClicked (row, column, clickAt (rowComponent, x, mods));
        return calls.empty() ? juce::String ("nothing") : juce::String (calls.front()) + (calls.size() > 1 ? " +" : "");
    }
};

TEST (FileTableModel, ClicksTurnIntoActions)
{
    ClickFixture f;
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        int row, column;
        float x;
        juce::ModifierKeys mods;
        const char* result;
    };
    // The pattern's usable width is 112 - 2 x 6 = 100, and positions outside it are clamped to 0
    // and 1. The rating column starts at 142; 8 px further in, five stars of 10 px each follow. So
    // x 179 gives (179 - 150) / 10 = 2, the third star, and 199 gives the fifth.
    const Case cases[] = {
        { 0, Column::play, 10, shiftLeft, "play 9 shift" },
        { 0, Column::pattern, 86, left, "pattern 9 0.500" },     // (86 - 30 - 6) / 100
        { 0, Column::pattern, 31, left, "pattern 9 0.000" },     // clamped
        { 0, Column::pattern, 141, left, "pattern 9 1.000" },
        { 0, Column::rating, 150, left, "rating 9 1 row 0" },    // stars over 150..199
        { 0, Column::rating, 179, left, "rating 9 0 row 0" },    // the third star of a row rated 3 clears it
        { 0, Column::rating, 199, left, "rating 9 5 row 0" },
        { 0, Column::rating, 149, left, "nothing" },             // within the first 8 px
        { 0, Column::rating, 200, left, "nothing" },
        { 0, Column::name, 10, left, "nothing" },
        { 0, Column::pattern, 86, right, "menu 0" },
        { 0, Column::rating, 150, right, "menu 0" },
        { 5, Column::play, 10, left, "nothing" },                // not available
        { 5, Column::play, 10, right, "nothing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.click (c.row, c.column, c.x, c.mods), c.result) << "column " << c.column << " at x " << c.x;
}

TEST (FileTableModel, ClicksNeedAVisibleColumnWideEnough)
{
    ClickFixture f;
    // Two margins of 6 use up all 12 px. The usable width is 0, and a position computed from it
    // would divide by zero, so the click must do nothing.
    f.header.setColumnWidth (Column::pattern, 12);
    EXPECT_EQ (f.click (0, Column::pattern, 40), "nothing") << "a 12 px pattern column has no room";
    // The same for the stars: 16 px less 8 on each side leaves nothing. The column now covers x 42
    // to 57, so the click at 50 does hit it.
    f.header.setColumnWidth (Column::rating, 16);
    EXPECT_EQ (f.click (0, Column::rating, 50), "nothing") << "no room for stars";
    f.header.setColumnWidth (Column::rating, 66);
    // The rating column starts at 30 + 12 = 42, which puts its first star at x 50.
    EXPECT_EQ (f.click (0, Column::rating, 50), "rating 9 1 row 0") << "the column moved left with the pattern";
    f.header.setColumnVisible (Column::rating, false);
    EXPECT_EQ (f.click (0, Column::rating, 50), "nothing");
    f.model.header = nullptr;
    EXPECT_EQ (f.click (0, Column::pattern, 40), "nothing");
    // Playing needs no position within the cell, so it works without a header. Pattern and rating
    // clicks need the header to find their column.
    EXPECT_EQ (f.click (0, Column::play, 10), "play 9");
}

/** How gold the cell's stars are between x0 and x1: the red and green
    above the blue, summed over the columns. */
double goldIn (const juce::Image& image, int x0, int x1)
{
    double sum = 0.0;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // Greys give 0, since red plus green equals twice the blue. Bluish pixels are cut off
            // at 0 so that they cannot cancel gold elsewhere, and weighting by alpha ignores the
            // transparent background.
            sum += c.getFloatAlpha() * juce::jmax (0.0f, c.getFloatRed() + c.getFloatGreen() - 2.0f * c.getFloatBlue());
        }
    return sum;
}

TEST (FileTableModel, HoveringAStarPreviewsTheRatingUpToIt)
{
    ClickFixture f;   // the row is rated 3; its stars lie over 150..199
    struct Place
    {
        int x, star;
    };
    // Takes the same row-relative x as a click, so the preview and the click agree on the star:
    // (170 - 150) / 10 = 2 is the third. 0 means that no star is under the pointer.
    for (const auto& p : { Place { 149, 0 }, Place { 150, 1 }, Place { 170, 3 }, Place { 199, 5 }, Place { 200, 0 } })
        EXPECT_EQ (f.model.ratingStarAt (p.x), p.star) << p.x;

    const int width = 66, height = 28;
    auto paint = [&] {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        f.model.paintCell (g, 0, Column::rating, width, height, false);
        return image;
    };
    const auto plain = paint();
    // 66 / 5 = 13, so the measured strip begins at 39. By the click positions the fourth star
    // starts at 8 + 3 x 10 = 38 within the cell, which leaves the first three outside the strip.
    const int fifth = width / 5;
    const double lastTwoPlain = goldIn (plain, 3 * fifth, width);

    // The return value tells whether the hover changed, so moving the pointer within one star
    // reports nothing new.
    EXPECT_TRUE (f.model.setRatingHover (0, 5));
    EXPECT_FALSE (f.model.setRatingHover (0, 5)) << "the same star again changes nothing";
    const auto hovered = paint();
    EXPECT_GT (goldIn (hovered, 3 * fifth, width), lastTwoPlain + 5.0) << "stars four and five preview in gold";

    // The preview belongs to the hovered row only, and ends with the hover.
    EXPECT_TRUE (f.model.setRatingHover (1, 5));
    // Exact equality of doubles is fine here: identical pixels are summed in the same order.
    EXPECT_EQ (goldIn (paint(), 3 * fifth, width), lastTwoPlain);
    // Star 0 ends the hover. The hovered row goes back to -1 even though the call names row 0.
    EXPECT_TRUE (f.model.setRatingHover (0, 0));
    EXPECT_EQ (f.model.getRatingHoverRow(), -1);
    EXPECT_EQ (goldIn (paint(), 3 * fifth, width), lastTwoPlain);
}

TEST (FileTableModel, SelectionReportsTheFileOrThePendingRow)
{
    PagedModel paged (10000);
    auto& model = paged.model;
    model.storePage (0, makePage (0));
    std::vector<juce::String> calls;
    model.onFileSelected = [&calls] (juce::int64 id) { calls.push_back ("file " + juce::String (id)); };
    model.onPendingSelectionRow = [&calls] (int row) { calls.push_back ("pending " + juce::String (row)); };
    model.onSelectionSettled = [&calls] { calls.push_back ("settled"); };

    struct Case
    {
        int row;
        std::vector<juce::String> calls;
        std::vector<int> requested;
    };
    // A cached row first withdraws any pending row with -1 and then reports its file: row 3 holds
    // id 4. A row that is not cached becomes the pending one and its pages are requested. The
    // settled call comes last in each case, so a listener sees the final state.
    const Case cases[] = {
        { 3, { "pending -1", "file 4", "settled" }, {} },
        { 1234, { "pending 1234", "settled" }, { 1, 2, 3 } },
        { -1, { "pending -1", "settled" }, {} },
    };
    for (const auto& c : cases)
    {
        calls.clear();
        paged.requested.clear();
        model.selectedRowsChanged (c.row);
        EXPECT_EQ (calls, c.calls) << c.row;
        EXPECT_EQ (paged.requested, c.requested) << c.row;
    }

    model.onFileSelected = nullptr;
    calls.clear();
    // Row 5000 would want pages 9 to 11. The wanted set is still the one that row 1234 left
    // behind, which shows that the request was skipped and that deselecting did not clear it.
    model.selectedRowsChanged (5000);
    EXPECT_EQ (calls, (std::vector<juce::String> { "settled" })) << "without a file callback nothing is pending";
    EXPECT_EQ (model.getPagesWanted(), (std::set<int> { 1, 2, 3 })) << "and no page is asked for";
}

TEST (FileTableModel, SortAndTooltip)
{
    Model model;
    std::vector<std::pair<int, bool>> sorts;
    model.sortOrderChanged (2, true); // no callback: nothing happens
    model.onSortRequested = [&sorts] (int column, bool forwards) { sorts.emplace_back (column, forwards); };
    model.sortOrderChanged (8, false);
    EXPECT_EQ (sorts, (std::vector<std::pair<int, bool>> { { 8, false } }));

    // The tooltip is a translated text, so the language is fixed before the English wording is
    // compared.
    UiLanguage::installTranslations ("en");
    EXPECT_TRUE (model.getCellTooltip (0, Column::pattern).isEmpty());
    bool transpose = false;
    // The model asks this function on each tooltip request. It reads the local variable by
    // reference, so changing the variable later is enough to switch the tooltip on.
    model.isTransposeActive = [&transpose] { return transpose; };
    EXPECT_TRUE (model.getCellTooltip (0, Column::pattern).isEmpty());
    transpose = true;
    EXPECT_EQ (model.getCellTooltip (0, Column::pattern),
               "Original pattern - Transpose is not applied here. See the Inspector for the transposed preview.");
    EXPECT_TRUE (model.getCellTooltip (0, Column::name).isEmpty());
}

//==============================================================================
// Auto-size.

TEST (FileTableModel, AutoSizeWidths)
{
    Model model;
    model.totalRows = 1000;
    auto shortRow = makeRow (1), longRow = makeRow (2);
    shortRow.fileName = "a.mid";
    longRow.fileName = "a much longer name.mid";
    shortRow.genre = "House";
    shortRow.description = "some notes";
    model.loadedRows = { shortRow };
    std::vector<Row> page { longRow };
    // Puts the long name at row 500, outside the explicit list, so the width is only right if
    // cached pages are measured too.
    model.storePage (1, page);
    std::unordered_map<juce::int64, float> scores { { 1, 0.5f } };
    model.similarityScores = &scores;
    model.similarityActive = true;

    // These widths do not depend on the rows. Similarity gives 0 although scores are set and
    // active.
    const std::pair<int, int> fixed[] = {
        { Column::play, 30 }, { Column::pattern, 126 }, { Column::rating, Column::ratingWidth }, { Column::dragHandle, 40 },
        { Column::octave, 80 }, { Column::semitone, 80 }, { Column::similarity, 0 },
    };
    for (const auto& [column, width] : fixed)
        EXPECT_EQ (model.getColumnAutoSizeWidth (column), width) << column;

    // Repeats the model's formula: the text width rounded up, plus 18 px of padding. The font
    // height has to match the column, 13 for names and 11 for the rest, or the widths differ.
    const auto widthOf = [] (const juce::String& text, float height) {
        return (int) std::ceil (juce::Font (height).getStringWidthFloat (text)) + 18;
    };
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::name), widthOf ("a much longer name", 13.0f))
        << "the widest name of the list and the pages, in the name's font";
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::genre), widthOf ("House", 11.0f)) << "the other row's \"-\" counts as empty";
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::comments), widthOf ("some notes", 11.0f));
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::type), 0) << "no row has a type";
    // The column is measured by the text it shows, not by the stored string: "bass; pad" is
    // displayed as "Bass, Pad".
    model.loadedRows[0].classification = "bass; pad";
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::type), widthOf ("Bass, Pad", 11.0f));
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::key), 0) << "every key is missing";
    EXPECT_EQ (model.getColumnAutoSizeWidth (Column::timeSignature), 0);

    // With no rows there is nothing to measure, and the answer is 0 rather than the bare padding
    // of 18.
    Model empty;
    EXPECT_EQ (empty.getColumnAutoSizeWidth (Column::name), 0);
}
} // namespace file_table_model_test
