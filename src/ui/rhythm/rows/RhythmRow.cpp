/*
 * Shows one rhythm variation and turns its controls into callbacks that carry the row's key. The
 * model is the shared state: the setters and the knob change it, and the texts, button states and
 * layout are derived from it. New results come in through updateResult(), while showPattern()
 * switches the picture and the two pills between result and source. resized() computes the areas
 * that paint() then draws into, so a change that affects the layout needs both. A declined row
 * overrides the normal button states, which is why applyDeclinedState() runs after them.
 */
#include "ui/rhythm/rows/RhythmRow.h"

#include "audition/AuditionLength.h"
#include "ui/rhythm/rows/RhythmRowTexts.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 rowTextColour = 0xffe8e8e8;
constexpr juce::uint32 rowDimColour = 0xff8a8a8a;

bool hasNotes (const NotePattern& pattern)
{
    return ! pattern.notes.empty();
}
} // namespace

RhythmRow::RhythmRow (RhythmRowModel rowModel) : model (std::move (rowModel))
{
    title = rhythmRowTitle (model);
    familyText = juce::translate (model.familyName);
    keptText = rhythmKeptText (model.keptShare);

    // A click into the picture seeks: the picture reports where, and the
    // row's mouseUp (it listens to the picture) decides what the click means.
    thumbnail.addMouseListener (this, false);
    thumbnail.onClick = [this] (double fraction) { pendingSeek = juce::jlimit (0.0, 1.0, fraction); };
    thumbnail.setGutterMarkers ({});
    thumbnail.setGutterWidth (0);
    refreshThumbnailTexts();
    showResult();
    addAndMakeVisible (thumbnail);

    // Without a parameter the knob is neither set up nor made visible, and resized() reserves no
    // strip for it.
    if (const auto& parameter = model.parameter)
    {
        amountKnob.setRange ((double) parameter->minimum, (double) parameter->maximum, 1.0);
        // The range comes first, since the slider limits its value to the range in force. The
        // value is set without notification, so building a row does not report a changed amount.
        amountKnob.setValue ((double) model.amount, juce::dontSendNotification);
        amountKnob.setDoubleClickReturnValue (true, (double) parameter->defaultValue);
        amountKnob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff3a3a3a));
        amountKnob.setColour (juce::Slider::trackColourId, juce::Colour (0xffff8c00));
        amountKnob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffe8e8e8));
        amountKnob.setTooltip (juce::translate ("Drag to change this variation"));
        amountKnob.onDragStart = [this] { knobDragging = true; };
        // The end of a drag always commits, even when the last value was already reported as a
        // preview. A drag from 40 to 42 can report 41 and 42 through onAmountChanged, then 42 once
        // more through onAmountCommitted.
        amountKnob.onDragEnd = [this]
        {
            knobDragging = false;
            call (onAmountCommitted);
        };
        amountKnob.onValueChange = [this]
        {
            const int value = juce::roundToInt (amountKnob.getValue());
            // Slider changes that round to the stored amount are dropped, so a callback here
            // stands for a new whole number.
            if (value == model.amount)
                return;
            // Stored before the callback, which passes only the row key: a handler that looks up
            // the row's amount must find the new one.
            model.amount = value;
            repaint();
            call (knobDragging ? onAmountChanged : onAmountCommitted);
        };
        addAndMakeVisible (amountKnob);
    }

    playButton.setTooltip (juce::translate ("Play this pattern in a loop"));
    playButton.onClick = [this] { call (onPlay); };
    detailButton.setTooltip (juce::translate ("View detailed piano roll"));
    detailButton.onClick = [this] { call (onOpen); };
    setPlayableFromPattern();
    for (auto* save : { static_cast<juce::Button*> (&saveButton), static_cast<juce::Button*> (&saveIconButton) })
    {
        save->setTooltip (juce::translate ("Save this variation to your library"));
        save->onClick = [this] { call (onSave); };
    }
    sendButton.onClick = [this] { call (onSend); };
    dragButton.setTooltip (juce::translate ("Drag into your DAW"));
    // The drag button looks up onDragOut when the drag starts, so a function assigned later
    // replaces this default export.
    onDragOut = [this] { thumbnail.startDragExport(); };
    dragButton.onDragStart = [this]
    {
        if (onDragOut)
            onDragOut();
    };
    for (auto* child : std::initializer_list<juce::Component*> { &playButton, &detailButton, &dragButton, &sendButton,
                                                                 &saveButton, &saveIconButton })
        addAndMakeVisible (child);

    resultToggle.setLabel (juce::translate ("Result"));
    originalToggle.setLabel (juce::translate ("Original"));
    resultToggle.setOn (true, false);
    originalToggle.setOn (false, false);
    originalToggle.setEnabled (false);
    // The pill's own new state is ignored: each pill asks for its version (false for the result,
    // true for the original), and showPattern() sets both pills to match what is shown.
    resultToggle.onToggle = [this] (bool)
    {
        if (onVersionSwitch)
            onVersionSwitch (rowKey(), false);
    };
    originalToggle.onToggle = [this] (bool)
    {
        if (onVersionSwitch)
            onVersionSwitch (rowKey(), true);
    };
    addChildComponent (resultToggle);
    addChildComponent (originalToggle);

    // Last, because the setup above enables buttons and sets tooltips that a declined row must not
    // keep.
    applyDeclinedState();
}

