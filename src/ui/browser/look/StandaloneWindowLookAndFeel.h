#pragma once

// The standalone Radude window's title bar: the deep background, a bold title
// and three flat buttons (close, minimise, maximise) whose glyphs light up in
// the accent under the mouse. Owned by the editor once it finds itself in the
// standalone window. Message thread only.

#include "ui/browser/look/CorvaneLookAndFeel.h"

class StandaloneWindowLookAndFeel : public CorvaneLookAndFeel
{
public:
    /** A title-bar button: a normal glyph, and a toggled one shown while the
        toggle state is on (the maximise button of a maximised window). */
    class Btn : public juce::Button
    {
    public:
        Btn (const juce::String& name, juce::Path normalGlyph, juce::Path toggledGlyph);

        void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    private:
        juce::Path normal, toggled;
    };

    StandaloneWindowLookAndFeel() = default;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;
};
