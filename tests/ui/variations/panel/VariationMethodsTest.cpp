/*
 * Looks variation methods up by id: known ids give display names, an unknown id comes back
 * unchanged, four entries count as AI, and "mirror" has index 7.
 */
#include "ui/variations/panel/VariationMethods.h"

#include <gtest/gtest.h>

TEST (VariationMethods, DisplayNamesMapIdsBackAndUnknownIdsReadAsThemselves)
{
    EXPECT_EQ (getMethodDisplayName ("drum_mutation"), "Drum Variation");
    EXPECT_EQ (getMethodDisplayName ("trio_ai"), "Piano/Bass/Drums");
    EXPECT_EQ (getMethodDisplayName ("no_such_method"), "no_such_method");

    int ai = 0;
    for (const auto& method : getVariationMethods())
        ai += method.isAi ? 1 : 0;
    EXPECT_EQ (ai, 4);
    EXPECT_EQ (findVariationMethod ("mirror"), 7);
}
