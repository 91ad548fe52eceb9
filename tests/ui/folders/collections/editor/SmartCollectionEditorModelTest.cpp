// The smart-collection editor without its widgets: the form's checks, the
// term list, ids of new entries, saving, deleting and adding, the questions
// before unsaved edits are left, and the state of a "Test" count.

#include "ui/folders/collections/editor/SmartCollectionEditorModel.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
using EditorModel = SmartCollectionEditorModel;

// Passes the form's checks as it is: a name, a one-character icon and one term.
FlexibleCollection smartEntry (const juce::String& id, const juce::String& name, juce::StringArray terms = { "jazz" })
{
    FlexibleCollection c;
    c.id = id;
    c.name = name;
    c.icon = "J";
    c.search_terms = std::move (terms);
    return c;
}

// Has no "_user_defined" ending and no terms, so its AI type is the one active matcher.
FlexibleCollection builtInEntry (const juce::String& id)
{
    auto c = smartEntry (id, id, {});
    c.ai_classification_types = { id.toLowerCase() };
    return c;
}

/** A model over a small store that records what it writes. */
struct RecordingEditor
{
    // The hooks are set after the model is built, so they record what happens from then on. They
    // capture this object, so it must stay where it was created and not be copied or moved.
    explicit RecordingEditor (std::vector<FlexibleCollection> list, const juce::String& lastId = {})
        : model (std::move (list), lastId)
    {
        model.persist = [this] (const std::vector<FlexibleCollection>& l) { written.push_back (l); };
        model.rememberLastId = [this] (const juce::String& id) { lastIds.add (id); };
        model.onCollectionChanged = [this] (const juce::String& id) { changed.add (id); };
    }

    // Joins the ids of one write in stored order. With at(), a write that did not happen throws
    // and fails the test instead of reading past the end.
    juce::StringArray writtenIds (size_t write) const
    {
        juce::StringArray ids;
        for (auto& c : written.at (write))
            ids.add (c.id);
        return ids;
    }

    EditorModel model;
    // One element per write, each holding the complete list.
    std::vector<std::vector<FlexibleCollection>> written;
    juce::StringArray lastIds, changed;
};

// Rows 0 and 1 are built in and row 2 is the user's own, so the first added entry becomes row 3
// and gets number 2.
std::vector<FlexibleCollection> smartStore()
{
    return { builtInEntry ("bass"), builtInEntry ("drums"), smartEntry ("jazz_keys_user_defined", "Jazz Keys") };
}
} // namespace

TEST (SmartCollectionEditorModel, TheFormChecksListEveryFailedRuleInOrder)
{
    const juce::String iconRule ("Icon must be exactly one character");
    const juce::String matcherRule ("Collection must have at least one active matcher (search terms or AI type)");
    juce::StringArray twentyFive;
    for (int i = 0; i < 25; ++i)
        twentyFive.add ("t" + juce::String (i));

    struct Case
    {
        const char* what;
        juce::String name, icon;
        juce::StringArray terms;
        bool useTerms;
        juce::StringArray aiTypes;
        juce::StringArray expected;
    };
    // Length counts characters and not bytes: the accented letter is two bytes and the emoji four,
    // yet both pass. Spaces are not trimmed from an icon, so "K " is too long while a single space
    // is valid. A name of spaces alone counts as empty.
    const std::vector<Case> cases {
        { "valid", "Keys", "K", { "piano" }, true, {}, {} },
        { "two letters", "Keys", "Ke", { "piano" }, true, {}, { iconRule } },
        { "letter and space", "Keys", "K ", { "piano" }, true, {}, { iconRule } },
        { "empty icon", "Keys", "", { "piano" }, true, {}, { iconRule } },
        { "accented letter", "Keys", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), { "piano" }, true, {}, {} },
        { "one emoji", "Keys", juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9")), { "piano" }, true, {}, {} },
        { "a space", "Keys", " ", { "piano" }, true, {}, {} },
        { "terms switched off", "Keys", "K", { "piano" }, false, {}, { matcherRule } },
        { "a type alone", "Keys", "K", {}, true, { "pad" }, {} },
        { "loaded with 25 terms", "Keys", "K", twentyFive, true, {}, { "Maximum 20 search terms allowed" } },
        { "everything wrong", "   ", "", {}, true, {},
          { "Display name cannot be empty", iconRule, matcherRule } },
    };
    for (const auto& c : cases)
    {
        EditorModel model ({}, {});
        EditorModel::Form form;
        form.name = c.name;
        form.icon = c.icon;
        form.searchTerms = c.terms;
        form.useSearchTerms = c.useTerms;
        form.aiTypes = c.aiTypes;
        // Set for every case, so a listed type counts as an active matcher. The case with a type
        // and no terms depends on it.
        form.aiMode = true;
        // Sets the form in one step and so gets round the limit in addSearchTerm. That is how a
        // stored collection with 25 terms can reach the check.
        model.setForm (form);
        EXPECT_EQ (model.validateForm(), c.expected) << c.what;
    }
}

