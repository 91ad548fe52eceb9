/*
 * Lists rhythm variations of the selected file and rebuilds them when the file or an option
 * changes. setSource, setActive and the toggles lead to recompute, which compares a signature of
 * its inputs with the last one and submits a job for the whole catalogue. Amount changes take a
 * shorter path through queueRecompute, the timer and recomputeRework, which submits a single row.
 * Both paths meet in submitJob, and the finished batch comes back through applyPreviewResult.
 * Layout follows the list's visibility, so that has to be set before resized runs.
 */
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "ui/rhythm/panel/RhythmPanelLayout.h"
#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "algorithms/rhythm/RhythmTransform.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/FileStamps.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
constexpr char reworkGroupId[] = "rework";
constexpr int keepAliveTimerMs = 60 * 1000;
const juce::Colour warningOrange (0xffff8c00);

// The modification time is part of the key, so a file saved again under the same path counts as a
// new source.
juce::String sourceKeyOf (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return path + "|" + juce::String (corvane::platform::fileModificationTimeMs (path));
}
} // namespace

// Builds the controls, restores the stored state into them and starts the timers. The chips have
// to exist before the restore, because the restored filter decides which one is lit. No preview is
// requested here; that waits for a source and for setActive.
CorvaneRhythmTransformPanel::CorvaneRhythmTransformPanel (RhythmPanelHost& hostToUse, Seams seams)
    : host (hostToUse), recomputes (seams.recomputeClock), session (rhythmSessionsRoot())
{
    emptyStateLabel.setFont (makeUiFont (13.0f, juce::Font::plain));
    emptyStateLabel.setJustificationType (juce::Justification::centred);
    emptyStateLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    emptyStateLabel.setText (juce::translate ("Select a 4/4 drum file"), juce::dontSendNotification);
    addAndMakeVisible (emptyStateLabel);

    notDrumsWarning.setFont (makeUiFont (11.0f, juce::Font::plain));
    notDrumsWarning.setJustificationType (juce::Justification::centredLeft);
    notDrumsWarning.setText (juce::translate ("Not classified as drums - check the results"), juce::dontSendNotification);
    notDrumsWarning.setColour (juce::Label::textColourId, warningOrange.withMultipliedBrightness (1.15f));
    notDrumsWarning.setColour (juce::Label::backgroundColourId, warningOrange.withAlpha (0.1f));
    notDrumsWarning.setColour (juce::Label::outlineColourId, warningOrange.withAlpha (0.4f));
    notDrumsWarning.setTooltip (juce::translate ("This file's library type does not say drums. Style rows may treat some of its notes as kick and snare and replace them, and replace everything with Keep my beat off. Channel on Auto keeps a melodic file on its own MIDI channel, unless it already uses channel 10."));
    // addChildComponent adds a part without showing it, so the warning, list, legend and options
    // stay hidden until there is something to show.
    addChildComponent (notDrumsWarning);

    // The false leaves ownership with the panel: listContent is its own member, and the viewport
    // must not delete it.
    listViewport.setViewedComponent (&listContent, false);
    listViewport.setScrollBarsShown (true, false);
    addChildComponent (listViewport);
    addChildComponent (listHeader);
    addChildComponent (legend);

    // The rework group goes in first, which puts its chip directly after "All" and before the
    // style families.
    families.emplace_back (reworkGroupId, "Rework");
    for (const auto& family : rhythmPatternCatalogues())
        families.emplace_back (family.id, family.name);

    const auto addChip = [this] (const juce::String& id, const juce::String& label, bool neutral)
    {
        auto* chip = filterChips.add (new PillToggle (label, PillToggle::chip));
        chip->setLabel (label);
        // "All" and "Rework" sit apart from the style families: a raised,
        // neutral chip.
        chip->setRaisedLook (neutral);
        chip->onToggle = [this, id] (bool) { setFilterFamily (id, true); };
        // Grows together with filterChips, so one index serves both; the restore loop below and
        // its comparison with filterFamily depend on that.
        filterChipIds.add (id);
        optionsArea.addAndMakeVisible (chip);
    };
    addChip ({}, juce::translate ("All"), true);
    for (const auto& [id, name] : families)
        addChip (id, juce::translate (name), id == reworkGroupId);

    // The stored options, filter, folded groups and amounts.
    auto restored = restoreRhythmPanelState (settings);
    collapsedGroups = std::move (restored.collapsedGroups);
    filterFamily = restored.filterFamily;
    keepGhosts = restored.keepGhosts;
    protectAccents = restored.protectAccents;
    keepSource = restored.keepSource;
    withCompanions = restored.withCompanions;
    outputChannel = restored.outputChannel;
    amounts = std::move (restored.amounts);
    for (int i = 0; i < filterChips.size(); ++i)
        filterChips[i]->setOn (filterChipIds[i] == filterFamily, false);

    ghostNotesToggle.setLabel (juce::translate ("Ghost notes"));
    accentsToggle.setLabel (juce::translate ("Accents"));
    keepSourceToggle.setLabel (juce::translate ("Keep my beat"));
    ghostNotesToggle.setTooltip (juce::translate ("Fill empty steps with quiet notes taken from the original"));
    accentsToggle.setTooltip (juce::translate ("Never play the new pattern's accents quieter than intended"));
    keepSourceToggle.setTooltip (juce::translate ("Keep the original and replace only its kick and snare with the style"));
    channelButton.setTooltip (juce::translate ("MIDI channel of the drum results"));
    // The restored states are set before the handlers are attached, so restoring them cannot write
    // settings or start a recompute.
    ghostNotesToggle.setOn (keepGhosts, false);
    accentsToggle.setOn (protectAccents, false);
    keepSourceToggle.setOn (keepSource, false);
    for (auto* toggle : { &ghostNotesToggle, &accentsToggle, &keepSourceToggle })
    {
        // The pointer is captured by value and names a member of the panel, so it stays valid for
        // as long as the handler exists.
        toggle->onToggle = [this, toggle] (bool on) { optionToggled (*toggle, on); };
        optionsArea.addAndMakeVisible (toggle);
    }
    // The channel button only opens its menu; it never stays on.
    channelButton.onToggle = [this] (bool)
    {
        channelButton.setOn (false, false);
        showChannelMenu();
    };
    updateChannelButton();
    optionsArea.addAndMakeVisible (channelButton);
    addChildComponent (optionsArea);

    statusLabel.setFont (makeUiFont (11.0f, juce::Font::plain));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setColour (juce::Label::textColourId, warningOrange);
    addAndMakeVisible (statusLabel);

    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.onClick = [this] { showHelp(); };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    // Other panels' sessions idle for a day go first, before any preview.
    session.queueCleanup (previewPool);
    // Marks this session as in use once a minute, far more often than the day after which a
    // cleanup takes a session for idle.
    keepAliveTimer.tick = [this] { session.keepAlive(); };
    keepAliveTimer.startTimer (keepAliveTimerMs);
}

