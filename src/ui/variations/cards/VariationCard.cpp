/*
 * Holds one result's pattern, state flags and child components, and updates what depends on them
 * when a setter changes them. listForm steers the layout, the painting and which gutter carries
 * the drag action, so setListForm has to refresh all of these. The thumbnail reports its mouse
 * events to the card, which opens the detail roll on a plain click in the row form. The loop
 * region has two writers, setLoopRegion and the accessor handed to the detail roll, and both write
 * to the same field.
 */
#include "ui/variations/cards/VariationCard.h"

#include "ui/variations/cards/ResultRowColumns.h"

#include <cmath>

namespace
{
// Rounds the pattern's length up to full bars, counting 4 beats to a bar when the pattern gives
// none: 9 beats in bars of 4 become 12, and 7 beats in bars of 3 become 9. A length of zero or
// less gives 0.
double wholeBarsOf (const NotePattern& pattern)
{
    if (pattern.lengthBeats <= 0.0)
        return 0.0;
    const double bar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
    return std::ceil (pattern.lengthBeats / bar) * bar;
}
} // namespace

VariationCard::VariationCard (juce::String filePath, const juce::String& fileName, const juce::String& methodName,
                              const juce::String& label, juce::String name, NotePattern notes, juce::String algorithm)
    : path (std::move (filePath)),
      pattern (std::move (notes)),
      saveButton (TRANS ("Save"), StyledButton::secondary),
      algorithmId (std::move (algorithm)),
      saveName (std::move (name)),
      selectToggle ({}, 1)
{
    addAndMakeVisible (thumbnail);
    // With true, events from components nested in the thumbnail arrive here too, which is why
    // mouseUp checks where the event came from. The destructor takes the listener off again.
    thumbnail.addMouseListener (this, true);
    thumbnail.setTexts (path, {});
    // This is the address of the member, not of the constructor's argument, which has been moved
    // from by now.
    thumbnail.setPattern (&pattern);
    thumbnail.lengthOverrideBeats = wholeBarsOf (pattern);
    thumbnail.setGutterWidth (40);

    nameLabel.setText (fileName, juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    nameLabel.setFont (juce::Font (11.0f));
    // The labels let clicks through to the card itself. Such a click does not have the thumbnail
    // as its event component, so it opens no detail roll.
    nameLabel.setInterceptsMouseClicks (false, false);
    methodLabel.setText (methodName + " - " + (label.isNotEmpty() ? label : TRANS ("Variant")),
                         juce::dontSendNotification);
    methodLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    methodLabel.setFont (juce::Font (11.0f));
    methodLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (methodLabel);

    playButton.setTooltip (TRANS ("Play"));
    reuseButton.setTooltip (TRANS ("Use this variation as the source for further generation"));
    saveButton.setTooltip (TRANS ("Save this variation to your library"));
    selectToggle.setTooltip (TRANS ("Select this variation for batch save / drag"));

    // The disk is asked once for the buttons and the row's drag marker. refreshThumbnailMarkers
    // asks again later, but for the thumbnail's own markers alone.
    const bool exists = fileExists();
    for (juce::Component* c : { (juce::Component*) &reuseButton, (juce::Component*) &saveButton,
                                (juce::Component*) &sendButton, (juce::Component*) &selectToggle })
    {
        addAndMakeVisible (c);
        c->setEnabled (exists);
    }
    // Both start hidden because a card starts as a tile, where the thumbnail's gutter offers play
    // and drag. setListForm shows them.
    addChildComponent (playButton);
    addChildComponent (dragGutter);
    playButton.setEnabled (exists);

    // The callbacks are looked up at the click, so the owner can set or replace them after
    // construction.
    playButton.onClick = [this] { if (onPreviewClicked) onPreviewClicked(); };
    reuseButton.onClick = [this] { if (onUseAsSource) onUseAsSource(); };
    saveButton.onClick = [this] { if (onSave) onSave(); };
    sendButton.onClick = [this] { if (onSendToStack) onSendToStack(); };
    selectToggle.onToggle = [this] (bool on) {
        selected = on;
        if (onSelectionChanged)
            onSelectionChanged (on);
    };

    ThumbnailGutter::Marker drag;
    drag.id = "drag";
    drag.description = drag.tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    drag.enabled = exists;
    drag.onDrag = [this] { thumbnail.startDragExport(); };
    dragGutter.setEntries ({ drag });

    refreshThumbnailMarkers();
}

VariationCard::~VariationCard()
{
    thumbnail.removeMouseListener (this);
    // Weak references must read null before the members go, since a loop accessor can outlive the
    // card.
    masterReference.clear();
}

// The absolute path test comes first because juce::File expects a full path. A folder of that name
// does not count.
bool VariationCard::fileExists() const
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

void VariationCard::setListForm (bool list)
{
    if (listForm == list)
        return;
    // The new form has to be stored before the calls below: refreshThumbnailMarkers and resized
    // both read it.
    listForm = list;
    playButton.setVisible (list);
    dragGutter.setVisible (list);
    thumbnail.setGutterWidth (list ? 24 : 40);
    thumbnail.repaint();
    refreshThumbnailMarkers();
    resized();
    repaint();
}

void VariationCard::setPlaying (bool isPlaying)
{
    playing = isPlaying;
    if (thumbnail.getGutter().isPlaying() != isPlaying)
        thumbnail.getGutter().setPlaying (isPlaying);
    playButton.setPlaying (isPlaying);
    playButton.setTooltip (isPlaying ? TRANS ("Stop") : TRANS ("Play"));
    if (! isPlaying)
        thumbnail.setPlayhead (-1.0f, 0.0);
    // The gutter's play marker changes its id and text with the playing state, so the markers are
    // built anew.
    refreshThumbnailMarkers();
}

void VariationCard::setPlayhead (float fraction, double beats)
{
    thumbnail.setPlayhead (fraction, beats);
}

// Replaces the whole set of gutter markers for the present form and playing state. A tile gets
// play or stop, expand and drag; a row gets expand alone, having its own play button and drag
// gutter.
void VariationCard::refreshThumbnailMarkers()
{
    const bool exists = fileExists();
    std::vector<ThumbnailGutter::Marker> markers;
    if (! listForm)
    {
        ThumbnailGutter::Marker play;
        play.id = playing ? "stop" : "play";
        play.description = playing ? TRANS ("Stop") : TRANS ("Play");
        play.onClick = [this] { if (onPreviewClicked) onPreviewClicked(); };
        play.enabled = exists;
        markers.push_back (play);
    }
    ThumbnailGutter::Marker expand;
    expand.id = "expand";
    expand.description = TRANS ("Open detailed piano roll");
    expand.onClick = [this] { openInDetailRoll(); };
    expand.enabled = exists;
    markers.push_back (expand);
    if (! listForm)
    {
        ThumbnailGutter::Marker drag;
        drag.id = "drag";
        drag.description = TRANS ("Drag MIDI file to DAW or desktop");
        drag.onDrag = [this] { thumbnail.startDragExport(); };
        drag.enabled = exists;
        markers.push_back (drag);
    }
    thumbnail.getGutter().setEntries (std::move (markers));
}

ThumbLoopAccessor VariationCard::makeLoopAccessor()
{
    // The lambdas capture this weak reference, not the card, so the detail roll may keep the
    // accessor after the results are cleared.
    juce::WeakReference<VariationCard> weak (this);
    ThumbLoopAccessor accessor;
    accessor.getLoopRegion = [weak] {
        if (auto* card = weak.get())
            return card->loopRegion;
        return VariationLoopRegion {};
    };
    accessor.setLoopRegion = [weak] (double start, double end, bool enabled) {
        if (auto* card = weak.get())
        {
            // Start and end are kept here even when the region is off, whereas
            // VariationCard::setLoopRegion resets them to 0 and 1.
            card->loopRegion = { start, end, enabled };
            card->thumbnail.setSelectionRange (start, end, enabled);
        }
    };
    accessor.lengthBeats = wholeBarsOf (pattern);
    return accessor;
}

void VariationCard::setLoopRegion (VariationLoopRegion region)
{
    loopRegion = region.enabled ? region : VariationLoopRegion {};
    // While the thumbnail's drag mode is not 0, a region that is off is stored but not passed on;
    // an enabled one goes through in any mode.
    if (thumbnail.getDragMode() == 0 || region.enabled)
        thumbnail.setSelectionRange (loopRegion.start, loopRegion.end, loopRegion.enabled);
}

// Does nothing without a handler or without notes, so an enabled expand marker can still have no
// effect on an empty pattern.
void VariationCard::openInDetailRoll()
{
    if (! onOpenDetailRoll || pattern.notes.empty())
        return;
    const juce::File file = juce::File::createFileWithoutCheckingPath (path);
    onOpenDetailRoll (pattern, file, file.getFileNameWithoutExtension(), makeLoopAccessor());
}

void VariationCard::markSaved()
{
    saved = true;
    saveButton.setButtonText (TRANS ("Saved"));
    saveButton.setEnabled (false);
}

void VariationCard::setIsSource (bool source)
{
    if (isSource == source)
        return;
    isSource = source;
    repaint();
}

// The toggle's onToggle lambda is the other place that writes the flag; setting both here keeps
// flag and toggle in step.
void VariationCard::setSelected (bool select)
{
    selected = select;
    selectToggle.setOn (select, false);
}

void VariationCard::mouseDown (const juce::MouseEvent&)
{
    draggedSincePress = false;
}

void VariationCard::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        draggedSincePress = true;
}

