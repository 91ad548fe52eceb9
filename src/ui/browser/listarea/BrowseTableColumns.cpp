#include "ui/browser/listarea/BrowseTableColumns.h"

#include "ui/browser/look/CorvaneLookAndFeel.h"

namespace BrowseTableColumns
{
namespace
{
struct Column
{
    int id;
    const char* text;
    int width, minimum, maximum, flags;
};

// Order, widths and flags of a fresh table; the titles are translated when
// the header is built. The flags are the header's own:
// 1 visible, 2 resizable, 4 draggable, 8 on the column menu, 16 sortable.
constexpr Column columns[] {
    { dragHandle, "", 40, 32, 48, 1 },
    { play, NEEDS_TRANS ("Play"), 30, 30, 34, 7 },
    { pattern, NEEDS_TRANS ("Pattern"), 126, 96, 180, 15 },
    { name, NEEDS_TRANS ("Name"), 108, 70, 10000, 31 },
    { octave, NEEDS_TRANS ("Octave"), 58, 52, 80, 15 },
    { semitone, NEEDS_TRANS ("Semitone"), 58, 52, 80, 15 },
    { rating, NEEDS_TRANS ("Rating"), ratingWidth, 46, 120, 31 },
    { key, NEEDS_TRANS ("Key"), 52, 40, 120, 31 },
    { tempo, NEEDS_TRANS ("Tempo"), 44, 40, 120, 31 },
    { bars, NEEDS_TRANS ("Bars"), 38, 36, 90, 31 },
    { timeSignature, NEEDS_TRANS ("Time Sig"), 56, 44, 100, 15 },
    { type, NEEDS_TRANS ("Type"), 68, 52, 180, 15 },
    { genre, NEEDS_TRANS ("Genre"), 72, 52, 200, 15 },
    { similarity, NEEDS_TRANS ("Sim%"), 50, 44, 90, 23 },
    { tracks, NEEDS_TRANS ("Tracks"), 56, 44, 120, 14 },
    { filePath, NEEDS_TRANS ("File Path"), 250, 80, 10000, 14 },
    { created, NEEDS_TRANS ("Created"), 120, 80, 220, 14 },
    { lastPlayed, NEEDS_TRANS ("Last Played"), 120, 80, 220, 14 },
    { comments, NEEDS_TRANS ("Comments"), 180, 80, 10000, 15 },
};

const Column* findColumn (int columnId)
{
    for (const auto& c : columns)
        if (c.id == columnId)
            return &c;
    return nullptr;
}

juce::String titleOf (const Column& c) { return *c.text != 0 ? juce::translate (c.text) : juce::String(); }
} // namespace

int defaultWidth (int columnId)
{
    const auto* c = findColumn (columnId);
    if (c == nullptr)
        return 0;
    // "Tempo", "Bars" and "Time Sig" need more than their values do, and
    // translations are longer still; the column's maximum still holds.
    const bool sortable = (c->flags & juce::TableHeaderComponent::sortable) != 0;
    const int forTitle = c->text[0] != 0 ? CorvaneLookAndFeel::tableHeaderWidthFor (titleOf (*c), c->id, sortable) : 0;
    return juce::jlimit (c->minimum, c->maximum, juce::jmax (c->width, forTitle));
}

void addColumns (juce::TableHeaderComponent& header)
{
    for (const auto& c : columns)
        header.addColumn (titleOf (c), c.id, defaultWidth (c.id), c.minimum, c.maximum, c.flags, -1);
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
    if (header.isColumnVisible (name))
        header.moveColumn (similarity, header.getIndexOfColumnId (name, true));
}
} // namespace BrowseTableColumns
