#pragma once

// The strip at the top of the MidiStack grid: Set Menu, the Chord Fit and Key
// Shift toggles, MIDI-Controller and the help button "?", and the help card.
// The buttons and the card are children of the grid itself (the tool bar is
// not a component): their places are the grid's coordinates of
// computeToolbarLayout, and the card covers the whole grid.
//
// The toggles show the processor's state and never toggle themselves: a
// click asks the processor (Chord Fit) or the window (Key Shift, through
// onKeyShiftToggled) to change it, then reads it back. The grid calls
// syncChordFitButton when the processor reports a chord-fit change.
//
// MIDI learn: without a controller input the MIDI-Controller button stays
// disabled and learn mode never turns on; with one, Set Menu hides while
// learn mode is on (setLearnState). Message thread only.

#include "analysis/harmony/KeyShiftSettings.h"
#include "ui/midistack/toolbar/StackToolButtonLAF.h"
#include "ui/midistack/toolbar/ToolbarLayout.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the tool bar reads and changes of the processor; each call takes the stack lock itself. */
class StackToolbarHost
{
public:
    virtual ~StackToolbarHost() = default;
    virtual bool isStackChordFitEnabled() = 0;
    virtual void setStackChordFitEnabled (bool enabled) = 0;
    virtual KeyShiftSettings getKeyShiftSettings() = 0;
};

class StackToolbar
{
public:
    StackToolbar (juce::Component& grid, StackToolbarHost& host);
    ~StackToolbar();

    std::function<void()> onSetMenuRequested;
    std::function<void (bool enable)> onKeyShiftToggled;
    std::function<void()> onMidiControllerRequested;
    /** After a Key Shift click: the grid compares its transform signature and redraws what changed. */
    std::function<void()> onTransformsMaybeChanged;
    /** Whether the grid is on screen; unset: the grid's isShowing(). */
    std::function<bool()> isGridShowing;
    /** The narrowest span the set's title is read whole in; while the bar
        leaves it less, the title takes a line of its own under the bar. */
    std::function<int()> titleWidthWanted;

    /** Places the five controls from the grid's size; the grid calls it from resized. */
    void layoutToolbar();
    /** Keeps the help card over the whole grid, then lays out. */
    void gridResized();
    /** Dismisses the help card when the grid stops showing. */
    void gridVisibilityChanged();

    /** A controller input exists / its learn mode is on. Lays out again. */
    void setLearnState (bool controllerInputPresent, bool learnModeOn);

    void syncChordFitButton();
    void syncKeyShiftButton();
    void showHelp();

    const ToolbarLayout& getLayout() const noexcept { return layout; }
    juce::Rectangle<int> getSetMenuButtonBounds() const { return layout.setMenu; }
    juce::Rectangle<int> getGridArea() const { return layout.gridArea; }
    /** Where the window places the controller popup. */
    juce::Rectangle<int> getMidiControllerScreenBounds() const;
    const juce::String& getKeyShiftLabel() const noexcept { return keyShiftLabel; }

    juce::TextButton& getChordFitButton() noexcept { return chordFitButton; }
    juce::TextButton& getKeyShiftButton() noexcept { return keyShiftButton; }
    StyledButton& getSetMenuButton() noexcept { return setMenuButton; }
    StyledButton& getMidiControllerButton() noexcept { return midiControllerButton; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    const StackToolButtonLAF& getChordFitLook() const noexcept { return *chordFitLook; }
    const StackToolButtonLAF& getKeyShiftLook() const noexcept { return *keyShiftLook; }
    HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }

private:
    void chordFitClicked();
    void keyShiftClicked();

    juce::Component& grid;
    StackToolbarHost& host;

    std::unique_ptr<StackToolButtonLAF> chordFitLook, keyShiftLook;
    StyledButton setMenuButton, midiControllerButton, helpButton;
    juce::TextButton chordFitButton, keyShiftButton;
    HelpCardOverlay helpOverlay;

    juce::String keyShiftLabel;
    bool controllerInputPresent = false, learnModeOn = false, titleOnOwnLine = false;
    ToolbarLayout layout;
};
