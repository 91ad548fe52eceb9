/*
 * Supplies the follow button, its menu and tooltip, and the markers that show in the grid what
 * plays next. Choices go to the FollowControlHost, and the painters draw purely from the status,
 * progress and scene they are handed, so a change shows only when the caller paints again with a
 * new status. Mode 0 is round robin and any other value is treated as random. A blocked status
 * dims the button, suppresses the markers and stops follow from being switched on, but not from
 * being switched off.
 */
#include "ui/midistack/toolbar/FollowControls.h"

#include "ui/midistack/paint/CellPainter.h"
#include "ui/midistack/paint/GridPalette.h"
#include "ui/midistack/toolbar/StackToolButtonLAF.h"

#include <cmath>

namespace
{
// Bound by reference, so no colour is copied during static initialisation, when the order between
// source files is not fixed.
const juce::Colour& followGold = GridPalette::playingGold;
const juce::Colour& followHighlight = GridPalette::playingGoldLight;
} // namespace

juce::String followPeriodText (int bars)
{
    if (bars == 0)
        return TRANS ("after one pass");
    if (bars == 1)
        return TRANS ("every bar");
    // The number goes in after translation, so one translated text serves all periods and may
    // place it anywhere: 4 gives "every 4 bars".
    return TRANS ("every %d bars").replace ("%d", juce::String (bars));
}

juce::String followTooltip (const StackFollowStatus& status)
{
    const bool random = status.mode != 0;
    // Blocked comes first: the reason replaces both the on/off state and the period.
    if (status.blocked)
        return random ? TRANS ("Random needs a row with at least two cells")
                      : TRANS ("Round robin needs cells in at least two columns");
    // Each combination is a whole sentence rather than joined pieces, so that each can be
    // translated as a unit.
    const char* pattern = random ? (status.enabled ? "Random cells: on, %s" : "Random cells: off, %s")
                                 : (status.enabled ? "Round robin: on, %s" : "Round robin: off, %s");
    return TRANS (pattern).replace ("%s", followPeriodText (status.periodBars));
}

// The item ids are a contract with applyFollowMenuResult: mode + 1 for the modes and 100 + bars
// for the periods. The offset keeps "after one pass" (0 bars, id 100) apart from 0, which JUCE
// reports for a dismissed menu.
juce::PopupMenu buildFollowMenu (const StackFollowStatus& status)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (TRANS ("Follow mode"));
    menu.addItem (1, TRANS ("Round robin - column 1, 2, 3, 4, then again"), true, status.mode == 0);
    menu.addItem (2, TRANS ("Random - each row rolls its cell"), true, status.mode == 1);
    menu.addSectionHeader (TRANS ("Switch cells"));
    for (int bars : { 0, 1, 2, 4, 8, 16 })
        menu.addItem (100 + bars, followPeriodText (bars), true, bars == status.periodBars);
    return menu;
}

// Reverses the ids of buildFollowMenu: 2 sets mode 1, and 108 sets a period of 8 bars. Ids from 3
// to 99 do nothing.
void applyFollowMenuResult (FollowControlHost& host, int menuId)
{
    if (menuId == 1 || menuId == 2)
        host.setStackFollowMode (menuId - 1);
    else if (menuId >= 100)
        host.setStackFollowPeriodBars (menuId - 100);
}

// The menu answers later, when the owner may be gone, so the owner is held by SafePointer. The
// host is a plain reference guarded only by that check, so it must live at least as long as the
// owner.
std::function<void (int)> makeFollowMenuCallback (juce::Component& owner, FollowControlHost& host,
                                                  std::function<void()> afterChoice)
{
    juce::Component::SafePointer<juce::Component> alive (&owner);
    return [alive, &host, afterChoice = std::move (afterChoice)] (int result)
    {
        if (alive == nullptr || result == 0)
            return;
        // The host is changed before afterChoice runs, so a refresh done there already reads the
        // new setting.
        applyFollowMenuResult (host, result);
        if (afterChoice)
            afterChoice();
    };
}

void showFollowMenu (juce::Component& owner, juce::Rectangle<int> pillScreenArea, FollowControlHost& host,
                     std::function<void()> afterChoice)
{
    auto menu = buildFollowMenu (host.getStackFollowState());
    menu.setLookAndFeel (&owner.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (pillScreenArea),
                        makeFollowMenuCallback (owner, host, std::move (afterChoice)));
}

void toggleFollow (FollowControlHost& host)
{
    const auto status = host.getStackFollowState();
    if (status.enabled)
        host.setStackFollowEnabled (false);
    else if (! status.blocked)
        host.setStackFollowEnabled (true);
}

