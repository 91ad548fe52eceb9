/*
 * Leads from a source file through the choice of methods to a run on the worker, whose files come
 * back as cards to play, save, drag or use as the next source. The choice member is the state
 * behind the method controls: a change to it is followed by updateGenerateState, and by resized
 * where parameter rows may come or go. A result used as source overrides the library record's path
 * through getEffectiveSourcePath, while the record still supplies the key and the header's
 * summary. A new library source stops the previews, outdates the worker's jobs and empties the
 * cards.
 */
#include "ui/variations/panel/VariationsPanel.h"

#include "ui/help/HelpPages.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
const juce::Colour orange (0xffff8c00), grey (0xff8a8a8a), gold (0xffffc24b), comboBackground (0xff141414),
    outline (0xff3a3a3a);

void styleLabel (juce::Label& label, const juce::String& text, juce::Colour colour, bool bold, float size = 11.0f)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (juce::Font (size, bold ? juce::Font::bold : juce::Font::plain));
    // A press on the text goes to the component behind the label.
    label.setInterceptsMouseClicks (false, false);
}

void styleCombo (juce::ComboBox& combo, juce::LookAndFeel& lookAndFeel, const juce::String& tooltip)
{
    combo.setColour (juce::ComboBox::backgroundColourId, comboBackground);
    combo.setColour (juce::ComboBox::outlineColourId, outline);
    // The combo keeps a bare pointer, so each combo styled here must be reset in the destructor.
    combo.setLookAndFeel (&lookAndFeel);
    combo.setTooltip (tooltip);
}


// The pattern's length rounded up to whole bars, the grid a loop snaps to.
double beatsToSnapTo (const NotePattern& pattern)
{
    // contentEndBeats wins over lengthBeats when it is positive, and four beats stand in for an
    // unknown bar. Content ending at beat 13 with four beats per bar gives ceil (13 / 4) * 4 = 16.
    // A pattern without any length gives 0, which the snapping takes as no grid.
    const double perBar = pattern.beatsPerBar > 0 ? pattern.beatsPerBar : 4.0;
    const double beats = pattern.contentEndBeats > 0.0 ? pattern.contentEndBeats : pattern.lengthBeats;
    return beats > 0.0 ? std::ceil (beats / perBar) * perBar : 0.0;
}
} // namespace

