// What a fresh file table shows before anyone resizes a column: every title
// whole beside its filter funnel, and ratings drawn as stars.

#include "ui/browser/listarea/BrowseTableColumns.h"

#include "ui/browser/filelist/FileTableModel.h"
#include "../filelist/FileTableRows.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"

#include "support/DrawnText.h"

#include <gtest/gtest.h>

namespace browse_table_columns_test
{
namespace Column = BrowseTableColumns;

// Paints the header at its default widths and looks up each title among the drawn texts. A
// shortened title no longer matches its full name, so the lookup finds nothing and the test
// reports it as cut.
TEST (BrowseTableColumnsLook, AFreshHeaderDrawsEveryTitleWholeClearOfItsFunnel)
{
    // Declared before the header, so it is destroyed after the component that refers to it.
    CorvaneLookAndFeel look;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&look);
    Column::addColumns (header);
    // Show the columns the menu hides too: each gets its default width.
    for (int id = 1; id <= 19; ++id)
        header.setColumnVisible (id, true);
    // Taken after the columns are made visible, because the total width counts visible columns
    // only; read earlier, it would leave some of them outside the painted area.
    header.setSize (header.getTotalWidth(), 22);

    DrawnText drawn (header.getWidth(), header.getHeight());
    drawn.paint (header);
    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, true);
        const auto title = header.getColumnName (id);
        if (title.isEmpty())
            continue;
        SCOPED_TRACE (title);
        // Positions are asked for by visible index, names and filter marks by column id. The two
        // numberings differ and must not be swapped.
        const auto column = header.getColumnPosition (i).toFloat();
        const float funnel = CorvaneLookAndFeel::isFilterableColumn (id) ? 20.0f : 0.0f;
        const bool sorted = id == header.getSortColumnId();
        const auto run = drawn.find (title);
        ASSERT_TRUE (run.has_value()) << "cut";
        EXPECT_GE (run->bounds.getX(), column.getX());
        // The funnel takes 20 px and the sort arrow 16 px at the right. A sorted, filterable
        // column ending at x = 200 must therefore end its title by 200 - 20 - 16 + 0.5 = 164.5,
        // the half pixel being tolerance.
        EXPECT_LE (run->bounds.getRight(), column.getRight() - funnel - (sorted ? 16.0f : 0.0f) + 0.5f);
        // Unsorted titles get their full width; the sorted one may be squeezed a little.
        EXPECT_GE (run->font.getHorizontalScale(), sorted ? CorvaneLookAndFeel::narrowestHeaderScale : 0.9f);
    }
    header.setLookAndFeel (nullptr);
}

TEST (BrowseTableColumnsLook, ASortedTitleIsSqueezedBesideItsArrowRatherThanCut)
{
    // Each id gets a fresh header, so the sort mark and the widths of one case can't affect the
    // next.
    for (const int id : { Column::name, Column::key, Column::tempo, Column::bars, Column::rating })
    {
        CorvaneLookAndFeel look;
        juce::TableHeaderComponent header;
        header.setLookAndFeel (&look);
        Column::addColumns (header);
        header.setSortColumnId (id, false);
        header.setSize (header.getTotalWidth(), 22);
        SCOPED_TRACE (header.getColumnName (id));
        DrawnText drawn (header.getWidth(), header.getHeight());
        drawn.paint (header);
        const auto run = drawn.find (header.getColumnName (id));
        ASSERT_TRUE (run.has_value()) << "cut";
        // An id is turned into a visible index first. JUCE returns -1 for a hidden column, so the
        // ids listed above have to be visible by default.
        const auto column = header.getColumnPosition (header.getIndexOfColumnId (id, true)).toFloat();
        const float marks = 16.0f + (CorvaneLookAndFeel::isFilterableColumn (id) ? 20.0f : 0.0f);
        EXPECT_LE (run->bounds.getRight(), column.getRight() - marks + 0.5f);
        EXPECT_GE (run->font.getHorizontalScale(), CorvaneLookAndFeel::narrowestHeaderScale);
        header.setLookAndFeel (nullptr);
    }
}

// Gold star shapes in a painted rating cell, each as the box of its pixels.
std::vector<juce::Rectangle<int>> goldShapes (const juce::Image& image)
{
    // Gold pixels of one image column are merged into a box, and boxes of neighbouring columns
    // into the current shape. Gold at x = 4 to 12 and at x = 16 to 24 gives two shapes, each 9 px
    // wide.
    std::vector<juce::Rectangle<int>> shapes;
    juce::Rectangle<int> current;
    const auto isGold = [&] (int x, int y) {
        const auto c = image.getPixelAt (x, y);
        // Ranges instead of one exact colour let slightly blended edge pixels count, while white
        // and light grey fail on their high blue.
        return c.getRed() > 160 && c.getGreen() > 130 && c.getBlue() < 90;
    };
    // Stars sit side by side: a column without gold ends one.
    for (int x = 0; x < image.getWidth(); ++x)
    {
        juce::Rectangle<int> column;
        for (int y = 0; y < image.getHeight(); ++y)
            if (isGold (x, y))
                column = column.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : column.getUnion ({ x, y, 1, 1 });
        if (! column.isEmpty())
            current = current.isEmpty() ? column : current.getUnion (column);
        else if (! current.isEmpty())
        {
            shapes.push_back (current);
            current = {};
        }
    }
    // A shape that touches the right edge has no empty column after it, so it is closed here.
    if (! current.isEmpty())
        shapes.push_back (current);
    return shapes;
}

TEST (BrowseTableColumnsLook, TheRatingColumnShowsItsStarsAtItsDefaultWidth)
{
    juce::TableHeaderComponent header;
    Column::addColumns (header);
    // The cell is painted at the width the column set itself defines, so a default too narrow for
    // five stars makes this test fail.
    const int width = header.getColumnWidth (Column::rating);
    const int rowHeight = 28;

    FileTableModel model;
    std::vector<FileTableModel::Row> rows;
    // Row n carries the rating n, which lets the paint loop use one number both as row index and
    // as expected star count.
    for (int stars = 0; stars <= 5; ++stars)
    {
        rows.push_back (corvane::test::makeTableRow (stars + 1));
        rows.back().rating = stars;
    }
    // Read before std::move hands the rows over; in the other order the size could already be 0.
    model.totalRows = (int) rows.size();
    model.storePage (0, std::move (rows));

    for (int stars = 0; stars <= 5; ++stars)
    {
        SCOPED_TRACE (stars);
        juce::Image image (juce::Image::ARGB, width, rowHeight, true, juce::SoftwareImageType());
        {
            // The context ends with this block, so painting is finished before the pixels are
            // read.
            juce::Graphics g (image);
            // Black fails the gold test, so only what the cell paints can count as a star.
            g.fillAll (juce::Colours::black);
            model.paintCell (g, stars, Column::rating, width, rowHeight, false);
        }
        const auto shapes = goldShapes (image);
        // Row 0 must give no shape at all, so whatever an unrated cell draws may not pass as gold.
        // The size checks below run only if the count is right.
        ASSERT_EQ ((int) shapes.size(), stars) << "one gold star per point of the rating";
        for (const auto& s : shapes)
        {
            // A star, not a dot: several pixels across and high.
            EXPECT_GE (s.getWidth(), 5);
            EXPECT_GE (s.getHeight(), 5);
        }
    }
}
} // namespace browse_table_columns_test