void paintFollowButton (juce::Graphics& g, juce::Rectangle<int> button, juce::Rectangle<int> arrow,
                        const StackFollowStatus& status, int hover)
{
    auto base = GridPalette::secondaryText;
    float fillAlpha = 0.15f, borderAlpha = 0.55f, m = 1.0f;
    if (status.blocked)
        m = 0.35f;
    else if (status.enabled)
    {
        base = followGold;
        fillAlpha = status.active ? 0.28f : 0.16f;
        borderAlpha = status.active ? 0.85f : 0.75f;
    }

    const auto pill = button.getUnion (arrow);
    g.setColour (base.withAlpha (fillAlpha * m));
    g.fillRoundedRectangle (pill.toFloat(), 4.0f);

    if (hover != 0 && ! status.blocked)
    {
        // The cast selects the 0..255 overload of withAlpha; the float overload used elsewhere
        // here takes 0..1.
        g.setColour (base.withAlpha ((juce::uint8) 46));
        g.fillRect (hover == 1 ? button : arrow);
    }

    g.setColour (base.withAlpha (borderAlpha * m));
    g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 4.0f, 1.0f);

    g.setColour (base.withAlpha (0.35f * m));
    g.fillRect (arrow.getX(), pill.getY() + 1, 1, juce::jmax (0, pill.getHeight() - 2));

    auto glyph = GridPalette::withAlphaScaled (base, m);
    // Only a button that is off but usable brightens under the mouse; when on it keeps its gold,
    // and when blocked it gives no hover response.
    if (hover != 0 && ! status.enabled && ! status.blocked)
        glyph = GridPalette::brightText;

    const juce::Rectangle<float> glyphArea ((float) button.getX() + 3.0f, (float) button.getCentreY() - 7.0f, 14.0f, 14.0f);
    if (status.mode != 0)
        drawShuffleIcon (g, glyphArea, glyph);
    else
        drawRoundRobinIcon (g, glyphArea, glyph);

    g.setColour (glyph);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    // Period 0 means one pass, not zero bars, so it gets its own label; fromUTF8 is needed because
    // that label is not plain ASCII.
    const auto period = status.periodBars == 0 ? juce::String::fromUTF8 ("1\xc3\x97") : juce::String (status.periodBars);
    g.drawText (period, juce::Rectangle<float> (glyphArea.getX() + 15.0f, (float) button.getY(), 13.0f, (float) button.getHeight()),
                juce::Justification::centred, false);

    const auto cx = (float) arrow.getX() + 6.0f;
    const auto cy = (float) arrow.toFloat().getCentreY();
    juce::Path triangle;
    triangle.addTriangle (cx - 3.0f, cy - 1.5f, cx + 3.0f, cy - 1.5f, cx, cy + 2.0f);
    g.fillPath (triangle);
}

void paintCycleProgress (juce::Graphics& g, juce::Rectangle<int> area, const FollowProgress& progress)
{
    if (! progress.valid || area.isEmpty())
        return;
    const auto r = area.toFloat();
    {
        // The saved state ends with this block, which lifts the rounded clip before the play
        // triangle is drawn.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (r, 4.0f);
        g.reduceClipRegion (clip);

        g.setColour (followGold.withAlpha (progress.lastBar ? 0.45f : 0.22f));
        g.fillRect (r.withWidth (r.getWidth() * juce::jlimit (0.0f, 1.0f, progress.progress)));

        if (progress.barsInPeriod > 1)
        {
            // Up to 8 bars get a line at every bar; longer periods get one every 4, so 16 bars in
            // a 160 pixel area have lines at 40, 80 and 120.
            const int step = progress.barsInPeriod <= 8 ? 1 : 4;
            g.setColour (followGold.withAlpha ((juce::uint8) 115));
            for (int k = step; k < progress.barsInPeriod; k += step)
                g.fillRect (area.getX() + juce::roundToInt ((double) k * area.getWidth() / progress.barsInPeriod), area.getY(), 1,
                            area.getHeight());
        }
    }
    const auto cx = r.getCentreX(), cy = r.getCentreY();
    juce::Path play;
    play.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
    g.setColour (followGold);
    g.fillPath (play);
}

