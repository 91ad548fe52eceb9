#pragma once

// The table model of one result tab: its rows, the display state the editor
// writes into it, the painting of every cell that has no component, and the
// callbacks through which the table reports what the user did. It never
// touches the library itself. Message thread only; no locks.
//
// Design note
// -----------
// Rows. A model is filled either through `loadedRows` (list tabs such as a
// random set; row i is entry i) or through pages of up to 500 rows that the
// tab's query engine fetches on demand (row i is slot i mod 500 of page
// i / 500), never both. A row that is in neither is "not available": it is
// painted as a placeholder and asks for its page window, clicks on it do
// nothing.
//
// Pages. requestPagesAround asks `onPageNeeded` for the pages next to a row
// that are neither cached nor in flight and remembers the window as
// `pagesWanted`. storePage caches a page (it leaves `pagesInFlight`);
// forgetPageRequest drops a failed request so that the next paint asks
// again. Every row access bumps the page's use tick, so the pages being
// painted are the last to go when more than 40 are cached; pages in flight
// or wanted are never dropped. clearRows empties all of it.
//
//     model.onPageNeeded = [&engine] (int page) { engine.requestPage (page); };
//     model.totalRows = count;          // from the query pass
//     model.requestPagesAround (0);     // first window
//     model.storePage (0, std::move (rows));
//
// Cells. The Play, Type, drag handle, Comments, Octave and Semitone columns
// are components (ui/browser/cells), created and reused by
// refreshComponentForCell. They know their row index and library id, hold
// copies of the callbacks they need and change no data themselves. Cells
// that read the model later (the play state, the types, the notes commit)
// hold a weak reference to it, because the table may keep a cell a little
// longer than a closed tab keeps its model.

#include "library/database/CorvaneDatabase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class LoopRegionStore;
class NotePatternCache;

class FileTableModel : public juce::TableListBoxModel
{
public:
    using Row = CorvaneDatabase::BrowseRow;

    // The cell components, one per component column (ui/browser/cells).
    class PlayCell;
    class TypeCell;
    class DragHandleCell;
    class NotesCell;
    class ShiftCellComponent;
    class OctaveCellComponent;
    class SemitoneCellComponent;

    static constexpr int rowsPerPage = 500;
    static constexpr size_t maxCachedPages = 40;

    /** What the editor reads of a file from the rows the model holds. */
    struct FileInfo
    {
        bool found = false;
        int rating = 0;
        juce::int64 lastModified = 0;
        juce::String types;
    };

    /** How a text column shows its value. `missing` values show "-". */
    struct CellText
    {
        juce::String text;
        float fontHeight = 11.0f;
        juce::uint32 colour = 0xff8a8a8a;
        bool ellipsis = false;
        bool missing = false;
    };

    FileTableModel();
    ~FileTableModel() override;

    //==========================================================================
    // Rows and pages.
    /** The row at the index, or null when it is not available; a cached page's
        use tick is bumped on every call, painting included. */
    Row* getRow (int index);
    /** Tells `onPendingSelectionRow` that nothing is pending, then empties
        rows, pages and their bookkeeping; the display state stays. */
    void clearRows();
    void storePage (int page, std::vector<Row> rows);
    void forgetPageRequest (int page);
    void requestPagesAround (int row);

    const std::map<int, std::vector<Row>>& getCachedPages() const noexcept { return pages; }
    const std::set<int>& getPagesInFlight() const noexcept { return pagesInFlight; }
    const std::set<int>& getPagesWanted() const noexcept { return pagesWanted; }
    /** The use tick of a cached page, 0 when it has none. */
    std::uint64_t getPageLastUse (int page) const;

    //==========================================================================
    // Lookups over the available rows; none of them fetches anything.
    int getOctaveShift (juce::int64 fileId) const;
    int getSemitoneShift (juce::int64 fileId) const;
    /** Explicit rows first, then the cached pages in page order. */
    std::vector<int> findRowsForFile (juce::int64 fileId) const;
    /** Ascending, without duplicates. */
    std::vector<int> rowsForFiles (const std::set<juce::int64>& fileIds) const;
    void applyFileTypes (const std::map<juce::int64, juce::String>& typesByFile);
    void setNotesForFile (juce::int64 fileId, const juce::String& notes);
    /** Rows showing an old path show the new one and its file name. */
    void moveFilePaths (const std::map<juce::String, juce::String>& newPathByOld);
    /** The lowest row below getNumRows that shows the file, or -1. */
    int findFirstRowOfFile (juce::int64 fileId) const;
    FileInfo readFileInfo (juce::int64 fileId) const;

