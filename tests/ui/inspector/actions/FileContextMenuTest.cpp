// The file menu's items for one library file, a file outside the library and
// several files, and what each chosen id asks for.

#include "ui/inspector/actions/FileContextMenu.h"

#include <gtest/gtest.h>

namespace file_context_menu_test
{
/** The menu as lines: "id text", "[x] id text" when ticked, "(off) ..." when
    disabled, "---", submenus indented under "> text". */
juce::StringArray linesOf (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "> " + item.text);
            // Each level adds two spaces, so an expected submenu line must carry them as well.
            lines.addArray (linesOf (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + (item.isTicked ? "[x] " : "") + (item.isEnabled ? "" : "(off) ")
                       + juce::String (item.itemID) + " " + item.text);
    }
    return lines;
}

// Each test gets its own copy to change. The three genres take the ids 200 to 202 in the menus
// below.
FileMenuContext context()
{
    FileMenuContext c;
    c.firstFileExists = true;
    c.genres = { "House", "Techno", "Ambient" };
    return c;
}

// Compares the whole menu in order, so adding, moving or renumbering an item means changing this
// list too.
TEST (FileContextMenu, oneLibraryFileGetsEveryItemAndItsGenresTicked)
{
    auto c = context();
    c.stackRows = { "Row 1", "Row 2" };
    c.offersTransformedCopy = true;
    // The genre text is split at the semicolon, trimmed and matched without regard to case: "house
    // " ticks House (200) and "Ambient" ticks Ambient (202), while Techno stays unticked. The two
    // stack rows get 100 plus their index.
    const auto lines = linesOf (buildFileContextMenu ({ { 5, "/m/a.mid", "a.mid", "drums", "house ; Ambient", 120 } }, c));
    EXPECT_EQ (lines, juce::StringArray ({
        "> Find Similar", "  11 By Melody", "  12 By Rhythm", "  13 By Chords", "  14 By Arpeggios", "  10 Combined",
        "30 Create Random Set", "---", "> Send to MidiStack", "  99 Split tracks automatically", "  ---", "  100 Row 1",
        "  101 Row 2", "61 Send Random Set to MidiStack", "---",
        "20 Use as ChordFit reference", "---", "1 Show in file manager", "2 Copy path to clipboard", "3 Go to Folder", "---",
        "42 Change BPM...", "43 Change key...", "41 Rename File...", "44 Rename with rules...",
        "45 Save Copy with Transformations", "40 Delete File...", "---", "300 Set Type...",
        "> Set Genre", "  [x] 200 House", "  201 Techno", "  [x] 202 Ambient", "  ---", "  199 Clear Genre",
        "> Transpose", "  100000 Octave Up", "  100001 Octave Down", "  100002 Semitone Up", "  100003 Semitone Down",
        "  ---", "  100004 Reset Octave to 0", "  100005 Reset Semitone to 0" }));

    // An unchanged file offers no transformed copy.
    c.offersTransformedCopy = false;
    EXPECT_FALSE (linesOf (buildFileContextMenu ({ { 5, "/m/a.mid", "a.mid", {}, {}, 0 } }, c))
                      .contains ("45 Save Copy with Transformations"));
}

// The entry's leading 0 marks a file the library does not know, which removes the library items.
// The missing file on disk is a separate condition: it only disables item 1, and the path can
// still be copied. With no entries at all the menu is empty.
TEST (FileContextMenu, aFileOutsideTheLibraryOnlyShowsOrCopiesItsPath)
{
    auto c = context();
    c.firstFileExists = false;
    EXPECT_EQ (linesOf (buildFileContextMenu ({ { 0, "/m/gone.mid", "gone.mid", {}, {}, 0 } }, c)),
               juce::StringArray ({ "(off) 1 Show in file manager", "2 Copy path to clipboard" }));
    EXPECT_TRUE (linesOf (buildFileContextMenu ({}, c)).isEmpty());
}

// Id 3 carries a different text here but remains the same id. The resolver is not told where the
// menu was opened, so it answers goToFolder for both, and the caller has to tell them apart.
TEST (FileContextMenu, fromTheGalaxyAFileOffersItsPlaceInTheListAndItsNeighboursInsteadOfItsFolder)
{
    auto c = context();
    c.fromGalaxy = true;
    // A point whose file the library no longer knows still gets both.
    EXPECT_EQ (linesOf (buildFileContextMenu ({ { 0, "/m/a.mid", "a.mid", {}, {}, 0 } }, c)),
               juce::StringArray ({ "1 Show in file manager", "2 Copy path to clipboard", "3 Reveal in List View",
                                    "4 Find Similar in Galaxy" }));
    // The same context with a known file (5 instead of 0) brings the library items back.
    const auto library = linesOf (buildFileContextMenu ({ { 5, "/m/a.mid", "a.mid", {}, {}, 0 } }, c));
    EXPECT_TRUE (library.contains ("3 Reveal in List View"));
    EXPECT_FALSE (library.contains ("3 Go to Folder"));
    EXPECT_TRUE (library.contains ("42 Change BPM..."));
}

