/*
 * Flattens the fixed collections and the four foldable groups into one vector of rows, and paints,
 * clicks, drags and menus work on indices into it. A change of order or folding is written to the
 * settings, then afterRowsChanged() rebuilds the rows, tells the owner and puts the selection
 * back. Which collections are active is not stored here: it is asked through getActiveCollections,
 * whose first entry is the primary one. Collections are compared by their collectionKey(). The
 * list's own selection merely follows selectedRow, and the reselecting flag keeps that from being
 * taken for user input.
 */
#include "ui/folders/collections/CollectionsListModel.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/folders/scope/ActiveCollections.h"
#include "ui/folders/scope/BrowseScope.h"

#include <cmath>

namespace
{
const char* const keyRootNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Indexed by group id, so the sequence must match CollectionGroups::Id. NEEDS_TRANS only marks the
// texts; rebuildRows() translates them, so a rebuild picks up a changed language.
const char* const headerLabels[] = { NEEDS_TRANS ("By Key"), NEEDS_TRANS ("By Tempo"), NEEDS_TRANS ("By Genre"),
                                     NEEDS_TRANS ("Smart Collections") };

// Scales the existing alpha instead of replacing it: 0xc7 (199) times 0.45 gives 90. The cap at
// 255 keeps a factor above 1 from wrapping round in the 8-bit value.
juce::Colour withAlphaTimes (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * factor)));
}

juce::Font monospaced (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

// The chips' rectangles in a By Key header's own coordinates.
juce::Rectangle<int> majorChipArea (int width, int height) { return { width - 73, (height - 16) / 2, 30, 16 }; }
// At width 200 this chip spans x 161 to 191 and the major one 127 to 157, which leaves 4 px
// between them and 9 px at the right edge. headerLabelArea() relies on the same numbers, so they
// have to change together.
juce::Rectangle<int> minorChipArea (int width, int height) { return { width - 39, (height - 16) / 2, 30, 16 }; }

juce::Font headerFont() { return monospaced (10.0f, true).withExtraKerningFactor (0.08f); }

juce::String genreEditorChipText() { return TRANS ("Edit"); }
juce::Font chipFont (bool bold) { return juce::Font (11.0f, bold ? juce::Font::bold : juce::Font::plain); }
} // namespace

//==============================================================================
CollectionsListModel::CollectionsListModel (CorvaneSettings settingsToUse)
    : settings (std::move (settingsToUse))
{
    groupOrder = CollectionGroups::parseOrder (BrowseSettings::getCollGroupOrder (settings));
    expanded[CollectionGroups::key] = BrowseSettings::getCollKeyExpanded (settings);
    expanded[CollectionGroups::tempo] = BrowseSettings::getCollTempoExpanded (settings);
    expanded[CollectionGroups::genre] = BrowseSettings::getCollGenreExpanded (settings);
    expanded[CollectionGroups::flexible] = BrowseSettings::getCollFlexibleExpanded (settings);
    keyShowMajor = BrowseSettings::getKeyShowMajor (settings);
    keyShowMinor = BrowseSettings::getKeyShowMinor (settings);
    countsShown = BrowseSettings::getBrowseShowCollectionCounts (settings);
    // Needs the order and the expanded flags read above. While getEnabledGenres or
    // getEnabledSmartCollections is unset, its group gets a bare header even when expanded, so the
    // rows must be rebuilt once they are assigned.
    rebuildRows();
}

// Null for an index outside the rows, including the -1 that stands for no row. The pointer aims
// into the vector, so a rebuild invalidates it; copy what is needed beyond a callback that may
// rebuild.
const CollectionsListModel::Row* CollectionsListModel::getRow (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, (int) rows.size()) ? &rows[(size_t) row] : nullptr;
}

