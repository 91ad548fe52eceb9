#pragma once

// The header's image buttons. IconPlateButton keeps the picture it shows, so
// that the owner can give it a look (opacities, overlay colours) once and
// change the picture later without building the states again. The two header
// pictures, the logo mark and the settings gear, are drawn here at start-up
// rather than shipped as files. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class IconPlateButton : public juce::ImageButton
{
public:
    IconPlateButton() = default;

    /** Shows the image in all three states: 0.85 opaque at rest, fully
        opaque under the mouse and pressed (with a faint white wash). */
    void setPlateImage (const juce::Image& image);
    const juce::Image& getPlateImage() const noexcept { return plateImage; }

private:
    juce::Image plateImage;
};

/** Gives an image button one picture for all three states with the header's
    look: 0.85 at rest, 1.0 under the mouse, 1.0 pressed with 0x22ffffff. */
void setHeaderButtonImage (juce::ImageButton& button, const juce::Image& image);

/** The Corvane mark: a ring open to the right round a note head, on a dark
    rounded plate; 72 x 72, made once. */
juce::Image corvaneLogoMarkImage();

/** The gear of the header's settings and DAW setup buttons, in the header's
    text colour; 52 x 52, made once (each button scales it to its own size). */
juce::Image headerGearImage();
