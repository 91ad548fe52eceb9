/*
 * Builds the context menu for a selection of files and translates the id chosen from it back into
 * an action. One entry gets the full single-file menu, several get a shorter set of batch items,
 * and none leaves the menu empty. Both directions share the ids in FileMenuIds and the same genre
 * clamp, so an item added on the building side also needs a branch in resolveFileMenuResult.
 * Nothing is stored between the two calls: the caller passes the file and genre counts again, and
 * they must match those the menu was built from.
 */
#include "ui/inspector/actions/FileContextMenu.h"

#include "analysis/roles/SongTypeList.h"
#include "ui/inspector/actions/TransposeActions.h"

namespace
{
// Genres past the id range are not offered: their ids would be Set Type's.
int offeredGenreCount (int genreCount)
{
    // With 120 genres this gives 299 - 200 + 1 = 100, so the last genre offered has id 299 and id
    // 300 stays with Set Type.
    return juce::jlimit (0, FileMenuIds::genreLast - FileMenuIds::genreFirst + 1, genreCount);
}

// Shared by both menus. With tick false, ticksFrom is not consulted and no genre is marked, which
// is how the menu for several files uses it.
juce::PopupMenu genreMenu (const FileMenuContext& context, const juce::String& ticksFrom, bool tick)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (context.lookAndFeel);
    // The id carries the position in context.genres, so that list must keep its order until the
    // chosen id has been resolved.
    for (int i = 0; i < offeredGenreCount (context.genres.size()); ++i)
        menu.addItem (FileMenuIds::genreFirst + i, context.genres[i], true,
                      tick && typeListContains (ticksFrom, context.genres[i]));
    menu.addSeparator();
    menu.addItem (FileMenuIds::clearGenre, TRANS ("Clear Genre"));
    return menu;
}

void addOneFileItems (juce::PopupMenu& menu, const FileMenuEntry& entry, const FileMenuContext& context)
{
    // Ids from 1 up count as library entries. Any other file gets only the file manager and
    // clipboard items, plus the two Galaxy items when the menu comes from there.
    const bool inLibrary = entry.libraryId >= 1;
    if (inLibrary)
    {
        juce::PopupMenu similar;
        similar.setLookAndFeel (context.lookAndFeel);
        // These literal ids are findSimilarCombined plus the search mode: 12 resolves to 12 - 10 =
        // 2, rhythm. "Combined" is shown last but keeps mode 0, so display order and mode order
        // differ.
        similar.addItem (11, TRANS ("By Melody"));
        similar.addItem (12, TRANS ("By Rhythm"));
        similar.addItem (13, TRANS ("By Chords"));
        similar.addItem (14, TRANS ("By Arpeggios"));
        similar.addItem (10, TRANS ("Combined"));
        menu.addSubMenu (TRANS ("Find Similar"), similar);
        menu.addItem (FileMenuIds::createRandomSet, TRANS ("Create Random Set"));
        menu.addSeparator();
        juce::PopupMenu stack;
        stack.setLookAndFeel (context.lookAndFeel);
        stack.addItem (FileMenuIds::splitTracksAutomatically, TRANS ("Split tracks automatically"));
        stack.addSeparator();
        // Stops at id 198 even if more rows exist, because 199 is Clear Genre. At most 99 rows
        // (100..198) can be offered.
        for (int i = 0; i < context.stackRows.size() && FileMenuIds::stackRowFirst + i <= FileMenuIds::stackRowLast; ++i)
            stack.addItem (FileMenuIds::stackRowFirst + i, context.stackRows[i]);
        menu.addSubMenu (TRANS ("Send to MidiStack"), stack);
        menu.addItem (FileMenuIds::sendRandomSetToStack, TRANS ("Send Random Set to MidiStack"));
        menu.addSeparator();
        menu.addItem (FileMenuIds::useAsChordFitReference, TRANS ("Use as ChordFit reference"));
        menu.addSeparator();
    }

    // The item stays visible but is greyed out when there is no path or the first file is not on
    // disk.
    menu.addItem (FileMenuIds::showInFileManager, TRANS ("Show in file manager"),
                  entry.path.isNotEmpty() && context.firstFileExists);
    menu.addItem (FileMenuIds::copyPath, TRANS ("Copy path to clipboard"));
    // Both branches use the goToFolder id with a different label. From the Galaxy the items appear
    // even for a file outside the library; otherwise the file must be in it.
    if (context.fromGalaxy)
    {
        menu.addItem (FileMenuIds::goToFolder, juce::translate ("Reveal in List View"));
        menu.addItem (FileMenuIds::findSimilarInGalaxy, juce::translate ("Find Similar in Galaxy"));
    }
    else if (inLibrary)
    {
        menu.addItem (FileMenuIds::goToFolder, juce::translate ("Go to Folder"));
    }
    // Everything below edits the file or its library data, so a file outside the library ends
    // here.
    if (! inLibrary)
        return;

    menu.addSeparator();
    menu.addItem (FileMenuIds::changeBpm, TRANS ("Change BPM..."));
    menu.addItem (FileMenuIds::changeKey, TRANS ("Change key..."));
    menu.addItem (FileMenuIds::renameFile, TRANS ("Rename File..."));
    menu.addItem (FileMenuIds::renameWithRules, TRANS ("Rename with rules..."));
    if (context.offersTransformedCopy)
        menu.addItem (FileMenuIds::saveTransformedCopy, TRANS ("Save Copy with Transformations"));
    menu.addItem (FileMenuIds::deleteFiles, TRANS ("Delete File..."));
    menu.addSeparator();
    menu.addItem (FileMenuIds::setType, TRANS ("Set Type..."));
    menu.addSubMenu (TRANS ("Set Genre"), genreMenu (context, entry.genreText, true));
    addTransposeMenu (menu, context.lookAndFeel);
}

