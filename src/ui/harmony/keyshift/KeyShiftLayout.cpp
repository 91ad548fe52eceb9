/*
 * Turns a page rectangle into the positions of the Key Shift panel's parts, and holds the panel's
 * scale, mode and note tables. Both page layouts work from top to bottom, handing each part its
 * wanted height or whatever is left, so small pages shrink parts instead of giving negative sizes.
 * The Keys page fixes its gap, shift line and keyboard height first, then the scroll range, and
 * places the parts last. Nothing is kept between calls, so a caller passes the scroll offset in
 * and reads the clamped one back.
 */
#include "ui/harmony/keyshift/KeyShiftLayout.h"

#include <algorithm>

namespace KeyShiftLayout
{
const std::array<ScaleEntry, numScales>& scaleTable()
{
    // Rows of one group stand next to each other; keep that, and the group sizes, when changing
    // the list, and change numScales with it.
    static const std::array<ScaleEntry, numScales> table { {
        { "major", 0 },
        { "minor", 0 },
        { "dorian", 0 },
        { "phrygian", 0 },
        { "lydian", 0 },
        { "mixolydian", 0 },
        { "locrian", 0 },
        { "harm_minor", 1 },
        { "mel_minor", 1 },
        { "maj_penta", 2 },
        { "min_penta", 2 },
        { "blues", 2 },
        { "phryg_dom", 3 },
        { "whole_tone", 3 },
    } };
    return table;
}

const char* modeOptionMode (int option)
{
    static const char* const modes[3] { "keep", "filter", "constrain" };
    // Out-of-range options go to the nearest end: -1 gives "keep" and 5 gives "constrain".
    return modes[std::clamp (option, 0, 2)];
}

int selectedModeOption (const juce::String& noteMode)
{
    if (noteMode == "constrain")
        return 2;
    if (noteMode == "filter")
        return 1;
    // Unknown or empty texts land here together with "keep", so exactly one option is selected for
    // any stored text.
    return 0;
}

const char* pitchClassName (int pitchClass)
{
    static const char* const names[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[std::clamp (pitchClass, 0, 11)];
}

int shiftSemitones (int sourceRoot, int targetRoot)
{
    // C++ keeps the sign of a negative remainder, hence the added 12: from A (9) to D (2), -7
    // becomes 5 semitones up.
    return ((targetRoot - sourceRoot) % 12 + 12) % 12;
}

OctaveKeyRects layoutOctave (juce::Rectangle<int> area)
{
    int width = std::min (area.getWidth(), 320);
    // An octave has seven white keys, so a multiple of 7 gives them equal whole widths: 320
    // becomes 315, or 45 each. Negative widths become 0.
    width = width > 0 ? width - width % 7 : 0;
    return computeOctaveKeyRects ({ area.getX(), area.getY(), width, area.getHeight() });
}

KeysPage layoutKeysPage (juce::Rectangle<int> r, int scrollOffset)
{
    KeysPage page;
    const int height = r.getHeight();
    // The height of all but keyboards and gap: two headings with their spacing (2 * 18) and the
    // shift line with its own (4 + 15).
    int fixed = 55;
    // 199 is the full page: 55 fixed, a 12 px gap and two keyboards of 66.
    if (height >= 199)
    {
        page.keyGap = 12;
        page.keyHeight = 66;
        page.shiftLineShown = true;
    }
    else
    {
        // 115 is 55 plus two keyboards at their 30 px minimum. At height 120 the gap is 5, the
        // shift line just fits and the keyboards get 30. At 116 the gap is 2, the line would need
        // 117 and goes, and the keyboards get (116 - 36 - 2) / 2 = 39.
        page.keyGap = std::clamp (height - 115, 2, 12);
        page.shiftLineShown = height >= page.keyGap + 115;
        fixed = page.shiftLineShown ? 55 : 36;
        page.keyHeight = std::clamp ((height - fixed - page.keyGap) / 2, 30, 66);
    }
    page.contentHeight = page.keyGap + fixed + 2 * page.keyHeight;
    // At height 80 the keyboards stop at 30, the content is 98 high and the offset can reach 18.
    page.scrollOffset = std::clamp (scrollOffset, 0, std::max (page.contentHeight - height, 0));

    int y = r.getY() - page.scrollOffset;
    // Uses the full content height when that is larger, so parts scrolled out of view keep their
    // real size.
    int avail = std::max (height, page.contentHeight);
    const auto take = [&] (int size) {
        const int got = std::min (avail, size);
        const int top = y;
        avail -= got;
        y += got;
        return std::pair<int, int> (top, got);
    };
    const int headW = std::clamp (r.getWidth(), 0, 320);

    auto [sy, sh] = take (16);
    page.sourceHeading = { r.getX(), sy, headW, sh };
    take (2);
    auto [sky, skh] = take (page.keyHeight);
    page.sourceKeys = layoutOctave ({ r.getX(), sky, r.getWidth(), skh });
    take (page.keyGap);
    auto [ty, th] = take (16);
    page.targetHeading = { r.getX(), ty, headW, th };
    take (2);
    auto [tky, tkh] = take (page.keyHeight);
    page.targetKeys = layoutOctave ({ r.getX(), tky, r.getWidth(), tkh });
    if (page.shiftLineShown)
    {
        take (4);
        auto [ly, lh] = take (15);
        page.shiftLine = { r.getX(), ly, headW, lh };
    }
    return page;
}

juce::Rectangle<int> transposeToggleBounds (juce::Rectangle<int> sourceHeading, int labelWidth)
{
    // The label plus 32 px, measured back from the heading's right end: a right end at 320 and a
    // 60 px label give x 228 and width 92.
    const int width = labelWidth + 32;
    return { sourceHeading.getRight() - width, sourceHeading.getY(), std::max (width, 0), sourceHeading.getHeight() };
}

ScalePage layoutScalePage (juce::Rectangle<int> r)
{
    ScalePage page;
    const int width = std::clamp (r.getWidth(), 0, 320);
    page.foreignHeading = { r.getX(), r.getY(), width, std::min (r.getHeight(), 16) };
    int left = r.getHeight() - page.foreignHeading.getHeight();

    const int headingGap = std::min (left, 2);
    left -= headingGap;
    const int rowY = page.foreignHeading.getBottom() + headingGap;
    const int optionHeight = std::min (left, 28);
    left -= optionHeight;

    const int third = width / 3;
    const int rest = width - third;
    // The last option takes the rounding remainder, so the three fill the row exactly: 100 px
    // splits into 33, 33 and 34.
    const int half = rest / 2;
    page.options = { juce::Rectangle<int> { r.getX(), rowY, third, optionHeight },
                     juce::Rectangle<int> { r.getX() + third, rowY, half, optionHeight },
                     juce::Rectangle<int> { r.getX() + third + half, rowY, rest - half, optionHeight } };

    const int listGap = std::min (left, 12);
    left -= listGap;

    // Under 40 px of room the heading gives its place to the list.
    const int spare = std::min (std::max (left - 40, 0), 18);
    // With 142 px left, the heading and its 2 px gap take 18 and the list 124; with 45 left, the
    // heading shrinks to 5 and the list keeps 40.
    const int listHeight = left - spare;
    page.scaleHeading = { r.getX(), rowY + optionHeight + listGap, r.getWidth(), std::min (spare, 16) };
    page.listViewport = { r.getX(), r.getBottom() - listHeight, r.getWidth(), listHeight };
    return page;
}
} // namespace KeyShiftLayout
