// ColumnFilterBar: the file table's header whose funnels open a column's
// popup, the popups' Apply and Clear, the chips bar's remove and clear-all,
// and the one step every change goes through (chips, header marks, saved
// filters, refresh, activity). Message thread only; a popup outlives nothing
// it touches, as its callbacks check the destroyed flag.

#include "ui/browser/filters/ColumnFilterBar.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filters/ColumnFilterKinds.h"
#include "ui/browser/filters/ColumnFilterPopups.h"
#include "ui/browser/filters/FilterableBrowseHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"

namespace
{
void recordColumnFilterEvent (bool anyActive)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Browse;
    event.name = anyActive ? "columnfilter.apply" : "columnfilter.clear";
    event.detail = anyActive ? "Applied column filter" : "Cleared column filters";
    CorvaneActivity::record (event);
}
} // namespace

namespace
{
// Apply and Clear reach the window only while it still exists.
template <typename State, typename Assign>
std::function<void (State)> applyTo (WindowContext& editor, EditorDestroyedFlag flag, Assign assign)
{
    return [&editor, flag = std::move (flag), assign] (State state)
    {
        if (flag == nullptr || flag->load())
            return;
        assign (std::move (state));
        editor.filters().onColumnFiltersChanged();
    };
}

template <typename Reset>
std::function<void()> clearOn (WindowContext& editor, EditorDestroyedFlag flag, Reset reset)
{
    return [&editor, flag = std::move (flag), reset]
    {
        if (flag == nullptr || flag->load())
            return;
        reset();
        editor.filters().onColumnFiltersChanged();
    };
}
} // namespace

ColumnFilterBar::ColumnFilterBar (WindowContext& context) : ctx (context) {}

ColumnFilterBar::~ColumnFilterBar() = default;

