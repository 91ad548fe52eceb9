#pragma once

// The column layout of one result row in the List view, shared by the row
// itself and the List header above the rows. Pure; any thread.

#include <juce_graphics/juce_graphics.h>
#include <juce_core/juce_core.h>

struct ResultRowColumns
{
    juce::Rectangle<int> play, preview, nameMethod, src, reuse, save, stack, sel, drag;
};

/** Cuts a row of the given bounds into its columns: from the right Drag 26,
    Sel 30, Stack 30, Save 54, Reuse 30, Src 26; from the left Play 28; then
    the Preview and the Name / Method columns share what is left. Each column
    takes what it asks or what is left, followed by a gap of up to 4 px; the
    columns lie 6 px inside the row's left and right edges and span its
    height. */
ResultRowColumns computeResultRowColumns (juce::Rectangle<int> row);

/** The number of tile columns of the Cards view at this content width: two
    from 408 px (two 200 px tiles and their gap), else one. */
int numResultTileColumns (int contentWidth);

/** The file name a result is saved and dragged under: the source's stem,
    "_", the method's file tag, then "_" and the label when there is one,
    and ".mid"; e.g. "Song_MelodyVariationY_2.mid". */
juce::String makeVariationSaveName (const juce::String& sourcePath, const juce::String& fileTag,
                                    const juce::String& label);