TEST (SmartCollectionEditorModel, TermsAreCleanedUniqueAndAtMostTwenty)
{
    EditorModel model ({}, {});
    // Outer spaces, the quote and both braces are removed, which leaves "piano".
    EXPECT_EQ (model.addSearchTerm ("  pi\"an{o}  "), EditorModel::TermAdded::added);
    // The comparison ignores case, so this matches the cleaned term above.
    EXPECT_EQ (model.addSearchTerm ("PIANO"), EditorModel::TermAdded::duplicate);
    // Nothing is left after cleaning, which is reported apart from a duplicate.
    EXPECT_EQ (model.addSearchTerm (" :, "), EditorModel::TermAdded::ignoredEmpty);
    EXPECT_EQ (model.addSearchTerm ("ab:c"), EditorModel::TermAdded::added);
    EXPECT_EQ (model.getForm().searchTerms, juce::StringArray ({ "piano", "abc" }));

    // Two terms are in already, and 3 to 20 adds 18 more, which reaches the limit of 20.
    for (int i = 3; i <= 20; ++i)
        ASSERT_EQ (model.addSearchTerm ("term" + juce::String (i)), EditorModel::TermAdded::added);
    EXPECT_EQ (model.addSearchTerm ("the21st"), EditorModel::TermAdded::tooMany);
    EXPECT_EQ (model.getForm().searchTerms.size(), 20);
    EXPECT_EQ (EditorModel::tooManyTermsTitle(), "Too Many Search Terms");

    // The last valid index is 19, so 20 is refused and the list stays as it is.
    EXPECT_FALSE (model.removeSearchTerm (20));
    EXPECT_TRUE (model.removeSearchTerm (0));
    EXPECT_EQ (model.getForm().searchTerms[0], "abc");
}

TEST (SmartCollectionEditorModel, NewIdsComeFromTheNameWhateverTheLocale)
{
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    // In the "C" locale the C library can't be relied on to lower-case letters beyond ASCII. The
    // capital accented letters below must become small ones all the same, or ids would differ
    // between systems.
    std::setlocale (LC_ALL, "C");

    const std::vector<FlexibleCollection> list { smartEntry ("new_collection_user_defined", "New Collection"),
                                                 smartEntry ("new_collection_user_defined_2", "New Collection") };
    struct Case
    {
        juce::String name;
        std::vector<FlexibleCollection> list;
        // Row whose own id is ignored when looking for taken ids; -1 ignores none.
        int skip;
        juce::String expected;
    };
    // Each run of other characters becomes one underscore and none is left at the ends: "  Lo-Fi
    // Drums!!" gives lo_fi_drums. If nothing remains, "collection" is used. A taken id gets _2,
    // then _3; in the last case row 0 is skipped, so the plain id counts as free.
    const std::vector<Case> cases {
        { "Jazz Keys", {}, -1, "jazz_keys_user_defined" },
        { "  Lo-Fi  Drums!!", {}, -1, "lo_fi_drums_user_defined" },
        { "!!!", {}, -1, "collection_user_defined" },
        { "", {}, -1, "collection_user_defined" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Piano")), {}, -1,
          juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9_piano_user_defined")) },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\x89T\xc3\x89")), {}, -1,
          juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9_user_defined")) },
        { "New Collection", { list[0] }, -1, "new_collection_user_defined_2" },
        { "New Collection", list, -1, "new_collection_user_defined_3" },
        { "New Collection", list, 0, "new_collection_user_defined" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeCollectionId (c.list, c.name, c.skip), c.expected) << c.name;

    // The locale belongs to the whole process, so later tests would inherit the change.
    std::setlocale (LC_ALL, previous.c_str());
}

