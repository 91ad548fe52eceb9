#pragma once

// The marker column at the right edge of every note thumbnail: small icon
// buttons (play or stop, expand, drag, donor) that the owning panel hands in.
// A click action fires on the press, a drag action after 5 px of movement;
// the play marker animates while its file plays or waits to start.
// Message thread only.
//
//     gutter.setEntries ({ { "play", "Play", [&] { toggle(); } } });
//     gutter.setPlaying (isPlaying);

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ThumbnailGutter : public juce::Component,
                        public juce::TooltipClient,
                        private juce::Timer
{
public:
    struct Marker
    {
        juce::String id;            // "play", "stop", "drag", "export", "donor", "expand"; others draw nothing
        juce::String description;   // carried with the marker, not drawn
        std::function<void()> onClick;
        std::function<void()> onDrag;
        bool enabled = true;
        bool active = false;        // the "on" look of "donor"
        bool prominent = false;     // "play"/"stop" as the large disc, and the large layout
        juce::String tooltip;

        // Kept by the gutter.
        juce::Rectangle<int> bounds;
        bool hovered = false;
        bool pressed = false;
    };

    /** The period of the play marker's animation; one cycle is 33 ticks. */
    static constexpr int animationPeriodMs = 33;

    ThumbnailGutter();
    ~ThumbnailGutter() override;

    /** Replaces all markers, forgets hover and press, lays out and repaints. */
    void setEntries (std::vector<Marker> markers);
    const std::vector<Marker>& getEntries() const noexcept { return markers; }

    void setPlaying (bool isPlaying);
    void setArmed (bool isArmed);
    bool isPlaying() const noexcept { return playing; }
    bool isArmed() const noexcept { return armed; }

    /** The first "play" or "stop" marker becomes "stop" when playing, else "play". */
    void setPlayStopMarker (bool isPlaying);

    /** Runs the animation timer while playing or armed; stopping resets the phase. */
    void updateAnimationTimer();
    bool isAnimating() const noexcept { return isTimerRunning(); }
    float getPhase() const noexcept { return phase; }

    /** The first marker whose bounds hold the point, -1 for none. */
    int markerIndexAt (juce::Point<int> point) const;

    void layoutMarkers();

    /** The large play or stop button, also painted directly by the inspector. */
    static void paintPlayDisc (juce::Graphics&, juce::Rectangle<float> bounds, bool isStop, bool enabled, bool hovered,
                               bool pressed, bool playing, bool armed, float phase);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    /** The tooltip of the enabled marker at the point, else empty. */
    juce::String tooltipAt (juce::Point<int> point) const;

private:
    void timerCallback() override;
    void paintMarker (juce::Graphics&, const Marker&) const;

    std::vector<Marker> markers;
    int pressedIndex = -1;
    bool dragStarted = false;
    bool playing = false;
    bool armed = false;
    float phase = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailGutter)
};