RhythmRow::~RhythmRow()
{
    // The row registered itself with its own picture, so it takes itself off the list while both
    // still exist.
    thumbnail.removeMouseListener (this);
}

void RhythmRow::call (const KeyCallback& callback) const
{
    if (callback)
        callback (rowKey());
}

juce::String RhythmRow::rowFileName() const
{
    return rhythmRowExportName (model);
}

juce::String RhythmRow::narrowSummary() const
{
    return rhythmNarrowSummary (model, getWidth());
}

double RhythmRow::loopBeatsOf (const NotePattern& pattern) const
{
    // The loop covers whole bars: a pattern of 13.5 beats with 4 beats to the bar loops after 16.
    return roundUpToMultiple (pattern.lengthBeats, pattern.beatsPerBar);
}

void RhythmRow::refreshThumbnailTexts()
{
    thumbnail.setTexts (model.previewPath, rowFileName());
}

void RhythmRow::setPlayableFromPattern()
{
    playButton.setEnabled (hasNotes (model.pattern));
    detailButton.setEnabled (hasNotes (model.pattern));
}

void RhythmRow::setPlaying (bool shouldPlay)
{
    model.playing = shouldPlay;
    playButton.setPlaying (shouldPlay);
    playButton.setTooltip (shouldPlay ? juce::translate ("Stop playback") : juce::translate ("Play this pattern in a loop"));
    // The tooltip just set would otherwise replace the refusal text on a declined row.
    applyDeclinedState();
}

void RhythmRow::setExpanded (bool shouldExpand)
{
    expanded = shouldExpand;
    if (! expanded)
    {
        // A closed row has no A/B switch, so it shows its own result again.
        if (showingSource)
            showResult();
        resultToggle.setOn (true, true);
        originalToggle.setOn (false, true);
    }
    // resized() shows or hides the pills according to `expanded`; paint() then picks the border
    // colour and leaves out the summary where the pills stand.
    resized();
    repaint();
}

void RhythmRow::setSaved (bool saved)
{
    saveButton.setButtonText (saved ? juce::translate ("Saved") : juce::translate ("Save"));
    // The path is tested for being absolute first, since juce::File expects a full path; an empty
    // path fails here too. The file is looked for only during this call, so a preview written
    // later needs another setSaved (false) before it can be saved.
    const bool canSave = ! saved && juce::File::isAbsolutePath (model.previewPath)
                         && juce::File (model.previewPath).existsAsFile();
    saveButton.setEnabled (canSave);
    saveIconButton.setEnabled (canSave);
    applyDeclinedState();
}

void RhythmRow::updateResult (const juce::String& previewPath, NotePattern pattern, std::vector<int> marks,
                              std::optional<double> keptShare, int removedSteps)
{
    model.previewPath = previewPath;
    model.pattern = std::move (pattern);
    model.noteMarks = std::move (marks);
    model.keptShare = keptShare;
    model.removedSteps = removedSteps;
    keptText = rhythmKeptText (keptShare);
    refreshThumbnailTexts();
    // While the source is on show, the new result is only stored in the model and the picture
    // stays as it is.
    if (! showingSource)
        showResult();
    setPlayableFromPattern();
    // A new result has not been saved yet, so the button reads Save again. This must follow the
    // new previewPath, which setSaved() checks on disk.
    setSaved (false);
    applyDeclinedState();
    resized();
    repaint();
}

