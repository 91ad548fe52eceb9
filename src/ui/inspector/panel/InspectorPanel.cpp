/*
 * Joins the parts of the inspector: it holds the shown file through ctx, asks the layout functions
 * for rectangles and routes mouse events by them. Setters change the state first, then rebuild the
 * markers, lay out the children or repaint as needed. User actions go out through callbacks, and a
 * rating click changes nothing here until the window calls setRating. Painting, hit tests,
 * tooltips and child placement each compute the layout anew, so they agree as long as the state
 * behind it is the same.
 */
#include "ui/inspector/panel/InspectorPanel.h"

#include "ui/inspector/panel/InspectorRules.h"
#include "ui/inspector/panel/InspectorStyle.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <utility>

InspectorPanel::InspectorPanel()
{
    // The parts were built as members before this body runs, so their addresses can be handed out
    // here.
    ctx.parts = { &notes, &chips, &controls, &picture };
    thumbnail.setGutterWidth (60);
    thumbnail.setShowKeyboard (true);
    thumbnail.enableBarGrid();
    // The callback is looked up at each click, not now, so the window may assign it after the
    // panel is built. The other handlers below work the same way.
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
    // Without a snap function the position passes through unchanged.
    thumbnail.snapPosition = [this] (double x) { return snapPosition ? snapPosition (x) : x; };
    addChildComponent (thumbnail);
    // Behind the controls the parts made before it, as the first child.
    thumbnail.toBack();

    setMouseClickGrabsKeyboardFocus (false);
    refreshThumbnailMarkers();
}

// This can call onNotesChanged, so whatever that callback uses must still be alive when the panel
// is destroyed.
InspectorPanel::~InspectorPanel()
{
    // A note typed just before the window closes has not lost its focus yet.
    notes.commit();
}

//==============================================================================
void InspectorPanel::setFile (const CorvaneDatabase::FileRecord& record, int stars, juce::int64 modified)
{
    // Must come before ctx.shown changes: commit reads the file id from there, and a later call
    // would send the old file's text under the new file's id.
    notes.commit();
    clearHover();
    auto& shown = ctx.shown;
    // The same file shown again with other facts (a new type, say) has the
    // same notes: its picture stays while the cache, which a library change
    // empties, reads it again.
    const bool sameNotes = shown.shown && record.found && record.id == shown.record.id
                        && record.filePath == shown.record.filePath && modified == shown.lastModified;
    shown.record = record;
    shown.rating = stars;
    shown.lastModified = modified;
    shown.shown = record.found;

    // Only visibility is set here; the picture's bounds depend on the panel's size alone and come
    // from resized().
    thumbnail.setVisible (shown.shown && ! collapsed);
    thumbnail.setTexts (shown.record.filePath, {});
    picture.showFile (sameNotes);

    setNotesText (shown.record.description);
    controls.updateTempoTooltip();
    refreshThumbnailMarkers();
    if (collapsed)
        layoutCollapsedChildren();
    layoutChildren();
    repaint();

    picture.restartNoteRange();
    // The new file can move or empty rectangles under a mouse that stands still, and no mouse
    // event would report that.
    refreshHoverFromMouse();
}

void InspectorPanel::clearFile()
{
    // Sent while ctx.shown still names the file; the reset below loses its id.
    notes.commit();
    clearHover();
    ctx.shown = {};
    thumbnail.setVisible (false);
    thumbnail.setTexts ({}, {});
    thumbnail.fileMissing = false;
    picture.clear();
    thumbnail.setSelectionRange (0.0, 1.0, false);
    // ctx.shown is already reset, so this empties the editor without writing into a record.
    setNotesText ({});
    refreshThumbnailMarkers();
    if (collapsed)
        layoutCollapsedChildren();
    layoutChildren();
    repaint();
    picture.refreshNoteRange();
}

void InspectorPanel::setRating (int stars)
{
    // Clamped before the comparison, so 7 on a file already rated 5 causes no repaint. No callback
    // is called, which keeps the window's own update from coming back to it.
    stars = juce::jlimit (0, 5, stars);
    if (stars != ctx.shown.rating)
    {
        ctx.shown.rating = stars;
        repaint();
    }
}

