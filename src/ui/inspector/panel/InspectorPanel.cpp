#include "ui/inspector/panel/InspectorPanel.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "midistack/MidiFileRef.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/inspector/strips/DrawerTools.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TransformChip.h"
#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <utility>

namespace
{
const juce::Colour panelBackground { 0xff242424 }, fieldBackground { 0xff141414 }, lineColour { 0xff3a3a3a },
    accent { 0xffff8c00 }, brightText { 0xffe8e8e8 }, dimText { 0xff8a8a8a }, captionText { 0xa68a8a8a };

// Chip order: Key Shift, Chord Fit, Groove, DrumMap.
constexpr const char* chipLabels[4] { "KeyShift", "ChordFit", "Groove", "DrumMap" };
constexpr int chipTools[4] { 3, 4, 6, 5 };

juce::Font plain (float h) { return makeUiFont (h, juce::Font::plain); }
juce::Font bold (float h) { return makeUiFont (h, juce::Font::bold); }

int textWidth (const juce::Font& f, const juce::String& s) { return juce::roundToIntAccurate (std::ceil (f.getStringWidthFloat (s))); }

juce::String displayName (const CorvaneDatabase::FileRecord& f)
{
    return juce::File (f.filePath).getFileNameWithoutExtension().isNotEmpty() ? juce::File (f.filePath).getFileNameWithoutExtension()
                                                                               : f.fileName;
}
} // namespace

//==============================================================================
InspectorPanel::MidiLearnIconButton::MidiLearnIconButton() : juce::Button ("midiLearnIcon")
{
    setComponentID ("midiLearnIcon");
    setTooltip (TRANS ("Open the MIDI controller / Learn panel"));
}

void InspectorPanel::MidiLearnIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool lit = highlighted || down;
    auto r = getLocalBounds().toFloat();
    g.setColour (panelBackground);
    g.fillRoundedRectangle (r.reduced (1.0f), 3.0f);
    g.setColour (juce::Colour (lit ? 0xff616161 : 0xff3a3a3a));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);

    const auto glyph = juce::Rectangle<float> (15.0f, 15.0f).withCentre (r.getCentre());
    g.setColour (juce::Colour (lit ? 0xffff9b21 : 0xffff8c00));
    g.drawEllipse (glyph.reduced (0.7f), 1.4f);
    const auto c = glyph.getCentre();
    const float radius = glyph.getWidth() * 0.28f;
    for (int i = 0; i < 5; ++i)
    {
        const float angle = juce::MathConstants<float>::pi * (1.0f + 0.25f * (float) i);
        g.fillEllipse (juce::Rectangle<float> (1.95f, 1.95f).withCentre ({ c.x + radius * std::cos (angle), c.y + radius * std::sin (angle) }));
    }
    g.fillEllipse (juce::Rectangle<float> (1.8f, 1.8f).withCentre ({ c.x, c.y + radius }));
}

