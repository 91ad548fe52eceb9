// The window's side of the column filters: the header whose funnels open a
// column's popup, the popups' Apply and Clear, the chips bar's remove and
// clear-all, and the one step every change goes through (chips, header
// marks, saved filters, refresh, activity). Message thread only; a popup
// outlives nothing it touches, as its callbacks check the destroyed flag.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/similarity/GenreManager.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filters/ColumnFilterKinds.h"
#include "ui/browser/filters/ColumnFilterPopups.h"
#include "ui/browser/filters/FilterableBrowseHeader.h"

namespace
{
// The flag is the state after a change, not the action taken: removing one of two active filters
// still records "columnfilter.apply", and only a change that leaves none active records
// "columnfilter.clear".
void recordColumnFilterEvent (bool anyActive)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Browse;
    event.name = anyActive ? "columnfilter.apply" : "columnfilter.clear";
    event.detail = anyActive ? "Applied column filter" : "Cleared column filters";
    CorvaneActivity::record (event);
}
} // namespace

void CorvaneBrowseEditor::buildColumnFilterControls()
{
    // The table owns the header from here on, and the table is itself a member of the editor, so
    // these callbacks hold a plain this and need no destroyed flag, unlike the popups' callbacks
    // below.
    fileTable.setHeader (std::make_unique<FilterableBrowseHeader> (
        [this] (int columnId, juce::Rectangle<int> area) { showColumnFilterPopup (columnId, area); },
        [this] (int columnId) { autoSizeColumn (columnId); },
        [this] { fileTable.autoSizeAllColumns(); }));

    columnFilterChips.onRemoveFilter = [this] (int kind) { removeColumnFilterByKind (kind); };
    columnFilterChips.onClearAll = [this] { clearAllColumnFilters(); };
    // Added without being made visible: with no filter set there are no chips to show.
    content.addChildComponent (columnFilterChips);
}

void CorvaneBrowseEditor::autoSizeColumn (int columnId)
{
    if (fileTableModel == nullptr)
        return;
    const int width = fileTableModel->getColumnAutoSizeWidth (columnId);
    // A width of zero or less leaves the column as it is.
    if (width > 0)
        fileTable.getHeader().setColumnWidth (columnId, width);
}

// Brings chips and header marks in line with columnFilters without saving, querying or recording
// anything; onColumnFiltersChanged is the path for an actual change.
void CorvaneBrowseEditor::showColumnFilterState()
{
    // Must be read before the rebuild, which may add the first chip or drop the last. Only such a
    // switch between some and none needs a new layout here; going from two chips to three does
    // not.
    const bool hadChips = columnFilterChips.hasChips();
    columnFilterChips.rebuild (columnFilters);
    refreshColumnFilterIndicators();
    if (hadChips != columnFilterChips.hasChips())
        layoutStatusAndToolbars();

    // The header may not have its final look yet while the window is built;
    // a second pass once it is marks the columns again.
    if (columnFilters.isAnyActive())
        postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.refreshColumnFilterIndicators(); });
}

void CorvaneBrowseEditor::refreshColumnFilterIndicators()
{
    // The look-and-feel holds its own set of marked columns, worked out from the filters at this
    // moment. It goes stale on the next change unless this runs again, and the repaint is what
    // makes the header draw the new set.
    lookAndFeel.activeFilterColumns = ColumnFilterKinds::filteredColumnIds (columnFilters);
    fileTable.getHeader().repaint();
}

// Callers alter columnFilters first and then call this, since each step below reads the member as
// it stands.
void CorvaneBrowseEditor::onColumnFiltersChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD
    columnFilterChips.rebuild (columnFilters);
    refreshColumnFilterIndicators();

    // Saved before the list is refreshed, so a restart shows the same filters.
    BrowseSettings::setBrowseColumnFilters (settings, columnFilters.toVar());
    saveTabs();

    refreshFiles();
    layoutStatusAndToolbars();
    recordColumnFilterEvent (columnFilters.isAnyActive());
}

void CorvaneBrowseEditor::removeColumnFilterByKind (int kind)
{
    // Resets the one kind and leaves the other filters in force.
    ColumnFilterKinds::reset (columnFilters, kind);
    onColumnFiltersChanged();
}

void CorvaneBrowseEditor::clearAllColumnFilters()
{
    // Assigns into the existing object, so the references to it held by an open popup's callbacks
    // stay valid.
    columnFilters = {};
    onColumnFiltersChanged();
}

