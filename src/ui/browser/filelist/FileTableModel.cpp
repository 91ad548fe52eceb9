/*
 * Serves a file table: it holds the rows, paints the text, star and pattern cells, builds the
 * interactive cell components and turns mouse and selection events into callbacks. Rows come
 * either from loadedRows or from a bounded cache of pages, and getRow looks in that order. When
 * painting or selecting meets a row that neither holds, requestPagesAround marks the neighbouring
 * pages as in flight and asks for them through onPageNeeded. storePage or forgetPageRequest then
 * takes the mark off. Row pointers lead into these containers, so copy what is needed before
 * calling out to code that may change the rows.
 */
#include "ui/browser/filelist/FileTableModel.h"

#include "library/database/rules/FileTypeTable.h"
#include "ui/browser/cells/DragHandleCell.h"
#include "ui/browser/cells/NotesCell.h"
#include "ui/browser/cells/OctaveCellComponent.h"
#include "ui/browser/cells/PlayCell.h"
#include "ui/browser/cells/SemitoneCellComponent.h"
#include "ui/browser/cells/TypeCell.h"
#include "ui/browser/data/NotePatternCache.h"
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FileTableColumn = BrowseTableColumns;

namespace file_table_model_detail
{
constexpr juce::uint32 placeholderColour = 0xa68a8a8a;
// An alpha of 0x1f out of 0xff is about 12 percent, so a selected row is tinted over what lies
// beneath it instead of being covered.
constexpr juce::uint32 selectedRowColour = 0x1fff8c00;
constexpr juce::uint32 evenRowColour = 0xff1a1a1a;
constexpr juce::uint32 oddRowColour = 0xff242424;
constexpr juce::uint32 unavailableRandomSetRowColour = 0xff1a1a1a;
constexpr juce::uint32 referenceRowColour = 0xff2a2520;
constexpr juce::uint32 referenceBadgeColour = 0xff8b6914;
constexpr juce::uint32 patternFillColour = 0xff141414;
constexpr juce::uint32 patternOutlineColour = 0xff3a3a3a;

// Leaves 6 pixels free on the left and right. The clamp gives a column narrower than 12 pixels an
// empty area instead of a negative width.
juce::Rectangle<int> textArea (int width, int height)
{
    return { 6, 0, std::max (0, width - 12), std::max (0, height) };
}

/** The name without its extension; a name whose only dot leads keeps it. */
juce::String nameWithoutExtension (const juce::String& fileName)
{
    // Only the last dot counts, so "loop.v2.mid" becomes "loop.v2". A name without a dot gives -1
    // here and is returned whole.
    const int dot = fileName.lastIndexOfChar ('.');
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

/** The columns this model paints; the others are cell components (or
    unknown) and paint nothing, not even the placeholder of a missing row. */
bool isPaintedColumn (int columnId)
{
    // paintCell asks this before it looks up the row, so a component column causes no page request
    // from there. A new text column must be listed here as well as in getCellText, or it is not
    // painted.
    switch (columnId)
    {
        case FileTableColumn::name:
        case FileTableColumn::pattern:
        case FileTableColumn::key:
        case FileTableColumn::tempo:
        case FileTableColumn::bars:
        case FileTableColumn::rating:
        case FileTableColumn::similarity:
        case FileTableColumn::genre:
        case FileTableColumn::tracks:
        case FileTableColumn::filePath:
        case FileTableColumn::created:
        case FileTableColumn::lastPlayed:
        case FileTableColumn::timeSignature:
            return true;
        default:
            return false;
    }
}

/** Whole units toward zero; none for a value that is not a finite positive
    number or that no 64-bit integer holds (a damaged library row). */
std::optional<juce::int64> truncatedPositive (double value)
{
    // The limit of 9.0e18 lies just under the largest 64-bit integer, about 9.22e18, which keeps
    // the cast below defined. NaN and the infinities already fail isfinite.
    if (! std::isfinite (value) || value <= 0.0 || value >= 9.0e18)
        return std::nullopt;
    return (juce::int64) std::trunc (value);
}

/** Beats shown for a pattern: its total beats (its length when there are
    none), rounded up to whole bars, at least one bar. */
double shownLengthBeats (const NotePattern& pattern)
{
    // A missing or negative bar length falls back to 4 beats, which also keeps the division below
    // away from zero.
    const double beatsPerBar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
    const double length = pattern.contentEndBeats > 0.0 ? pattern.contentEndBeats : pattern.lengthBeats;
    // With 4 beats per bar, content that ends at beat 9 gives ceil (2.25) = 3 bars, so 12 beats
    // are shown.
    const double bars = length > 0.0 ? std::ceil (length / beatsPerBar) : 1.0;
    return std::max (1.0, bars) * beatsPerBar;
}
} // namespace file_table_model_detail

FileTableModel::FileTableModel() = default;
FileTableModel::~FileTableModel() = default;

//==============================================================================
// Rows and pages.

FileTableModel::Row* FileTableModel::getRow (int index)
{
    // The returned pointer leads into loadedRows or a cached page. It holds only until those rows
    // are replaced, cleared or evicted, so it must not be kept across calls that can do so.
    if (index < 0)
        return nullptr;
    if ((size_t) index < loadedRows.size())
        return &loadedRows[(size_t) index];

    // With 500 rows per page, for example, index 1234 falls on page 2, slot 234.
    const int page = index / rowsPerPage;
    auto found = pages.find (page);
    if (found == pages.end())
        return nullptr;
    // Looking up a row counts as using its page, which keeps pages that are being painted away
    // from eviction.
    touchPage (page);
    const auto slot = (size_t) (index - page * rowsPerPage);
    // A page may hold fewer rows than a full one, as the last page of a list does. An index past
    // its end is treated as a row that is not loaded.
    return slot < found->second.size() ? &found->second[slot] : nullptr;
}

// Resets the model to an empty list. storePage accepts a page whether or not it was asked for, so
// answers meant for the old list must be dropped by the caller.
void FileTableModel::clearRows()
{
    // A pending selection is remembered as a row number of the old list, which would point at an
    // unrelated file in the next one.
    if (onPendingSelectionRow)
        onPendingSelectionRow (-1);
    loadedRows.clear();
    pages.clear();
    pagesInFlight.clear();
    pagesWanted.clear();
    pageLastUse.clear();
    // The counter may restart only because pageLastUse was emptied too. Old ticks left behind
    // would make stale pages look newer than fresh ones.
    useCounter = 0;
    totalRows = 0;
    totalIsLowerBound = false;
}

// Takes a page's rows, replacing any already held for it, and ends its request. Negative page
// numbers are ignored.
void FileTableModel::storePage (int page, std::vector<Row> rows)
{
    if (page < 0)
        return;
    pagesInFlight.erase (page);
    pages[page] = std::move (rows);
    // The tick has to be set before evicting. A page without one counts as 0, the oldest, and
    // could be thrown out as soon as it arrived.
    touchPage (page);
    evictPages();
}

// Lets a page be asked for again after its fetch brought no rows. While the mark stands,
// requestPagesAround skips the page and its rows stay placeholders.
void FileTableModel::forgetPageRequest (int page)
{
    pagesInFlight.erase (page);
}

// Asks for the page of a row and its direct neighbours, leaving out those cached or on their way.
// This makes it cheap enough to call from each cell that paints a placeholder.
void FileTableModel::requestPagesAround (int row)
{
    const int numRows = clampedRowCount();
    // Without a receiver nothing may be marked as in flight, since no answer would come to take
    // the mark off.
    if (row < 0 || totalRows < 1 || ! onPageNeeded || row >= numRows)
        return;

    // Only the neighbourhood of the latest call is shielded from eviction; pages wanted by earlier
    // calls become ordinary candidates again.
    pagesWanted.clear();
    const int centre = row / rowsPerPage;
    const int last = (numRows - 1) / rowsPerPage;
    // With 500 rows per page and 1300 rows in total, row 1234 has centre 2 and last 2, so pages 1
    // and 2 are considered.
    for (int page = std::max (0, centre - 1); page <= std::min (centre + 1, last); ++page)
    {
        pagesWanted.insert (page);
        if (pages.count (page) != 0 || pagesInFlight.count (page) != 0)
            continue;
        // Marked before the callback, so that an answer given during the call can clear the mark.
        // In the other order the mark would be set after the answer and stay.
        pagesInFlight.insert (page);
        onPageNeeded (page);
    }
}

// Returns 0 for a page without a tick. touchPage increments before it stores, so real ticks start
// at 1 and 0 ranks as older than them.
std::uint64_t FileTableModel::getPageLastUse (int page) const
{
    const auto found = pageLastUse.find (page);
    return found != pageLastUse.end() ? found->second : 0;
}

void FileTableModel::touchPage (int page)
{
    pageLastUse[page] = ++useCounter;
}

// Drops the least recently used pages until the cache is within its limit, passing over pages that
// are wanted or in flight. Row pointers into a dropped page become invalid.
void FileTableModel::evictPages()
{
    while (pages.size() > maxCachedPages)
    {
        int victim = -1;
        std::uint64_t victimTick = 0;
        for (const auto& [page, rows] : pages)
        {
            if (pagesInFlight.count (page) != 0 || pagesWanted.count (page) != 0)
                continue;
            const auto tick = getPageLastUse (page);
            // Pages are visited in ascending order, so on equal ticks the lowest stays chosen.
            if (victim < 0 || tick < victimTick)
            {
                victim = page;
                victimTick = tick;
            }
        }
        // When the remaining pages are all protected, the cache stays over its limit for now
        // instead of losing rows the table has just asked for.
        if (victim < 0)
            return;
        pages.erase (victim);
        pageLastUse.erase (victim);
    }
}

//==============================================================================
// Lookups.

template <typename Fn>
void FileTableModel::forEachAvailableRow (Fn&& fn) const
{
    // Visits the loaded list first and then the cached pages, handing over each row with its table
    // index. It does not touch the pages, so a search leaves the eviction order as it was.
    for (size_t i = 0; i < loadedRows.size(); ++i)
        fn ((int) i, loadedRows[i]);

    // A row index below the list's size is the list's, whatever a page holds.
    for (const auto& [page, rows] : pages)
        for (size_t slot = 0; slot < rows.size(); ++slot)
        {
            // Computed in 64 bits because a high page number times the page size could overflow an
            // int. Indexes that the table's int row numbers cannot express are skipped.
            const auto index = (juce::int64) page * rowsPerPage + (juce::int64) slot;
            if (index >= (juce::int64) loadedRows.size() && index <= std::numeric_limits<int>::max())
                fn ((int) index, rows[slot]);
        }
}

// Finds a file's row among those in memory, with the loaded list taking precedence over pages.
// Null means only that no row of the file is held now, not that the library lacks it. The pointer
// has the same short life as one from getRow.
const FileTableModel::Row*
FileTableModel::firstAvailableRowOf (juce::int64 fileId) const
{
    const Row* first = nullptr;
    forEachAvailableRow ([&] (int, const Row& row) {
        // The visitor cannot stop the walk, so the null test is what keeps the first match from
        // being overwritten by later ones.
        if (first == nullptr && row.id == fileId)
            first = &row;
    });
    return first;
}

// A stored offset outside -4 to 4 octaves is limited to that range. A file with no row in memory
// also gives 0, so 0 does not prove that the file is unshifted.
int FileTableModel::getOctaveShift (juce::int64 fileId) const
{
    const auto* row = firstAvailableRowOf (fileId);
    return row != nullptr ? juce::jlimit (-4, 4, row->octaveOffset) : 0;
}

// Works like getOctaveShift with a limit of 11 semitones either way, and likewise gives 0 for a
// file that is not in memory.
int FileTableModel::getSemitoneShift (juce::int64 fileId) const
{
    const auto* row = firstAvailableRowOf (fileId);
    return row != nullptr ? juce::jlimit (-11, 11, row->semitoneOffset) : 0;
}

std::vector<int> FileTableModel::findRowsForFile (juce::int64 fileId) const
{
    std::vector<int> found;
    forEachAvailableRow ([&] (int index, const Row& row) {
        if (row.id == fileId)
            found.push_back (index);
    });
    return found;
}

// Collects the rows of several files in one walk instead of one walk per file. The result is
// ascending and free of duplicates; rows on pages not in memory are missing from it.
std::vector<int> FileTableModel::rowsForFiles (const std::set<juce::int64>& fileIds) const
{
    std::vector<int> found;
    forEachAvailableRow ([&] (int index, const Row& row) {
        if (fileIds.count (row.id) != 0)
            found.push_back (index);
    });
    std::sort (found.begin(), found.end());
    found.erase (std::unique (found.begin(), found.end()), found.end());
    return found;
}

// Updates the classification in both row stores, so that a row reads the same wherever getRow
// finds it. Files absent from the map keep the types they have.
void FileTableModel::applyFileTypes (const std::map<juce::int64, juce::String>& typesByFile)
{
    const auto apply = [&] (Row& row) {
        const auto found = typesByFile.find (row.id);
        if (found != typesByFile.end())
            row.classification = found->second;
    };
    for (auto& row : loadedRows)
        apply (row);
    for (auto& [page, rows] : pages)
        for (auto& row : rows)
            apply (row);
}

// Writes the notes into each row held for the file, in the list and in the pages, since a file may
// occupy more than one row.
void FileTableModel::setNotesForFile (juce::int64 fileId, const juce::String& notes)
{
    for (auto& row : loadedRows)
        if (row.id == fileId)
            row.description = notes;
    for (auto& [page, rows] : pages)
        for (auto& row : rows)
            if (row.id == fileId)
                row.description = notes;
}

void FileTableModel::moveFilePaths (const std::map<juce::String, juce::String>& newPathByOld)
{
    // A row is looked up once, by its whole old path. If the map holds both A to B and B to C, a
    // row at A therefore ends at B and is not carried on to C.
    const auto move = [&] (Row& row) {
        if (const auto it = newPathByOld.find (row.filePath); it != newPathByOld.end())
        {
            row.filePath = it->second;
            // The name is derived again from the new path, because a move may also rename the file
            // and the name column reads fileName.
            row.fileName = juce::File (it->second).getFileName();
        }
    };
    for (auto& row : loadedRows)
        move (row);
    for (auto& [page, rows] : pages)
        for (auto& row : rows)
            move (row);
}

// Gives the lowest table row of the file, or -1 when none is in memory. Unlike firstAvailableRowOf
// it ignores indexes at or beyond the row count, so the result can be selected in the table.
int FileTableModel::findFirstRowOfFile (juce::int64 fileId) const
{
    const int numRows = clampedRowCount();
    int first = -1;
    forEachAvailableRow ([&] (int index, const Row& row) {
        if (row.id == fileId && index < numRows && (first < 0 || index < first))
            first = index;
    });
    return first;
}

FileTableModel::FileInfo FileTableModel::readFileInfo (juce::int64 fileId) const
{
    const auto* row = firstAvailableRowOf (fileId);
    if (row == nullptr)
        return {};
    // Filled by position, so the order must follow the fields of FileInfo. The leading true is set
    // only when a row was found.
    return { true, row->rating, row->lastModified, row->classification };
}

//==============================================================================
// Painting.

int FileTableModel::clampedRowCount() const
{
    // The total is a 64-bit number while the table counts rows in int. A total of 3,000,000,000
    // becomes 2,147,483,647 here, where a bare cast would go wrong.
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(), totalRows);
}

