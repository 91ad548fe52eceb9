/*
 * Defines the file table's columns and keeps its header in a valid arrangement. addColumns fills
 * the header first; the other functions then find columns by id and correct its sort, its drag
 * handle and its similarity column. Whether a sort is accepted is decided by isSortable, not by
 * the header's flags.
 */
#include "ui/browser/editor/BrowseTableColumns.h"

namespace BrowseTableColumns
{
namespace
{
struct Column
{
    int id;
    const char* text;
    // Flags add up: 31 sets all five, 14 leaves a column hidden but offered on the menu, and 23 is
    // sortable but missing from the menu.
    int width, minimum, maximum, flags;
};

// Order, widths and flags of a fresh table. The flags are the header's own:
// 1 visible, 2 resizable, 4 draggable, 8 on the column menu, 16 sortable.
constexpr Column columns[] {
    { dragHandle, "", 40, 32, 48, 1 },        { play, "Play", 30, 30, 34, 7 },
    { pattern, "Pattern", 126, 96, 180, 15 }, { name, "Name", 108, 70, 10000, 31 },
    { octave, "Octave", 58, 52, 80, 15 },     { semitone, "Semitone", 58, 52, 80, 15 },
    { rating, "Rating", 48, 46, 120, 31 },    { key, "Key", 52, 40, 120, 31 },
    { tempo, "Tempo", 44, 40, 120, 31 },      { bars, "Bars", 38, 36, 90, 31 },
    { timeSignature, "Time Sig", 56, 44, 100, 15 }, { type, "Type", 68, 52, 180, 15 },
    { genre, "Genre", 72, 52, 200, 15 },      { similarity, "Sim%", 50, 44, 90, 23 },
    { tracks, "Tracks", 56, 44, 120, 14 },    { filePath, "File Path", 250, 80, 10000, 14 },
    { created, "Created", 120, 80, 220, 14 }, { lastPlayed, "Last Played", 120, 80, 220, 14 },
    { comments, "Comments", 180, 80, 10000, 15 },
};
} // namespace

void addColumns (juce::TableHeaderComponent& header)
{
    // An index of -1 appends, so the array order becomes the order on screen.
    for (const auto& c : columns)
        header.addColumn (c.text, c.id, c.width, c.minimum, c.maximum, c.flags, -1);
    header.setStretchToFitActive (false);
    header.setSortColumnId (name, true);
}

bool isSortable (int columnId, bool similarityShown)
{
    switch (columnId)
    {
        case name: case key: case tempo: case bars: case rating: return true;
        case similarity: return similarityShown;
        default: return false;
    }
}

Sort validateSort (juce::TableHeaderComponent& header, bool similarityShown)
{
    const int id = header.getSortColumnId();
    // Zero means no sort column is set; a sort on similarity also ends here once that column is
    // not shown.
    if (id == 0 || ! isSortable (id, similarityShown))
    {
        header.setSortColumnId (name, true);
        return {};
    }
    return { id, header.isSortedForwards() };
}

void keepDragHandleFirst (juce::TableHeaderComponent& header)
{
    header.setColumnVisible (dragHandle, true);
    header.setColumnWidth (dragHandle, 40);
    if (header.getIndexOfColumnId (dragHandle, true) != 0)
        header.moveColumn (dragHandle, 0);
}

void showSimilarityColumn (juce::TableHeaderComponent& header, bool similarityShown)
{
    header.setColumnVisible (similarity, similarityShown);
    if (! similarityShown)
        return;
    if (header.getColumnWidth (similarity) <= 0)
        header.setColumnWidth (similarity, 50);
    // In the fresh order Name has visible index 3, so similarity moves from its right to 3 and
    // Name becomes 4.
    if (header.isColumnVisible (name))
        header.moveColumn (similarity, header.getIndexOfColumnId (name, true));
}
} // namespace BrowseTableColumns