CorvaneRhythmTransformPanel::~CorvaneRhythmTransformPanel()
{
    // Raised before the pool is closed, because the requests carry this flag and a job can then
    // see during the wait that the panel is going away. Stopping both timers next makes sure that
    // no later tick submits work.
    destroyedFlag->store (true);
    stopTimer();
    keepAliveTimer.stopTimer();
    // A running job stops before its next row; one that has not ended after
    // the bounded wait finishes on its own, with only the copies it carries.
    previewPool.close (RhythmPreviewPool::closeWaitMs);
}

//==============================================================================

void CorvaneRhythmTransformPanel::setSource (const CorvaneDatabase::FileRecord& record)
{
    const auto key = sourceKeyOf (record.filePath);
    // A changed path or modification time throws the old rows away. Raising jobGeneration leaves
    // batches still under way with an outdated number, and clearing the signature makes the next
    // recompute run even when the options are the same.
    if (key != sourceKey)
    {
        sourceKey = key;
        ++jobGeneration;
        settingsSignature.clear();
        clearRows();
    }
    // Stored even when the key is unchanged, since the classification may differ; recompute has it
    // in its signature and rebuilds the list in that case.
    source = record;
    hasSource = record.filePath.isNotEmpty();
    updateNotDrumsWarning();

    // An inactive panel only remembers the source; the work starts when setActive turns it on.
    if (! hasSource)
        showEmptyState (juce::translate ("Select a 4/4 drum file"));
    else if (isActive)
        recompute();
    // The warning line takes its room, or gives it back.
    resized();
    repaint();
}

// Turning the panel off only clears the flag. The rows and a running job are left alone, so coming
// back to an unchanged file needs no new work.
void CorvaneRhythmTransformPanel::setActive (bool active)
{
    isActive = active;
    // recompute does nothing when nothing changed since the last list.
    if (isActive && hasSource)
        recompute();
}