void VariationCard::mouseUp (const juce::MouseEvent& e)
{
    // A press that turned into a drag must not open the roll on release, and neither must a
    // release on a component inside the thumbnail.
    if (listForm && e.eventComponent == &thumbnail && ! draggedSincePress && ! e.mouseWasDraggedSinceMouseDown())
        openInDetailRoll();
}

void VariationCard::resized()
{
    const auto bounds = getLocalBounds();
    if (listForm)
    {
        const auto c = computeResultRowColumns (bounds);
        playButton.setBounds (c.play.reduced (0, 4));
        thumbnail.setBounds (c.preview.reduced (0, 4));
        const auto text = c.nameMethod.reduced (2);
        const int e = text.getHeight();
        auto textArea = text;
        // The name gets a little over half: in a 42 px row the text is 38 px high, giving 20 to
        // the name and 18 to the method.
        nameLabel.setBounds (textArea.removeFromTop (std::min (e, e / 2 + 1)));
        methodLabel.setBounds (textArea);
        reuseButton.setBounds (c.reuse.reduced (0, 4));
        saveButton.setBounds (c.save.reduced (0, 3));
        sendButton.setBounds (c.stack.reduced (0, 4));
        selectToggle.setBounds (c.sel.reduced (1, 8));
        const int w = c.drag.getWidth();
        dragGutter.setBounds (c.drag.getX(), bounds.getCentreY() - (w + 4) / 2, w, w + 4);
        badgeArea = c.src;
        return;
    }

    // Cut from the bottom up, the thumbnail taking the rest. In a 200 x 150 tile the inner area is
    // 190 x 140; the button strip, the two labels and the gaps use 54, which leaves 86 px of
    // thumbnail. Save gets the 93 px between the other buttons.
    auto inner = juce::Rectangle<int> (5, 5, std::max (0, bounds.getWidth() - 10), std::max (0, bounds.getHeight() - 10));
    auto bottom = inner.removeFromBottom (std::min (inner.getHeight(), 18));
    reuseButton.setBounds (bottom.removeFromLeft (std::min (bottom.getWidth(), 30)));
    bottom.removeFromLeft (std::min (bottom.getWidth(), 3));
    sendButton.setBounds (bottom.removeFromRight (std::min (bottom.getWidth(), 30)));
    bottom.removeFromRight (std::min (bottom.getWidth(), 3));
    selectToggle.setBounds (bottom.removeFromRight (std::min (bottom.getWidth(), 28)));
    bottom.removeFromRight (std::min (bottom.getWidth(), 3));
    saveButton.setBounds (bottom);
    inner.removeFromBottom (std::min (inner.getHeight(), 3));
    methodLabel.setBounds (inner.removeFromBottom (std::min (inner.getHeight(), 14)));
    nameLabel.setBounds (inner.removeFromBottom (std::min (inner.getHeight(), 16)));
    inner.removeFromBottom (std::min (inner.getHeight(), 3));
    thumbnail.setBounds (inner);
    badgeArea = { 8, 8, 50, 16 };
}

void VariationCard::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (area, 3.0f);
    if (listForm && isSource)
    {
        g.setColour (juce::Colour (0x1aff8c00));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (area.withWidth (2.0f));
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
    // The Src column holds no child component, so the diamond can be painted beneath the children
    // and still show.
    if (listForm && isSource)
    {
        juce::Path diamond;
        const auto centre = badgeArea.toFloat().getCentre();
        diamond.addPolygon (centre, 4, 8.0f, 0.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillPath (diamond);
    }
}

// The tile's badge lies over the thumbnail, which would hide it if paint drew it.
void VariationCard::paintOverChildren (juce::Graphics& g)
{
    if (listForm || ! isSource)
        return;
    g.setColour (juce::Colour (0xffff8c00));
    g.fillRoundedRectangle (badgeArea.toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (10.0f));
    g.drawText (TRANS ("Source"), badgeArea, juce::Justification::centred, false);
}