int FileTableModel::getNumRows()
{
    return clampedRowCount();
}

// Builds the text and look of a cell for both paintCell and getColumnAutoSizeWidth, so that
// columns are measured by the text they draw. No value means that the column is not a plain text
// column.
std::optional<FileTableModel::CellText>
FileTableModel::getCellText (const Row& row, int columnId, bool rowIsSelected) const
{
    using namespace file_table_model_detail;
    CellText cell;
    // A missing value shows as a dash, and the flag is kept beside it so that auto-sizing can tell
    // that dash from real text.
    const auto setText = [&cell] (const juce::String& text, bool missing) {
        cell.missing = missing;
        cell.text = missing ? juce::String ("-") : text;
    };

    switch (columnId)
    {
        case FileTableColumn::name:
            // The name bypasses setText, so an empty name stays blank instead of showing a dash.
            cell.text = nameWithoutExtension (row.fileName);
            cell.fontHeight = 13.0f;
            cell.colour = rowIsSelected ? 0xffff8c00 : 0xffe8e8e8;
            cell.ellipsis = true;
            return cell;
        case FileTableColumn::key:
            setText (row.key, row.key.isEmpty());
            return cell;
        case FileTableColumn::tempo:
            setText (juce::String (row.tempo), row.tempo < 1);
            return cell;
        case FileTableColumn::bars:
        {
            const auto bars = truncatedPositive (row.duration);
            setText (bars ? juce::String (*bars) : juce::String(), ! bars.has_value());
            return cell;
        }
        case FileTableColumn::similarity:
        {
            std::optional<double> percent;
            if (similarityActive && similarityScores != nullptr)
            {
                const auto found = similarityScores->find (row.id);
                // Only a finite score may reach the integer cast further down. A score of 0.876
                // becomes 87.6, is rounded and shows as 88%.
                if (found != similarityScores->end() && std::isfinite (found->second))
                    percent = std::round ((double) found->second * 100.0);
            }
            setText (percent ? juce::String ((juce::int64) *percent) + "%" : juce::String(), ! percent.has_value());
            return cell;
        }
        case FileTableColumn::genre:
            setText (row.genre, row.genre.isEmpty());
            cell.ellipsis = true;
            return cell;
        case FileTableColumn::tracks:
            setText (juce::String (row.trackCount), row.trackCount < 1);
            return cell;
        case FileTableColumn::filePath:
            setText (row.filePath, row.filePath.isEmpty());
            cell.ellipsis = true;
            return cell;
        case FileTableColumn::created:
            setText (row.createdAt, row.createdAt.isEmpty());
            return cell;
        case FileTableColumn::lastPlayed:
            // juce::Time counts milliseconds since 1970 and formats in local time, so lastPlayed
            // has to be in that unit. Zero or less shows as a dash.
            setText (row.lastPlayed > 0 ? juce::Time (row.lastPlayed).formatted ("%Y-%m-%d %H:%M") : juce::String(),
                     row.lastPlayed <= 0);
            return cell;
        case FileTableColumn::timeSignature:
            setText (row.timeSignature, row.timeSignature.isEmpty());
            return cell;
        default:
            return std::nullopt;
    }
}