VariationsPanel::VariationsPanel (std::shared_ptr<VariationsHost> host, VariationResultsHost& resultsHostToUse,
                                  double temperature)
    : resultsHost (resultsHostToUse),
      generation (std::move (host)),
      results (resultsHostToUse),
      dragSelectedButton (TRANS ("Drag Selected (0)"), StyledButton::subtle, "variations")
{
    // Both callbacks arrive on the message thread and stop once generation is destroyed, which
    // happens with this panel, so capturing this is enough.
    generation.onDelivered = [this] (const GenerationOutcome& outcome) { deliverGenerationResults (outcome); };
    generation.onPatternLoaded = [this] (const NotePattern& pattern) {
        // The argument dies when the callback returns, so the thumbnail is given the address of
        // the panel's own copy, and only after that copy has been filled.
        sourcePattern = pattern;
        sourceThumbnail.setPattern (&sourcePattern);
        refreshSourceMarkers();
    };

    addAndMakeVisible (sourceHeader);
    sourceHeader.onHeaderClicked = [this] {
        sourceCollapsed = ! sourceCollapsed;
        sourceHeader.collapsed = sourceCollapsed;
        updateHeaders();
        resized();
        repaint();
    };
    sourceHeader.onPlayClicked = [this] { toggleSourcePreview(); };

    addAndMakeVisible (sourceThumbnail);
    sourceThumbnail.snapPosition = [this] (double x) {
        // While the source plays, its edges fall on the beats of the clip as
        // the player measures it, so the loop matches what is heard.
        const double beats = sourcePreviewing && sourcePlayingBeats > 0.0 ? sourcePlayingBeats
                                                                          : beatsToSnapTo (sourcePattern);
        // Rounds to the nearest beat as a fraction of the clip: with 16 beats, x = 0.30 is beat
        // 4.8, which becomes 5 / 16 = 0.3125. Without a known length x passes through unchanged.
        return beats > 0.0 ? juce::jlimit (0.0, 1.0, std::round (beats * x) / beats) : x;
    };
    // A result used as source keeps its loop in this panel, and a running preview follows at once.
    // For a library file the range goes to the owner instead, and the thumbnail is set from the
    // stored region in refreshThumbnailLoopRegion. A recycled file that has vanished from disk
    // takes the second way.
    sourceThumbnail.onRangeSelected = [this] (double start, double end) {
        if (recycledSourcePath.isNotEmpty() && juce::File (recycledSourcePath).existsAsFile())
        {
            sourceLoopRegion = { start, end, true };
            sourceThumbnail.setSelectionRange (start, end, true);
            if (sourcePreviewing)
                resultsHost.setAuditionLoopRegion (start, end);
        }
        else if (onLoopRegionChanged)
            onLoopRegionChanged (start, end);
    };
    sourceThumbnail.onSelectionCleared = [this] {
        if (recycledSourcePath.isNotEmpty() && juce::File (recycledSourcePath).existsAsFile())
        {
            // The same split as for a new range; here the full span with the flag off stands for
            // no loop.
            sourceLoopRegion = {};
            sourceThumbnail.setSelectionRange (0.0, 1.0, false);
            if (sourcePreviewing)
                resultsHost.resetAuditionLoopRegion();
        }
        else if (onLoopRegionCleared)
            onLoopRegionCleared();
    };

    addAndMakeVisible (methodsHeader);
    methodsHeader.onHeaderClicked = [this] {
        methodsCollapsed = ! methodsCollapsed;
        methodsHeader.collapsed = methodsCollapsed;
        // Whether parameter rows show depends on methodsCollapsed, so the states are refreshed
        // before the layout is.
        updateGenerateState();
        resized();
        repaint();
    };

    methodsViewport.setScrollBarsShown (true, false);
    // The false leaves ownership with the panel: methodArea is a member, and the viewport must not
    // delete it.
    methodsViewport.setViewedComponent (&methodArea, false);
    addAndMakeVisible (methodsViewport);

    // Both are added hidden; layoutParameterRows shows them when their row is in use.
    methodArea.addChildComponent (parameterStrip);
    methodArea.addChildComponent (aiBadge);
    const auto& methods = getVariationMethods();
    for (size_t i = 0; i < methods.size(); ++i)
    {
        auto pill = std::make_unique<PillToggle> (TRANS (methods[i].label), PillToggle::chip);
        if (methods[i].isAi)
            pill->showAiBadge();
        if (*methods[i].tooltip != 0)
            pill->setTooltip (TRANS (methods[i].tooltip));
        // The captured index is valid for the table, the pills and choice.selected alike, which
        // all share one order.
        pill->onToggle = [this, i] (bool on) {
            if (on && i < methodUnavailable.size() && methodUnavailable[i].isNotEmpty())
            {
                // Not offered: the press says why instead of choosing it.
                methodPills[i]->setOn (false, false);
                // The reason stays until the next updateGenerateState writes the choice summary
                // over it.
                summaryLabel.setText (getMethodDisplayName (getVariationMethods()[i].id) + ": " + methodUnavailable[i],
                                      juce::dontSendNotification);
                return;
            }
            // The choice changes first, then the controls that depend on it, then the layout, as
            // the method may add or remove a parameter row.
            choice.selected[i] = on;
            updateGenerateState();
            resized();
        };
        methodArea.addAndMakeVisible (*pill);
        methodPills.push_back (std::move (pill));
    }
    // Needs its full size before the refresh, which indexes it for each pill. The entries start
    // empty, meaning available, so at first only methods that cannot run count as changed.
    methodUnavailable.resize (methodPills.size());
    refreshMethodAvailability();

    styleLabel (shrinkLabel, TRANS ("Shrink / Expand"), orange, true);
    styleLabel (motifLabel, TRANS ("Motif Extractor"), orange, true);
    styleLabel (mirrorLabel, TRANS ("Mirror"), orange, true);
    styleLabel (axisLabel, TRANS ("Pitch axis"), orange, true);
    styleLabel (drumNote, TRANS ("Drum tracks keep their pitches."), grey, false);
    styleLabel (creativityLabel, TRANS ("Creativity"), gold, false);

    int id = 1;
    // Ids start at 1 because a JUCE combo box uses 0 for no selection, which makes 5 the "1.25x"
    // entry. The item's text itself goes into the request, so translating it would change what the
    // generators receive.
    for (auto* factor : { "0.1x", "0.25x", "0.5x", "0.75x", "1.25x", "1.5x", "2.0x", "3.0x", "4.0x" })
        shrinkCombo.addItem (factor, id++);
    shrinkCombo.setSelectedId (5, juce::dontSendNotification);
    styleCombo (shrinkCombo, comboLookAndFeel, TRANS ("Time-shrink/stretch factor for the Shrink variation"));
    // Only the id matters to a run: motifArrangementForId turns 1 to 4 into a song form, so the
    // order of these texts must match it.
    motifCombo.addItemList ({ TRANS ("Repeat"), TRANS ("Alternate"), TRANS ("Call & Response"), TRANS ("Build") }, 1);
    motifCombo.setSelectedId (1, juce::dontSendNotification);
    styleCombo (motifCombo, comboLookAndFeel, TRANS ("Song form for the Motif Extractor variation"));
    // The ids of this list and of the scale list go to buildMirrorParams, so a new entry or
    // another order has to be matched there.
    axisCombo.addItemList ({ TRANS ("Range center"), TRANS ("Key root"), TRANS ("First note") }, 1);
    axisCombo.setSelectedId (1, juce::dontSendNotification);
    styleCombo (axisCombo, comboLookAndFeel, TRANS ("The note the pitches are flipped around"));
    scaleCombo.addItemList ({ TRANS ("In key"), TRANS ("Chromatic") }, 1);
    scaleCombo.setSelectedId (1, juce::dontSendNotification);
    styleCombo (scaleCombo, comboLookAndFeel, TRANS ("In key keeps the result on notes the file already uses"));

    const char* const mirrorNames[] = { "Flip pitches", "Backwards", "Flip + backwards" };
    const char* const mirrorTips[] = { "Flip the pitches around the chosen axis", "Play the notes in reverse order",
                                       "Flip the pitches and reverse the order" };
    // The index follows MirrorMode and choice.mirrorModes. The modes are independent: pressing one
    // does not release the others, and by default only the first is on.
    for (size_t i = 0; i < 3; ++i)
    {
        auto pill = std::make_unique<PillToggle> (TRANS (mirrorNames[i]), PillToggle::chip);
        pill->setTooltip (TRANS (mirrorTips[i]));
        pill->setOn (choice.mirrorModes[i], false);
        pill->onToggle = [this, i] (bool on) {
            choice.mirrorModes[i] = on;
            updateGenerateState();
            resized();
        };
        mirrorPills.push_back (std::move (pill));
    }

    creativitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    creativitySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    creativitySlider.setRange (0.5, 1.5, 0.05);
    // The stored value is clamped to the slider's range, so 2.0 starts at 1.5, and setting it does
    // not write the setting back.
    creativitySlider.setValue (juce::jlimit (0.5, 1.5, temperature), juce::dontSendNotification);
    creativitySlider.setColour (juce::Slider::thumbColourId, gold);
    creativitySlider.setColour (juce::Slider::trackColourId, gold);
    creativitySlider.setColour (juce::Slider::backgroundColourId, comboBackground);
    creativitySlider.setTooltip (
        TRANS ("AI Creativity: Lower values (0.5) = conservative, Higher values (1.5) = creative"));
    // The setting is written once a drag ends, or at once for keys and double-clicks.
    creativitySlider.onDragEnd = [this] {
        if (onTemperatureChanged)
            onTemperatureChanged (creativitySlider.getValue());
    };
    creativitySlider.onValueChange = [this] {
        if (! creativitySlider.isMouseButtonDown() && onTemperatureChanged)
            onTemperatureChanged (creativitySlider.getValue());
    };

    // These start hidden as well; updateGenerateState shows a row's controls together.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &shrinkLabel, &shrinkCombo, &motifLabel, &motifCombo, &mirrorLabel, &axisLabel, &axisCombo,
             &scaleCombo, &drumNote, &creativityLabel, &creativitySlider })
        methodArea.addChildComponent (*c);
    for (auto& pill : mirrorPills)
        methodArea.addChildComponent (*pill);

    styleLabel (amountLabel, TRANS ("Amount"), grey, false);
    addAndMakeVisible (amountLabel);
    for (int value : { 2, 4, 6, 8 })
    {
        auto button = std::make_unique<StyledButton> (juce::String (value), StyledButton::secondary);
        button->setTooltip (TRANS ("Number of variations to generate"));
        button->onClick = [this, value] { setAmount (value); };
        addAndMakeVisible (*button);
        amountButtons.push_back (std::move (button));
    }
    // Comes after the loop because it marks the matching button, and also runs updateGenerateState
    // for the first time with the amount buttons in place.
    setAmount (4);

    generateButton.onClick = [this] { startGeneration(); };
    addAndMakeVisible (generateButton);

    styleLabel (summaryLabel, {}, grey, false);
    styleLabel (resultsTitle, TRANS ("Generated Variations"), juce::Colour (0xffe8e8e8), true, 13.0f);
    styleLabel (filesCreatedLabel, formatFilesCreated (0), grey, false);
    filesCreatedLabel.setJustificationType (juce::Justification::centredRight);
    styleLabel (runSummaryLabel, {}, grey, false);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &summaryLabel, &resultsTitle,
                                                                         &filesCreatedLabel, &runSummaryLabel })
        addAndMakeVisible (*c);

    cardsButton.setButtonText (TRANS ("Cards"));
    cardsButton.setTooltip (TRANS ("Cards"));
    cardsButton.onClick = [this] { setResultViewMode (VariationResultsList::ViewMode::cards); };
    listButton.setButtonText (TRANS ("List"));
    listButton.setTooltip (TRANS ("List"));
    listButton.onClick = [this] { setResultViewMode (VariationResultsList::ViewMode::list); };
    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this] {
        const auto page = HelpPages::buildVariationsHelpPage();
        helpCard.setContent (page.title, page.intro, page.paragraphs);
        helpCard.show();
        resized();
    };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &cardsButton, &listButton, &helpButton })
        addAndMakeVisible (*c);

    resultsViewport.setScrollBarsShown (true, false);
    // As with the method area, the viewport does not own the list.
    resultsViewport.setViewedComponent (&results, false);
    addAndMakeVisible (resultsViewport);
    results.onSummary = [this] (const juce::String& text) { summaryLabel.setText (text, juce::dontSendNotification); };
    results.onUseAsSource = [this] (const juce::String& path) { useResultAsSource (path); };
    results.onSelectionChanged = [this] { updateSelectionButtons(); };
    results.onSentToStack = [this] {
        if (onSentToStack)
            onSentToStack();
    };
    results.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                       const ThumbLoopAccessor& accessor) {
        if (onOpenDetailRoll)
            onOpenDetailRoll (pattern, file, name, accessor);
    };
    results.setViewMode (VariationResultsList::ViewMode::list);

    selectAllButton.setButtonText (TRANS ("Select All"));
    selectAllButton.setTooltip (TRANS ("Select or unselect all variations"));
    selectAllButton.onClick = [this] {
        results.toggleSelectAll();
        // Cards ticked one by one leave the text alone; only this button turns it.
        selectAllButton.setButtonText (results.isEverythingSelected() ? TRANS ("Unselect All") : TRANS ("Select All"));
        updateSelectionButtons();
    };
    saveSelectedButton.setTooltip (TRANS ("Save the selected variations to your library"));
    saveSelectedButton.onClick = [this] { results.saveSelectedResults(); };
    saveAllButton.setButtonText (TRANS ("Save All"));
    saveAllButton.setTooltip (TRANS ("Save all variations to your library"));
    saveAllButton.onClick = [this] { results.saveAllResults(); };
    dragSelectedButton.setTooltip (TRANS ("Drag the selected variations to your DAW or desktop"));
    dragSelectedButton.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // Asked for when a drag begins, so the files match what is ticked at that moment.
    dragSelectedButton.getFilesToDrag = [this] { return results.collectDragFiles(); };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &selectAllButton, &saveSelectedButton,
                                                                         &saveAllButton, &dragSelectedButton })
        addAndMakeVisible (*c);

    // Added after its siblings, so it lies in front of them once shown.
    addChildComponent (helpCard);

    // These read the controls built above, so they close the constructor and bring texts, accents
    // and enabled states in line with the starting choice.
    updateViewModeButtons();
    refreshSourceMarkers();
    updateGenerateState();
    updateHeaders();
    updateSelectionButtons();
}

