/*
 * Splits a dialog size into nested rectangles: the centred panel, then content and footer, then
 * the two columns. Down the right column, y and rest track the next free line and the height left,
 * and each strip is capped to that rest, so the list ends up with what the others leave.
 */
#include "ui/rename/view/BatchRenameLayout.h"

BatchRenameLayout BatchRenameLayout::compute (int width, int height, const BatchRenameModel& model, int selectRowHeight)
{
    BatchRenameLayout l;
    // Width 1000 gives a 960 px panel at x 20; width 2000 hits the maximum, 1400 px at x 300.
    const int pw = juce::jlimit (0, maxPanelWidth, width - 40);
    const int ph = juce::jlimit (0, maxPanelHeight, height - 32);
    const int px = (width - pw) / 2, py = (height - ph) / 2;
    l.panel = { px, py, pw, ph };

    const int ct = py + titleHeight;
    const int ch = juce::jmax (0, ph - titleHeight - footerHeight);
    const int fh = juce::jmin (footerHeight, ph);
    l.content = { px, ct, pw, ch };
    l.footer = { px, py + ph - fh, pw, fh };

    l.leftWidth = model.leftPanelWidth (pw);
    l.dividerX = px + l.leftWidth;
    const int left = juce::jmin (pw, l.leftWidth);
    l.divider = { px + l.leftWidth - 4, ct, 8, ch };
    l.leftColumn = { px + 10, ct + 10, juce::jmax (0, left - 20), juce::jmax (0, ch - 20) };

    const int rx = px + left, rw = pw - left;
    l.rightColumn = { rx, ct, rw, ch };

    int y = ct;
    const int head = juce::jmin (headerHeight, ch);
    l.header = { rx, y, rw, head };
    y += head;
    int rest = ch - head;

    if (model.getPhase() == BatchRenameModel::Phase::preview)
    {
        const int rowHeight = juce::jmin (selectRowHeight, rest);
        l.selectRow = { rx, y, rw, rowHeight };
        y += rowHeight;
        rest -= rowHeight;
    }

    // Cut from the bottom, so only rest shrinks here and y stays where the banner or list begins.
    const int legend = juce::jmin (legendHeight, rest);
    l.legend = { rx, ct + ch - legend, rw, legend };
    rest -= legend;

    if (model.isShowingResult())
    {
        const int area = juce::jmin (bannerAreaHeight, rest);
        l.banner = { rx + 10, y + 10, juce::jmax (0, rw - 20), juce::jmax (0, area - 10) };
        y += area;
        rest -= area;
    }

    l.list = { rx, y, rw, rest };
    return l;
}