void addSeveralFilesItems (juce::PopupMenu& menu, int count, const FileMenuContext& context)
{
    // The count is put in after translation, so the lookup key keeps its "%d" and one translation
    // serves every count.
    const auto n = juce::String (count);
    menu.addItem (FileMenuIds::changeBpm, TRANS ("Change BPM for %d files...").replace ("%d", n));
    menu.addItem (FileMenuIds::changeKey, TRANS ("Change key for %d files...").replace ("%d", n));
    menu.addItem (FileMenuIds::setType, TRANS ("Set Type for %d files...").replace ("%d", n));
    menu.addSubMenu (TRANS ("Set Genre for %d files").replace ("%d", n), genreMenu (context, {}, false));
    addTransposeMenu (menu, context.lookAndFeel);
    menu.addSeparator();
    menu.addItem (FileMenuIds::renameWithRules, TRANS ("Rename %d files...").replace ("%d", n));
    menu.addItem (FileMenuIds::deleteFiles, TRANS ("Delete %d files...").replace ("%d", n));
}
} // namespace

juce::PopupMenu buildFileContextMenu (const std::vector<FileMenuEntry>& entries, const FileMenuContext& context)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (context.lookAndFeel);
    if (entries.size() == 1)
        addOneFileItems (menu, entries.front(), context);
    else if (entries.size() > 1)
        addSeveralFilesItems (menu, (int) entries.size(), context);
    return menu;
}

// Ranges are tested before single ids, and each range yields its offset as the action's value. Id
// 203 with five genres becomes setGenre with value 3; with only two genres it falls through to the
// switch and gives none.
FileMenuAction resolveFileMenuResult (int itemId, int entryCount, int genreCount)
{
    using Kind = FileMenuAction::Kind;
    if (itemId <= 0 || entryCount <= 0)
        return {};
    // Transpose ids are defined along with their submenu in TransposeActions, so that lookup is
    // asked first. An id it claims never reaches the ranges below.
    if (auto type = transposeTypeOfMenuId (itemId))
        return { Kind::transpose, static_cast<int> (*type) };
    if (itemId >= FileMenuIds::findSimilarCombined && itemId <= FileMenuIds::findSimilarArpeggios)
        return { Kind::findSimilar, itemId - FileMenuIds::findSimilarCombined };
    // The row index is limited by the id range alone, as the number of rows is not passed in. Ids
    // 99 and 199 lie just outside this range and are handled in the switch.
    if (itemId >= FileMenuIds::stackRowFirst && itemId <= FileMenuIds::stackRowLast)
        return { Kind::sendToStackRow, itemId - FileMenuIds::stackRowFirst };
    if (itemId >= FileMenuIds::genreFirst && itemId < FileMenuIds::genreFirst + offeredGenreCount (genreCount))
        return { Kind::setGenre, itemId - FileMenuIds::genreFirst };

    switch (itemId)
    {
        case FileMenuIds::showInFileManager: return { Kind::showInFileManager };
        case FileMenuIds::copyPath: return { Kind::copyPath };
        case FileMenuIds::goToFolder: return { Kind::goToFolder };
        case FileMenuIds::findSimilarInGalaxy: return { Kind::findSimilarInGalaxy };
        case FileMenuIds::createRandomSet: return { Kind::createRandomSet };
        case FileMenuIds::useAsChordFitReference: return { Kind::useAsChordFitReference };
        case FileMenuIds::deleteFiles: return { Kind::deleteFiles };
        // Renaming to a typed name and splitting tracks are offered for one file only, so the
        // count is checked again here and a larger selection gives none.
        case FileMenuIds::renameFile: return entryCount == 1 ? FileMenuAction { Kind::renameFile } : FileMenuAction {};
        case FileMenuIds::splitTracksAutomatically:
            return entryCount == 1 ? FileMenuAction { Kind::splitTracksIntoStack } : FileMenuAction {};
        case FileMenuIds::sendRandomSetToStack: return { Kind::sendRandomSetToStack };
        case FileMenuIds::changeBpm: return { Kind::changeBpm };
        case FileMenuIds::changeKey: return { Kind::changeKey };
        case FileMenuIds::renameWithRules: return { Kind::renameWithRules };
        case FileMenuIds::saveTransformedCopy: return { Kind::saveTransformedCopy };
        case FileMenuIds::clearGenre: return { Kind::clearGenre };
        case FileMenuIds::setType: return { Kind::setType };
        default: return {};
    }
}
