#pragma once

// What the smart-collection editor knows, apart from its widgets: a working
// copy of every smart collection, the entry shown in the form, the form's
// values, whether they differ from what was last loaded or saved, the checks
// a save needs, saving, deleting and adding entries, the questions asked
// before unsaved edits are left, and the state of a "Test" count.
//
// Message thread only. The model never writes the settings itself: a save or
// a delete hands the whole working list to `persist`, and the id to show next
// time to `rememberLastId`; the window decides where they go.
//
// Ids. A new entry's id is made from its name (makeCollectionId) and follows
// the name until the entry has been written once; from then on the id stays,
// so pins, saved tabs and stored membership keep finding a renamed entry.
// Built-in entries and entries of neither group (older settings) never change
// their id.

#include "library/database/rules/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

/** The id for a new entry named `name`: the trimmed, lower-cased name with
    every run of characters other than letters and digits turned into one "_",
    "_" trimmed at both ends ("collection" when nothing is left), then
    "_user_defined"; "_2", "_3" ... when an entry of `list` other than the one
    at `skipIndex` (-1: none) already has that id. Letters are judged the same
    way whatever the process locale. */
juce::String makeCollectionId (const std::vector<FlexibleCollection>& list, const juce::String& name, int skipIndex);

class SmartCollectionEditorModel
{
public:
    /** The seven ids of the built-in collections, which are also the track
        types the form offers: bass, chord, drums, pad, melody, plucks,
        arpeggios. */
    static const juce::StringArray& builtInCollectionTypes();
    /** Characters a search term may not contain: " \ { } [ ] : , */
    static const juce::String& disallowedTermCharacters();
    static constexpr int maxSearchTerms = 20;
    static constexpr juce::uint32 defaultColour = 0xff78909c;

    static bool isBuiltInCollection (const FlexibleCollection& collection);
    static bool isUserDefinedCollection (const FlexibleCollection& collection);
    /** `text` without the disallowed characters (not trimmed). */
    static juce::String removeDisallowedTermCharacters (const juce::String& text);

    /** The values of the form. */
    struct Form
    {
        juce::String name;                  // as typed; trimmed when it becomes a collection
        juce::String icon;                  // as typed, never trimmed
        juce::uint32 colour = defaultColour;
        bool enabled = true;
        bool excludeDrums = false;
        bool useSearchTerms = true;
        bool searchTermsUseAnd = false;
        bool searchInFilePath = false;
        juce::StringArray aiTypes;
        juce::StringArray searchTerms;      // in entry order, as typed
        bool aiMode = false;                // the switch shows "Match these types"
    };

    /** `collections` is the store's content in id order (built-ins included);
        `lastId` the entry to show first (row 0 when empty or unknown). All
        given entries count as written. */
    SmartCollectionEditorModel (std::vector<FlexibleCollection> collections, const juce::String& lastId);

    // Where saves and deletes go; both may be empty (then nothing is written).
    std::function<void (const std::vector<FlexibleCollection>&)> persist;
    std::function<void (const juce::String&)> rememberLastId;
    /** After a save (the saved id) and a delete (empty). */
    std::function<void (const juce::String&)> onCollectionChanged;

    //==============================================================================
    // The working list and the selection
    const std::vector<FlexibleCollection>& getCollections() const noexcept { return collections; }
    int getNumRows() const noexcept { return (int) collections.size(); }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    /** "[icon] name" of a row; the row being edited reads as its form does
        (the name as typed), falling back to the stored name or icon while the
        form's is blank. Empty for a row outside the list. */
    juce::String rowText (int row) const;
    const FlexibleCollection* getSelectedCollection() const;
    /** Shows the first entry with this id; false when there is none. */
    bool selectById (const juce::String& id);

    enum class Answer { save, discard, cancel };

    /** Asks to show another row (-1 or a row outside the list: none). False
        when unsaved edits need the Save / Discard / Cancel question first;
        then answerPendingSelection finishes or drops the change. */
    bool requestSelect (int row);
    bool hasPendingSelection() const noexcept { return pendingRow != noPendingRow; }
    /** Save: saves (without leaving when the save fails), then selects.
        Discard: selects. Cancel: keeps the current row. True when the
        selection changed. */
    bool answerPendingSelection (Answer answer);

    //==============================================================================
    // The form
    const Form& getForm() const noexcept { return form; }
    void setForm (const Form& newForm);
    void setName (const juce::String& text);
    void setIcon (const juce::String& text);
    void setColour (juce::uint32 argb);
    void setEnabled (bool on);
    void setExcludeDrums (bool on);
    void setUseSearchTerms (bool on);
    void setSearchTermsUseAnd (bool on);
    void setSearchInFilePath (bool on);

