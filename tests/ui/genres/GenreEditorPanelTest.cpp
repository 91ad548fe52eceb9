// The genre editor's palette.

#include "ui/genres/editor/GenreEditorPanel.h"

#include <gtest/gtest.h>

TEST (GenreColorPalette, HoldsTheTwelveColoursInTheirOrder)
{
    const auto& palette = genreColorPalette();
    ASSERT_EQ (palette.size(), 12u);
    // The size check above is an ASSERT, so a shorter palette ends the test before index 3 is
    // read.
    EXPECT_EQ (palette[3], 0xffef5350u);
    EXPECT_EQ (palette.front(), 0xffe91e63u);
    EXPECT_EQ (palette.back(), 0xffffa726u);
}
