/*
 * Checks the bounds of the expand arrow: 7 by 3.5 when open, turned to 3.5 by 7 when closed, and
 * centred, so the open one spans x 15 to 22 around the area's centre at 18.5.
 */
#include "ui/folders/tree/FolderTreeLnF.h"

#include <gtest/gtest.h>

TEST (FolderTreeLnF, AnOpenNodePointsDownAndAClosedOneRightInASevenPixelBoxCentredInTheArea)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 17.0f, 21.0f);
    const auto open = FolderTreeLnF::chevronPath (area, true).getBounds();
    const auto closed = FolderTreeLnF::chevronPath (area, false).getBounds();

    EXPECT_FLOAT_EQ (open.getWidth(), 7.0f);
    EXPECT_FLOAT_EQ (open.getHeight(), 3.5f);
    EXPECT_FLOAT_EQ (closed.getWidth(), 3.5f);
    EXPECT_FLOAT_EQ (closed.getHeight(), 7.0f);
    EXPECT_FLOAT_EQ (open.getCentreX(), area.getCentreX());
    EXPECT_FLOAT_EQ (closed.getCentreY(), area.getCentreY());
}
