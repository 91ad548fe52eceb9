/*
 * Turns a panel size and a set of measured text widths into rectangles, for the full band and for
 * the one-line strip. Nothing is kept between calls, so equal input gives equal rectangles. In the
 * full band the control bar claims its height first, then the picture column its width, and the
 * text column gets the rest. Where room runs out, items switch to compact widths, shrink or stay
 * empty, and no width or height goes below 0.
 */
#include "ui/inspector/panel/InspectorLayout.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<int>;

int nonNegative (int v) { return std::max (0, v); }

Rect makeRect (int x, int y, int w, int h) { return { x, y, nonNegative (w), nonNegative (h) }; }

// Lays items out from the left of a row: each takes min(its width, what is
// left) of the row and is centred on that share, so a squeezed item overhangs
// its share equally on both sides.
struct RowCursor
{
    int x, right, y, h;

    int left() const { return nonNegative (right - x); }

    Rect take (int width, int height)
    {
        // With 30 px left, an item 50 wide gets a share of 30 and starts 10 px before the cursor,
        // so it reaches 10 px past the share on each side. The cursor moves by the share, not the
        // width, and so never passes right.
        const int share = std::min (width, left());
        Rect r = makeRect (x + (share - width) / 2, y + (h - height) / 2, width, height);
        x += share;
        return r;
    }

    void skip (int gap) { x += std::min (gap, left()); }
};

void layoutControlBar (InspectorLayout& l, const InspectorMeasures& m, bool tempoFieldWanted)
{
    const Rect bar = l.bar;
    const int itemH = std::min (18, bar.getHeight());
    const int inner = nonNegative (bar.getWidth() - 16);

    const int learnW = std::min (24, inner);
    l.midiLearn = makeRect (bar.getRight() - 8 - learnW, bar.getY() + (bar.getHeight() - std::min (20, bar.getHeight())) / 2, learnW,
                            std::min (20, bar.getHeight()));
    const int rowRight = std::max (8, l.midiLearn.getX() - 9);
    const int avail = nonNegative (rowRight - 8);

    int chipsW = 3 * 4;
    for (int w : m.chips)
        chipsW += w;
    const int captions = m.transformCaption + m.playCaption + 8;
    const int tempoShare = m.tempo + 4;
    // The sum must match the gaps skipped below: 4 after each caption, 4 between chips, and 9
    // after the chips plus 4 after the speed, which make the 13.
    int need = captions + 13 + m.speed + (m.autoplay + 4) + chipsW + (tempoFieldWanted ? tempoShare : 0);

    // Parts give way in a fixed order: captions, tempo, full Autoplay, full chips. With captions
    // of 80, a tempo share of 74, Autoplay at 110 and a need of 593, 540 px drops the captions
    // (513), 480 also the tempo (439), 400 also shortens Autoplay (439 + 56 - 114 = 381) and 370
    // also the chips.
    l.showCaptions = need <= avail;
    if (! l.showCaptions)
        need -= captions;

    bool tempoShown = tempoFieldWanted && need <= avail;
    if (tempoFieldWanted && ! tempoShown)
        need -= tempoShare;
    l.compactAutoplay = false;
    if (! tempoShown && need > avail)
    {
        l.compactAutoplay = true;
        need += InspectorGeometry::compactAutoplayWidth + 4 - (m.autoplay + 4);
    }
    l.compactChips = need > avail;

    RowCursor row { 8, rowRight, bar.getY(), bar.getHeight() };
    if (l.showCaptions)
    {
        l.transformCaption = row.take (m.transformCaption, itemH);
        row.skip (4);
    }
    for (size_t i = 0; i < l.chips.size(); ++i)
    {
        if (i > 0)
            row.skip (4);
        l.chips[i] = row.take (l.compactChips ? InspectorGeometry::compactChipWidth : m.chips[i], itemH);
    }
    row.skip (9);
    if (l.showCaptions)
    {
        l.playCaption = row.take (m.playCaption, itemH);
        row.skip (4);
    }
    l.speed = row.take (m.speed, itemH);
    row.skip (4);
    if (tempoShown)
    {
        l.tempo = row.take (m.tempo, itemH);
        row.skip (4);
    }
    l.autoplay = row.take (l.compactAutoplay ? InspectorGeometry::compactAutoplayWidth : m.autoplay, itemH);
}
} // namespace