// Fills the vector only: selectedRow and the list box still refer to the old rows afterwards, and
// bringing them up to date is left to the caller. A collapsed group contributes its header and
// nothing else.
void CollectionsListModel::rebuildRows()
{
    rows.clear();
    auto fixed = [this] (const char* label, int kind) {
        Row row;
        row.label = TRANS (label);
        row.collection.kind = kind;
        rows.push_back (row);
    };
    fixed ("All Files", ActiveCollection::all);
    fixed ("Favorites", ActiveCollection::favorites);
    fixed ("Recent", ActiveCollection::recent);
    fixed ("Unrated", ActiveCollection::unrated);

    for (int group : groupOrder)
    {
        Row header;
        header.type = RowType::header;
        header.label = TRANS (headerLabels[group]);
        header.group = group;
        rows.push_back (header);
        if (! expanded[(size_t) group])
            continue;

        // The returned reference lasts only until the next row is added, which is why the smart
        // collection branch sets icon and colour before it adds another.
        auto item = [&] (const juce::String& label, int kind, const juce::String& param, int tempoIdx) -> Row& {
            Row row;
            row.type = RowType::item;
            row.label = label;
            row.group = group;
            row.collection = { kind, param, tempoIdx };
            rows.push_back (row);
            return rows.back();
        };

        // What identifies a row differs by group: the root name for a key, the bucket number with
        // an empty param for a tempo, the name for a genre and the id for a smart collection. Two
        // smart collections with the same name therefore remain distinct.
        switch (group)
        {
            case CollectionGroups::key:
                for (auto* name : keyRootNames)
                    item (name, ActiveCollection::keyRoot, name, 0);
                break;
            case CollectionGroups::tempo:
                for (int bucket = 0; bucket < ActiveCollections::numTempoBuckets; ++bucket)
                    item (BrowseScope::tempoBucketLabel (bucket), ActiveCollection::tempoBucket, {}, bucket);
                break;
            case CollectionGroups::genre:
                if (getEnabledGenres)
                    for (const auto& name : getEnabledGenres())
                        item (name, ActiveCollection::genre, name, 0);
                break;
            case CollectionGroups::flexible:
                if (getEnabledSmartCollections)
                    for (const auto& collection : getEnabledSmartCollections())
                    {
                        auto& row = item (collection.name, ActiveCollection::flexible, collection.id, 0);
                        row.icon = collection.icon;
                        row.colour = collection.color;
                    }
                break;
            default:
                break;
        }
    }
}

//==============================================================================
int CollectionsListModel::primaryRow() const
{
    // Also -1 when the primary collection sits in a collapsed group, because its row does not
    // exist then; reselectPrimaryRow() answers that by clearing the list's selection.
    if (! getActiveCollections || getActiveCollections().empty())
        return -1;
    return indexOfCollection (getActiveCollections().front());
}

// For a change of the active collections alone: the rows are kept and only the selection moves.
void CollectionsListModel::showPrimaryActiveCollection()
{
    selectedRow = primaryRow();
    reselectPrimaryRow();
}

// The sequence matters: selectedRow is an index into the new rows, and the owner has to hear of
// them before the list is told to select one. With the default order and only By Tempo open, its
// first bucket is row 6; opening By Key inserts 12 rows above it and makes it row 18.
void CollectionsListModel::afterRowsChanged()
{
    rebuildRows();
    selectedRow = primaryRow();
    if (onRowsChanged)
        onRowsChanged();
    // The rows moved under the list's selection: it follows the primary row.
    reselectPrimaryRow();
}

void CollectionsListModel::moveGroup (int group, int position)
{
    // A move that changes nothing ends here, without saving or rebuilding.
    if (! CollectionGroups::moveGroup (groupOrder, group, position))
        return;
    BrowseSettings::setCollGroupOrder (settings, CollectionGroups::formatOrder (groupOrder));
    afterRowsChanged();
}

bool CollectionsListModel::isGroupExpanded (int group) const
{
    return juce::isPositiveAndBelow (group, CollectionGroups::numGroups) && expanded[(size_t) group];
}

void CollectionsListModel::setGroupExpanded (int group, bool shouldBeExpanded)
{
    if (! juce::isPositiveAndBelow (group, CollectionGroups::numGroups))
        return;
    // Goes through toggleGroup() so that saving, logging and callbacks happen as for a click;
    // asking for the state the group already has does nothing.
    if (expanded[(size_t) group] != shouldBeExpanded)
        toggleGroup (group);
}

void CollectionsListModel::setGroupExpandedByKey (const juce::String& rowKey, bool shouldBeExpanded)
{
    // A row key such as "CollGroup:genre" gives group 2. Any text that names no group gives -1 and
    // is ignored.
    const int group = CollectionGroups::idOfDescription (rowKey);
    if (group >= 0)
        setGroupExpanded (group, shouldBeExpanded);
}

