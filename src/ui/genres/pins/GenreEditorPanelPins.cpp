// The Folders tab: pinning folders to the selected genre by typing or
// choosing them, removing them with their chips, and the matching-folders
// preview below the tabs.

#include "ui/genres/editor/GenreEditorPanel.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "platform/XdgFolders.h"
#include "ui/genres/pins/GenrePinRules.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace
{
// The last folder chosen with Browse..., shared by every editor panel of the
// process (message thread only).
juce::String& lastPinBrowseFolder()
{
    // Empty until a folder is taken from the chooser. The reference lets callers read and assign
    // the same string.
    static juce::String folder;
    return folder;
}
} // namespace

// Typed and chosen folders both end here. checkPinFolder decides; this method gathers what it
// needs and carries out its outcome on the selected genre.
void GenreEditorPanel::validatePinFolder (const juce::String& pathText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;

    juce::StringArray libraryFolders;
    // Disabled library folders are left out, so a folder held by a disabled one alone is refused.
    // File counts are skipped because the check needs paths only.
    for (const auto& folder : processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped))
        if (folder.enabled)
            libraryFolders.add (folder.folderPath);

    auto& genre = genres[(size_t) selectedIndex];
    const auto check = checkPinFolder (pathText, libraryFolders, genre.pinnedFolders);
    switch (check.outcome)
    {
        case PinFolderCheck::Outcome::nothing:
            return;
        case PinFolderCheck::Outcome::refused:
            showMessageDialog (this, check.title, check.message);
            return;
        case PinFolderCheck::Outcome::pin:
            // Pin the path from the check, not the text passed in. With the library folder
            // "/data/MIDI", the text "/data/MIDI/./House/" is pinned as "/data/MIDI/House", which
            // is how the library's paths start.
            genre.pinnedFolders.add (check.folderPath);
            rebuildPinnedFolderChips();
            // Comes after the add: the preview compares the genre with its saved copy to choose
            // its heading.
            updateMatchingFolders();
            markDirty();
            return;
    }
}

void GenreEditorPanel::addPinnedFolderFromField()
{
    const auto text = folderField.getText().trim();
    if (text.isEmpty())
        return;
    validatePinFolder (text);
    // The field is cleared whatever the outcome was, also after a refusal.
    folderField.clear();
}

// Returns as soon as the dialog is launched; the chosen folder arrives later in the callback.
void GenreEditorPanel::browseForPinFolder()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::File last (lastPinBrowseFolder().isNotEmpty() ? lastPinBrowseFolder() : juce::String ("/"));
    // The "/" above merely gives juce::File an absolute path while nothing is remembered. It is
    // not used as the start: an empty memory, or a remembered folder that is gone, leads to the
    // music folder.
    const auto start = lastPinBrowseFolder().isNotEmpty() && last.isDirectory() ? last
                                                                                  : corvane::platform::XdgFolders::musicFolder();

    // Held as a member because launchAsync returns at once and the chooser must outlive this call.
    pinFolderChooser = std::make_unique<juce::FileChooser> (TRANS ("Select folder to pin to this genre"), start);
    pinFolderChooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [panel = juce::Component::SafePointer<GenreEditorPanel> (this), flag = destroyedFlag] (const juce::FileChooser& chooser)
        {
            // The flag is captured by copy, so the callback can test it without reaching into the
            // panel.
            if (panel == nullptr || flag->load())
                return;
            const auto chosen = chooser.getResult();
            // A cancelled dialog gives an empty file.
            if (chosen.getFullPathName().isEmpty() || ! chosen.isDirectory())
                return;
            // Remembered before the check, so a refused folder is still where the next dialog
            // starts.
            lastPinBrowseFolder() = chosen.getFullPathName();
            panel->validatePinFolder (chosen.getFullPathName());
        });
}

// The index is a position in the selected genre's pins; one out of range changes nothing.
void GenreEditorPanel::removePinnedFolder (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    auto& pinned = genres[(size_t) selectedIndex].pinnedFolders;
    if (! juce::isPositiveAndBelow (index, pinned.size()))
        return;

    pinned.remove (index);
    rebuildPinnedFolderChips();
    updateMatchingFolders();
    markDirty();
}

// Builds all chips anew because each one remembers its position: removing pin 0 of three turns
// pins 1 and 2 into 0 and 1. It destroys the old chips, so it must not run inside a chip's own
// callback.
void GenreEditorPanel::rebuildPinnedFolderChips()
{
    JUCE_ASSERT_MESSAGE_THREAD
    pinnedChips.clear();
    if (juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
    {
        const auto& pinned = genres[(size_t) selectedIndex].pinnedFolders;
        for (int i = 0; i < pinned.size(); ++i)
        {
            auto chip = std::make_unique<GenrePinnedFolderChip>();
            chip->folderPath = pinned[i];
            // The chip calls this from its own mouseDown: remove it (and its
            // siblings) only after that has returned. By then another press
            // or another genre may have moved the pins, so the folder goes
            // only if it is still where the chip showed it.
            chip->onRemove = [panel = juce::Component::SafePointer<GenreEditorPanel> (this), i,
                              genreIndex = selectedIndex, genreName = genres[(size_t) selectedIndex].name,
                              folder = pinned[i]]
            {
                juce::MessageManager::callAsync (
                    [panel, i, genreIndex, genreName, folder]
                    {
                        if (panel == nullptr || panel->selectedIndex != genreIndex
                            || ! juce::isPositiveAndBelow (genreIndex, (int) panel->genres.size()))
                            return;
                        const auto& genre = panel->genres[(size_t) genreIndex];
                        // With pins A and B, two quick presses on A queue two messages. The first
                        // removes A; the second finds B at position 0 and does nothing. Past the
                        // end, StringArray gives an empty string, so the index needs no test of
                        // its own.
                        if (genre.name == genreName && genre.pinnedFolders[i] == folder)
                            panel->removePinnedFolder (i);
                    });
            };
            pinnedChipContainer.addAndMakeVisible (*chip);
            pinnedChips.push_back (std::move (chip));
        }
    }
    // Runs without a selection too, when the chips have just been cleared.
    updateLayout();
}

bool GenreEditorPanel::isSelectedGenreModified() const
{
    return juce::isPositiveAndBelow (selectedIndex, (int) genres.size())
           && isGenreModified (genres[(size_t) selectedIndex], savedGenres);
}

// The counts come from the library, not from the edits in the form. While the genre differs from
// its saved copy or a rewrite is pending, the label therefore says they are from the last saved
// scan.
void GenreEditorPanel::updateMatchingFolders()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool hasSelection = juce::isPositiveAndBelow (selectedIndex, (int) genres.size());
    auto& library = processor.library();
    // countFilesUnderPath runs once per pin, getGenreFolderBreakdown only if genreFileCounts holds
    // a count above zero for the genre's name.
    const auto content = buildMatchingFolders (
        hasSelection ? &genres[(size_t) selectedIndex] : nullptr, rewritePending || isSelectedGenreModified(),
        genreFileCounts, [&library] (const juce::String& folder) { return library.countFilesUnderPath (folder); },
        [&library] (const juce::String& genre) { return library.getGenreFolderBreakdown (genre); });

    matchingLabel.setText (content.lastSavedScan ? TRANS ("Matching folders (last saved scan):")
                                                 : TRANS ("Matching folders:"),
                           juce::dontSendNotification);
    preview.rows = content.rows;
    preview.emptyText = content.emptyText;
    preview.repaint();
    if (hasSelection)
        updateLayout();
}
