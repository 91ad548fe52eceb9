#include "ui/variations/split/SplitPanel.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/transform/PatternTransform.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/help/HelpPages.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int coalesceMs = 80;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

juce::String splitKeyOf (const juce::File& source, const SplitOptions& o)
{
    return source.getFullPathName() + "|" + juce::String ((int) o.mode) + "|" + juce::String (o.sourcePart) + "|"
         + juce::String (o.voiceCount) + "|" + juce::String (o.direction) + "|" + o.drumMap;
}

int textWidth (const juce::Font& font, const juce::String& text) { return juce::roundToInt (std::ceil (font.getStringWidthFloat (text))); }
} // namespace

NotePattern SplitHost::loadPartPattern (const juce::File& partFile)
{
    return loadNoteOverview (partFile);
}

SplitPanel::SplitPanel (SplitHost& h, const CorvaneSettings* s) : host (h), settings (s)
{
    if (settings != nullptr)
    {
        voiceCount = juce::jlimit (2, 5, BrowseSettings::getBrowseSplitVoiceCount (*settings));
        voiceOrder = SplitModeRules::voiceOrderFromText (BrowseSettings::getBrowseSplitVoiceDirection (*settings));
    }

    sourceHeader.setButtonText (TRANS ("Original MIDI File"));
    sourceHeader.onClick = [this] { setSourceCollapsed (! sourceCollapsed); };
    addAndMakeVisible (sourceHeader);
    sourcePattern.beatsPerBar = 4.0;
    sourceThumbnail.snapPosition = [this] (double x) { return snapToBeats (x); };
    sourceThumbnail.onRangeSelected = [this] (double start, double end)
    {
        if (onLoopSelectionChanged)
            onLoopSelectionChanged (start, end, true);
    };
    sourceThumbnail.onSelectionCleared = [this] { if (onLoopSelectionCleared) onLoopSelectionCleared(); };
    addAndMakeVisible (sourceThumbnail);
    addStyledLabel (*this, subtitleLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    // Wraps below its first line rather than squeezing the letters.
    subtitleLabel.setJustificationType (juce::Justification::topLeft);
    subtitleLabel.setMinimumHorizontalScale (1.0f);
    addStyledLabel (*this, splitModeLabel, TRANS ("Split mode"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::bold);
    addStyledLabel (*this, modeControlsLabel, TRANS ("Mode controls"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    splitModeLabel.setVisible (false);
    modeControlsLabel.setVisible (false);
    addStyledLabel (*this, sourcePartCaption, TRANS ("Source part"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::bold);
    addStyledLabel (*this, voicesCaption, TRANS ("Voices"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::bold);
    addStyledLabel (*this, orderCaption, TRANS ("Order"), juce::Colour (0xff8a8a8a), 11.0f, juce::Font::bold);
    addChildComponent (modeInfoButton);

    const char* orderNames[] { "Bottom Up", "Top Down", "Pitch Range" };
    for (int n = 1; n <= 3; ++n)
    {
        auto* button = voiceOrderButtons.add (new StyledButton (TRANS (orderNames[n - 1]), 1));
        button->setTooltip (TRANS ("Order in which voices are assigned: bottom-up, top-down, or by pitch range"));
        button->onClick = [this, n] { setVoiceOrder (n); };
        addChildComponent (button);
    }

    cardsButton.setButtonText (TRANS ("Cards"));
    listButton.setButtonText (TRANS ("List"));
    cardsButton.setTooltip (TRANS ("Cards"));
    listButton.setTooltip (TRANS ("List"));
    cardsButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        for (int i = 0; i < 4; ++i)
            p.addRoundedRectangle (r.getCentreX() - 6.0f + 6.8f * (float) (i % 2), r.getCentreY() - 6.0f + 6.8f * (float) (i / 2), 5.2f, 5.2f, 1.0f);
        return p;
    });
    listButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        for (int i = 0; i < 3; ++i)
        {
            const auto y = r.getCentreY() - 5.2f + 4.2f * (float) i;
            p.addRectangle (r.getCentreX() - 6.0f, y, 2.0f, 2.0f);
            p.addRectangle (r.getCentreX() - 2.5f, y, 8.5f, 2.0f);
        }
        return p;
    });
    cardsButton.onClick = [this] { setViewMode (0); };
    listButton.onClick = [this] { setViewMode (1); };
    addAndMakeVisible (cardsButton);
    addAndMakeVisible (listButton);

    addStyledLabel (*this, selectedLabel, {}, juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    deselectButton.setButtonText (TRANS ("Deselect"));
    deselectButton.setTooltip (TRANS ("Deselect all parts"));
    deselectButton.onClick = [this] { deselectAll(); };
    dragSelectedButton.setButtonText (TRANS ("Drag Selected"));
    dragSelectedButton.setTooltip (TRANS ("Drag the selected split parts to your DAW or desktop"));
    dragSelectedButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        for (int i = 0; i < 6; ++i)
            p.addRectangle (r.getCentreX() - 6.0f + 4.6f * (float) (i % 3), r.getCentreY() - 3.5f + 4.6f * (float) (i / 3), 2.8f, 2.8f);
        return p;
    });
    dragSelectedButton.getFilesToDrag = [this] { return collectDragFiles(); };
    sendSelectedButton.setButtonText (TRANS ("Send to MidiStack"));
    sendSelectedButton.setTooltip (TRANS ("Send the selected parts to one MidiStack column, one row each"));
    sendSelectedButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        // Four stacked rows with an arrow into them.
        juce::Path p;
        for (int i = 0; i < 4; ++i)
            p.addRectangle (r.getCentreX() - 1.0f, r.getCentreY() - 6.0f + 3.4f * (float) i, 7.0f, 2.0f);
        p.addTriangle (r.getCentreX() - 7.0f, r.getCentreY() - 3.5f, r.getCentreX() - 7.0f, r.getCentreY() + 3.5f,
                       r.getCentreX() - 2.5f, r.getCentreY());
        return p;
    });
    sendSelectedButton.onClick = [this] { sendSelectionToStack(); };
    addChildComponent (selectedLabel);
    addChildComponent (deselectButton);
    addChildComponent (dragSelectedButton);
    addChildComponent (sendSelectedButton);

    addStyledLabel (*this, titleLabel, TRANS ("No file selected"), juce::Colour (0xffe8e8e8), 13.0f, juce::Font::plain);
    addStyledLabel (*this, statusLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    statusLabel.setJustificationType (juce::Justification::centredRight);

    const char* tabNames[] { "By Channels", "By Drums", "By Voice" };
    for (int i = 0; i < 3; ++i)
    {
        auto* tab = modeTabs.add (new ModeTab (TRANS (tabNames[i])));
        tab->onClick = [this, i] { setMode (static_cast<SplitMode> (i)); };
        addAndMakeVisible (tab);
    }

    sourcePartBox.setLookAndFeel (&comboLookAndFeel);
    sourcePartBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
    sourcePartBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
    sourcePartBox.setTooltip (TRANS ("Choose which part of the source file to split"));
    sourcePartBox.onChange = [this] { setSourcePart (sourcePartBox.getSelectedId() - 1); };
    addChildComponent (sourcePartBox);
    modeTabs[0]->setTooltip (TRANS ("By Channels - every MIDI channel becomes its own part. Set output channels on each part."));

    for (int n = 2; n <= 5; ++n)
    {
        auto* button = voiceCountButtons.add (new juce::TextButton (juce::String (n)));
        button->setTooltip (TRANS ("Number of voices to split into"));
        button->onClick = [this, n] { setVoiceCount (n); };
        addChildComponent (button);
    }

    transformPill.onApplyChanged = [this] (bool) { rerenderCards(); };
    transformPill.onTransformClicked = [this] (SplitTransformPill::Transform t) { transformClicked (t); };
    transformPill.onLayoutChanged = [this] { resized(); };
    addAndMakeVisible (transformPill);

    resultsViewport.setViewedComponent (&resultsContent, false);
    resultsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (resultsViewport);
    resultsContent.listView = viewMode == 1;
    buildModeControls();
    buildPreviewControls();
    updateModeControls();
    updateSelectionUi();

    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this]
    {
        const auto page = HelpPages::buildSplitHelpPage();
        helpOverlay.setContent (page.title, page.intro, page.paragraphs);
        helpOverlay.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpOverlay);
}