    enum class TermAdded { added, ignoredEmpty, duplicate, tooMany };
    /** Cleans and trims the text, then adds it. After `duplicate` the term
        field is emptied, after `tooMany` the caller shows "Too Many Search
        Terms" (tooManyTermsTitle/Message) and keeps the field's text. */
    TermAdded addSearchTerm (const juce::String& text);
    static juce::String tooManyTermsTitle();
    static juce::String tooManyTermsMessage();
    /** False for an index outside the list. */
    bool removeSearchTerm (int index);

    // Track types ("AI types")
    bool isAiFilterActive() const;
    /** The selected entry is built in: its types are shown but locked. */
    bool areAiTypesLocked() const;
    /** Off empties the chosen types. Ignored while locked. */
    void setAiMode (bool matchTypes);
    /** Adds or removes the type; only while the filter is active and unlocked. */
    void toggleAiType (const juce::String& typeId);

    /** The form as a collection, with the id a save would give it. */
    FlexibleCollection formToCollection() const;
    /** Empty when the form can be saved; else one translated message per
        failed rule, in a fixed order. */
    juce::StringArray validateForm() const;
    /** Same name, icon, colour, switches, types and terms (ids and derived
        fields are not compared). */
    static bool sameRules (const FlexibleCollection& a, const FlexibleCollection& b);
    bool isDirty() const;

    //==============================================================================
    // Save, delete, add
    struct SaveResult
    {
        bool saved = false;
        juce::StringArray errors;           // the failed rules when not saved
        juce::String openedId;              // the entry's id before the save (empty when created)
        juce::String savedId;
        /** The entry is new to the store's users: no row was selected (the
            form became a new entry), or the entry was added in this editor
            and is saved from the form for the first time. */
        bool createdEntry = false;
    };
    /** Validates; with no row selected a valid form is added as a new entry
        and selected, so nothing the user typed is dropped. */
    SaveResult saveCollection();
    /** What the last save gave, also the one behind a Save answer to a
        question (its errors go into the "Validation Failed" dialog). */
    const SaveResult& getLastSaveResult() const noexcept { return lastSave; }

    bool canDelete() const;
    /** The translated confirmation text for the selected entry. */
    juce::String deleteQuestion() const;
    /** Removes the entry with this id (if still there), writes the list.
        False when nothing was removed. */
    bool deleteConfirmed (const juce::String& id);

    /** Appends "New Collection" and selects it. */
    void addNewCollection();
    bool isNewEntry() const noexcept { return isNew; }

    //==============================================================================
    // Closing
    /** True when closing must ask Save / Discard / Cancel first. */
    bool needsCloseQuestion() const { return isDirty(); }
    /** The answer to the question before unsaved edits are left (by "+ Add",
        another row or closing). Save: saves. Discard: nothing. Cancel: stays.
        True when the form may be left; after a failed save
        getLastSaveResult() holds the failed rules. */
    bool answerLeaveQuestion (Answer answer);
    /** Save: saves and closes when it worked. Discard: closes. Cancel: stays.
        True when the editor may close (then the last id is remembered). */
    bool answerCloseQuestion (Answer answer);
    /** Remembers the selected entry's id; call when the editor closes. */
    void closing();

    //==============================================================================
    // The "Test" count
    /** Empty and the test started when the form is valid and no test is
        running; else the failed rules (or nothing, when one is running).
        `testedCollection` receives the rules to count. */
    bool startTest (FlexibleCollection& testedCollection, juce::StringArray& errors);
    bool isTestRunning() const noexcept { return testRunning; }
    /** The count came back. False (and the shown result kept) when the
        library had no file: the caller says so. */
    bool testFinished (int matching, int total, const FlexibleCollection& counted);
    bool hasTestResult() const noexcept { return testResultShown; }
    int getTestMatching() const noexcept { return testMatching; }
    int getTestTotal() const noexcept { return testTotal; }
    /** "1 / 3 (33.3%)". */
    juce::String testResultText() const;
    /** "(outdated - re-test)", translated. */
    static juce::String testOutdatedText();
    bool isTestOutdated() const noexcept { return testOutdated; }
    /** Compares the form with the counted rules; true when the outdated flag
        changed (the caller repaints). */
    bool refreshTestOutdated();

private:
    void loadIntoForm (int row);
    void resetForm();
    void writeList();
    juce::String idForSelected (const juce::String& trimmedName) const;

    std::vector<FlexibleCollection> collections;
    std::set<juce::String> writtenIds;
    std::set<juce::String> addedIds;        // added here and not yet saved from the form
    int selectedIndex = -1;
    static constexpr int noPendingRow = -2;
    int pendingRow = noPendingRow;
    FlexibleCollection storedCopy;
    bool isNew = false;
    int userDefinedCount = 0;
    juce::String currentId;
    Form form;

    SaveResult lastSave;

    bool testRunning = false;
    bool testResultShown = false;
    int testMatching = 0;
    int testTotal = 0;
    FlexibleCollection testedRules;
    bool testOutdated = false;
};
