/*
 * Draws the play disc and turns mouse presses on it into calls to the table's callbacks. Painting
 * asks the live queries for the playing id, the pending id, the pulse phase and the reason nothing
 * can sound; where one of the first three is unset, the stored field stands in. The mouse handlers
 * keep the hover and pressed flags that the colours or the owner read, then pass on selection,
 * menu and play requests. They work from local copies, because the first of those calls may
 * destroy the cell.
 */
#include "ui/browser/cells/PlayCell.h"

#include "library/database/rules/FileTypeTable.h"

#include <cmath>

namespace play_cell_detail
{
constexpr juce::uint32 orangeAccent = 0xffff8c00;
constexpr juce::uint32 idleFill = 0xff141414;
constexpr juce::uint32 idleOutline = 0xff8a8a8a;
constexpr juce::uint32 unavailableRed = 0xffe04040;
} // namespace play_cell_detail

FileTableModel::PlayCell::PlayCell() = default;
FileTableModel::PlayCell::~PlayCell() = default;

juce::Colour FileTableModel::PlayCell::accentColour() const
{
    using namespace play_cell_detail;
    // Shift over the button previews the drums, so the button takes their colour.
    const bool drums = (isDrumsPreviewActive && isDrumsPreviewActive())
                       || (hovered && juce::ModifierKeys::getCurrentModifiers().isShiftDown());
    // When the type table has no drums entry, the orange below stands in.
    if (drums)
        if (const auto* type = findFileType ("drums"))
            return juce::Colour (type->accent);
    return juce::Colour (orangeAccent);
}

void FileTableModel::PlayCell::paint (juce::Graphics& g)
{
    using namespace play_cell_detail;
    const int x = (getWidth() - discSize) / 2;
    const int y = (getHeight() - discSize) / 2;
    const bool playing = (isPlayingNow ? isPlayingNow() == fileId : isPlaying);
    const bool pending = (pendingNow ? pendingNow() == fileId : isPending);
    const float phase = phaseNow ? phaseNow() : pulsePhase;
    const auto accent = accentColour();
    const bool active = playing || pending;
    const bool unavailable = unavailableNow && unavailableNow().isNotEmpty();

    g.setColour (active ? accent.withAlpha ((juce::uint8) 36) : juce::Colour (idleFill));
    g.fillEllipse ((float) x, (float) y, (float) discSize, (float) discSize);

    // Playing or pending wins over the unavailable red, which only replaces the idle outline.
    g.setColour (active ? accent : juce::Colour (unavailable ? unavailableRed : idleOutline));
    // Set in by half a pixel on each side, the one-pixel stroke ends exactly at the edge of the 18
    // px disc.
    g.drawEllipse ((float) x + 0.5f, (float) y + 0.5f, (float) discSize - 1.0f, (float) discSize - 1.0f, 1.0f);

    if (pending)
    {
        // The cosine is brought to 0..1 and then to an opacity of 0.25..0.60: phase 0 gives 0.60
        // (alpha 153), phase 0.5 gives 0.25 (alpha 64).
        const double a = (std::cos (juce::MathConstants<double>::twoPi * phase) * 0.5 + 0.5) * 0.35 + 0.25;
        g.setColour (accent.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0)));
        g.drawEllipse ((float) x - 1.0f, (float) y - 1.0f, (float) discSize + 2.0f, (float) discSize + 2.0f, 1.5f);
    }

    // The symbol takes the colour set last: the ring's while pending, else the outline's.
    if (playing && ! pending)
    {
        g.fillRect (juce::Rectangle<float> ((float) x + 5.5f, (float) y + 4.5f, 2.2f, 9.0f));
        g.fillRect (juce::Rectangle<float> ((float) x + 10.1f, (float) y + 4.5f, 2.2f, 9.0f));
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle ((float) x + 6.0f, (float) y + 5.0f, (float) x + 6.0f, (float) y + 13.0f, (float) x + 12.0f,
                              (float) y + 9.0f);
        g.fillPath (triangle);
    }
}

juce::String FileTableModel::PlayCell::getTooltip() { return unavailableNow ? unavailableNow() : juce::String(); }

void FileTableModel::PlayCell::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FileTableModel::PlayCell::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    pressed = false;
    repaint();
}

void FileTableModel::PlayCell::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    repaint();
    // Selecting may refresh the table, which can delete this cell: what the
    // later calls need is copied first.
    const int row = rowIndex;
    const auto mods = e.mods;
    const auto screenPosition = e.getScreenPosition();
    const auto select = onCellSelectGesture;
    const auto contextMenu = onRowContextMenu;
    // Shift leaves the selection alone. The false marks a press; mouseUp passes true for the
    // release.
    if (! mods.isShiftDown() && select)
        select (row, mods, false);
    if (mods.isRightButtonDown() && contextMenu)
        contextMenu (row, screenPosition);
}

void FileTableModel::PlayCell::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    // As in mouseDown, select may delete the cell, so play works from the copied id and callback.
    const int row = rowIndex;
    const juce::int64 id = fileId;
    const auto mods = e.mods;
    const auto select = onCellSelectGesture;
    const auto play = onPlayClicked;
    // JUCE's mouse-up modifiers still hold the button that was released, so the right-button test
    // below can tell a menu click from a play click.
    if (! mods.isShiftDown() && select)
        select (row, mods, true);
    // The release plays wherever the pointer is.
    if (! mods.isRightButtonDown() && play)
        play (id, mods);
}
