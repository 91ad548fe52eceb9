// Construction of the children, the layout and the keys of the detail roll.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/DetailRollInternal.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollTextFormats.h"
#include "ui/pianoroll/roll/RollViewport.h"
#include "ui/pianoroll/roll/ZoomCluster.h"
#include "ui/widgets/painters/TransformChip.h"

#include <algorithm>
#include <cmath>

// The sample text's width is rounded up and padded by 18, with a floor of 56: a text of 25 pixels
// gives 43 and so 56, one of 40 gives 58.
int DetailPianoRollOverlay::keyboardColumnWidth()
{
    const juce::Font font (12.0f);
    return std::max ((int) std::ceil (font.getStringWidthFloat ("C#8")) + 18, 56);
}

// The conversion follows the canvas's current position inside the viewport, so scrolling is
// accounted for. The loop functions take overlay coordinates, and canvas events must pass through
// here first.
int DetailPianoRollOverlay::toOverlayX (int canvasX) const
{
    return getLocalPoint (canvas.get(), juce::Point<int> (canvasX, 0)).x;
}

// Builds the children in dependency order: the viewport and canvas come before the view is fitted,
// and the zoom cluster before its buttons are updated. Handlers capture this and read the state
// when they fire, not when they are assigned.
void DetailPianoRollOverlay::createChildren()
{
    viewport = std::make_unique<RollViewport>();
    viewport->onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) { return handleWheel (e, w); };
    // The ruler is painted by the overlay, outside the viewport, so a scroll has to repaint it
    // explicitly.
    viewport->onScrolled = [this] { repaint (getLayout().ruler); };
    addAndMakeVisible (*viewport);

    canvas = std::make_unique<RollCanvas>();
    // The viewport lies on the panel and paints nothing of its own.
    canvas->setBackdropColour (DetailRoll::panelColour);
    canvas->setPattern (pattern);
    canvas->onMouseDown = [this] (int x, juce::ModifierKeys mods) { beginLoopDrag (toOverlayX (x), mods, false, false); };
    canvas->onMouseDrag = [this] (int x, juce::ModifierKeys mods) { dragLoop (toOverlayX (x), mods); };
    canvas->onMouseUp = [this] (const juce::MouseEvent&) { endLoopDrag(); };
    canvas->onDoubleClick = [this] (const juce::MouseEvent&) { clearLoopByDoubleClick(); };
    // True only while a loop is active and the pointer is near either of its edges.
    canvas->onHoverTest = [this] (int x) {
        const int ox = toOverlayX (x);
        return loopActive && (isNearLoopEdge (ox, loopStart) || isNearLoopEdge (ox, loopEnd));
    };
    canvas->onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) { return handleWheel (e, w); };
    canvas->onPanStart = [this] { beginPan(); };
    canvas->onPanDrag = [this] (juce::Point<int> delta) { panBy (delta); };
    fitTimeRange();
    // False leaves ownership with the canvas member; with true the viewport would delete it as
    // well.
    viewport->setViewedComponent (canvas.get(), false);

    zoomCluster = std::make_unique<ZoomCluster>();
    zoomCluster->button (ZoomCluster::pitchIn).onClick = [this] { zoomPitchIn(); };
    zoomCluster->button (ZoomCluster::fitPitch).onClick = [this] { fitPitchRange(); };
    zoomCluster->button (ZoomCluster::pitchOut).onClick = [this] { zoomPitchOut(); };
    // This factor and the one for timeIn are reciprocals: 1.5 x 2/3 = 1.
    zoomCluster->button (ZoomCluster::timeOut).onClick = [this] { zoomTimeBy (1.5); };
    zoomCluster->button (ZoomCluster::wholeFile).onClick = [this] { showWholeFile(); };
    zoomCluster->button (ZoomCluster::timeIn).onClick = [this] { zoomTimeBy (2.0 / 3.0); };
    addAndMakeVisible (*zoomCluster);
    updateZoomButtons();

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setTooltip (sourcePath);
    addAndMakeVisible (titleLabel);

    positionLabel.setText ("--.-- | BPM", juce::dontSendNotification);
    positionLabel.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    positionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff8c00));
    positionLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff141414));
    positionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (positionLabel);

    for (auto* label : { &octaveLabel, &semitoneLabel })
    {
        label->setFont (juce::Font (11.0f, juce::Font::bold));
        label->setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
        label->setJustificationType (juce::Justification::centred);
        label->setTooltip (TRANS ("Double-click to reset to 0"));
        addAndMakeVisible (*label);
    }
    octaveLabel.setText (DetailRoll::formatOctaveShift (octaveShift), juce::dontSendNotification);
    semitoneLabel.setText (DetailRoll::formatSemitoneShift (semitoneShift), juce::dontSendNotification);
    // The reset is an ordinary transposition by the opposite amount, so it takes the same path as
    // the buttons. At octave shift 2 it calls transposeBy (-2, 0) and asks for no semitone change.
    octaveLabel.onDoubleClick = [this] { transposeBy (-octaveShift, 0); };
    semitoneLabel.onDoubleClick = [this] { transposeBy (0, -semitoneShift); };

    statsLabel.setFont (juce::Font (11.0f));
    statsLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    statsLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statsLabel);

    playButton.setTooltip (TRANS ("Play"));
    // Calling an empty std::function throws, hence the test here and in the other optional
    // callbacks.
    playButton.onClick = [this] { if (onPlayStop) onPlayStop(); };
    addAndMakeVisible (playButton);

    octaveDownButton.onClick = [this] { transposeBy (-1, 0); };
    octaveUpButton.onClick = [this] { transposeBy (1, 0); };
    semitoneDownButton.onClick = [this] { transposeBy (0, -1); };
    semitoneUpButton.onClick = [this] { transposeBy (0, 1); };
    for (auto* b : { &octaveDownButton, &octaveUpButton, &semitoneDownButton, &semitoneUpButton })
        addAndMakeVisible (*b);

    loopFitButton.setIconKind (DetailRoll::loopFitIcon);
    loopFitButton.setTooltip (TRANS ("Loop fills window"));
    loopFitButton.onClick = [this] { fitLoopToWindow(); };
    // Matches the initial state, in which no loop is active.
    loopFitButton.setEnabled (false);
    addAndMakeVisible (loopFitButton);

    snapButton.setIconKind (DetailRoll::snapIcon);
    snapButton.onClick = [this] {
        // The state is flipped first, so the callback reports the new value. The zoom group button
        // below keeps the same order.
        setSnapEnabled (! snapEnabled);
        if (onSnapChanged)
            onSnapChanged (snapEnabled);
    };
    addAndMakeVisible (snapButton);

    zoomGroupButton.setIconKind (DetailRoll::zoomGroupIcon);
    zoomGroupButton.onClick = [this] {
        setZoomGroupVisible (! zoomGroupVisible);
        if (onZoomGroupVisibilityChanged)
            onZoomGroupVisibilityChanged (zoomGroupVisible);
    };
    addAndMakeVisible (zoomGroupButton);

    dragButton.setTooltip (TRANS ("Drag to DAW"));
    dragButton.onDragStart = [this] { startDragOut(); };
    addAndMakeVisible (dragButton);

    keyShiftButton.setState (false, keyShiftText);
    keyShiftButton.setTooltip (TRANS ("Toggle Key Shift: transposes the preview into the target key."));
    // Only the wanted state is sent; keyShiftEnabled is not changed here. The browser answers
    // through setKeyShiftLabel.
    keyShiftButton.onClick = [this] { if (onKeyShiftToggled) onKeyShiftToggled (! keyShiftEnabled); };
    addAndMakeVisible (keyShiftButton);

    helpButton.setTooltip (TRANS ("Show piano roll help and keyboard shortcuts"));
    helpButton.onClick = [this] { if (onShowHelp) onShowHelp(); };
    addAndMakeVisible (helpButton);

    closeButton.onClick = [this] { exitModalState (0); };
    addAndMakeVisible (closeButton);

    // These come last, when all the children exist.
    setSnapEnabled (true);
    setZoomGroupVisible (true);
}

