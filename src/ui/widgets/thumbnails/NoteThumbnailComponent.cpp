/*
 * Shows a note pattern as a picture and turns mouse gestures on it into clicks, range selections
 * and file drags. The setters store their values, and paint gathers them into a style for
 * paintPatternThumbnail. Positions and the selection are fractions from 0 to 1 of the length that
 * drawnLengthBeats returns, so painting and the exported cut use the same length. A gesture runs
 * from mouseDown through mouseDrag to mouseUp, with dragMode telling what is being dragged and 0
 * meaning nothing. Drops and drag interest are passed on to callbacks; this class only keeps the
 * hover highlight.
 */
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include "ui/widgets/helpers/DragCopy.h"
#include "ui/widgets/helpers/ExportEvents.h"
#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half the width of the grab zone around a selection edge; isOnEdge compares with <, so exactly 8
// px away is already outside.
constexpr float edgeHitPx = 8.0f;
constexpr double minimumRangePx = 10.0;
constexpr int clickSlopPx = 4;

// The first length, or the second when the first is not above 0, rounded up
// to whole bars (at least one); 0 when the length or the bar is not above 0.
double roundUpToWholeBars (double first, double second, double beatsPerBar)
{
    const double length = first > 0.0 ? first : second;
    if (! (length > 0.0) || ! (beatsPerBar > 0.0))
        return 0.0;
    // 13 beats at 4 per bar are 3.25 bars, which become 4 bars or 16 beats.
    return std::max (1.0, std::ceil (length / beatsPerBar)) * beatsPerBar;
}
} // namespace

NoteThumbnailComponent::NoteThumbnailComponent()
{
    // A click on the picture plays, seeks or marks a loop: the keyboard
    // focus stays where it was. Taking it would hand it to the first text
    // field around (a file's Comments), which would then swallow Space and
    // whatever is typed next. The gutter's markers do the same.
    setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (gutter);
}

NoteThumbnailComponent::~NoteThumbnailComponent() = default;

void NoteThumbnailComponent::setPattern (const NotePattern* newPattern)
{
    if (newPattern != nullptr)
    {
        // The pattern is copied, so the caller's object need not live on after the call.
        pattern = *newPattern;
        patternSet = true;
        beatsPerBar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
        // The rounding takes the pattern's own bar length, not the fallback of 4 above: without a
        // positive one the length is 0, and drawnLengthBeats then has only the playing or the
        // override length to offer.
        patternLengthBeats = roundUpToWholeBars (pattern.contentEndBeats, pattern.lengthBeats, pattern.beatsPerBar);
    }
    else
    {
        pattern = NotePattern {};
        // Track colours go with the pattern and have to be set again after a null; replacing one
        // pattern by another keeps them.
        trackColours.clear();
        patternSet = false;
        patternLengthBeats = 0.0;
    }
    repaint();
}

void NoteThumbnailComponent::setTexts (juce::String path, juce::String dragName)
{
    filePath = std::move (path);
    dragFileName = std::move (dragName);
    repaint();
}

void NoteThumbnailComponent::setPlayhead (float fraction, double lengthBeats)
{
    // Every negative fraction becomes -1, so repeated calls without a playhead compare equal below
    // and cause no repaint.
    const float f = fraction < 0.0f ? -1.0f : std::min (fraction, 1.0f);
    const double length = std::max (0.0, lengthBeats);
    if (f == playheadFraction && length == playingLengthBeats)
        return;
    playheadFraction = f;
    playingLengthBeats = length;
    repaint();
}

void NoteThumbnailComponent::setSelectionRange (double start, double end, bool visible)
{
    // A range set from outside during a drag is dropped, not kept for later; otherwise it would
    // pull the edges away from under the mouse.
    if (dragMode != 0)
        return;
    selectionStart = juce::jlimit (0.0, 1.0, start);
    selectionEnd = juce::jlimit (0.0, 1.0, end);
    selectionVisible = visible;
    repaint();
}

void NoteThumbnailComponent::setGutterWidth (int width)
{
    gutterWidth = std::max (0, width);
    // Called by hand because the component's own bounds stay the same, so JUCE would not call it
    // and the gutter would keep its old width.
    resized();
    repaint();
}

void NoteThumbnailComponent::setGutterMarkers (std::vector<ThumbnailGutter::Marker> markers)
{
    gutter.setEntries (std::move (markers));
}

void NoteThumbnailComponent::setTrackColours (std::vector<juce::Colour> colours)
{
    trackColours = std::move (colours);
    repaint();
}

void NoteThumbnailComponent::setNoteMarks (std::vector<int> groups, bool colourNotesByGroup)
{
    noteGroups = std::move (groups);
    colourByGroup = colourNotesByGroup;
    repaint();
}

void NoteThumbnailComponent::setShowKeyboard (bool show)
{
    showKeyboard = show;
    repaint();
}