SplitPanel::~SplitPanel()
{
    alive->dead = true;
    stopTimer();
    sourcePartBox.setLookAndFeel (nullptr);
    drumMapBox.setLookAndFeel (nullptr);
    workerPool.removeAllJobs (true, -1);
    clearPartCards();
}

void SplitPanel::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void SplitPanel::setSourceFile (const juce::File& file, const juce::String& displayName, const juce::String& summary)
{
    const bool sameFile = file != juce::File() && file == sourceFile;
    sourceFile = file;
    ++extractGeneration;
    ++partsGeneration;
    ++sourceRenderGeneration;
    sendAfterSplit = false;
    sourcePattern = {};
    sourcePattern.beatsPerBar = 4.0;
    shownSourcePattern = {};
    sourceThumbnail.setPattern (nullptr);
    refreshThumbnailLoopRegion();
    clearPartCards();
    if (! sameFile)
    {
        // The previews of the old source are no longer this panel's to show.
        playingCard = nullptr;
        playAll = false;
        seenPlaying = false;
        markSourcePreviewStopped();
        channelRemap.clear();
        sourceAnalysed = false;
        selectedParts.clear();
        sourcePart = 0;
        sourceParts.clear();
        sourcePartBox.clear (juce::dontSendNotification);
        updateModeControls();
    }

    if (sourceFile == juce::File())
    {
        stopTimer();
        extractPending = false;
        extractRequestedAt = 0.0;
        titleLabel.setText (TRANS ("No file selected"), juce::dontSendNotification);
        subtitleLabel.setText ({}, juce::dontSendNotification);
        sourceThumbnail.setTexts ({}, {});
        setStatus ({});
        return;
    }

    updateSourceGutterMarkers();
    titleLabel.setText (displayName.isNotEmpty() ? displayName : sourceFile.getFileName(), juce::dontSendNotification);
    subtitleLabel.setText (summary, juce::dontSendNotification);
    // Shown, the split follows at once, or when the running one ends.
    setStatus (isShowing() ? TRANS ("Pattern loading") : TRANS ("Select Split tab to extract"));
    sourceThumbnail.setTexts (sourceFile.getFullPathName(), titleLabel.getText());
    extractPending = true;
    scheduleExtraction();
}