VariationsPanel::~VariationsPanel()
{
    // VariationGeneration raises its closed flag and the stop flag, never waits.
    results.clearResults();
    stopSourcePreview();
    // The combos let go of comboLookAndFeel while both are still alive, whatever order the members
    // are destroyed in.
    for (auto* combo : { &shrinkCombo, &motifCombo, &axisCombo, &scaleCombo })
        combo->setLookAndFeel (nullptr);
}

juce::String VariationsPanel::getSourcePath() const
{
    return hasSource() ? source.filePath : juce::String();
}

juce::String VariationsPanel::getEffectiveSourcePath() const
{
    // A recycled result comes before the library file. Nothing here checks that the path exists,
    // so callers that open or play it test the file themselves.
    return recycledSourcePath.isNotEmpty() ? recycledSourcePath : getSourcePath();
}

void VariationsPanel::setSourceFile (const CorvaneDatabase::FileRecord& record, const juce::String& classification)
{
    // The same file announced again only refreshes its facts, such as a newly found tempo or key.
    // The cards, a preview, a recycled source and a run in flight all stay. Id and path must both
    // match, so a file that has moved counts as a new source.
    if (hasSource() && record.found && record.id == source.id && record.filePath == source.filePath)
    {
        source = record;
        sourceClassification = classification;
        results.setSourceRoles (classification);
        results.setSourceTempoAndKey (record.tempo, record.key);
        updateHeaders();
        return;
    }

    // Stopped while the old source is still in place, because stopping also refreshes the markers
    // from the current path.
    stopSourcePreview();
    results.stopPreview();
    sourceClassification = classification;
    results.setSourceRoles (classification);
    results.setSourceTempoAndKey (record.tempo, record.key);
    source = record;
    // Has to be empty before refreshThumbnailLoopRegion below, which returns early while a
    // recycled file exists and would leave the old loop showing.
    recycledSourcePath.clear();
    // A run for the old source will now deliver nothing, so generating is lowered here; otherwise
    // the button would keep its "Generating..." text.
    generation.invalidate();
    generating = false;

    sourcePattern = {};
    sourceThumbnail.setPattern (nullptr);
    refreshThumbnailLoopRegion();
    sourceThumbnail.setTexts (record.found ? record.filePath : juce::String(),
                              record.found ? juce::File::createLegalFileName (juce::File (record.filePath).getFileName())
                                           : juce::String());
    resetResults();
    // Follows the reset of generating, and also puts the choice summary back in place of any
    // message about the old results.
    updateGenerateState();
    if (record.found)
        startSourcePatternLoad();
    refreshSourceMarkers();
    updateHeaders();
}

