/*
 * Holds the editor's working list of collections and a separate form, so edits stay out of the
 * list until a save. Loading a row copies the entry into both the form and storedCopy, and the
 * unsaved-edits check compares the form with that copy. A save validates the form, builds a
 * collection with its id, puts it into the list and hands the whole list to persist before the
 * other hooks run. Leaving unsaved edits takes two steps: a request that may be refused, then an
 * answer that finishes or drops it. A test count runs between startTest and testFinished, and its
 * rules are kept so that later edits can mark the result outdated.
 */
#include "ui/folders/collections/editor/SmartCollectionEditorModel.h"

#include "foundation/CorvaneLog.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace
{
// Letters and case are judged under one fixed UTF-8 locale, so an id does not
// depend on the locale the process happens to run in.
locale_t collectionIdLocale()
{
    // Created at the first call and kept for the life of the process, so it is not freed.
    static const locale_t loc = []
    {
        // The first name the system knows wins. When none can be opened the result is null, and
        // both callers switch to their own tables.
        for (auto* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
            if (auto l = newlocale (LC_CTYPE_MASK, name, (locale_t) 0); l != (locale_t) 0)
                return l;
        return (locale_t) 0;
    }();
    return loc;
}

// Used only without any UTF-8 locale: ASCII, the Latin-1 letters and every
// code point past them outside the punctuation and symbol blocks.
bool collectionIdFallbackLetterOrDigit (juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // 0x80 to 0xbf holds control codes and Latin-1 signs, so the whole range counts as separators.
    if (c < 0xc0)
        return false;
    // The multiplication and division signs sit in the middle of the Latin-1 letters and have to
    // be picked out.
    if (c == 0xd7 || c == 0xf7)
        return false;
    if ((c >= 0x2000 && c <= 0x2bff) || (c >= 0x3000 && c <= 0x303f) || (c >= 0xfe30 && c <= 0xfe4f)
        || (c >= 0xff00 && c <= 0xff20) || (c >= 0x1f000 && c <= 0x1faff))
        return false;
    return true;
}

bool isCollectionIdLetterOrDigit (juce::juce_wchar c)
{
    if (auto loc = collectionIdLocale(); loc != (locale_t) 0)
        return iswalnum_l ((wint_t) c, loc) != 0;
    return collectionIdFallbackLetterOrDigit (c);
}

// Lower-cases one code point. Without a locale it handles just ASCII and the Latin-1 capitals;
// other letters keep their case.
juce::juce_wchar collectionIdLower (juce::juce_wchar c)
{
    if (auto loc = collectionIdLocale(); loc != (locale_t) 0)
        return (juce::juce_wchar) towlower_l ((wint_t) c, loc);
    // In both ranges the small letter lies 32 above the capital: 'A' 0x41 gives 0x61, 0xc9 gives
    // 0xe9. The || binds tighter than the ?:, so the remaining ASCII characters come back
    // unchanged.
    if (c < 0x80 || (c >= 0xc0 && c <= 0xde && c != 0xd7))
        return (c >= 'A' && c <= 'Z') || c >= 0xc0 ? c + 32 : c;
    return c;
}

// Compares ids exactly, case included. A skipIndex of -1 matches no row, so the whole list is
// checked.
bool workingListHasId (const std::vector<FlexibleCollection>& list, const juce::String& id, int skipIndex)
{
    for (int i = 0; i < (int) list.size(); ++i)
        if (i != skipIndex && list[(size_t) i].id == id)
            return true;
    return false;
}

int iconCodePoints (const juce::String& s)
{
    // Counts code points, not bytes, so one accented letter is 1 while a symbol followed by a
    // variation selector is 2.
    return (int) s.getCharPointer().length();
}
} // namespace

// Example: "Deep & Bass!" becomes "deep_bass_", loses its last "_" and ends as
// "deep_bass_user_defined", or "deep_bass_user_defined_2" when another entry holds that id.
juce::String makeCollectionId (const std::vector<FlexibleCollection>& list, const juce::String& name, int skipIndex)
{
    auto trimmed = name.trim();
    if (trimmed.isEmpty())
        trimmed = "collection";

    juce::String slug;
    bool lastWasSeparator = false;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = collectionIdLower (*p);
        if (isCollectionIdLetterOrDigit (c))
        {
            slug << juce::String::charToString (c);
            // Cleared by each letter or digit, so a run such as " & " adds a single "_".
            lastWasSeparator = false;
        }
        else if (! lastWasSeparator)
        {
            slug << "_";
            lastWasSeparator = true;
        }
    }
    // A name made of signs alone, such as "!!!", leaves just "_" here and then nothing, which is
    // why emptiness is tested a second time.
    slug = slug.trimCharactersAtStart ("_").trimCharactersAtEnd ("_");
    if (slug.isEmpty())
        slug = "collection";

    const auto base = slug + "_user_defined";
    auto candidate = base;
    // Each pass tries a different suffix and the list is finite, so the loop ends at the first
    // free number.
    for (int n = 2; workingListHasId (list, candidate, skipIndex); ++n)
        candidate = base + "_" + juce::String (n);
    return candidate;
}

