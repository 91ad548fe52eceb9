// The Rhythm Transform panel's share of applying posted batches: a full
// batch rebuilds the list (or shows the whole-file text), a one-row batch
// updates the row whose amount changed and lets a playing audition follow.

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "algorithms/rhythm/RhythmTransform.h"
#include "foundation/CorvaneLog.h"

namespace
{
// Moves the pattern and the note marks out of the result, so neither may be read from r
// afterwards; the other fields are copied.
RhythmRowModel rowModelFrom (RowResult& r, const juce::String& sourcePath)
{
    RhythmRowModel model;
    model.familyId = r.familyId;
    model.itemId = r.itemId;
    model.familyName = r.familyName;
    model.name = r.displayName;
    model.pattern = std::move (r.pattern);
    model.noteMarks = std::move (r.noteMarks);
    model.status = r.status;
    // A declined row keeps the model's default share, since it has no result to measure.
    if (r.status == 0)
        model.keptShare = rhythmKeptShare (r.keptSteps, r.removedSteps);
    model.removedSteps = r.removedSteps;
    model.previewPath = r.outputPath;
    model.baseName = r.baseName;
    model.parameter = r.parameter;
    model.amount = r.amount;
    model.resultHasCompanions = r.companionsRow;
    model.sourceName = juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath).getFileNameWithoutExtension()
                                                               : juce::String();
    return model;
}
} // namespace

// Entry point for finished batches. Outdated ones are dropped, a revision of 1 or more goes to
// applyOneRowResult, and a revision of 0 replaces the whole list.
void CorvaneRhythmTransformPanel::applyPreviewResult (PreviewBatch batch)
{
    // Tested before any member is read, because the panel itself may already be gone.
    if (batch.destroyed != nullptr && batch.destroyed->load())
        return;
    // A batch from another generation was computed for an earlier state and would overwrite newer
    // rows.
    if (batch.generation != jobGeneration)
        return;
    sourceChannel = batch.channel;
    if (batch.revision >= 1)
    {
        applyOneRowResult (batch);
        return;
    }

    // Runs before the source is checked, so an unreadable file does not leave the previous file's
    // rows on screen. It also empties sourcePattern and must therefore come before the new one is
    // stored.
    clearRows();
    const auto failed = [this] (const juce::String& text)
    {
        showEmptyState (text);
        notDrumsWarning.setVisible (false);
        resized();
    };
    if (! batch.sourceOk)
    {
        failed (juce::translate ("Rhythm Transform could not read this file"));
        return;
    }

    sourcePattern = std::move (batch.sourcePattern);
    hasSourcePattern = ! sourcePattern.notes.empty();

    int okRows = 0;
    bool sameStatus = true;
    for (const auto& r : batch.rows)
    {
        okRows += r.ok ? 1 : 0;
        sameStatus = sameStatus && r.status == batch.rows.front().status;
    }
    if (okRows == 0)
    {
        // One shared reason is shown as it is; mixed reasons fall back to the general one. Three
        // rows of status 4 give the text for 4, while 4, 4 and 2 give the one for invalidPattern.
        // The empty test comes first, as front() needs a row.
        const int common = batch.rows.empty() || ! sameStatus ? RhythmTransformStatus::invalidPattern
                                                              : batch.rows.front().status;
        failed (wholeFileStatusText (common));
        return;
    }

    familyDeclineStatus.clear();
    for (auto& r : batch.rows)
    {
        if (! r.ok)
        {
            // A failed row gets no place in the list, but its reason is kept for the tooltip of
            // the family's chip. If several rows of a family fail, the last one's reason stands.
            familyDeclineStatus[r.familyId] = r.status;
            continue;
        }
        auto* row = rows.add (new RhythmRow (rowModelFrom (r, source.filePath)));
        const auto& model = row->getModel();
        // A row can be ok and still carry a status other than 0; it is then listed as declined and
        // logged.
        if (model.status != 0)
            CorvaneLog::log ("[RhythmTransform] row declined key=" + model.rowKey()
                             + " status=" + rhythmTransformErrorName (model.status));
        if (model.familyId != "rework" && ! model.resultHasCompanions)
            if (const auto lanes = rhythmPatternLanesText (model.familyId, model.itemId); lanes.isNotEmpty())
                row->setTooltip (juce::translate ("Lanes") + ": " + lanes);
        wireRow (*row);
        row->setSaved (false);
        listContent.addAndMakeVisible (row);
    }

    // Headers follow the order of the families list, not that of the batch, and a family without
    // listed rows gets none. Counting reads the rows' models, since the batch has been moved from.
    for (const auto& [familyId, familyName] : families)
    {
        int count = 0;
        for (auto* row : rows)
            count += row->getModel().familyId == familyId ? 1 : 0;
        if (count == 0)
            continue;
        auto* header = groupHeaders.add (new GroupHeader (familyId, familyName, count));
        header->setOpen (isGroupCollapsed (familyId), false);
        if (rhythmFamilyHasCompanions (familyId))
        {
            header->setCompanionsOn (withCompanions);
            header->onCompanionsChanged = [this] (bool on)
            {
                withCompanions = on;
                BrowseSettings::setRhythmWithCompanions (settings, on);
                recompute();
            };
        }
        // The id is copied into the callback, which is called long after this loop variable has
        // gone.
        header->onToggle = [this, id = familyId] { toggleGroupCollapsed (id); };
        listContent.addAndMakeVisible (header);
    }

    // Needs the finished rows and familyDeclineStatus, and may reset the filter, so it comes
    // before the final layout.
    updateFilterChips();
    emptyStateLabel.setVisible (false);
    optionsArea.setVisible (true);
    listViewport.setVisible (true);
    updateNotDrumsWarning();
    resized();
}