void CollectionsListModel::toggleGroup (int group)
{
    if (! juce::isPositiveAndBelow (group, CollectionGroups::numGroups))
        return;
    const bool now = ! expanded[(size_t) group];
    expanded[(size_t) group] = now;
    switch (group)
    {
        case CollectionGroups::key:   BrowseSettings::setCollKeyExpanded (settings, now); break;
        case CollectionGroups::tempo: BrowseSettings::setCollTempoExpanded (settings, now); break;
        case CollectionGroups::genre: BrowseSettings::setCollGenreExpanded (settings, now); break;
        // Only the flexible group can get here, since the range check above leaves the ids 0 to 3.
        default:                      BrowseSettings::setCollFlexibleExpanded (settings, now); break;
    }

    if (group == CollectionGroups::flexible)
    {
        if (now)
        {
            CorvaneLog::log ("collection counts: flexible EXPAND clicked (counts trigger)");
            // Called before the rows are rebuilt: isGroupExpanded() already answers true, but the
            // group's items are not in the rows yet.
            if (onSmartCollectionsExpanded)
                onSmartCollectionsExpanded();
        }
        else
        {
            CorvaneLog::log ("collection counts: flexible COLLAPSE clicked");
        }
    }
    afterRowsChanged();
}

int CollectionsListModel::getKeyRootMode() const noexcept
{
    return ActiveCollections::keyRootMode (keyShowMajor, keyShowMinor);
}

// The two flags are independent, so both may be on or both off; getKeyRootMode() combines them.
// They decide how the chips look, not which rows exist, so selectedRow is left alone. The setting
// is saved and the rows are announced before onKeyModeChanged runs.
void CollectionsListModel::toggleKeyModeFilter (bool major)
{
    if (major)
    {
        keyShowMajor = ! keyShowMajor;
        BrowseSettings::setKeyShowMajor (settings, keyShowMajor);
    }
    else
    {
        keyShowMinor = ! keyShowMinor;
        BrowseSettings::setKeyShowMinor (settings, keyShowMinor);
    }
    rebuildRows();
    if (onRowsChanged)
        onRowsChanged();
    if (onKeyModeChanged)
        onKeyModeChanged();
}

//==============================================================================
int CollectionsListModel::indexOfCollection (const ActiveCollection& collection) const
{
    // Headers are skipped because their collection is a default one that was never filled in, and
    // its key could match by accident.
    const auto key = ActiveCollections::collectionKey (collection);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type != RowType::header && ActiveCollections::collectionKey (rows[i].collection) == key)
            return (int) i;
    return -1;
}

int CollectionsListModel::nonHeaderRowCount() const
{
    return (int) std::count_if (rows.begin(), rows.end(), [] (const Row& r) { return r.type != RowType::header; });
}

// Translates a place in the group order into the row where that group's header currently stands,
// which depends on the groups expanded before it.
int CollectionsListModel::headerRowOfGroupAt (int position) const
{
    if (! juce::isPositiveAndBelow (position, CollectionGroups::numGroups))
        return -1;
    const int group = groupOrder[(size_t) position];
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type == RowType::header && rows[i].group == group)
            return (int) i;
    return -1;
}

// Counts the headers above the boundary. With the default order and only By Key open the headers
// are rows 4, 17, 18 and 19: boundary 10, among the key items, gives 1, so the drop lands after By
// Key, while boundary 4 gives 0. Boundaries among the fixed rows are raised first and also give 0.
int CollectionsListModel::groupInsertIndexAtBoundary (int boundaryRow) const
{
    const int limit = juce::jmax (boundaryRow, numFixedRows);
    int count = 0;
    for (int position = 0; position < CollectionGroups::numGroups; ++position)
        if (headerRowOfGroupAt (position) < limit)   // a missing header (-1) counts
            ++count;
    return count;
}

// The way back, used to draw the drop line: in the same layout position 1 is row 17, and position
// 4 is the row count, below the last row.
int CollectionsListModel::groupIndexToRow (int position) const
{
    position = juce::jlimit (0, CollectionGroups::numGroups, position);
    return position < CollectionGroups::numGroups ? headerRowOfGroupAt (position) : (int) rows.size();
}