//==============================================================================
const juce::StringArray& SmartCollectionEditorModel::builtInCollectionTypes()
{
    static const juce::StringArray types { "bass", "chord", "drums", "pad", "melody", "plucks", "arpeggios" };
    return types;
}

const juce::String& SmartCollectionEditorModel::disallowedTermCharacters()
{
    static const juce::String chars ("\"\\{}[]:,");
    return chars;
}

bool SmartCollectionEditorModel::isBuiltInCollection (const FlexibleCollection& collection)
{
    return builtInCollectionTypes().contains (collection.id.toLowerCase(), false);
}

// An id can be in neither group: "foo" is not built in and has neither marker, so it counts as not
// user defined and keeps its id on a save.
bool SmartCollectionEditorModel::isUserDefinedCollection (const FlexibleCollection& collection)
{
    // An entry without an id has not been named yet and counts as the user's own.
    if (collection.id.isEmpty())
        return true;
    const auto l = collection.id.toLowerCase();
    if (builtInCollectionTypes().contains (l))
        return false;
    return l.startsWith ("custom_") || l.endsWith ("_user_defined");
}

juce::String SmartCollectionEditorModel::removeDisallowedTermCharacters (const juce::String& text)
{
    // The characters are dropped, not replaced by spaces: "a,b" becomes "ab".
    return text.removeCharacters (disallowedTermCharacters());
}

juce::String SmartCollectionEditorModel::tooManyTermsTitle() { return TRANS ("Too Many Search Terms"); }
juce::String SmartCollectionEditorModel::tooManyTermsMessage() { return TRANS ("A maximum of 20 search terms is allowed."); }

//==============================================================================
SmartCollectionEditorModel::SmartCollectionEditorModel (std::vector<FlexibleCollection> list, const juce::String& lastId)
    : collections (std::move (list)), currentId (lastId)
{
    for (const auto& c : collections)
    {
        // Marks the id as already stored, which stops idForSelected from deriving a new one after
        // a rename.
        writtenIds.insert (c.id);
        if (isUserDefinedCollection (c))
            ++userDefinedCount;
    }

    if (collections.empty())
    {
        resetForm();
        return;
    }
    // Row 0 stays the choice when no entry has the remembered id.
    int row = 0;
    for (int i = 0; i < (int) collections.size(); ++i)
        if (collections[(size_t) i].id == currentId)
        {
            row = i;
            break;
        }
    loadIntoForm (row);
}

const FlexibleCollection* SmartCollectionEditorModel::getSelectedCollection() const
{
    return juce::isPositiveAndBelow (selectedIndex, (int) collections.size()) ? &collections[(size_t) selectedIndex] : nullptr;
}

bool SmartCollectionEditorModel::selectById (const juce::String& id)
{
    for (int i = 0; i < (int) collections.size(); ++i)
        if (collections[(size_t) i].id == id)
        {
            loadIntoForm (i);
            return true;
        }
    return false;
}