void NoteThumbnailComponent::enableBarGrid()
{
    showBarGrid = true;
    repaint();
}

void NoteThumbnailComponent::setBackgroundPainter (PatternThumbnailStyle::BackgroundPainter painter)
{
    backgroundPainter = std::move (painter);
    repaint();
}

juce::Rectangle<int> NoteThumbnailComponent::getContentArea() const
{
    // The gutter takes at most the full width, so the content gets narrow or empty but never
    // negative.
    return { 0, 0, getWidth() - std::min (getWidth(), gutterWidth), getHeight() };
}

int NoteThumbnailComponent::stripWidth() const
{
    // The keyboard strip takes 24 px from the left of the content, or all of it when there is
    // less.
    return showKeyboard ? std::min (getContentArea().getWidth(), 24) : 0;
}

juce::Rectangle<int> NoteThumbnailComponent::getNoteArea() const
{
    return getContentArea().withTrimmedLeft (stripWidth());
}

double NoteThumbnailComponent::positionToFraction (float x) const
{
    const int width = getNoteArea().getWidth();
    if (width <= 0)
        return 0.0;
    // With a 24 px strip and a note area 200 px wide, x = 124 gives 0.5; points over the strip
    // give 0 and those past the right end 1.
    return juce::jlimit (0.0, 1.0, ((double) x - stripWidth()) / width);
}

double NoteThumbnailComponent::snapped (const juce::MouseEvent& e) const
{
    const double f = positionToFraction (e.position.x);
    // Shift switches snapping off for as long as it is held. The result of snapPosition is not
    // clamped here, so it should be a fraction from 0 to 1.
    return (snapPosition && ! e.mods.isShiftDown()) ? snapPosition (f) : f;
}

bool NoteThumbnailComponent::isOnEdge (float x, double edgeFraction) const
{
    const double edgeX = stripWidth() + getNoteArea().getWidth() * edgeFraction;
    return std::abs ((double) x - edgeX) < edgeHitPx;
}

double NoteThumbnailComponent::drawnLengthBeats() const
{
    // A length reported with the playhead comes first, then the override, then the pattern's own
    // whole bars. Changing this order moves the notes, the selection and the exported cut
    // together.
    if (playingLengthBeats > 0.0)
        return playingLengthBeats;
    if (lengthOverrideBeats > 0.0)
        return lengthOverrideBeats;
    return patternLengthBeats;
}

void NoteThumbnailComponent::mouseMove (const juce::MouseEvent& e)
{
    const bool onEdge = selectionVisible && getNoteArea().contains (e.getPosition())
                        && (isOnEdge (e.position.x, selectionStart) || isOnEdge (e.position.x, selectionEnd));
    setMouseCursor (onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void NoteThumbnailComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto noteArea = getNoteArea();
    if (noteArea.isEmpty() || ! noteArea.contains (e.getPosition()))
        return;

    pressPoint = e.position;
    // With onRangeSelected set, a press starts a drag: 1 moves the start edge, 2 the end edge, 3
    // draws a new range. Without it, only a left press counts, and it can only become a click.
    if (onRangeSelected)
    {
        // The start is tested first, so it is the edge that moves when a narrow range puts both
        // within reach.
        if (selectionVisible && isOnEdge (e.position.x, selectionStart))
            dragMode = 1;
        else if (selectionVisible && isOnEdge (e.position.x, selectionEnd))
            dragMode = 2;
        else
        {
            // The press may turn out to be a click; mouseUp then puts this earlier selection back.
            savedStart = selectionStart;
            savedEnd = selectionEnd;
            savedVisible = selectionVisible;
            rangeMade = false;
            pressPosition = snapped (e);
            dragMode = 3;
        }
    }
    else if (e.mods.isLeftButtonDown())
    {
        pressPosition = snapped (e);
        pendingClick = true;
    }
}

void NoteThumbnailComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;
    const double p = snapped (e);
    // The minimum range as a fraction: 10 px of a 200 px note area are 0.05.
    const double m = minimumRangePx / std::max (1, getNoteArea().getWidth());

    if (dragMode == 3)
    {
        // The range may be drawn in either direction from the press. Once it has reached the
        // minimum, moving back closer leaves the last valid range standing, because nothing is
        // updated below the minimum.
        const double low = std::min (p, pressPosition);
        const double high = std::max (p, pressPosition);
        // A whole number of pixels must count in full despite rounding.
        if (high - low >= m - 1.0e-9)
        {
            selectionStart = low;
            selectionEnd = high;
            selectionVisible = true;
            rangeMade = true;
            repaint();
        }
    }
    else if (dragMode == 1)
    {
        // The moved edge stops m short of the other, so the two cannot cross: with the end at 0.6
        // and m = 0.05 the start gets no further than 0.55.
        selectionStart = p < 0.0 ? 0.0 : std::min (p, selectionEnd - m);
        repaint();
    }
    else if (dragMode == 2)
    {
        selectionEnd = std::max (selectionStart + m, std::min (p, 1.0));
        repaint();
    }
}