void SplitPanel::setMode (SplitMode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    if (mode == SplitMode::byDrums)
        reloadDrumMapPresets();
    updateModeControls();
    resized();
    // Each mode has its own natural source part: the drum channel for By
    // Drums, the busiest part for By Voice.
    selectDefaultSourcePart();
    markSplitOutOfDate();
    repaint();
}

void SplitPanel::setVoiceCount (int count)
{
    voiceCount = juce::jlimit (2, 5, count);
    if (settings != nullptr)
        BrowseSettings::setBrowseSplitVoiceCount (*settings, voiceCount);
    updateVoiceButtons();
    markSplitOutOfDate();
}

void SplitPanel::setVoiceOrder (int order)
{
    voiceOrder = juce::jlimit (1, 3, order);
    if (settings != nullptr)
        BrowseSettings::setBrowseSplitVoiceDirection (*settings, SplitModeRules::voiceOrderText (voiceOrder));
    updateVoiceButtons();
    markSplitOutOfDate();
}

void SplitPanel::setSourcePart (int index)
{
    index = juce::jmax (0, index);
    if (index == sourcePart)
        return;
    sourcePart = index;
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    refreshInstrumentLabels();
    markSplitOutOfDate();
}

void SplitPanel::markSplitOutOfDate()
{
    extractPending = true;
    scheduleExtraction();
}

void SplitPanel::visibilityChanged()
{
    if (! isShowing() && helpOverlay.isVisible())
        helpOverlay.dismiss();
    refreshTransformPill();
    scheduleExtraction();
}

void SplitPanel::refreshTransformPill()
{
    if (! isShowing())
        return;
    const auto state = host.transformState();
    transformPill.setTransformStates (state.keyTarget, state.keyShiftOn, state.grooveOn, state.chordFitOn,
                                      state.noKeyWarning);
}

SplitOptions SplitPanel::currentOptions() const
{
    SplitOptions o;
    o.mode = mode;
    o.sourcePart = juce::jmax (0, sourcePart);
    o.voiceCount = juce::jmax (2, voiceCount);
    o.direction = juce::jlimit (0, 2, voiceOrder - 1);
    o.drumMap = getSelectedDrumMapFile();
    // Only channel parts move to other channels.
    if (mode == SplitMode::byChannels)
        o.remap = buildChannelRemapSpec();
    return o;
}

void SplitPanel::scheduleExtraction()
{
    if (! isShowing() || ! extractPending || extractRunning || sourceFile == juce::File())
        return;
    if (extractRequestedAt <= 0.0)
        extractRequestedAt = nowMs();
    setStatus (TRANS ("Splitting..."));
    // Later requests do not restart the timer: the split runs 80 ms after the
    // first change of a burst and takes every change made until then.
    if (! isTimerRunning())
        startTimer (coalesceMs);
}

void SplitPanel::timerCallback()
{
    stopTimer();
    runExtraction();
}

