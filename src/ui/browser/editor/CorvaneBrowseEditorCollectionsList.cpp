// The collections list on screen: the window owns the list's model, its box
// and the rail that stands in for the collapsed sidebar, places them through
// the layout's slots and keeps the list's rows, counts and header count up
// to date.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/similarity/GenreManager.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionGroups.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/LeftCollapsedRail.h"
#include "ui/folders/scope/ActiveCollections.h"

class CollectionsGenresWatcher final : public GenreManager::Listener
{
public:
    CollectionsGenresWatcher (GenreManager& g, std::function<void()> onChange)
        : genres (g), changed (std::move (onChange))
    {
        genres.addListener (this);
    }
    ~CollectionsGenresWatcher() override { genres.removeListener (this); }

    void genresChanged() override { changed(); }

private:
    GenreManager& genres;
    std::function<void()> changed;
};

void CorvaneBrowseEditor::buildCollectionsList()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ownedCollectionsListModel = std::make_unique<CollectionsListModel> (settings);
    ownedCollectionsListBox = std::make_unique<CollectionsListBox> (*ownedCollectionsListModel);
    auto& model = *ownedCollectionsListModel;
    auto& box = *ownedCollectionsListBox;

    box.setRowHeight (CollectionsListModel::rowHeight);
    box.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    box.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    box.setOutlineThickness (1);
    box.setMultipleSelectionEnabled (false);
    model.setListBox (&box);
    model.setCountsShown (collectionCountsOn);
    content.addAndMakeVisible (box);
    collectionsListView = &box;

    restoreLastBrowseCollection();
    wireCollectionsList (model, box);

    model.getCount = [this] (const juce::String& key) { return collectionCountFor (key); };
    model.onHideSelectionHighlights = [this] { hideSelectionHighlights(); };
    model.onSmartCollectionsExpanded = [this] { setFlexibleGroupExpanded (true); };

    // The chips change which key files a key root lists and counts.
    model.onKeyModeChanged = [this, listAgain = std::move (model.onKeyModeChanged)] {
        countCache.applyKeyMode (currentKeyRootMode());
        onCountsChanged();
        if (listAgain)
            listAgain();
    };
    model.onRowsChanged = [this, updateBox = std::move (model.onRowsChanged)] {
        if (updateBox)
            updateBox();
        updateCollectionsHeaderCount (true);
        // A collapse reaches the counts here; an expand came through
        // onSmartCollectionsExpanded before the rows changed.
        if (auto* m = collectionsListModel;
            m != nullptr && flexibleGroupExpanded && ! m->isGroupExpanded (CollectionGroups::flexible))
            setFlexibleGroupExpanded (false);
    };
    flexibleGroupExpanded = model.isGroupExpanded (CollectionGroups::flexible);

    leftScrollWatcher.watch (box.getViewport());

    leftCollapsedRail = std::make_unique<LeftCollapsedRail>();
    leftCollapsedRail->setTooltip (TRANS ("Show folders and collections"));
    leftCollapsedRail->onClick = [this] { setLeftCollapsed (! leftCollapsed); };
    content.addChildComponent (*leftCollapsedRail);
    leftRailView = leftCollapsedRail.get();

    genresWatcher = std::make_shared<CollectionsGenresWatcher> (processor->library().getGenreManager(),
                                                                [this] { rebuildCollectionsModel(); });

    updateCollectionsHeaderCount (false);
    refreshCollectionCounts();
}

void CorvaneBrowseEditor::restoreLastBrowseCollection()
{
    // Saved tabs carry their own collections.
    if (! BrowseSettings::loadBrowseTabs (settings).empty())
        return;
    ActiveCollection last;
    if (! BrowseSettings::getLastBrowseCollection (settings, last))
        return;
    auto& library = processor->library();
    const auto findSmart = [&library] (const juce::String& id) { return library.getFlexibleCollection (id); };
    if (! ActiveCollections::isValid (last, findSmart))
    {
        BrowseSettings::clearLastBrowseCollection (settings);
        return;
    }
    activeCollections = { last };
    selectedFileId = 0;
    // Only the collection is written: the saved folder selection is restored
    // with the tree and must not be overwritten before.
    BrowseSettings::setLastBrowseCollection (settings, last);
    // The constructor's first refresh lists it.
}

void CorvaneBrowseEditor::rebuildCollectionsModel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (collectionsListModel == nullptr || collectionsListBox == nullptr)
        return;
    collectionsListModel->setCountsShown (collectionCountsOn);
    // A genre's count is kept from the last pass; only the rows it shows change.
    countCache.applyGenreCounts (enabledGenreNames());
    collectionsListModel->rebuildRows();
    collectionsListBox->updateContent();
    collectionsListModel->showPrimaryActiveCollection();
    collectionsListBox->repaint();
    updateCollectionsHeaderCount (true);
    refreshCollectionCounts();
    rebuildPinnedChips();
}

void CorvaneBrowseEditor::repaintCollectionCounts()
{
    ++countsRepaints;
    if (collectionsListBox != nullptr)
        collectionsListBox->repaint();
}

void CorvaneBrowseEditor::updateCollectionsHeaderCount (bool animate)
{
    if (collectionsListModel != nullptr)
        collectionsHeader.setCount (collectionsListModel->nonHeaderRowCount(), animate);
}