void SmartCollectionEditorModel::loadIntoForm (int row)
{
    // Any load replaces a selection still waiting for an answer, so a late answer finds nothing
    // pending.
    pendingRow = noPendingRow;
    if (! juce::isPositiveAndBelow (row, (int) collections.size()))
    {
        resetForm();
        return;
    }
    selectedIndex = row;
    const auto& c = collections[(size_t) row];
    form = Form();
    form.name = c.name;
    form.icon = c.icon;
    form.colour = c.color;
    form.enabled = c.enabled;
    form.excludeDrums = c.exclude_drums;
    form.useSearchTerms = c.use_search_terms;
    form.searchTermsUseAnd = c.search_terms_use_and;
    form.searchInFilePath = c.search_in_file_path;
    form.aiTypes = c.ai_classification_types;
    form.searchTerms = c.search_terms;
    // The mode is not stored; it is derived from whether the entry has any types.
    form.aiMode = ! c.ai_classification_types.isEmpty();
    // The baseline for isDirty. It must be set together with the form, or an untouched entry would
    // ask to be saved.
    storedCopy = c;
    currentId = c.id;
    isNew = false;
    // Hides the result of the previous entry. testRunning is left alone because a count already
    // started still reports back.
    testResultShown = false;
    testOutdated = false;
}

juce::String SmartCollectionEditorModel::rowText (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) collections.size()))
        return {};
    const auto& c = collections[(size_t) row];
    auto name = c.name, icon = c.icon;
    // The edited row reads from the form so the list follows the typing before anything is saved.
    if (row == selectedIndex)
    {
        if (form.name.trim().isNotEmpty())
            name = form.name.trim();
        if (form.icon.trim().isNotEmpty())
            icon = form.icon.trim();
    }
    return "[" + icon + "] " + name;
}

void SmartCollectionEditorModel::resetForm()
{
    // With no row selected, a later save appends a new entry instead of overwriting one.
    selectedIndex = -1;
    form = Form();
    storedCopy = FlexibleCollection();
    isNew = false;
    testResultShown = false;
    testOutdated = false;
}

bool SmartCollectionEditorModel::requestSelect (int row)
{
    // Choosing the row already shown must neither ask a question nor reload it, as a reload would
    // throw away the edits.
    if (row == selectedIndex && juce::isPositiveAndBelow (row, (int) collections.size()))
        return true;
    if (isDirty())
    {
        // The row is kept, not shown: the form stays as it is until answerPendingSelection.
        pendingRow = row;
        return false;
    }
    loadIntoForm (row);
    return true;
}

bool SmartCollectionEditorModel::answerPendingSelection (Answer answer)
{
    if (! hasPendingSelection())
        return false;
    // Taken out before the answer is handled, so a cancel or a failed save also drops the request.
    // The number stays valid across a save, which replaces its row in place or appends at the end.
    const auto row = pendingRow;
    pendingRow = noPendingRow;
    if (! answerLeaveQuestion (answer))
        return false;
    loadIntoForm (row);
    return true;
}

//==============================================================================
void SmartCollectionEditorModel::setForm (const Form& newForm) { form = newForm; }
// The setters store values unchecked, since a half-typed form may be invalid; validateForm judges
// it at a save or test.
void SmartCollectionEditorModel::setName (const juce::String& text) { form.name = text; }
void SmartCollectionEditorModel::setIcon (const juce::String& text) { form.icon = text; }
void SmartCollectionEditorModel::setColour (juce::uint32 argb) { form.colour = argb; }
void SmartCollectionEditorModel::setEnabled (bool on) { form.enabled = on; }
void SmartCollectionEditorModel::setExcludeDrums (bool on) { form.excludeDrums = on; }
void SmartCollectionEditorModel::setUseSearchTerms (bool on) { form.useSearchTerms = on; }
void SmartCollectionEditorModel::setSearchTermsUseAnd (bool on) { form.searchTermsUseAnd = on; }
void SmartCollectionEditorModel::setSearchInFilePath (bool on) { form.searchInFilePath = on; }

