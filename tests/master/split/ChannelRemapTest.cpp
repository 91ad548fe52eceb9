#include "master/split/ChannelRemap.h"

#include <gtest/gtest.h>

TEST (ChannelRemap, EntriesAreReadLikeAtoiAndOnlyWholeValidPairsCount)
{
    struct Case
    {
        const char* text;
        std::map<int, int> expected;
    };
    const Case cases[] {
        // Spaces around an entry, a channel out of range, a word, and a later
        // entry for part 0 replacing the earlier one.
        { " 0>10 ;2>17;x;1>3;0>5", { { 0, 5 }, { 1, 3 } } },
        { "0>10 , 2>17, x, 1>3, 0>5", { { 0, 5 }, { 1, 3 } } },
        { "0>5;3>10", { { 0, 5 }, { 3, 10 } } },
        { "", {} },
        { ";;", {} },
        { ">5", {} },
        { "4", {} },
        { "-1>5", {} },
        { "2>0;2>-3;2>", {} },
        { "2>16;3>1", { { 2, 16 }, { 3, 1 } } },
        { "1 > 4", { { 1, 4 } } },
        { "07>09x", { { 7, 9 } } },
        { "a>3", { { 0, 3 } } }, // no digits read as 0, as atoi does
        { "99999999999>5", { { 2147483647, 5 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseChannelRemap (c.text), c.expected) << '"' << c.text << '"';
}
