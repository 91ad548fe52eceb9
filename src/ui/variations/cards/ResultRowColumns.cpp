/*
 * Works out column rectangles and the tile count from plain widths, and builds a result's file
 * name. The row is cut by taking slices off one shrinking rectangle, so the order of the cuts
 * decides both position and who goes short in a narrow row.
 */
#include "ui/variations/cards/ResultRowColumns.h"

#include <algorithm>

ResultRowColumns computeResultRowColumns (juce::Rectangle<int> row)
{
    ResultRowColumns c;
    auto rest = row.withTrimmedLeft (6).withWidth (std::max (0, row.getWidth() - 12));

    const auto fromRight = [&rest] (int width) {
        auto column = rest.removeFromRight (std::min (width, rest.getWidth()));
        rest.removeFromRight (std::min (4, rest.getWidth()));
        return column;
    };
    const auto fromLeft = [&rest] (int width) {
        auto column = rest.removeFromLeft (std::min (width, rest.getWidth()));
        rest.removeFromLeft (std::min (4, rest.getWidth()));
        return column;
    };

    c.drag = fromRight (26);
    c.sel = fromRight (30);
    c.stack = fromRight (30);
    c.save = fromRight (54);
    c.reuse = fromRight (30);
    c.src = fromRight (26);
    c.play = fromLeft (28);
    const int left = rest.getWidth();
    // Preview leaves 80 px for its gap and the name, within 60 to 108 px. A 400 px row has 136 px
    // left here: preview 60, gap 4, name 72. A 500 px row has 236: preview 108, name 124.
    c.preview = fromLeft (std::min (left, juce::jlimit (60, 108, left - 80)));
    c.nameMethod = rest;
    return c;
}

int numResultTileColumns (int contentWidth)
{
    return contentWidth >= 408 ? 2 : 1;
}

juce::String makeVariationSaveName (const juce::String& sourcePath, const juce::String& fileTag,
                                    const juce::String& label)
{
    // The name is taken with juce::File: a path separator is '/' here, and
    // a dot inside a folder name is no extension.
    const auto stem = juce::File::createFileWithoutCheckingPath (sourcePath).getFileNameWithoutExtension();
    auto name = stem + "_" + fileTag;
    if (label.isNotEmpty())
        name << "_" << label;
    return name + ".mid";
}