CollectionsListModel::HeaderChip CollectionsListModel::keyChipAt (juce::Point<int> position, int width, int height)
{
    if (majorChipArea (width, height).contains (position))
        return HeaderChip::major;
    if (minorChipArea (width, height).contains (position))
        return HeaderChip::minor;
    return HeaderChip::none;
}

juce::Rectangle<int> CollectionsListModel::genreEditorChipArea (int width, int height)
{
    // The chip grows with the translated text, 8 px on either side, and rounding up keeps a
    // fractional width from being cut. A text 20.3 px wide gives 37 px, from x 154 to 191 at width
    // 200. The plain font is the one this chip is painted in, as it is never drawn as on.
    const int w = (int) std::ceil (chipFont (false).getStringWidthFloat (genreEditorChipText())) + 16;
    return { width - 9 - w, (height - 16) / 2, w, 16 };
}

CollectionsListModel::HeaderChip CollectionsListModel::chipAt (int rowIndex, juce::Point<int> position, int width,
                                                               int height) const
{
    const auto* row = getRow (rowIndex);
    if (row == nullptr || row->type != RowType::header)
        return HeaderChip::none;
    if (row->group == CollectionGroups::key)
        return keyChipAt (position, width, height);
    // While the chip is hidden its area belongs to the header, so a click there folds the group.
    if (row->group == CollectionGroups::genre && genreEditorChipShown
        && genreEditorChipArea (width, height).contains (position))
        return HeaderChip::genreEditor;
    return HeaderChip::none;
}

bool CollectionsListModel::setGenreEditorChipShown (bool shown)
{
    if (shown == genreEditorChipShown)
        return false;
    genreEditorChipShown = shown;
    // The mouse may be resting on the chip as it disappears; without this the hover state and the
    // tooltip that depends on it would last until the next mouse movement.
    if (! shown && chipHover == HeaderChip::genreEditor)
        chipHover = HeaderChip::none;
    return true;
}

juce::String CollectionsListModel::getTooltipForRow (int rowIndex)
{
    const auto* row = getRow (rowIndex);
    // Relies on chipHover, which the list box updates from mouse movement, because a tooltip
    // request brings a row but no position.
    if (row != nullptr && row->type == RowType::header && row->group == CollectionGroups::genre
        && chipHover == HeaderChip::genreEditor)
        return TRANS ("Open Genre Editor");
    return {};
}

// True only when the state changed, which tells the caller whether a repaint is needed; mouse
// moves within one chip cause none. setHoverRow() works the same way.
bool CollectionsListModel::setChipHover (HeaderChip chip)
{
    if (chip == chipHover)
        return false;
    chipHover = chip;
    return true;
}

bool CollectionsListModel::setHoverRow (int row)
{
    if (row == hoverRow)
        return false;
    hoverRow = row;
    return true;
}

//==============================================================================
bool CollectionsListModel::isActive (const ActiveCollection& collection) const
{
    if (! getActiveCollections)
        return false;
    const auto key = ActiveCollections::collectionKey (collection);
    for (const auto& active : getActiveCollections())
        if (ActiveCollections::collectionKey (active) == key)
            return true;
    return false;
}

bool CollectionsListModel::isPrimary (const ActiveCollection& collection) const
{
    if (! getActiveCollections || getActiveCollections().empty())
        return false;
    return ActiveCollections::collectionKey (getActiveCollections().front())
           == ActiveCollections::collectionKey (collection);
}

void CollectionsListModel::reselectPrimaryRow()
{
    if (listBox != nullptr)
    {
        // selectRow() and deselectAllRows() call back into selectedRowsChanged(), which must not
        // treat them as user input. The guard restores the earlier value at the end of this block.
        const juce::ScopedValueSetter<bool> guard (reselecting, true);
        const auto* row = getRow (selectedRow);
        if (row == nullptr || row->type == RowType::header)
            listBox->deselectAllRows();
        else
        {
            listBox->selectRow (selectedRow);
            listBox->scrollToEnsureRowIsOnscreen (selectedRow);
        }
    }
    if (onHideSelectionHighlights)
        onHideSelectionHighlights();
}