void VariationsPanel::clearSource()
{
    stopSourcePreview();
    source = {};
    sourceClassification.clear();
    results.setSourceRoles ({});
    results.setSourceTempoAndKey (0, {});
    recycledSourcePath.clear();
    generation.invalidate();
    generating = false;
    // A load put off while the panel was hidden goes with its source.
    pendingPatternLoad = false;
    sourcePattern = {};
    sourceThumbnail.setPattern (nullptr);
    sourceLoopRegion = {};
    sourceThumbnail.setSelectionRange (0.0, 1.0, false);
    sourceThumbnail.setTexts ({}, {});
    resetResults();
    refreshSourceMarkers();
    updateGenerateState();
    updateHeaders();
}

void VariationsPanel::resetResults()
{
    results.clearResults();
    results.setSourcePath ({});
    filesCreatedLabel.setText (formatFilesCreated (0), juce::dontSendNotification);
    runSummaryLabel.setText ({}, juce::dontSendNotification);
    updateSelectionButtons();
    // Without cards hasCards is false and the list's height differs, so the layout is worked out
    // again.
    resized();
}

void VariationsPanel::startSourcePatternLoad()
{
    if (! hasSource())
        return;
    // A hidden panel does not read the file yet. The flag remembers that a load is due, and the
    // path is taken from source when it finally starts, so choosing several files while hidden
    // loads just the last one.
    if (! isShowing())
    {
        pendingPatternLoad = true;
        return;
    }
    pendingPatternLoad = false;
    generation.loadPattern (source.filePath);
}

void VariationsPanel::retryPendingPatternLoad()
{
    // Harmless to call at any time: without a pending load, or while still hidden, it does
    // nothing.
    if (pendingPatternLoad && isShowing())
        startSourcePatternLoad();
}

void VariationsPanel::visibilityChanged()
{
    // Shown again (its drawer tab chosen): models added or removed meanwhile count.
    if (isVisible())
        refreshMethodAvailability();
    // isVisible is this component's own flag, while isShowing also needs its parents to be
    // visible. The panel can therefore be visible and still have to wait with its load.
    if (! isShowing())
        helpCard.dismiss();
    else
        retryPendingPatternLoad();
}