    //==========================================================================
    // Painting helpers, public so that the texts can be checked alone.
    /** The text a painted text column shows for a row; none for the columns
        that are not plain text (Play, Pattern, Type, Rating, the drag handle,
        Comments, Octave, Semitone). */
    std::optional<CellText> getCellText (const Row& row, int columnId, bool rowIsSelected) const;
    /** The colour the row's background is filled with. */
    juce::Colour getRowBackgroundColour (int rowNumber, bool rowIsSelected);

    //==========================================================================
    // juce::TableListBoxModel.
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    /** Reuses the existing component when it is of the column's class, else
        replaces it; gives it the row's index, id and values. Null (and the
        existing component deleted) for the painted columns. */
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    /** The star (1..5) of the Rating column under x in row coordinates; 0
        outside the stars or without a header. Clicks and hovering share it. */
    int ratingStarAt (int x) const;
    /** The star the pointer is over in a row (row -1 or star 0: none): that
        row's stars preview the rating up to it. True when it changed. */
    bool setRatingHover (int rowNumber, int star);
    int getRatingHoverRow() const noexcept { return ratingHoverRow; }
    int getRatingHoverStar() const noexcept { return ratingHoverStar; }
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    juce::String getCellTooltip (int rowNumber, int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //==========================================================================
    // Rows the tab shows: an explicit list, or the count of a paged query.
    std::vector<Row> loadedRows;
    juce::int64 totalRows = 0;
    /** Set while totalRows is the lower bound of a provisional first page. */
    bool totalIsLowerBound = false;

    // Display state the editor writes and painting reads.
    juce::int64 playingFileId = -1;
    juce::int64 pendingFileId = -1;
    float pulsePhase = 0.0f;
    /** Why nothing a play button starts would be heard (the built-in
        synthesiser could not open); empty while it would. */
    juce::String playUnavailableText;
    juce::int64 playheadFileId = -1;
    double playheadPosition = -1.0;   // fraction of the shown length; negative: none
    double playheadLength = 0.0;      // beats shown for the playing file
    juce::int64 missingFileId = 0;
    bool similarityActive = false;
    const std::unordered_map<juce::int64, float>* similarityScores = nullptr;
    bool randomSetActive = false;
    juce::int64 randomSetReferenceId = 0;
    /** The notes cell last pressed; a selection change commits its edit first. */
    juce::Component::SafePointer<NotesCell> activeNotesCell;

    // The editor's objects, not owned; each may be null.
    NotePatternCache* patternCache = nullptr;
    juce::TableHeaderComponent* header = nullptr;
    LoopRegionStore* loopRegions = nullptr;

    // Callbacks; an empty one is skipped.
    std::function<void (juce::int64)> onFileSelected;
    std::function<void (juce::int64, juce::ModifierKeys)> onPlayClicked;
    std::function<void (juce::int64, double)> onPatternClicked;
    std::function<void (int, bool)> onSortRequested;
    std::function<void (int, juce::Point<int>)> onRowContextMenu;
    std::function<void (juce::int64, int, int)> onRatingClicked;
    std::function<void (juce::int64, const juce::String&)> onNotesChanged;
    std::function<void (int, const juce::String&, juce::int64)> onDragHandleDragged;
    std::function<void (juce::int64, int)> onOctaveChanged;
    std::function<void (juce::int64, int)> onSemitoneChanged;
    std::function<void (int, juce::ModifierKeys, bool)> onCellSelectGesture;
    std::function<void (int, juce::Rectangle<int>)> onTypeEditPressed;
    std::function<void()> onTypeEditReleased;
    std::function<bool()> isDrumsPreviewActive;
    std::function<void()> onSelectionSettled;
    std::function<void (int)> onPendingSelectionRow;
    std::function<void (int)> onPageNeeded;
    std::function<bool()> isTransposeActive;

private:
    /** Calls fn (index, row) for every available row: explicit rows first,
        then the cached pages in page order (slots the list covers skipped). */
    template <typename Fn>
    void forEachAvailableRow (Fn&& fn) const;
    const Row* firstAvailableRowOf (juce::int64 fileId) const;
    int clampedRowCount() const;
    void touchPage (int page);
    void evictPages();
    void paintPatternCell (juce::Graphics&, const Row&, int width, int height);
    void paintRandomSetBadge (juce::Graphics&, const Row&);
    /** The column's left edge and width in row coordinates; false without a
        header or when the column is hidden. */
    bool findColumnSpan (int columnId, int& x0, int& width) const;

    int ratingHoverRow = -1, ratingHoverStar = 0;

    std::map<int, std::vector<Row>> pages;
    std::set<int> pagesInFlight;
    std::set<int> pagesWanted;
    std::map<int, std::uint64_t> pageLastUse;
    std::uint64_t useCounter = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FileTableModel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTableModel)
};