// The first match decides: selection, then, with a random set active, a row not loaded, the
// reference row and the file type, and last the plain stripes.
juce::Colour FileTableModel::getRowBackgroundColour (int rowNumber, bool rowIsSelected)
{
    using namespace file_table_model_detail;
    if (rowIsSelected)
        return juce::Colour (selectedRowColour);

    const juce::Colour alternating ((rowNumber % 2) != 0 ? oddRowColour : evenRowColour);
    // Returning here keeps ordinary backgrounds from looking up the row, which would also mark its
    // page as used.
    if (! randomSetActive)
        return alternating;

    const auto* row = getRow (rowNumber);
    if (row == nullptr)
        return juce::Colour (unavailableRandomSetRowColour);
    // Tested before the file type, so the reference row keeps its own colour even when its type
    // has one.
    if (row->id == randomSetReferenceId)
        return juce::Colour (referenceRowColour);
    if (const auto* type = bestFileTypeOf (row->classification))
        return juce::Colour (type->background);
    return alternating;
}

void FileTableModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                                                              bool rowIsSelected)
{
    g.setColour (getRowBackgroundColour (rowNumber, rowIsSelected));
    g.fillRect (0, 0, width, height);
}

void FileTableModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                                     bool rowIsSelected)
{
    using namespace file_table_model_detail;
    if (! isPaintedColumn (columnId))
        return;

    const auto* row = getRow (rowNumber);
    if (row == nullptr)
    {
        // Painting is what drives loading: a visible row without data asks for its page here. Its
        // other cells and later paints repeat the call, but pages already in flight are not asked
        // for twice.
        requestPagesAround (rowNumber);
        g.setColour (juce::Colour (placeholderColour));
        g.setFont (juce::Font (11.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) 0x2026), textArea (width, height),
                    juce::Justification::centredLeft, false);
        return;
    }

    if (columnId == FileTableColumn::rating)
    {
        // The inspector's larger stars: at the table's 0.3 a star of a
        // column this narrow is a dot, and a rated row looks unrated.
        const int hoverIndex = rowNumber == ratingHoverRow ? ratingHoverStar - 1 : -1;
        // The hover star is stored counting from 1 and passed on counting from 0, with -1 for a
        // row that is not hovered.
        paintRatingStars (g, textArea (width, height), row->rating, juce::Colour (0xff555555), 0.42f, hoverIndex);
        return;
    }
    if (columnId == FileTableColumn::pattern)
    {
        paintPatternCell (g, *row, width, height);
        return;
    }

    if (const auto cell = getCellText (*row, columnId, rowIsSelected))
    {
        g.setColour (juce::Colour (cell->colour));
        g.setFont (juce::Font (cell->fontHeight));
        g.drawText (cell->text, textArea (width, height), juce::Justification::centredLeft, cell->ellipsis);
    }
}

