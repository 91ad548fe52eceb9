#pragma once

// The one push button of the window, in four looks. It paints itself
// completely with fixed colours (never the look-and-feel's), flashes for
// 24 ticks of 16 ms when clicked (its face shrinks by up to 3 % and a ripple
// or tint follows the look), draws a focus ring when reached by keyboard,
// may carry a vector icon (left of the text) or an image (right of it) and
// shortens its text with "..." when space is short. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StyledButton : public juce::Button, private juce::Timer
{
public:
    enum Style
    {
        primary = 0,
        secondary = 1,
        subtle = 2,
        danger = 3
    };

    using IconPathFactory = std::function<juce::Path (juce::Rectangle<float>)>;

    StyledButton (const juce::String& name, int style);
    ~StyledButton() override;

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Paints a non-primary button in the filled primary look. */
    void setAccent (bool accent);
    bool isAccent() const noexcept { return accentLook; }

    /** An 18 x 18 vector icon left of the text; replaces an image icon. */
    void setIconPathFactory (IconPathFactory factory);

    /** A 16 x 16 image icon right of the text; replaces a vector icon. */
    void setIconImage (const juce::Image& image);
    const juce::Image& getIconImage() const noexcept { return iconImage; }

    /** Whether an icon is set, so that layouts can add room for it. */
    bool hasIcon() const;

    /** A width at which the text (and icon) is drawn whole, not elided (at most 2 px more than the least). */
    int getWidthForWholeText() const;

    /** The click flash, 1 right after a click down to 0. */
    float getFlashLevel() const noexcept { return flash; }

    /** Whether the flash timer runs. */
    bool isAnimating() const { return isTimerRunning(); }

protected:
    using juce::Button::clicked;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void clicked() override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void timerCallback() override;

private:
    juce::Font textFont() const;

    int style;
    IconPathFactory iconFactory;
    juce::Image iconImage;
    bool useImage = false;
    bool accentLook = false;
    bool showFocusRing = false;
    float flash = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyledButton)
};