void InspectorPanel::setPlaying (bool isPlaying)
{
    if (isPlaying == play.playing)
        return;
    // The first marker changes its id, description and drawing with this flag, so the markers are
    // rebuilt after it is set.
    play.playing = isPlaying;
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

void InspectorPanel::setNotesText (const juce::String& text)
{
    notes.setText (text);
    // Takes the stored text rather than the argument, since setText passes it through limitNotes,
    // so the record and the editor hold the same notes.
    if (ctx.shown.shown)
        ctx.shown.record.description = notes.getStored();
}

void InspectorPanel::setTransformStates (bool keyShift, bool chordFit, bool groove, bool drumMap)
{
    chips.setStates (keyShift, chordFit, groove, drumMap);
    layoutChildren();
    repaint();
}

//==============================================================================
void InspectorPanel::setCollapsed (bool shouldCollapse)
{
    if (shouldCollapse == collapsed)
        return;
    // Set before any layout call below, because they all branch on it.
    collapsed = shouldCollapse;
    // The strip and the full band have different rectangles, so a hover found in one means nothing
    // in the other; resized() works it out again.
    hover.play = false;
    hover.chip = hover.star = -1;
    if (collapsed)
    {
        hover.folder = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        layoutCollapsedChildren();
    }
    else if (ctx.shown.shown)
    {
        thumbnail.setVisible (true);
    }
    // Called directly because folding does not itself change the bounds here, and JUCE calls
    // resized() only when the size changes.
    resized();
    repaint();
}

//==============================================================================
void InspectorPanel::refreshThumbnailMarkers()
{
    // Rebuilds all three markers from the current state. Anything that changes the shown file, the
    // playing state or playUnavailableText has to call this afterwards, or the markers keep their
    // old look.
    const bool hasFile = ctx.shown.shown;
    const auto& path = ctx.shown.record.filePath;
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = play.playing ? "stop" : "play";
    markers[0].description = play.playing ? "Stop" : "Play";
    // The reason replaces the tooltip only. The marker stays enabled with a file shown, so a press
    // still reaches onPlayStop.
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
    // The disk is asked at the time of the rebuild, so dragging needs a file that exists then, not
    // just a path in the record.
    markers[2].enabled = hasFile && path.isNotEmpty() && juce::File (path).existsAsFile();
    thumbnail.setGutterMarkers (std::move (markers));
}

void InspectorPanel::openDetailFromThumbnail()
{
    const auto& file = ctx.shown.record;
    if (! onOpenDetail || ! ctx.shown.shown || file.filePath.isEmpty())
        return;
    // There may be no pattern to show, in which case nothing opens.
    const auto pattern = picture.patternForDetail();
    if (pattern == nullptr)
        return;
    const juce::File midiFile (file.filePath);
    onOpenDetail (*pattern, midiFile, midiFile.getFileNameWithoutExtension());
}

//==============================================================================
InspectorMeasures InspectorPanel::measure() const
{
    using namespace InspectorStyle;
    // The fonts and paddings here have to match what is drawn, as the layout knows the texts only
    // by these widths. The captions and labels are measured translated, so the layout follows the
    // language.
    InspectorMeasures m;
    m.transformCaption = textWidth (plain (8.0f), TRANS ("TRANSFORM")) + 2;
    m.playCaption = textWidth (plain (8.0f), TRANS ("Play").toUpperCase()) + 2;
    for (int i = 0; i < InspectorTransformChips::numChips; ++i)
        m.chips[(size_t) i] = textWidth (bold (11.0f), InspectorTransformChips::getLabel (i)) + 16;
    // Measures every speed label in both weights and keeps the widest, so the chip's width does
    // not depend on the chosen speed. With a widest label of 32, m.speed is 60.
    int widest = 0;
    for (auto& s : getAuditionSpeedLabels())
        widest = std::max ({ widest, textWidth (plain (13.0f), s), textWidth (bold (13.0f), s) });
    m.speed = widest + 28;
    // A fixed sample, so the field does not change its width with the tempo.
    m.tempo = textWidth (plain (11.0f), "1000 BPM") + 16;
    m.autoplay = textWidth (plain (11.0f), TRANS ("Autoplay")) + 60;
    m.factsLine = textWidth (bold (11.0f), buildFactsLine());
    m.nameText = textWidth (bold (11.0f), InspectorFace::displayName (getFile()));
    return m;
}

InspectorLayout InspectorPanel::computeLayout() const
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::computeLayout (getWidth(), getHeight(), measure(), controls.isTempoFieldShown());
}