// Draws the thumbnail once the cache has the pattern and an empty frame until then. The random set
// badge comes last, so that it lies on top of either, and it is drawn without a cache too.
void FileTableModel::paintPatternCell (juce::Graphics& g, const Row& row, int width, int height)
{
    using namespace file_table_model_detail;
    if (patternCache != nullptr)
    {
        // Requested on each paint, ahead of the lookup, so a pattern not yet available has been
        // asked for by the time the placeholder is drawn.
        patternCache->request (row.id, row.filePath, row.lastModified);
        const auto pattern = patternCache->getReady (row.id);
        if (pattern == nullptr)
        {
            const int w = std::max (0, width - 12), h = std::max (0, height - 12);
            g.setColour (juce::Colour (patternFillColour));
            g.fillRoundedRectangle (6.0f, 6.0f, (float) w, (float) h, 2.0f);
            g.setColour (juce::Colour (patternOutlineColour).withMultipliedAlpha (0.65f));
            // The half-pixel offset and the size reduced by one put the 1-pixel outline exactly on
            // whole pixels inside the filled frame.
            g.drawRoundedRectangle (6.5f, 6.5f, (float) std::max (0, w - 1), (float) std::max (0, h - 1), 2.0f, 1.0f);
            if (row.id == missingFileId)
                drawCornerBadge (g, { 6, 6, w, h });
        }
        else
        {
            const juce::Rectangle<int> area (6, 3, std::max (0, width - 12), std::max (0, height - 6));
            const bool showsPlayhead = row.id == playheadFileId && playheadPosition >= 0.0;
            // While the playhead is shown, the thumbnail is scaled to the playhead's own length
            // instead of the rounded-up bars, so position and notes share one time axis.
            const double lengthBeats = showsPlayhead ? playheadLength : shownLengthBeats (*pattern);
            const float playhead = showsPlayhead ? (float) playheadPosition : -1.0f;

            std::optional<std::pair<float, float>> loop;
            if (loopRegions != nullptr)
                loop = loopRegions->getRegion (row.filePath);

            PatternThumbnailStyle style;
            style.beatsPerBar = pattern->beatsPerBar;
            // Without a stored loop the flag is false and the range passed is the full 0 to 1. A
            // playhead of -1 stands for none.
            paintPatternThumbnail (g, area, *pattern, style, playhead, lengthBeats, loop.has_value(),
                                   loop ? loop->first : 0.0f, loop ? loop->second : 1.0f, false, true);
            if (row.id == missingFileId)
                drawCornerBadge (g, area);
        }
    }

    if (randomSetActive)
        paintRandomSetBadge (g, row);
}