TEST (SmartCollectionEditorModel, AnAddedEntryIsNamedThenSavedUnderItsNewName)
{
    RecordingEditor e (smartStore());
    EXPECT_EQ (e.model.getSelectedCollection()->id, "bass") << "no remembered id: row 0";

    // The entry gets a provisional id from its default name at once, so the row has one before it
    // is saved.
    e.model.addNewCollection();
    ASSERT_EQ (e.model.getSelectedIndex(), 3);
    EXPECT_EQ (e.model.getSelectedCollection()->id, "new_collection_user_defined");
    EXPECT_EQ (e.model.getForm().icon, "2") << "one user-defined entry at opening";
    // An addition counts as unsaved even before anything is typed.
    EXPECT_TRUE (e.model.isDirty());
    EXPECT_TRUE (e.written.empty()) << "nothing written before a save";

    e.model.setName ("Bossa");
    e.model.addSearchTerm ("bossa");
    const auto result = e.model.saveCollection();
    ASSERT_TRUE (result.saved) << result.errors.joinIntoString ("; ");
    // The entry had not been written yet, so its id is built anew from the typed name and replaces
    // the provisional one.
    EXPECT_EQ (result.savedId, "bossa_user_defined");
    ASSERT_EQ (e.written.size(), 1u);
    EXPECT_EQ (e.writtenIds (0).joinIntoString (" "), "bass drums jazz_keys_user_defined bossa_user_defined");
    // Both hooks receive the final id; the provisional one would point to an entry that no longer
    // exists.
    EXPECT_EQ (e.changed, juce::StringArray ({ "bossa_user_defined" }));
    EXPECT_EQ (e.lastIds, juce::StringArray ({ "bossa_user_defined" }));
    EXPECT_FALSE (e.model.isDirty());
}

TEST (SmartCollectionEditorModel, RenamingAStoredEntryKeepsItsId)
{
    RecordingEditor e (smartStore(), "jazz_keys_user_defined");
    ASSERT_EQ (e.model.getSelectedCollection()->name, "Jazz Keys");
    // Changes the name of a stored entry. Its id must stay, as it is what the remembered selection
    // and the change notice refer to.
    e.model.setName ("Smooth Jazz");
    const auto result = e.model.saveCollection();
    ASSERT_TRUE (result.saved);
    EXPECT_EQ (result.openedId, "jazz_keys_user_defined");
    EXPECT_EQ (result.savedId, "jazz_keys_user_defined");
    EXPECT_EQ (e.written.at (0).back().name, "Smooth Jazz");
    EXPECT_EQ (e.writtenIds (0).joinIntoString (" "), "bass drums jazz_keys_user_defined");

    // An entry added and saved once is stored too: a later rename keeps it.
    e.model.addNewCollection();
    e.model.setName ("Bossa");
    e.model.addSearchTerm ("bossa");
    ASSERT_TRUE (e.model.saveCollection().saved);
    e.model.setName ("Bossa Nova");
    // The first save fixed the id, so the second rename no longer touches it.
    EXPECT_EQ (e.model.saveCollection().savedId, "bossa_user_defined");

    // A built-in keeps its id as well.
    ASSERT_TRUE (e.model.requestSelect (1));
    e.model.setName ("My Drums");
    EXPECT_EQ (e.model.saveCollection().savedId, "drums");
}