void RhythmRow::showPattern (const NotePattern& pattern, std::vector<int> marks, bool isSource)
{
    showingSource = isSource;
    thumbnail.lengthOverrideBeats = loopBeatsOf (pattern);
    thumbnail.setPattern (&pattern);
    // Read before the next line moves the marks away. An empty list turns the mark mode off.
    const bool markMode = ! marks.empty();
    thumbnail.setNoteMarks (std::move (marks), markMode);
    resultToggle.setOn (! isSource, false);
    originalToggle.setOn (isSource, false);
}

void RhythmRow::applyDeclinedState()
{
    // This works in one direction only: it disables and never enables again. Methods that enable
    // buttons or set tooltips therefore call it afterwards.
    if (! model.isDeclined())
        return;
    for (auto* button : std::initializer_list<juce::Component*> { &playButton, &detailButton, &saveButton,
                                                                  &saveIconButton, &sendButton, &dragButton,
                                                                  &amountKnob })
        button->setEnabled (false);
    amountKnob.setVisible (false);
    thumbnail.setAlpha (0.55f);
    const auto explanation = rhythmRowRefusalTexts (model.status).longText;
    for (auto* button : std::initializer_list<juce::Button*> { &playButton, &detailButton, &saveButton,
                                                               &saveIconButton, &sendButton, &dragButton })
        button->setTooltip (explanation);
}

void RhythmRow::mouseUp (const juce::MouseEvent& e)
{
    // A drag that began on the picture is neither a seek nor a toggle, so a position noted on the
    // way is dropped and cannot leak into the next click.
    if (e.mouseWasDraggedSinceMouseDown())
    {
        pendingSeek.reset();
        return;
    }
    // On an open row a click into the picture only seeks. On a closed row it first asks to open
    // the row and then seeks; a click elsewhere just toggles. The row is still used after this
    // callback, so the handler must not delete it.
    if (! (pendingSeek.has_value() && expanded))
        call (onToggleExpanded);
    if (pendingSeek.has_value())
    {
        const double fraction = *pendingSeek;
        // Cleared before onSeek runs, so the position is used once even if the handler comes back
        // to this row.
        pendingSeek.reset();
        if (onSeek)
            onSeek (rowKey(), fraction);
    }
}

void RhythmRow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool declined = model.isDeclined();

    int columnsHeight = h;
    // Cleared on every layout, so no rectangle from an earlier state survives; each branch below
    // fills only the areas it uses.
    parameterLabelArea = amountValueArea = refusalArea = {};
    if (model.parameter.has_value())
    {
        const int stripY = h - 24;
        columnsHeight = stripY;
        if (declined)
        {
            refusalArea = { 6, stripY, std::max (0, w - 12), 20 };
        }
        else
        {
            // The strip holds label, knob and value, and the outer two shrink in a narrow row. At
            // width 400 the label takes 56 (x 6 to 62), the value 34 (from 360) and the knob 290
            // (from 66). At width 100 they get 29, 19 and 32.
            const int labelWidth = std::max (0, std::min ((w - 12) / 3, 56));
            parameterLabelArea = { 6, stripY, labelWidth, 20 };
            const int rest = std::max (0, w - 12 - labelWidth);
            const int valueWidth = std::min (rest / 3, 34);
            amountValueArea = { w - 6 - valueWidth, stripY, valueWidth, 20 };
            const int knobX = parameterLabelArea.getRight() + 4;
            amountKnob.setBounds (knobX, stripY, std::max (0, amountValueArea.getX() - 4 - knobX), 20);
        }
    }

    const bool wide = isWideRhythmRow (w);
    const auto columns = rhythmRowColumns ({ 0, 7, w, std::max (0, columnsHeight - 14) }, wide);
    thumbnail.setBounds (columns.preview);
    playButton.setBounds (juce::Rectangle<int> (28, 28).withCentre (columns.play.getCentre()));
    // Two buttons of 18 with a gap of 4 are 40 high, so starting 20 above the centre centres the
    // pair.
    const int pairTop = columns.detail.getCentreY() - 20;
    detailButton.setBounds (columns.detail.getCentreX() - 9, pairTop, 18, 18);
    dragButton.setBounds (columns.detail.getCentreX() - 9, pairTop + 22, 18, 18);

    // The title (26), a gap of 4 and the second line (18) make 48, centred in the column.
    const int nameTop = columns.name.getCentreY() - 24;
    titleArea = { columns.name.getX(), nameTop, columns.name.getWidth(), 26 };
    // In a narrow row the save icon and the send button sit on the title's line, so the second
    // line can run on beneath them to the right edge of the stack column.
    const int secondRight = wide ? columns.name.getRight() : columns.stack.getRight();
    secondLineArea = { columns.name.getX(), nameTop + 30, std::max (0, secondRight - columns.name.getX()), 18 };

    saveButton.setVisible (wide);
    saveIconButton.setVisible (! wide);
    if (wide)
    {
        saveButton.setBounds (columns.save.withSizeKeepingCentre (columns.save.getWidth(), 24));
        sendButton.setBounds (columns.stack.withSizeKeepingCentre (columns.stack.getWidth(), 30));
    }
    else
    {
        saveIconButton.setBounds (columns.save.getCentreX() - 13, titleArea.getY(), 26, 26);
        sendButton.setBounds (columns.stack.getX(), titleArea.getY(), columns.stack.getWidth(), 26);
    }
    keptArea = columns.kept;
    keptShown = wide && model.keptShare.has_value() && ! keptArea.isEmpty();

    const bool pills = expanded && ! declined;
    resultToggle.setVisible (pills);
    originalToggle.setVisible (pills);
    if (pills)
    {
        const int y = secondLineArea.getY();
        resultToggle.setBounds (secondLineArea.getX(), y, resultToggle.getIdealWidth(), 18);
        originalToggle.setBounds (resultToggle.getRight() + 4, y, originalToggle.getIdealWidth(), 18);
    }
}