// Marks the reference file with REF and other files with the label of their type. A file without a
// recognised type gets no badge.
void FileTableModel::paintRandomSetBadge (juce::Graphics& g, const Row& row)
{
    using namespace file_table_model_detail;
    juce::String text;
    juce::Colour colour;
    if (row.id == randomSetReferenceId)
    {
        text = "REF";
        colour = juce::Colour (referenceBadgeColour);
    }
    else if (const auto* type = bestFileTypeOf (row.classification))
    {
        text = type->label;
        colour = juce::Colour (type->accent);
    }
    else
    {
        return;
    }

    const juce::Font font (11.0f, juce::Font::bold);
    // Adds 4 pixels of room on each side of the text: one measuring 21.3 pixels gives 22 + 8 = 30.
    const int width = std::max (0, (int) std::ceil (font.getStringWidthFloat (text)) + 8);
    const juce::Rectangle<int> badge (10, 3, width, 14);
    g.setColour (colour.withAlpha (0.55f));
    g.fillRoundedRectangle (badge.toFloat(), 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

//==============================================================================
// Cell components.

namespace file_table_model_detail
{
/** The existing component when it is a Cell, else a new Cell (the existing
    one is deleted). */
template <typename Cell>
Cell* reuseOrCreate (juce::Component* existing)
{
    if (auto* cell = dynamic_cast<Cell*> (existing))
        return cell;
    delete existing;
    return new Cell();
}
} // namespace file_table_model_detail

// Follows the ownership rule of JUCE's table: the existing component is either returned or deleted
// here, and the table owns what comes back. Reused cells may have served another row, so their row
// data is set again on each call.
juce::Component* FileTableModel::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                                               juce::Component* existing)
{
    using namespace file_table_model_detail;
    const auto* row = getRow (rowNumber);
    // A row that is not loaded gets id 0 and blank contents. This method does not ask for its
    // page; painting or selecting the row does.
    const juce::int64 id = row != nullptr ? row->id : 0;
    // The table owns the cells and they may outlive this model, so the queries stored in them hold
    // a weak reference and test it before use.
    const juce::WeakReference<FileTableModel> self (this);

    switch (columnId)
    {
        case FileTableColumn::play:
        {
            auto* cell = reuseOrCreate<PlayCell> (existing);
            cell->rowIndex = rowNumber;
            cell->fileId = id;
            cell->isPlaying = row != nullptr && playingFileId == id;
            cell->isPending = row != nullptr && pendingFileId == id;
            cell->pulsePhase = pulsePhase;
            cell->onCellSelectGesture = onCellSelectGesture;
            cell->onPlayClicked = onPlayClicked;
            cell->onRowContextMenu = onRowContextMenu;
            cell->isDrumsPreviewActive = isDrumsPreviewActive;
            // Nothing plays once the model is gone.
            cell->isPlayingNow = [self] { return self != nullptr ? self->playingFileId : (juce::int64) -1; };
            // These queries read the model when the cell calls them, so a repaint alone shows the
            // current state without this method running again.
            cell->pendingNow = [self] { return self != nullptr ? self->pendingFileId : (juce::int64) -1; };
            cell->phaseNow = [self] { return self != nullptr ? self->pulsePhase : 0.0f; };
            cell->unavailableNow = [self] { return self != nullptr ? self->playUnavailableText : juce::String(); };
            cell->repaint();
            return cell;
        }
        case FileTableColumn::type:
        {
            auto* cell = reuseOrCreate<TypeCell> (existing);
            cell->rowIndex = rowNumber;
            cell->fileId = id;
            cell->storedText = row != nullptr ? formatFileTypesForDisplay (*row) : juce::String();
            // The cell owns the query, so the cell outlives it.
            cell->typesNow = [self, cell] {
                if (self != nullptr)
                    if (const auto* current = self->getRow (cell->rowIndex))
                        return formatFileTypesForDisplay (*current);
                // The text from the last refresh is the fallback when the model has gone or the
                // row's page is no longer in memory.
                return cell->storedText;
            };
            cell->onCellSelectGesture = onCellSelectGesture;
            cell->onRowContextMenu = onRowContextMenu;
            cell->onTypeEditPressed = onTypeEditPressed;
            cell->onTypeEditReleased = onTypeEditReleased;
            cell->repaint();
            return cell;
        }
        case FileTableColumn::dragHandle:
        {
            auto* cell = reuseOrCreate<DragHandleCell> (existing);
            cell->rowIndex = rowNumber;
            cell->fileId = id;
            cell->filePath = row != nullptr ? row->filePath : juce::String();
            cell->onDragHandleDragged = onDragHandleDragged;
            return cell;
        }
        case FileTableColumn::comments:
        {
            auto* cell = reuseOrCreate<NotesCell> (existing);
            // Reading the notes first: a commit of the previous file's edit
            // may rewrite the rows (and so move `row`).
            const auto notes = row != nullptr ? row->description : juce::String();
            cell->setModel (this);
            cell->setRow (rowNumber, id, notes);
            return cell;
        }
        case FileTableColumn::octave:
        {
            auto* cell = reuseOrCreate<OctaveCellComponent> (existing);
            cell->setRow (rowNumber);
            cell->fileId = id;
            // The cell gets the stored offset unchanged; the limit of 4 octaves either way is
            // applied in getOctaveShift.
            cell->setValue (row != nullptr ? row->octaveOffset : 0);
            cell->onChange = onOctaveChanged;
            return cell;
        }
        case FileTableColumn::semitone:
        {
            auto* cell = reuseOrCreate<SemitoneCellComponent> (existing);
            cell->setRow (rowNumber);
            cell->fileId = id;
            cell->setValue (row != nullptr ? row->semitoneOffset : 0);
            cell->onChange = onSemitoneChanged;
            return cell;
        }
        default:
            // Painted columns have no component, so one left over from earlier use has to be
            // deleted here or it would leak.
            delete existing;
            return nullptr;
    }
}

//==============================================================================
// Mouse, sort, selection.

bool FileTableModel::findColumnSpan (int columnId, int& x0, int& width) const
{
    if (header == nullptr)
        return false;
    // The flag makes the index count visible columns only, which is what getColumnPosition
    // expects. A hidden column gives -1, and the outputs are then left untouched.
    const int index = header->getIndexOfColumnId (columnId, true);
    if (index < 0)
        return false;
    const auto span = header->getColumnPosition (index);
    x0 = span.getX();
    width = span.getWidth();
    return true;
}

void FileTableModel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent& e)
{
    const auto* row = getRow (rowNumber);
    // Handled before the columns, so a context click cannot also play a file or change its rating.
    if (e.mods.isPopupMenu())
    {
        if (onRowContextMenu && row != nullptr)
            onRowContextMenu (rowNumber, e.getScreenPosition());
        return;
    }
    if (row == nullptr)
        return;

    // Copied first, because a callback below may change the rows and leave the row pointer
    // dangling.
    const juce::int64 id = row->id;
    int x0 = 0, columnWidth = 0;
    switch (columnId)
    {
        case FileTableColumn::play:
            if (onPlayClicked)
                onPlayClicked (id, e.mods);
            break;
        case FileTableColumn::pattern:
            if (onPatternClicked && findColumnSpan (columnId, x0, columnWidth) && columnWidth > 12)
            {
                // The thumbnail is inset by 6 pixels on each side, and the width test above keeps
                // the divisor positive. For a column at x 200 that is 126 wide, a click at 263
                // gives 57 / 114 = 0.5. Clicks in the insets are limited to 0 or 1.
                const double position = ((double) e.position.x - x0 - 6.0) / (double) (columnWidth - 12);
                onPatternClicked (id, juce::jlimit (0.0, 1.0, position));
            }
            break;
        case FileTableColumn::rating:
        {
            const int star = onRatingClicked ? ratingStarAt (e.x) : 0;
            // Clicking the star that equals the current rating sends 0, which clears it.
            if (star > 0)
                onRatingClicked (id, star == row->rating ? 0 : star, rowNumber);
            break;
        }
        default:
            break;
    }
}