SmartCollectionEditorModel::TermAdded SmartCollectionEditorModel::addSearchTerm (const juce::String& text)
{
    // Cleaned before the empty check, so input such as "[]" is ignored instead of being added as a
    // blank term.
    const auto t = removeDisallowedTermCharacters (text).trim();
    if (t.isEmpty())
        return TermAdded::ignoredEmpty;
    // Ignores case, so "Kick" is refused when "kick" is there. Tested before the limit, so a
    // repeated term in a full list reports duplicate, not tooMany.
    if (form.searchTerms.contains (t, true))
        return TermAdded::duplicate;
    if (form.searchTerms.size() >= maxSearchTerms)
        return TermAdded::tooMany;
    form.searchTerms.add (t);
    return TermAdded::added;
}

bool SmartCollectionEditorModel::removeSearchTerm (int index)
{
    if (! juce::isPositiveAndBelow (index, form.searchTerms.size()))
        return false;
    form.searchTerms.remove (index);
    return true;
}

bool SmartCollectionEditorModel::areAiTypesLocked() const
{
    const auto* selected = getSelectedCollection();
    return selected != nullptr && isBuiltInCollection (*selected);
}

bool SmartCollectionEditorModel::isAiFilterActive() const
{
    // Chosen types keep the filter active even if the mode flag is off, as can happen through
    // setForm.
    return areAiTypesLocked() || form.aiMode || ! form.aiTypes.isEmpty();
}

void SmartCollectionEditorModel::setAiMode (bool matchTypes)
{
    if (areAiTypesLocked())
        return;
    form.aiMode = matchTypes;
    // The types must go too, or isAiFilterActive would still report the filter as on.
    if (! matchTypes)
        form.aiTypes.clear();
}

void SmartCollectionEditorModel::toggleAiType (const juce::String& typeId)
{
    if (areAiTypesLocked() || ! isAiFilterActive())
        return;
    if (form.aiTypes.contains (typeId))
        form.aiTypes.removeString (typeId);
    else
        form.aiTypes.add (typeId);
}

//==============================================================================
juce::String SmartCollectionEditorModel::idForSelected (const juce::String& trimmedName) const
{
    const auto* selected = getSelectedCollection();
    if (selected == nullptr)
        return makeCollectionId (collections, trimmedName, -1);
    // Only an entry that was never written takes its id from its name: once
    // stored, others refer to it by id.
    if (isBuiltInCollection (*selected) || ! isUserDefinedCollection (*selected)
        || writtenIds.count (selected->id) > 0)
        return selected->id;
    // Skips the entry's own row, otherwise its current id would count as taken and it would gain a
    // "_2" at each call.
    return makeCollectionId (collections, trimmedName, selectedIndex);
}

namespace
{
// The form's values as a collection, without an id.
FlexibleCollection rulesOf (const SmartCollectionEditorModel::Form& form)
{
    FlexibleCollection c;
    c.name = form.name.trim();
    // Kept as typed, so a space beside the icon makes two code points and fails validation.
    c.icon = form.icon;
    c.enabled = form.enabled;
    c.exclude_drums = form.excludeDrums;
    c.use_search_terms = form.useSearchTerms;
    c.search_terms_use_and = form.searchTermsUseAnd;
    c.ai_classification_types = form.aiTypes;
    c.search_in_file_path = form.searchInFilePath;
    c.search_terms = form.searchTerms;
    // The lower-case list is rebuilt in the same order as the terms, entry for entry.
    for (const auto& t : form.searchTerms)
        c.search_terms_lower.add (t.toLowerCase());
    c.color = form.colour;
    return c;
}
} // namespace

FlexibleCollection SmartCollectionEditorModel::formToCollection() const
{
    auto c = rulesOf (form);
    c.id = idForSelected (c.name);
    return c;
}