// Compares each method's reason with the one kept from the last call and touches just the pills
// where it differs, so the user's other choices survive a refresh.
void VariationsPanel::refreshMethodAvailability()
{
    const auto& methods = getVariationMethods();
    bool changed = false;
    for (size_t i = 0; i < methodPills.size() && i < methods.size(); ++i)
    {
        // Only AI methods are asked about; the others get an empty reason and so count as
        // available.
        const auto reason = methods[i].isAi ? generation.methodUnavailableReason (methods[i].id) : juce::String();
        if (reason == methodUnavailable[i])
            continue;
        methodUnavailable[i] = reason;
        changed = true;
        auto& pill = *methodPills[i];
        const auto tooltip = *methods[i].tooltip != 0 ? TRANS (methods[i].tooltip) : juce::String();
        // A method that can run again is offered again, but stays unselected until the user
        // presses it.
        if (reason.isEmpty())
        {
            pill.setAlpha (1.0f);
            pill.setTooltip (tooltip);
            continue;
        }
        // A method that cannot run is not offered: chosen, it would only
        // give an empty run. It stays pressable (a disabled button shows no
        // tooltip), dimmed, and a press says why.
        choice.selected[i] = false;
        pill.setOn (false, false);
        pill.setAlpha (unavailableMethodAlpha);
        // The reason is put in after the translation, so a translated text may place it anywhere.
        // The usual tooltip follows on a line of its own.
        pill.setTooltip (TRANS ("Not available: {reason}").replace ("{reason}", reason)
                         + (tooltip.isNotEmpty() ? "\n" + tooltip : juce::String()));
    }
    if (changed)
    {
        // A method taken out of the choice changes the estimate and the selected count, and may
        // take its parameter row away.
        updateGenerateState();
        updateHeaders();
        resized();
    }
}

void VariationsPanel::refreshThumbnailLoopRegion()
{
    // The loop of a recycled result exists nowhere but in sourceLoopRegion, so a stored region
    // must not replace it.
    if (recycledSourcePath.isNotEmpty() && juce::File (recycledSourcePath).existsAsFile())
        return;
    // Reset first, so that a file with no stored region does not inherit the previous file's loop.
    sourceLoopRegion = {};
    if (getStoredLoopRegion && hasSource() && source.filePath.isNotEmpty())
        if (auto region = getStoredLoopRegion (source.filePath))
            sourceLoopRegion = { region->start, region->end, true };
    sourceThumbnail.setSelectionRange (sourceLoopRegion.start, sourceLoopRegion.end, sourceLoopRegion.enabled);
}

// Brings the source's play button, playhead and gutter markers in line with the preview state and
// the file on disk. Call it after either has changed.
void VariationsPanel::refreshSourceMarkers()
{
    sourceHeader.setPlaying (sourcePreviewing);
    if (sourceThumbnail.getGutter().isPlaying() != sourcePreviewing)
        sourceThumbnail.getGutter().setPlaying (sourcePreviewing);
    if (! sourcePreviewing)
        sourceThumbnail.setPlayhead (-1.0f, 0.0);
    // The disk is asked at each refresh, so a source deleted meanwhile loses its actions the next
    // time this runs.
    const bool playable = hasSource() && juce::File (getEffectiveSourcePath()).existsAsFile();
    sourceHeader.getPlayButton().setEnabled (playable);

    // enabled is a plain value fixed when a marker is built, so both markers are built anew rather
    // than updated.
    ThumbnailGutter::Marker expand;
    expand.id = "expand";
    expand.description = TRANS ("Open detailed piano roll");
    expand.enabled = playable;
    expand.onClick = [this] {
        // The marker depends on the file alone, so it can be pressed before the pattern has loaded
        // or when the file has no notes; the press then does nothing.
        if (! onOpenDetailRoll || sourcePattern.notes.empty())
            return;
        const juce::File file (getEffectiveSourcePath());
        onOpenDetailRoll (sourcePattern, file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {});
    };
    ThumbnailGutter::Marker drag;
    drag.id = "drag";
    drag.description = TRANS ("Drag MIDI file to DAW or desktop");
    drag.enabled = playable;
    drag.onDrag = [this] { sourceThumbnail.startDragExport(); };
    sourceThumbnail.setGutterMarkers ({ expand, drag });
}

void VariationsPanel::updateHeaders()
{
    const auto effective = getEffectiveSourcePath();
    if (hasSource() && effective.isNotEmpty())
    {
        juce::String title;
        // The title names the file that a run would vary, but the text after it still describes
        // the library record, also while a recycled result is the source.
        if (recycledSourcePath.isNotEmpty())
            title = juce::File (recycledSourcePath).getFileName();
        else
            title = source.fileName.isNotEmpty() ? source.fileName : juce::File (source.filePath).getFileName();
        sourceHeader.setTexts (title, juce::String::fromUTF8 (" \xc2\xb7 ") + describeSourceFile (source));
    }
    else
        sourceHeader.setTexts (TRANS ("No file selected"), {});

    methodsHeader.setTexts (TRANS ("Variation methods"), juce::String::fromUTF8 (" \xc2\xb7 ")
                                                             + juce::String (countSelectedMethods (choice)) + " "
                                                             + TRANS ("selected"));
    sourceHeader.getPlayButton().setEnabled (juce::File (effective).existsAsFile());
}

void VariationsPanel::updateGenerateState()
{
    // The rules live in computeControlStates and are just applied here. resized asks the same
    // function with the same inputs, so the rows shown agree with the space reserved for them.
    const auto states = computeControlStates (choice, generating, hasSource(), ! methodsCollapsed);
    // Replaces whatever the line said, so a message that should stay must be set after this call.
    summaryLabel.setText (describeChoice (choice), juce::dontSendNotification);
    generateButton.setButtonText (generating ? TRANS ("Generating...") : TRANS ("Generate").toUpperCase());
    generateButton.setEnabled (states.generateEnabled);
    for (auto& button : amountButtons)
        button->setEnabled (states.amountEnabled);
    shrinkCombo.setEnabled (states.shrinkEnabled);
    motifCombo.setEnabled (states.motifEnabled);
    for (auto& pill : mirrorPills)
        pill->setEnabled (states.mirrorModesEnabled);
    axisCombo.setEnabled (states.axisEnabled);
    scaleCombo.setEnabled (states.axisEnabled);
    creativityLabel.setEnabled (states.creativityEnabled);
    creativitySlider.setEnabled (states.creativityEnabled);

    shrinkLabel.setVisible (states.shrinkRow);
    shrinkCombo.setVisible (states.shrinkRow);
    motifLabel.setVisible (states.motifRow);
    motifCombo.setVisible (states.motifRow);
    mirrorLabel.setVisible (states.mirrorRow);
    for (auto& pill : mirrorPills)
        pill->setVisible (states.mirrorRow);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &axisLabel, &axisCombo, &scaleCombo, &drumNote })
        c->setVisible (states.pitchAxisRow);
    creativityLabel.setVisible (states.creativityRow);
    creativitySlider.setVisible (states.creativityRow);
    // The methods header shows how many are selected, which may just have changed.
    updateHeaders();
}