//==============================================================================
InspectorPanel::InspectorPanel()
    : autoplayToggle ("Autoplay", PillToggle::labelledSwitch),
      drumMapToggle ("DrumMap", PillToggle::labelledSwitch),
      grooveToggle ("Groove", PillToggle::labelledSwitch),
      chordFitToggle ("Chord Fit", PillToggle::labelledSwitch),
      keyShiftToggle ("Key Shift", PillToggle::labelledSwitch),
      speedChip ("speed", StyledButton::secondary)
{
    thumbnail.setGutterWidth (60);
    thumbnail.setShowKeyboard (true);
    thumbnail.enableBarGrid();
    thumbnail.onClick = [this] (double p) {
        if (onThumbnailClick)
            onThumbnailClick (p);
    };
    thumbnail.onRangeSelected = [this] (double s, double e) {
        if (onLoopRegionSet)
            onLoopRegionSet (s, e);
    };
    thumbnail.onSelectionCleared = [this] {
        if (onLoopRegionCleared)
            onLoopRegionCleared();
    };
    thumbnail.snapPosition = [this] (double x) { return snapPosition ? snapPosition (x) : x; };
    addChildComponent (thumbnail);

    autoplayToggle.setLabel (TRANS ("Autoplay"));
    autoplayToggle.setTooltip (TRANS ("Automatically plays new selected file by mouse or arrow keys up/down"));
    autoplayToggle.onToggle = [this] (bool on) {
        if (onAutoplayChanged)
            onAutoplayChanged (on);
    };
    addAndMakeVisible (autoplayToggle);
    for (auto* t : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
    {
        t->setLabel (TRANS (t->getName()));
        addChildComponent (*t);
    }

    speedChip.setAccent (true);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setTooltip (TRANS ("Click to cycle audition speed. Right-click to choose a speed."));
    speedChip.onClick = [this] { setSpeedIndex (InspectorRules::nextSpeedIndex (speedIndex)); };
    speedChip.onRightClick = [this] { showSpeedMenu(); };
    addAndMakeVisible (speedChip);

    tempoLabel.setJustificationType (juce::Justification::centred);
    tempoLabel.setFont (plain (11.0f));
    tempoLabel.setEditable (true, true, false);
    tempoLabel.setColour (juce::Label::textColourId, brightText);
    tempoLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    tempoLabel.setColour (juce::Label::backgroundWhenEditingColourId, fieldBackground);
    tempoLabel.setColour (juce::Label::textWhenEditingColourId, brightText);
    tempoLabel.setColour (juce::Label::outlineWhenEditingColourId, accent);
    tempoLabel.onEditorShow = [this] {
        if (auto* ed = tempoLabel.getCurrentTextEditor())
            ed->setInputRestrictions (4, "0123456789");
        repaint();
    };
    tempoLabel.onEditorHide = [this] { repaint(); };
    tempoLabel.onTextChange = [this] {
        if (onTempoEdited)
            onTempoEdited ((double) tempoLabel.getText().trim().getIntValue());
    };
    addChildComponent (tempoLabel);

    midiLearnButton.onClick = [this] {
        if (onMidiLearnClicked)
            onMidiLearnClicked (midiLearnButton.getScreenBounds());
    };
    addChildComponent (midiLearnButton);

    notesEditor.setTitle ("Inspector notes");
    notesEditor.setMultiLine (true, true);
    notesEditor.setReturnKeyStartsNewLine (true);
    notesEditor.setScrollbarsShown (true);
    notesEditor.setInputRestrictions (InspectorRules::maxNotesLength);
    notesEditor.setFont (plain (11.0f));
    notesEditor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    notesEditor.setColour (juce::TextEditor::textColourId, brightText);
    notesEditor.setColour (juce::TextEditor::outlineColourId, lineColour);
    notesEditor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    notesEditor.setTextToShowWhenEmpty (TRANS ("Add a note..."), dimText);
    notesEditor.onFocusLost = [this] {
        if (! std::exchange (notesCommitSuppressed, false))
            commitNotes();
    };
    addChildComponent (notesEditor);

    setMouseClickGrabsKeyboardFocus (false);
    updateTempoTooltip();
    refreshThumbnailMarkers();
}

InspectorPanel::~InspectorPanel()
{
    // A note typed just before the window closes has not lost its focus yet.
    commitNotes();
    destroyedFlag->store (true);
    rangePool.removeAllJobs (true, 10000);
}

//==============================================================================
void InspectorPanel::setFile (const CorvaneDatabase::FileRecord& record, int stars, juce::int64 modified)
{
    commitNotes();
    clearHover();
    // The same file shown again with other facts (a new type, say) has the
    // same notes: its picture stays while the cache, which a library change
    // empties, reads it again.
    const bool sameNotes = hasFile && record.found && record.id == currentFile.id
                        && record.filePath == currentFile.filePath && modified == lastModified;
    currentFile = record;
    rating = stars;
    lastModified = modified;
    hasFile = record.found;

    thumbnail.setVisible (hasFile && ! collapsed);
    thumbnail.setTexts (currentFile.filePath, {});
    std::shared_ptr<const NotePattern> pattern;
    if (hasFile && requestPattern)
        requestPattern (currentFile.id, currentFile.filePath, lastModified);
    if (hasFile && getReadyPattern)
        pattern = getReadyPattern (currentFile.id);
    const bool keepShown = pattern == nullptr && sameNotes;
    showPattern (keepShown ? shownPattern : pattern, keepShown && shownPatternTransformed);

    setNotesText (currentFile.description);
    updateTempoTooltip();
    refreshThumbnailMarkers();
    if (collapsed)
        layoutCollapsedChildren();
    layoutChildren();
    repaint();

    rangeKeyRequested.clear();
    rangeKeyApplied.clear();
    refreshNoteRange();
    refreshHoverFromMouse();
}

void InspectorPanel::clearFile()
{
    commitNotes();
    clearHover();
    currentFile = {};
    rating = 0;
    lastModified = 0;
    hasFile = false;
    thumbnail.setVisible (false);
    thumbnail.setTexts ({}, {});
    thumbnail.fileMissing = false;
    showPattern (nullptr);
    thumbnail.setSelectionRange (0.0, 1.0, false);
    setNotesText ({});
    refreshThumbnailMarkers();
    if (collapsed)
        layoutCollapsedChildren();
    layoutChildren();
    repaint();
    ++rangeGeneration;
    rangeKeyRequested.clear();
    refreshNoteRange();
}

void InspectorPanel::setRating (int stars)
{
    stars = juce::jlimit (0, 5, stars);
    if (stars != rating)
    {
        rating = stars;
        repaint();
    }
}

void InspectorPanel::showPattern (std::shared_ptr<const NotePattern> pattern, bool transformed)
{
    shownPattern = std::move (pattern);
    shownPatternTransformed = transformed && shownPattern != nullptr;
    thumbnail.setPattern (shownPattern.get());
}

void InspectorPanel::refreshPattern()
{
    if (hasFile && shownPattern == nullptr && getReadyPattern)
        if (auto pattern = getReadyPattern (currentFile.id))
        {
            showPattern (std::move (pattern));
            repaint();
        }
}

void InspectorPanel::setPlaying (bool isPlaying)
{
    if (isPlaying == playing)
        return;
    playing = isPlaying;
    refreshThumbnailMarkers();
    repaint();
}

void InspectorPanel::setPlayUnavailableText (const juce::String& why)
{
    if (why == playUnavailableText)
        return;
    playUnavailableText = why;
    refreshThumbnailMarkers();
}

//==============================================================================
void InspectorPanel::commitNotes()
{
    const auto text = InspectorRules::limitNotes (notesEditor.getText());
    if (text == storedNotes || ! currentFile.found || currentFile.id <= 0)
        return;
    storedNotes = text;
    if (onNotesChanged)
        onNotesChanged (currentFile.id, storedNotes);
}

void InspectorPanel::setNotesText (const juce::String& text)
{
    if (notesEditor.getText().isNotEmpty() && notesEditor.getText() != storedNotes)
        commitNotes();
    storedNotes = InspectorRules::limitNotes (text);
    notesEditor.setText (storedNotes, false);
    if (hasFile)
        currentFile.description = storedNotes;
}

void InspectorPanel::hideNotesEditor (bool commitFirst)
{
    if (commitFirst && notesEditor.isVisible())
        commitNotes();
    // The editor reports a focus loss later, from a message it posts: the
    // loss this hiding causes is skipped when that message comes.
    if (notesEditor.hasKeyboardFocus (false))
        notesCommitSuppressed = true;
    notesEditor.setVisible (false);
    notesEditor.setBounds ({});
}

//==============================================================================
void InspectorPanel::setCollapsed (bool shouldCollapse)
{
    if (shouldCollapse == collapsed)
        return;
    collapsed = shouldCollapse;
    hoverPlay = false;
    hoverChip = hoverStar = -1;
    if (collapsed)
    {
        hoverFolder = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        layoutCollapsedChildren();
    }
    else if (hasFile)
    {
        thumbnail.setVisible (true);
    }
    resized();
    repaint();
}

void InspectorPanel::setAutoplay (bool on) { autoplayToggle.setOn (on, false); }

void InspectorPanel::setSpeedIndex (int index)
{
    speedIndex = juce::jlimit (0, InspectorRules::numSpeeds - 1, index);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setAccent (true);
    if (onSpeedChanged)
        onSpeedChanged (InspectorRules::speedFactor (speedIndex));
    layoutChildren();
    repaint();
}

void InspectorPanel::showSpeedMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto& labels = getAuditionSpeedLabels();
    for (int i = 0; i < InspectorRules::numSpeeds; ++i)
        menu.addItem (i + 1, labels[i], true, i == speedIndex);
    juce::Component::SafePointer<InspectorPanel> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&speedChip).withTargetScreenArea (speedChip.getScreenBounds()),
                        [safe] (int r) {
                            if (safe != nullptr && r > 0)
                                safe->setSpeedIndex (r - 1);
                        });
}

