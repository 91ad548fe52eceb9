// GalaxyRenderer: the column of view controls at the right edge (zoom in,
// the zoom slider, zoom out, reset, the view toggle), every zoom step, the
// view mode, the grid positions and the hit tests.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include "ui/galaxy/renderer/GalaxyControlsLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr juce::uint32 controlBackground = 0x80333355;
constexpr juce::uint32 controlText = 0xffd3d3d3;

std::unique_ptr<juce::TextButton> makeGalaxyControlButton (const juce::String& text, const juce::String& id)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setComponentID (id);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour (controlBackground));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (controlText));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (controlText));
    // The button never takes the keyboard, so key presses can stay with the map after a click on a
    // control.
    button->setWantsKeyboardFocus (false);
    button->setMouseClickGrabsKeyboardFocus (false);
    return button;
}
} // namespace

// Creates the controls, wires their callbacks and adds them as children. It must run before
// layoutControls or setSliderToZoom, which use the pointers without a null check.
void GalaxyRenderer::createControls()
{
    zoomInButton = makeGalaxyControlButton ("+", "galaxyZoomIn");
    zoomOutButton = makeGalaxyControlButton ("-", "galaxyZoomOut");
    resetButton = makeGalaxyControlButton ("[ ]", "galaxyResetView");
    // Untranslated until the first mode change: the window translates the
    // texts it shows, and the toggle's text follows the mode from then on.
    viewToggle = makeGalaxyControlButton ("Show Grid", "galaxyViewToggle");
    viewToggle->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    viewToggle->setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    zoomSlider = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    zoomSlider->setComponentID ("galaxyZoomSlider");
    // An interval of 0 lets the slider take any value in the range, with no snapping to steps.
    zoomSlider->setRange (GalaxyView::minZoom, GalaxyView::maxZoom, 0.0);
    // Zoom 1 at the middle of the track: as much travel for zooming out to
    // 0.5 as for zooming in to 200.
    zoomSlider->setSkewFactorFromMidPoint (1.0);
    zoomSlider->setValue (1.0, juce::dontSendNotification);
    zoomSlider->setDoubleClickReturnValue (true, 1.0);  // also Alt-click
    zoomSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (controlBackground));
    zoomSlider->setColour (juce::Slider::thumbColourId, juce::Colour (controlText));
    zoomSlider->setColour (juce::Slider::trackColourId, juce::Colour (0xff555577));
    zoomSlider->setWantsKeyboardFocus (false);
    zoomSlider->setMouseClickGrabsKeyboardFocus (false);

    zoomInButton->onClick = [this] { zoomInPressed(); };
    zoomOutButton->onClick = [this] { zoomOutPressed(); };
    resetButton->onClick = [this] { resetPressed(); };
    viewToggle->onClick = [this] { viewTogglePressed(); };
    // Connected after the starting value is set; from here on, a value change made by the user
    // reaches sliderMoved.
    zoomSlider->onValueChange = [this] { sliderMoved(); };

    // The casts give the list one element type, as buttons and slider share only a base class.
    for (juce::Component* c : { (juce::Component*) zoomInButton.get(), (juce::Component*) zoomOutButton.get(),
                                (juce::Component*) resetButton.get(), (juce::Component*) viewToggle.get(),
                                (juce::Component*) zoomSlider.get() })
        addAndMakeVisible (c);
}

void GalaxyRenderer::layoutControls()
{
    const auto layout = galaxyControlsLayout (getWidth(), getHeight());
    zoomInButton->setBounds (layout.zoomIn);
    zoomSlider->setBounds (layout.zoomSlider);
    zoomOutButton->setBounds (layout.zoomOut);
    resetButton->setBounds (layout.reset);
    viewToggle->setBounds (layout.viewToggle);
}

// Gives the view its new size and places the controls again, so the controls must already exist
// when the first resize arrives.
void GalaxyRenderer::resized()
{
    view.setSize ((float) getWidth(), (float) getHeight());
    updateTopInset();
    layoutControls();
}

//==============================================================================
void GalaxyRenderer::setSliderToZoom()
{
    // Silent on purpose: a notification would run sliderMoved, which would zoom a second time
    // about the controls' anchor, even when the zoom came from the wheel at the pointer.
    zoomSlider->setValue (view.zoom, juce::dontSendNotification);
}

// Common last step of the zoom and reset handlers: matches the slider to the view if asked,
// repaints, then tells the owner. The view must already hold its new state when this is called.
void GalaxyRenderer::viewChanged (SliderUpdate sliderUpdate)
{
    if (sliderUpdate == SliderUpdate::yes)
        setSliderToZoom();
    repaint();
    if (onViewChanged)
        onViewChanged();
}

void GalaxyRenderer::zoomAbout (juce::Point<float> anchor, float newZoom, SliderUpdate sliderUpdate)
{
    view.zoomAbout (anchor, newZoom);
    viewChanged (sliderUpdate);
}

