/*
 * Lays out and draws the header of one MidiStack row. Snapshot and view state become facts, the
 * facts become rectangles, and the target segments and channel chip are cut from those rectangles.
 * paintRowHeader is the way in: it refreshes the shared receiver names first, then either paints
 * straight to the screen or fetches a kept picture whose key is built from the same inputs. Both
 * ways end in paintRowHeaderContent, so a header looks alike whichever is taken. The name map and
 * the picture store are reached through GridPaintInputs and outlive a single paint.
 */
#include "ui/midistack/paint/RowHeaderPainter.h"

#include "ui/midistack/paint/CellPainter.h"
#include "ui/midistack/paint/CellPictures.h"
#include "ui/midistack/paint/GridPalette.h"
#include "ui/midistack/targets/StackInstruments.h"
#include "ui/widgets/painters/IconPaths.h"

#include <cmath>

using namespace GridPalette;

namespace
{
// The bytes go through CharPointer_UTF8 because a plain char literal would not be read as UTF-8 by
// juce::String.
const juce::String dropArrow (juce::CharPointer_UTF8 ("\xe2\x96\xbe"));

void fillVertical (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour top, juce::Colour bottom, float corner)
{
    // Both gradient points have x = 0, so the colour changes with y only, from the top edge to the
    // bottom edge of r.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, (float) r.getY(), bottom, 0.0f, (float) r.getBottom(), false));
    g.fillRoundedRectangle (r.toFloat(), corner);
}

} // namespace

RowHeaderFacts rowHeaderFacts (const StackGridSnapshot& s, int row)
{
    // The values are matched to the fields of RowHeaderFacts by position, so their order here must
    // follow the struct.
    return { s.chordFitEnabled, s.rowUsesSynth (row), s.rowReceiverUuid (row).isNotEmpty() };
}

RowHeaderLayout rowHeaderLayout (const GridPaintInputs& in, int row)
{
    // Starts from the layout's own bounds for the row, whereas paintRowHeaderContent starts from
    // the rect it is handed. The two must be the same rectangle, or the channel chip would part
    // from the other controls.
    return computeRowHeaderLayout (in.layout.rowHeaderBounds (row), rowHeaderFacts (in.snapshot, row));
}

std::vector<TargetSegment> rowTargetSegments (const StackGridSnapshot& s, const RowHeaderLayout& layout, int row)
{
    // A row that already has a receiver still counts as offering one when no receiver is live, so
    // an offline target stays visible.
    const bool offerReceiver = ! s.liveReceivers.empty() || s.rowReceiverUuid (row).isNotEmpty();
    return splitTargetSegments (layout.outputTarget, s.pluginBuild, offerReceiver);
}

// Gives the chip's rectangle together with the text chosen to fit it, so the painter and the
// picture key agree on both. The row must be a valid index into the snapshot's rows; it is not
// checked here.
std::pair<juce::Rectangle<int>, juce::String> channelDropdownBounds (const GridPaintInputs& in, int row)
{
    const auto layout = rowHeaderLayout (in, row);
    const auto area = layout.channelLine;
    // No channel line in this layout: the empty rectangle makes paintRowHeaderContent leave the
    // chip out.
    if (area.isEmpty())
        return {};
    const juce::Font font (9.5f);
    const int channel = in.snapshot.rows[(size_t) row].channel;
    auto text = juce::translate ("Channel %d").replace ("%d", juce::String (channel));
    // The 22 px are what the painter takes from the chip around its text: 6 on the left and 16 on
    // the right, where the arrow sits. If the long text measures 51.3 px it counts as 52 and needs
    // a line of 74 px; at 73 px the short form is used.
    if (area.getWidth() < (int) std::ceil (font.getStringWidthFloat (text)) + 22)
        text = juce::translate ("Ch %d").replace ("%d", juce::String (channel));
    // Measured again because the text may have become the short form.
    const int width = (int) std::ceil (font.getStringWidthFloat (text));
    return { placeChannelChip (area, rowTargetSegments (in.snapshot, layout, row), width), text };
}

