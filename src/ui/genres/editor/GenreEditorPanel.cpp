// The genre editor's working copy: selection and form, add and delete, the
// checks and the save through the processor, and closing.
//
// The name field and the Enabled toggle reach the selected genre only when
// the form is committed (before the selection moves, before an add, Test,
// Save and the folder scans); keywords, pins and the colour go into the genre
// the moment they change. `dirty` follows every edit and only a save that
// passed the checks clears it; the Save button is enabled exactly while it is
// set, except while it reads "Saved".
#include "ui/genres/editor/GenreEditorPanel.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/genres/editor/GenreEditorRules.h"
#include "ui/genres/suggestions/GenreSuggestions.h"
#include "ui/genres/test/GenreTestCount.h"
#include "ui/genres/wizard/GenreWizardPanel.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

// Edits a copy of the genre list and hands it over whole on save. The list selection drives the
// form: selectedRowsChanged writes the form back to the genre being left, then loads the new one.
// So selectedIndex must name the genre the form shows, and it is set to -1 before the list learns
// of an added or removed row. A save has two steps: saveGenres resets the editing state at once,
// and onSaveCompleted reads the counts again when the library reports back. Dialog, save and chip
// callbacks run later and first check that the panel still exists.
GenreEditorPanel::GenreEditorPanel (GenreManager& catalogue, CorvaneMasterProcessor& owner)
    : genreManager (catalogue), processor (owner)
{
    createWizard();
    createSuggestions();
    createChildren();
    setWantsKeyboardFocus (true);

    genres = genreManager.getGenres();
    // The baseline must be set before the counts are read: refreshGenreCounts walks it to add the
    // zero entries.
    savedGenres = genres;
    refreshGenreCounts();
    genreList.updateContent();
    // Selecting a row loads the form through selectedRowsChanged; an empty list gives no such
    // call, so the empty form is loaded directly.
    if (! genres.empty())
        genreList.selectRow (0);
    else
        loadSelectedGenreIntoForm();
}

GenreEditorPanel::~GenreEditorPanel()
{
    // The flag and the counters come before the join: jobs are told to stop before they are waited
    // for, and a result already posted no longer counts as current.
    destroyedFlag->store (true);
    ++*suggestionsGeneration;
    ++*wizardGeneration;
    ++*testGeneration;
    jobThreads.joinAll();
}

void GenreEditorPanel::openWizard()
{
    // Unlike toggleGenreWizard, this never hides a wizard that already shows.
    if (! wizardVisible)
        startWizardScan();
}

void GenreEditorPanel::selectGenreByName (const juce::String& name)
{
    for (size_t i = 0; i < genres.size(); ++i)
        if (genres[i].name == name)
        {
            // This runs selectedRowsChanged, so a name still waiting in the form is committed to
            // the genre being left.
            genreList.selectRow ((int) i);
            return;
        }
}

bool GenreEditorPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape closes; with a modifier held it is left unhandled.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! mods.isCommandDown())
    {
        confirmDiscardChanges();
        return true;
    }
    // A field's Return has run its own action; it goes no further.
    return key.getKeyCode() == juce::KeyPress::returnKey;
}

int GenreEditorPanel::getNumRows()
{
    // Rows come from the working copy, unsaved genres included, so a change in its length needs
    // genreList.updateContent().
    return (int) genres.size();
}

