#include "ui/variations/split/SplitPanel.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/transform/PatternTransform.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
constexpr int coalesceMs = 80;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

juce::String splitKeyOf (const juce::File& source, const SplitOptions& o)
{
    return source.getFullPathName() + "|" + juce::String ((int) o.mode) + "|" + juce::String (o.sourcePart) + "|"
         + juce::String (o.voiceCount) + "|" + juce::String (o.voiceDirection) + "|" + o.drumMap;
}

/** By Drums: the first part on channel 10, else the first named like a drum
    part; other modes: the part with the most notes off channel 10. */
int defaultSourcePart (const std::vector<SplitSourcePart>& parts, SplitMode mode)
{
    if (parts.size() < 2)
        return 0;
    if (mode == SplitMode::byDrums)
    {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].channel == 10)
                return (int) i;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name.containsIgnoreCase ("drum"))
                return (int) i;
        return 0;
    }
    int best = -1;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].channel != 10 && (best < 0 || parts[i].noteCount > parts[(size_t) best].noteCount))
            best = (int) i;
    return juce::jmax (0, best);
}
} // namespace

NotePattern SplitHost::loadPartPattern (const juce::File& partFile)
{
    return loadNoteOverview (partFile);
}

SplitPanel::SplitPanel (SplitHost& h) : host (h)
{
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

    transformPill.onApplyToggled = [this] (bool) { rerenderCards(); };
    transformPill.onLayoutChanged = [this] { resized(); };
    addAndMakeVisible (transformPill);

    resultsViewport.setViewedComponent (&resultsContent, false);
    resultsViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (resultsViewport);
    updateModeControls();
}

SplitPanel::~SplitPanel()
{
    alive->dead = true;
    stopTimer();
    sourcePartBox.setLookAndFeel (nullptr);
    workerPool.removeAllJobs (true, -1);
    clearPartCards();
}

void SplitPanel::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void SplitPanel::setSourceFile (const juce::File& file, const juce::String& displayName)
{
    const bool sameFile = file != juce::File() && file == sourceFile;
    sourceFile = file;
    ++extractGeneration;
    ++partsGeneration;
    clearPartCards();
    if (! sameFile)
    {
        sourceAnalysed = false;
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
        setStatus ({});
        return;
    }

    titleLabel.setText (displayName.isNotEmpty() ? displayName : sourceFile.getFileName(), juce::dontSendNotification);
    setStatus (TRANS ("Select Split tab to extract"));
    extractPending = true;
    scheduleExtraction();
}

void SplitPanel::setMode (SplitMode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    updateModeControls();
    resized();
    extractPending = true;
    scheduleExtraction();
    repaint();
}

void SplitPanel::setVoiceCount (int count)
{
    voiceCount = juce::jlimit (2, 5, count);
    updateModeControls();
    extractPending = true;
    scheduleExtraction();
}

void SplitPanel::setSourcePart (int index)
{
    index = juce::jmax (0, index);
    if (index == sourcePart)
        return;
    sourcePart = index;
    sourcePartBox.setSelectedId (sourcePart + 1, juce::dontSendNotification);
    extractPending = true;
    scheduleExtraction();
}

void SplitPanel::updateModeControls()
{
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setSelected (i == (int) mode);
    sourcePartBox.setVisible (mode != SplitMode::byChannels);
    sourcePartBox.setEnabled (! sourceParts.empty());
    for (int i = 0; i < voiceCountButtons.size(); ++i)
    {
        voiceCountButtons[i]->setVisible (mode == SplitMode::byVoice);
        voiceCountButtons[i]->setToggleState (i + 2 == voiceCount, juce::dontSendNotification);
    }
}

void SplitPanel::visibilityChanged()
{
    scheduleExtraction();
}

