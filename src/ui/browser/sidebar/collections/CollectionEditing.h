#pragma once

// CollectionEditing: changing genres and smart collections. It owns the
// slots of the genre editor and of the smart-collection editor, each shown
// modal over the whole window by the overlays, and renames and deletes
// genres and smart collections from the collections list's menus and the
// Collections header, and pins folders to genres after asking how. Genre changes go through the processor's genre save,
// which rewrites the files' genre tags in the background; smart collections
// change in the processor's store, which is then saved. The file list's
// active collections, the pinned genres and the collections list follow
// each change, and the file list runs again. Message thread only.

#include "ui/browser/editor/WindowContext.h"

class GenreEditorPanel;
class SmartCollectionEditorModal;

#include <juce_gui_basics/juce_gui_basics.h>

class CollectionEditing
{
public:
    explicit CollectionEditing (WindowContext& context);
    ~CollectionEditing();

    // The genre editor over the window.
    /** Opens the genre editor with its Genre Wizard showing; nothing while
        the editor is already open. */
    void openGenreWizard();
    /** Opens the genre editor; a non-empty name selects the first genre of
        exactly that name. Nothing while the editor is already open. */
    void editCollection (const juce::String& genreName);
    /** The editor on its first genre: the Collections header's "Genres"
        button, or the By Genre row's chip when the header is too narrow. */
    void openGenreEditor() { editCollection ({}); }

    // The smart-collection editor over the window.
    /** Opens the editor on the smart collection with this id; an empty id
        takes the active smart collection; otherwise, or for an id that no
        longer exists, a new collection. Nothing while the editor is open. */
    void openSmartCollectionEditor (const juce::String& collectionId);
    /** After the smart-collection editor stored `savedId` (opened on
        `openedId`, empty for a new one): records the event, shows the new
        collection alone when it was created, lets an active entry follow a
        changed id or drops one whose collection is gone, then refreshes. */
    void saveSmartCollection (const juce::String& openedId, const juce::String& savedId, bool openedForNew);

    /** The window's size changed: the genre and smart-collection editors cover it. */
    void coverWindow();

    // Renaming and deleting from the collections list's menus.
    /** The rename dialog of a genre (empty id) or a smart collection; nothing
        while a text dialog is open. */
    void showCollectionRenameOverlay (const juce::String& id, const juce::String& currentName, bool genre);
    /** Renames the genre in the catalogue, in the active collections and,
        in the background, in the files' tags. */
    void renameGenreCollection (const juce::String& oldName, const juce::String& newName);
    /** Renames the stored smart collection; its id stays, so pins, tabs and
        the remembered choice keep finding it. Unknown ids do nothing. */
    void renameSmartCollection (const juce::String& id, const juce::String& newName);
    /** Asks before the genre goes; confirmed, deleteGenreCollection. */
    void confirmDeleteGenreCollection (const juce::String& genreName);
    /** Removes the genre from the catalogue and the active collections; the
        processor takes its tag off the files in the background. */
    void deleteGenreCollection (const juce::String& genreName);
    /** Asks before a stored smart collection goes; nothing for unknown or
        built-in ids or while a confirmation is open. */
    void confirmDeleteSmartCollection (const juce::String& id);
    /** Removes a stored, not built-in smart collection and its active entry. */
    void deleteSmartCollection (const juce::String& id);
    /** The Collections header's "-": the primary active smart collection. */
    void deletePrimarySmartCollection();

    // Pinning a folder to a genre (the folder tree's "Pin folder to Genre").
    /** Asks whether the genre should reclassify the library's files now or
        at the next scan or genre save, then adds the folder to the genre's
        pinned folders through the processor; Escape pins nothing. Nothing
        while the question is open already. */
    void askPinFolderToGenre (const juce::String& folderPath, const juce::String& genreName);
    class PinFolderToGenreOverlay* getPinFolderToGenreOverlay() const noexcept;

    class GenreEditorPanel* getGenreEditorPanel() const noexcept;
    class SmartCollectionEditorModal* getSmartCollectionEditor() const noexcept;

    // The open editors, null while closed. The overlays put the panel in
    // its slot (showOverlayInSlot) and take it out when it closes.
    std::unique_ptr<juce::Component> genreEditorSlot;
    std::unique_ptr<juce::Component> smartCollectionEditorSlot;
    std::unique_ptr<juce::Component> pinFolderToGenreSlot;

private:
    WindowContext& ctx;

    /** The panel shown over the whole window, modal, with its genres-changed
        hook; null when one is open already. */
    class GenreEditorPanel* showGenreEditor();

    JUCE_DECLARE_NON_COPYABLE (CollectionEditing)
};
