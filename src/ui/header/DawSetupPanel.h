#pragma once

// The DAW setup call-out's content: where browser files play (clickable
// target cards), where the four MidiStack rows play (read only, with "Auto
// assign" and "Open MidiStack"), in a plug-in the DAW sync switches, and a
// collapsible wiring drawing with its legend and the web site's help.
//
// The panel keeps no setting of its own: every control reports through the
// hooks it was built with, and the window answers with a fresh state through
// setState, so the panel always shows what the processor runs. Only the
// wiring drawing's shown flag is its own (hidden at every opening). Its
// height follows the content up to maxHeight; taller content scrolls.
// Message thread only; a 33 ms timer pulses the bar of a Receiver whose
// MidiStack row plays.

#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/inspector/output/DawSetupState.h"
#include "ui/settings/widgets/LaunchQuantizationChips.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DawSetupPanel : public juce::Component, private juce::Timer
{
public:
    /** Where browser previews go; the numbers are output_choice's kinds. */
    enum PreviewKind
    {
        thisTrack = output_choice::kindThisTrack,
        internalSynth = output_choice::kindSynth,
        receiver = output_choice::kindReceiver,
    };

    /** One card of "Where browser files play", built from the state on
        demand (never stored). */
    struct TargetCard
    {
        juce::String label;
        int kind = internalSynth;
        juce::String id;  // the Receiver's uuid, empty for the other kinds
        bool available = true;
        bool playing = false;
        bool active = false;
        bool showsBar = false;
    };

    struct Seams
    {
        /** Opens a web address; empty means the desktop's browser. */
        std::function<void (const juce::String& url)> openUrl;
    };

    static constexpr int panelWidth = 700;

    /** availableHeight is the window's height; the panel grows to at most
        max (availableHeight - 56, 450). The hooks in state are kept for the
        panel's life. */
    DawSetupPanel (DawSetupState state, int availableHeight, Seams seams = {});
    ~DawSetupPanel() override;

    /** Shows a new state; the hooks given at construction stay, and the
        panel's own height does not change (the content scrolls). */
    void setState (DawSetupState newState);
    const DawSetupState& getState() const noexcept { return state; }

    /** The content's height for the current state, card rows and drawing. */
    int getContentHeight() const;
    int getMaxHeight() const noexcept { return maxHeight; }
    bool isDrawingShown() const noexcept { return drawingShown; }

    std::vector<TargetCard> buildTargetCards() const;
    /** The cards' bounds in the content, in the order of buildTargetCards. */
    std::vector<juce::Rectangle<int>> getCardBounds() const;
    /** The clickable "How Corvane is wired" row in the content. */
    juce::Rectangle<int> getWiringRowBounds() const;
    /** The content's tooltip at a point of the content. */
    juce::String getContentTooltip (juce::Point<int> where) const;

    juce::Component& getContent() noexcept;
    juce::Viewport& getViewport() noexcept { return viewport; }
    StyledButton& getCloseButton() noexcept { return closeButton; }
    StyledButton& getAutoAssignButton() noexcept { return autoAssignButton; }
    StyledButton& getOpenMidiStackButton() noexcept { return openMidiStackButton; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    PillToggle& getDawSyncToggle() noexcept { return dawSyncToggle; }
    PillToggle& getFollowToggle() noexcept { return followToggle; }
    LaunchQuantizationChips& getFollowTargetChips() noexcept { return followTargetChips; }
    LaunchQuantizationChips& getQuantizationChips() noexcept { return quantizationChips; }
    bool isPulsing() const { return isTimerRunning(); }

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    class Content;

    /** Widths and row positions of the content for one width and state. */
    struct Geometry;
    Geometry geometry() const;
    int aimedContentWidth() const;

    void paintContent (juce::Graphics&);
    void paintTargetCard (juce::Graphics&, const TargetCard&, juce::Rectangle<int> bounds, bool hovered) const;
    void paintRowRoute (juce::Graphics&, const DawSetupState::Row&, juce::Rectangle<int> half) const;
    void layoutContent();
    void updateContentSize();
    void syncControlsFromState();
    void setDawSyncControlsEnabled (bool enabled);
    void updateHover (juce::Point<int> where);
    void clearHover();
    void handleContentClick (juce::Point<int> where);
    void toggleDrawing();
    void timerCallback() override;

    // Its own look: the panel draws the same wherever it is shown, also
    // after the call-out that holds it has let go of the window's.
    CorvaneLookAndFeel lookAndFeel;
    DawSetupState::Hooks hooks;
    DawSetupState state;
    Seams seams;
    int maxHeight;
    float pulsePhase = 0.0f;
    int hoveredCard = -1;
    bool drawingShown = false;
    bool wiringRowHovered = false;

    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    StyledButton closeButton { juce::String::fromUTF8 ("\xc3\x97"), StyledButton::subtle };
    StyledButton autoAssignButton;
    StyledButton openMidiStackButton;
    StyledButton helpButton;
    PillToggle dawSyncToggle { {}, PillToggle::switchStyle };
    PillToggle followToggle { {}, PillToggle::switchStyle };
    LaunchQuantizationChips followTargetChips;
    LaunchQuantizationChips quantizationChips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DawSetupPanel)
};