// Headers cannot stay selected: when the list selects one, the selection returns to the primary
// row. Other rows need nothing here, as handleRowClick() deals with them.
void CollectionsListModel::selectedRowsChanged (int lastRowSelected)
{
    if (reselecting || (isSelectionSuppressed && isSelectionSuppressed()))
        return;
    if (const auto* row = getRow (lastRowSelected); row != nullptr && row->type == RowType::header)
        reselectPrimaryRow();
}

// An empty result means no drag, so only a single header can be dragged. The text, for example
// "CollGroup:tempo", is what the list box checks as a drop target and what idOfDescription() reads
// back.
juce::var CollectionsListModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    if (rowsToDescribe.size() != 1)
        return {};
    const auto* row = getRow (rowsToDescribe[0]);
    if (row == nullptr || row->type != RowType::header)
        return {};
    return juce::String (CollectionGroups::dragPrefix) + CollectionGroups::nameOf (row->group);
}

//==============================================================================
void CollectionsListModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // The event comes from the row's component, so position and width are in the row coordinates
    // chipAt() expects.
    const int width = event.eventComponent != nullptr ? event.eventComponent->getWidth() : 0;
    handleRowClick (row, event.getPosition(), width, event.mods.isPopupMenu(), event.mods.isCommandDown());
}

void CollectionsListModel::handleRowClick (int rowIndex, juce::Point<int> position, int rowWidth, bool menu, bool additive)
{
    const auto* row = getRow (rowIndex);
    if (row == nullptr)
        return;
    // Tested before the chips and the folding, so a menu click on a header neither switches a chip
    // nor folds the group.
    if (menu)
    {
        showMenu (rowIndex);
        return;
    }

    if (row->type == RowType::header)
    {
        const auto chip = chipAt (rowIndex, position, rowWidth, rowHeight);
        if (chip == HeaderChip::genreEditor)
        {
            if (onOpenGenreEditor)
                onOpenGenreEditor();
            return;
        }
        // With none and genreEditor ruled out, only the major and minor chips remain.
        if (chip != HeaderChip::none)
        {
            toggleKeyModeFilter (chip == HeaderChip::major);
            reselectPrimaryRow();
            return;
        }
        toggleGroup (row->group);
        reselectPrimaryRow();
        return;
    }

    // Copied because the callback may lead to a rebuild, which would leave row pointing at freed
    // memory. selectedRow is set before the call, so code that runs inside it already sees the
    // clicked row.
    const auto collection = row->collection;
    selectedRow = rowIndex;
    if (onCollectionClicked)
        onCollectionClicked (collection, additive);
}

void CollectionsListModel::listBoxItemDoubleClicked (int rowIndex, const juce::MouseEvent&)
{
    const auto* row = getRow (rowIndex);
    if (row == nullptr || row->type != RowType::item || ! onRowDoubleClicked)
        return;
    // Key and tempo items have no double-click action. The row is handed over by reference into
    // the vector, so a handler that rebuilds the rows must copy it first.
    if (row->group == CollectionGroups::flexible || row->group == CollectionGroups::genre)
        onRowDoubleClicked (*row);
}

//==============================================================================
std::vector<std::pair<int, juce::String>> CollectionsListModel::allMenuItemsFor (int rowIndex) const
{
    // The ids have a meaning only together with the kind of row: 1 is the wizard on the genre
    // header, edit on a genre or smart collection, and pin elsewhere. actionOf() holds the
    // matching translation, so the two must be changed together. Id 0 is a separator.
    const auto* row = getRow (rowIndex);
    if (row == nullptr)
        return {};
    std::vector<std::pair<int, juce::String>> items;
    auto add = [&items] (int id, const char* text) { items.emplace_back (id, id == 0 ? juce::String() : TRANS (text)); };

    if (row->type == RowType::header)
    {
        if (row->group == CollectionGroups::genre)
            add (1, "Open Genre Wizard...");
        // Empty for the other three headers, in which case showMenu() opens nothing.
        return items;
    }
    if (row->type == RowType::item && (row->group == CollectionGroups::flexible || row->group == CollectionGroups::genre))
    {
        add (11, "Open in new tab");
        add (0, "");
        add (10, "Pin to top");
        // Built-in smart collections can be opened and pinned, but get no edit, rename or delete
        // items.
        if (row->group == CollectionGroups::flexible && FlexibleCollection::isBuiltInId (row->collection.param))
            return items;
        add (0, "");
        add (1, "Edit...");
        add (2, "Rename...");
        add (0, "");
        add (3, "Delete");
        return items;
    }
    add (10, "Open in new tab");
    add (0, "");
    add (1, "Pin to top");
    if (row->type == RowType::fixed && row->collection.kind == ActiveCollection::recent)
    {
        add (0, "");
        add (20, "Clear Recent Files...");
    }
    return items;
}