// Places the header from left to right, each control starting from the right edge of the one
// before, then the right-hand buttons, and gives the title what is left between them. Hidden
// transposition controls take no room: the position label ends at 230, so the drag button then
// starts at 240. The viewport must exist before the first call.
void DetailPianoRollOverlay::resized()
{
    const auto layout = getLayout();
    const int m = layout.headerOffset;
    const int y = layout.controlsY;

    playButton.setBounds (68, y, 34, 30);
    positionLabel.setBounds (playButton.getRight() + 10, y, 118, 30);
    int lastRight = positionLabel.getRight();

    if (transposeControlsVisible)
    {
        const juce::Font font (11.0f, juce::Font::bold);
        const auto border = octaveLabel.getBorderSize();
        // Both labels get one width, measured from fixed sample texts and not from the current
        // values, so the header does not shift while transposing. Borders of 5 and 5 with a text
        // of 20 give 38.
        const int textWidth = std::max ((int) std::ceil (font.getStringWidthFloat (DetailRoll::formatSemitoneShift (-11))),
                                        (int) std::ceil (font.getStringWidthFloat (DetailRoll::formatOctaveShift (-4))));
        const int o = border.getLeft() + border.getRight() + textWidth + 8;
        int x = lastRight + 10;
        // Places a control at x and moves x to its right edge, so the calls below must stay in
        // visual order.
        const auto place = [&] (juce::Component& c, int width) {
            c.setBounds (x, y, width, 30);
            x += width;
        };
        place (octaveDownButton, 30);
        place (octaveLabel, o);
        place (octaveUpButton, 30);
        x += 16;
        place (semitoneDownButton, 30);
        place (semitoneLabel, o);
        place (semitoneUpButton, 30);
        lastRight = x;
    }

    dragButton.setBounds (lastRight + 10, y, 34, 30);
    int titleLeft = dragButton.getRight() + 10;
    if (transposeControlsVisible)
    {
        // The width follows the current text, so a changed key name needs a new layout to fit.
        keyShiftButton.setBounds (dragButton.getRight() + 10, m + 11, getChipWidth (keyShiftText), 18);
        titleLeft = keyShiftButton.getRight() + 10;
    }

    closeButton.setBounds (layout.panelWidth + 18, y, 30, 30);
    helpButton.setBounds (closeButton.getX() - 36, y, 30, 30);
    // With a panelWidth of 900 the close button starts at 918, the help button at 882 and the
    // title ends at 870. In a narrow window the width stops at 0 instead of going negative.
    titleLabel.setBounds (titleLeft, y, std::max (helpButton.getX() - 12 - titleLeft, 0), 30);

    viewport->setBounds (layout.roll);
    if (zoomCluster != nullptr)
    {
        // The cluster lies over the roll, 16 pixels from its right edge and 6 from its bottom. It
        // is raised above the viewport without taking keyboard focus.
        zoomCluster->setBounds (layout.roll.getRight() - 88, layout.roll.getBottom() - 104, 72, 98);
        zoomCluster->toFront (false);
    }

    const auto strip = layout.bottomStrip;
    // Centres the 20-pixel buttons: a strip at 500 with height 28 gives 504. They are then laid
    // out from the right with gaps of 6.
    const int buttonY = strip.getY() + strip.getHeight() / 2 - 10;
    loopFitButton.setBounds (strip.getRight() - 36, buttonY, 24, 20);
    snapButton.setBounds (loopFitButton.getX() - 30, buttonY, 24, 20);
    zoomGroupButton.setBounds (snapButton.getX() - 30, buttonY, 24, 20);
    const int statsX = strip.getX() + 12;
    statsLabel.setBounds (statsX, strip.getY(), std::max (zoomGroupButton.getX() - 8 - statsX, 0), strip.getHeight());

    // The scroll position is kept only once the first scroll has been applied; until then there is
    // none worth keeping, and each layout schedules the first scroll for the new size.
    updateCanvasSize (! initialScrollPending);
    if (initialScrollPending)
        scheduleInitialScroll();
}