juce::Point<float> GalaxyRenderer::zoomControlsAnchor() const
{
    // With the neighbour card open, the zoom keeps the card's file where it
    // is, and so the card beside it; else the view's centre stays.
    if (! neighbourStack.fileIds.empty())
        if (const auto* p = findPoint (currentStackFile()))
        {
            const auto at = screenPositionOf (*p);
            // A file panned out of the component, say at x = -50, is no use as an anchor, and
            // neither is a position that is not finite; both fall back to the centre.
            if (std::isfinite (at.x) && std::isfinite (at.y) && getLocalBounds().toFloat().contains (at))
                return at;
        }
    return view.getCentre();
}

void GalaxyRenderer::zoomInPressed()
{
    if (onInteraction)
        onInteraction();
    // The anchor is worked out from the view as it stands before the zoom, so the point under it
    // can keep its place on the screen.
    view.zoomAbout (zoomControlsAnchor(), view.zoom * GalaxyView::zoomInFactor);
    viewChanged (SliderUpdate::yes);
}

void GalaxyRenderer::zoomOutPressed()
{
    if (onInteraction)
        onInteraction();
    view.zoomAbout (zoomControlsAnchor(), view.zoom * GalaxyView::zoomOutFactor);
    viewChanged (SliderUpdate::yes);
}

void GalaxyRenderer::resetPressed()
{
    if (onInteraction)
        onInteraction();
    view.reset();
    viewChanged (SliderUpdate::yes);
}

void GalaxyRenderer::sliderMoved()
{
    view.zoomAbout (zoomControlsAnchor(), (float) zoomSlider->getValue());
    // The slider already shows this value, so it is not written back while the user drags it.
    viewChanged (SliderUpdate::no);
}

// Leaving the grid always works. Entering it needs positions: if there are none, the mode stays as
// it is and the owner is asked for them.
void GalaxyRenderer::viewTogglePressed()
{
    if (viewMode == GalaxyViewMode::grid)
        setViewMode ((int) GalaxyViewMode::galaxy);
    else if (hasGridPositions())
        setViewMode ((int) GalaxyViewMode::grid);
    else if (onGridRequested)
        onGridRequested();
}

//==============================================================================
void GalaxyRenderer::setViewMode (int mode)
{
    // Any number other than the grid's value means the galaxy view.
    const auto newMode = mode == (int) GalaxyViewMode::grid ? GalaxyViewMode::grid : GalaxyViewMode::galaxy;
    // Setting the current mode again has no effect at all: the neighbour card stays open and no
    // callback runs.
    if (newMode == viewMode)
        return;

    if (onInteraction)
        onInteraction();
    clearNeighbourStack();
    viewMode = newMode;
    viewToggle->setButtonText (viewMode == GalaxyViewMode::grid ? juce::translate ("Show Galaxy")
                                                                : juce::translate ("Show Grid"));
    hideHoverCard();
    // Must come after viewMode is set, as the rebuild chooses what to index by it.
    rebuildSpatialIndex();
    labelsDirty = true;
    layerDirty = true;
    repaint();
    if (onViewChanged)
        onViewChanged();
}

void GalaxyRenderer::setGridPositions (const std::vector<std::int64_t>& fileIds,
                                       const std::vector<juce::Point<float>>& positions,
                                       int newGridSize)
{
    // Repacks the positions as plain pairs for applyGridPositions, which works on the point list
    // and takes no JUCE points.
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve (positions.size());
    for (const auto& p : positions)
        pairs.emplace_back (p.x, p.y);
    applyGridPositions (points, fileIds, pairs);

    // Zero and negative sizes are stored as 1.
    gridSize = std::max (1, newGridSize);
    // In the galaxy view the index does not need the new positions yet; setViewMode rebuilds it
    // when the grid is opened.
    if (viewMode == GalaxyViewMode::grid)
    {
        clearNeighbourStack();
        rebuildSpatialIndex();
    }
    layerDirty = true;
    repaint();
}

bool GalaxyRenderer::hasGridPositions() const noexcept
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    return ::hasGridPositions (points);
}

void GalaxyRenderer::setGridSize (int n)
{
    layerDirty = true;
    gridSize = std::max (1, n);
}

// The index holds point numbers in the grid view and group numbers in the galaxy view, so an index
// built for one mode must not be read in the other.
void GalaxyRenderer::rebuildSpatialIndex()
{
    spatialIndex.rebuild (viewMode, points, groups.groups);
}

//==============================================================================
int GalaxyRenderer::groupAt (juce::Point<float> screen) const
{
    // Gives an index into groups.groups, or a negative number when no group is there.
    return spatialIndex.groupAt (screen, view, groups.groups);
}

std::int64_t GalaxyRenderer::fileAt (juce::Point<float> screen) const
{
    // Gives a negative id when there is no file at the spot.
    return spatialIndex.fileAt (screen, view, points, groups.groups, gridSize);
}

GalaxyRenderer::PointHit GalaxyRenderer::filesAt (juce::Point<float> screen) const
{
    // Used where a spot may hold several files: the callers treat two or more ids as a group to
    // offer, not as one file to pick.
    return spatialIndex.filesAt (screen, view, points, groups.groups, gridSize);
}