namespace
{
// Apply and Clear reach the window only while it still exists.
template <typename State, typename Assign>
std::function<void (State)> applyTo (CorvaneBrowseEditor& editor, EditorDestroyedFlag flag, Assign assign)
{
    // The callback keeps its own copy of the flag but only a reference to the editor, so the flag
    // has to be tested before the editor or anything assign refers to is touched. A null flag
    // counts as a destroyed editor.
    return [&editor, flag = std::move (flag), assign] (State state)
    {
        if (flag == nullptr || flag->load())
            return;
        // The new state goes in first, because the call after it saves and queries with whatever
        // columnFilters then holds.
        assign (std::move (state));
        editor.onColumnFiltersChanged();
    };
}

// The counterpart of applyTo for Clear: the popup passes no state, and reset puts the default back
// into one filter.
template <typename Reset>
std::function<void()> clearOn (CorvaneBrowseEditor& editor, EditorDestroyedFlag flag, Reset reset)
{
    return [&editor, flag = std::move (flag), reset]
    {
        if (flag == nullptr || flag->load())
            return;
        reset();
        editor.onColumnFiltersChanged();
    };
}
} // namespace

std::unique_ptr<juce::Component> CorvaneBrowseEditor::createColumnFilterPopup (int columnId)
{
    // A reference to the member, not a copy. The lambdas that capture f by reference therefore
    // refer to the editor's own filters and remain usable after this function returns, for as long
    // as the editor lives.
    auto& f = columnFilters;
    const auto flag = destroyedFlag;
    switch (columnId)
    {
        case 4:
            return std::make_unique<KeyFilterPopupContent> (
                f.key, applyTo<KeyFilterState> (*this, flag, [&f] (KeyFilterState s) { f.key = std::move (s); }),
                clearOn (*this, flag, [&f] { f.key = {}; }));
        case 5:
            return std::make_unique<TempoFilterPopupContent> (
                f.tempo, applyTo<TempoFilterState> (*this, flag, [&f] (TempoFilterState s) { f.tempo = s; }),
                clearOn (*this, flag, [&f] { f.tempo = {}; }));
        case 6:
            return std::make_unique<DurationFilterPopupContent> (
                f.duration, applyTo<DurationFilterState> (*this, flag, [&f] (DurationFilterState s) { f.duration = s; }),
                clearOn (*this, flag, [&f] { f.duration = {}; }));
        case 7:
            return std::make_unique<TypeFilterPopupContent> (
                f.type, applyTo<TypeFilterState> (*this, flag, [&f] (TypeFilterState s) { f.type = std::move (s); }),
                clearOn (*this, flag, [&f] { f.type = {}; }));
        case 8:
            return std::make_unique<RatingFilterPopupContent> (
                f.rating, applyTo<RatingFilterState> (*this, flag, [&f] (RatingFilterState s) { f.rating = std::move (s); }),
                clearOn (*this, flag, [&f] { f.rating = {}; }));
        case 11:
        {
            // The set sorts the names and lists a repeated one once.
            std::set<juce::String> genres;
            for (const auto& genre : processor->library().getGenreManager().getGenres())
                genres.insert (genre.name);
            return std::make_unique<GenreFilterPopupContent> (
                f.genre, genres, applyTo<GenreFilterState> (*this, flag, [&f] (GenreFilterState s) { f.genre = std::move (s); }),
                clearOn (*this, flag, [&f] { f.genre = {}; }));
        }
        case 12:
            return std::make_unique<TracksFilterPopupContent> (
                f.tracks, applyTo<TracksFilterState> (*this, flag, [&f] (TracksFilterState s) { f.tracks = s; }),
                clearOn (*this, flag, [&f] { f.tracks = {}; }));
        case 18:
            // Read here, on the message thread; a closed library gives an empty list.
            return std::make_unique<TimeSignatureFilterPopupContent> (
                f.timeSignature, processor->library().getDistinctTimeSignatures(),
                applyTo<TimeSignatureFilterState> (*this, flag,
                                                   [&f] (TimeSignatureFilterState s) { f.timeSignature = std::move (s); }),
                clearOn (*this, flag, [&f] { f.timeSignature = {}; }));
        // A column without a filter gives null, and showColumnFilterPopup then opens nothing.
        default:
            return nullptr;
    }
}

void CorvaneBrowseEditor::showColumnFilterPopup (int columnId, juce::Rectangle<int> screenArea)
{
    // With no parent component the area is taken as screen coordinates and the call-out becomes a
    // desktop window of its own. It is not a child of the editor, so it can still be open when the
    // editor goes, which is why its callbacks carry the destroyed flag.
    if (auto popup = createColumnFilterPopup (columnId))
        juce::CallOutBox::launchAsynchronously (std::move (popup), screenArea, nullptr);
}