SplitOptions SplitPanel::currentOptions() const
{
    SplitOptions o;
    o.mode = mode;
    o.sourcePart = juce::jmax (0, sourcePart);
    o.voiceCount = juce::jmax (2, voiceCount);
    o.voiceDirection = juce::jlimit (0, 2, voiceOrder - 1);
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
            options.sourcePart = defaultSourcePart (analysis.parts, options.mode);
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
                sourcePartBox.clear (juce::dontSendNotification);
                for (size_t i = 0; i < sourceParts.size(); ++i)
                    sourcePartBox.addItem (sourceParts[i].name + " (" + juce::String (sourceParts[i].noteCount) + ")", (int) i + 1);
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
    setStatus (result.parts.empty() ? TRANS ("No parts found")
                                    : juce::String ((int) result.parts.size()) + " " + TRANS ("parts extracted"));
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
    clearPartCards();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        auto* card = cards.add (new SplitChannelCard (parts[i], mode));
        card->setMuteSolo (mutedParts[i], soloedParts[i]);
        card->onMute = [this, i] { mutedParts[i] = ! mutedParts[i]; cards[(int) i]->setMuteSolo (mutedParts[i], soloedParts[i]); };
        card->onSolo = [this, i] { soloedParts[i] = ! soloedParts[i]; cards[(int) i]->setMuteSolo (mutedParts[i], soloedParts[i]); };
        resultsContent.addAndMakeVisible (card);
    }
    for (auto* card : cards)
        renderCard (*card);
    resized();
}

void SplitPanel::rerenderCards()
{
    ++renderGeneration;
    for (auto* card : cards)
        renderCard (*card);
}

void SplitPanel::renderCard (SplitChannelCard& card)
{
    const auto isDrum = mode == SplitMode::byDrums || (mode == SplitMode::byChannels && card.getPart().outputChannel == 10);
    auto chain = transformPill.isApplyOn() ? host.partTransformChain (isDrum) : TransformChain {};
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
    cards.clear();
    resultsContent.setSize (0, 0);
}

void SplitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
}

void SplitPanel::resized()
{
    const auto metrics = getSplitLayoutMetrics (getHeight());
    const auto areas = computeSplitPanelAreas (getWidth(), getHeight(), mode, false);

    auto top = areas.top;
    auto tabRow = top.removeFromTop (metrics.tabRowHeight);
    const auto expanded = tabRow.getWidth() - 34 + (metrics.compact ? 4 : 0) - 400 >= transformPill.getPreferredWidth (true);
    transformPill.setExpanded (expanded);
    auto rowRight = tabRow.withTrimmedRight (34);
    const auto pillWidth = juce::jmin (rowRight.getWidth(), transformPill.getPreferredWidth (expanded));
    transformPill.setBounds (rowRight.removeFromRight (pillWidth).withSizeKeepingCentre (pillWidth, metrics.pillHeight));
    rowRight.removeFromRight (metrics.gap);
    const auto statusWidth = juce::jmin (rowRight.getWidth(), juce::jlimit (120, 220, tabRow.getWidth() / 3));
    statusLabel.setBounds (rowRight.removeFromRight (statusWidth));
    const auto tabWidths = computeModeTabWidths (rowRight.getWidth());
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setBounds (rowRight.removeFromLeft (tabWidths[(size_t) i]));

    top.removeFromTop (metrics.gap);
    titleLabel.setBounds (top.removeFromTop (20));
    top.removeFromTop (metrics.gap);
    if (sourcePartBox.isVisible())
    {
        sourcePartBox.setBounds (top.removeFromTop (metrics.compact ? 22 : 26).withWidth (juce::jmin (top.getWidth(), 230)));
        top.removeFromTop (metrics.gap);
    }
    auto voiceRow = top.removeFromTop (juce::jmin (top.getHeight(), metrics.compact ? 24 : 30));
    for (auto* b : voiceCountButtons)
    {
        b->setBounds (voiceRow.removeFromLeft (34));
        voiceRow.removeFromLeft (5);
    }

    auto results = areas.results;
    results.removeFromTop (metrics.toolbarHeight + 4);
    resultsViewport.setBounds (results);

    const auto cardWidth = juce::jmax (0, resultsViewport.getMaximumVisibleWidth());
    int y = 0;
    for (auto* card : cards)
    {
        card->setBounds (0, y, cardWidth, 120);
        y += 124;
    }
    resultsContent.setSize (cardWidth, y);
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
