/*
 * Creates the tool bar's controls inside the grid, places them and keeps the two toggles in step
 * with the host. A click first changes the state through the host or a callback, then a sync
 * method reads it back into the button's look. Key Shift's label is part of that state and its
 * width feeds the layout, so the label has to be updated before layoutToolbar runs. The layout in
 * turn decides whether the set's title fits in the bar, and repaints the grid when that answer
 * changes.
 */
#include "ui/midistack/toolbar/StackToolbar.h"

#include "ui/help/HelpPages.h"
#include "ui/midistack/toolbar/ToolbarTexts.h"
#include "ui/widgets/painters/IconPaths.h"

#include <cmath>
#include <utility>

StackToolbar::StackToolbar (juce::Component& gridToUse, StackToolbarHost& hostToUse)
    : grid (gridToUse),
      host (hostToUse),
      chordFitLook (std::make_unique<StackToolButtonLAF>()),
      keyShiftLook (std::make_unique<StackToolButtonLAF>()),
      setMenuButton (TRANS ("Set Menu"), StyledButton::secondary),
      midiControllerButton (TRANS ("MIDI-Controller"), StyledButton::secondary),
      helpButton ("?", StyledButton::subtle),
      chordFitButton (TRANS ("Chord Fit")),
      keyShiftButton (TRANS ("Key Shift"))
{
    setMenuButton.setTooltip (TRANS ("Set menu actions"));
    // The callback is tested at click time, so the owner can set it after construction.
    setMenuButton.onClick = [this] { if (onSetMenuRequested) onSetMenuRequested(); };

    chordFitLook->iconPathFactory = [] (juce::Rectangle<float> area) { return makeLinkIconPath (area); };
    chordFitLook->labelProvider = [] { return TRANS ("Chord Fit"); };
    chordFitButton.setLookAndFeel (chordFitLook.get());
    chordFitButton.setClickingTogglesState (false);
    chordFitButton.setTooltip (TRANS ("Toggle MidiStack Chord Fit: maps non-anchor melodic rows to the nearest chord tone "
                                      "from the selected progression."));
    chordFitButton.onClick = [this] { chordFitClicked(); };

    keyShiftLook->iconPathFactory = [] (juce::Rectangle<float> area) { return makeCornerArrowIconPath (area); };
    // Read at each paint, so the label drawn follows keyShiftLabel while the button's own text
    // stays as it is.
    keyShiftLook->labelProvider = [this] { return keyShiftLabel; };
    keyShiftButton.setLookAndFeel (keyShiftLook.get());
    keyShiftButton.setClickingTogglesState (false);
    keyShiftButton.setTooltip (TRANS ("Toggle Key Shift: transposes MidiStack cells and the browser preview into the "
                                      "target key."));
    keyShiftButton.onClick = [this] { keyShiftClicked(); };

    midiControllerButton.onClick = [this] { if (onMidiControllerRequested) onMidiControllerRequested(); };
    midiControllerButton.setEnabled (false);  // until a controller input exists

    helpButton.setTooltip (TRANS ("Help"));
    // The face shows only "?", so accessibility clients get the help page's title as the button's
    // name.
    helpButton.setTitle (HelpPages::buildMidiStackHelpPage().title);
    helpButton.onClick = [this] { showHelp(); };

    // The casts give the list one element type; with mixed pointer types it could not be deduced.
    for (juce::Component* c : { (juce::Component*) &setMenuButton, (juce::Component*) &chordFitButton,
                                (juce::Component*) &keyShiftButton, (juce::Component*) &midiControllerButton,
                                (juce::Component*) &helpButton })
        grid.addAndMakeVisible (c);
    // Added after the buttons, so it lies in front of them, and hidden until showHelp.
    grid.addChildComponent (helpOverlay);

    // The host is already called here, so it must be ready before the tool bar is built.
    chordFitLook->active = host.isStackChordFitEnabled();
    chordFitButton.setToggleState (chordFitLook->active, juce::dontSendNotification);
    const auto keyShift = host.getKeyShiftSettings();
    keyShiftLook->active = keyShift.enabled;
    keyShiftLabel = keyShiftButtonText (keyShift);
    layoutToolbar();
}

StackToolbar::~StackToolbar()
{
    // The looks die with this object; the buttons must not point at them.
    chordFitButton.setLookAndFeel (nullptr);
    keyShiftButton.setLookAndFeel (nullptr);
}

