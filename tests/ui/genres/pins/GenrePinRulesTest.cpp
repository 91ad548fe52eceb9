// Which folders may be pinned to a genre and in what spelling, how folders
// are shortened for the preview, and what the preview lists.

#include "ui/genres/pins/GenrePinRules.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace GenrePinRulesTest
{
TEST (GenrePinRules, pinsExistingFoldersInsideALibraryFolderInTheLibrarysSpelling)
{
    corvane::test::ScopedTestHome home;
    const auto root = home.home();
    const auto music = root.getChildFile ("Music");
    ASSERT_TRUE (music.getChildFile ("House/Deep").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Other").createDirectory());
    // Three links cover different directions: "link" leads from outside into the library,
    // "MusicLink" serves as a library folder itself, and "OtherLink" leads to a folder outside the
    // library.
    ASSERT_TRUE (music.getChildFile ("House").createSymbolicLink (root.getChildFile ("link"), true));
    ASSERT_TRUE (music.createSymbolicLink (root.getChildFile ("MusicLink"), true));
    ASSERT_TRUE (root.getChildFile ("Other").createSymbolicLink (root.getChildFile ("OtherLink"), true));
    // The library keeps what it reaches through a link under the link's
    // path, also when the link leads out of every library folder.
    ASSERT_TRUE (root.getChildFile ("Store/x").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Store").createSymbolicLink (music.getChildFile ("Packs"), true));

    const auto m = music.getFullPathName();
    const auto r = root.getFullPathName();
    using O = PinFolderCheck::Outcome;
    // One call of checkPinFolder() and its expected result. folderPath is filled only for a pin
    // and title only for a refusal; the outcome "nothing" leaves both empty.
    struct Case
    {
        juce::String typed;
        juce::StringArray library;
        juce::StringArray pinned;
        O outcome;
        juce::String folderPath;
        juce::String title;
    };
    // Paths are tidied before they are compared: "/./Packs//x/../x/" becomes "/Packs/x", and an
    // existing pin "/Packs/x/" equals a typed "/Packs/x". The result takes the library folder's
    // spelling in both directions: "link" becomes Music/House under library Music, while
    // Music/House/Deep becomes MusicLink/House/Deep when the library is MusicLink. A path of
    // slashes alone counts as no input and is not refused.
    for (const auto& c : std::vector<Case> {
             { m + "/House/", { m }, {}, O::pin, m + "/House", {} },
             { m + "//", { m + "/" }, {}, O::pin, m, {} },
             { m + "/Packs/x", { m }, {}, O::pin, m + "/Packs/x", {} },
             { m + "/./Packs//x/../x/", { m }, {}, O::pin, m + "/Packs/x", {} },
             { m + "/Packs/x", { m }, { m + "/Packs/x/" }, O::nothing, {}, {} },
             { r + "/link", { m }, {}, O::pin, m + "/House", {} },
             { m + "/House/Deep", { r + "/MusicLink" }, {}, O::pin, r + "/MusicLink/House/Deep", {} },
             { r + "/link/", { m }, { m + "/House" }, O::nothing, {}, {} },
             { m + "/house", { m }, {}, O::refused, {}, "Invalid Folder" },
             { r + "/Other", { m }, {}, O::refused, {}, "Folder Not In Library" },
             { m + "/House", {}, {}, O::refused, {}, "No Library Folders" },
             { "//", { m }, {}, O::nothing, {}, {} },
         })
    {
        // Adds the typed path to each failure message, since the cases share the same three
        // checks.
        SCOPED_TRACE (c.typed);
        const auto check = checkPinFolder (c.typed, c.library, c.pinned);
        EXPECT_EQ (check.outcome, c.outcome);
        EXPECT_EQ (check.folderPath, c.folderPath);
        EXPECT_EQ (check.title, c.title);
    }

    EXPECT_EQ (checkPinFolder (m + "/house//", { m }, {}).message, "The folder does not exist:\n" + m + "/house");
    // The library folders are listed one per line and indented by two spaces, in the order given.
    // Elsewhere does not exist on disk and is listed all the same.
    EXPECT_EQ (checkPinFolder (r + "/Other", { m, r + "/Elsewhere" }, {}).message,
               "This folder is not inside any of your library folders:\n" + r
                   + "/Other\n\nYour library folders:\n  " + m + "\n  " + r + "/Elsewhere");
    // OtherLink leads to Other, but the message must show the path that the user entered and not
    // the link's target.
    EXPECT_TRUE (checkPinFolder (r + "/OtherLink", { m }, {}).message.startsWith (
        "This folder is not inside any of your library folders:\n" + r + "/OtherLink\n"))
        << "names the folder as typed";
}

// A backslash is part of a name and not a separator, so "AC\DC" stays whole. The dots are added
// even when nothing is cut, as for "/Drums". The empty name between two slashes takes one of the
// three places without being shown: "/a/b//c" gives ".../b/c/" without the "a".
TEST (GenrePinRules, shortensToTheLastThreeNames)
{
    for (const auto& [path, shown] : std::vector<std::pair<juce::String, juce::String>> {
             { "/data/MIDI/House/Deep", ".../MIDI/House/Deep/" },
             { "/m/Rock/AC\\DC", ".../m/Rock/AC\\DC/" },
             { "/Drums", ".../Drums/" },
             { "/a/b//c", ".../b/c/" },
         })
        EXPECT_EQ (shortenFolderPath (path), shown) << path;
}

// Each edit starts from a state equal to the saved genre, so that a result of true can only come
// from the one field just changed.
TEST (GenrePinRules, aGenreIsModifiedByKeywordsPinsOrTheFlagButNotItsColour)
{
    GenreManager::Genre saved;
    saved.name = "House";
    saved.keywords = { "house" };
    const std::vector<GenreManager::Genre> savedGenres { saved };

    auto edited = saved;
    EXPECT_FALSE (isGenreModified (edited, savedGenres));
    edited.color = 0xff000000;
    EXPECT_FALSE (isGenreModified (edited, savedGenres));
    edited.keywords.add ("deep");
    EXPECT_TRUE (isGenreModified (edited, savedGenres));
    // Index 1 is the "deep" added above. Taking it out again makes the genre unmodified, so the
    // answer comes from comparing contents and not from a flag that remembers edits.
    edited.keywords.remove (1);
    EXPECT_FALSE (isGenreModified (edited, savedGenres));
    edited.pinnedFolders.add ("/m/House");
    EXPECT_TRUE (isGenreModified (edited, savedGenres));
    edited = saved;
    edited.enabled = false;
    EXPECT_TRUE (isGenreModified (edited, savedGenres));
    edited = saved;
    edited.name = "house";
    EXPECT_TRUE (isGenreModified (edited, savedGenres)) << "no saved genre of exactly this name";
    // A genre without a saved counterpart counts as modified even though nothing in it was edited.
    EXPECT_TRUE (isGenreModified (saved, {}));
}

TEST (GenrePinRules, previewListsPinnedFoldersThenTheBreakdownOrSaysWhyItIsEmpty)
{
    GenreManager::Genre genre;
    genre.name = "House";
    genre.pinnedFolders = { "/m/a/b/House" };
    // Records each genre name for which a breakdown was requested, so the test can also tell when
    // the callback was not used.
    juce::StringArray askedBreakdown;
    // Uses the length of the path as its file count. The expected 12 is the length of
    // "/m/a/b/House" and shows that the pinned folder's full path was passed, not its shortened
    // form.
    const auto countUnder = [] (const juce::String& folder) { return folder.length(); };
    const auto breakdown = [&] (const juce::String& name)
    {
        askedBreakdown.add (name);
        return std::vector<CorvaneDatabase::GenreFolderCount> { { "/m/x/Deep", 7 }, { "/m/y", 3 } };
    };

    // "House" has 10 files of its own, which is what triggers the breakdown. Its rows follow the
    // pinned one in the order in which the callback returned them.
    auto content = buildMatchingFolders (&genre, false, { { "House", 10 }, { "House;Pop", 4 } }, countUnder, breakdown);
    ASSERT_EQ (content.rows.size(), 3u);
    EXPECT_EQ (content.rows[0].text, ".../a/b/House/  (pinned)");
    EXPECT_EQ (content.rows[0].fileCount, 12);
    EXPECT_EQ (content.rows[1].text, ".../m/x/Deep/");
    EXPECT_EQ (content.rows[1].fileCount, 7);
    EXPECT_EQ (content.rows[2].fileCount, 3);
    EXPECT_TRUE (content.emptyText.isEmpty());

    genre.pinnedFolders.clear();
    // The 4 files of "House;Pop" do not count as files of "House", whose own count is 0, so the
    // callback must not run. The recorded size stays at 1 from the first call. The flag passed as
    // true comes back as lastSavedScan.
    content = buildMatchingFolders (&genre, true, { { "House;Pop", 4 }, { "House", 0 } }, countUnder, breakdown);
    EXPECT_TRUE (content.rows.empty());
    EXPECT_TRUE (content.lastSavedScan);
    EXPECT_EQ (askedBreakdown.size(), 1) << "no breakdown without files of the exact genre";
    EXPECT_EQ (content.emptyText, "(add keywords or pin folders to match files)");

    // One keyword is enough to change the reason: the genre can match files now, but none are
    // tagged.
    genre.keywords = { "house" };
    content = buildMatchingFolders (&genre, false, {}, countUnder, breakdown);
    EXPECT_EQ (content.emptyText, "No files tagged yet.\nUse Test to check how many files would match.");

    // A null genre is valid input and stands for no selection. It gives no rows and also no text,
    // since neither reason applies.
    content = buildMatchingFolders (nullptr, false, {}, countUnder, breakdown);
    EXPECT_TRUE (content.rows.empty());
    EXPECT_TRUE (content.emptyText.isEmpty());
}
} // namespace GenrePinRulesTest
