/*
 * Pins the file type table as its callers see it: the order, texts, colours and rank of the rows,
 * lookup by id, and the choice of one type from a semicolon-separated classification. Lookup and
 * choice are compared by address, so both have to hand out rows of the one shared table and not
 * copies.
 */
#include "library/database/rules/FileTypeTable.h"

#include <gtest/gtest.h>

TEST (FileTypeTable, RowsKeepTheirOrderTextsAndAddresses)
{
    struct Expected
    {
        const char* id;
        const char* displayName;
        const char* label;
        juce::uint32 background, accent;
    };
    const Expected expected[] = {
        { "drums", "Drums", "DRUMS", 0xff2a2025, 0xffcc2222 },   { "bass", "Bass", "BASS", 0xff202530, 0xff3498db },
        { "chord", "Chord", "CHORDS", 0xff282030, 0xfff39c12 },  { "pad", "Pad", "PAD", 0xff252828, 0xff9b59b6 },
        { "melody", "Melody", "MELODY", 0xff203028, 0xff2ecc71 }, { "plucks", "Plucks", "PLUCKS", 0xff252530, 0xffff6b9d },
        { "arpeggios", "Arp", "ARP", 0xff282828, 0xff1abc9c },   { "song", "Song", "SONG", 0xff2a2530, 0xffc8b8d8 },
    };

    const auto& table = getFileTypeTable();
    // An assertion that stops the test, because the loop below uses the table's index to read
    // expected and would run past its end on a longer table.
    ASSERT_EQ (table.size(), std::size (expected));
    EXPECT_EQ (&getFileTypeTable(), &table);
    EXPECT_EQ (getFileTypeTable().data(), table.data()) << "rows stay where they were handed out";

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        EXPECT_EQ (row.id, expected[i].id);
        EXPECT_EQ (row.displayName, expected[i].displayName) << row.id;
        EXPECT_EQ (row.label, expected[i].label) << row.id;
        EXPECT_EQ (row.background, expected[i].background) << row.id;
        EXPECT_EQ (row.accent, expected[i].accent) << row.id;
        // Ranks count from 1: drums is 1, song is 8.
        EXPECT_EQ (row.order, (int) i + 1) << row.id;
        EXPECT_EQ (findFileType (expected[i].id), &row);
    }

    // Lookup takes the exact id only: no case folding, no trimming, no display name or label, no
    // list.
    for (const char* miss : { "Drums", "DRUMS", " drums", "drums ", "Arp", "chords", "", "drums;bass" })
        EXPECT_EQ (findFileType (miss), nullptr) << miss;
}

TEST (FileTypeTable, BestTypeIsTheLowestRankedKnownToken)
{
    // Rank decides, not position: in "melody;bass", bass (2) beats melody (5) although it comes
    // later. Blanks around a token are trimmed and unknown tokens skipped.
    const std::pair<const char*, const char*> cases[] = {
        { "melody;bass", "bass" },
        { "pad ; drums", "drums" },
        { "song;chord", "chord" },
        { "song", "song" },
        { "song;drums", "drums" },
        { "\tplucks\n;arpeggios", "plucks" },
        { ";;melody;", "melody" },
        { "lead;arpeggios;vocals", "arpeggios" },
        { "\"bass\";pad", "pad" },           // quotes are ordinary characters
        { "Drums;BASS", nullptr },            // ids are compared exactly
        { "", nullptr },
        { " ; ;; ", nullptr },
        { "lead;vocals", nullptr },
    };
    for (const auto& [classification, id] : cases)
    {
        const auto* best = bestFileTypeOf (classification);
        if (id == nullptr)
            EXPECT_EQ (best, nullptr) << classification;
        else
            EXPECT_EQ (best, findFileType (id)) << classification;
    }
}