// Maps a horizontal position to a star from 1 to 5, or 0 outside the star area or when the column
// is hidden. The position must be in the same coordinates as the header's columns.
int FileTableModel::ratingStarAt (int x) const
{
    int x0 = 0, columnWidth = 0;
    if (! findColumnSpan (FileTableColumn::rating, x0, columnWidth))
        return 0;
    const int starsWidth = std::max (0, columnWidth - 16);
    const int dx = x - x0 - 8;
    if (starsWidth < 1 || dx < 0 || dx >= starsWidth)
        return 0;
    // For a column at x 100 that is 96 wide, the stars span 80 pixels. At x 150, dx is 42 and 42 *
    // 5 / 80 gives 2, so star 3 is hit.
    return juce::jlimit (1, 5, dx * 5 / starsWidth + 1);
}

// Remembers which star the mouse is over and returns whether that changed, so that the caller can
// skip needless repaints.
bool FileTableModel::setRatingHover (int rowNumber, int star)
{
    // Leaving the stars in whatever way is stored as the one pair -1 and 0. Otherwise moving
    // between two places without a star would count as a change.
    if (rowNumber < 0 || star <= 0)
        rowNumber = -1, star = 0;
    if (rowNumber == ratingHoverRow && star == ratingHoverStar)
        return false;
    ratingHoverRow = rowNumber;
    ratingHoverStar = juce::jlimit (0, 5, star);
    return true;
}

void FileTableModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    if (onSortRequested)
        onSortRequested (newSortColumnId, isForwards);
}

// Returns a fixed width for graphic and component columns and measures the rest over the rows in
// memory, so the result can grow as pages load. JUCE leaves a column's width alone when it gets 0,
// as for similarity or a column without text.
int FileTableModel::getColumnAutoSizeWidth (int columnId)
{
    switch (columnId)
    {
        case FileTableColumn::play: return 30;
        case FileTableColumn::pattern: return 126;
        case FileTableColumn::rating: return FileTableColumn::ratingWidth;
        case FileTableColumn::dragHandle: return 40;
        case FileTableColumn::octave:
        case FileTableColumn::semitone: return 80;
        case FileTableColumn::similarity: return 0;
        default: break;
    }

    const juce::Font font (columnId == FileTableColumn::name ? 13.0f : 11.0f);
    float widest = 0.0f;
    forEachAvailableRow ([&] (int, const Row& row) {
        juce::String text;
        if (columnId == FileTableColumn::type)
        {
            text = formatFileTypesForDisplay (row);
            // The dash for a file without types is not counted as text, so a column of dashes
            // alone keeps its width.
            if (text == "-")
                text = {};
        }
        else if (columnId == FileTableColumn::comments)
        {
            text = row.description;
        }
        else if (const auto cell = getCellText (row, columnId, false))
        {
            if (! cell->missing)
                text = cell->text;
        }
        if (text.isNotEmpty())
            widest = std::max (widest, font.getStringWidthFloat (text));
    });
    // Of the 18 extra pixels, textArea takes 12 for its insets and 6 stay spare: a widest text of
    // 80.2 gives 81 + 18 = 99.
    return widest > 0.0f ? (int) std::ceil (widest) + 18 : 0;
}