TEST (SmartCollectionEditorModel, SavingWithoutARowCreatesTheEntry)
{
    RecordingEditor e (smartStore(), "jazz_keys_user_defined");
    ASSERT_TRUE (e.model.canDelete());
    // Removes the entry and writes the list straight away, without a separate save.
    ASSERT_TRUE (e.model.deleteConfirmed ("jazz_keys_user_defined"));
    EXPECT_EQ (e.model.getSelectedIndex(), -1);
    EXPECT_EQ (e.writtenIds (0).joinIntoString (" "), "bass drums");
    // The empty id reports a change that leaves no collection selected.
    EXPECT_EQ (e.changed, juce::StringArray ({ "" }));

    e.model.setName ("Lo-Fi");
    e.model.setIcon ("L");
    e.model.addSearchTerm ("lofi");
    // With index -1 there is no entry to update, so the form becomes a new one at the end of the
    // list.
    const auto result = e.model.saveCollection();
    ASSERT_TRUE (result.saved);
    EXPECT_TRUE (result.createdEntry);
    EXPECT_EQ (result.savedId, "lo_fi_user_defined");
    EXPECT_EQ (e.writtenIds (1).joinIntoString (" "), "bass drums lo_fi_user_defined");
    // The created entry is selected afterwards, so the next save updates it instead of adding
    // another.
    ASSERT_NE (e.model.getSelectedCollection(), nullptr);
    EXPECT_EQ (e.model.getSelectedCollection()->id, "lo_fi_user_defined");
}

TEST (SmartCollectionEditorModel, DeletingSparesBuiltInsAndWritesUnsavedAdditions)
{
    RecordingEditor e (smartStore(), "Drums");
    e.model.addNewCollection();
    // The unsaved addition makes requestSelect return false, and the right-hand side then answers
    // the pending question with discard. Either way row 1 is selected afterwards.
    ASSERT_TRUE (e.model.requestSelect (1) || e.model.answerPendingSelection (EditorModel::Answer::discard));
    EXPECT_FALSE (e.model.canDelete()) << "drums is built in";
    EXPECT_FALSE (e.model.deleteConfirmed ("drums"));
    // An id that is not in the list is refused, just like a built-in one.
    EXPECT_FALSE (e.model.deleteConfirmed ("gone"));
    EXPECT_TRUE (e.written.empty());

    // The entry to delete is found by its id and need not be the selected one; here row 1 is
    // selected.
    ASSERT_TRUE (e.model.deleteConfirmed ("jazz_keys_user_defined"));
    // The complete list is written, so the addition goes along under its provisional id although
    // it was not saved itself.
    EXPECT_EQ (e.writtenIds (0).joinIntoString (" "), "bass drums new_collection_user_defined");
}

