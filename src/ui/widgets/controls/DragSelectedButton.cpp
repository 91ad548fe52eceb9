/*
 * Turns a press that moves far enough into a file drag. mouseDown arms the button, and mouseDrag
 * asks getFilesToDrag for the list once the threshold is passed, starts the drag and records the
 * export.
 */
#include "ui/widgets/controls/DragSelectedButton.h"

#include "ui/widgets/helpers/ExportEvents.h"

namespace
{
constexpr int dragThresholdPx = 5;
} // namespace

DragSelectedButton::DragSelectedButton (const juce::String& name, int buttonStyle, const juce::String& dragSurface)
    : StyledButton (name, buttonStyle), surface (dragSurface)
{
    startExternalDrag = [this] (const juce::StringArray& files) {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this);
    };
}

void DragSelectedButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    StyledButton::mouseDown (e);
}

void DragSelectedButton::mouseDrag (const juce::MouseEvent& e)
{
    StyledButton::mouseDrag (e);
    // The distance is rounded first: 5.4 px counts as 5 and does not start a drag, 5.6 counts as 6
    // and does.
    if (dragStarted || ! isEnabled() || juce::roundToInt (e.getDistanceFromDragStart()) <= dragThresholdPx)
        return;

    // Set before the list is fetched, so a press that yields no files does not ask again on every
    // further move.
    dragStarted = true;
    const auto files = getFilesToDrag ? getFilesToDrag() : juce::StringArray();
    if (files.isEmpty() || ! startExternalDrag)
        return;
    // The press became a drag: the button must not also click on release.
    setState (juce::Button::buttonNormal);
    startExternalDrag (files);
    recordDragExportEvent (surface, files.size());
}
