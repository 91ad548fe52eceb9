/*
 * Paints the title bar of a document window, makes its three buttons and lays them out. The glyphs
 * are built at whatever size suits their coordinates, as paintButton scales them to the button's
 * height. They are filled and never stroked there, so each one must already be a closed outline.
 */
#include "ui/browser/look/StandaloneWindowLookAndFeel.h"

#include <algorithm>
#include <cmath>

StandaloneWindowLookAndFeel::Btn::Btn (const juce::String& name, juce::Path normalGlyph, juce::Path toggledGlyph)
    : juce::Button (name), normal (std::move (normalGlyph)), toggled (std::move (toggledGlyph))
{
}

void StandaloneWindowLookAndFeel::Btn::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    g.fillAll (juce::Colour (Palette::deepBackground));
    auto glyphColour = juce::Colour (! isEnabled() || isButtonDown ? Palette::secondaryText : Palette::primaryText);
    // Comes after the normal colours and overrides them: under the mouse the glyph is dark on the
    // accent, even while pressed.
    if (isMouseOver)
    {
        g.fillAll (juce::Colour (Palette::accent));
        glyphColour = juce::Colour (Palette::deepBackground);
    }

    // A copy, since the transform below would otherwise alter the stored glyph at each paint.
    auto glyph = getToggleState() ? toggled : normal;
    const auto h = (float) getHeight();
    // A centred square with 30 % of the height taken off each side: a 30 px high button gets a 12
    // px glyph.
    auto square = juce::Rectangle<float> (h, h).withCentre (getLocalBounds().toFloat().getCentre()).reduced (h * 0.3f);
    // Proportions are kept, or the minimise bar, 1 wide and 0.15 high, would swell into a full
    // square.
    glyph.applyTransform (glyph.getTransformToScaleToFit (square, true));
    g.setColour (glyphColour);
    g.fillPath (glyph);
}

void StandaloneWindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                              int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                              bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    const bool active = window.isActiveWindow();
    g.fillAll (juce::Colour (Palette::deepBackground));
    const juce::Font font ((float) h * 0.5f, juce::Font::bold);
    g.setFont (font);

    const int textWidth = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    int iconWidth = 0, iconHeight = 0;
    if (icon != nullptr && icon->isValid())
    {
        iconHeight = (int) font.getHeight();
        // Scaled to the height of the title's letters, plus 4 px that set the icon off from the
        // text.
        iconWidth = iconHeight * icon->getWidth() / icon->getHeight() + 4;
    }

    int usedWidth = std::min (titleSpaceW, textWidth + iconWidth);
    // Centred on the whole bar, then pushed back into the title space. In a bar of 600 with title
    // space from 0 to 400, a title of 240 starts at 180, would end at 420, and so moves to 160.
    int x = drawTitleTextOnLeft ? titleSpaceX : std::max (titleSpaceX, (w - usedWidth) / 2);
    if (x + usedWidth > titleSpaceX + titleSpaceW)
        x = titleSpaceX + titleSpaceW - usedWidth;

    if (iconWidth > 0)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, x, (h - iconHeight) / 2, iconWidth, iconHeight, juce::RectanglePlacement::centred, false);
        x += iconWidth;
        usedWidth -= iconWidth;
    }

    // Also replaces the opacity set for the icon.
    g.setColour (juce::Colour (active ? Palette::primaryText : Palette::secondaryText));
    g.drawText (window.getName(), x, 0, usedWidth, h, juce::Justification::centredLeft, true);
}

juce::Button* StandaloneWindowLookAndFeel::createDocumentWindowButton (int buttonType)
{
    juce::Path shape;
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.15f);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.15f);
        return new Btn ("close", shape, shape);
    }
    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.15f);
        return new Btn ("minimise", shape, shape);
    }
    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        // 15 on a square of 100 matches the 0.15 on a unit length used for the other two glyphs.
        const juce::PathStrokeType stroke (15.0f);
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 100.0f, 100.0f);
        stroke.createStrokedPath (shape, square);

        // Just the part of the rear window that shows past the front one, so it stays an open
        // line.
        juce::Path back;
        back.startNewSubPath (25.0f, 25.0f);
        back.lineTo (25.0f, 0.0f);
        back.lineTo (100.0f, 0.0f);
        back.lineTo (100.0f, 75.0f);
        back.lineTo (75.0f, 75.0f);
        juce::Path front;
        front.startNewSubPath (0.0f, 25.0f);
        front.lineTo (75.0f, 25.0f);
        front.lineTo (75.0f, 100.0f);
        front.lineTo (0.0f, 100.0f);
        front.closeSubPath();

        juce::Path toggledShape, stroked;
        stroke.createStrokedPath (stroked, back);
        toggledShape.addPath (stroked);
        // createStrokedPath clears its target first, which is why the rear outline was added to
        // toggledShape before this reuse.
        stroke.createStrokedPath (stroked, front);
        toggledShape.addPath (stroked);
        return new Btn ("maximise", shape, toggledShape);
    }
    return nullptr;
}

void StandaloneWindowLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                                 int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                                                 juce::Button* maximiseButton, juce::Button* closeButton,
                                                                 bool positionTitleBarButtonsOnLeft)
{
    const int buttonW = (int) ((float) titleBarH * 1.2f);
    // Close takes the outer edge and the others follow inwards. A bar 600 wide and 30 high has 36
    // px buttons: on the right close is at 564, maximise at 528 and minimise at 492.
    int x = positionTitleBarButtonsOnLeft ? titleBarX : titleBarX + titleBarW - buttonW;
    const int step = positionTitleBarButtonsOnLeft ? buttonW : -buttonW;

    auto place = [&] (juce::Button* b)
    {
        // An absent button uses up no slot, so the next one moves into its place.
        if (b == nullptr)
            return;
        b->setBounds (x, titleBarY, buttonW, titleBarH);
        x += step;
    };

    place (closeButton);
    if (positionTitleBarButtonsOnLeft)
    {
        place (minimiseButton);
        place (maximiseButton);
    }
    else
    {
        place (maximiseButton);
        place (minimiseButton);
    }
}