void VariationsPanel::setAmount (int newAmount)
{
    choice.amount = newAmount;
    // The accent goes to the button whose text equals the amount, so an amount without a button
    // would leave all four plain.
    for (size_t i = 0; i < amountButtons.size(); ++i)
        amountButtons[i]->setAccent (amountButtons[i]->getButtonText() == juce::String (newAmount));
    updateGenerateState();
}

void VariationsPanel::updateSelectionButtons()
{
    const int selected = results.getNumSelected();
    const bool any = results.getNumCards() > 0;
    const auto saveText = TRANS ("Save Selected") + " (" + juce::String (selected) + ")";
    // A longer count may need another row for the buttons' whole texts.
    const bool textChanged = saveText != saveSelectedButton.getButtonText();
    saveSelectedButton.setButtonText (saveText);
    dragSelectedButton.setButtonText (TRANS ("Drag Selected") + " (" + juce::String (selected) + ")");
    // Runs after both texts are set, because the layout measures the buttons by their whole texts.
    // Going from 9 to 10 selected changes the widths, while an unchanged count costs no layout.
    if (textChanged)
        resized();
    saveSelectedButton.setEnabled (selected > 0);
    dragSelectedButton.setEnabled (selected > 0);
    saveAllButton.setEnabled (any);
    selectAllButton.setEnabled (any);
}

void VariationsPanel::updateViewModeButtons()
{
    const bool cardsView = results.getViewMode() == VariationResultsList::ViewMode::cards;
    cardsButton.setAccent (cardsView);
    listButton.setAccent (! cardsView);
}

void VariationsPanel::setResultViewMode (VariationResultsList::ViewMode mode)
{
    if (mode == results.getViewMode())
        return;
    results.setViewMode (mode);
    updateViewModeButtons();
    // The layout takes the view mode as an input, and the list is measured again for it.
    resized();
}

void VariationsPanel::startGeneration()
{
    // The button's state was worked out from the choice, the running flag and the source, so
    // testing it applies the same conditions to a call that did not come from a click.
    if (! generateButton.isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled()))
        return;
    const auto ids = getSelectedAlgorithmIds (choice);
    if (ids.isEmpty())
        return;

    generating = true;
    // Noted at the press, because the run summary compares the result with what was asked for
    // then, not with what the choice says at delivery.
    lastRunMethodCount = ids.size();
    lastRunExpectedCount = estimateOutputCount (choice);
    updateGenerateState();
    // The earlier results stay until this run has some of its own: a run
    // that fails must not take them away.
    results.stopPreview();

    VariationRunRequest request;
    request.sourcePath = getEffectiveSourcePath();
    request.algorithmIds = ids;
    // An amount of 0 or less would ask for nothing, so it falls back to 4.
    request.count = choice.amount > 0 ? choice.amount : 4;
    request.expansionFactor = shrinkCombo.getText();
    request.arrangement = motifArrangementForId (motifCombo.getSelectedId());
    request.temperature = creativitySlider.getValue();
    // The key comes from the library record, also when a recycled result is being varied.
    request.mirrorParams = buildMirrorParams (choice, axisCombo.getSelectedId(), scaleCombo.getSelectedId(),
                                              hasSource() ? source.key : juce::String());
    // The request carries its own values, so moving a control later does not reach the running
    // job.
    generation.start (std::move (request));
}

void VariationsPanel::deliverGenerationResults (const GenerationOutcome& outcome)
{
    // All three conditions are needed: no files, a reason to show and earlier cards to keep. An
    // empty run that reports no problem goes on below and clears the list.
    if (outcome.files.empty() && ! outcome.problems.isEmpty() && results.getNumCards() > 0)
    {
        // A failed run keeps what the last one made; only the reason is new.
        generating = false;
        updateGenerateState();
        summaryLabel.setText (outcome.problems.joinIntoString ("; "), juce::dontSendNotification);
        return;
    }
    results.clearResults();
    const auto sourcePath = getEffectiveSourcePath();
    for (const auto& file : outcome.files)
    {
        VariationCardResult result;
        result.path = file.path;
        result.fileName = juce::File (file.path).getFileName();
        result.methodName = getMethodDisplayName (file.algorithmId);
        result.label = file.label;
        result.saveName = variationSaveName (sourcePath, file.algorithmId, file.label);
        result.algorithmId = file.algorithmId;
        result.pattern = file.pattern;
        results.addResult (std::move (result));
    }
    // An empty path here means that the library file, not one of the results, is the source.
    results.setSourcePath (recycledSourcePath);

    // Counted from the cards, so both texts agree with what the list shows.
    const int count = results.getNumCards();
    filesCreatedLabel.setText (formatFilesCreated (count), juce::dontSendNotification);
    runSummaryLabel.setText (formatRunSummary (count, lastRunMethodCount, lastRunExpectedCount),
                             juce::dontSendNotification);
    // Lowered before the update, which would otherwise write "Generating..." again.
    generating = false;
    updateGenerateState();
    // Why a method gave nothing (missing model files) replaces the choice summary.
    if (! outcome.problems.isEmpty())
        summaryLabel.setText (outcome.problems.joinIntoString ("; "), juce::dontSendNotification);
    // The text does not follow the cards by itself, so an "Unselect All" left from the earlier
    // results is turned back here.
    selectAllButton.setButtonText (TRANS ("Select All"));
    updateSelectionButtons();
    resized();
}