void InspectorPanel::setTempo (double bpm)
{
    if (! (bpm > 0.0))
        bpm = 120.0;
    if (std::abs (bpm - shownTempo) < 0.5)
        return;
    shownTempo = bpm;
    if (tempoLabel.isVisible() && ! tempoLabel.isBeingEdited())
        tempoLabel.setText (juce::String (juce::roundToInt (shownTempo)), juce::dontSendNotification);
    repaint();
}

void InspectorPanel::setTempoFieldShown (bool shown)
{
    if (shown == tempoFieldShown)
        return;
    tempoFieldShown = shown;
    updateTempoTooltip();
    layoutChildren();
    repaint();
}

void InspectorPanel::setTempoHighlight (bool custom)
{
    if (tempoCustomSet && custom == tempoCustom)
        return;
    tempoCustomSet = true;
    tempoCustom = custom;
    speedChip.setEnabled (! custom);
    tempoLabel.setColour (juce::Label::textColourId, custom ? accent : dimText);
    updateTempoTooltip();
    layoutChildren();
    repaint();
}

void InspectorPanel::setTempoSource (bool standalone, bool usesFileTempo)
{
    const int mode = ! standalone ? 0 : (usesFileTempo ? 1 : 2);
    if (tempoModeSet && mode == tempoMode)
        return;
    tempoModeSet = true;
    tempoMode = mode;
    updateTempoTooltip();
    layoutChildren();
    repaint();
}

void InspectorPanel::updateTempoTooltip()
{
    juce::String tip;
    if (tempoModeSet && tempoMode == 0)
        tip = TRANS ("Playback tempo in BPM. Clear the field to follow the host tempo.");
    else if (tempoCustom && tempoMode == 1)
        tip = TRANS ("Playback tempo in BPM. Clear the field to use the tempo of the file.");
    else if (tempoCustom && tempoMode == 2)
        tip = TRANS ("Playback tempo in BPM. Clear the field to play at 120 BPM.");
    else if (! tempoCustom && tempoModeSet && tempoMode == 1 && tempoFieldShown && currentFile.tempo > 0)
        tip = TRANS ("Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead.");
    else
        tip = TRANS ("Playback tempo in BPM. Type a value to use a fixed tempo.");
    tempoLabel.setTooltip (tip);
}

bool InspectorPanel::fileTempoCaptionShown() const
{
    return tempoModeSet && tempoMode == 1 && tempoFieldShown && ! tempoCustom && currentFile.tempo > 0;
}

//==============================================================================
PillToggle& InspectorPanel::chipToggle (int chip)
{
    switch (chip)
    {
        case 0: return keyShiftToggle;
        case 1: return chordFitToggle;
        case 2: return grooveToggle;
        default: return drumMapToggle;
    }
}

const PillToggle& InspectorPanel::chipToggle (int chip) const { return const_cast<InspectorPanel*> (this)->chipToggle (chip); }

bool InspectorPanel::isTransformOn (int chip) const { return chip >= 0 && chip < 4 && chipToggle (chip).getToggleState(); }

void InspectorPanel::setTransformStates (bool keyShift, bool chordFit, bool groove, bool drumMap)
{
    keyShiftToggle.setOn (keyShift, false);
    chordFitToggle.setOn (chordFit, false);
    grooveToggle.setOn (groove, false);
    drumMapToggle.setOn (drumMap, false);
    layoutChildren();
    repaint();
}