// Picks the pill's words and look from the anchor row, by the first case that fits. With anchor 1,
// settled and chords found, rows 0 to 3 give bypass, Anchor, bypass and the arrow form. With
// anchor 2 they give bypass, the arrow form, Anchor and the arrow form.
ChordFitPillText chordFitPillText (const GridViewState& view, int row)
{
    const int a = view.transformAnchorRow;
    // Row 0 leaves here even when it is the anchor itself; a negative anchor means there is none,
    // and every row shows bypass.
    if (row == 0 || a < 0)
        return { juce::translate ("bypass"), false, true };
    // Until the status settles anchorChordsFound is not consulted; the anchor row is highlighted
    // and the others are dim.
    if (! view.transformStatusSettled)
        return { "...", row == a, row != a };
    if (view.anchorChordsFound)
    {
        // Must come before the test for row 2, or an anchor in row 2 would show as bypass.
        if (row == a)
            return { juce::translate ("Anchor"), true, false };
        if (row == 2)
            return { juce::translate ("bypass"), false, true };
        return { juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + juce::translate ("Anchor"), false, false };
    }
    // Settled without chords: only the anchor row says so, and the rest have nothing to follow.
    if (row == a)
        return { juce::translate ("No chords"), true, false };
    return { juce::translate ("bypass"), false, true };
}

void paintHeaderToggle (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, bool on)
{
    if (r.isEmpty())
        return;
    fillVertical (g, r, juce::Colour (on ? 0xffffa530 : 0xff343434), juce::Colour (on ? 0xffe07d0a : 0xff262626), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.12f : 0.05f));
    // A one-pixel light line just inside the top edge. It stays a pixel clear of both sides, so
    // the outline drawn next does not run over it.
    g.fillRect (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, 1);
    g.setColour (juce::Colour (on ? 0xff9c5a06 : 0xff1c1c1c));
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (on ? onText : brightText.withAlpha ((juce::uint8) 0xc7));
    g.drawText (text, r, juce::Justification::centred, false);
}