CollapsedLayout InspectorPanel::computeCollapsedLayout() const { return ::computeCollapsedLayout (getWidth(), getHeight(), measure()); }

void InspectorPanel::layoutChildren()
{
    const bool hasFile = ctx.shown.shown;
    // Without a file all controls go, folded or not. Folded with a file, only Autoplay is placed
    // as a control; the chips and stars of the strip are painted and hit-tested by the panel.
    if (collapsed || ! hasFile)
    {
        chips.hideToggles();
        controls.hideBarControls();
        if (collapsed && hasFile)
            controls.placeCollapsed (computeCollapsedLayout());
        else
            controls.hideAutoplay();
        if (! collapsed && ! hasFile)
            notes.hide (true);
        return;
    }
    const auto l = computeLayout();
    controls.placeFull (l);
    // An empty area, as in a very low panel, makes place() send the text and hide the editor.
    notes.place (l.notesArea);
}

void InspectorPanel::layoutCollapsedChildren()
{
    // Expects collapsed to be set already, because layoutChildren() would otherwise place the
    // notes editor again.
    thumbnail.setVisible (false);
    notes.hide (false);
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

void InspectorPanel::paint (juce::Graphics& g)
{
    using namespace InspectorStyle;
    g.fillAll (panelBackground);
    if (collapsed)
        face.paintCollapsed (g, computeCollapsedLayout(), hover, play);
    else
        face.paintFull (g, computeLayout(), hover);
    // Drawn last, so the frame lies over whatever the face painted at the edges.
    g.setColour (lineColour);
    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
void InspectorPanel::clearHover()
{
    // pressedPlay is left alone: it follows the mouse button, and mouseUp clears it.
    hover.folder = hover.play = false;
    hover.chip = hover.star = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void InspectorPanel::refreshHoverFromMouse()
{
    const auto mouse = getMouseXYRelative();
    // isMouseOver() does not count children, so a mouse over the editor or a button is treated as
    // away. The far-off point lies in no rectangle, which clears the hover through the usual path.
    updateHover (isMouseOver() ? mouse : juce::Point<int> (-10000, -10000));
}

void InspectorPanel::updateHover (juce::Point<int> p)
{
    // Builds the new hover from nothing and compares it with the old one, so moving within the
    // same chip or star costs no repaint. With no file shown, no area is tested and the hover ends
    // up empty.
    InspectorHover now;
    // Carried over, since a move must not release a play button that is still held down.
    now.pressedPlay = hover.pressedPlay;
    if (ctx.shown.shown)
    {
        juce::Rectangle<int> stars;
        std::array<juce::Rectangle<int>, 4> chipAreas;
        if (collapsed)
        {
            const auto cl = computeCollapsedLayout();
            now.play = cl.playButton.contains (p);
            stars = cl.stars;
            chipAreas = cl.chips;
        }
        else
        {
            const auto fl = computeLayout();
            now.folder = fl.folderRow.contains (p) && getFile().filePath.isNotEmpty();
            stars = fl.stars;
            chipAreas = fl.chips;
        }
        if (stars.contains (p))
            now.star = InspectorRules::starAt (p.x - stars.getX(), stars.getWidth());
        // Chips the layout left out are empty rectangles and contain no point, so they need no
        // extra test.
        for (int i = 0; i < InspectorTransformChips::numChips; ++i)
            if (chipAreas[(size_t) i].contains (p))
                now.chip = i;
    }
    if (now.folder == hover.folder && now.play == hover.play && now.star == hover.star && now.chip == hover.chip)
        return;
    hover = now;
    setMouseCursor (hover.any() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void InspectorPanel::mouseMove (const juce::MouseEvent& e) { updateHover (e.getPosition()); }
void InspectorPanel::mouseDrag (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void InspectorPanel::mouseExit (const juce::MouseEvent&)
{
    // Read before clearHover() resets it; otherwise the repaint that removes the highlight would
    // be skipped.
    const bool any = hover.any();
    clearHover();
    if (any)
        repaint();
}

void InspectorPanel::mouseDown (const juce::MouseEvent& e)
{
    if (collapsed && ctx.shown.shown && computeCollapsedLayout().playButton.contains (e.getPosition()))
    {
        // Only the pressed look starts here; the play action itself waits for mouseUp.
        hover.pressedPlay = true;
        repaint();
    }
}

void InspectorPanel::handleRatingClick (juce::Point<int> p, juce::Rectangle<int> stars)
{
    if (! stars.contains (p))
        return;
    const int star = InspectorRules::starAt (p.x - stars.getX(), stars.getWidth());
    // A negative result means the point belongs to no star.
    if (star < 0)
        return;
    // Only reports the wanted rating. The stars on show change when the window answers with
    // setRating().
    if (onRatingChanged)
        onRatingChanged (getFile().id, InspectorRules::ratingAfterClick (getRating(), star));
}

void InspectorPanel::mouseUp (const juce::MouseEvent& e)
{
    // Comes before the test for a shown file, so the button does not stay pressed when the file is
    // cleared while the mouse is down.
    if (hover.pressedPlay)
    {
        hover.pressedPlay = false;
        repaint();
    }
    if (! ctx.shown.shown)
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
        // The return ends the handling at the first chip hit, so one click toggles one chip and
        // never reaches the stars.
        for (int i = 0; i < InspectorTransformChips::numChips; ++i)
            if (l.chips[(size_t) i].contains (p))
                return chips.toggle (i);
        handleRatingClick (p, l.stars);
        return;
    }
    const auto l = computeLayout();
    // Without a path there is nothing to reveal, and the click falls through to the tests below.
    if (l.folderRow.contains (p) && getFile().filePath.isNotEmpty())
    {
        if (onRevealFile)
            onRevealFile (getFile().filePath);
        return;
    }
    for (int i = 0; i < InspectorTransformChips::numChips; ++i)
        if (l.chips[(size_t) i].contains (p))
            return chips.toggle (i);
    handleRatingClick (p, l.stars);
}

juce::String InspectorPanel::getTooltip()
{
    if (! ctx.shown.shown)
        return {};
    // JUCE passes no position to getTooltip(), so the mouse is read here and tested against a
    // fresh layout.
    const auto p = getMouseXYRelative();
    const auto& file = getFile();
    if (collapsed)
    {
        const auto l = computeCollapsedLayout();
        // The strip's play button has a tooltip only while there is a reason to give; otherwise
        // the tests below find nothing at that point and the result is empty.
        if (l.playButton.contains (p) && playUnavailableText.isNotEmpty())
            return playUnavailableText;
        if (l.name.contains (p))
            return InspectorFace::displayName (file);
        for (int i = 0; i < InspectorTransformChips::numChips; ++i)
            if (l.chips[(size_t) i].contains (p))
                return chips.getTooltip (i);
        return {};
    }
    const auto l = computeLayout();
    if (l.title.contains (p))
        return InspectorFace::displayName (file);
    if (l.folderRow.contains (p) && file.filePath.isNotEmpty())
        return TRANS ("Show in file manager") + "\n" + juce::File (file.filePath).getParentDirectory().getFullPathName();
    for (int i = 0; i < InspectorTransformChips::numChips; ++i)
        if (l.chips[(size_t) i].contains (p))
            return chips.getTooltip (i);
    return {};
}