void InspectorPanel::setKeyShiftTarget (bool active, const juce::String& targetKey)
{
    keyShiftActive = active;
    keyShiftTargetKey = targetKey;
    repaint();
}

void InspectorPanel::toggleTransform (int chip)
{
    if (chip < 0 || chip > 3)
        return;
    auto& toggle = chipToggle (chip);
    const bool on = ! toggle.getToggleState();
    toggle.setOn (on, false);
    const std::function<void (bool)>* callbacks[4] { &onKeyShiftToggled, &onChordFitToggled, &onGrooveToggled, &onDrumMapToggled };
    if (*callbacks[chip])
        (*callbacks[chip]) (on);
    repaint();
}

juce::String InspectorPanel::getTransformTooltip (int chip) const
{
    chip = juce::jlimit (0, 3, chip);
    const int tool = chipTools[chip];
    juce::String tip;
    if (chip == 0 && keyShiftActive && keyShiftTargetKey.isNotEmpty())
        tip = TRANS ("Key Shift: %KEY%").replace ("%KEY%", keyShiftTargetKey);
    else
        tip = TRANS (DrawerTools::getName (tool));
    const auto description = DrawerTools::getDescription (tool);
    if (description.isNotEmpty())
        tip << "\n" << description;
    return tip;
}

//==============================================================================
juce::Path InspectorPanel::makeTransformIconPath (int type, juce::Rectangle<float> b)
{
    switch (type)
    {
        case 0: return makeCornerArrowIconPath (b);
        case 1: return makeLinkIconPath (b);
        case 2: return makeGrooveWaveIconPath (b);
        case 3: return makeDrumMapIconPath (b);
        default: return {};
    }
}

//==============================================================================
void InspectorPanel::refreshThumbnailMarkers()
{
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = playing ? "stop" : "play";
    markers[0].description = playing ? "Stop" : "Play";
    markers[0].tooltip = playUnavailableText.isNotEmpty() ? playUnavailableText : TRANS ("Play / stop audition");
    markers[0].onClick = [this] {
        if (onPlayStop)
            onPlayStop();
    };
    markers[0].enabled = hasFile;
    markers[0].prominent = true;
    markers[1].id = "expand";
    markers[1].description = "Open detailed piano roll";
    markers[1].tooltip = TRANS ("View detailed piano roll");
    markers[1].onClick = [this] { openDetailFromThumbnail(); };
    markers[1].enabled = hasFile;
    markers[2].id = "drag";
    markers[2].description = "Drag MIDI file to DAW or desktop";
    markers[2].tooltip = TRANS ("Drag to DAW");
    markers[2].onDrag = [this] {
        if (onDragFile)
            onDragFile();
    };
    markers[2].enabled = hasFile && currentFile.filePath.isNotEmpty() && juce::File (currentFile.filePath).existsAsFile();
    thumbnail.setGutterMarkers (std::move (markers));
}

void InspectorPanel::openDetailFromThumbnail()
{
    if (! onOpenDetail || ! hasFile || currentFile.filePath.isEmpty())
        return;
    auto pattern = shownPattern;
    if (pattern == nullptr && getReadyPattern)
        pattern = getReadyPattern (currentFile.id);
    if (pattern == nullptr)
        return;
    const juce::File file (currentFile.filePath);
    onOpenDetail (*pattern, file, file.getFileNameWithoutExtension());
}

//==============================================================================
void InspectorPanel::refreshNoteRange()
{
    if (! hasFile)
    {
        rangeKeyRequested.clear();
        if (rangeText != "-" || rangeKeyApplied.isNotEmpty())
        {
            rangeText = "-";
            rangeKeyApplied.clear();
            repaint();
        }
        return;
    }
    if (! getTransformChain || ! getTransformRevision)
        return;
    const auto key = currentFile.filePath + "|" + juce::String (lastModified) + "|" + juce::String (getTransformRevision());
    if (key == rangeKeyRequested)
        return;
    const auto chain = getTransformChain();
    bool anyTransform = chain.semitones != 0;
    for (int i = 0; i < 4; ++i)
        anyTransform = anyTransform || isTransformOn (i);
    ++rangeGeneration;
    rangeKeyRequested = key;

    RangeResult job;
    job.generation = rangeGeneration;
    job.key = key;
    job.id = currentFile.id;
    job.anyTransform = anyTransform;
    const auto path = currentFile.filePath;
    juce::Component::SafePointer<InspectorPanel> safe (this);
    rangePool.addJob ([safe, flag = destroyedFlag, path, chain, job]() mutable {
        computeRange (path, chain, job);
        juce::MessageManager::callAsync ([safe, flag, job] {
            if (flag->load())
                return;
            if (auto* panel = safe.getComponent())
                panel->applyRange (job);
        });
    });
}

void InspectorPanel::computeRange (const juce::String& path, const TransformChain& chain, RangeResult& job)
{
    job.range = "-";
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    int tpq = 0;
    auto sequence = loadMergedSequence480 (cell, tpq);
    if (sequence.getNumEvents() == 0 || tpq <= 0)
        return;
    applyTransformChain (sequence, chain, tpq);
    int lowest = 128, highest = -1;
    for (const auto* e : sequence)
        if (e->message.isNoteOn())
        {
            lowest = std::min (lowest, e->message.getNoteNumber());
            highest = std::max (highest, e->message.getNoteNumber());
        }
    job.range = InspectorRules::noteRangeText (lowest, highest);
    if (job.anyTransform)
    {
        auto pattern = std::make_shared<NotePattern> (buildNoteOverview (sequence, tpq));
        const auto sig = readFileTimeSignature (juce::File (path));
        const double beatsPerBar = sig.denominator > 0 ? sig.numerator * 4.0 / sig.denominator : 0.0;
        pattern->beatsPerBar = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar : 4.0;
        job.pattern = std::move (pattern);
    }
}

