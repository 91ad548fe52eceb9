/*
 * Draws the analysis summary: four headline tiles, a pitch-class histogram with a copy chip in its
 * header, and three columns of report rows. layout works on plain numbers, with the chip and title
 * widths passed in, and leaves the rectangles of parts that do not fit empty. paint measures those
 * widths, draws the parts that have room and returns the chip's rectangle. As height shrinks the
 * columns go first, then header and histogram together, and the tiles last.
 */
#include "ui/analysis/tab/views/AnalysisOverviewView.h"

#include "tools/analysis/findings/AnalysisTexts.h"
#include "ui/analysis/tab/views/AnalysisPlaceholder.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour tileFill { 0xff141414 };
const juce::Colour tileOutline { 0xff3a3a3a };
const juce::Colour mutedText { 0xff8a8a8a };
const juce::Colour valueText { 0xffe8e8e8 };

// Uses the 11 px font in which paint draws the chip and title, so the measured widths match what
// is drawn.
int overviewTextWidth (const juce::String& text, int style)
{
    return (int) std::ceil (makeUiFont (11.0f, style).getStringWidthFloat (text));
}

// Takes `wanted` pixels off the left of the rest, as many as remain.
int takeWidth (int& rest, int wanted)
{
    const int w = std::clamp (wanted, 0, std::max (rest, 0));
    rest -= w;
    return w;
}
} // namespace

// Takes the widest of the three labels, so the chip does not change size when its state changes.
int AnalysisOverviewView::chipWidth()
{
    int widest = 0;
    for (const auto state : { AnalysisCopyState::idle, AnalysisCopyState::copied, AnalysisCopyState::failed })
        widest = std::max (widest, overviewTextWidth (chipLabel (state), juce::Font::plain));
    return widest + 24;
}

int AnalysisOverviewView::titleWidth()
{
    return overviewTextWidth (juce::translate ("Pitch classes (histogram)"), juce::Font::bold);
}

juce::String AnalysisOverviewView::chipLabel (AnalysisCopyState state)
{
    switch (state)
    {
        case AnalysisCopyState::copied: return juce::translate ("Copied");
        case AnalysisCopyState::failed: return juce::translate ("Copy failed");
        case AnalysisCopyState::idle: break;
    }
    return juce::translate ("Copy data to clipboard");
}

AnalysisOverviewView::Layout AnalysisOverviewView::layout (juce::Rectangle<int> content, int chip, int title)
{
    Layout out;
    const int left = content.getX();
    const int top = content.getY();
    const int w = std::max (0, content.getWidth());
    // 2 px are kept free above and 2 below. From here on h is the height still to be shared out.
    int h = std::max (0, content.getHeight() - 4);
    if (h < 44)
        return out;

    out.tiles = true;
    int rest = w;
    int x = left;
    for (size_t i = 0; i < 3; ++i)
    {
        // At w = 600 three tiles of 96 px start at offsets 0, 104 and 208, and the progression
        // tile gets the remaining 288. On a narrow tab the later tiles shrink to nothing.
        const int tw = takeWidth (rest, 96);
        out.tileBounds[i] = { x, top + 2, tw, 44 };
        x += tw + takeWidth (rest, 8);
    }
    out.tileBounds[3] = { x, top + 2, std::max (rest, 0), 44 };

    h -= 44;
    // Header and histogram need 8 + 20 + 92 = 120 px below the tiles, which is 168 px of content
    // height. Past this check both have their full height.
    if (h <= 119)
        return out;
    h -= 8;
    const int headerH = std::min (20, h);
    // 54 is the 2 px margin, the 44 px tiles and an 8 px gap.
    out.header = { left, top + 54, w, headerH };
    h -= headerH;

    // The chip is shown only if the whole title fits beside it with an 8 px gap. Otherwise it
    // stays empty and the title gets the full header width.
    if (title + 8 + chip <= w)
    {
        out.chip = { left + w - chip, out.header.getY() + (headerH - 20) / 2, chip, 20 };
        out.title = out.header.withWidth (w - chip - 8);
    }
    else
        out.title = out.header;

    const int histH = std::min (92, h);
    out.histogram = { left, out.header.getBottom(), w, histH };
    h -= histH;

    // The columns need the 8 px gap and at least 20 px, the height of a section title in
    // paintReportSection.
    if (h > 27)
    {
        h -= 8;
        const int y = out.histogram.getBottom() + 8;
        int colRest = w;
        int cx = left;
        // The shares are 26 and 28 percent of the width without the two gaps, and the last column
        // takes the rest. At w = 600 that gives 151, 163 and 270 px. Below 16 px the negative
        // share is clamped to 0.
        const int w1 = takeWidth (colRest, (w - 16) * 26 / 100);
        out.columns[0] = { cx, y, w1, h };
        cx += w1 + takeWidth (colRest, 8);
        const int w2 = takeWidth (colRest, (w - 16) * 28 / 100);
        out.columns[1] = { cx, y, w2, h };
        cx += w2 + takeWidth (colRest, 8);
        out.columns[2] = { cx, y, std::max (colRest, 0), h };
    }
    return out;
}

