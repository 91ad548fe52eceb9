#pragma once

// The on/off control of the window, in three looks: a plain 42 x 24 switch
// (style 0), a small switch followed by its label (1) and a rounded chip with
// the label inside (2, optionally with an icon or the "AI" badge).
//
// Animation state is the knob position (0 off .. 1 on) and a white glow that
// flashes on every change. Its own 16 ms timer runs only while either moves:
// the plain switch eases out (cubic) over 180 ms, the labelled switch steps
// 1/9 per tick, the chip jumps; the glow fades over 27 ticks. The toggle
// state itself is juce::Button's. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PillToggle : public juce::Button, private juce::Timer
{
public:
    enum Style
    {
        switchStyle = 0,
        labelledSwitch = 1,
        chip = 2
    };

    using IconPathFactory = std::function<juce::Path (juce::Rectangle<float>)>;

    /** Called after a user click with the new state (never by setOn). */
    std::function<void (bool)> onToggle;

    PillToggle (const juce::String& name, int style);
    ~PillToggle() override;

    /** Sets the state without notifying anyone; animate slides and glows. */
    void setOn (bool on, bool animate);

    /** setOn (on, false) for a pill in the other state; a pill already in
        this state is left alone, so a slide that an edit just started runs
        to its end. For panels that mirror settings after each push. */
    void followState (bool on)
    {
        if (getToggleState() != on)
            setOn (on, false);
    }

    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }
    void setIconPathFactory (IconPathFactory factory);
    void setRaisedLook (bool raised);
    void setLabelHidden (bool hidden);

    /** Turns the chip's "AI" badge and amber colours on for good. */
    void showAiBadge();

    /** Width a chip needs for its label, icon or badge. */
    int getIdealWidth() const;

    float getKnobPosition() const noexcept { return knobPosition; }
    float getGlowLevel() const noexcept { return clickGlow; }

    /** Whether the animation timer runs. */
    bool isAnimating() const { return isTimerRunning(); }

protected:
    using juce::Button::clicked;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void clicked() override;
    void enablementChanged() override;
    void timerCallback() override;

private:
    void startAnimationTimer();
    void paintSwitch (juce::Graphics& g, bool enabled);
    void paintLabelledSwitch (juce::Graphics& g, bool enabled, bool highlighted);
    void paintChip (juce::Graphics& g, bool enabled, bool highlighted);

    int style;
    juce::String label;
    IconPathFactory iconFactory;
    bool labelHidden = false;
    bool aiBadge = false;
    bool raisedLook = false;
    float knobPosition = 0.0f;
    float target = 0.0f;
    float clickGlow = 0.0f;
    juce::int64 animationStartMs = 0;
    float startPosition = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillToggle)
};
