/*
 * Checks the table that maps file ids to display texts, and the small functions that make those
 * texts. Rows go in unsorted and with repeats, and come out as one entry per file in ascending id
 * order; name and detail are derived from the stored path, key, tempo and genre.
 */
#include "ui/galaxy/host/GalaxyFileMeta.h"

#include <gtest/gtest.h>

namespace
{
using Row = GalaxyFileMetaMap::Row;

TEST (GalaxyFileMeta, ATableFindsEachFilesLastRowAndMakesItsTextsWhenAsked)
{
    // Out of file order, file 7 read twice: the later row is the one kept.
    std::vector<Row> rows;
    rows.push_back ({ 9, "/lib/Bass/Low.mid", "A minor", "", 0, 2 });
    // This row is replaced as a whole, not merged: the later row for file 7 has no key, genre or
    // tempo, so the expected detail is empty although this one has all three.
    rows.push_back ({ 7, "/lib/old.mid", "C major", "House", 120, 1 });
    rows.push_back ({ 3, "no separator.mid", "", "Techno", 128, 5 });
    rows.push_back ({ 7, "/lib/Keys/New Chords.mid", "", "", 0, 4 });
    const auto table = GalaxyFileMetaMap::fromRows (std::move (rows));

    EXPECT_EQ (table.size(), (size_t) 3);
    EXPECT_EQ (table.fileIds(), (std::vector<std::int64_t> { 3, 7, 9 }));

    struct Expected
    {
        std::int64_t id;
        const char* name;
        const char* detail;
        const char* path;
        int rating;
    };
    const Expected cases[] = {
        { 9, "Low.mid", "A minor", "/lib/Bass/Low.mid", 2 },
        { 7, "New Chords.mid", "", "/lib/Keys/New Chords.mid", 4 },
        { 3, "no separator.mid", "128 BPM | Techno", "no separator.mid", 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto found = table.find (c.id);
        // Ends the test before the iterator is followed if the id was not found.
        ASSERT_TRUE (found != table.end());
        EXPECT_EQ (found->first, c.id);
        EXPECT_EQ (found->second.name, juce::String (c.name));
        EXPECT_EQ (found->second.detail, juce::String (c.detail));
        EXPECT_EQ (found->second.path, juce::String (c.path));
        EXPECT_EQ (found->second.rating, c.rating);
        EXPECT_EQ (table.metaOf (c.id)->name, found->second.name);
    }

    // Covers an id below the first, two in the gaps between 3, 7 and 9, one above the last and a
    // negative one.
    for (const std::int64_t missing : { 0, 4, 8, 10, -1 })
    {
        EXPECT_TRUE (table.find (missing) == table.end()) << missing;
        EXPECT_FALSE (table.metaOf (missing).has_value()) << missing;
    }
    EXPECT_TRUE (GalaxyFileMetaMap().find (3) == GalaxyFileMetaMap().end());
}

TEST (GalaxyFileMeta, TheDetailJoinsTheItemsThereAre)
{
    // The arguments run key, tempo, genre, while a Row lists genre before tempo. An absent part
    // takes its separator with it, and a tempo of zero or less counts as absent.
    EXPECT_EQ (galaxyDetailText ("C major", 120, "House"), "C major | 120 BPM | House");
    EXPECT_EQ (galaxyDetailText ("", 120, "House"), "120 BPM | House");
    EXPECT_EQ (galaxyDetailText ("C major", 0, ""), "C major");
    EXPECT_EQ (galaxyDetailText ("", -5, ""), "");
    EXPECT_EQ (galaxyFileNameOf ("/a/b/"), "");
    // A rating of 9 is cut to 5.
    EXPECT_EQ (makeGalaxyStackMemberMeta ("/a/x.mid", "", 90, "", 9).rating, 5);
}
} // namespace