// Returns where the chip was drawn, or an empty rectangle if there is none: a placeholder, too
// little height, or a title that leaves no room.
juce::Rectangle<int> AnalysisOverviewView::paint (juce::Graphics& g, juce::Rectangle<int> content,
                                                  const AnalysisViewState& state)
{
    const auto status = analysisStatusText (state.hasFile, state.analysing, state.analysed, state.hasNotes);
    if (status.isNotEmpty() || state.record == nullptr || state.report == nullptr)
    {
        paintAnalysisPlaceholder (g, content, status);
        return {};
    }

    const auto& report = *state.report;
    const auto lay = layout (content, chipWidth(), titleWidth());
    if (! lay.tiles)
        return {};

    const auto head = AnalysisFindings::headlines (*state.record, report);
    paintStatTile (g, lay.tileBounds[0], juce::translate ("Key"), head.key);
    paintStatTile (g, lay.tileBounds[1], juce::translate ("Tempo"), head.tempo);
    paintStatTile (g, lay.tileBounds[2], juce::translate ("Type"), head.type);
    // The missing-value text serves here as the separator between the caption and the key.
    paintStatTile (g, lay.tileBounds[3],
                   juce::translate ("Progression") + " " + AnalysisTexts::missingValue() + " " + head.progressionKey,
                   head.chords);

    // No header means no histogram and no columns either, since layout stops before all three.
    if (lay.header.isEmpty())
        return {};

    if (! lay.chip.isEmpty())
        drawChipButton (g, lay.chip, chipLabel (state.copyState), false, state.copyHovered, false, 11.0f, false);
    g.setColour (mutedText);
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (juce::translate ("Pitch classes (histogram)"), lay.title, juce::Justification::centredLeft, true);

    paintPitchClassHistogram (g, lay.histogram, report.pitchClassCounts);

    // Both ends are tested because rounding can leave only the last column: at w = 18 the first
    // two get 0 px and the third gets 2. The report body is not built when there is nowhere to
    // draw it.
    if (! lay.columns[0].isEmpty() || ! lay.columns[2].isEmpty())
    {
        const auto sections = AnalysisFindings::buildReportBody (report);
        const int labelWidths[] { 84, 84, 96 };
        // The section count is checked too, as the body may hold fewer than three. Only the last
        // column leaves out missing rows; the others show them.
        for (size_t i = 0; i < 3 && i < sections.size(); ++i)
            paintReportSection (g, lay.columns[i], sections[i], labelWidths[i], i == 2);
    }
    return lay.chip;
}

void AnalysisOverviewView::paintStatTile (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption,
                                          const juce::String& value)
{
    const auto r = bounds.toFloat();
    g.setColour (tileFill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (tileOutline);
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                            std::max (0.0f, r.getHeight() - 1.0f), 6.0f, 1.0f);

    // In a 44 px tile 32 px remain for text: 14 for the caption and 18 for the value.
    auto text = juce::Rectangle<int> (bounds.getX() + 10, bounds.getY() + 6, std::max (0, bounds.getWidth() - 20),
                                      std::max (0, bounds.getHeight() - 12));
    const auto captionArea = text.removeFromTop (std::min (14, text.getHeight()));
    g.setColour (mutedText);
    g.setFont (makeUiFont (10.0f, juce::Font::plain));
    // Text that is too wide is squeezed to as little as 85 percent of its width before it is
    // shortened.
    g.drawFittedText (caption, captionArea, juce::Justification::centredLeft, 1, 0.85f);
    g.setColour (valueText);
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.drawFittedText (value, text, juce::Justification::centredLeft, 1, 0.85f);
}

