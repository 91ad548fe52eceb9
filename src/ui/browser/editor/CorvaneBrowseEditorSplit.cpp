// The drawer's Split tool in the browser window: the panel, the host that
// answers it, its place in the drawer and its share of the window's timer.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/variations/split/ChannelSplitHost.h"

void CorvaneBrowseEditor::buildSplitPanel()
{
    splitHost = makeChannelSplitHost();
    splitPanel = std::make_unique<SplitPanel> (*splitHost, &settings);
    splitPanel->loopRegionFor = [this] (const juce::String& path) -> std::optional<std::pair<double, double>>
    {
        if (loopRegions == nullptr)
            return std::nullopt;
        if (auto region = loopRegions->getRegion (path))
            return std::make_pair ((double) region->first, (double) region->second);
        return std::nullopt;
    };
    // A loop chosen on the Split tool's source thumbnail is the file's loop.
    splitPanel->onLoopSelectionChanged = [this] (double start, double end, bool)
    {
        setLoopRegionSilently (selectedFileId, splitPanel->getSourcePath(), start, end);
    };
    splitPanel->onLoopSelectionCleared = [this]
    {
        if (loopRegions != nullptr)
            loopRegions->removeRegion (splitPanel->getSourcePath());
        if (selectedFileId > 0 && selectedFileId == lastAuditionedId)
            processor->audition().resetAuditionLoopRegion();
    };
    splitPanel->onTransformToggled = [this] (SplitTransformPill::Transform t, bool on)
    {
        switch (t)
        {
            case SplitTransformPill::Transform::keyShift: setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::groove: setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::chordFit: setChordFitEnabled (on); break;
        }
    };
    content.addChildComponent (*splitPanel);
}

void CorvaneBrowseEditor::layoutSplitPanel (juce::Rectangle<int> toolArea)
{
    if (splitPanel == nullptr)
        return;
    // Tab 2 is Split.
    const bool shown = ! drawerCollapsed && drawerActiveTab == 2 && ! toolArea.isEmpty();
    splitPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    splitPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateSplitSource()
{
    if (splitPanel == nullptr)
        return;
    if (fileTableModel != nullptr && selectedFileId > 0)
        for (int row : fileTableModel->findRowsForFile (selectedFileId))
            if (auto* r = fileTableModel->getRow (row))
            {
                splitPanel->setSourceFile (juce::File (r->filePath), r->fileName);
                return;
            }
    splitPanel->clearSource();
}

void CorvaneBrowseEditor::tickSplitPanel()
{
    if (splitPanel == nullptr)
        return;
    splitPanel->resumeDeferredWork();
    if (splitPanel->isShowing() && splitPanel->rerenderPending)
    {
        splitPanel->rerenderPending = false;
        splitPanel->rerenderCards();
    }
}