// Swaps the list side for a message. It changes visibility but no bounds, so callers run resized
// afterwards, which reads the viewport's visibility and gives the label its place.
void CorvaneRhythmTransformPanel::showEmptyState (const juce::String& text)
{
    emptyStateLabel.setText (text, juce::dontSendNotification);
    emptyStateLabel.setVisible (true);
    optionsArea.setVisible (false);
    listHeader.setVisible (false);
    legend.setVisible (false);
    listViewport.setVisible (false);
}

// A blank type counts as unknown, not as evidence against drums: both an empty text and one of
// spaces give false.
bool CorvaneRhythmTransformPanel::isNotClassifiedAsDrums (const juce::String& typeText) const
{
    return typeText.trim().isNotEmpty() && ! typeTextHasDrums (typeText);
}

// Rebuilds the whole list when something its rows depend on has changed. Amounts are not part of
// the signature because queueRecompute refreshes their rows one by one, and the filter is not
// because buildRowSpecs makes the rows of every family regardless.
void CorvaneRhythmTransformPanel::recompute()
{
    if (! isActive || ! hasSource)
        return;
    const auto path = source.filePath;
    // The time is read afresh, so a file edited on disk while it stays selected gets a new
    // signature. With ghost notes and Keep my beat on, accents and companions off and channel 10,
    // the result looks like a.mid|1000|1|0|1|0|10|Drums.
    juce::StringArray parts { path, juce::String (corvane::platform::fileModificationTimeMs (path)),
                              keepGhosts ? "1" : "0", protectAccents ? "1" : "0", keepSource ? "1" : "0",
                              withCompanions ? "1" : "0", juce::String (outputChannel), source.classification };
    const auto signature = parts.joinIntoString ("|");
    if (signature == settingsSignature)
        return;
    // Stored before the job is submitted, so another call with the same inputs returns at once
    // while that job is still running.
    settingsSignature = signature;

    // The viewport must be hidden and the rows gone before resized, which then lays out the
    // message instead of the list.
    showEmptyState (juce::translate ("Working..."));
    clearRows();
    resized();

    auto specs = buildRowSpecs();
    // Raised before submitJob, which reads it for both the request and the output folder. Revision
    // 0 stands for a whole list; amount recomputes pass their queue sequence instead.
    ++jobGeneration;
    submitJob (std::move (specs), 0);
}

// Makes one row per pattern, a second one with companions where the option is on and the family
// has some, and then one per rework. Two patterns in a family with companions and three reworks
// give 2 * 2 + 3 = 7 specs.
std::vector<RowSpec> CorvaneRhythmTransformPanel::buildRowSpecs() const
{
    std::vector<RowSpec> specs;
    for (const auto& family : rhythmPatternCatalogues())
        for (const auto& pattern : family.patterns)
        {
            RowSpec spec;
            spec.familyId = family.id;
            spec.itemId = pattern.id;
            spec.familyName = family.name;
            spec.family = family;
            spec.pattern = pattern;
            spec.keepGhosts = keepGhosts;
            spec.protectAccents = protectAccents;
            spec.keepSource = keepSource;
            spec.withCompanions = false;
            // Copied rather than moved, because the companions row below starts from the same spec
            // and changes only three fields.
            specs.push_back (spec);
            if (withCompanions && ! family.companions.empty())
            {
                // The suffix keeps the two rows of a pattern apart: x becomes x and x:companions.
                spec.itemId = pattern.id + ":companions";
                spec.withCompanions = true;
                spec.companionsRow = true;
                specs.push_back (std::move (spec));
            }
        }
    for (const auto& rework : rhythmTransformCatalogue())
    {
        RowSpec spec;
        spec.familyId = reworkGroupId;
        spec.itemId = rework.id;
        spec.familyName = "Rework";
        spec.rework = rework;
        spec.isRework = true;
        spec.keepGhosts = keepGhosts;
        spec.protectAccents = protectAccents;
        // Reworks ignore Keep my beat and the companions option, so both are fixed to false
        // whatever the panel's settings are.
        spec.keepSource = false;
        spec.withCompanions = false;
        spec.amount = amountFor (rework);
        specs.push_back (std::move (spec));
    }
    return specs;
}