void SplitPanel::runExtraction()
{
    if (! isShowing() || ! extractPending || extractRunning || sourceFile == juce::File())
        return;

    extractPending = false;
    extractRunning = true;
    ++partsGeneration;
    clearPartCards();
    const auto generation = ++extractGeneration;
    setStatus (TRANS ("Pattern loading"));

    const bool analyse = ! sourceAnalysed;
    sourceAnalysed = true;
    const bool takeModeFromAnalysis = analyse && ! modeFromAnalysis;
    auto options = currentOptions();
    const auto requestedAt = extractRequestedAt;
    auto* splitHost = &host;
    auto file = sourceFile;
    auto flag = alive;

    workerPool.addJob ([this, splitHost, file, options, analyse, takeModeFromAnalysis, requestedAt, generation, flag]() mutable
    {
        SplitSourceAnalysis analysis;
        if (analyse)
        {
            analysis = splitHost->analyseSplitSource (file);
            if (takeModeFromAnalysis)
                options.mode = analysis.suggestedMode;
            options.sourcePart = SplitModeRules::defaultSourcePart (analysis.parts, options.mode);
        }
        const auto started = nowMs();
        auto result = splitHost->applySplit (file, options);
        const auto workMs = nowMs() - started;
        const auto waitedMs = requestedAt > 0.0 ? started - requestedAt : 0.0;
        auto key = splitKeyOf (file, options);

        juce::MessageManager::callAsync ([this, flag, generation, key, options, analyse, analysis = std::move (analysis),
                                          result = std::move (result), workMs, waitedMs]() mutable
        {
            if (flag->dead)
                return;
            if (analyse && generation == extractGeneration)
            {
                if (! modeFromAnalysis)
                {
                    modeFromAnalysis = true;
                    mode = options.mode;
                    updateModeControls();
                }
                sourcePart = options.sourcePart;
                sourceParts = analysis.parts;
                reloadSourceParts();
                sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
                updateModeControls();
            }
            finishExtraction (generation, key, std::move (result), analyse, std::move (analysis), workMs, waitedMs);
        });
    });
}

void SplitPanel::finishExtraction (int generation, juce::String key, SplitResult result, bool analysed,
                                   SplitSourceAnalysis analysis, double workMs, double waitedMs)
{
    juce::ignoreUnused (analysis);
    juce::Logger::writeToLog ("split: extracted " + juce::String ((int) result.parts.size()) + " parts, work "
                              + juce::String (juce::roundToInt (workMs)) + " ms, waited "
                              + juce::String (juce::roundToInt (waitedMs)) + " ms");
    extractRequestedAt = 0.0;
    extractRunning = false;

    if (generation != extractGeneration)
    {
        // A newer source was chosen while this split ran; its analysis is still due.
        if (analysed)
            sourceAnalysed = false;
        scheduleExtraction();
        return;
    }

    buildPartCards (result.parts, key == lastSplitKey);
    lastSplitKey = key;
    if (! result.parts.empty() && ! result.sourcePattern.notes.empty())
    {
        sourcePattern = std::move (result.sourcePattern);
        std::vector<juce::Colour> colours { juce::Colour (0xff6a6a6a) };
        for (const auto& part : result.parts)
            colours.push_back (getSplitPartColour (part.channel));
        sourceThumbnail.setTrackColours (colours);
        sourceThumbnail.setPattern (&sourcePattern);
        renderSourceLanes();
    }
    setStatus (result.parts.empty() ? TRANS ("No parts found")
                                    : juce::String ((int) result.parts.size()) + " " + TRANS ("parts extracted"));
    if (std::exchange (sendAfterSplit, false))
        sendSelectionToStack();
    // Options changed while the split ran: split again with them.
    scheduleExtraction();
}

void SplitPanel::buildPartCards (const std::vector<SplitPartRecord>& parts, bool sameKey)
{
    if (! sameKey || mutedParts.size() != parts.size())
    {
        mutedParts.assign (parts.size(), false);
        soloedParts.assign (parts.size(), false);
    }
    // The selection is kept by position when the part count stays the same.
    if (selectedParts.size() != parts.size())
        selectedParts.assign (parts.size(), false);
    channelRemap.resize (parts.size(), 0);
    clearPartCards();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        auto* card = cards.add (new SplitChannelCard (parts[i], mode));
        card->setListMode (viewMode == 1);
        card->setMuteSolo (mutedParts[i], soloedParts[i]);
        if (selectedParts[i])
            card->setSelected (true, true);
        card->onSelectToggle = [this, card, i]
        {
            card->setSelected (! card->isSelected(), true);
            selectedParts[i] = card->isSelected();
            updateSelectionUi();
        };
        bindCardPreview (*card);
        card->onSendToStack = [this, card] { sendCardToStack (*card); };
        card->onDragOut = [this, card] { dragCardOut (*card); };
        resultsContent.addAndMakeVisible (card);
    }
    for (auto* card : cards)
        renderCard (*card);
    refreshInstrumentLabels();
    refreshPartStates();
    updateSelectionUi();
    resized();
}

