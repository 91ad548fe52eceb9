#pragma once

// FileTableHost: the browser column's file table. It owns the table and
// listens to its header (the header's state is saved on each change), the
// note-pattern cache the rows' thumbnails come from, the ratings, notes
// and pitch shifts sent to the library that have not settled yet (the
// library's answers to the shifts come back here) and the fan-out that
// shows an edit of notes or types in every view. It installs every table
// model's callbacks: a click, an edit, a drag or a page wanted on a row
// becomes a processor call or a step of the audition, the file actions or
// the file list area. The tabs' engines report their pages and passes here;
// each acts on screen only for the active tab. The rows and the tabs
// themselves are the file list area's. Message thread only; the cache loads
// patterns on its own thread and posts them back.

#include "ui/browser/editor/WindowContext.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/data/NotePatternCache.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/listarea/FileEditFanOut.h"
#include "ui/inspector/output/PendingRowEdits.h"

class FileListQueryEngine;
class FileTableModel;
struct TabState;

#include <juce_gui_basics/juce_gui_basics.h>

class FileTableHost : public juce::TableHeaderComponent::Listener
{
private:
    /** A press on a row's cell: what sounded when it began and what the
        selection it made started, which decide what its Play button does. */
    struct CellPress
    {
        juce::int64 soundingAtPress = -1;
        juce::int64 startedBySelection = 0;
    };

public:
    explicit FileTableHost (WindowContext& context);
    ~FileTableHost() override;

    /** What a drag from a row's drag handle carries, in drag order. */
    struct RowDrag
    {
        juce::StringArray paths, names;
        juce::Array<juce::int64> ids;
    };
    /** A drag handle's row: a row outside the selection is added to it
        (without an audition, and the selected file the tools work on stays
        the one it was); then the held row first and the other
        selected rows in the table's order (a drop that takes one file takes
        the one the user holds). Shifted rows carry their shifted copy. */
    RowDrag rowsToDrag (FileTableModel& model, int row);

    void buildFileTable();
    /** The table model's user actions; its page requests go to the tab's
        engine while the tab lives. */
    void installFileTableCallbacks (FileTableModel& model, std::weak_ptr<TabState> tab = {});

    // The file table's header.
    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged) override;

    // Edits shown in every tab's rows before the library confirms them.
    /** The library stored a rating: its overlay is settled and the counts it
        changes (Favorites, Unrated) are taken again. */
    void onRatingStored (juce::int64 fileId, int stars);
    /** Ratings, notes, shifts and types not settled yet win over what a page read. */
    void applyPendingEditsToRows (std::vector<CorvaneDatabase::BrowseRow>& rows) const;
    /** Where an edit of ratings, notes or types reaches every view that shows them. */
    FileEditFanOut& fileEdits() noexcept { return editFanOut; }
    /** A shift cell's new value (or a coalesced step's): shown at once in
        every tab, sent to the library, kept over the pages read until the
        library answers, and followed by the audition and the roll as a
        batch transpose is. */
    void changeFileShift (FileTableModel& model, juce::int64 fileId, int value, bool octave);
    /** The library answered one shift write; with the file's last answer
        its rows show what the library holds (what they showed before, when
        the file has gone from the library). */
    void onShiftAnswered (juce::int64 fileId, PendingShifts::Column column, bool stored);

    // A tab engine's notices (createResultTab installs them); each acts on
    // the screen only for the active tab.
    void handlePageLoaded (TabState& tab, int page, std::vector<CorvaneDatabase::BrowseRow> rows);
    void handlePageFailed (TabState& tab, int page);
    void handlePassStarting (TabState& tab, bool slowLoadExpected);
    void handlePassSlow (TabState& tab);
    void handlePassIdle (TabState& tab);

    // Library changes and decoded patterns.
    /** After the library changed: background tabs drop their rows, the
        active one is queried again. */
    void resetBackgroundTabs();
    void onNotePatternReady();

    // Every tab's model and engine, the active tab's from the file list area.
    std::vector<FileTableModel*> allTableModels() const;
    FileTableModel* modelOfTab (TabState& tab) const;
    FileListQueryEngine* engineOfTab (TabState& tab) const;
    bool areTransformsActive() const;

    juce::TableListBox& getFileTable() noexcept { return fileTable; }
    NotePatternCache& getNoteCache() noexcept { return noteCache; }
    /** Ratings, notes and shifts sent to the library and not settled yet,
        and the types stored since the list was last queried. */
    PendingRowEdits& getPendingEdits() noexcept { return pendingEdits; }
    /** Ratings, notes and shifts whose write the library has not answered yet. */
    size_t getPendingEditCount() const noexcept
    {
        return pendingEdits.ratings.size() + pendingEdits.notes.size() + pendingEdits.shifts.size();
    }
    /** The time of the active tab's last file-list activity (pass start,
        slow read, pass end). */
    double getForegroundListActivityTime() const noexcept { return foregroundListActivityTime; }
    const juce::String& getSelectedFileInfoText() const noexcept { return selectedFileInfoText; }
    /** The pointer moved over the table (or left it, `inside` false): the
        active tab's row under it previews the rating of the star it is on. */
    void updateRatingHover (const juce::MouseEvent& e, bool inside);

    // Set from outside: the file list area marks the press whose selection
    // started an audition and raises restoringHeader while it sets the
    // header itself (a tab's sort, the similarity column), so that no change
    // is saved or taken as the user's.
    std::optional<CellPress> cellPress;
    PendingRowEdits pendingEdits;   // ratings, notes and shifts sent to the library and not settled yet
    bool restoringHeader = false;

private:
    WindowContext& ctx;
    FileEditFanOut editFanOut { ctx };

    // Clicks, menus and drags on the rows.
    /** The library file the audition plays now, or -1. */
    juce::int64 soundingLibraryFile();
    /** A Play button's release: stops its file when it sounded at the press;
        otherwise the file plays (unless the press's selection started it)
        and stays the selected file through refreshes. */
    void playFromPlayButton (juce::int64 fileId, std::optional<CellPress> press);
    void handlePlayClick (juce::int64 fileId, juce::ModifierKeys mods);
    void handleSortRequest (int columnId, bool forwards);
    void handleRowContextMenu (FileTableModel& model, int row, juce::Point<int> screenPosition);
    void collectSetTypeTargets (FileTableModel& model, int row, juce::Rectangle<int> bounds);
    void openSetTypeMenu();
    void dragSelectedRows (FileTableModel& model, int row);
    std::vector<CorvaneDatabase::BrowseRow> collectSelectedRows (FileTableModel& model);
    void requestTablePage (TabState& tab, int page);
    void saveTableHeaderState();

    NotePatternCache noteCache;
    std::vector<CorvaneDatabase::BrowseRow> setTypeTargets;       // between a type-cell press and its menu
    juce::Rectangle<int> setTypeBounds;
    juce::String setTypeText;
    juce::String selectedFileInfoText;
    int rememberedGmProgram = -1;
    double foregroundListActivityTime = 0.0;
    juce::TableListBox fileTable;
    int draggingColumnId = 0;

    // Watches the pointer over the table and its rows for the stars' preview.
    struct RatingHoverWatch : juce::MouseListener
    {
        explicit RatingHoverWatch (FileTableHost& h) : host (h) {}
        void mouseMove (const juce::MouseEvent& e) override { host.updateRatingHover (e, true); }
        void mouseExit (const juce::MouseEvent& e) override { host.updateRatingHover (e, false); }
        FileTableHost& host;
    };
    RatingHoverWatch ratingHoverWatch { *this };

    JUCE_DECLARE_NON_COPYABLE (FileTableHost)
};