// Serves whole lists and single rows alike. It takes the current jobGeneration without raising it,
// so a recomputed row belongs to the list already shown and uses the same generation folder.
void CorvaneRhythmTransformPanel::submitJob (std::vector<RowSpec> specs, int revision)
{
    auto request = makePreviewJobRequest (destroyedFlag, jobGeneration, revision, source.filePath, outputChannel,
                                          source.classification, session.generationFolder (jobGeneration),
                                          std::move (specs), sourceAnalysis);
    // The SafePointer turns null once the panel is deleted, so a batch that arrives later is
    // dropped instead of reaching a dead object.
    submitPreviewJob (previewPool, std::move (request),
                      [safe = SafePointer<CorvaneRhythmTransformPanel> (this)] (PreviewBatch batch)
                      {
                          if (auto* panel = safe.getComponent())
                              panel->applyPreviewResult (std::move (batch));
                      });
}

int CorvaneRhythmTransformPanel::amountFor (const RhythmRework& rework) const
{
    return rhythmAmountFor (amounts, rework);
}

// Records the amount but starts no job; the row's new preview has to be requested through
// queueRecompute.
void CorvaneRhythmTransformPanel::setAmount (const juce::String& reworkId, int amount)
{
    storeRhythmAmount (settings, amounts, reworkId, amount);
}

// The member is updated before recompute, which reads it for the signature; the other way round
// the change would go unnoticed. The last branch stands for Keep my beat, as the constructor
// connects just these three toggles.
void CorvaneRhythmTransformPanel::optionToggled (PillToggle& toggle, bool on)
{
    if (&toggle == &ghostNotesToggle)
    {
        keepGhosts = on;
        BrowseSettings::setRhythmKeepGhosts (settings, on);
    }
    else if (&toggle == &accentsToggle)
    {
        protectAccents = on;
        BrowseSettings::setRhythmProtectAccents (settings, on);
    }
    else
    {
        keepSource = on;
        BrowseSettings::setRhythmKeepSource (settings, on);
        // Ghost notes show only with Keep my beat off.
        resized();
    }
    recompute();
}

//==============================================================================
// Amount recomputes.

void CorvaneRhythmTransformPanel::queueRecompute (const juce::String& rowKey, bool preview)
{
    // The key may belong to a row that has been cleared since, and a row without a parameter has
    // no amount to recompute; both requests are ignored.
    auto* row = findRow (rowKey);
    if (row == nullptr || ! row->getModel().parameter.has_value())
        return;
    const auto queued = recomputes.queue (rowKey, row->getModel().amount, preview);
    // The row remembers the number of its latest request. recomputeRework passes a sequence on as
    // the job's revision, which lets a result be matched against this number.
    row->getModel().pendingSequence = queued.sequence;
    // Started only when the queue asks for it, because startTimer on a running timer would reset
    // its countdown.
    if (queued.startTimer)
        startTimer (RhythmRecomputeQueue::tickMs);
}

// Tells the queue whether the pool is busy and lets it decide what is due; a tick submits at most
// one row.
void CorvaneRhythmTransformPanel::timerCallback()
{
    auto tick = recomputes.tick (previewPool.isBusy());
    if (tick.stopTimer)
        stopTimer();
    if (tick.due)
        recomputeRework (tick.due->rowKey, tick.due->recompute);
}

void CorvaneRhythmTransformPanel::recomputeRework (const juce::String& rowKey, const PendingRecompute& recompute)
{
    // Looked up again, since the rows may have been replaced between the queueing and this tick.
    const auto* row = findRow (rowKey);
    if (row == nullptr || ! row->getModel().parameter.has_value())
        return;
    // The ghost and accent options are read now, not when the change was queued, so the row
    // follows the toggles as they stand. Without a spec nothing is submitted and the row is left
    // as it is.
    auto spec = makeReworkRecomputeSpec (rowKey, row->getModel().familyId, row->getModel().itemId, keepGhosts,
                                         protectAccents, recompute);
    if (! spec)
        return;
    std::vector<RowSpec> specs;
    specs.push_back (std::move (*spec));
    submitJob (std::move (specs), recompute.sequence);
}

//==============================================================================
// Layout.

void CorvaneRhythmTransformPanel::visibilityChanged()
{
    // Closing the card when the panel is hidden keeps it from covering the panel the next time it
    // is shown.
    if (! isShowing() && helpCard.isVisible())
        helpCard.dismiss();
}