// Height left for the bars above the note names: 92 - 16 - 3 = 73. The names have priority, so at
// 16 px or less no bar area remains.
int AnalysisOverviewView::barAreaHeight (int height)
{
    const int names = std::min (16, std::max (0, height));
    const int gap = std::min (3, std::max (0, height - names));
    return std::max (0, height - names - gap);
}

int AnalysisOverviewView::barHeight (int count, int largest, int areaHeight)
{
    // Also prevents a division by zero when the file has no notes counted.
    if (largest <= 0 || count <= 0)
        return 0;
    // The cast avoids integer division. A count of 3 with a largest of 4 in a 73 px area gives
    // 0.75 * 73 = 54.75 before rounding.
    const auto h = AnalysisTexts::nearestWhole ((double) count / largest * areaHeight);
    return (int) std::clamp<juce::int64> (h, 0, areaHeight);
}

void AnalysisOverviewView::paintPitchClassHistogram (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                     const std::array<std::int32_t, 12>& counts)
{
    const int largest = std::max (0, *std::max_element (counts.begin(), counts.end()));
    const int w = std::max (0, bounds.getWidth());
    const int column = std::max (1, w / 12);
    // Must stay the same formula as in barAreaHeight, or the names would run into the bars.
    const int names = std::min (16, std::max (0, bounds.getHeight()));
    const int area = barAreaHeight (bounds.getHeight());

    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    for (int i = 0; i < 12; ++i)
    {
        const int x = bounds.getX() + i * column;
        // The last column takes up the rounding: at w = 605 eleven columns are 50 px wide and the
        // twelfth 55.
        const int cw = i == 11 ? w - 11 * column : column;
        const float trackX = (float) x + 3.0f;
        const float trackW = (float) std::max (0, cw - 6);
        g.setColour (juce::Colour (0x733a3a3a));
        g.fillRoundedRectangle (trackX, (float) bounds.getY(), trackW, (float) area, 2.0f);

        // Bars are scaled to the largest count, so the most frequent pitch class fills its track.
        // They grow upwards from the bottom of the area.
        const int bar = barHeight (counts[(size_t) i], largest, area);
        if (bar > 0)
        {
            g.setColour (juce::Colour (0xffff8c00));
            g.fillRoundedRectangle (trackX, (float) (bounds.getY() + area - bar), trackW, (float) bar, 2.0f);
        }
        g.setColour (mutedText);
        g.drawText (AnalysisTexts::pitchName (i), x, bounds.getBottom() - names, cw, names,
                    juce::Justification::centred, false);
    }
}

void AnalysisOverviewView::paintReportSection (juce::Graphics& g, juce::Rectangle<int> area,
                                               const AnalysisFindings::ReportSection& section, int labelWidth,
                                               bool skipMissing)
{
    // Without room for the 20 px title the section is not drawn at all.
    if (area.getHeight() < 20)
        return;
    g.setColour (mutedText);
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (section.title, area.removeFromTop (20), juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    for (const auto& row : section.rows)
    {
        // Skipped before the height check, so a missing row uses up no space.
        if (skipMissing && row.missing)
            continue;
        // Rows are drawn whole or not at all. A 224 px column holds the title and (224 - 20) / 16
        // = 12 rows; later ones are dropped.
        if (area.getHeight() < 16)
            break;
        auto line = area.removeFromTop (16);
        // The label takes at most the whole line, so in a very narrow column no width is left for
        // the value.
        const auto label = line.removeFromLeft (std::min (labelWidth, line.getWidth()));
        g.setColour (mutedText);
        g.drawText (row.label, label, juce::Justification::centredLeft, true);
        g.setColour (valueText);
        g.drawFittedText (row.value, line, juce::Justification::centredLeft, 1, 0.85f);
    }
}
