#pragma once

// The right-click menu of one or several files: its items and their ids, and
// what a chosen id asks for. The window builds the menu fresh on every
// right-click from what it knows of the files and hands the answer to
// resolveFileMenuResult; the actions themselves are the window's.
// Message thread.

#include "ui/inspector/actions/overlays/FileActionEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

/** One file the menu acts on, in selection order. */
using FileMenuEntry = FileActionEntry;

namespace FileMenuIds
{
enum : int
{
    showInFileManager = 1,
    copyPath = 2,
    goToFolder = 3,             // "Reveal in List View" when the menu comes from the Galaxy map
    findSimilarInGalaxy = 4,
    findSimilarCombined = 10,   // 10..14: combined, melody, rhythm, chords, arpeggios
    findSimilarArpeggios = 14,
    useAsChordFitReference = 20,
    createRandomSet = 30,
    deleteFiles = 40,
    renameFile = 41,
    changeBpm = 42,
    changeKey = 43,
    renameWithRules = 44,
    saveTransformedCopy = 45,
    sendRandomSetToStack = 61,
    splitTracksAutomatically = 99,
    stackRowFirst = 100,        // 100 + row index, up to 198
    stackRowLast = 198,
    clearGenre = 199,
    genreFirst = 200,           // 200 + index of the offered genre, up to 299
    genreLast = 299,
    setType = 300
};
}

/** What the window knows when it opens the menu. */
struct FileMenuContext
{
    /** The first file exists on disk and is not a folder. */
    bool firstFileExists = false;
    /** The first file's transforms change its notes (one file only). */
    bool offersTransformedCopy = false;
    /** The enabled genres in the genre manager's order. */
    juce::StringArray genres;
    /** The MidiStack rows' labels, offered in "Send to MidiStack" after
        "Split tracks automatically". */
    juce::StringArray stackRows;
    /** The menu is opened from the Galaxy map: it offers the file's place in
        the list and its neighbours on the map. */
    bool fromGalaxy = false;
    juce::LookAndFeel* lookAndFeel = nullptr;
};

/** The menu for the entries; empty entries give an empty menu. */
juce::PopupMenu buildFileContextMenu (const std::vector<FileMenuEntry>& entries, const FileMenuContext& context);

/** What a chosen item asks for. */
struct FileMenuAction
{
    enum class Kind
    {
        none,
        showInFileManager,
        copyPath,
        goToFolder,
        findSimilarInGalaxy,
        findSimilar,      // value: mode 0 combined, 1 melody, 2 rhythm, 3 chords, 4 arpeggios
        createRandomSet,
        useAsChordFitReference,
        deleteFiles,
        renameFile,
        changeBpm,
        changeKey,
        renameWithRules,
        saveTransformedCopy,
        sendToStackRow,   // value: row index
        splitTracksIntoStack,
        sendRandomSetToStack,
        clearGenre,
        setGenre,         // value: index into the offered genres
        setType,
        transpose         // value: transpose type 0..5
    };
    Kind kind = Kind::none;
    int value = 0;
};

/** The action of an item id for `entryCount` files and `genreCount` offered
    genres; none for 0, an unknown id, or an id that needs exactly one file
    when there are several. */
FileMenuAction resolveFileMenuResult (int itemId, int entryCount, int genreCount);