InspectorLayout computeLayout (int width, int height, const InspectorMeasures& m, bool tempoFieldWanted)
{
    InspectorLayout l;
    const int W = nonNegative (width), H = nonNegative (height);
    const int b = std::min (34, H);
    l.bar = makeRect (0, H - b, W, b);
    const int cw = nonNegative (W - 16), ch = nonNegative (H - b - 16);

    // The 220 is wideRightColumn plus the 6 px column gap. While the picture shrinks from 290 to
    // 160 the right column therefore stays at exactly 214 and wide holds; only below cw = 380 does
    // it get narrower. Change these numbers together.
    const int tw = std::min (cw, juce::jlimit (160, 290, cw - 220));
    const int hh = std::min (18, ch + 8);
    l.toggleSlot = makeRect (6, 0, 20, hh);
    const int t = std::min (22, tw);
    l.header = makeRect (8 + t, 0, tw - t, hh);
    l.thumbnailArea = makeRect (8, hh, tw, ch + 8 - hh);

    const int columnGap = std::min (6, cw - tw);
    const int x2 = 8 + tw + columnGap, rw = nonNegative (cw - tw - columnGap);
    l.wide = rw >= InspectorGeometry::wideRightColumn;

    int y = 8, rest = ch;
    // Takes up to h from the top of the right column. y + rest stays constant, so a gap or row
    // that no longer fits takes what is left and later ones get 0.
    auto consume = [&] (int h) {
        const int used = std::min (h, rest);
        y += used;
        rest -= used;
        return used;
    };
    l.title = makeRect (x2, y, rw, std::min (28, rest));
    consume (l.title.getHeight());
    consume (2);
    l.folderRow = makeRect (x2, y, rw, std::min (l.wide ? 16 : 20, rest));
    consume (l.folderRow.getHeight());
    consume (6);

    if (! l.wide)
    {
        const int sw = std::min (l.folderRow.getWidth() / 2, 130);
        l.stars = makeRect (l.folderRow.getRight() - sw, l.folderRow.getY(), sw, l.folderRow.getHeight());
        // Trimmed only after the stars were placed from its right edge. The two must not overlap,
        // because a click is tested against the folder row before the stars.
        l.folderRow.setWidth (l.folderRow.getWidth() - sw);
        l.facts = makeRect (x2, y, rw, std::min (24, rest));
        consume (l.facts.getHeight());
        l.notesArea = makeRect (x2, y, rw, rest);
    }
    else
    {
        const int fw = std::min (138, rw);
        l.facts = makeRect (x2, y, fw, std::min (52, rest));
        const int notesGap = std::min (6, rw - fw);
        l.notesArea = makeRect (x2 + fw + notesGap, y, rw - fw - notesGap, rest);
        // Facts and stars share the left part while the notes use the full rest beside them, so
        // nothing is consumed here. At a height of 186, rest is 84: facts 52, gap 2, stars 30.
        const int below = rest - l.facts.getHeight();
        const int starsGap = std::min (2, below);
        l.stars = makeRect (x2, l.facts.getBottom() + starsGap, std::min (130, fw), std::min (30, below - starsGap));
    }

    if (! l.notesArea.isEmpty())
    {
        // An area of 13 px or less goes entirely to the caption, which leaves notesArea empty.
        const int capH = std::min (13, l.notesArea.getHeight());
        l.commentsCaption = l.notesArea.withHeight (capH);
        l.notesArea = l.notesArea.withTrimmedTop (capH);
    }

    layoutControlBar (l, m, tempoFieldWanted);
    return l;
}

CollapsedLayout computeCollapsedLayout (int width, int height, const InspectorMeasures& m)
{
    CollapsedLayout l;
    const int W = nonNegative (width), h = nonNegative (height - 8), y = 4;
    l.toggleSlot = makeRect (6, y, std::min (20, W - 12), h);
    l.playButton = makeRect (30, y, std::min (20, W - 30), h);

    const int cx = 56, cwidth = nonNegative (W - 62);
    const int right = cx + cwidth;

    int c = m.autoplay;
    const int d = juce::jlimit (0, 106, cwidth - c - 6);
    // The star width was worked out with the full Autoplay and is kept. For W = 340 and Autoplay
    // at 110, cwidth is 278 and d is 106, so 278 - 110 - 106 - 72 = -10 and the compact width of
    // 52 is used.
    if (cwidth - c - d - 72 < 0)
    {
        l.compactAutoplay = true;
        c = std::min (cwidth, InspectorGeometry::compactAutoplayWidth);
    }
    l.stars = makeRect (right - d, y, d, h);
    const int autoplayRight = std::max (cx, l.stars.getX() - 6);
    const int aw = std::min (c, autoplayRight - cx);
    const int ah = std::min (20, h);
    l.autoplay = makeRect (autoplayRight - aw, y + (h - ah) / 2, aw, ah);
    const int infoRight = std::max (cx, l.autoplay.getX() - 6);
    Rect nameArea = makeRect (cx, y, infoRight - cx, h);

    int chipsW = 3 * 5;
    for (int w : m.chips)
        chipsW += w;
    // The strip shows all four chips or none. The 65 leaves the name at least 60 px after the 5 px
    // gap; chips that are not placed stay empty and catch no clicks.
    if (nameArea.getWidth() >= chipsW + 65)
    {
        const int ch = std::min (18, h);
        int x = nameArea.getRight() - chipsW;
        for (size_t i = 0; i < l.chips.size(); ++i)
        {
            l.chips[i] = makeRect (x, y + (h - ch) / 2, m.chips[i], ch);
            x += m.chips[i] + 5;
        }
        nameArea.setRight (nameArea.getRight() - chipsW - 5);
    }

    const int A = m.factsLine;
    if (A <= 0 || nameArea.getWidth() < A + 66)
    {
        l.name = nameArea;
    }
    else
    {
        // The name takes no more than its text needs, so the facts follow it directly. The test
        // above guarantees it up to 60 px even beside the full facts.
        l.name = makeRect (nameArea.getX(), y, std::min (nameArea.getWidth() - A - 6, m.nameText), h);
        const int fx = l.name.getRight() + 6;
        l.facts = makeRect (fx, y, std::min (A, nameArea.getRight() - fx), h);
    }
    return l;
}