void GenreEditorPanel::selectedRowsChanged (int)
{
    // selectedIndex still names the row being left, so the form goes back to the right genre.
    // After an add or a delete it is -1 and nothing is written.
    if (juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        commitFormToSelectedGenre();
    selectedIndex = genreList.getSelectedRow();
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        selectedIndex = -1;
    loadSelectedGenreIntoForm();
}

//==============================================================================
void GenreEditorPanel::commitFormToSelectedGenre()
{
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    auto& genre = genres[(size_t) selectedIndex];
    // Outer spaces are dropped here, so " House " is stored as "House".
    genre.name = nameField.getText().trim();
    genre.enabled = enabledToggle.getToggleState();
}

void GenreEditorPanel::loadSelectedGenreIntoForm()
{
    // While this is set, setSelectedColor only marks the swatch. Without it, merely showing a
    // genre would mark the copy as changed. The setter restores the old value on leaving.
    const juce::ScopedValueSetter<bool> loading (loadingForm, true);
    if (juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
    {
        const auto& genre = genres[(size_t) selectedIndex];
        nameField.setText (genre.name, false);
        enabledToggle.setOn (genre.enabled, false);
        setSelectedColor (genre.color);
        rebuildKeywordChips();
        rebuildPinnedFolderChips();
        updateMatchingFolders();
        showAllSuggestions = false;
        if (! suggestions.empty())
        {
            refreshSuggestionMatches();
            if (suggestionsPanel != nullptr)
                suggestionsPanel->repaint();
        }
    }
    else
    {
        // With no genre selected the form shows defaults; they can't reach a genre, because the
        // commit returns early without a selection.
        nameField.setText ({}, false);
        enabledToggle.setOn (true, false);
        for (auto& swatch : colourSwatches)
            swatch->selected = false;
        keywordChipContainer.removeAllChildren();
        keywordChips.clear();
        pinnedChipContainer.removeAllChildren();
        pinnedChips.clear();
        preview.rows.clear();
        preview.emptyText.clear();
        preview.repaint();
    }
    updateLayout();
}

void GenreEditorPanel::refreshGenreCounts()
{
    genreFileCounts.clear();
    for (const auto& [value, count] : processor.library().getGenreCounts())
        genreFileCounts[value] = (int) count;
    // A saved genre without files gets an explicit 0, while one added since the last save gets no
    // entry from this loop.
    for (const auto& genre : savedGenres)
        if (genre.name.isNotEmpty() && genreFileCounts.count (genre.name) == 0)
            genreFileCounts[genre.name] = 0;
}

void GenreEditorPanel::markDirty()
{
    dirty = true;
    // While "Saved" shows, the button stays disabled; flashSavedLabel enables it from `dirty` when
    // the label ends.
    if (! savedLabelShowing)
        saveButton.setEnabled (true);
}

//==============================================================================
void GenreEditorPanel::addGenre()
{
    // Committing first lets a name just typed count when the unique name is chosen.
    commitFormToSelectedGenre();
    GenreManager::Genre genre;
    genre.name = GenreEditorRules::makeUniqueGenreName (genres, juce::Time::currentTimeMillis());
    const auto& palette = genreColorPalette();
    // The colours repeat in palette order: with 12 genres present, 12 % 12 is 0 and the next one
    // gets the first colour again.
    genre.color = palette[genres.size() % palette.size()];
    genre.enabled = true;
    genres.push_back (genre);
    markDirty();

    selectedIndex = -1;
    genreList.updateContent();
    genreList.selectRow ((int) genres.size() - 1);
    // A component can take the keyboard focus only while it is showing. Selecting the text lets
    // typing replace the generated name.
    if (nameField.isShowing())
        nameField.grabKeyboardFocus();
    nameField.selectAll();
    updateMatchingFolders();
}

void GenreEditorPanel::confirmDeleteGenre()
{
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    const auto name = genres[(size_t) selectedIndex].name;
    const auto found = genreFileCounts.find (name);
    // A name without an entry, such as that of a genre just added, counts as 0 files.
    const auto count = found != genreFileCounts.end() ? found->second : 0;
    // The dialog answers later; the pointer turns null if the panel has been deleted by then.
    juce::Component::SafePointer<GenreEditorPanel> safe (this);
    showConfirmDialog (this, TRANS ("Delete Genre"), GenreEditorRules::deleteGenreMessage (name, count),
                       TRANS ("Delete"), TRANS ("Cancel"), [safe, name] (bool confirmed) {
                           if (confirmed && safe != nullptr)
                               safe->removeSelectedGenre (name);
                       });
}

void GenreEditorPanel::removeSelectedGenre (const juce::String& capturedName)
{
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    const auto removed = selectedIndex;
    genres.erase (genres.begin() + removed);
    // The name is recorded whether or not the genre was ever saved; the next save passes the list
    // on and empties it.
    deletedGenreNames.push_back (capturedName);
    markDirty();

    selectedIndex = -1;  // the removed genre takes no commit
    genreList.updateContent();
    const auto next = GenreEditorRules::selectionAfterDelete (removed, (int) genres.size());
    if (next >= 0)
    {
        // The next row can have the number of the one removed, as when row 1 goes and its follower
        // moves up to row 1. Selecting a row that is already selected brings no callback, so the
        // selection is cleared first.
        genreList.deselectAllRows();
        genreList.selectRow (next);
    }
    else
    {
        genreList.deselectAllRows();
        selectedIndex = -1;
        // No callback comes if the list had no selection left to clear, so the form is emptied
        // directly.
        loadSelectedGenreIntoForm();
    }
}

//==============================================================================
bool GenreEditorPanel::saveGenres()
{
    // The form is committed before the check, so validation sees the name as typed.
    commitFormToSelectedGenre();
    if (const auto problem = GenreEditorRules::validateGenres (genres); problem.isNotEmpty())
    {
        // Nothing has been handed over at this point and `dirty` stays set, so the edits remain
        // and the panel stays open.
        showMessageDialog (this, TRANS ("Validation Error"), problem);
        return false;
    }

    juce::Component::SafePointer<GenreEditorPanel> safe (this);
    // Despite its name, `alive` holds the destroyed flag: true means the panel is going away. The
    // callback shares ownership of it, so it can be read after the panel is gone.
    const auto alive = destroyedFlag;
    processor.library().saveGenresFromEditor (genres, savedGenres, deletedGenreNames, [safe, alive] {
        if (! alive->load() && safe != nullptr)
            safe->onSaveCompleted();
    });

    // This compares with the previous baseline, so it must run before savedGenres is replaced
    // below.
    const auto created = GenreEditorRules::createdGenreNames (genres, savedGenres);
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "genre.save", "Saved genres from editor",
                             { "genres", "deleted", "created" },
                             { juce::String ((int) genres.size()), juce::String ((int) deletedGenreNames.size()),
                               juce::String (created.size()) });
    for (const auto& name : created)
        CorvaneActivity::record (CorvaneActivity::Category::Collection, "genre.create", "Created new genre", { "name" },
                                 { name });

    deletedGenreNames.clear();
    dirty = false;
    savedOnce = true;
    savedGenres = genres;
    rewritePending = true;
    if (onGenresSaved)
        onGenresSaved();
    // The counts follow the new baseline, so genres created by this save now get their zero entry.
    refreshGenreCounts();
    genreList.updateContent();
    genreList.repaint();
    updateMatchingFolders();
    flashSavedLabel();
    CorvaneLog::log ("Genre definitions saved: " + juce::String ((int) genres.size()) + " genres");
    return true;
}

void GenreEditorPanel::flashSavedLabel()
{
    savedLabelShowing = true;
    saveButton.setButtonText (TRANS ("Saved"));
    saveButton.setEnabled (false);
    // An edit made 500 ms into the label sets `dirty` but leaves the button disabled; at 1500 ms
    // this enables it.
    savedLabelEnds.callAfter (1500, [this] {
        savedLabelShowing = false;
        saveButton.setButtonText (TRANS ("Save"));
        saveButton.setEnabled (dirty);
    });
}

void GenreEditorPanel::onSaveCompleted()
{
    // The counts are read again, as they may have changed since saveGenres read them.
    rewritePending = false;
    refreshGenreCounts();
    genreList.repaint();
    updateMatchingFolders();
}

void GenreEditorPanel::closePanel()
{
    if (onClose)
        onClose();
    exitModalState (0);
}

void GenreEditorPanel::confirmDiscardChanges()
{
    if (! dirty)
    {
        closePanel();
        return;
    }
    juce::Component::SafePointer<GenreEditorPanel> safe (this);
    showThreeButtonDialog (this, TRANS ("Unsaved Changes"), TRANS ("You have unsaved changes. Save before closing?"),
                           TRANS ("Save"), TRANS ("Discard"), TRANS ("Cancel"), [safe] (int result) {
                               if (safe == nullptr)
                                   return;
                               // 1 is Save and 2 is Discard; with any other result the panel stays
                               // open. A save that fails validation also keeps it open, with the
                               // message showing.
                               if (result == 1)
                               {
                                   if (safe->saveGenres())
                                       safe->closePanel();
                               }
                               else if (result == 2)
                               {
                                   safe->closePanel();
                               }
                           });
}

void GenreEditorPanel::toggleGenreWizard()
{
    if (! wizardVisible)
    {
        // wizardVisible is not set here; this function changes it only when hiding the wizard.
        startWizardScan();
        return;
    }
    wizardVisible = false;
    wizardButton.setAccent (false);
    updateLayout();
}

//==============================================================================
void GenreEditorPanel::setSelectedColor (juce::uint32 colour)
{
    // A change made by the user goes into the genre at once; during a form load only the swatches
    // below follow.
    if (! loadingForm && juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
    {
        genres[(size_t) selectedIndex].color = colour;
        markDirty();
    }
    for (auto& swatch : colourSwatches)
    {
        swatch->selected = swatch->colour == colour;
        swatch->repaint();
    }
    genreList.repaint();
}

void GenreEditorPanel::addKeywordFromField()
{
    const auto text = keywordField.getText().trim();
    // Text made only of spaces adds nothing, and without a selection the field keeps its text.
    if (text.isEmpty() || ! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    genres[(size_t) selectedIndex].keywords.add (text);
    keywordField.clear();
    rebuildKeywordChips();
    markDirty();
    updateMatchingFolders();
}

void GenreEditorPanel::removeKeyword (int index)
{
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;
    auto& keywords = genres[(size_t) selectedIndex].keywords;
    // Chip clicks arrive delayed, so the index is checked against the list as it is now.
    if (! juce::isPositiveAndBelow (index, keywords.size()))
        return;
    keywords.remove (index);
    rebuildKeywordChips();
    markDirty();
    updateMatchingFolders();
}

void GenreEditorPanel::rebuildKeywordChips()
{
    // The container only refers to its children; the vector owns the chips, and clearing it
    // deletes them.
    keywordChipContainer.removeAllChildren();
    keywordChips.clear();
    if (juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
    {
        const auto& keywords = genres[(size_t) selectedIndex].keywords;
        for (int i = 0; i < keywords.size(); ++i)
        {
            auto chip = std::make_unique<GenreKeywordChip>();
            chip->keyword = keywords[i];
            // The chip calls this from its own mouseDown, and removing the
            // keyword rebuilds (deletes) every chip: act once that has
            // returned, and only if the keyword is still where the chip showed it.
            chip->onRemove = [panel = juce::Component::SafePointer<GenreEditorPanel> (this), i,
                              genreIndex = selectedIndex, genreName = genres[(size_t) selectedIndex].name,
                              keyword = keywords[i]]
            {
                juce::MessageManager::callAsync ([panel, i, genreIndex, genreName, keyword] {
                    if (panel == nullptr || panel->selectedIndex != genreIndex
                        || ! juce::isPositiveAndBelow (genreIndex, (int) panel->genres.size()))
                        return;
                    const auto& genre = panel->genres[(size_t) genreIndex];
                    // After two quick clicks on chip 0 of "kick, snare", the first removes "kick";
                    // the second finds "snare" at 0 and does nothing. An index past the end reads
                    // as an empty string.
                    if (genre.name == genreName && genre.keywords[i] == keyword)
                        panel->removeKeyword (i);
                });
            };
            keywordChipContainer.addAndMakeVisible (*chip);
            keywordChips.push_back (std::move (chip));
        }
    }
    updateLayout();
}

void GenreEditorPanel::setActiveTab (int tab)
{
    // Any value other than 1 selects the keywords tab.
    activeTab = tab == 1 ? 1 : 0;
    keywordsTab.setAccent (activeTab == 0);
    foldersTab.setAccent (activeTab == 1);
    updateLayout();
}

const std::vector<juce::uint32>& genreColorPalette()
{
    // addGenre takes a remainder by the size, so the list must not be empty, and its order decides
    // which colour a new genre gets.
    static const std::vector<juce::uint32> palette { 0xffe91e63, 0xff9c27b0, 0xff42a5f5, 0xffef5350, 0xff66bb6a, 0xffffca28,
                                                     0xffff7043, 0xff78909c, 0xff26c6da, 0xff8d6e63, 0xffab47bc, 0xffffa726 };
    return palette;
}