void InspectorPanel::applyRange (const RangeResult& r)
{
    if (r.generation != rangeGeneration || r.id != currentFile.id)
        return;
    rangeText = r.range;
    rangeKeyApplied = r.key;
    if (hasFile)
    {
        auto cached = getReadyPattern ? getReadyPattern (currentFile.id) : nullptr;
        if (r.anyTransform)
        {
            auto pattern = std::make_shared<NotePattern> (r.pattern != nullptr ? *r.pattern : NotePattern());
            // One source track stays one colour after the transform.
            if (cached != nullptr && ! cached->notes.empty())
            {
                const auto track = cached->notes.front().track;
                const bool oneTrack = std::all_of (cached->notes.begin(), cached->notes.end(),
                                                   [track] (const NotePattern::Note& n) { return n.track == track; });
                if (oneTrack)
                    for (auto& n : pattern->notes)
                        n.track = track;
            }
            showPattern (std::move (pattern), true);
        }
        else
        {
            // A library change empties the cache, also under the shown file:
            // its plain notes stay on show while the cache reads them again,
            // and refreshPattern takes them when nothing is shown.
            if (cached != nullptr || shownPatternTransformed)
                showPattern (cached);
            if (cached == nullptr && requestPattern)
                requestPattern (currentFile.id, currentFile.filePath, lastModified);
        }
    }
    repaint();
}

//==============================================================================
InspectorMeasures InspectorPanel::measure() const
{
    InspectorMeasures m;
    m.transformCaption = textWidth (plain (8.0f), TRANS ("TRANSFORM")) + 2;
    m.playCaption = textWidth (plain (8.0f), TRANS ("Play").toUpperCase()) + 2;
    for (int i = 0; i < 4; ++i)
        m.chips[(size_t) i] = textWidth (bold (11.0f), chipLabels[i]) + 16;
    int widest = 0;
    for (auto& s : getAuditionSpeedLabels())
        widest = std::max ({ widest, textWidth (plain (13.0f), s), textWidth (bold (13.0f), s) });
    m.speed = widest + 28;
    m.tempo = textWidth (plain (11.0f), "1000 BPM") + 16;
    m.autoplay = textWidth (plain (11.0f), TRANS ("Autoplay")) + 60;
    m.factsLine = textWidth (bold (11.0f), buildFactsLine());
    m.nameText = textWidth (bold (11.0f), displayName (currentFile));
    return m;
}

InspectorLayout InspectorPanel::computeLayout() const { return ::computeLayout (getWidth(), getHeight(), measure(), tempoFieldShown); }

CollapsedLayout InspectorPanel::computeCollapsedLayout() const { return ::computeCollapsedLayout (getWidth(), getHeight(), measure()); }

void InspectorPanel::layoutChildren()
{
    auto hideControls = [this] {
        for (auto* t : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
        {
            t->setVisible (false);
            t->setBounds ({});
        }
        for (juce::Component* c : { (juce::Component*) &speedChip, (juce::Component*) &midiLearnButton, (juce::Component*) &tempoLabel })
        {
            c->setVisible (false);
            c->setBounds ({});
        }
    };

    if (collapsed || ! hasFile)
    {
        hideControls();
        if (collapsed && hasFile)
        {
            const auto l = computeCollapsedLayout();
            autoplayToggle.setLabelHidden (l.compactAutoplay);
            autoplayToggle.setBounds (l.autoplay);
            autoplayToggle.setVisible (! l.autoplay.isEmpty());
        }
        else
        {
            autoplayToggle.setVisible (false);
        }
        if (! collapsed && ! hasFile)
            hideNotesEditor (true);
        return;
    }

    const auto l = computeLayout();
    auto place = [] (juce::Component& c, juce::Rectangle<int> r, bool wanted) {
        c.setBounds (r);
        c.setVisible (wanted && ! r.isEmpty());
    };
    autoplayToggle.setLabelHidden (l.compactAutoplay);
    place (autoplayToggle, l.autoplay, true);
    place (midiLearnButton, l.midiLearn, true);
    speedChip.setButtonText (getAuditionSpeedLabels()[speedIndex]);
    speedChip.setAccent (true);
    place (speedChip, l.speed, true);
    auto tempoArea = l.tempo;
    if (fileTempoCaptionShown())
        tempoArea.removeFromRight (textWidth (plain (8.0f), TRANS ("File").toUpperCase()) + 8);
    place (tempoLabel, tempoArea, tempoFieldShown);
    if (! tempoLabel.isBeingEdited())
        tempoLabel.setText (juce::String (juce::roundToInt (shownTempo)), juce::dontSendNotification);

    if (! l.notesArea.isEmpty())
    {
        notesEditor.setBounds (l.notesArea);
        notesEditor.setVisible (true);
    }
    else
    {
        hideNotesEditor (true);
    }
}

void InspectorPanel::layoutCollapsedChildren()
{
    thumbnail.setVisible (false);
    hideNotesEditor (false);
    layoutChildren();
}

void InspectorPanel::resized()
{
    if (collapsed)
    {
        layoutCollapsedChildren();
    }
    else
    {
        thumbnail.setBounds (computeLayout().thumbnailArea);
        layoutChildren();
    }
    refreshHoverFromMouse();
}

//==============================================================================
juce::StringPairArray InspectorPanel::buildFacts() const
{
    juce::StringPairArray facts;
    juce::String bars = "-";
    if (currentFile.duration > 0.0)
    {
        bars = juce::String ((juce::int64) currentFile.duration);
        if (currentFile.timeSignature.isNotEmpty())
            bars << " (" << currentFile.timeSignature << ")";
    }
    facts.set (TRANS ("Bars"), bars);
    facts.set (TRANS ("Key"), currentFile.key.isNotEmpty() ? currentFile.key : juce::String ("-"));
    facts.set (TRANS ("Tempo"), currentFile.tempo > 0 ? juce::String (currentFile.tempo) : juce::String ("-"));
    facts.set (TRANS ("Range"), rangeText);
    return facts;
}

juce::String InspectorPanel::buildFactsLine() const
{
    juce::StringArray parts;
    if (currentFile.key.isNotEmpty())
        parts.add (currentFile.key);
    if (currentFile.duration > 0.0)
        parts.add (juce::String ((juce::int64) currentFile.duration) + " bar");
    if (currentFile.tempo > 0)
        parts.add (juce::String (currentFile.tempo) + " bpm");
    if (rangeText.isNotEmpty() && rangeText != "-")
        parts.add (rangeText);
    return parts.joinIntoString ("   ");
}

//==============================================================================
void InspectorPanel::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
    if (collapsed)
        paintCollapsed (g, computeCollapsedLayout());
    else
        paintFull (g, computeLayout());
    g.setColour (lineColour);
    g.drawRect (getLocalBounds(), 1);
}