void NoteThumbnailComponent::mouseUp (const juce::MouseEvent& e)
{
    if (pendingClick)
    {
        pendingClick = false;
        // The distance is rounded first, so 3.4 px still makes a click and 3.5 px does not. The
        // position reported is that of the press, not of the release.
        if (juce::roundToInt (e.position.getDistanceFrom (pressPoint)) < clickSlopPx && onClick)
            onClick (pressPosition);
        return;
    }

    if (dragMode == 3)
    {
        // Reset before the callbacks run: setSelectionRange ignores calls while dragMode is not 0,
        // so a callback that sets the range would otherwise have no effect.
        dragMode = 0;
        // The range must also span more than 0.01 of the length. On a note area 1200 px wide, 10
        // px are about 0.008, so that drag ends as a click and the earlier selection returns.
        if (rangeMade && selectionVisible && selectionEnd - selectionStart > 0.01)
        {
            if (onRangeSelected)
                onRangeSelected (selectionStart, selectionEnd);
        }
        else
        {
            selectionStart = savedStart;
            selectionEnd = savedEnd;
            selectionVisible = savedVisible;
            repaint();
            if (onClick)
                onClick (pressPosition);
        }
    }
    else if (dragMode == 1 || dragMode == 2)
    {
        dragMode = 0;
        // An edge press reports the range on release even if the edge did not move.
        if (onRangeSelected)
            onRangeSelected (selectionStart, selectionEnd);
    }
}

void NoteThumbnailComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // Only the callback runs; the range held here is not touched, so hiding it is up to the
    // receiver.
    if (selectionVisible && onSelectionCleared)
        onSelectionCleared();
}

