// GalaxyRenderer: pointer and key input. Every handler tests the screen in
// one order: the neighbour card, the heads-up panel (the "Filters" button,
// the caption's close box, the open filter panel), then the dots.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

namespace
{
// Shift, Ctrl and Alt count; with any of them held, keyPressed leaves the key to others.
bool hasNoCommandModifiers (const juce::ModifierKeys& mods) noexcept
{
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}

// Offsets are steps from the card's current file. An offset with no row in the window gives -1,
// which the callers take as no file.
std::int64_t windowFileAtOffset (const std::vector<GalaxyNeighbourWindowEntry>& window, int offset)
{
    for (const auto& entry : window)
        if (entry.offset == offset)
            return entry.fileId;
    return -1;
}
} // namespace

void GalaxyRenderer::setCursor (bool pointingHand)
{
    setMouseCursor (pointingHand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

//==============================================================================
void GalaxyRenderer::mouseMove (const juce::MouseEvent& e)
{
    // The first part that claims the pointer ends the chain, so dots beneath the card or the panel
    // are not hovered.
    const auto m = e.position.toInt();
    if (overlayMouseMove (m) || hudMouseMove (m))
        return;
    hoverPoints (e.position);
}

bool GalaxyRenderer::overlayMouseMove (juce::Point<int> m)
{
    if (neighbourStack.fileIds.empty())
        return false;

    const auto zone = hitTestOverlay (cardBounds, m);
    // The hand is taken back only at the moment the pointer leaves the card. hoverPoints returns
    // early while the hovered file stays -1, so over empty space it would not reset the cursor
    // itself; on later moves the cursor is left to the panel and the dots.
    if (zone != hoveredZone)
    {
        if (zone.zone == OverlayZone::none)
            setCursor (false);
        hoveredZone = zone;
        repaint();
    }
    if (zone.zone == OverlayZone::none)
        return false;

    // Nothing under the card is hovered.
    if (hoveredFileId >= 0)
    {
        hoveredFileId = -1;
        hideHoverCard();
    }
    // The card's body and the row of the current file do nothing on a click, so they keep the
    // normal cursor.
    setCursor (! (zone.zone == OverlayZone::card || zone.zone == OverlayZone::currentRow));
    return true;
}

// Acts only when the file under the pointer changes. Moves within one dot neither restart the tick
// count nor call the owner again.
void GalaxyRenderer::hoverPoints (juce::Point<float> position)
{
    const auto id = fileAt (position);
    if (id == hoveredFileId)
        return;
    hideHoverCard();
    hoveredFileId = id;
    hoverTicks = 0;
    if (id < 0)
    {
        setCursor (false);
    }
    else
    {
        if (onFileHovered)
            onFileHovered (id);
        setCursor (true);
    }
    repaint();
}

// Ends a hover over a dot but leaves the hand showing, unlike resetPointerState, which brings back
// the normal cursor.
void GalaxyRenderer::endHovering()
{
    if (hoveredFileId >= 0)
    {
        hoveredFileId = -1;
        hideHoverCard();
    }
    setCursor (true);
}

void GalaxyRenderer::mouseExit (const juce::MouseEvent&)
{
    resetPointerState();
    repaint();
}

// Drops every hover and every press in progress, on the map, the card and the panel. It does not
// repaint; mouseExit does that itself.
void GalaxyRenderer::resetPointerState()
{
    hideHoverCard();
    view.endPress();
    dragArmed = false;
    hoveredFileId = -1;
    hoverTicks = 0;
    hoveredZone = {};
    pressedZone = {};
    resetHudPointerState();
    setCursor (false);
}

//==============================================================================
void GalaxyRenderer::mouseDown (const juce::MouseEvent& e)
{
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
    if (onInteraction)
        onInteraction();
    // Clears a zone left from an earlier press, so that this press's release cannot act on it.
    pressedZone = {};

    if (overlayMouseDown (e))
        return;

    if (e.mods.isRightButtonDown())
    {
        // On a shared spot of the galaxy view a right click offers the whole group; a single file,
        // or any cell of the grid, gets the context menu.
        if (viewMode == GalaxyViewMode::galaxy)
        {
            const auto hit = filesAt (e.position);
            if (hit.fileIds.size() >= 2)
            {
                clearNeighbourStack();
                if (onGroupClicked)
                    onGroupClicked (hit.fileIds, hit.position);
                return;
            }
        }
        const auto id = fileAt (e.position);
        if (id >= 0 && onFileContextMenu)
            onFileContextMenu (id, e.getScreenPosition());
        // A right press returns before beginPress, so it starts neither a pan nor a file drag.
        return;
    }

    // The drag threshold is measured from this position.
    view.beginPress (e.position);
    dragArmed = false;
    if (selectedFileId >= 0 && fileAt (e.position) == selectedFileId)
    {
        // Dragging out takes the selected file only where it is alone: on a
        // shared spot a drag pans, and the owner offers the group instead.
        if (viewMode == GalaxyViewMode::grid)
            dragArmed = true;
        else
        {
            const int g = groupAt (e.position);
            dragArmed = ! (g >= 0 && groups.groups[(size_t) g].visibleCount > 1);
        }
    }
}

// Returns true for any press on the card, even on its inert parts, so that a click does not fall
// through to the dots behind it.
bool GalaxyRenderer::overlayMouseDown (const juce::MouseEvent& e)
{
    if (neighbourStack.fileIds.empty())
        return false;
    const auto zone = hitTestOverlay (cardBounds, e.position.toInt());
    if (zone.zone == OverlayZone::none)
        return false;

    // Without this, moving the mouse after a press on the card could pan the map.
    view.endPress();
    dragArmed = false;
    if (! e.mods.isRightButtonDown())
    {
        pressedZone = zone;
        return true;
    }

    // Stays -1 over the buttons and the card's body, where a right click opens no menu.
    std::int64_t fileId = -1;
    if (zone.zone == OverlayZone::currentRow)
        fileId = currentStackFile();
    else if (zone.zone == OverlayZone::neighbourRow)
        fileId = windowFileAtOffset (neighbourWindow (neighbourStack), zone.offset);
    if (fileId >= 0 && onFileContextMenu)
        onFileContextMenu (fileId, e.getScreenPosition());
    return true;
}

void GalaxyRenderer::mouseDrag (const juce::MouseEvent& e)
{
    hideHoverCard();
    // A press that began on the card never pans, even once the pointer has left the card.
    if (pressedZone.zone != OverlayZone::none || ! e.mods.isLeftButtonDown())
        return;

    if (! view.isPanning())
    {
        // Small movements below the threshold still count as a click.
        if (! view.isBeyondDragThreshold (e.position))
            return;
        if (dragArmed && selectedFileId >= 0)
        {
            // The owner starts the external drag; later events of this press pan.
            dragArmed = false;
            if (onDragFile)
                onDragFile (selectedFileId);
            return;
        }
    }
    // The owner is not told of each step of a pan; mouseUp reports the view once, at the end.
    if (view.dragTo (e.position))
        repaint();
}

void GalaxyRenderer::mouseUp (const juce::MouseEvent& e)
{
    if (overlayMouseUp (e))
        return;

    // endPress also says whether the press had become a pan. If so, the release is not a click and
    // nothing gets selected or cleared.
    const bool panned = view.endPress();
    dragArmed = false;
    if (panned)
    {
        if (onViewChanged)
            onViewChanged();
        return;
    }
    // The press already did the work of a right click.
    if (e.mods.isRightButtonDown())
        return;

    if (hudMouseUp (e.position.toInt()))
        return;
    clickOnMap (e.position);
}

bool GalaxyRenderer::overlayMouseUp (const juce::MouseEvent& e)
{
    if (pressedZone.zone == OverlayZone::none)
        return false;

    // Copied and cleared first, so that every way out of this method leaves no press behind.
    const auto pressed = pressedZone;
    pressedZone = {};
    view.endPress();
    if (hitTestOverlay (cardBounds, e.position.toInt()) != pressed)
        return true;  // released somewhere else: no action

    switch (pressed.zone)
    {
        case OverlayZone::previousButton: stepNeighbourStack (-1); break;
        case OverlayZone::nextButton:     stepNeighbourStack (1); break;
        case OverlayZone::neighbourRow:
            // The window is read again at release; if the row is gone, the lookup gives -1 and no
            // step is taken.
            if (windowFileAtOffset (neighbourWindow (neighbourStack), pressed.offset) >= 0)
                stepNeighbourStack (pressed.offset);
            break;
        case OverlayZone::playButton:
            if (onFileSelected)
                onFileSelected (neighbourStack.fileIds.empty() ? std::int64_t (-1) : currentStackFile());
            break;
        case OverlayZone::none:
        case OverlayZone::card:
        case OverlayZone::currentRow:
        default:
            break;
    }
    return true;
}

// In the grid a click picks a single file. In the galaxy view the number of files at the spot
// decides: two or more go to the owner as a group, one is selected, and none counts as empty
// space.
void GalaxyRenderer::clickOnMap (juce::Point<float> position)
{
    if (viewMode == GalaxyViewMode::grid)
    {
        const auto id = fileAt (position);
        if (id >= 0)
        {
            selectFile (id);
            return;
        }
    }
    else
    {
        const auto hit = filesAt (position);
        if (hit.fileIds.size() >= 2)
        {
            clearNeighbourStack();
            if (onGroupClicked)
                onGroupClicked (hit.fileIds, hit.position);
            return;
        }
        if (hit.fileIds.size() == 1)
        {
            selectFile (hit.fileIds.front());
            return;
        }
    }
    // Empty space.
    endSimilarHighlight();
    clearSelection();
}

void GalaxyRenderer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (onInteraction)
        onInteraction();
    hideHoverCard();
    // The wheel zooms at the pointer, not at the controls' anchor, so the slider has to be brought
    // in line afterwards.
    view.zoomByWheel (e.position, wheel.deltaY);
    viewChanged (SliderUpdate::yes);
}

//==============================================================================
bool GalaxyRenderer::keyPressed (const juce::KeyPress& key)
{
    const bool plain = hasNoCommandModifiers (key.getModifiers());
    // The arrows and Escape are taken only while the card is open; otherwise the method returns
    // false and JUCE offers the key to the parent components.
    if (plain && ! neighbourStack.fileIds.empty())
    {
        if (key.getKeyCode() == juce::KeyPress::upKey)
        {
            stepNeighbourStack (-1);
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::downKey)
        {
            stepNeighbourStack (1);
            return true;
        }
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            clearNeighbourStack();
            return true;
        }
    }

    // By key code, whatever the letter case (caps lock gives 'F').
    if (plain && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) == 'f')
    {
        setFilterPanelOpen (! isFilterPanelOpen());
        return true;
    }
    return false;
}

void GalaxyRenderer::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (timerIntervalMs);
        return;
    }
    // A hidden map needs no ticks. The pointer state and the card go too, so showing it again
    // starts without an old hover or press.
    stopTimer();
    resetPointerState();
    clearNeighbourStack();
}