// The handlers pass the row's key, not a pointer, so each action looks the row up again and finds
// nothing if the list was rebuilt in the meantime.
void CorvaneRhythmTransformPanel::wireRow (RhythmRow& row)
{
    row.onPlay = [this] (const juce::String& key)
    {
        // Playing a folded row opens it first; a row that is already open must not be toggled, as
        // that would close it.
        if (key != expandedRowKey)
            toggleExpanded (key);
        playRow (key, 0.0, true);
    };
    row.onOpen = [this] (const juce::String& key) { openRowInDetailView (key); };
    row.onToggleExpanded = [this] (const juce::String& key) { toggleExpanded (key); };
    row.onSeek = [this] (const juce::String& key, double fraction) { seekRow (key, fraction); };
    row.onSave = [this] (const juce::String& key) { saveRowToLibrary (key); };
    row.onSend = [this] (const juce::String& key) { sendRowToStack (key); };
    row.onVersionSwitch = [this] (const juce::String& key, bool toSource)
    {
        if (key == expandedRowKey)
            switchVersion (toSource);
    };
    // The settled amount is handed to setAmount and queued with false. While the amount is still
    // changing, onAmountChanged only queues with true and leaves setAmount alone.
    row.onAmountCommitted = [this] (const juce::String& key)
    {
        if (auto* r = findRow (key); r != nullptr && r->getModel().parameter.has_value())
            setAmount (r->getModel().itemId, r->getModel().amount);
        queueRecompute (key, false);
    };
    row.onAmountChanged = [this] (const juce::String& key) { queueRecompute (key, true); };
}

void CorvaneRhythmTransformPanel::applyOneRowResult (PreviewBatch& batch)
{
    if (batch.rows.empty())
        return;
    auto& r = batch.rows.front();
    auto* row = findRow (rhythmRowKey (r.familyId, r.itemId));
    // Only the answer to the row's latest request counts: with pendingSequence at 5, a late batch
    // of revision 4 is dropped.
    if (row == nullptr || batch.revision != row->getModel().pendingSequence)
        return;
    // The row keeps its last good result, and only the status line tells that this amount gave
    // none.
    if (! r.ok)
    {
        setStatus (juce::translate ("This setting leaves no pattern"));
        return;
    }
    setStatus ({});
    // Read before updateResult, so it describes the result that was playing up to now. A row
    // playing its source does not count.
    const bool wasPlayingResult = row->rowKey() == playingRowKey && ! playingSource;
    row->updateResult (r.outputPath, std::move (r.pattern), std::move (r.noteMarks),
                       rhythmKeptShare (r.keptSteps, r.removedSteps), r.removedSteps);
    // The audition follows only a final result with no further recompute waiting for the row;
    // otherwise it would restart for a version about to be replaced.
    if (wasPlayingResult && ! r.preview && recomputes.entries().count (row->rowKey()) == 0)
        followPlayingResult (*row);
}

// Stops the audition, the waiting recomputes and the timer before the rows go, so nothing still
// pending works on a row that no longer exists. The filter and the folded groups are not reset
// here and carry over to the next list.
void CorvaneRhythmTransformPanel::clearRows()
{
    stopAudition();
    recomputes.clear();
    stopTimer();
    rows.clear();
    groupHeaders.clear();
    expandedRowKey.clear();
    sourcePattern = NotePattern();
    hasSourcePattern = false;
    setStatus ({});
    listContent.setSize (listContent.getWidth(), 0);
}

void CorvaneRhythmTransformPanel::updateFilterChips()
{
    const auto familyHasRows = [this] (const juce::String& id)
    {
        for (auto* row : rows)
            if (row->getModel().familyId == id)
                return true;
        return false;
    };
    for (int i = 0; i < filterChips.size(); ++i)
    {
        const auto& id = filterChipIds[i];
        // The chip with an empty id stands for no filter and stays usable whatever the list holds.
        if (id.isEmpty())
            continue;
        auto* chip = filterChips[i];
        const bool has = familyHasRows (id);
        chip->setEnabled (has);
        if (has)
        {
            chip->setTooltip ({});
        }
        else
        {
            // A family without a recorded reason gets the general text for invalidPattern.
            const auto declined = familyDeclineStatus.find (id);
            chip->setTooltip (wholeFileStatusText (declined != familyDeclineStatus.end()
                                                       ? declined->second
                                                       : (int) RhythmTransformStatus::invalidPattern));
        }
    }
    // A filter on a family without rows would show an empty list, so it is lifted for now without
    // changing the stored choice.
    if (filterFamily.isNotEmpty() && ! familyHasRows (filterFamily))
        setFilterFamily ({}, false);
}

void CorvaneRhythmTransformPanel::updateNotDrumsWarning()
{
    const bool show = hasSource && isNotClassifiedAsDrums (source.classification);
    // Logged only when the visibility changes, so repeated batches for one file do not fill the
    // log.
    if (show != notDrumsWarning.isVisible())
        CorvaneLog::log (juce::String ("[RhythmTransform] not-drums warning ") + (show ? "shown" : "hidden")
                         + " type=\"" + source.classification + "\"");
    notDrumsWarning.setVisible (show);
}