void InspectorPanel::paintFull (juce::Graphics& g, const InspectorLayout& l)
{
    if (! hasFile)
    {
        g.setColour (dimText);
        g.setFont (plain (13.0f));
        g.drawText (TRANS ("No file selected"), getLocalBounds().reduced (8), juce::Justification::centred);
        return;
    }
    g.setColour (fieldBackground);
    g.fillRect (l.bar);
    g.setColour (lineColour);
    g.fillRect (l.bar.withHeight (1));

    g.setColour (dimText);
    g.setFont (plain (11.0f));
    g.drawText (TRANS ("INSPECTOR"), l.header, juce::Justification::centredLeft);
    g.setColour (accent);
    g.setFont (bold (16.0f));
    g.drawText (displayName (currentFile), l.title, juce::Justification::centredLeft, true);
    paintFolderPath (g, l.folderRow);
    if (l.wide)
        paintFactsColumn (g, l.facts);
    else
        paintFactsRow (g, l.facts);
    if (paintStars && ! l.stars.isEmpty())
        paintStars (g, l.stars, rating, 0.42f, hoverStar);
    g.setColour (dimText);
    g.setFont (plain (8.0f));
    g.drawText (TRANS ("Comments").toUpperCase(), l.commentsCaption, juce::Justification::centredLeft);

    if (l.showCaptions)
    {
        g.setColour (captionText);
        g.drawText (TRANS ("TRANSFORM"), l.transformCaption, juce::Justification::centredLeft);
        g.drawText (TRANS ("Play").toUpperCase(), l.playCaption, juce::Justification::centredLeft);
    }
    paintTransformChips (g, l);
    if (tempoFieldShown)
        paintTempoBox (g, l.tempo);
}