void SplitPanel::rerenderCards()
{
    renderSourceLanes();
    ++renderGeneration;
    for (auto* card : cards)
        renderCard (*card);
}

void SplitPanel::renderCard (SplitChannelCard& card)
{
    auto chain = makePartTransformChain (isDrumPart (card.getPart()));
    const juce::File file (card.getPart().path);
    auto* target = &card;
    auto flag = alive;
    const auto parts = partsGeneration;
    const auto render = renderGeneration;

    auto* splitHost = &host;
    workerPool.addJob ([this, splitHost, file, chain, target, parts, render, flag]
    {
        auto raw = splitHost->loadPartPattern (file);
        auto shown = applyTransformChainToPattern (raw, [&chain] (int) { return chain; });
        juce::MessageManager::callAsync ([this, flag, target, parts, render, raw = std::move (raw),
                                          shown = std::move (shown)]() mutable
        {
            // A card is known by its address; one that is no longer listed
            // was deleted while its load ran and is left alone.
            if (flag->dead || parts != partsGeneration || ! cards.contains (target))
                return;
            target->rawPattern = std::move (raw);
            if (render == renderGeneration)
            {
                target->setPattern (std::move (shown));
                return;
            }
            juce::Logger::writeToLog ("split: thumb loaded after redraw, redrawing card");
            renderCard (*target);
        });
    });
}

void SplitPanel::clearPartCards()
{
    // A card that goes must not leave its preview playing with no control
    // left to stop it.
    if (playingCard != nullptr || playAll)
        stopAllPreviews();
    playingCard = nullptr;
    cards.clear();
    resultsContent.setSize (0, 0);
    resultsViewport.repaint();
}

void SplitPanel::transformClicked (SplitTransformPill::Transform t)
{
    const auto on = ! transformPill.isSegmentOn ((int) t);
    // Switching a transform on is pointless while the parts ignore them.
    if (on && ! transformPill.isApplyOn())
        transformPill.setApplyOn (true);
    if (onTransformToggled)
        onTransformToggled (t, on);
    refreshTransformPill();
    rerenderCards();
}

void SplitPanel::setViewMode (int newViewMode)
{
    if (newViewMode == viewMode)
        return;
    viewMode = newViewMode;
    for (auto* card : cards)
        card->setListMode (viewMode == 1);
    resultsContent.listView = viewMode == 1;
    resultsContent.repaint();
    cardsButton.setAccent (viewMode == 0);
    listButton.setAccent (viewMode == 1);
    resized();
}

int SplitPanel::getNumSelected() const
{
    int n = 0;
    for (auto* card : cards)
        n += card->isSelected() ? 1 : 0;
    return n;
}

void SplitPanel::deselectAll()
{
    for (auto* card : cards)
        if (card->isSelected())
            card->setSelected (false, true);
    std::fill (selectedParts.begin(), selectedParts.end(), false);
    updateSelectionUi();
}

void SplitPanel::updateSelectionUi()
{
    const auto n = getNumSelected();
    selectedLabel.setText (TRANS ("Selected") + " (" + juce::String (n) + ")", juce::dontSendNotification);
    dragSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Drag Selected"));
    dragSelectedButton.setEnabled (n > 0);
    sendSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Send to MidiStack"));
    sendSelectedButton.setEnabled (n > 0);
    if ((n > 0) != selectionVisible)
    {
        selectionVisible = n > 0;
        resized();
    }
}

juce::StringArray SplitPanel::collectDragFiles()
{
    juce::StringArray files;
    for (auto* card : cards)
    {
        if (! card->isSelected() || card->getPart().path.isEmpty() || ! juce::File (card->getPart().path).existsAsFile())
            continue;
        // One part that cannot go out as it sounds stops the whole drag.
        const auto file = renderPartForDrag (*card);
        if (! file.has_value())
            return {};
        files.add (*file);
    }
    return files;
}

void SplitPanel::setSourceCollapsed (bool shouldBeCollapsed)
{
    sourceCollapsed = shouldBeCollapsed;
    resized();
    repaint();
}

double SplitPanel::snapToBeats (double x) const
{
    // Edges snap to whole beats of the source, rounded up to whole bars.
    const auto bar = sourcePattern.beatsPerBar > 0.0 ? sourcePattern.beatsPerBar : 4.0;
    const auto beats = std::ceil (sourcePattern.lengthBeats / bar) * bar;
    if (beats <= 0.0)
        return x;
    return juce::jlimit (0.0, 1.0, std::round (beats * x) / beats);
}

