#pragma once

// The audition controls of the inspector's bar: Autoplay, the speed chip
// (click cycles, right-click lists the speeds), the typed tempo field with
// its tooltip and "FILE" caption, and the button that opens the MIDI
// controller panel. The window sets what they show; a user's change goes
// out through the panel's callbacks. Message thread only.

#include "ui/inspector/panel/InspectorContext.h"
#include "ui/inspector/panel/InspectorLayout.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SpeedCycleChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InspectorAuditionControls
{
public:
    /** The button that opens the MIDI controller panel. */
    class MidiLearnIconButton : public juce::Button
    {
    public:
        MidiLearnIconButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    explicit InspectorAuditionControls (InspectorContext& context);

    void setAutoplay (bool on);
    void setSpeedIndex (int index);
    int getSpeedIndex() const noexcept { return speedIndex; }

    void setTempo (double bpm);
    double getShownTempo() const noexcept { return shownTempo; }
    void setTempoFieldShown (bool shown);
    bool isTempoFieldShown() const noexcept { return tempoFieldShown; }
    void setTempoHighlight (bool custom);
    void setTempoSource (bool standalone, bool usesFileTempo);
    /** Says where the tempo comes from and how to change it; the shown
        file's tempo is part of it. */
    void updateTempoTooltip();

    /** Places the controls of the full band, or of the one-line strip. */
    void placeFull (const InspectorLayout& l);
    void placeCollapsed (const CollapsedLayout& l);
    /** Hides all but Autoplay, which placeCollapsed or hideAutoplay settle. */
    void hideBarControls();
    void hideAutoplay() { autoplayToggle.setVisible (false); }
    void paintTempoBox (juce::Graphics& g, juce::Rectangle<int> area) const;

    SpeedCycleChip& getSpeedChip() noexcept { return speedChip; }
    juce::Label& getTempoLabel() noexcept { return tempoLabel; }
    PillToggle& getAutoplayToggle() noexcept { return autoplayToggle; }
    MidiLearnIconButton& getMidiLearnButton() noexcept { return midiLearnButton; }

private:
    void showSpeedMenu();
    /** "FILE" beside the field: the file's own tempo plays. */
    bool fileTempoCaptionShown() const;
    void changed();

    InspectorContext& ctx;
    PillToggle autoplayToggle;
    SpeedCycleChip speedChip;
    juce::Label tempoLabel;
    MidiLearnIconButton midiLearnButton;

    int speedIndex = InspectorRules::defaultSpeedIndex;
    bool tempoFieldShown = false, tempoCustom = false, tempoCustomSet = false;
    int tempoMode = 1;   // 0 a host's tempo, 1 the file's own, 2 120 BPM
    bool tempoModeSet = false;
    double shownTempo = 120.0;

    JUCE_DECLARE_NON_COPYABLE (InspectorAuditionControls)
};
