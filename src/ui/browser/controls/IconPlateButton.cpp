/*
 * Gives header buttons one picture for all their states and draws the two pictures they use. Each
 * picture is painted on its function's first call and kept in a static, so later calls return the
 * same juce::Image, whose copies share their pixels. Painting into a returned image would
 * therefore change it for every user.
 */
#include "ui/browser/controls/IconPlateButton.h"

#include "ui/widgets/painters/IconPaths.h"

void setHeaderButtonImage (juce::ImageButton& button, const juce::Image& image)
{
    const juce::Colour clear (0x00000000);
    // The first true resizes the button to the image at once (72 x 72 for the logo mark), so the
    // owner's bounds must be set after this call. The other two rescale the picture with the
    // button and keep its proportions.
    button.setImages (true, true, true, image, 0.85f, clear, image, 1.0f, clear, image, 1.0f, juce::Colour (0x22ffffff));
}

void IconPlateButton::setPlateImage (const juce::Image& image)
{
    plateImage = image;
    setHeaderButtonImage (*this, plateImage);
}

juce::Image corvaneLogoMarkImage()
{
    static const juce::Image image = [] {
        constexpr float size = 72.0f;
        juce::Image mark (juce::Image::ARGB, (int) size, (int) size, true);
        juce::Graphics g (mark);
        g.setColour (juce::Colour (0xff1e2a33));
        g.fillRoundedRectangle (2.0f, 2.0f, size - 4.0f, size - 4.0f, 14.0f);

        // A "C" drawn as a thick arc, open on the right, with a note head in
        // its mouth and a short stem rising from it.
        const juce::Point<float> centre (size * 0.5f, size * 0.5f);
        juce::Path ring;
        ring.addCentredArc (centre.x, centre.y, 22.0f, 22.0f, 0.0f, juce::MathConstants<float>::pi * 0.25f,
                            juce::MathConstants<float>::pi * 1.75f, true);
        g.setColour (juce::Colour (0xff4fc3c9));
        g.strokePath (ring, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        juce::Path head;
        // The ellipse is centred on the origin so that the rotation tilts it in place before it is
        // moved.
        head.addEllipse (-7.0f, -5.0f, 14.0f, 10.0f);
        head.applyTransform (juce::AffineTransform::rotation (-0.45f).translated (centre.x + 4.0f, centre.y + 8.0f));
        g.setColour (juce::Colour (0xffe8e8e8));
        g.fillPath (head);
        g.fillRect (juce::Rectangle<float> (centre.x + 9.0f, centre.y - 14.0f, 2.5f, 21.0f));
        return mark;
    }();
    return image;
}

juce::Image headerGearImage()
{
    static const juce::Image image = [] {
        juce::Image gear (juce::Image::ARGB, 52, 52, true);
        juce::Graphics g (gear);
        g.setColour (juce::Colour (0xffe8e8e8));
        // An area of 46 px in the 52 px image leaves a 3 px border all round.
        g.fillPath (makeGearIconPath ({ 3.0f, 3.0f, 46.0f, 46.0f }));
        return gear;
    }();
    return image;
}