std::vector<std::pair<int, juce::String>> CollectionsListModel::menuItemsFor (int rowIndex) const
{
    auto all = allMenuItemsFor (rowIndex);
    if (! isMenuActionAvailable)
        return all;

    // Items the window cannot carry out yet are left out, and with them the
    // separators that would then lead, trail or double up.
    std::vector<std::pair<int, juce::String>> shown;
    for (const auto& item : all)
    {
        if (item.first == 0)
        {
            // Adds a separator only after a real item. If just edit and rename are available on a
            // genre, the ids 11, 0, 10, 0, 1, 2, 0, 3 first become 1, 2, 0, and the trailing
            // separator is removed below.
            if (! shown.empty() && shown.back().first != 0)
                shown.push_back (item);
            continue;
        }
        // actionOf() gives nothing for a missing row, so getRow() is dereferenced only when the
        // row exists.
        if (const auto action = actionOf (rowIndex, item.first);
            action && isMenuActionAvailable (*action)
            && (! isRowMenuActionAvailable || isRowMenuActionAvailable (*getRow (rowIndex), *action)))
            shown.push_back (item);
    }
    if (! shown.empty() && shown.back().first == 0)
        shown.pop_back();
    return shown;
}

std::optional<CollectionsListModel::MenuAction> CollectionsListModel::menuActionFor (int rowIndex, int itemId) const
{
    const auto items = menuItemsFor (rowIndex);
    // The id has to be in the row's present menu, because actionOf() alone is more generous: it
    // would turn 20 into clearRecent on a Favorites row and any id on a header into the genre
    // wizard.
    if (itemId == 0 || std::none_of (items.begin(), items.end(), [itemId] (const auto& i) { return i.first == itemId; }))
        return std::nullopt;
    return actionOf (rowIndex, itemId);
}

std::optional<CollectionsListModel::MenuAction> CollectionsListModel::actionOf (int rowIndex, int itemId) const
{
    const auto* row = getRow (rowIndex);
    if (row == nullptr)
        return std::nullopt;
    if (row->type == RowType::header)
        return MenuAction::openGenreWizard;
    // Genre and smart collection rows number their items differently: 10 is pin for them and "open
    // in new tab" for the other rows.
    const bool named = row->type == RowType::item
                       && (row->group == CollectionGroups::flexible || row->group == CollectionGroups::genre);
    switch (itemId)
    {
        case 1:  return named ? MenuAction::edit : MenuAction::pin;
        case 2:  return MenuAction::rename;
        case 3:  return MenuAction::remove;
        case 10: return named ? MenuAction::pin : MenuAction::openInNewTab;
        case 11: return MenuAction::openInNewTab;
        case 20: return MenuAction::clearRecent;
        default: return std::nullopt;
    }
}

void CollectionsListModel::showMenu (int rowIndex)
{
    const auto items = menuItemsFor (rowIndex);
    if (items.empty())
        return;
    juce::PopupMenu menu;
    for (const auto& [id, text] : items)
    {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addItem (id, text);
    }

    auto options = juce::PopupMenu::Options().withMousePosition();
    // Setting the target component also makes its bounds the target area, so the mouse position
    // has to be set again after it.
    if (listBox != nullptr)
        options = options.withTargetComponent (listBox).withMousePosition();

    // The rows may be rebuilt while the menu is open: the callback acts on the
    // row as it was when the menu opened.
    const Row row = rows[(size_t) rowIndex];
    // The model may be deleted while the menu is open, so the callback holds a weak reference. A
    // result of 0 means the menu was dismissed.
    menu.showMenuAsync (options, [weak = juce::WeakReference<CollectionsListModel> (this), rowIndex, row] (int result) {
        auto* self = weak.get();
        if (self == nullptr || result == 0 || ! self->onMenuAction)
            return;
        // The action depends on the row's kind only, which the copy keeps.
        const auto* now = self->getRow (rowIndex);
        // If the index now holds a row of another type or group, for example a header after a
        // fold, the choice is dropped.
        const bool same = now != nullptr && now->type == row.type && now->group == row.group;
        if (const auto action = same ? self->menuActionFor (rowIndex, result) : std::nullopt)
            self->onMenuAction (row, *action);
    });
}