void RhythmRow::paint (juce::Graphics& g)
{
    // Half a pixel inwards, so that the one-pixel outline falls on whole pixels and is not blurred
    // or cut off at the edge.
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colour (expanded ? 0xffff8c00 : 0xff3a3a3a));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    const bool declined = model.isDeclined();
    const auto textColour = juce::Colour (declined ? rowDimColour : rowTextColour);

    // Title line: the title, then the family when there is room for it.
    const auto titleFont = makeUiFont (13.0f, juce::Font::bold);
    const auto shownTitle = fitTextWithEllipsis (title, titleFont, titleArea.getWidth());
    const int titleWidth = std::min (titleArea.getWidth(), textWidthCeil (titleFont, shownTitle));
    g.setFont (titleFont);
    g.setColour (textColour);
    g.drawText (shownTitle, titleArea.withWidth (titleWidth), juce::Justification::centredLeft, false);
    const auto familyArea = titleArea.withTrimmedLeft (titleWidth + 8);
    // In an area 200 wide, a title of 80 leaves 112 for the family, which is drawn. A title of 185
    // leaves 7, too little for readable text, so it is left out.
    if (familyArea.getWidth() > 12)
    {
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.setColour (juce::Colour (rowDimColour));
        g.drawText (familyText, familyArea, juce::Justification::centredLeft, true);
    }

    const auto smallFont = makeUiFont (11.0f, juce::Font::plain);
    g.setFont (smallFont);
    // The summary and the pills share the second line; the pills' visibility, set in resized(),
    // decides which one has it.
    if (! resultToggle.isVisible())
    {
        g.setColour (juce::Colour (rowDimColour));
        g.drawText (narrowSummary(), secondLineArea, juce::Justification::centredLeft, true);
    }

    if (model.parameter.has_value())
    {
        if (declined)
        {
            g.setColour (juce::Colour (rowDimColour));
            g.drawText (rhythmRowRefusalTexts (model.status).shortText, refusalArea, juce::Justification::centredLeft,
                        true);
        }
        else
        {
            g.setColour (juce::Colour (rowDimColour));
            g.drawText (juce::translate (model.parameter->name), parameterLabelArea, juce::Justification::centredLeft,
                        true);
            g.setColour (juce::Colour (rowTextColour));
            g.drawText (juce::String (model.amount), amountValueArea, juce::Justification::centredRight, false);
        }
    }

    if (keptShown)
    {
        const auto upper = keptArea.withHeight (keptArea.getHeight() / 2);
        // Trimmed by the upper half's real height, so an odd height loses no pixel: 45 splits into
        // 22 and 23.
        const auto lower = keptArea.withTrimmedTop (upper.getHeight());
        g.setColour (textColour);
        g.drawText (rhythmKeptStatText (model.keptShare), upper, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (rowDimColour));
        g.drawText (rhythmRemovedStatText (model.removedSteps), lower, juce::Justification::centredLeft, true);
    }
}