void VariationsPanel::toggleSourcePreview()
{
    if (sourcePreviewing)
    {
        stopSourcePreview();
        return;
    }
    const auto path = getEffectiveSourcePath();
    if (! hasSource() || ! juce::File (path).existsAsFile())
        return;
    // A card's preview ends first. The stored loop is then read again, so the preview starts with
    // the region as it is now.
    results.stopPreview();
    refreshThumbnailLoopRegion();
    resultsHost.auditionResult (path, sourceLoopRegion, true);
    sourcePreviewing = true;
    // The player's reports may lag behind this call. Until one names the source's path,
    // updatePreviewPlayback takes silence as not started yet instead of as the end.
    sourcePreviewStarted = false;
    sourcePlayingBeats = 0.0;
    refreshSourceMarkers();
}

void VariationsPanel::stopSourcePreview()
{
    // Without this test the call would also stop a result's playback, as both go through
    // resultsHost.
    if (! sourcePreviewing)
        return;
    // Lowered before the host is told, so a report that comes in meanwhile is no longer taken for
    // the source's.
    sourcePreviewing = false;
    sourcePlayingBeats = 0.0;
    resultsHost.stopPlayback();
    refreshSourceMarkers();
}

void VariationsPanel::updatePreviewPlayback (bool playing, const juce::String& playingPath, float fraction,
                                             double beats)
{
    if (sourcePreviewing)
    {
        // Playing alone is not enough: the same report also covers the cards, so the path must
        // match too.
        const bool ours = playing && playingPath == getEffectiveSourcePath();
        if (ours)
        {
            sourcePreviewStarted = true;
            sourcePlayingBeats = beats;
            sourceThumbnail.setPlayhead (fraction, beats);
        }
        else if (sourcePreviewStarted)
        {
            // The source has ended or another file took over. The host is not told to stop, since
            // what plays now may be a card.
            sourcePreviewing = false;
            sourcePlayingBeats = 0.0;
            refreshSourceMarkers();
        }
    }
    results.updatePreviewPlayback (playing, playingPath, fraction, beats);
}

void VariationsPanel::useResultAsSource (const juce::String& path)
{
    // A result can stand in for a library source but not replace a missing one, as the record is
    // still needed for the key and the header.
    if (! hasSource() || ! juce::File (path).existsAsFile())
        return;
    // Called while the old source is still in place.
    if (onBeforeUseAsSource)
        onBeforeUseAsSource();
    stopSourcePreview();
    recycledSourcePath = path;
    results.setSourcePath (path);
    // Must come before loadPattern, which captures the raised counter. Unlike invalidate, it
    // leaves a run in flight alone, and the cards stay as well.
    generation.dropPatternLoads();
    sourcePattern = {};
    sourceThumbnail.setPattern (nullptr);
    // The new file starts without a loop; the old region was measured on another clip.
    sourceLoopRegion = {};
    sourceThumbnail.setSelectionRange (0.0, 1.0, false);
    sourceThumbnail.setTexts (path, juce::File (path).getFileName());
    generation.loadPattern (path); // a result is loaded whether or not the panel shows
    refreshSourceMarkers();
    updateHeaders();
}

void VariationsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (outline);
    g.drawRect (getLocalBounds(), 1);
}

void VariationsPanel::layoutParameterRows (const VariationsLayout& layout, const VariationControlStates& states)
{
    parameterStrip.setBounds (layout.parameterStrip);
    parameterStrip.setVisible (states.strip);
    aiBadge.setVisible (states.creativityRow);
    // An empty strip has no rows to place, so the controls keep their former bounds.
    if (layout.parameterStrip.isEmpty())
        return;
    const bool compact = layout.compact;
    const int inner = compact ? 4 : 6;
    const int rowHeight = compact ? 19 : 22;
    const int rowGap = compact ? 2 : 5;
    auto area = layout.parameterStrip.reduced (inner);
    const int labelWidth = std::min (area.getWidth(), compact ? 105 : 132);

    // Rows are cut from the top in a fixed order, and a hidden one takes no space. At full size
    // the second row starts 22 + 5 = 27 px below the first, in compact size 19 + 2 = 21 px.
    auto nextRow = [&] {
        auto row = area.removeFromTop (rowHeight);
        area.removeFromTop (rowGap);
        return row;
    };
    // The row is taken by reference, so the next control in it starts where this one ends. A
    // narrow row gives a narrower control, down to no width at all.
    auto control = [&] (juce::Rectangle<int>& row, int maxWidth) {
        row.removeFromLeft (std::min (8, row.getWidth()));
        return row.removeFromLeft (std::min (row.getWidth(), maxWidth));
    };

    if (states.shrinkRow)
    {
        auto row = nextRow();
        shrinkLabel.setBounds (row.removeFromLeft (labelWidth));
        shrinkCombo.setBounds (control (row, compact ? 72 : 82));
    }
    if (states.motifRow)
    {
        auto row = nextRow();
        motifLabel.setBounds (row.removeFromLeft (labelWidth));
        motifCombo.setBounds (control (row, compact ? 110 : 150));
    }
    if (states.mirrorRow)
    {
        auto row = nextRow();
        mirrorLabel.setBounds (row.removeFromLeft (labelWidth));
        row.removeFromLeft (std::min (8, row.getWidth()));
        // The pills get their ideal widths in turn; once the row is used up, the later ones shrink
        // to nothing instead of wrapping.
        for (auto& pill : mirrorPills)
        {
            pill->setBounds (row.removeFromLeft (std::min (row.getWidth(), pill->getIdealWidth())));
            row.removeFromLeft (std::min (4, row.getWidth()));
        }
    }
    if (states.pitchAxisRow)
    {
        auto row = nextRow();
        axisLabel.setBounds (row.removeFromLeft (labelWidth));
        axisCombo.setBounds (control (row, compact ? 92 : 110));
        row.removeFromLeft (std::min (6, row.getWidth()));
        scaleCombo.setBounds (row.removeFromLeft (std::min (row.getWidth(), compact ? 84 : 100)));
        // The drum note takes a second row, so the pitch axis needs the height of two.
        drumNote.setBounds (nextRow());
    }
    if (states.creativityRow)
    {
        auto row = nextRow();
        aiBadge.setBounds (row.removeFromLeft (std::min (row.getWidth(), getAiBadgeWidth())));
        row.removeFromLeft (std::min (6, row.getWidth()));
        // Badge, gap and label together fill labelWidth, which lines the slider up with the other
        // rows' controls. With 132 px and a 30 px badge, 96 px remain for the text; the max stops
        // a wide badge from making that negative.
        creativityLabel.setBounds (row.removeFromLeft (std::max (0, std::min (row.getWidth(),
                                                                              labelWidth - aiBadge.getWidth() - 6))));
        creativitySlider.setBounds (row);
    }
}