juce::StringArray SmartCollectionEditorModel::validateForm() const
{
    juce::StringArray messages;
    if (form.name.trim().isEmpty())
        messages.add (TRANS ("Display name cannot be empty"));
    if (iconCodePoints (form.icon) != 1)
        messages.add (TRANS ("Icon must be exactly one character"));
    if (form.searchTerms.size() > maxSearchTerms)
        messages.add (TRANS ("Maximum 20 search terms allowed"));
    // Terms count only while their switch is on. Choosing the type mode without picking a type is
    // not enough.
    if (! ((form.useSearchTerms && ! form.searchTerms.isEmpty()) || ! form.aiTypes.isEmpty()))
        messages.add (TRANS ("Collection must have at least one active matcher (search terms or AI type)"));
    return messages;
}

// Both string lists are compared in order, so the same terms in another order count as a change.
bool SmartCollectionEditorModel::sameRules (const FlexibleCollection& a, const FlexibleCollection& b)
{
    return a.name == b.name && a.icon == b.icon && a.color == b.color && a.enabled == b.enabled
        && a.exclude_drums == b.exclude_drums && a.use_search_terms == b.use_search_terms
        && a.search_terms_use_and == b.search_terms_use_and && a.search_in_file_path == b.search_in_file_path
        && a.ai_classification_types == b.ai_classification_types && a.search_terms == b.search_terms;
}

bool SmartCollectionEditorModel::isDirty() const
{
    // An added entry counts as unsaved even when its form has not been touched.
    if (isNew)
        return true;
    // Without a row a save still creates an entry, so anything typed into
    // the empty form is worth a question too.
    if (getSelectedCollection() == nullptr)
        return ! sameRules (rulesOf (form), rulesOf (Form()));
    return ! sameRules (formToCollection(), storedCopy);
}

//==============================================================================
void SmartCollectionEditorModel::writeList()
{
    if (persist)
        persist (collections);
    // The whole list went out, so the ids of added entries not yet saved from the form are fixed
    // from here on too.
    for (const auto& c : collections)
        writtenIds.insert (c.id);
}

SmartCollectionEditorModel::SaveResult SmartCollectionEditorModel::saveCollection()
{
    // Works directly in lastSave, so a failed attempt replaces the previous outcome as well and
    // its errors can be read afterwards.
    auto& result = lastSave;
    result = SaveResult();
    result.errors = validateForm();
    if (! result.errors.isEmpty())
        return result;

    // Built before the list changes, because the id depends on the selected entry's present id and
    // on whether it was written.
    auto saved = formToCollection();
    if (auto* selected = getSelectedCollection())
    {
        // An entry added here is new to the browser at its first save from
        // the form, even when another save or a delete already wrote it.
        result.createdEntry = addedIds.erase (selected->id) > 0;
        // selected points into the list, so the old id must be read before the row is overwritten
        // below.
        if (! result.createdEntry)
            result.openedId = selected->id;
        collections[(size_t) selectedIndex] = saved;
    }
    else
    {
        collections.push_back (saved);
        ++userDefinedCount;
        selectedIndex = (int) collections.size() - 1;
        result.createdEntry = true;
    }
    writeList();

    result.saved = true;
    result.savedId = saved.id;
    currentId = saved.id;
    if (rememberLastId)
        rememberLastId (saved.id);
    // The baseline and flag are updated before onCollectionChanged, so a listener that asks finds
    // no unsaved edits.
    storedCopy = saved;
    isNew = false;
    if (onCollectionChanged)
        onCollectionChanged (saved.id);
    CorvaneLog::log ("Collections saved successfully");
    return result;
}

bool SmartCollectionEditorModel::canDelete() const
{
    // Entries of neither id group can be deleted; built-in ones cannot.
    const auto* selected = getSelectedCollection();
    return selected != nullptr && ! isBuiltInCollection (*selected);
}

juce::String SmartCollectionEditorModel::deleteQuestion() const
{
    const auto* selected = getSelectedCollection();
    return TRANS ("Are you sure you want to delete the collection '") + (selected != nullptr ? selected->name : juce::String())
         + "'?";
}