//==============================================================================
void CollectionsListModel::paintListBoxItem (int rowIndex, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto* row = getRow (rowIndex);
    if (row == nullptr)
        return;
    if (row->type == RowType::header)
        paintHeader (g, *row, width, height);
    else
        paintCollection (g, rowIndex, *row, width, height, rowIsSelected);

    // Drawn last, so that the row's background does not cover the divider at its lower edge.
    const int line = juce::jmin (height, 1);
    g.setColour (juce::Colour (0x06ffffff));
    g.fillRect (0, height - line, width, line);
}

void CollectionsListModel::paintHeader (juce::Graphics& g, const Row& row, int width, int height)
{
    g.fillAll (juce::Colour (0xd9141414));
    if (row.group == CollectionGroups::key)
    {
        // Painted in the same rectangles that keyChipAt() tests, so what is seen and what can be
        // clicked agree.
        paintHeaderChip (g, majorChipArea (width, height), "maj", keyShowMajor, chipHover == HeaderChip::major);
        paintHeaderChip (g, minorChipArea (width, height), "min", keyShowMinor, chipHover == HeaderChip::minor);
    }
    else if (row.group == CollectionGroups::genre && genreEditorChipShown)
    {
        paintHeaderChip (g, genreEditorChipArea (width, height), genreEditorChipText(), false,
                         chipHover == HeaderChip::genreEditor);
    }

    const auto label = headerLabelArea (row.group, width, height);
    // The chevron takes the 14 px left free before the label: on a header of normal width the
    // label starts at 23 and the chevron at 9.
    const int chevron = juce::jmin (label.getX(), 14);
    g.setFont (headerFont());
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (expanded[(size_t) row.group] ? "v" : ">", label.getX() - chevron, 0, chevron, height,
                juce::Justification::centredLeft, true);
    // A long translated name is squeezed a little before it loses letters.
    drawFittedText (g, fitHeaderLabel (row.label, label.getWidth()), label, juce::Justification::centredLeft);
}

FittedText CollectionsListModel::fitHeaderLabel (const juce::String& label, int width)
{
    const auto font = headerFont();
    // Upper-cased before it is measured, since capitals usually take more room than the stored
    // text.
    return fitTextShrinking (label.toUpperCase(), font, width, { font.getHeight(), 0.8f, 1 });
}

// The room left for the label once the margins, the chevron and the chips are taken off. For By
// Key at width 200, x is 9 and available 114, so the label runs from 23 to 123, 4 px short of the
// major chip. Widths too small for this give an empty area, not a negative one.
juce::Rectangle<int> CollectionsListModel::headerLabelArea (int group, int width, int height) const
{
    int x = 9;
    int available = juce::jmax (0, width - 18);
    if (group == CollectionGroups::key)
    {
        x = juce::jmin (9, width - 77);
        available = juce::jmax (0, width - 86);
    }
    else if (group == CollectionGroups::genre && genreEditorChipShown)
    {
        // Ends 4 px before the chip, whose left edge depends on the translated text.
        available = juce::jmax (0, genreEditorChipArea (width, height).getX() - 4 - x);
    }
    const int chevron = juce::jmin (available, 14);
    return { x + chevron, 0, available - chevron, height };
}

