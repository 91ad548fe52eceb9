/*
 * Cuts the width into columns from left to right, each capped by what the earlier ones left, so
 * the five add up to it exactly.
 */
#include "ui/rename/list/BatchRenamePreviewColumns.h"

BatchRenamePreviewColumns BatchRenamePreviewColumns::compute (int width, int height, int oldWidth, int noteWidth)
{
    width = juce::jmax (0, width);
    const int room = juce::jmax (0, width - fixedWidth);

    const int check = juce::jmin (checkWidth, width);
    // Automatic at width 900: 876 * 26 / 100 = 227 here, min (270, 190) = 190 for the remarks, and
    // 437 left for the new name.
    int old = oldWidth >= 0 ? oldWidth : (width - checkWidth) * 26 / 100;
    old = juce::jmin (juce::jmax (0, old), room, width - check);
    const int arrow = juce::jmin (arrowWidth, width - check - old);
    int note = noteWidth >= 0 ? noteWidth : juce::jmin (width * 30 / 100, 190);
    note = juce::jmin (juce::jmax (0, note), room - old, width - check - old - arrow);
    note = juce::jmax (0, note);
    const int newName = width - check - old - arrow - note;

    BatchRenamePreviewColumns c;
    c.check = { 0, 0, check, height };
    c.oldName = { check, 0, old, height };
    c.arrow = { check + old, 0, arrow, height };
    c.newName = { check + old + arrow, 0, newName, height };
    c.note = { width - note, 0, note, height };
    return c;
}