juce::String FileTableModel::getCellTooltip (int, int columnId)
{
    // The callback may be empty, so it is tested before it is called. Other cells return an empty
    // text, for which no tooltip appears.
    if (columnId == FileTableColumn::pattern && isTransposeActive && isTransposeActive())
        return juce::translate ("Original pattern - Transpose is not applied here. See the Inspector for the transposed preview.");
    return {};
}

// Commits an open notes edit first, since that may rewrite rows, and only then looks up the new
// row. A loaded row is reported at once. One not loaded is recorded as pending and its page
// requested, so that the owner can finish the selection when the rows arrive.
void FileTableModel::selectedRowsChanged (int lastRowSelected)
{
    // What is typed in the notes cell belongs to the row being left.
    if (auto* notes = activeNotesCell.getComponent())
        notes->commit();

    // Pending selections exist only to be completed through onFileSelected, so without that
    // callback neither of the two is used.
    if (onFileSelected)
    {
        if (const auto* row = getRow (lastRowSelected))
        {
            // The id is copied because the pending-row callback runs before it is used and could
            // invalidate the row pointer.
            const auto id = row->id;
            if (onPendingSelectionRow)
                onPendingSelectionRow (-1);
            onFileSelected (id);
        }
        else if (lastRowSelected >= 0)
        {
            // Recorded before the request, so that a page delivered during the call already finds
            // the pending row.
            if (onPendingSelectionRow)
                onPendingSelectionRow (lastRowSelected);
            requestPagesAround (lastRowSelected);
        }
        else if (onPendingSelectionRow)
        {
            onPendingSelectionRow (-1);
        }
    }

    // Runs after the callbacks above in each case, including when the row is still pending or
    // nothing is selected.
    if (onSelectionSettled)
        onSelectionSettled();
}