void ColumnFilterBar::buildColumnFilterControls()
{
    ctx.table().getFileTable().setHeader (std::make_unique<FilterableBrowseHeader> (
        [this] (int columnId, juce::Rectangle<int> area) { showColumnFilterPopup (columnId, area); },
        [this] (int columnId) { autoSizeColumn (columnId); },
        [this] { ctx.table().getFileTable().autoSizeAllColumns(); }));

    columnFilterChips.onRemoveFilter = [this] (int kind) { removeColumnFilterByKind (kind); };
    columnFilterChips.onClearAll = [this] { clearAllColumnFilters(); };
    ctx.content.addChildComponent (columnFilterChips);
}
void ColumnFilterBar::autoSizeColumn (int columnId)
{
    if (ctx.fileList().getActiveModel() == nullptr)
        return;
    const int width = ctx.fileList().getActiveModel()->getColumnAutoSizeWidth (columnId);
    if (width > 0)
        ctx.table().getFileTable().getHeader().setColumnWidth (columnId, width);
}
void ColumnFilterBar::showColumnFilterState()
{
    const bool hadChips = columnFilterChips.hasChips();
    columnFilterChips.rebuild (columnFilters);
    refreshColumnFilterIndicators();
    if (hadChips != columnFilterChips.hasChips())
        ctx.shell().layoutStatusAndToolbars();

    // The header may not have its final look yet while the window is built;
    // a second pass once it is marks the columns again.
    if (columnFilters.isAnyActive())
        postToWindowIfAlive (ctx, [] (WindowContext& editor) { editor.filters().refreshColumnFilterIndicators(); });
}
void ColumnFilterBar::refreshColumnFilterIndicators()
{
    ctx.lookAndFeel.activeFilterColumns = ColumnFilterKinds::filteredColumnIds (columnFilters);
    ctx.table().getFileTable().getHeader().repaint();
}
void ColumnFilterBar::onColumnFiltersChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD
    columnFilterChips.rebuild (columnFilters);
    refreshColumnFilterIndicators();

    // Saved before the list is refreshed, so a restart shows the same filters.
    BrowseSettings::setBrowseColumnFilters (ctx.settings, columnFilters.toVar());
    ctx.fileList().saveTabs();

    ctx.fileList().refreshFiles();
    ctx.shell().layoutStatusAndToolbars();
    recordColumnFilterEvent (columnFilters.isAnyActive());
}
void ColumnFilterBar::removeColumnFilterByKind (int kind)
{
    ColumnFilterKinds::reset (columnFilters, kind);
    onColumnFiltersChanged();
}
void ColumnFilterBar::clearAllColumnFilters()
{
    columnFilters = {};
    onColumnFiltersChanged();
}
std::unique_ptr<juce::Component> ColumnFilterBar::createColumnFilterPopup (int columnId)
{
    auto& f = columnFilters;
    const auto flag = ctx.destroyedFlag;
    switch (columnId)
    {
        case 4:
            return std::make_unique<KeyFilterPopupContent> (
                f.key, applyTo<KeyFilterState> (ctx, flag, [&f] (KeyFilterState s) { f.key = std::move (s); }),
                clearOn (ctx, flag, [&f] { f.key = {}; }));
        case 5:
            return std::make_unique<TempoFilterPopupContent> (
                f.tempo, applyTo<TempoFilterState> (ctx, flag, [&f] (TempoFilterState s) { f.tempo = s; }),
                clearOn (ctx, flag, [&f] { f.tempo = {}; }));
        case 6:
            return std::make_unique<DurationFilterPopupContent> (
                f.duration, applyTo<DurationFilterState> (ctx, flag, [&f] (DurationFilterState s) { f.duration = s; }),
                clearOn (ctx, flag, [&f] { f.duration = {}; }));
        case 7:
            return std::make_unique<TypeFilterPopupContent> (
                f.type, applyTo<TypeFilterState> (ctx, flag, [&f] (TypeFilterState s) { f.type = std::move (s); }),
                clearOn (ctx, flag, [&f] { f.type = {}; }));
        case 8:
            return std::make_unique<RatingFilterPopupContent> (
                f.rating, applyTo<RatingFilterState> (ctx, flag, [&f] (RatingFilterState s) { f.rating = std::move (s); }),
                clearOn (ctx, flag, [&f] { f.rating = {}; }));
        case 11:
        {
            std::set<juce::String> genres;
            for (const auto& genre : ctx.processor.library().getGenreManager().getGenres())
                genres.insert (genre.name);
            return std::make_unique<GenreFilterPopupContent> (
                f.genre, genres, applyTo<GenreFilterState> (ctx, flag, [&f] (GenreFilterState s) { f.genre = std::move (s); }),
                clearOn (ctx, flag, [&f] { f.genre = {}; }));
        }
        case 12:
            return std::make_unique<TracksFilterPopupContent> (
                f.tracks, applyTo<TracksFilterState> (ctx, flag, [&f] (TracksFilterState s) { f.tracks = s; }),
                clearOn (ctx, flag, [&f] { f.tracks = {}; }));
        case 18:
            // Read here, on the message thread; a closed library gives an empty list.
            return std::make_unique<TimeSignatureFilterPopupContent> (
                f.timeSignature, ctx.processor.library().getDistinctTimeSignatures(),
                applyTo<TimeSignatureFilterState> (ctx, flag,
                                                   [&f] (TimeSignatureFilterState s) { f.timeSignature = std::move (s); }),
                clearOn (ctx, flag, [&f] { f.timeSignature = {}; }));
        default:
            return nullptr;
    }
}
void ColumnFilterBar::showColumnFilterPopup (int columnId, juce::Rectangle<int> screenArea)
{
    // Inside the window, not a window of its own: a desktop window's corners
    // outside the rounded frame are drawn opaque black where no compositor
    // blends them, and it would not take the window's look.
    if (auto popup = createColumnFilterPopup (columnId))
        juce::CallOutBox::launchAsynchronously (std::move (popup), ctx.window.getLocalArea (nullptr, screenArea), &ctx.window);
}