void InspectorPanel::paintTransformChips (juce::Graphics& g, const InspectorLayout& l) const
{
    for (int i = 0; i < 4; ++i)
    {
        const auto r = l.chips[(size_t) i];
        if (r.isEmpty())
            continue;
        const bool on = isTransformOn (i), hovered = hoverChip == i;
        if (! l.compactChips)
        {
            drawChipButton (g, r, chipLabels[i], on, hovered, false, 11.0f, false);
            continue;
        }
        auto top = on ? juce::Colour (0xffff8c00) : juce::Colour (0xff262626);
        auto bottom = on ? juce::Colour (0xffffa12e) : juce::Colour (0xff2c2c2c);
        if (hovered)
        {
            top = on ? juce::Colour (0xffff9b23) : juce::Colour (0xff404040);
            bottom = on ? juce::Colour (0xffffad4a) : juce::Colour (0xff4c4c4c);
        }
        const auto rf = r.toFloat();
        g.setGradientFill (juce::ColourGradient (top, rf.getX(), rf.getY(), bottom, rf.getX(), rf.getBottom(), false));
        g.fillRoundedRectangle (rf, 3.0f);
        g.setColour (juce::Colour (on ? 0xffa85c00 : 0xff1c1c1c));
        g.drawRoundedRectangle (rf.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (juce::Colour (on ? 0xff241200 : 0xff8a8a8a));
        g.strokePath (makeTransformIconPath (i, juce::Rectangle<float> (13.0f, 13.0f).withCentre (rf.getCentre())),
                      juce::PathStrokeType (1.35f));
    }

    if (keyShiftActive && keyShiftTargetKey.isNotEmpty() && ! l.chips[0].isEmpty())
    {
        const int w = getChipWidth (keyShiftTargetKey);
        const int x = std::max (l.bar.getX(), l.chips[0].getCentreX() - w / 2);
        const juce::Rectangle<int> badge (x, l.chips[0].getY() - 11, w, 18);
        g.setColour (fieldBackground);
        g.fillRoundedRectangle (badge.toFloat(), 4.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (badge.toFloat().reduced (0.5f), 4.0f, 1.0f);
        g.setFont (bold (11.0f));
        g.drawText (keyShiftTargetKey, badge, juce::Justification::centred, true);
    }
}

void InspectorPanel::paintTempoBox (juce::Graphics& g, juce::Rectangle<int> area) const
{
    if (area.isEmpty())
        return;
    g.setColour (fieldBackground);
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    g.setColour (lineColour);
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 3.0f, 1.0f);
    if (fileTempoCaptionShown() && ! tempoLabel.isBeingEdited())
    {
        g.setColour (captionText);
        g.setFont (plain (8.0f));
        g.drawText (TRANS ("File").toUpperCase(), area.reduced (5, 0), juce::Justification::centredRight);
    }
}

void InspectorPanel::paintFactsColumn (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto facts = buildFacts();
    const int labelW = std::min (area.getWidth(), 42);
    g.setFont (plain (11.0f));
    for (int i = 0; i < facts.size() && ! area.isEmpty(); ++i)
    {
        auto row = area.removeFromTop (std::min (13, area.getHeight()));
        g.setColour (dimText);
        g.drawText (facts.getAllKeys()[i], row.removeFromLeft (labelW), juce::Justification::centredLeft);
        g.setColour (brightText);
        g.drawText (facts.getAllValues()[i], row, juce::Justification::centredLeft, true);
    }
}

void InspectorPanel::paintFactsRow (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto facts = buildFacts();
    const auto font = plain (11.0f);
    auto labels = facts.getAllKeys();
    const auto values = facts.getAllValues();
    int needed = 0;
    for (int i = 0; i < facts.size(); ++i)
        needed += textWidth (font, labels[i]) + textWidth (font, values[i]) + 11;
    if (needed > area.getWidth())
        labels.set (3, labels[3].substring (0, 3) + ".");

    const int h = std::min (18, area.getHeight());
    int x = area.getX();
    const int y = area.getY() + (area.getHeight() - h) / 2;
    g.setFont (font);
    for (int i = 0; i < facts.size(); ++i)
    {
        const int lw = textWidth (font, labels[i]), vw = textWidth (font, values[i]);
        if (x + lw + 6 + vw > area.getRight())
            break;
        g.setColour (dimText);
        g.drawText (labels[i], x, y, lw, h, juce::Justification::centredLeft);
        g.setColour (brightText);
        g.drawText (values[i], x + lw + 6, y, vw, h, juce::Justification::centredLeft);
        x += lw + vw + 6 + 5;
    }
}

void InspectorPanel::paintFolderPath (juce::Graphics& g, juce::Rectangle<int> area) const
{
    if (currentFile.filePath.isEmpty() || area.isEmpty())
        return;
    juce::StringArray names;
    for (auto dir = juce::File (currentFile.filePath).getParentDirectory(); names.size() < 3; dir = dir.getParentDirectory())
    {
        if (dir.getFileName().isEmpty() || dir == dir.getParentDirectory())
            break;
        names.insert (0, dir.getFileName());
    }
    const auto colour = hoverFolder ? accent : dimText;
    g.setColour (colour);
    auto glyphSlot = area.removeFromLeft (12);
    const auto glyph = juce::Rectangle<float> (11.0f, 10.0f).withCentre (glyphSlot.toFloat().getCentre());
    juce::Path folder;
    folder.startNewSubPath (glyph.getX(), glyph.getBottom());
    folder.lineTo (glyph.getX(), glyph.getY());
    folder.lineTo (glyph.getX() + 4.0f, glyph.getY());
    folder.lineTo (glyph.getX() + 5.0f, glyph.getY() + 2.0f);
    folder.lineTo (glyph.getRight(), glyph.getY() + 2.0f);
    folder.lineTo (glyph.getRight(), glyph.getBottom());
    folder.closeSubPath();
    g.strokePath (folder, juce::PathStrokeType (1.0f));
    area.removeFromLeft (4);

    const auto font = plain (11.0f);
    const juce::String sep (" / ");
    auto total = [&] {
        int w = 0;
        for (auto& n : names)
            w += textWidth (font, n);
        return w + textWidth (font, sep) * (names.size() - 1);
    };
    while (names.size() > 1 && total() > area.getWidth())
        names.remove (0);
    g.setFont (font);
    for (int i = 0; i < names.size(); ++i)
    {
        if (i == names.size() - 1)
        {
            g.setColour (hoverFolder ? accent : juce::Colour (0xffb5b5b5));
            g.drawText (names[i], area, juce::Justification::centredLeft, true);
            break;
        }
        g.setColour (colour);
        const int w = textWidth (font, names[i]);
        g.drawText (names[i], area.removeFromLeft (w), juce::Justification::centredLeft, true);
        g.drawText (sep, area.removeFromLeft (textWidth (font, sep)), juce::Justification::centredLeft);
    }
}

void InspectorPanel::paintCollapsed (juce::Graphics& g, const CollapsedLayout& l)
{
    if (! hasFile)
    {
        g.setColour (dimText);
        g.setFont (plain (11.0f));
        g.drawText (TRANS ("No file selected"), juce::Rectangle<int> (30, 4, getWidth() - 36, getHeight() - 8),
                    juce::Justification::centredLeft, true);
        return;
    }
    // The same disc as the thumbnail's gutter; it pulses while armed.
    const auto phase = (float) std::fmod ((double) juce::Time::getMillisecondCounter() / 1100.0, 1.0);
    ThumbnailGutter::paintPlayDisc (g, l.playButton.toFloat(), playing, hasFile, hoverPlay, pressedPlay, playing, armed, phase);

    g.setColour (accent);
    g.setFont (bold (11.0f));
    g.drawText (displayName (currentFile), l.name, juce::Justification::centredLeft, true);
    g.setColour (brightText);
    g.setFont (plain (11.0f));
    g.drawText (buildFactsLine(), l.facts, juce::Justification::centredLeft, false);
    for (int i = 0; i < 4; ++i)
        if (! l.chips[(size_t) i].isEmpty())
            drawChipButton (g, l.chips[(size_t) i], chipLabels[i], isTransformOn (i), hoverChip == i, false, 11.0f, false);
    if (paintStars && ! l.stars.isEmpty())
        paintStars (g, l.stars, rating, 0.3f, hoverStar);
}

//==============================================================================
void InspectorPanel::clearHover()
{
    hoverFolder = hoverPlay = false;
    hoverChip = hoverStar = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void InspectorPanel::refreshHoverFromMouse()
{
    const auto mouse = getMouseXYRelative();
    updateHover (isMouseOver() ? mouse : juce::Point<int> (-10000, -10000));
}

void InspectorPanel::updateHover (juce::Point<int> p)
{
    bool folder = false, play = false;
    int star = -1, chip = -1;
    if (hasFile)
    {
        juce::Rectangle<int> stars;
        const std::array<juce::Rectangle<int>, 4>* chips = nullptr;
        CollapsedLayout cl;
        InspectorLayout fl;
        if (collapsed)
        {
            cl = computeCollapsedLayout();
            play = cl.playButton.contains (p);
            stars = cl.stars;
            chips = &cl.chips;
        }
        else
        {
            fl = computeLayout();
            folder = fl.folderRow.contains (p) && currentFile.filePath.isNotEmpty();
            stars = fl.stars;
            chips = &fl.chips;
        }
        if (stars.contains (p))
            star = InspectorRules::starAt (p.x - stars.getX(), stars.getWidth());
        for (int i = 0; i < 4; ++i)
            if ((*chips)[(size_t) i].contains (p))
                chip = i;
    }
    if (folder == hoverFolder && play == hoverPlay && star == hoverStar && chip == hoverChip)
        return;
    hoverFolder = folder;
    hoverPlay = play;
    hoverStar = star;
    hoverChip = chip;
    const bool any = folder || play || star >= 0 || chip >= 0;
    setMouseCursor (any ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void InspectorPanel::mouseMove (const juce::MouseEvent& e) { updateHover (e.getPosition()); }
void InspectorPanel::mouseDrag (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void InspectorPanel::mouseExit (const juce::MouseEvent&)
{
    const bool any = hoverFolder || hoverPlay || hoverStar >= 0 || hoverChip >= 0;
    clearHover();
    if (any)
        repaint();
}

void InspectorPanel::mouseDown (const juce::MouseEvent& e)
{
    if (collapsed && hasFile && computeCollapsedLayout().playButton.contains (e.getPosition()))
    {
        pressedPlay = true;
        repaint();
    }
}

void InspectorPanel::handleRatingClick (juce::Point<int> p, juce::Rectangle<int> stars)
{
    if (! stars.contains (p))
        return;
    const int star = InspectorRules::starAt (p.x - stars.getX(), stars.getWidth());
    if (star < 0)
        return;
    if (onRatingChanged)
        onRatingChanged (currentFile.id, InspectorRules::ratingAfterClick (rating, star));
}

void InspectorPanel::mouseUp (const juce::MouseEvent& e)
{
    if (pressedPlay)
    {
        pressedPlay = false;
        repaint();
    }
    if (! hasFile)
        return;
    const auto p = e.getPosition();
    if (collapsed)
    {
        const auto l = computeCollapsedLayout();
        if (l.playButton.contains (p))
        {
            if (onPlayStop)
                onPlayStop();
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (l.chips[(size_t) i].contains (p))
                return toggleTransform (i);
        handleRatingClick (p, l.stars);
        return;
    }
    const auto l = computeLayout();
    if (l.folderRow.contains (p) && currentFile.filePath.isNotEmpty())
    {
        if (onRevealFile)
            onRevealFile (currentFile.filePath);
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (l.chips[(size_t) i].contains (p))
            return toggleTransform (i);
    handleRatingClick (p, l.stars);
}

juce::String InspectorPanel::getTooltip()
{
    if (! hasFile)
        return {};
    const auto p = getMouseXYRelative();
    if (collapsed)
    {
        const auto l = computeCollapsedLayout();
        if (l.playButton.contains (p) && playUnavailableText.isNotEmpty())
            return playUnavailableText;
        if (l.name.contains (p))
            return displayName (currentFile);
        for (int i = 0; i < 4; ++i)
            if (l.chips[(size_t) i].contains (p))
                return getTransformTooltip (i);
        return {};
    }
    const auto l = computeLayout();
    if (l.title.contains (p))
        return displayName (currentFile);
    if (l.folderRow.contains (p) && currentFile.filePath.isNotEmpty())
        return TRANS ("Show in file manager") + "\n" + juce::File (currentFile.filePath).getParentDirectory().getFullPathName();
    for (int i = 0; i < 4; ++i)
        if (l.chips[(size_t) i].contains (p))
            return getTransformTooltip (i);
    return {};
}