// Returns the height the options need at a width, and moves the controls only when apply is true.
// Measuring and placing run the same calculation, so they agree for the same width.
int CorvaneRhythmTransformPanel::layoutOptions (int width, bool apply)
{
    const auto shown = rhythmOptionVisibility (filterFamily, keepSource);
    RhythmOptionsInput input;
    input.width = width;
    for (auto* chip : filterChips)
        input.chipWidths.push_back (chip->getIdealWidth());
    // Only toggles that the filter and Keep my beat leave visible report a width; place below
    // hides each one that comes back without bounds.
    if (shown.keepSource)
        input.keepSourceWidth = keepSourceToggle.getIdealWidth();
    if (shown.ghostNotes)
        input.ghostNotesWidth = ghostNotesToggle.getIdealWidth();
    if (shown.accents)
        input.accentsWidth = accentsToggle.getIdealWidth();
    input.channelWidth = channelButton.getIdealWidth();
    const auto layout = layoutRhythmOptions (input);
    if (apply)
    {
        for (int i = 0; i < filterChips.size() && i < (int) layout.chips.size(); ++i)
            filterChips[i]->setBounds (layout.chips[(size_t) i]);
        const auto place = [] (PillToggle& pill, const std::optional<juce::Rectangle<int>>& bounds)
        {
            pill.setVisible (bounds.has_value());
            if (bounds)
                pill.setBounds (*bounds);
        };
        place (keepSourceToggle, layout.keepSource);
        place (ghostNotesToggle, layout.ghostNotes);
        place (accentsToggle, layout.accents);
        channelButton.setBounds (layout.channel);
    }
    return layout.height;
}

void CorvaneRhythmTransformPanel::resized()
{
    // The viewport's visibility is the switch for the whole list side; the options, legend and
    // header are made to follow it further down.
    const bool listShown = listViewport.isVisible();
    // Clamped so that a very narrow panel gives 0 instead of a negative width: 320 becomes 300,
    // and 12 becomes 0, not -8.
    const int contentWidth = std::max (0, getWidth() - 20);
    // The height of the options has to be known before the panel can be divided, so they are
    // measured here and placed below, once their final width is set.
    const auto layout = layoutRhythmPanel (getWidth(), getHeight(), notDrumsWarning.isVisible(), listShown,
                                           listShown ? layoutOptions (contentWidth, false) : 0);
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    helpButton.setBounds (layout.helpButton);
    notDrumsWarning.setBounds (layout.warning);
    statusLabel.setBounds (layout.status);
    if (listShown)
    {
        optionsArea.setBounds (layout.options);
        layoutOptions (layout.options.getWidth(), true);
        legend.setBounds (layout.legend);
        listHeader.setBounds (layout.listHeader);
    }
    optionsArea.setVisible (listShown);
    legend.setVisible (listShown);
    listHeader.setVisible (listShown);
    emptyStateLabel.setBounds (layout.list);
    listViewport.setBounds (layout.list);
    // Runs last because it takes its width from the viewport bounds set just before.
    layoutList();
}

// Hands plain data on headers and rows to layoutRhythmList and applies the answer by index, so the
// result must hold one entry for each, in the same order. An entry without bounds hides its
// component, which stays in the list for a later layout.
void CorvaneRhythmTransformPanel::layoutList()
{
    const int width = std::max (0, listViewport.getWidth() - 12);
    std::vector<juce::String> headerFamilies;
    for (auto* header : groupHeaders)
        headerFamilies.push_back (header->getFamilyId());
    std::vector<RhythmListRowInput> rowInputs;
    for (auto* row : rows)
        rowInputs.push_back ({ row->getModel().familyId, row->getModel().parameter.has_value() });
    const auto layout = layoutRhythmList (width, headerFamilies, rowInputs, filterFamily,
                                          [this] (const juce::String& id) { return isGroupCollapsed (id); });
    for (int i = 0; i < groupHeaders.size(); ++i)
    {
        const auto& bounds = layout.headers[(size_t) i];
        groupHeaders[i]->setVisible (bounds.has_value());
        if (bounds)
            groupHeaders[i]->setBounds (*bounds);
    }
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& bounds = layout.rows[(size_t) i];
        rows[i]->setVisible (bounds.has_value());
        if (bounds)
            rows[i]->setBounds (*bounds);
    }
    // This size is what the viewport scrolls over, so it has to change whenever groups fold or the
    // filter hides rows.
    listContent.setSize (width, layout.contentHeight);
}

// Gives null when no row has the key. Callers search again each time instead of keeping the
// pointer, because clearRows can remove the row in between.
CorvaneRhythmTransformPanel::RhythmRow* CorvaneRhythmTransformPanel::findRow (const juce::String& rowKey) const
{
    for (auto* row : rows)
        if (row->rowKey() == rowKey)
            return row;
    return nullptr;
}

void CorvaneRhythmTransformPanel::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}