TEST (FileContextMenu, severalFilesShowTheirCountAndNoGenreTicks)
{
    // All three files share the genre House, so the missing tick in the expected lines comes from
    // there being several files and not from differing genres.
    const std::vector<FileMenuEntry> three { { 1, "/a.mid", "a.mid", {}, "House", 0 },
                                             { 2, "/b.mid", "b.mid", {}, "House", 0 },
                                             { 3, "/c.mid", "c.mid", {}, "House", 0 } };
    const auto lines = linesOf (buildFileContextMenu (three, context()));
    EXPECT_EQ (lines, juce::StringArray ({
        "42 Change BPM for 3 files...", "43 Change key for 3 files...", "300 Set Type for 3 files...",
        "> Set Genre for 3 files", "  200 House", "  201 Techno", "  202 Ambient", "  ---", "  199 Clear Genre",
        "> Transpose", "  100000 Octave Up", "  100001 Octave Down", "  100002 Semitone Up", "  100003 Semitone Down",
        "  ---", "  100004 Reset Octave to 0", "  100005 Reset Semitone to 0",
        "---", "44 Rename 3 files...", "40 Delete 3 files..." }));
}

// The number of entries matters as well as the id: 41 renames a single file but resolves to none
// for two, whereas 44 is accepted for three.
TEST (FileContextMenu, chosenIdsResolveToTheirActions)
{
    using Kind = FileMenuAction::Kind;
    // For ids that belong to a range, value is the distance from the range's first id: 14 - 10 =
    // 4, 103 - 100 = 3, 202 - 200 = 2 and 100002 - 100000 = 2. The other kinds leave it at 0.
    const struct { int id, entries; Kind kind; int value; } cases[] = {
        { 0, 1, Kind::none, 0 },
        { 1, 1, Kind::showInFileManager, 0 },
        { 2, 2, Kind::copyPath, 0 },
        { 3, 1, Kind::goToFolder, 0 },
        { 4, 1, Kind::findSimilarInGalaxy, 0 },
        { 10, 1, Kind::findSimilar, 0 },
        { 14, 1, Kind::findSimilar, 4 },
        { 20, 1, Kind::useAsChordFitReference, 0 },
        { 41, 1, Kind::renameFile, 0 },
        { 41, 2, Kind::none, 0 },
        { 44, 3, Kind::renameWithRules, 0 },
        { 103, 1, Kind::sendToStackRow, 3 },
        { 99, 1, Kind::splitTracksIntoStack, 0 },
        { 99, 2, Kind::none, 0 },   // one file is split at a time
        { 61, 1, Kind::sendRandomSetToStack, 0 },
        { 199, 2, Kind::clearGenre, 0 },
        { 202, 2, Kind::setGenre, 2 },
        { 203, 2, Kind::none, 0 },   // beyond the three genres offered
        { 300, 2, Kind::setType, 0 },
        { 100002, 4, Kind::transpose, 2 },
        { 100006, 4, Kind::none, 0 },
        { 7, 1, Kind::none, 0 },
    };
    for (const auto& c : cases)
    {
        // The last argument is the number of genres offered. With 3 of them the valid ids end at
        // 202, so 203 gives none.
        const auto action = resolveFileMenuResult (c.id, c.entries, 3);
        EXPECT_EQ (action.kind, c.kind) << c.id << " for " << c.entries;
        EXPECT_EQ (action.value, c.value) << c.id;
    }

    // A long genre list stops before Set Type's id.
    auto many = context();
    // Genre ids start at 200 and Set Type owns 300, which leaves room for 100 genres: G99 gets
    // 299, and G100 would collide with Set Type.
    many.genres.clear();
    for (int i = 0; i < 150; ++i)
        many.genres.add ("G" + juce::String (i));
    const auto lines = linesOf (buildFileContextMenu ({ { 5, "/m/a.mid", "a.mid", {}, {}, 0 } }, many));
    // The search compares whole lines, so the submenu's two leading spaces and the id belong to
    // the text looked for.
    EXPECT_TRUE (lines.contains ("  299 G99"));
    EXPECT_FALSE (lines.contains ("  300 G100"));
    // The resolver gets the full count of 150 and must still keep 300 for Set Type, or choosing
    // that item would set a genre.
    EXPECT_EQ (resolveFileMenuResult (299, 1, 150).value, 99);
    EXPECT_EQ (resolveFileMenuResult (300, 1, 150).kind, Kind::setType);
}

} // namespace file_context_menu_test
