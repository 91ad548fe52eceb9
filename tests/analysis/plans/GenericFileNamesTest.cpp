// Which file names of a folder say nothing about their content.

#include "analysis/plans/GenericFileNames.h"

#include <gtest/gtest.h>

namespace GenericFileNamesTest
{
using namespace CorvaneRename;

/** "<prefix><first>.mid" ... "<prefix><last>.mid", numbers padded to width. */
juce::StringArray series (const juce::String& prefix, int first, int last, int width = 0, const juce::String& suffix = ".mid")
{
    // Both ends are included, and width 0 adds no padding: ("Pattern_", 1, 8, 4) runs from
    // Pattern_0001.mid to Pattern_0008.mid.
    juce::StringArray names;
    for (int i = first; i <= last; ++i)
        names.add (prefix + juce::String (i).paddedLeft ('0', width) + suffix);
    return names;
}

// The first list is taken by value, so the caller's copy stays as it was. The order is kept, which
// the order of the groups depends on.
juce::StringArray plus (juce::StringArray names, const juce::StringArray& more)
{
    names.addArray (more);
    return names;
}

// Filler that counts towards the size of a folder without forming a group, since each name starts
// with a different word. The count must not exceed the 20 words in the table.
juce::StringArray others (int count)
{
    const char* words[] = { "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India", "Juliet",
                            "Kilo", "Lima", "Mike", "November", "Oscar", "Papa", "Quebec", "Romeo", "Sierra", "Tango" };
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (juce::String (words[i]) + " Idea.mid");
    return names;
}

TEST (GenericFileNames, Patterns)
{
    // A pattern is lower case, trimmed and with runs of blanks reduced to one space. Besides plain
    // digits, a longer run of hex characters also becomes # if it contains a digit, as A3F9C27
    // does.
    const std::pair<const char*, const char*> cases[] = {
        { "Pattern_0003", "pattern_#" },
        { "Take 12 A3F9C27", "take # #" },
        { "  Clip\t\t 7  ", "clip #" },
        { "deadbeef 123abc", "deadbeef #" },   // the first run has no digit
        { "Kick 1a2b3c4d", "kick #" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ (genericNamePattern (in), out) << in;

    // Only one extension goes, in any case of letters: a.b.mid keeps its .b, and mid without a dot
    // is a name and stays.
    const std::pair<const char*, const char*> stripped[] = {
        { "a.MID", "a" }, { "a.midi", "a" }, { "a.kar", "a" }, { "a.smf", "a" }, { "a.txt", "a.txt" }, { "a.b.mid", "a.b" }, { "mid", "mid" },
    };
    for (auto [in, out] : stripped)
        EXPECT_EQ (stripMidiExtension (in), out) << in;
}

TEST (GenericFileNames, WordsTemposAndNumbers)
{
    // Accepted are a note run together with its mode, a bare note such as g or bb, and bpm. The
    // flag decides about single letters: a is refused below, where it is false.
    for (auto word : { "am", "c#min", "ebmajor", "fmoll", "bpm", "g", "bb", "ddur" })
        EXPECT_TRUE (isKeyWord (word, true)) << word;
    // The whole word has to match: bass and add start with a note letter, and cminor7 even with a
    // full key.
    for (auto word : { "bass", "add", "h", "cminor7", "" })
        EXPECT_FALSE (isKeyWord (word, true)) << word;
    EXPECT_FALSE (isKeyWord ("a", false));
    EXPECT_TRUE (isRoleWord ("kicks") && isRoleWord ("groovess"));
    // Kick fails only for its capital, so callers must pass lower case. hasMeaningfulWord takes
    // names as written, as My_BASSLINE-x shows.
    EXPECT_FALSE (isRoleWord ("Kick") || isRoleWord ("idea"));
    EXPECT_FALSE (hasMeaningfulWord ("Pack A", false));
    EXPECT_TRUE (hasMeaningfulWord ("Pack A", true));
    EXPECT_TRUE (hasMeaningfulWord ("My_BASSLINE-x", false));

    for (auto name : { "Beat 120bpm", "beat 120 BPM", "bpm 98 loop", "Loop Am", "x c#min", "x E" })
        EXPECT_TRUE (hasTempoOrKey (name)) << name;
    // One digit before bpm does not make a tempo.
    for (auto name : { "Beat 9bpm", "Take 12", "Pattern_0003" })
        EXPECT_FALSE (hasTempoOrKey (name)) << name;
    EXPECT_TRUE (hasDrumMachineName ("My TR808 kit"));
    // 808 inside a longer number does not count, while letters directly before it, as in TR808, do
    // no harm.
    EXPECT_FALSE (hasDrumMachineName ("8080"));

    EXPECT_EQ (standaloneNumbers ("Beat_120_x"), juce::StringArray ("120"));
    // Digits that touch letters do not stand alone, so both 2b and 74bpm drop out. An x between
    // two numbers is the exception: 9x12 gives 9 and 12.
    EXPECT_TRUE (standaloneNumbers ("Take2b 74bpm").isEmpty());
    EXPECT_EQ (standaloneNumbers ("7 of 9x12"), juce::StringArray ({ "7", "9", "12" }));

    EXPECT_TRUE (isTempoSeries ({ "Beat 90", "Beat 120", "Beat 140" }));
    // Numbers that go up by one read as a counter, even where each could be a tempo.
    EXPECT_FALSE (isTempoSeries ({ "Beat 100", "Beat 101", "Beat 102" }));
    // Here 120 stays the same in both names, and the counter beside it does not matter.
    EXPECT_TRUE (isTempoSeries ({ "Clip 120 01", "Clip 120 02" }));
    EXPECT_FALSE (isTempoSeries ({ "Beat 30", "Beat 90" }));
    // Twenty digits do not fit into 64 bits, and the value must not wrap round to something that
    // passes for a tempo.
    EXPECT_FALSE (isTempoSeries ({ "Beat 99999999999999999999", "Beat 90" }));
    EXPECT_FALSE (isTempoSeries ({}));
}

TEST (GenericFileNames, Groups)
{
    // keys lists the expected groups in order, and an empty list means that the folder has none.
    struct Case
    {
        const char* name;
        juce::StringArray files;
        const char* folder;
        std::vector<const char*> keys;
    };
    // A group needs at least five names, and five of 20 files are enough where five of 21 are not.
    // A tempo, key or drum machine rules a group out only when every name has it: with 123 Pattern
    // 6 among the 808 names the group is back. A role word or key in the folder name rules out all
    // its groups, but the single letter in Pack A does not. Groups come in the order in which
    // their first names appear.
    const Case cases[] = {
        { "numbered clips", plus (series ("Pattern_", 1, 8, 4), others (2)), "Imports", { "pattern_#" } },
        { "role word in the folder", plus (series ("Pattern_", 1, 8, 4), others (2)), "Bass Loops", {} },
        { "single letter in the folder", series ("Pattern_", 1, 8, 4), "Pack A", { "pattern_#" } },
        { "key in the folder", series ("Pattern_", 1, 8, 4), "Am Pack", {} },
        { "four are too few", series ("Take ", 1, 4), "x", {} },
        { "five among twenty-one", plus (series ("Take ", 1, 5), others (16)), "x", {} },
        { "five among twenty", plus (series ("Take ", 1, 5), others (15)), "x", { "take #" } },
        { "tempo in every name", series ("Clip 120 ", 1, 6, 2), "x", {} },
        { "key in every name", series ("Loop ", 1, 6, 0, " Am.mid"), "x", {} },
        { "drum machine in every name", series ("808 Pattern ", 1, 6), "x", {} },
        { "drum machine not in every name", plus (series ("808 Pattern ", 1, 5), { "123 Pattern 6.mid" }), "x", { "# pattern #" } },
        { "role word in the pattern", series ("Kick ", 1, 6), "x", {} },
        { "tempo series", { "Take 90.mid", "Take 100.mid", "Take 120.mid", "Take 128.mid", "Take 140.mid" }, "x", {} },
        { "two groups in order", plus (series ("Take ", 1, 5), series ("Idea_", 1, 5)), "x", { "take #", "idea_#" } },
    };
    for (const auto& c : cases)
    {
        const auto groups = findGenericNameGroups (c.files, c.folder);
        std::vector<juce::String> keys;
        for (auto& g : groups)
            keys.push_back (g.key);
        EXPECT_EQ (keys, std::vector<juce::String> (c.keys.begin(), c.keys.end())) << c.name;
    }

    // The unrelated files come first here, so the group must pick out its own names and keep their
    // order.
    const auto files = plus (others (2), series ("Pattern_", 1, 8, 4));
    const auto groups = findGenericNameGroups (files, "Imports");
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].names, series ("Pattern_", 1, 8, 4));
}
TEST (GenericFileNames, AnImportKeepsTheRowsGenericInTheirOwnFolder)
{
    RenameInputs inputs;
    inputs.loaded = true;
    // This listing names none of the rows below, so the tracks of Imports can only be recognised
    // from the rows themselves. It must come back unchanged.
    inputs.namesByFolder["/m/Imports"] = { "on disk.mid" };
    auto addRows = [&] (const juce::String& folder, const juce::StringArray& names) {
        for (const auto& name : names)
        {
            RenameInputs::Row row;
            // Ids count up from 1 in the order of adding.
            row.id = (juce::int64) inputs.rows.size() + 1;
            row.path = folder + "/" + name;
            inputs.rows.push_back (row);
        }
    };
    // Interleaved folders: each is judged alone, the kept rows keep their order.
    addRows ("/m/Imports", series ("Track ", 1, 3));
    // Imports has three tracks so far and reaches five only together with the next batch, so its
    // rows must be gathered across the folder in between.
    addRows ("/m/Other", series ("Track ", 1, 5));
    // The last name belongs to no series and must be dropped, although the six tracks around it
    // are kept.
    addRows ("/m/Imports", plus (series ("Track ", 4, 6), { "New MIDI File.mid" }));
    // The folder says what they are, also of names that are generic elsewhere.
    addRows ("/m/Bass Loops", plus (series ("Take ", 1, 6), series ("Track ", 1, 2)));
    addRows ("/m/Few", series ("Take ", 1, 4));          // too few to be a series
    // A file directly under the root has an empty folder part and no others beside it, so it must
    // be dropped without upsetting the rest.
    RenameInputs::Row rootFile;
    rootFile.path = "/Track 9.mid";
    inputs.rows.push_back (rootFile);

    const auto kept = keepGenericNameRows (inputs);
    juce::StringArray paths;
    for (const auto& row : kept.rows)
        paths.add (row.path);
    // Built in the order of the input rows, so a result sorted by folder would fail: the second
    // half of Imports comes after Other.
    juce::StringArray expected;
    for (const auto& name : series ("Track ", 1, 3))
        expected.add ("/m/Imports/" + name);
    for (const auto& name : series ("Track ", 1, 5))
        expected.add ("/m/Other/" + name);
    for (const auto& name : series ("Track ", 4, 6))
        expected.add ("/m/Imports/" + name);
    EXPECT_EQ (paths, expected);
    EXPECT_TRUE (kept.loaded);
    EXPECT_EQ (kept.namesByFolder, inputs.namesByFolder);

    // Inputs without any rows must give an empty result.
    EXPECT_TRUE (keepGenericNameRows ({}).rows.empty());
}
} // namespace GenericFileNamesTest