void CollectionsListModel::paintCollection (juce::Graphics& g, int rowIndex, const Row& row, int width, int height,
                                            bool rowIsSelected)
{
    const bool active = isActive (row.collection);
    const bool folderSelected = isFolderSelected && isFolderSelected();
    const bool noneActive = ! getActiveCollections || getActiveCollections().empty();
    // All Files also looks primary when no collection is active and no folder is selected, so the
    // list then shows what is being browsed. The stripe and the stronger tint below mark
    // collections that are active without being primary.
    const bool primary = isPrimary (row.collection)
                         || (row.collection.kind == ActiveCollection::all && row.type == RowType::fixed && noneActive
                             && ! folderSelected);
    if (primary)
        g.fillAll (juce::Colour (0x1fff8c00));
    else if (active)
    {
        g.fillAll (juce::Colour (0x24ff8c00));
        g.setColour (juce::Colour (0x47ff8c00));
        g.fillRect (0, 0, 2, height);
    }

    int x = 9;
    // The free width is used up step by step, and each part takes at most what is left, so it
    // cannot go below 0. For a smart collection at width 200: 182, then 168 after the indent, 148
    // after the icon and 102 for the label after the count.
    int available = juce::jmax (0, width - 18);
    if (row.type == RowType::item)
    {
        const int indent = juce::jmin (available, 14);
        x += indent;
        available -= indent;
    }

    if (row.type == RowType::item && row.group == CollectionGroups::flexible)
    {
        const int slot = juce::jmin (available, 16);
        const int gap = juce::jmin (available - slot, 4);
        const juce::Rectangle<float> circle ((float) (x + (slot - 16) / 2 + 2), (float) ((height - 16) / 2 + 2), 12.0f, 12.0f);
        const auto colour = juce::Colour (row.colour);
        if (rowIndex == hoverRow)
        {
            juce::Path glow;
            glow.addEllipse (circle);
            juce::DropShadow (colour.withAlpha ((juce::uint8) 140), 8, {}).drawForPath (g, glow);
        }
        g.setColour (colour);
        g.fillEllipse (circle);
        // Dark text on very bright circles, where white would be hard to read.
        g.setColour (colour.getBrightness() > 0.85f ? juce::Colours::black : juce::Colours::white);
        g.setFont (juce::Font (11.0f));
        g.drawText (row.icon, circle, juce::Justification::centred, false);
        x += slot + gap;
        available -= slot + gap;
    }

    const bool highlighted = rowIsSelected || active;
    if (countsShown)
    {
        const int countWidth = juce::jmin (available, 46);
        // An empty result means the count is not known, which shows as "..." and is thus distinct
        // from a real 0.
        const auto count = getCount ? getCount (ActiveCollections::collectionKey (row.collection)) : std::nullopt;
        auto colour = juce::Colour (highlighted ? 0xffffb45a : 0xc78a8a8a);
        if (folderSelected)
            colour = withAlphaTimes (colour, 0.45f);
        g.setFont (monospaced (10.5f, false));
        g.setColour (colour);
        g.drawText (count ? juce::String (*count) : juce::String ("..."), x + available - countWidth, 0, countWidth,
                    height, juce::Justification::centredRight, false);
        // The column keeps its width whatever the number, so the label does not change its room
        // when a count arrives.
        available -= countWidth;
    }

    g.setFont (monospaced (12.0f, highlighted));
    g.setColour (juce::Colour (highlighted ? 0xffe8e8e8 : 0xe6e8e8e8));
    g.drawText (row.label, x, 0, available, height, juce::Justification::centredLeft, true);
}

void CollectionsListModel::paintHeaderChip (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                             bool on, bool hovered)
{
    const auto bounds = area.toFloat();
    const float radius = bounds.getHeight() / 2.0f;
    // Being on picks the orange pair of colours, and hovering brightens whichever pair is in use,
    // so the two states can be told apart together.
    const juce::uint32 top = on ? (hovered ? 0xffffad4a : 0xffffa12e) : (hovered ? 0xff4c4c4c : 0xff2c2c2c);
    const juce::uint32 bottom = on ? (hovered ? 0xffff9b23 : 0xffff8c00) : (hovered ? 0xff404040 : 0xff262626);
    g.setGradientFill (juce::ColourGradient (juce::Colour (top), bounds.getX(), bounds.getY(), juce::Colour (bottom),
                                             bounds.getX(), bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, radius);

    g.setColour (juce::Colour (on ? 0xffa85c00 : 0xff1c1c1c));
    // The half-pixel inset puts the 1 px outline on whole pixels inside the area instead of
    // blurring it across the edge.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                            juce::jmax (0.0f, bounds.getHeight() - 1.0f), radius, 1.0f);

    g.setFont (chipFont (on));
    g.setColour (juce::Colour (on ? 0xff241200 : 0xffcccccc));
    g.drawText (text, area, juce::Justification::centred, false);
}