TEST (SmartCollectionEditorModel, LeavingUnsavedEditsAsksFirst)
{
    RecordingEditor e (smartStore(), "jazz_keys_user_defined");
    e.model.setName ("Cool Jazz");
    // False means the move is on hold: the target row is kept until answerPendingSelection is
    // called.
    EXPECT_FALSE (e.model.requestSelect (0)) << "an edited form must not be dropped silently";
    EXPECT_FALSE (e.model.answerPendingSelection (EditorModel::Answer::cancel));
    EXPECT_EQ (e.model.getSelectedIndex(), 2);
    EXPECT_EQ (e.model.getForm().name, "Cool Jazz");

    EXPECT_FALSE (e.model.requestSelect (0));
    // Stores the edit first and then moves to the row asked for. True tells the caller that the
    // selection has changed.
    EXPECT_TRUE (e.model.answerPendingSelection (EditorModel::Answer::save));
    EXPECT_EQ (e.model.getSelectedIndex(), 0);
    EXPECT_EQ (e.model.getCollections()[2].name, "Cool Jazz");

    e.model.setName ("Bass 2");
    EXPECT_FALSE (e.model.requestSelect (2));
    EXPECT_TRUE (e.model.answerPendingSelection (EditorModel::Answer::discard));
    EXPECT_EQ (e.model.getCollections()[0].name, "bass");
    // The one write comes from the Save answer; neither cancel nor discard stores anything.
    EXPECT_EQ (e.written.size(), 1u);

    // An added entry is a change until it is saved: selecting away asks too.
    e.model.addNewCollection();
    EXPECT_FALSE (e.model.requestSelect (0));
    // Cancel keeps the added row selected, which the close questions below start from.
    e.model.answerPendingSelection (EditorModel::Answer::cancel);

    // Closing asks; Save with an invalid form keeps the editor open.
    EXPECT_TRUE (e.model.needsCloseQuestion());
    e.model.setName ("");
    // False means the editor must stay open, here because the save failed.
    EXPECT_FALSE (e.model.answerCloseQuestion (EditorModel::Answer::save));
    // The answer is a plain bool, so the reason for the failure is read from the stored result.
    EXPECT_EQ (e.model.getLastSaveResult().errors[0], "Display name cannot be empty");
    EXPECT_FALSE (e.model.answerCloseQuestion (EditorModel::Answer::cancel));
    // Drops the ids recorded so far, so the check below sees just what closing reports.
    e.lastIds.clear();
    EXPECT_TRUE (e.model.answerCloseQuestion (EditorModel::Answer::discard));
    // Closing remembers the selected row even if its entry was not saved.
    EXPECT_EQ (e.lastIds, juce::StringArray ({ "new_collection_user_defined" }));

    // Without a row a save creates the typed entry: anything typed is a change.
    RecordingEditor empty (smartStore(), "jazz_keys_user_defined");
    ASSERT_TRUE (empty.model.deleteConfirmed ("jazz_keys_user_defined"));
    // The emptied form after a delete is the starting state and not an edit.
    EXPECT_FALSE (empty.model.isDirty());
    empty.model.setIcon ("L");
    EXPECT_TRUE (empty.model.needsCloseQuestion());
    EXPECT_FALSE (empty.model.requestSelect (0));
    EXPECT_FALSE (empty.model.answerPendingSelection (EditorModel::Answer::cancel));
    EXPECT_EQ (empty.model.getForm().icon, "L");
    // Back to the empty form, so nothing is unsaved. The state is compared with its starting
    // point, not marked at the first change.
    empty.model.setIcon ({});
    EXPECT_FALSE (empty.model.isDirty());
}

TEST (SmartCollectionEditorModel, ATestResultTurnsOutdatedWhenTheFormChanges)
{
    RecordingEditor e (smartStore(), "jazz_keys_user_defined");
    FlexibleCollection rules;
    juce::StringArray errors;
    // Copies the form's rules for the count, so edits made while it runs do not alter what is
    // being counted.
    ASSERT_TRUE (e.model.startTest (rules, errors));
    EXPECT_FALSE (e.model.startTest (rules, errors)) << "one count at a time";
    EXPECT_EQ (rules.search_terms, juce::StringArray ({ "jazz" }));

    // The arguments are matches, files in total and the rules that were counted. True means that a
    // new result is shown.
    ASSERT_TRUE (e.model.testFinished (1, 3, rules));
    EXPECT_EQ (e.model.testResultText(), "1 / 3 (33.3%)");
    // Tells whether the outdated state has changed since the last call, not whether the result is
    // outdated. That is why the return to the old name below gives true as well.
    EXPECT_FALSE (e.model.refreshTestOutdated());

    e.model.setName ("Jazz Keyz");
    EXPECT_TRUE (e.model.refreshTestOutdated());
    EXPECT_TRUE (e.model.isTestOutdated());
    e.model.setName ("Jazz Keys");
    EXPECT_TRUE (e.model.refreshTestOutdated());
    EXPECT_FALSE (e.model.isTestOutdated());

    // An empty library leaves the shown result as it was.
    ASSERT_TRUE (e.model.startTest (rules, errors));
    // A total of zero gives no percentage, so the result is rejected. The running state must still
    // end, or no further count could start.
    EXPECT_FALSE (e.model.testFinished (0, 0, rules));
    EXPECT_FALSE (e.model.isTestRunning());
    EXPECT_EQ (e.model.testResultText(), "1 / 3 (33.3%)");

    e.model.setName ("");
    // An invalid form is refused before counting, with the same messages as a failed save.
    EXPECT_FALSE (e.model.startTest (rules, errors));
    EXPECT_EQ (errors, juce::StringArray ({ "Display name cannot be empty" }));
}