void StackToolbar::layoutToolbar()
{
    ToolbarLayoutInput in;
    in.width = grid.getWidth();
    in.height = grid.getHeight();
    in.setMenuWidth = toolButtonWidth (setMenuButton.getButtonText());
    in.midiControllerWidth = toolButtonWidth (TRANS ("MIDI-Controller"));
    // The 40 px match what drawButtonText needs in a 24 px high button: 8 margin + 20 icon + 4 gap
    // + label + 8 margin.
    in.keyShiftWidth = (int) std::ceil (StackToolButtonLAF::labelFont().getStringWidthFloat (keyShiftLabel)) + 40;
    // A hidden Set Menu still counts with its width, so the other controls stay where they are
    // when learn mode switches.
    in.setMenuShown = ! (controllerInputPresent && learnModeOn);
    // This first pass assumes the title is in the bar, whatever the last layout chose. The outcome
    // thus depends on the present sizes only and cannot flip back and forth between calls.
    layout = computeToolbarLayout (in);
    // In a narrow drawer the bar holds the buttons' whole texts; the set's
    // name then takes a line of its own under the bar.
    const auto [x0, x1] = toolbarTitleSpan (layout);
    // With a 72 px Set Menu and Chord Fit leftmost at x = 300, the span is 98 to 290, or 192 px; a
    // wanted width of 200 moves the title to its own line. While titleWidthWanted is unset, the
    // title stays in the bar.
    in.titleOnOwnLine = titleWidthWanted && x1 - x0 < titleWidthWanted();
    // exchange stores the new choice and returns the old one, so the grid is repainted only when
    // the line appears or goes.
    const bool lineChanged = std::exchange (titleOnOwnLine, in.titleOnOwnLine) != in.titleOnOwnLine;
    if (in.titleOnOwnLine)
        layout = computeToolbarLayout (in);
    if (lineChanged)
        grid.repaint();

    setMenuButton.setBounds (layout.setMenu);
    setMenuButton.setVisible (layout.setMenuVisible);
    helpButton.setBounds (layout.help);
    midiControllerButton.setBounds (layout.midiController);
    chordFitButton.setBounds (layout.chordFit);
    chordFitButton.setVisible (layout.chordFitVisible);
    keyShiftButton.setBounds (layout.keyShift);
    keyShiftButton.setVisible (layout.keyShiftVisible);
}

void StackToolbar::gridResized()
{
    if (helpOverlay.isVisible())
        helpOverlay.setBounds (grid.getLocalBounds());
    layoutToolbar();
}

void StackToolbar::gridVisibilityChanged()
{
    // The fallback isShowing() is also false when a parent is hidden, not just the grid itself.
    const bool showing = isGridShowing ? isGridShowing() : grid.isShowing();
    if (! showing && helpOverlay.isVisible())
        helpOverlay.dismiss();
}

void StackToolbar::setLearnState (bool inputPresent, bool modeOn)
{
    controllerInputPresent = inputPresent;
    // Learn mode without an input is stored as off, so Set Menu comes back when the controller
    // goes away.
    learnModeOn = inputPresent && modeOn;
    midiControllerButton.setEnabled (inputPresent);
    layoutToolbar();
    grid.repaint();
}

void StackToolbar::syncChordFitButton()
{
    chordFitLook->active = host.isStackChordFitEnabled();
    // With a notification this would fire onClick, and chordFitClicked would flip the host's state
    // again.
    chordFitButton.setToggleState (chordFitLook->active, juce::dontSendNotification);
    chordFitButton.repaint();
}

void StackToolbar::syncKeyShiftButton()
{
    const auto settings = host.getKeyShiftSettings();
    keyShiftLook->active = settings.enabled;
    keyShiftLabel = keyShiftButtonText (settings);
    // The label may have changed length, so the bar is laid out anew; Chord Fit has a fixed width
    // and needs only a repaint.
    layoutToolbar();
    grid.repaint();
}

void StackToolbar::showHelp()
{
    const auto page = HelpPages::buildMidiStackHelpPage();
    // The content is built afresh for each opening and set before the card is shown.
    helpOverlay.setContent (page.title, page.intro, page.paragraphs);
    helpOverlay.show();
}

juce::Rectangle<int> StackToolbar::getMidiControllerScreenBounds() const
{
    return midiControllerButton.getScreenBounds();
}

void StackToolbar::chordFitClicked()
{
    // Toggles from the value read, so two quick clicks switch it on and off again.
    const bool enabled = host.isStackChordFitEnabled();
    host.setStackChordFitEnabled (! enabled);
    // Reads the host again instead of assuming the change took, so the button shows the state
    // actually in force.
    syncChordFitButton();
}

void StackToolbar::keyShiftClicked()
{
    if (onKeyShiftToggled)
        onKeyShiftToggled (! host.getKeyShiftSettings().enabled);
    // Runs as soon as the callback returns. If the settings change only later, syncKeyShiftButton
    // has to be called again.
    syncKeyShiftButton();
    if (onTransformsMaybeChanged)
        onTransformsMaybeChanged();
}