void SplitPanel::refreshThumbnailLoopRegion()
{
    std::optional<std::pair<double, double>> region;
    if (loopRegionFor && sourceFile != juce::File())
        region = loopRegionFor (sourceFile.getFullPathName());
    sourceLoopEnabled = region.has_value();
    sourceLoopStart = region ? region->first : 0.0;
    sourceLoopEnd = region ? region->second : 1.0;
    if (region)
    {
        sourceThumbnail.setSelectionRange (region->first, region->second, true);
        return;
    }
    if (! sourceThumbnail.isMouseButtonDown())
    {
        sourceThumbnail.setSelectionRange (0.0, 1.0, false);
        sourceThumbnail.repaint();
    }
}

void SplitPanel::SplitResultsContent::paint (juce::Graphics& g)
{
    // The column header belongs to the rows: none without parts.
    const auto children = getChildren();
    if (! listView
        || std::none_of (children.begin(), children.end(),
                         [] (const juce::Component* c) { return dynamic_cast<const SplitChannelCard*> (c) != nullptr; }))
        return;
    const auto header = getLocalBounds().withHeight (juce::jmin (20, getHeight()));
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (header);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (header.withTop (header.getBottom() - 1));
    const auto c = computeSplitListColumns (header, withInstrument);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (makeUiFont (10.0f, juce::Font::plain));
    const auto left = juce::Justification::centredLeft, centred = juce::Justification::centred;
    g.drawFittedText (TRANS ("Preview"), c.preview, left, 1, 0.75f);
    g.drawFittedText (TRANS ("Name / Range"), c.name, left, 1, 0.75f);
    if (withInstrument)
        g.drawFittedText (TRANS ("Instrument"), c.instrument.withTrimmedRight (26), left, 1, 0.75f);
    g.drawFittedText (TRANS ("Stack"), c.stack, centred, 1, 0.75f);
    g.drawFittedText (TRANS ("Sel"), c.select, centred, 1, 0.75f);
    g.drawFittedText (TRANS ("Drag"), c.drag, centred, 1, 0.75f);
}

void SplitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    auto box = [&g] (juce::Rectangle<int> r, float radius, juce::Colour fill, juce::Colour outline)
    {
        if (r.isEmpty())
            return;
        g.setColour (fill);
        g.fillRoundedRectangle (r.toFloat(), radius);
        g.setColour (outline);
        g.drawRoundedRectangle (r.toFloat().reduced (0.5f), radius, 1.0f);
    };
    box (topBox, 7.0f, juce::Colour (0xff141414), juce::Colour (0xff3a3a3a));
    box (optionsBox, 5.0f, juce::Colour (0xff141414), juce::Colour (0xff3a3a3a));
    box (selectionBar, 4.0f, juce::Colour (0x29ff8c00), juce::Colour (0x4cff8c00));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
}

void SplitPanel::resized()
{
    const auto metrics = getSplitLayoutMetrics (getHeight());
    const auto ownRow = modeTabsNeedOwnRow (getWidth() - 2 * metrics.margin, metrics.compact);
    const auto rowHeight = metrics.compact ? 20 : 24;
    const auto areas = computeSplitPanelAreas (getWidth(), getHeight(), mode, sourceCollapsed,
                                               ownRow ? rowHeight + (metrics.compact ? 4 : 6) : 0);
    topBox = areas.top;
    helpButton.setBounds (getWidth() - 28, 6, 22, 22);
    if (helpOverlay.isVisible())
        helpOverlay.setBounds (getLocalBounds());
    layoutTop (areas.top, metrics.compact, ownRow);
    layoutResults (areas.results, metrics.compact);
}