// Gathers measured sizes and states into one input, lets computeVariationsLayout work out the
// rectangles, then hands them to the children. Any change to a button's text, the cards or the
// parameter rows needs this to run again.
void VariationsPanel::resized()
{
    const auto states = computeControlStates (choice, generating, hasSource(), ! methodsCollapsed);
    VariationsLayoutInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.sourceCollapsed = sourceCollapsed;
    input.methodsCollapsed = methodsCollapsed;
    for (auto& pill : methodPills)
        input.pillIdealWidths.push_back (pill->getIdealWidth());
    input.parameterRows = states.countParameterRows();
    input.hasCards = results.getNumCards() > 0;
    input.cardsView = results.getViewMode() == VariationResultsList::ViewMode::cards;
    input.scrollBarThickness = methodsViewport.getScrollBarThickness();
    // The 2 px are added to the measured text as spare room.
    auto labelWidth = [] (const juce::Label& label) { return labelTextWidth (label) + 2; };
    input.resultsTitleWidth = labelWidth (resultsTitle);
    input.filesCreatedWidth = labelWidth (filesCreatedLabel);
    input.cardsButtonWidth = cardsButton.getWidthForWholeText();
    input.listButtonWidth = listButton.getWidthForWholeText();
    input.bottomButtonWidths = { selectAllButton.getWidthForWholeText(), saveSelectedButton.getWidthForWholeText(),
                                 saveAllButton.getWidthForWholeText(), dragSelectedButton.getWidthForWholeText() };
    const auto layout = computeVariationsLayout (input);

    helpCard.setBounds (getLocalBounds());
    helpButton.setBounds (layout.helpButton);
    sourceHeader.setBounds (layout.sourceHeader);
    sourceThumbnail.setVisible (! sourceCollapsed);
    sourceThumbnail.setBounds (layout.sourceThumbnail);
    methodsHeader.setBounds (layout.methodsHeader);
    methodsViewport.setVisible (layout.methodsVisible);
    methodsViewport.setBounds (layout.methodsViewport);
    // The content may be taller than its viewport, which then scrolls it.
    methodArea.setSize (layout.methodsContentWidth, layout.methodsContentHeight);
    for (size_t i = 0; i < methodPills.size() && i < layout.pills.size(); ++i)
        methodPills[i]->setBounds (layout.pills[i]);
    layoutParameterRows (layout, states);

    amountLabel.setBounds (layout.amountLabel);
    for (size_t i = 0; i < amountButtons.size(); ++i)
        amountButtons[i]->setBounds (layout.amountButtons[i]);
    generateButton.setBounds (layout.generateButton);
    summaryLabel.setBounds (layout.summaryLabel);
    resultsTitle.setBounds (layout.resultsTitle);
    runSummaryLabel.setBounds (layout.runSummaryLabel);
    filesCreatedLabel.setBounds (layout.filesCreatedLabel);
    cardsButton.setBounds (layout.cardsButton);
    listButton.setBounds (layout.listButton);
    selectAllButton.setBounds (layout.selectAllButton);
    saveSelectedButton.setBounds (layout.saveSelectedButton);
    saveAllButton.setBounds (layout.saveAllButton);
    dragSelectedButton.setBounds (layout.dragSelectedButton);

    resultsViewport.setBounds (layout.resultsViewport);
    int w = std::max (0, layout.resultsViewport.getWidth());
    const int h = std::max (0, layout.resultsViewport.getHeight());
    // The height depends on the width, so it is measured at full width first. If that does not
    // fit, the scroll bar will take its share, and the list is measured again at the narrower
    // width: 400 px with an 8 px bar leaves 392.
    if (results.getContentHeight (w) > h)
        w = std::max (0, w - resultsViewport.getScrollBarThickness());
    // At least the viewport's height, so a short or empty list still fills the area.
    results.setSize (w, std::max (h, results.getContentHeight (w)));
}
