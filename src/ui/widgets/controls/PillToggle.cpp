/*
 * Keeps a button's toggle state and its animated look in step. setOn and clicked set a target for
 * the knob and light the glow, then start the timer; timerCallback moves both towards rest and
 * stops itself. The paint methods read knobPosition and clickGlow and never change them. A click
 * arrives through clicked and reports to onToggle, while setOn changes the state silently.
 */
#include "ui/widgets/controls/PillToggle.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int tickMs = 16;
// At one tick per 16 ms the glow lasts about 430 ms and a full labelled slide about 145 ms.
constexpr float glowStep = 1.0f / 27.0f;
constexpr float labelledStep = 1.0f / 9.0f;
constexpr double switchMoveMs = 180.0;

juce::int64 nowMs()
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}
} // namespace

PillToggle::PillToggle (const juce::String& name, int initialStyle)
    : juce::Button (name), style (initialStyle), label (name)
{
    setButtonText (name);
    // The base class flips the state before it calls clicked, which therefore reads the new state.
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (style == switchStyle)
        setSize (42, 24);
}

PillToggle::~PillToggle()
{
    stopTimer();
}

void PillToggle::startAnimationTimer()
{
    // Starting a running JUCE timer again resets its countdown, so quick repeated changes would
    // hold back the next tick.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void PillToggle::setOn (bool on, bool animate)
{
    const float value = on ? 1.0f : 0.0f;
    // A chip has no knob to slide, so it takes its final values at once whatever animate says.
    if (style == chip)
    {
        setToggleState (on, juce::dontSendNotification);
        target = knobPosition = value;
        clickGlow = 0.0f;
        stopTimer();
    }
    else if (on != getToggleState())
    {
        // Without a notification the base class does not call clicked, so onToggle stays quiet.
        setToggleState (on, juce::dontSendNotification);
        target = value;
        if (animate)
            clickGlow = 1.0f;
        else
        {
            knobPosition = target;
            clickGlow = 0.0f;
        }
        if (style == switchStyle)
        {
            // Read after the branch above: without animation the knob is already at target, so
            // start and target are equal and the timer's curve stays flat until it stops.
            animationStartMs = nowMs();
            startPosition = knobPosition;
        }
        startAnimationTimer();
    }
    else if (animate)
    {
        // The state is unchanged, so only the glow flashes; a slide under way keeps its target and
        // goes on.
        clickGlow = 1.0f;
        startAnimationTimer();
    }
    else
    {
        // Setting the same state without animation ends any slide or glow at once.
        target = knobPosition = value;
        clickGlow = 0.0f;
        stopTimer();
    }
    repaint();
}

void PillToggle::clicked()
{
    const bool on = getToggleState();
    target = on ? 1.0f : 0.0f;
    if (style == chip)
        knobPosition = target;
    else
    {
        clickGlow = 1.0f;
        if (style == switchStyle)
        {
            // The slide restarts from where the knob is now. A click with the knob at 0.5 on its
            // way to 1 takes it from 0.5 back to 0, again in 180 ms.
            animationStartMs = nowMs();
            startPosition = knobPosition;
        }
        startAnimationTimer();
    }
    repaint();
    // Called last, so a handler that calls setOn finds the target and timer already set.
    if (onToggle)
        onToggle (on);
}

void PillToggle::setLabel (const juce::String& newLabel)
{
    if (label == newLabel)
        return;
    label = newLabel;
    setButtonText (newLabel);
    repaint();
}

void PillToggle::setIconPathFactory (IconPathFactory factory)
{
    iconFactory = std::move (factory);
    repaint();
}

void PillToggle::setRaisedLook (bool raised)
{
    if (raisedLook == raised)
        return;
    raisedLook = raised;
    repaint();
}

void PillToggle::setLabelHidden (bool hidden)
{
    if (labelHidden == hidden)
        return;
    labelHidden = hidden;
    repaint();
}

void PillToggle::showAiBadge()
{
    aiBadge = true;
    repaint();
}

int PillToggle::getIdealWidth() const
{
    // The badge goes before the icon, as in paintChip, which draws only one of them.
    const int extra = aiBadge ? getAiBadgeWidth() : (iconFactory ? 12 : 0);
    const auto font = makeUiFont (12.0f, juce::Font::bold);
    // 24 is the 12 px inset on both sides, and 30 adds the 6 px gap after an icon or badge. An
    // icon with a 40 px label needs 30 + 12 + 40 = 82. The bold font is measured because paintChip
    // uses it when on, so switching on does not cut the label short.
    return (extra == 0 ? 24 : 30) + extra + (int) std::ceil (font.getStringWidthFloat (label));
}

void PillToggle::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PillToggle::timerCallback()
{
    if (style == switchStyle)
    {
        const double t = (double) (nowMs() - animationStartMs);
        // The glow outlasts the move when both start together, so past 180 ms the knob rests at
        // target and the timer runs on until the glow is gone. A glow without a move also ends up
        // here.
        if (t >= switchMoveMs)
        {
            knobPosition = target;
            clickGlow = std::max (0.0f, clickGlow - glowStep);
            if (clickGlow <= 0.0f)
                stopTimer();
        }
        else
        {
            const double remaining = 1.0 - t / switchMoveMs;
            // Cubic ease-out: at 90 ms remaining is 0.5 and the knob has covered 1 - 0.125 = 0.875
            // of the way.
            knobPosition = startPosition + (target - startPosition) * (float) (1.0 - remaining * remaining * remaining);
            clickGlow = std::max (0.0f, clickGlow - glowStep);
        }
        repaint();
        return;
    }

    const float distance = target - knobPosition;
    // Landing exactly on target matters: adding 1/9 repeatedly leaves rounding errors, and the
    // equality test below would then never stop the timer.
    if (std::abs (distance) < labelledStep)
        knobPosition = target;
    else
        knobPosition += distance > 0.0f ? labelledStep : -labelledStep;
    clickGlow = std::max (0.0f, clickGlow - glowStep);
    repaint();
    if (knobPosition == target && clickGlow <= 0.0f)
        stopTimer();
}

void PillToggle::paintButton (juce::Graphics& g, bool mouseOver, bool down)
{
    const bool enabled = isEnabled();
    // Keyboard focus gives the same highlight as the mouse, so a focused control can be seen.
    const bool highlighted = mouseOver || down || hasKeyboardFocus (true);
    if (style == switchStyle)
        paintSwitch (g, enabled);
    else if (style == labelledSwitch)
        paintLabelledSwitch (g, enabled, highlighted);
    else
        paintChip (g, enabled, highlighted);
}

void PillToggle::paintSwitch (juce::Graphics& g, bool enabled)
{
    const int width = getWidth(), height = getHeight();
    const float trackW = (float) std::max (0, width - 8);
    const float trackH = (float) std::max (0, height - 8);
    if (trackW <= 0.0f || trackH <= 0.0f)
        return;

    auto track = juce::Colour (0xff5a5a5a).interpolatedWith (juce::Colour (0xffff8c00), knobPosition);
    if (! enabled)
        track = track.withAlpha ((juce::uint8) 89);
    g.setColour (track);
    g.fillRoundedRectangle (4.0f, 4.0f, trackW, trackH, trackH / 2.0f);

    const float d = (float) (height - 12);
    // At 42 x 24 the track is 34 x 16 and the knob 12 wide. Its x runs from 6 to 6 + 18 = 24,
    // which leaves 2 px inside the track at either end.
    const float x = 6.0f + ((float) width - 8.0f + 4.0f - 2.0f - d - 6.0f) * knobPosition;
    if (enabled && clickGlow > 0.0f)
    {
        // As the glow falls from 1 to 0 the halo grows from the knob's radius to 4 px beyond it
        // and fades. The knob is painted over it, so only a ring shows.
        const float radius = (1.0f - clickGlow) * 4.0f + d / 2.0f;
        g.setColour (juce::Colours::white.withAlpha (0.9f * clickGlow));
        g.fillEllipse (x + d / 2.0f - radius, 6.0f + d / 2.0f - radius, radius * 2.0f, radius * 2.0f);
    }
    // The same circle, one pixel lower and painted first, serves as the knob's shadow.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (enabled ? 60 : 30)));
    g.fillEllipse (x, 7.0f, d, d);
    g.setColour (juce::Colour (0xffe8e8e8).withAlpha ((juce::uint8) (enabled ? 255 : 128)));
    g.fillEllipse (x, 6.0f, d, d);
}

void PillToggle::paintLabelledSwitch (juce::Graphics& g, bool enabled, bool highlighted)
{
    const int width = getWidth(), height = getHeight();
    // A control narrower than the 28 px switch centres it, so both ends are cut equally: width 20
    // gives x0 = -4.
    const float x0 = width < 28 ? (float) ((width - 28) / 2) : 0.0f;
    const float y0 = (float) ((height - 16) / 2);
    const juce::Rectangle<float> box (x0, y0, 28.0f, 16.0f);

    // The track follows the toggle state and changes colour at once, while the knob is still
    // sliding.
    g.setColour (juce::Colour (getToggleState() ? 0xffff8c00 : 0xff3a3a3a));
    g.fillRoundedRectangle (box, 8.0f);
    if (highlighted)
    {
        g.setColour (juce::Colour (0xffff8c00).withAlpha ((juce::uint8) 0xb2));
        g.drawRoundedRectangle (box, 8.0f, 1.0f);
    }

    // The 12 px knob travels 12 px, from 2 to 14 inside the 28 px track, so the margin is 2 px at
    // both ends.
    const float knobX = x0 + 2.0f + 12.0f * juce::jlimit (0.0f, 1.0f, knobPosition);
    const float knobY = y0 + 2.0f;
    if (enabled && clickGlow > 0.0f)
    {
        const float radius = (1.0f - clickGlow) * 7.0f + 6.0f;
        g.setColour (juce::Colours::white.withAlpha (0.9f * clickGlow));
        g.fillEllipse (knobX + 6.0f - radius, knobY + 6.0f - radius, radius * 2.0f, radius * 2.0f);
    }
    g.setColour (juce::Colour (0xffe8e8e8));
    g.fillEllipse (knobX, knobY, 12.0f, 12.0f);

    const auto textColour = juce::Colour (! enabled ? 0xff3a3a3a : highlighted ? 0xffe8e8e8 : 0xff8a8a8a);
    auto area = juce::Rectangle<int> (0, 0, width, height);
    area.removeFromLeft (std::min (width, 28));
    area.removeFromLeft (std::min (area.getWidth(), 4));

    if (iconFactory)
    {
        // The icon shrinks to keep 6 px of height free: 12 px from height 18 up, 10 px at height
        // 16.
        const int u = std::min (12, std::max (0, height - 6));
        const auto iconArea = area.removeFromLeft (std::min (area.getWidth(), u));
        g.setColour (textColour);
        g.fillPath (iconFactory (juce::Rectangle<float> ((float) iconArea.getX(), (float) ((height - u) / 2), (float) u, (float) u)));
        if (! labelHidden)
            area.removeFromLeft (std::min (area.getWidth(), 4));
    }

    if (! labelHidden)
    {
        g.setColour (textColour);
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (label, area, juce::Justification::centredLeft, true);
    }
}

void PillToggle::paintChip (juce::Graphics& g, bool enabled, bool highlighted)
{
    const int width = getWidth(), height = getHeight();
    // The pill is inset by half a pixel and is one pixel smaller than the button, so its 1 px
    // outline stays inside and sharp. A radius of half its height makes the ends round.
    const float o = (float) std::max (0, height - 1);
    const float t = (float) std::max (0, width - 1);
    const float r = o / 2.0f;
    const bool on = getToggleState();
    const auto accent = juce::Colour (aiBadge ? 0xffffc24b : 0xffff8c00);
    const auto dark = juce::Colour (aiBadge ? 0xff2e2100 : 0xff241300);
    const juce::Rectangle<float> pill (0.5f, 0.5f, t, o);

    if (on)
    {
        g.setColour (enabled ? accent : accent.withAlpha ((juce::uint8) 102));
        g.fillRoundedRectangle (pill, r);
    }
    else if (raisedLook)
    {
        const bool lit = highlighted && enabled;
        const float alpha = enabled ? 1.0f : 0.4f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0xff3d3d3d : 0xff343434).withMultipliedAlpha (alpha), 0.0f, 0.5f,
                                                 juce::Colour (lit ? 0xff2e2e2e : 0xff262626).withMultipliedAlpha (alpha), 0.0f, 0.5f + o,
                                                 false));
        g.fillRoundedRectangle (pill, r);
        if (enabled)
        {
            // A faint white sheen covers at most the top 9 px, set one pixel inside the pill, and
            // fades out downwards. On very low chips it shrinks with the height; disabled chips go
            // without it.
            const float glossHeight = juce::jlimit (0.0f, 9.0f, o - 2.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 15), 0.0f, 1.5f,
                                                     juce::Colours::white.withAlpha (0.0f), 0.0f, 1.5f + glossHeight, false));
            g.fillRoundedRectangle (1.5f, 1.5f, std::max (0.0f, t - 2.0f), glossHeight, std::max (0.0f, r - 1.0f));
        }
    }
    else if (highlighted && enabled)
    {
        g.setColour (juce::Colour (0xff242424));
        g.fillRoundedRectangle (pill, r);
    }

    // When on, the outline takes the fill's colour; when off, a flat chip brightens it on hover
    // and a raised one keeps a dark edge.
    juce::Colour outline = on ? accent
                              : juce::Colour (raisedLook ? 0xff1c1c1c
                                                         : (highlighted && enabled) ? 0xff8a8a8a : 0xff3a3a3a);
    if (! enabled)
        outline = outline.withAlpha ((juce::uint8) 0x73);
    g.setColour (outline);
    if (! on && aiBadge)
    {
        juce::Path border;
        border.addRoundedRectangle (1.0f, 1.0f, std::max (0.0f, t - 1.0f), std::max (0.0f, o - 1.0f), r);
        juce::Path dashed;
        const float dashes[] { 3.0f, 2.0f };
        // drawRoundedRectangle cannot dash, so the outline is turned into a path of 3 px dashes
        // with 2 px gaps and then filled. Only a badge chip that is off gets it.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, border, dashes, 2);
        g.fillPath (dashed);
    }
    else
        g.drawRoundedRectangle (pill, r, 1.0f);

    // These insets and the 6 px gaps below must match getIdealWidth, or labels would be shortened
    // at the ideal width.
    auto content = juce::Rectangle<int> (12, 0, std::max (0, width - 24), height);
    if (aiBadge)
    {
        const int badgeWidth = std::min (content.getWidth(), getAiBadgeWidth());
        auto colour = on ? dark : accent;
        if (! enabled)
            colour = colour.withAlpha (0.45f);
        drawAiBadge (g, content.removeFromLeft (badgeWidth), colour);
        content.removeFromLeft (std::min (content.getWidth(), 6));
    }
    else if (iconFactory)
    {
        const int size = std::min (12, content.getWidth());
        const auto iconArea = content.removeFromLeft (size);
        g.setColour (! enabled ? juce::Colour (0xff3a3a3a)
                     : on      ? dark
                               : juce::Colour (highlighted ? 0xffe8e8e8 : 0xff8a8a8a));
        g.fillPath (iconFactory (juce::Rectangle<float> ((float) iconArea.getX(), (float) ((height - 12) / 2), 12.0f, 12.0f)));
        content.removeFromLeft (std::min (content.getWidth(), 6));
    }

    // A raised chip keeps its label bright without a hover; a flat one dims it until highlighted.
    g.setColour (! enabled ? juce::Colour (0xff3a3a3a)
                 : on      ? dark
                           : juce::Colour ((highlighted || raisedLook) ? 0xffe8e8e8 : 0xff8a8a8a));
    g.setFont (makeUiFont (12.0f, on ? juce::Font::bold : juce::Font::plain));
    g.drawText (label, content, juce::Justification::centred, true);
}