void paintBeatDots (juce::Graphics& g, juce::Rectangle<int> area, const FollowProgress& progress)
{
    const int n = progress.beatsPerBar;
    if (! progress.valid || ! progress.lastBar || n < 1 || n > 8)
        return;
    // Dots are 5 wide with gaps of 3, so four take 5 * 4 + 3 * 3 = 29 pixels.
    const int width = 5 * n + 3 * (n - 1);
    // The dots must fit in the right half with 8 pixels to spare, which keeps them off the centred
    // play triangle. Four dots need an area at least 82 pixels wide.
    if ((float) (width + 4) > (float) area.getWidth() / 2.0f - 8.0f || area.getHeight() < 5)
        return;
    const auto y = (float) area.getCentreY() - 2.5f;
    for (int i = 0; i < n; ++i)
    {
        // The current beat counts as reached: a beatIndex of 2 lights the first three dots.
        g.setColour (i <= progress.beatIndex ? followHighlight : followGold.withAlpha ((juce::uint8) 140));
        g.fillEllipse ((float) (area.getRight() - width - 4 + 8 * i), y, 5.0f, 5.0f);
    }
}

void paintFollowMarkers (juce::Graphics& g, const StackFollowStatus& status, const FollowMarkerScene& scene)
{
    if (! status.active || status.blocked)
        return;
    const auto dashColour = followGold.withAlpha ((juce::uint8) 217);
    const bool random = status.mode != 0;

    if (! random && status.nextColumn >= 0 && status.nextColumn < 4)
    {
        // One row with its slotFlag set and already on the next column is enough to suppress the
        // header marker.
        bool alreadyPlays = false;
        for (int row = 0; row < 4; ++row)
            alreadyPlays = alreadyPlays || (scene.slotFlag[(size_t) row] && scene.playingColumn[(size_t) row] == status.nextColumn);
        if (! alreadyPlays)
        {
            auto r = scene.columnHeaders[(size_t) status.nextColumn];
            r = r.withY (r.getY() + 2).withHeight (juce::jmax (0, r.getHeight() - 4));
            // Painted first, because its fill would otherwise cover the outline, label and dots
            // drawn on top of it.
            paintCycleProgress (g, r, status.progress);
            juce::Colour last = dashColour;
            if (status.progress.valid && status.progress.lastBar)
            {
                last = followHighlight;
                g.setColour (last);
                g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 4.0f, 1.0f);
            }
            else
            {
                g.setColour (last);
                drawDashedRect (g, r.toFloat());
            }
            g.setColour (last);
            g.setFont (juce::Font (9.0f));
            g.drawText (TRANS ("next"), r.withTrimmedLeft (5), juce::Justification::centredLeft, false);
            paintBeatDots (g, r, status.progress);
        }
    }

    // The header branch may have left another colour set, and drawDashedRect draws with the
    // current one.
    g.setColour (dashColour);
    for (int row = 0; row < 4; ++row)
    {
        const int target = status.nextTargets[(size_t) row];
        // A target outside 0..3 means no marker for that row, and a row with a pending switch is
        // skipped.
        if (target >= 0 && target < 4 && ! scene.switchPending[(size_t) row])
            drawDashedRect (g, scene.cells[(size_t) row][(size_t) target].toFloat().reduced (1.5f));
    }

    if (! random)
        return;

    for (int row = 0; row < 4; ++row)
    {
        const int column = scene.playingColumn[(size_t) row];
        if (! scene.slotFlag[(size_t) row] || column < 0 || column > 3)
            continue;
        if (row == scene.hoverRow && column == scene.hoverColumn)
            continue;
        const auto cell = scene.cells[(size_t) row][(size_t) column];
        drawShuffleIcon (g, { (float) cell.getRight() - 14.0f, (float) cell.getY() + 3.0f, 11.0f, 11.0f }, followGold);
    }

    if (! status.progress.valid)
        return;
    for (int column = 0; column < 4; ++column)
    {
        // The scan stops at the first matching row, so a column that several rows play gets one
        // progress bar, not a stack of translucent ones.
        bool played = false;
        for (int row = 0; row < 4 && ! played; ++row)
            played = scene.slotFlag[(size_t) row] && scene.playingColumn[(size_t) row] == column;
        if (! played)
            continue;
        // The launch strip stops short of the column's fill button.
        const auto header = scene.columnHeaders[(size_t) column].withHeight (30);
        const int width = header.getWidth();
        g.setColour (status.progress.lastBar ? followHighlight : followGold);
        g.fillRect (juce::Rectangle<float> ((float) header.getX() + 1.0f, (float) header.getY() + 25.0f,
                                            status.progress.progress * (float) (width - 2), 3.0f));
        // This area spans 2 to 28 pixels below the header's top, which centres the dots at about
        // 15, clear of the bar that starts at 25.
        paintBeatDots (g, { header.getX() + 1, header.getY() + 2, width - 2, 26 }, status.progress);
    }
}