TEST (SmartCollectionEditorModel, NewEntriesAreNumberedOneToNineThenQuestionMarks)
{
    // A built-in entry does not count, so the numbering starts at 1.
    RecordingEditor e ({ builtInEntry ("bass") });
    juce::StringArray icons, ids;
    for (int i = 0; i < 11; ++i)
    {
        e.model.addNewCollection();
        icons.add (e.model.getForm().icon);
        ids.add (e.model.getSelectedCollection()->id);
        // Deletes the fifth entry, number 5 with the id ending in _5. The sixth still gets number
        // 6 but takes over the free id. Numbers come from a counter, while ids are checked against
        // the list as it stands.
        if (i == 4)
        {
            // An addition can be deleted before its own save.
            ASSERT_TRUE (e.model.deleteConfirmed (e.model.getSelectedCollection()->id)) << "a delete lowers no number";
        }
    }
    // An icon is a single character, so numbers from 10 on are replaced by a question mark.
    EXPECT_EQ (icons.joinIntoString (" "), "1 2 3 4 5 6 7 8 9 ? ?");
    EXPECT_EQ (ids[1], "new_collection_user_defined_2");
    EXPECT_EQ (ids[5], "new_collection_user_defined_5") << "the deleted entry's id is free again";
}

TEST (SmartCollectionEditorModel, TheListReadsTheNameAndIconBeingTypedInTheRowBeingEdited)
{
    RecordingEditor e (smartStore());
    e.model.addNewCollection();
    const int added = e.model.getSelectedIndex();
    ASSERT_EQ (added, 3);

    // A null name or icon leaves that field as the step before left it, so the steps build on each
    // other.
    struct Step
    {
        const char* name;
        const char* icon;
        const char* addedRow;
    };
    const Step steps[] = {
        { nullptr, nullptr, "[2] New Collection" },   // nothing typed yet (the second own collection)
        { "Dr", nullptr, "[2] Dr" },
        { "Drum Loops", nullptr, "[2] Drum Loops" },
        { "Drum Loops", "D", "[D] Drum Loops" },
        { "   ", "D", "[D] New Collection" },          // a blank name shows the stored one
    };
    for (const auto& step : steps)
    {
        if (step.name != nullptr)
            e.model.setName (step.name);
        if (step.icon != nullptr)
            e.model.setIcon (step.icon);
        // The edited row takes its text from the form, so the list follows the typing before a
        // save.
        EXPECT_EQ (e.model.rowText (added), juce::String (step.addedRow));
        EXPECT_EQ (e.model.rowText (2), "[J] Jazz Keys") << "other rows keep their stored names";
    }
    // The last of the four rows is 3. An index outside the list gives an empty text, so a list
    // that asks for a row too many draws nothing.
    EXPECT_EQ (e.model.rowText (4), "");
    EXPECT_EQ (e.model.rowText (-1), "");

    // Another row chosen after discarding: the list reads what is stored.
    e.model.setName ("Drum Loops");
    // The typed name is unsaved, so the request is held back and discard completes it.
    if (! e.model.requestSelect (2))
        e.model.answerPendingSelection (EditorModel::Answer::discard);
    EXPECT_EQ (e.model.getSelectedIndex(), 2);
    EXPECT_EQ (e.model.rowText (2), "[J] Jazz Keys");
}