void paintHeaderDropdown (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, float fontHeight)
{
    if (r.isEmpty())
        return;
    fillVertical (g, r, juce::Colour (0xff343434), juce::Colour (0xff262626), 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
    g.fillRect (r.getX() + 1, r.getY() + 1, r.getWidth() - 2, 1);
    g.setColour (darkOutline);
    g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
    // 6 px are kept free on each side, and the last 10 px of what remains belong to the arrow. A
    // box 80 px wide gives 68 px inside: 58 for the text and 10 for the arrow. The max calls keep
    // very narrow boxes from getting negative widths.
    const juce::Rectangle<int> inner (r.getX() + 6, r.getY(), std::max (0, r.getWidth() - 12), r.getHeight());
    const juce::Font font (fontHeight);
    const auto textArea = inner.withWidth (std::max (0, inner.getWidth() - 10));
    g.setFont (font);
    g.setColour (brightText.withAlpha ((juce::uint8) 0xd9));
    // The text is shortened to the measured width beforehand, so drawText is told not to add an
    // ellipsis of its own.
    g.drawText (StackInstruments::fitTextWithEllipsis (text, font, (float) textArea.getWidth()), textArea,
                juce::Justification::centredLeft, false);
    g.setColour (orange.withAlpha ((juce::uint8) 0xd9));
    g.drawText (dropArrow, inner.withTrimmedLeft (std::max (0, inner.getWidth() - 10)), juce::Justification::centredRight, false);
}

// Draws a filled pill when it is dim or highlighted, otherwise only a gold outline. It does not
// test r for being empty, so the caller has to.
void paintChordFitPill (juce::Graphics& g, juce::Rectangle<int> r, const ChordFitPillText& pill, bool keyFitAnchor)
{
    const juce::Colour gold (0xffe0a040), grey (0xff555555);
    const auto box = juce::Rectangle<float> ((float) r.getX() + 1.0f, (float) r.getY() + 1.0f, (float) r.getWidth() - 2.0f,
                                             (float) r.getHeight() - 2.0f);
    juce::Colour text = gold;
    if (pill.highlighted || pill.dim)
    {
        // Dim wins over highlighted when both are set, here and in the text colour below.
        g.setColour (pill.dim ? juce::Colour (0xff333333) : gold.withAlpha ((juce::uint8) 0xd9));
        g.fillRoundedRectangle (box, 2.0f);
        text = pill.dim ? grey : juce::Colours::black;
    }
    else
    {
        g.setColour (gold.withAlpha ((juce::uint8) 0x66));
        g.drawRoundedRectangle (box, 2.0f, 1.0f);
    }
    const juce::Font font (9.5f, juce::Font::bold);
    const int h = r.getHeight(), w = r.getWidth();
    // The icon is 4 px lower than the pill but at most 10 px: height 16 gives 10, height 12 gives
    // 8, and below 5 there is neither icon nor gap.
    const int icon = h >= 5 ? std::min (h - 4, 10) : 0;
    const int gap = h >= 5 ? 3 : 0;
    const int t = (int) std::ceil (font.getStringWidthFloat (pill.text));
    // Centres icon, gap and text as one group. With w = 70, t = 34 and a 10 px icon the group
    // starts (70 - 34 - 3 - 10) / 2 = 11 px in, and the text 13 px after that. Text wider than the
    // pill makes the offset negative, so the group then starts left of the pill.
    const int x1 = r.getX() + (w - t - 3 - icon) / 2;
    if (icon >= 1)
    {
        g.setColour (pill.dim ? text.withMultipliedAlpha (0.5f) : text);
        g.strokePath (makeLinkIconPath ({ (float) x1, (float) r.getY() + (float) h / 2.0f - (float) icon / 2.0f,
                                          (float) icon, (float) icon }),
                      juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (text);
    g.setFont (font);
    // The 2 px beyond the measured width leave room for rounding, as the text is drawn without an
    // ellipsis.
    g.drawText (pill.text, juce::Rectangle<int> (x1 + icon + gap, r.getY(), t + 2, h), juce::Justification::centredLeft, false);
    // The dot takes the text colour still set on g, and ends 3 px before the right edge.
    if (keyFitAnchor)
        g.fillEllipse ((float) (r.getRight() - 6), (float) r.getY() + (float) h / 2.0f - 1.5f, 3.0f, 3.0f);
}

namespace
{
// The receivers' names the rows' target segments show, kept in the grid's
// map for the row-target menus: refreshed at every paint of a header.
void refreshReceiverNames (const GridPaintInputs& in)
{
    // Entries are added or overwritten but not removed here, so a receiver that goes offline keeps
    // the last name it was seen with.
    if (in.rowTargetNames != nullptr)
        for (const auto& receiver : in.snapshot.liveReceivers)
            (*in.rowTargetNames)[receiver.uuid] = receiverDisplayName (receiver);
}

juce::String receiverLabelOf (const GridPaintInputs& in, const juce::String& receiverUuid)
{
    // Without a map the iterator is only a placeholder. The null test below has to stay first in
    // its condition, so that this iterator is never compared or read.
    const auto known = in.rowTargetNames != nullptr ? in.rowTargetNames->find (receiverUuid)
                                                    : std::map<juce::String, juce::String>::iterator();
    // A uuid missing from the map gets a display name made from the uuid alone.
    return in.rowTargetNames != nullptr && known != in.rowTargetNames->end() ? known->second
                                                                            : receiverDisplayName ({ receiverUuid, {}, -1 });
}

void paintRowHeaderContent (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> rect, int row);

// Everything paintRowHeaderContent reads, for the header's kept picture:
// keep the two together.
juce::String rowHeaderPictureKey (const GridPaintInputs& in, int row)
{
    const auto& s = in.snapshot;
    const auto& state = s.rows[(size_t) row];
    const auto& v = in.view;
    const auto receiverUuid = s.rowReceiverUuid (row);
    const auto pill = chordFitPillText (v, row);
    const auto [chip, channelText] = channelDropdownBounds (in, row);
    juce::String key;
    // Hover is stored only when it concerns this row, so moving the pointer over another row's
    // controls leaves this picture valid. Translated words are included so that a change of
    // language redraws the header. The instrument number stands beside its label because, without
    // a label callback, the label part is empty.
    key << state.label << '\n' << (int) state.silenced << (int) state.muted << (int) state.soloed << '\n' << state.instrument
        << '\n' << (in.instrumentLabel ? in.instrumentLabel (state.instrument) : juce::String()) << '\n' << chip.toString()
        << ':' << channelText << '\n' << (int) s.chordFitEnabled << (int) s.pluginBuild << (int) s.rowUsesSynth (row)
        << (int) s.rowIsEmpty (row) << (int) s.isReceiverLive (receiverUuid) << (int) (s.keyFitAnchorRow == row) << '\n'
        << receiverUuid << ':' << (receiverUuid.isNotEmpty() ? receiverLabelOf (in, receiverUuid) : juce::String()) << ':'
        << (int) s.liveReceivers.size() << '\n' << (v.hoverTargetRow == row ? v.hoverTargetSegment : -1) << ':'
        << (int) (v.hoverChannelRow == row) << ':' << (int) v.clearRowButtonHover[(size_t) row] << '\n' << pill.text << ':'
        << (int) pill.highlighted << (int) pill.dim << '\n' << (int) (in.trashIcon != nullptr && in.trashIcon->isValid()) << '\n'
        << juce::translate ("Track") << juce::translate ("Synth") << juce::translate ("Receiver")
        << juce::translate ("(Receiver)") << juce::translate ("(Receiver, offline)");
    return key;
}
} // namespace

juce::Rectangle<int> rowHeaderPictureArea (juce::Rectangle<int> header)
{
    // The cells in column 0 begin right after the header and reach a pixel
    // into it; the header's contents end eight pixels before.
    return header.withTrimmedRight (2 * CellPictures::reach);
}

void paintRowHeader (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> rect, int row)
{
    // The row indexes the snapshot's rows and the hover flags further down, so anything outside 0
    // to 3 is dropped here.
    if (row < 0 || row > 3)
        return;
    // Has to run before the key is built, because the key contains the receiver's label; a renamed
    // receiver then gets a new picture in this same paint.
    refreshReceiverNames (in);
    if (! cellsDrawnFromPictures (g, in))
    {
        paintRowHeaderContent (g, in, rect, row);
        return;
    }
    // A header changes only with the row's state or the pointer: kept as a
    // picture, like the cells.
    const auto area = rowHeaderPictureArea (rect);
    CellPictures::Key key;
    key.area = area;
    key.look = CellPictures::rowHeaderLook;
    key.colour = rowColour (row).getARGB();
    key.labels = rowHeaderPictureKey (in, row);
    // The slots after numCellSlots belong to the headers, one per row, so a header does not share
    // a slot with a cell.
    const auto& picture = in.cellPictures->get (CellPictures::numCellSlots + row, std::move (key), gridBackground,
                                                [&] (juce::Graphics& pg) {
                                                    // Painted with the full header rect, not the trimmed
                                                    // area, so every control has the same place as when
                                                    // painted directly.
                                                    paintRowHeaderContent (pg, in, rect, row);
                                                    return 0;
                                                });
    // drawImageAt uses the current opacity of g, which earlier painting may have lowered.
    g.setOpacity (1.0f);
    g.drawImageAt (picture.image, area.getX(), area.getY());
}

namespace
{
// Paints the header from the stripe on the left to the chord-fit pill. Each optional control is
// skipped when the layout gave it an empty rectangle.
void paintRowHeaderContent (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> rect, int row)
{
    const auto& s = in.snapshot;
    const auto& state = s.rows[(size_t) row];
    const auto c = rowColour (row);
    const auto layout = computeRowHeaderLayout (rect, rowHeaderFacts (s, row));
    const int x = rect.getX(), y = rect.getY(), h = rect.getHeight();
    g.setOpacity (1.0f);

    g.setColour (c.withAlpha (state.silenced ? 0.3f : 0.85f));
    // The stripe stops 8 px short of the header's top and bottom, hence the height less 16.
    g.fillRoundedRectangle ((float) x, (float) y + 8.0f, 2.0f, (float) (h - 16), 1.5f);

    paintHeaderToggle (g, layout.mute, "M", state.muted);
    paintHeaderToggle (g, layout.solo, "S", state.soloed);

    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.setColour (c.withAlpha (state.silenced ? 0.35f : 0.9f));
    // The title starts 14 px in and ends 6 px before the mute button: with x = 0 and the button at
    // 120 it gets 100 px. Without a mute button it gets a fixed 160 px.
    const int titleWidth = layout.mute.isEmpty() ? 160 : std::max (0, layout.mute.getX() - 6 - (x + 14));
    g.drawText (state.label, juce::Rectangle<int> (x + 14, y + 6, titleWidth, layout.lineHeight),
                juce::Justification::centredLeft, true);

    if (! layout.addVariations.isEmpty())
    {
        const bool empty = s.rowIsEmpty (row);
        // The fill is the base colour moved 22 % towards the row's own; an empty row keeps the
        // button but shows it faded.
        g.setColour (juce::Colour (0xff2e2e40).interpolatedWith (c, 0.22f).withAlpha (empty ? 0.35f : 0.9f));
        g.fillRoundedRectangle (layout.addVariations.toFloat(), 3.0f);
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        g.setColour (empty ? mutedText : juce::Colours::white);
        g.drawText ("+Var", layout.addVariations, juce::Justification::centred, false);
    }

    const auto receiverUuid = s.rowReceiverUuid (row);
    if (! layout.outputTarget.isEmpty())
    {
        const auto segments = rowTargetSegments (s, layout, row);
        // Synth is tested first, so a row that uses the synth shows as synth even if it also has a
        // receiver uuid.
        const auto selectedKind = s.rowUsesSynth (row)           ? OutputTargetKind::synth
                                  : receiverUuid.isNotEmpty()    ? OutputTargetKind::receiver
                                                                 : OutputTargetKind::track;
        {
            // The segments are plain rectangles; the rounded clip gives the strip its round outer
            // corners. The clip ends with this block, before the outline is drawn.
            juce::Graphics::ScopedSaveState save (g);
            juce::Path clip;
            clip.addRoundedRectangle (layout.outputTarget.toFloat(), 4.0f);
            g.reduceClipRegion (clip);
            for (size_t i = 0; i < segments.size(); ++i)
            {
                const auto& seg = segments[i];
                const auto sr = seg.bounds;
                const bool selected = seg.kind == selectedKind;
                // The hovered segment is an index into the list from rowTargetSegments, so whoever
                // sets it must count the segments in that same order.
                const bool hot = in.view.hoverTargetRow == row && in.view.hoverTargetSegment == (int) i;
                auto top = juce::Colour (selected ? 0xffffa530 : 0xff343434);
                auto bottom = juce::Colour (selected ? 0xffe07d0a : 0xff262626);
                if (! selected && hot)
                {
                    // Channel 0x34 (52) becomes 255 - 203 / 1.12 = 73.75, rounded to 74. The
                    // selected segment does not brighten under the pointer.
                    top = brightenTowardsWhite (top, 0.12f, ChannelRounding::nearest);
                    bottom = brightenTowardsWhite (bottom, 0.1f, ChannelRounding::nearest);
                }
                g.setGradientFill (juce::ColourGradient (top, 0.0f, (float) sr.getY(), bottom, 0.0f, (float) sr.getBottom(), false));
                g.fillRect (sr);
                g.setColour (juce::Colours::white.withAlpha (selected ? 0.12f : 0.05f));
                g.fillRect (sr.getX(), sr.getY() + 1, sr.getWidth(), 1);
                // Each segment after the first draws the divider on its own left edge, so none
                // appears at the strip's outer left.
                if (i > 0)
                {
                    g.setColour (darkOutline);
                    g.fillRect (sr.getX(), sr.getY(), 1, sr.getHeight());
                }
                const juce::Font font (10.0f, selected ? juce::Font::bold : juce::Font::plain);
                g.setFont (font);
                g.setColour (selected ? onText : brightText.withAlpha (0.82f));
                if (seg.kind != OutputTargetKind::receiver)
                {
                    g.drawText (seg.kind == OutputTargetKind::track ? juce::translate ("Track") : juce::translate ("Synth"), sr,
                                juce::Justification::centred, false);
                    // Track and Synth segments are finished here; the arrow below is for the
                    // receiver segment only.
                    continue;
                }
                juce::String label;
                // 5 px on the left and 13 on the right: the arrow ends 3 px before the edge, which
                // leaves it 10 px.
                const int labelWidth = std::max (0, sr.getWidth() - 18);
                // A row with a receiver shows that receiver's label, online or not. Otherwise the
                // word is followed by the number of live receivers, so two live ones give
                // "Receiver 2".
                if (receiverUuid.isNotEmpty())
                    label = StackInstruments::fitTextWithEllipsis (receiverLabelOf (in, receiverUuid), font, (float) labelWidth);
                else
                {
                    label = juce::translate ("Receiver");
                    if (! s.liveReceivers.empty())
                        label << " " << (int) s.liveReceivers.size();
                }
                g.drawText (label, juce::Rectangle<int> (sr.getX() + 5, sr.getY(), labelWidth, sr.getHeight()),
                            juce::Justification::centredLeft, false);
                g.setColour (selected ? onText : orange.withAlpha (0.85f));
                g.drawText (dropArrow, juce::Rectangle<int> (sr.getX() + 3, sr.getY(), std::max (0, sr.getWidth() - 6), sr.getHeight()),
                            juce::Justification::centredRight, false);
            }
        }
        g.setColour (darkOutline);
        g.drawRoundedRectangle (insetHalf (layout.outputTarget), 4.0f, 1.0f);
    }

    if (! layout.instrumentDropdown.isEmpty())
    {
        const int program = state.instrument;
        const auto text = in.instrumentLabel ? in.instrumentLabel (program) : StackInstruments::shortInstrumentName (program);
        paintHeaderDropdown (g, layout.instrumentDropdown, text, 9.5f);
    }

    // Works out the chip again from the inputs; an area without width or height means there is no
    // chip to draw.
    if (const auto [chip, text] = channelDropdownBounds (in, row); chip.getWidth() > 0 && chip.getHeight() > 0)
    {
        g.setColour (juce::Colour (0xff262626));
        g.fillRoundedRectangle (chip.toFloat(), 4.0f);
        g.setColour (in.view.hoverChannelRow == row ? blue : darkOutline);
        g.drawRoundedRectangle (insetHalf (chip), 4.0f, 1.0f);
        g.setFont (juce::Font (9.5f));
        g.setColour (brightText.withAlpha ((juce::uint8) 0xd9));
        g.drawText (text, juce::Rectangle<int> (chip.getX() + 6, chip.getY(), std::max (0, chip.getWidth() - 22), chip.getHeight()),
                    juce::Justification::centredLeft, true);
        g.setColour (blue.withAlpha ((juce::uint8) 0xd9));
        g.drawText (dropArrow, juce::Rectangle<int> (chip.getX() + 4, chip.getY(), std::max (0, chip.getWidth() - 8), chip.getHeight()),
                    juce::Justification::centredRight, false);
    }

    if (! layout.receiverStatus.isEmpty())
    {
        g.setFont (juce::Font (9.5f));
        g.setColour (brightText.withAlpha ((juce::uint8) 0x8c));
        g.drawText (s.isReceiverLive (receiverUuid) ? juce::translate ("(Receiver)") : juce::translate ("(Receiver, offline)"),
                    layout.receiverStatus, juce::Justification::centredLeft, true);
    }

    // The clear button appears only on a row that holds something, and only once a valid icon has
    // been supplied.
    if (! s.rowIsEmpty (row) && in.trashIcon != nullptr && in.trashIcon->isValid() && ! layout.clearRow.isEmpty())
    {
        const auto r = layout.clearRow;
        if (in.view.clearRowButtonHover[(size_t) row])
        {
            const juce::Colour clearRed (0xffe04848);
            g.setColour (clearRed.withAlpha (0.15f));
            g.fillRoundedRectangle (insetHalf (r), 3.0f);
            g.setColour (clearRed.withAlpha (0.55f));
            g.drawRoundedRectangle (insetHalf (r), 3.0f, 1.0f);
            // The red set above is partly transparent, and the icon would be drawn with that alpha
            // if it were not reset.
            g.setOpacity (1.0f);
        }
        else
            g.setOpacity (0.7f);
        // The icon is centred 2 px inside the button and may shrink to fit, but is not enlarged.
        g.drawImageWithin (*in.trashIcon, r.getX() + 2, r.getY() + 2, std::max (0, r.getWidth() - 4),
                           std::max (0, r.getHeight() - 4), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }

    // The emptiness test is needed here because paintChordFitPill makes none.
    if (s.chordFitEnabled && ! layout.chordFitPill.isEmpty())
        paintChordFitPill (g, layout.chordFitPill, chordFitPillText (in.view, row), s.keyFitAnchorRow == row);
}
} // namespace