void NoteThumbnailComponent::paint (juce::Graphics& g)
{
    const auto content = getContentArea();

    if (patternSet)
    {
        PatternThumbnailStyle style;
        style.showKeyboard = showKeyboard;
        style.showBarGrid = showBarGrid;
        style.beatsPerBar = beatsPerBar;
        // Empty lists are handed over as null. The pointers refer to this component's members, so
        // the lists are not copied for each paint.
        style.sections = sections.empty() ? nullptr : &sections;
        // Without colours of its own the component leaves the style's default palette in place.
        if (! trackColours.empty())
            style.trackPalette = trackColours;
        style.backgroundPainter = backgroundPainter;
        style.velocityShading = velocityShading;
        style.colourByTrack = colourByTrack;
        style.noteColourOverrides = noteColourOverrides.empty() ? nullptr : &noteColourOverrides;
        style.highlightPitchClasses = highlightPitchClasses;
        style.pitchClassMask = pitchClassMask;
        style.showRegions = showRegions && ! regions.empty();
        style.regions = regions.empty() ? nullptr : &regions;
        style.focusGroup = focusGroup;
        style.selectedNotes = selectedNotes.empty() ? nullptr : &selectedNotes;
        style.selectedNoteColour = selectedNoteColour;
        style.dimmedNotes = dimmedNotes.empty() ? nullptr : &dimmedNotes;
        style.colourByGroup = colourByGroup && ! noteGroups.empty();
        style.noteGroups = noteGroups.empty() ? nullptr : &noteGroups;
        style.glowGroups = glowGroups;
        style.showVelocityLane = showVelocityLane;
        style.velocityLaneHeight = velocityLaneHeight;

        paintPatternThumbnail (g, content, pattern, style, playheadFraction, drawnLengthBeats(), selectionVisible,
                               (float) selectionStart, (float) selectionEnd, dragMode != 0, false);
        // A picture that is already loaded stays visible when its file is gone and gets a badge;
        // without a pattern the text below says so.
        if (fileMissing)
            drawCornerBadge (g, getNoteArea());
    }
    else
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (content.toFloat(), 2.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (content.toFloat().reduced (0.5f), 2.0f, 1.0f);

        // hideLoadingText silences only the loading message; the empty frame, "No file selected"
        // and "File not found" still show.
        if (! (filePath.isNotEmpty() && ! fileMissing && hideLoadingText))
        {
            const auto text = filePath.isEmpty() ? juce::translate ("No file selected")
                              : fileMissing      ? juce::translate ("File not found")
                                                 : juce::translate ("Pattern loading");
            g.setColour (juce::Colour (0xff8a8a8a));
            g.setFont (makeUiFont (11.0f, juce::Font::plain));
            g.drawText (text, content, juce::Justification::centred, true);
        }
    }

    // Painted last, so that the highlight lies over the picture as well as over the empty frame.
    if (dragHover)
    {
        g.setColour (juce::Colour (0x1aff8c00));
        g.fillRoundedRectangle (content.toFloat(), 2.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (content.toFloat().reduced (0.5f), 2.0f, 1.5f);
    }
}

void NoteThumbnailComponent::resized()
{
    // The same limit as in getContentArea, so gutter and content meet without gap or overlap.
    const int width = std::min (getWidth(), gutterWidth);
    gutter.setBounds (getWidth() - width, 0, width, getHeight());
}

juce::String NoteThumbnailComponent::getDragFileForSelection (const juce::String& path) const
{
    // A range that covers practically everything needs no cut, so no file is written; the
    // tolerance absorbs rounding at the two ends.
    if (! selectionVisible || (selectionStart <= 0.0001 && selectionEnd >= 0.9999))
        return path;

    // The selection's fractions mean nothing without the length they were drawn against: 0.25 to
    // 0.5 of 16 beats is beats 4 to 8. A length of 0 is passed on as no length at all.
    const double length = drawnLengthBeats();
    const auto cut = MidiDragExport::writeLoopFilteredFile (
        path, selectionStart, selectionEnd, length > 0.0 ? std::optional<double> (length) : std::nullopt, {});
    if (cut != juce::File() && cut.existsAsFile())
        return cut.getFullPathName();
    // When no cut file exists afterwards, the whole file is dragged instead.
    return path;
}

juce::String NoteThumbnailComponent::getDragSourceFile() const
{
    // The path is checked before a juce::File is built from it, as that class expects absolute
    // paths.
    if (filePath.isEmpty() || ! juce::File::isAbsolutePath (filePath) || ! juce::File (filePath).existsAsFile())
        return {};

    if (getAlternateDragFile)
    {
        const auto alternate = getAlternateDragFile();
        // An alternate that is missing, relative or the shown file itself is passed over, so the
        // rules for names and copies below still apply. One that is accepted goes out as it is,
        // without a copy.
        if (alternate.isNotEmpty() && juce::File::isAbsolutePath (alternate) && alternate != filePath
            && juce::File (alternate).existsAsFile())
            return alternate;
    }

    // The shown file itself leaves only when no other name is wanted and copies are not demanded.
    if (dragFileName.isEmpty() && ! dragsCopyOnly)
        return filePath;

    const juce::File shown (filePath);
    const auto copy = makeDragCopy (shown, dragFileName.isNotEmpty() ? dragFileName : shown.getFileName(),
                                    getDragCopyRoot(), juce::Time::getCurrentTime());
    // Getting the shown file back means there is no separate copy; with dragsCopyOnly the drag is
    // then given up, otherwise the file itself is dragged.
    if (dragsCopyOnly && copy == shown)
        return {};
    return copy.getFullPathName();
}

void NoteThumbnailComponent::startDragExport (const ExternalDrag& drag, const juce::String& eventTag)
{
    const auto source = getDragSourceFile();
    if (source.isEmpty())
        return;
    // The range is cut from the chosen source, so an alternate file or a renamed copy is shortened
    // too.
    const juce::StringArray dragged (getDragFileForSelection (source));
    // A given drag function replaces JUCE's own. The false tells JUCE that the target may not move
    // the file.
    const bool started = drag ? drag (dragged, this)
                              : juce::DragAndDropContainer::performExternalDragDropOfFiles (dragged, false, this);
    // An empty source or a drag that did not start leaves no event.
    if (started)
        recordDragExportEvent (eventTag, 1);
}

void NoteThumbnailComponent::setDragHover (bool hover)
{
    if (dragHover == hover)
        return;
    dragHover = hover;
    repaint();
}

bool NoteThumbnailComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Without a callback the component declines, and JUCE then sends it no enter or drop for these
    // files.
    return onIsInterestedInFiles ? onIsInterestedInFiles (files) : false;
}

void NoteThumbnailComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    setDragHover (true);
}

void NoteThumbnailComponent::fileDragExit (const juce::StringArray&)
{
    setDragHover (false);
}

void NoteThumbnailComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop is not followed by an exit call, so the highlight has to be switched off here.
    setDragHover (false);
    if (onFilesDropped)
        onFilesDropped (files);
}

bool NoteThumbnailComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return onIsInterestedInDragSource ? onIsInterestedInDragSource (details) : false;
}

void NoteThumbnailComponent::itemDragEnter (const SourceDetails&)
{
    setDragHover (true);
}

void NoteThumbnailComponent::itemDragExit (const SourceDetails&)
{
    setDragHover (false);
}

void NoteThumbnailComponent::itemDropped (const SourceDetails& details)
{
    // As with files, the drop itself ends the hover, before the callback can change anything.
    setDragHover (false);
    if (onItemDropped)
        onItemDropped (details);
}