// Returning true consumes the key, which also happens when the matching callback is empty. False
// lets the key travel on to other handlers.
bool DetailPianoRollOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // The navigation keys count only without modifiers; Shift with an arrow, for instance, drops
    // through and is not consumed.
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();
    const int code = key.getKeyCode();

    if (plain)
    {
        if (code == juce::KeyPress::escapeKey)
        {
            exitModalState (0);
            return true;
        }
        if (code == juce::KeyPress::spaceKey)
        {
            if (onPlayStop)
                onPlayStop();
            return true;
        }
        if (code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey)
        {
            const double step = code == juce::KeyPress::rightKey ? 0.1 : -0.1;
            // The step is a tenth of the file, counted from the last known position, because
            // playheadFraction can be negative. From 0.95 a step right is clamped to 1.0.
            if (onSeek)
                onSeek (std::clamp (lastPlayheadFraction + step, 0.0, 1.0));
            return true;
        }
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        {
            if (onNavigateFile)
                onNavigateFile (code == juce::KeyPress::upKey ? -1 : 1);
            return true;
        }
    }

    // Some keyboards deliver only the key code, others only the character.
    const auto character = key.getTextCharacter() != 0 ? key.getTextCharacter() : (juce::juce_wchar) code;
    // The unshifted or shifted partner of the plus key counts too: '=' on US layouts, '*' on
    // German ones. Without them Shift could change the character and the key would be missed. The
    // underscore does the same for minus.
    const bool plus = character == '+' || character == '=' || character == '*' || code == juce::KeyPress::numberPadAdd;
    const bool minus = character == '-' || character == '_' || code == juce::KeyPress::numberPadSubtract;
    if ((plus || minus) && transposeControlsVisible)
    {
        const int direction = plus ? 1 : -1;
        // Shift selects semitones, otherwise octaves. On a US layout the '=' key alone raises by
        // an octave, and with Shift, as '+', by a semitone.
        if (mods.isShiftDown())
            transposeBy (0, direction);
        else
            transposeBy (direction, 0);
        return true;
    }
    return false;
}