void SplitPanel::layoutTop (juce::Rectangle<int> top, bool compact, bool ownRow)
{
    const auto gap = compact ? 4 : 6;
    const auto rowHeight = compact ? 20 : 24;
    auto tabRow = top.removeFromTop (rowHeight);
    auto tabs = tabRow.withTrimmedRight (34);
    auto rowRight = tabs;
    if (ownRow)
    {
        top.removeFromTop (juce::jmin (gap, top.getHeight()));
        rowRight = top.removeFromTop (juce::jmin (rowHeight, top.getHeight())).withTrimmedRight (34);
    }
    const auto expanded = pillExpandsAt (tabRow.getWidth(), compact);
    transformPill.setExpanded (expanded);
    const auto pillWidth = juce::jmin (rowRight.getWidth(), transformPill.getNaturalWidth (expanded));
    transformPill.setBounds (rowRight.removeFromRight (pillWidth).withSizeKeepingCentre (pillWidth, compact ? 16 : 18));
    rowRight.removeFromRight (gap);
    const auto statusWidth = ownRow ? rowRight.getWidth()
                                    : juce::jmin (rowRight.getWidth(), juce::jlimit (120, 220, tabRow.getWidth() / 3));
    statusLabel.setBounds (rowRight.removeFromRight (statusWidth));
    if (! ownRow)
        tabs = rowRight;
    const auto tabWidths = computeModeTabWidths (tabs.getWidth());
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setBounds (tabs.removeFromLeft (tabWidths[(size_t) i]));

    top.removeFromTop (gap);
    sourceHeader.setBounds (top.removeFromTop (juce::jmin (22, top.getHeight())));
    sourceThumbnail.setVisible (! sourceCollapsed);
    titleLabel.setVisible (! sourceCollapsed);
    subtitleLabel.setVisible (! sourceCollapsed);
    if (! sourceCollapsed)
    {
        top.removeFromTop (juce::jmin (gap, top.getHeight()));
        const auto w = top.getWidth();
        const auto thumbWidth = juce::jlimit (0, compact ? 300 : 440, w - juce::jmin (w / 3, compact ? 120 : 200) - (compact ? 4 : 10));
        auto row = top.removeFromTop (juce::jmin (top.getHeight(), compact ? 56 : 78));
        sourceThumbnail.setBounds (row.removeFromLeft (thumbWidth));
        row.removeFromLeft (compact ? 4 : 10);
        titleLabel.setBounds (row.removeFromTop (compact ? 18 : 20));
        row.removeFromTop (compact ? 1 : 2);
        // A long summary beside a narrow thumbnail wraps onto the lines below.
        subtitleLabel.setBounds (row);
    }

    top.removeFromTop (juce::jmin (gap, top.getHeight()));
    optionsBox = mode == SplitMode::byChannels ? juce::Rectangle<int>() : top;
    auto options = optionsBox.reduced (compact ? 6 : 9, compact ? 5 : 8);
    const auto captionHeight = compact ? 10 : 12;
    const auto infoSize = compact ? 16 : 18;
    if (mode == SplitMode::byDrums)
    {
        auto captions = options.removeFromTop (captionHeight);
        auto row = options.removeFromTop (compact ? 22 : 26);
        modeInfoButton.setBounds (row.removeFromRight (infoSize).withSizeKeepingCentre (infoSize, infoSize));
        row.removeFromRight (gap);
        captions.removeFromRight (infoSize + gap);
        const auto drumMapWidth = juce::jmin (row.getWidth() / 2, compact ? 150 : 230);
        drumMapBox.setBounds (row.removeFromRight (drumMapWidth));
        drumMapCaption.setBounds (captions.removeFromRight (drumMapWidth));
        row.removeFromRight (gap);
        captions.removeFromRight (gap);
        sourcePartBox.setBounds (row);
        sourcePartCaption.setBounds (captions);
    }
    else if (mode == SplitMode::byVoice)
    {
        auto left = options.removeFromLeft (juce::roundToInt ((options.getWidth() - (compact ? 8 : 14)) * 0.48));
        options.removeFromLeft (compact ? 8 : 14);
        sourcePartCaption.setBounds (left.removeFromTop (captionHeight));
        sourcePartBox.setBounds (left.removeFromTop (compact ? 22 : 26));
        left.removeFromTop (2);
        voicesCaption.setBounds (left.removeFromTop (captionHeight));
        auto voiceRow = left.removeFromTop (compact ? 24 : 30);
        for (auto* b : voiceCountButtons)
        {
            b->setBounds (voiceRow.removeFromLeft (juce::jmin (34, voiceRow.getWidth())));
            voiceRow.removeFromLeft (juce::jmin (5, voiceRow.getWidth()));
        }
        auto captionRow = options.removeFromTop (juce::jmax (captionHeight, infoSize));
        modeInfoButton.setBounds (captionRow.removeFromRight (infoSize));
        orderCaption.setBounds (captionRow);
        for (auto* b : voiceOrderButtons)
        {
            b->setBounds (options.removeFromTop (compact ? 22 : 26));
            options.removeFromTop (4);
        }
    }
}

bool SplitPanel::pillExpandsAt (int tabRowWidth, bool compact) const
{
    return tabRowWidth - 34 + (compact ? 4 : 0) - 400 >= transformPill.getNaturalWidth (true);
}

