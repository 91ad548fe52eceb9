/*
 * Paints a push button in layers from its style, accent flag, mouse and focus state, and a click
 * flash. A click sets the flash to 1 and starts the timer, and each tick lowers it and repaints
 * until it reaches 0. The painter picks the colours first, then draws shadow, face, gloss, border
 * and effects, and last the icon and text. The width calculation repeats the painter's padding
 * rules and uses its font, so the two must change together.
 */
#include "ui/widgets/controls/StyledButton.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int flashTicks = 24;
constexpr int flashIntervalMs = 16;

struct FaceColours
{
    juce::Colour top, bottom, border, text;
};
} // namespace

StyledButton::StyledButton (const juce::String& name, int initialStyle)
    : juce::Button (name), style (initialStyle)
{
    setButtonText (name);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

StyledButton::~StyledButton()
{
    stopTimer();
}

void StyledButton::setStyle (int newStyle)
{
    if (style == newStyle)
        return;
    style = newStyle;
    repaint();
}

void StyledButton::setAccent (bool accent)
{
    if (accentLook == accent)
        return;
    accentLook = accent;
    repaint();
}

void StyledButton::setIconPathFactory (IconPathFactory factory)
{
    iconFactory = std::move (factory);
    // This flag picks the icon to paint. A stored image is kept, so hasIcon still counts it.
    useImage = false;
    repaint();
}

void StyledButton::setIconImage (const juce::Image& image)
{
    iconImage = image;
    useImage = true;
    repaint();
}

bool StyledButton::hasIcon() const
{
    return iconFactory != nullptr || iconImage.isValid();
}

void StyledButton::clicked()
{
    // isEnabled() also answers for the parents: a click that reaches a button
    // inside a disabled panel does not flash.
    if (! isEnabled())
        return;
    // A click during a flash starts it again at full strength, while the running timer keeps its
    // rhythm.
    flash = 1.0f;
    if (! isTimerRunning())
        startTimer (flashIntervalMs);
    repaint();
}

void StyledButton::focusGained (FocusChangeType cause)
{
    // The ring appears when focus arrives by other means than the mouse, such as the Tab key.
    showFocusRing = cause != focusChangedByMouseClick;
    repaint();
}

void StyledButton::focusLost (FocusChangeType)
{
    showFocusRing = false;
    repaint();
}

void StyledButton::timerCallback()
{
    // 24 steps of 16 ms take about 0.38 s. The floor at 0 makes the stop test below hold even when
    // the fractions do not add up to exactly 1.
    flash = std::max (0.0f, flash - 1.0f / (float) flashTicks);
    repaint();
    if (flash <= 0.0f)
        stopTimer();
}

void StyledButton::paintButton (juce::Graphics& g, bool mouseOver, bool down)
{
    const bool enabled = isEnabled();
    // Focus counts as hovering however it was gained, so a button that keeps focus after a mouse
    // click stays highlighted without showing the ring.
    const bool highlighted = enabled && (mouseOver || down || hasKeyboardFocus (true));
    const bool filled = accentLook || style == primary;
    // The accent look wins over danger: an accented danger button gets the orange fill, not the
    // red one.
    const bool dangerFill = style == danger && ! accentLook;
    const auto accent = juce::Colour (dangerFill ? 0xffd05050 : 0xffff8c00);

    const float w = (float) std::max (0, getWidth() - 6);
    const float h = (float) std::max (0, getHeight() - 6);
    const float scale = 1.0f - 0.03f * flash;
    // The face shrinks around its centre. With w = 94 and a full flash it is 91.18 px wide and
    // starts at 4.41 instead of 3.
    const juce::Rectangle<float> face (3.0f + (w - scale * w) / 2.0f, 3.0f + (h - scale * h) / 2.0f, scale * w, scale * h);

    FaceColours c;
    if (! enabled)
        c = { juce::Colour (0xff222222), juce::Colour (0xff222222), juce::Colour (0xff2a2a2a), juce::Colour (0xff5a5a5a) };
    else if (filled || dangerFill)
    {
        c = dangerFill ? FaceColours { juce::Colour (0xffa83a3a), juce::Colour (0xff7f2a2a), juce::Colour (0xff5e1c1c),
                                       juce::Colour (0xfff6ecec) }
                       : FaceColours { juce::Colour (0xffffa530), juce::Colour (0xffe07d0a), juce::Colour (0xff9c5a06),
                                       juce::Colour (0xff241300) };
        if (highlighted)
        {
            c.top = c.top.brighter (0.12f);
            c.bottom = c.bottom.brighter (0.08f);
        }
    }
    else if (style == subtle)
    {
        const auto faceColour = juce::Colour (highlighted ? 0xff404040 : 0xff262626);
        c = { faceColour, faceColour, juce::Colour (highlighted ? 0xbf3a3a3a : 0x8c3a3a3a),
              juce::Colour (highlighted ? 0xffe8e8e8 : 0xffa1a1a1) };
    }
    else
    {
        c = { juce::Colour (highlighted ? 0xff494949 : 0xff343434), juce::Colour (highlighted ? 0xff393939 : 0xff262626),
              juce::Colour (0xff1c1c1c), juce::Colour (0xffe8e8e8) };
        // The secondary look, which any unlisted style number also gets, brightens in step with
        // the flash.
        if (flash > 0.0f)
        {
            c.top = c.top.brighter (0.12f * flash);
            c.bottom = c.bottom.brighter (0.08f * flash);
        }
    }
    const bool isFilledLook = enabled && (filled || dangerFill);

    if (enabled)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
        // Drawn before the face and 1 px lower, so that only its bottom edge shows.
        g.fillRoundedRectangle (face.translated (0.0f, 1.0f), 5.0f);
    }

    g.setGradientFill (juce::ColourGradient (c.top, 0.0f, face.getY(), c.bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 5.0f);

    float borderWidth = 1.0f;
    if (enabled)
    {
        // The gloss covers at most the top 9 px, and the limits keep its size from going negative
        // on tiny buttons.
        const juce::Rectangle<float> gloss (face.getX() + 1.0f, face.getY() + 1.0f, std::max (0.0f, face.getWidth() - 2.0f),
                                            juce::jlimit (0.0f, 9.0f, face.getHeight() - 2.0f));
        const float glossAlpha = (filled || dangerFill) ? 0.14f : 0.06f;
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (glossAlpha), 0.0f, gloss.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, gloss.getBottom(), false));
        g.fillRoundedRectangle (gloss, 4.0f);

        if (style == secondary && ! filled && flash > 0.0f)
        {
            c.border = c.border.interpolatedWith (juce::Colours::white, flash);
            borderWidth = 2.0f;
        }
    }

    g.setColour (c.border);
    g.drawRoundedRectangle (face, 5.0f, borderWidth);

    if (enabled)
    {
        if (showFocusRing)
        {
            g.setColour (accent.withAlpha (isFilledLook ? 0.62f : 0.72f));
            g.drawRoundedRectangle (face.reduced (1.5f), 4.0f, 1.0f);
        }
        if (flash > 0.0f)
        {
            if (isFilledLook)
            {
                g.setColour (accent.withAlpha (0.75f * flash));
                // The ripple is widest right after the click and draws in as the flash fades. At
                // full flash it starts 1 px from the component's edge, so its 1.5 px line still
                // fits inside the 6 px taken off for the frame.
                g.drawRoundedRectangle (3.0f - 2.0f * flash, 3.0f - 2.0f * flash, w + 4.0f * flash, h + 4.0f * flash,
                                        5.0f + 2.0f * flash, 1.5f);
                g.setColour (accent.withAlpha (0.35f * flash));
                g.drawRoundedRectangle (face.reduced (1.0f), 4.0f, 1.0f);
            }
            else if (style == subtle)
            {
                g.setColour (juce::Colour (0xffff8c00).withAlpha (0.3f * flash));
                g.fillRoundedRectangle (face.reduced (1.0f), 4.0f);
            }
        }
    }

    // The padding reaches its 10 px cap once the face is about 56 px wide.
    const float pad = std::min (0.18f * w, 10.0f);
    auto textArea = juce::Rectangle<int> ((int) std::lround (3.0f + pad), 3, (int) std::lround (std::max (0.0f, w - 2.0f * pad)),
                                          (int) std::lround (h));
    const auto font = textFont();

    if (hasIcon())
    {
        // The slot is cut out of the text area below, so the text is centred in what remains
        // beside the icon. On narrow buttons the slot shrinks but the icon keeps its 18 px square,
        // centred on the slot.
        const int slot = std::min (18, textArea.getWidth());
        const int iconTop = (getHeight() - 18) / 2 + 3;
        // If the image is invalid, a stored vector icon is painted instead.
        if (useImage && iconImage.isValid())
        {
            const auto slotArea = textArea.removeFromRight (slot);
            const juce::Rectangle<float> square ((float) slotArea.getX() + (float) (slot - 18) / 2.0f, (float) iconTop, 18.0f, 18.0f);
            // Images are drawn with the current opacity, which the translucent fills above may
            // have lowered.
            g.setOpacity (1.0f);
            g.drawImage (iconImage, square.reduced (1.0f), juce::RectanglePlacement::centred);
        }
        else if (iconFactory)
        {
            const auto slotArea = textArea.removeFromLeft (slot);
            const juce::Rectangle<float> square ((float) slotArea.getX() + (float) (slot - 18) / 2.0f, (float) iconTop, 18.0f, 18.0f);
            g.setColour (c.text);
            g.fillPath (iconFactory (square));
        }
    }

    g.setColour (c.text);
    g.setFont (font);
    // The text is already shortened to fit, so drawText's own ellipsis is off.
    g.drawText (fitTextWithEllipsis (getButtonText(), font, textArea.getWidth()), textArea,
                juce::Justification::centred, false);
}

juce::Font StyledButton::textFont() const
{
    // Painting and width measurement share this choice. Bold text is usually wider, so a change of
    // style or accent can change the width needed.
    const bool boldLook = accentLook || style == primary || style == danger;
    return makeUiFont (13.0f, boldLook ? juce::Font::bold : juce::Font::plain);
}

int StyledButton::getWidthForWholeText() const
{
    // The inverse of paintButton's text area: a 3 px frame each side and a side padding of
    // 18 % of the face, at most 10 px.
    const float needed = std::ceil (textFont().getStringWidthFloat (getButtonText())) + (hasIcon() ? 18.0f : 0.0f) + 1.0f;
    // First assumes the full 10 px padding, which holds from a face of 10 / 0.18, about 55.6 px.
    // Below that, padding takes 36 % and the text gets 64 %. Without an icon, 50 px of text needs
    // 51, so the face is 71 and the button 77 px. For 20 px of text, 21 / 0.64 is about 32.8,
    // which rounds up to 33 and gives 39 px.
    const float face = needed + 20.0f >= 10.0f / 0.18f ? needed + 20.0f : needed / 0.64f;
    return (int) std::ceil (face) + 6;
}
