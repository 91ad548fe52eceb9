/*
 * Splits a row into cells by handing out its width piece by piece, and builds the list's texts.
 * Cells on the right are cut first, then those on the left, and the name gets what remains between
 * them. When width runs short, the cells taken later shrink, down to nothing, instead of
 * overlapping.
 */
#include "ui/analysis/tab/similar/SimilarListLayout.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
// Measured from the translated text, so the button cells grow with the language; 28 px are added
// around it.
int similarButtonWidth (const juce::String& text)
{
    return (int) std::ceil (makeUiFont (13.0f, juce::Font::plain).getStringWidthFloat (text)) + 28;
}
} // namespace

SimilarRowCells SimilarListLayout::computeRowLayout (juce::Rectangle<int> row, bool duplicates)
{
    SimilarRowCells cells;
    // 6 px stay free at each side, so the 300 px limit below means a row of 312 px.
    const int inner = std::max (0, row.getWidth() - 12);
    const bool wide = inner >= 300;
    int free = inner;
    int right = row.getX() + 6 + inner;
    int left = row.getX() + 6;
    const int y = row.getY();
    const int h = row.getHeight();

    // Grants no more than is left. With 60 px free, the key/tempo cell asks for 100 and gets 60,
    // and its gap and the later cells get 0. Throughout, free equals right - left.
    const auto take = [&free] (int wanted)
    {
        const int w = std::clamp (wanted, 0, std::max (free, 0));
        free -= w;
        return w;
    };
    const auto fromRight = [&] (int wanted, bool gapAfter)
    {
        const int w = take (wanted);
        right -= w;
        juce::Rectangle<int> cell { right, y, w, h };
        if (gapAfter)
            right -= take (8);
        return cell;
    };
    const auto fromLeft = [&] (int wanted)
    {
        const int w = take (wanted);
        juce::Rectangle<int> cell { left, y, w, h };
        left += w + take (8);
        return cell;
    };

    if (duplicates)
        cells.explorer = fromRight (similarButtonWidth (juce::translate ("Show in file manager")), true);
    cells.showInBrowser = fromRight (similarButtonWidth (juce::translate ("Show in browser")), true);
    cells.keyTempo = fromRight (100, true);
    if (! duplicates && wide)
    {
        cells.match = fromRight (80, true);
        // The bar is at most 8 px high, centred in the row, while the other cells keep the full
        // height.
        cells.match = cells.match.withSizeKeepingCentre (cells.match.getWidth(), std::min (8, h));
    }
    cells.play = fromLeft (26);
    if (wide)
        cells.preview = fromLeft (84);
    cells.name = { left, y, std::max (0, right - left), h };
    return cells;
}

juce::String SimilarListLayout::similarityModeName (int mode)
{
    switch (mode)
    {
        case 0: return juce::translate ("Combined");
        case 1: return juce::translate ("Melody");
        case 2: return juce::translate ("Rhythm");
        case 3: return juce::translate ("Chords");
        default: break;
    }
    return juce::translate ("Arpeggios");
}

juce::String SimilarListLayout::scoreBreakdownText (const CorvaneDatabase::SimilarFileRecord& r)
{
    juce::StringArray parts;
    const auto add = [&parts] (const juce::String& name, float score)
    {
        // A negative score means not computed and is left out; 0.8 becomes "80%". With no score at
        // all the joined text is empty.
        if (score >= 0.0f)
            parts.add (name + " " + juce::String (juce::jlimit (0, 100, juce::roundToInt (score * 100.0f))) + "%");
    };
    add (juce::translate ("Melody"), r.melodySimilarity);
    add (juce::translate ("Rhythm"), r.rhythmSimilarity);
    add (juce::translate ("Chords"), r.chordSimilarity);
    return parts.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 "));
}