bool SplitPanel::modeTabsNeedOwnRow (int tabRowWidth, bool compact) const
{
    const auto font = makeUiFont (11.0f, juce::Font::bold);
    int wanted = 0;
    for (auto* tab : modeTabs)
        wanted += textWidth (font, tab->getText()) + 12;
    auto room = juce::jmax (0, tabRowWidth - 34);
    room -= juce::jmin (room, transformPill.getNaturalWidth (pillExpandsAt (tabRowWidth, compact)));
    room -= juce::jmin (room, compact ? 4 : 6);
    room -= juce::jmin (room, juce::jlimit (120, 220, tabRowWidth / 3));
    const auto tabWidths = computeModeTabWidths (room);
    for (int i = 0; i < modeTabs.size(); ++i)
        if (tabWidths[(size_t) i] < textWidth (font, modeTabs[i]->getText()) + 12)
            return true;
    return room < wanted;
}

void SplitPanel::layoutResults (juce::Rectangle<int> results, bool compact)
{
    const auto bold = makeUiFont (13.0f, juce::Font::bold);
    auto toolbar = results.removeFromTop (compact ? 18 : 24);
    const auto playAllWidth = juce::jmax (textWidth (bold, TRANS ("Stop all") + " (99)"), textWidth (bold, TRANS ("Play all") + " (99)")) + 50;
    const auto autoAssignShown = ! (viewMode == 1 && mode == SplitMode::byChannels);
    const auto autoAssignWidth = autoAssignShown ? textWidth (bold, TRANS ("Auto-assign")) + 50 : 0;
    const auto cardsWidth = textWidth (bold, TRANS ("Cards")) + 50;
    const auto listWidth = textWidth (bold, TRANS ("List")) + 50;
    toolbarCompact = isSplitToolbarCompact (toolbar.getWidth(), playAllWidth, cardsWidth, listWidth, autoAssignWidth);
    cardsButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("Cards"));
    listButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("List"));
    listButton.setBounds (toolbar.removeFromRight (toolbarCompact ? 30 : listWidth));
    cardsButton.setBounds (toolbar.removeFromRight (toolbarCompact ? 30 : cardsWidth));
    playAllButton.setBounds (toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), toolbarCompact ? 30 : playAllWidth)));
    toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), 4));
    autoAssignButton.setVisible (autoAssignShown);
    autoAssignButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("Auto-assign"));
    autoAssignButton.setBounds (toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), toolbarCompact ? 30 : autoAssignWidth)));
    updatePlayAllButton();

    selectionBar = {};
    for (juce::Component* c : { (juce::Component*) &selectedLabel, (juce::Component*) &deselectButton,
                                (juce::Component*) &dragSelectedButton, (juce::Component*) &sendSelectedButton })
        c->setVisible (selectionVisible);
    if (selectionVisible)
    {
        results.removeFromTop (4);
        selectionBar = results.removeFromTop (compact ? 22 : 26);
        const auto selectedWidth = textWidth (bold, TRANS ("Selected") + " (99)") + 8;
        const auto deselectWidth = textWidth (bold, TRANS ("Deselect")) + 26;
        const auto dragWidth = textWidth (bold, TRANS ("Drag Selected"));
        const auto sendWidth = textWidth (bold, TRANS ("Send to MidiStack"));
        selectionCompact = selectionBar.getWidth() - 12 < dragWidth + sendWidth + deselectWidth + selectedWidth + 112;
        dragSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Drag Selected"));
        sendSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Send to MidiStack"));
        auto bar = selectionBar;
        sendSelectedButton.setBounds (bar.removeFromRight (selectionCompact ? 30 : sendWidth + 50));
        bar.removeFromRight (4);
        dragSelectedButton.setBounds (bar.removeFromRight (selectionCompact ? 30 : dragWidth + 50));
        selectedLabel.setBounds (bar.removeFromLeft (selectedWidth));
        bar.removeFromLeft (4);
        deselectButton.setBounds (bar.removeFromLeft (juce::jmin (deselectWidth, bar.getWidth())));
    }
    results.removeFromTop (4);
    layoutPreviewFooter (results, compact);
    resultsViewport.setBounds (results);
    layoutResultCards();
}

juce::Font SplitPanel::ComboFontLnF::getComboBoxFont (juce::ComboBox&)
{
    return makeUiFont (11.0f, juce::Font::plain);
}

SplitPanel::ModeTab::ModeTab (const juce::String& t) : text (t)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SplitPanel::ModeTab::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void SplitPanel::ModeTab::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SplitPanel::ModeTab::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SplitPanel::ModeTab::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void SplitPanel::ModeTab::paint (juce::Graphics& g)
{
    drawUnderlineTab (g, getLocalBounds(), text, selected, hovered && ! selected);
}