bool SmartCollectionEditorModel::deleteConfirmed (const juce::String& id)
{
    // Looked up by id, not by row, so an answer that arrives after the entry has gone removes
    // nothing.
    auto it = std::find_if (collections.begin(), collections.end(), [&] (const FlexibleCollection& c) { return c.id == id; });
    if (it == collections.end() || isBuiltInCollection (*it))
        return false;
    // Must come before the erase, which invalidates the iterator.
    addedIds.erase (it->id);
    collections.erase (it);
    // Rows after the erased one have moved up, so the old index could name another entry; the
    // selection is cleared before the list is written.
    resetForm();
    writeList();
    currentId = {};
    if (rememberLastId)
        rememberLastId ({});
    if (onCollectionChanged)
        onCollectionChanged ({});
    return true;
}

// The entry goes into the working list at once but is not written until the next save or delete.
void SmartCollectionEditorModel::addNewCollection()
{
    FlexibleCollection c;
    c.name = "New Collection";
    c.id = makeCollectionId (collections, c.name, -1);
    // Keeps the icon to one character, as validation demands: 3 user entries give "4", 8 give "9",
    // and from 9 on it is "?".
    c.icon = userDefinedCount <= 8 ? juce::String (userDefinedCount + 1) : juce::String ("?");
    collections.push_back (c);
    addedIds.insert (c.id);
    ++userDefinedCount;
    loadIntoForm ((int) collections.size() - 1);
    // Set after loadIntoForm, which clears it.
    isNew = true;
    CorvaneLog::log ("Added new collection: " + c.id);
}

//==============================================================================
bool SmartCollectionEditorModel::answerLeaveQuestion (Answer answer)
{
    if (answer == Answer::cancel)
        return false;
    // Discard returns true without saving and leaves the form as it is; the caller's next step
    // replaces it. Save returns false when validation fails, which keeps the user in the form.
    return answer != Answer::save || saveCollection().saved;
}

bool SmartCollectionEditorModel::answerCloseQuestion (Answer answer)
{
    if (! answerLeaveQuestion (answer))
        return false;
    closing();
    return true;
}

void SmartCollectionEditorModel::closing()
{
    const auto* selected = getSelectedCollection();
    if (rememberLastId)
        rememberLastId (selected != nullptr ? selected->id : juce::String());
}

//==============================================================================
bool SmartCollectionEditorModel::startTest (FlexibleCollection& testedCollection, juce::StringArray& errors)
{
    // Cleared first, so false with no errors tells the caller that a count is already running.
    errors.clear();
    if (testRunning)
        return false;
    errors = validateForm();
    if (! errors.isEmpty())
        return false;
    testedCollection = formToCollection();
    // Stays set until testFinished, so each started test must report back or no further one can
    // start.
    testRunning = true;
    return true;
}

bool SmartCollectionEditorModel::testFinished (int matching, int total, const FlexibleCollection& counted)
{
    // Cleared even when the library was empty, so that another test can be started.
    testRunning = false;
    if (total <= 0)
        return false;
    testMatching = matching;
    testTotal = total;
    // The rules that were counted, not the present form, which may have been edited while the
    // count ran; refreshTestOutdated then notices the difference.
    testedRules = counted;
    testResultShown = true;
    testOutdated = false;
    return true;
}

juce::String SmartCollectionEditorModel::testResultText() const
{
    // Multiplying by 100.0 first makes this a floating-point division: 1 of 3 gives 33.3, not 0.
    const double percent = testTotal > 0 ? 100.0 * testMatching / testTotal : 0.0;
    return juce::String (testMatching) + " / " + juce::String (testTotal) + " (" + juce::String (percent, 1) + "%)";
}

juce::String SmartCollectionEditorModel::testOutdatedText() { return TRANS ("(outdated - re-test)"); }

bool SmartCollectionEditorModel::refreshTestOutdated()
{
    if (! testResultShown)
        return false;
    // Compared afresh on each call, so undoing an edit makes the result current again.
    const bool outdated = ! sameRules (formToCollection(), testedRules);
    if (outdated == testOutdated)
        return false;
    testOutdated = outdated;
    return true;
}
