/*
 * Runs the smart-collection editor: a card with a list of collections beside a form, drawn over a
 * tinted window. Edits go from the control callbacks into the model, and showForm() copies the
 * model's form back into the controls after a selection, an addition, a deletion or a successful
 * save. Steps that would drop unsaved edits pass through askBeforeLeaving(), where the model
 * handles the answer before the step goes on. Callbacks of dialogs, posted messages and test
 * counts can outlive the editor, so they check a SafePointer and the shared destroyedFlag first.
 */
#include "ui/folders/collections/editor/SmartCollectionEditorModal.h"

#include "foundation/CorvaneLog.h"
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
// Grey is used for labels of switched-off search terms, an outdated test result and the
// "(default)" suffix; orange for section titles, the selected row and a current result.
const juce::Colour textColour (0xffe8e8e8);
const juce::Colour greyText (0xff8a8a8a);
const juce::Colour orange (0xffff8c00);

void setUpField (juce::TextEditor& field, const juce::String& tooltip)
{
    field.setMultiLine (false);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setTooltip (tooltip);
}

// The numbers follow the order of the button texts in askBeforeLeaving(): 1 is Save, 2 is Discard.
// Any other value, such as 0, counts as cancel, so an unexpected result neither saves nor drops
// the edits.
SmartCollectionEditorModel::Answer answerOf (int button)
{
    if (button == 1)
        return SmartCollectionEditorModel::Answer::save;
    if (button == 2)
        return SmartCollectionEditorModel::Answer::discard;
    return SmartCollectionEditorModel::Answer::cancel;
}
} // namespace

SmartCollectionEditorModal::SmartCollectionEditorModal (std::vector<FlexibleCollection> collections,
                                                        const juce::String& lastId, bool tooltipsEnabled)
    : model (std::move (collections), lastId)
{
    setWantsKeyboardFocus (true);
    // These four must exist before setupComponents() and showForm(), which dereference them
    // without a null check.
    aiModeSegment = std::make_unique<AIModeSegment>();
    aiTypesContainer = std::make_unique<AITypesContainer>();
    termMatching = std::make_unique<TermMatchingContainer>();
    inFilePath = std::make_unique<SearchInFilePathContainer>();

    if (tooltipsEnabled)
    {
        // The tooltip appears after 800 ms. Without this window the texts set in setupComponents()
        // stay on the controls, but the editor itself has nothing to show them with.
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 800);
        tooltipWindow->setOpaque (false);
    }
    // From here on the list asks this object for its rows; the answers come from the model, which
    // the initializer list has already built.
    collectionList.setModel (this);
    setupComponents (tooltipsEnabled);
    collectionList.updateContent();
    showForm();
    CorvaneLog::log ("SmartCollectionEditorModal created");
}

SmartCollectionEditorModal::~SmartCollectionEditorModal()
{
    // Set before anything is torn down. A SafePointer turns null in the Component base destructor,
    // which runs after this body and after the members are gone, so the flag is what stops a late
    // callback during that span.
    destroyedFlag->store (true);
    for (auto* b : { &addButton, &deleteButton, &addTermButton, &saveButton, &testButton, &closeButton })
        b->onClick = nullptr;
    termInput.removeListener (this);
    // The list must not call back into this object as its model while the members are being
    // destroyed.
    collectionList.setModel (nullptr);
    CorvaneLog::log ("SmartCollectionEditorModal destroyed");
}

// Wraps an action so that it does nothing once the editor is going or gone. The action receives
// the editor as an argument instead of capturing this, so the check stands in front of each use of
// it.
std::function<void()> SmartCollectionEditorModal::guarded (std::function<void (SmartCollectionEditorModal&)> f)
{
    return [safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this), flag = destroyedFlag,
            f = std::move (f)] {
        if (flag->load() || safe == nullptr)
            return;
        f (*safe);
    };
}

// Connects each control to the model. The callbacks that capture this bare belong to controls that
// the editor itself holds; the buttons go through guarded() instead. Where a callback also
// refreshes other controls, it writes to the model first, because the refresh reads the new state
// back from there.
void SmartCollectionEditorModal::setupComponents (bool tooltipsEnabled)
{
    juce::ignoreUnused (tooltipsEnabled);
    const auto label = [this] (juce::Label& l, const juce::String& text, float height) {
        addStyledLabel (*this, l, text, textColour, height, juce::Font::plain);
    };

    addAndMakeVisible (addButton);
    addButton.setTooltip (TRANS ("Create a new smart collection."));
    addButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.addNewCollection(); });
    addAndMakeVisible (deleteButton);
    // Stays off until showForm() asks the model whether the selected collection can be deleted.
    deleteButton.setEnabled (false);
    deleteButton.setTooltip (TRANS ("Delete the selected collection."));
    deleteButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.confirmDelete(); });

    addAndMakeVisible (collectionList);
    collectionList.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    collectionList.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    collectionList.setOutlineThickness (1);
    collectionList.setRowHeight (30);

    label (enabledLabel, TRANS ("Enabled"), 13.0f);
    addAndMakeVisible (enabledToggle);
    enabledToggle.setTooltip (TRANS ("Enable or disable this collection. Disabled collections stay hidden in the browser."));
    enabledToggle.onToggle = [this] (bool on) { model.setEnabled (on); };

    addAndMakeVisible (nameEditor);
    setUpField (nameEditor, TRANS ("The collection's display name shown in the browser."));
    // The list paints a row from model.rowText(), so the selected row is repainted after each edit
    // of the name; the icon field below does the same.
    nameEditor.onTextChange = [this] {
        model.setName (nameEditor.getText());
        collectionList.repaintRow (model.getSelectedIndex());
    };
    label (iconLabel, TRANS ("Icon:"), 10.0f);
    addAndMakeVisible (iconEditor);
    setUpField (iconEditor, TRANS ("A short icon or number shown before the collection name."));
    iconEditor.onTextChange = [this] {
        model.setIcon (iconEditor.getText());
        collectionList.repaintRow (model.getSelectedIndex());
    };

    // resized() passes the number of swatches made here to the layout, which returns one rectangle
    // for each.
    for (const auto colour : genreColorPalette())
    {
        auto* swatch = colourSwatches.add (new ColorSwatch (colour, [this] (juce::uint32 c) { setSelectedColour (c); }));
        swatch->setTooltip (TRANS ("Pick a color for this collection."));
        addAndMakeVisible (swatch);
    }

    addAndMakeVisible (*aiModeSegment);
    aiModeSegment->setTooltip (TRANS ("Choose whether to filter by AI-detected content type."));
    aiModeSegment->onChange = [this] (bool matchTypes) {
        model.setAiMode (matchTypes);
        refreshAiControls();
    };
    addAndMakeVisible (*aiTypesContainer);
    // The container is given the address of the list inside the model's form, not a copy, so a
    // repaint is enough after a change. The form object must therefore stay in place for as long
    // as the container uses it.
    aiTypesContainer->selectedTypes = &model.getForm().aiTypes;
    aiTypesContainer->setTooltip (TRANS ("Pick the AI-detected content types to include."));
    // The types cannot be picked in two cases: the model locks them for this collection, or the AI
    // filter is switched off.
    aiTypesContainer->isLocked = [this] { return model.areAiTypesLocked() || ! model.isAiFilterActive(); };
    aiTypesContainer->onToggle = [this] (int index) {
        const auto& types = SmartCollectionEditorModel::builtInCollectionTypes();
        // With 8 types the indices 0 to 7 pass; -1 and 8 are ignored.
        if (! juce::isPositiveAndBelow (index, types.size()))
            return;
        model.toggleAiType (types[index]);
        refreshAiControls();
    };

    label (excludeDrumsLabel, TRANS ("Exclude drums"), 13.0f);
    addAndMakeVisible (excludeDrumsToggle);
    excludeDrumsToggle.setTooltip (TRANS ("Exclude drum files from this collection."));
    excludeDrumsToggle.onToggle = [this] (bool on) { model.setExcludeDrums (on); };

    const auto useTermsTip =
        TRANS ("Enable keyword matching against filename and instrument names. Configure OR/AND logic below.");
    label (useSearchTermsLabel, TRANS ("Use search terms"), 13.0f);
    useSearchTermsLabel.setTooltip (useTermsTip);
    addAndMakeVisible (useSearchTermsToggle);
    useSearchTermsToggle.setTooltip (useTermsTip);
    useSearchTermsToggle.onToggle = [this] (bool on) {
        model.setUseSearchTerms (on);
        updateSearchTermControls();
    };

    const auto matchingTip = TRANS ("OR: Match if ANY term found. AND: Match only if ALL terms found.");
    label (termMatchingLabel, TRANS ("Term matching"), 12.0f);
    termMatchingLabel.setTooltip (matchingTip);
    addAndMakeVisible (*termMatching);
    termMatching->setTooltip (matchingTip);
    termMatching->onChange = [this] (bool useAnd) { model.setSearchTermsUseAnd (useAnd); };

    label (searchTermsLabel, {}, 12.0f);
    searchTermsLabel.setTooltip (
        TRANS ("Enter keyword, press Enter. Matching uses operator selected above. Max 20 terms."));
    addAndMakeVisible (termInput);
    setUpField (termInput, TRANS ("Type a keyword and press Enter to add it."));
    // The listener brings the text, Return, Escape and focus-loss handlers below; the destructor
    // removes it again.
    termInput.addListener (this);
    addAndMakeVisible (addTermButton);
    addTermButton.setTooltip (TRANS ("Add search term"));
    addTermButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.addSearchTermFromInput(); });

    addAndMakeVisible (termCardsViewport);
    // The false leaves ownership here. The content is a member, so a viewport that deleted it
    // would free it a second time.
    termCardsViewport.setViewedComponent (&termCardsContent, false);
    // Vertical scrolling alone is enough, as flowTermCards() breaks the rows to the width.
    termCardsViewport.setScrollBarsShown (true, false);

    const auto pathTip = TRANS ("When ON, search terms also match against the full file path (folder names). "
                                "Default OFF = only filename and instrument names.");
    label (inFilePathLabel, TRANS ("in file path"), 12.0f);
    inFilePathLabel.setTooltip (pathTip);
    addAndMakeVisible (*inFilePath);
    inFilePath->setTooltip (pathTip);
    inFilePath->onChange = [this] (bool on) { model.setSearchInFilePath (on); };

    addAndMakeVisible (saveButton);
    saveButton.setTooltip (TRANS ("Save changes to this collection."));
    saveButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.saveCollection(); });
    addAndMakeVisible (testButton);
    testButton.setTooltip (TRANS ("Count how many files currently match these rules."));
    testButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.runTest(); });
    addAndMakeVisible (closeButton);
    closeButton.setTooltip (TRANS ("Close the editor."));
    closeButton.onClick = guarded ([] (SmartCollectionEditorModal& m) { m.confirmClose(); });
}

//==============================================================================
void SmartCollectionEditorModal::showForm()
{
    // The false passed to setText() suppresses the change message; otherwise filling a field would
    // run onTextChange and write to the model as if the user had typed.
    const auto& form = model.getForm();
    enabledToggle.setOn (form.enabled, false);
    nameEditor.setText (form.name, false);
    iconEditor.setText (form.icon, false);
    // This also writes the colour back to the model, but it is the form's own value, so the colour
    // stays the same.
    setSelectedColour (form.colour);
    excludeDrumsToggle.setOn (form.excludeDrums, false);
    useSearchTermsToggle.setOn (form.useSearchTerms, false);
    termMatching->useAnd = form.searchTermsUseAnd;
    termMatching->repaint();
    inFilePath->on = form.searchInFilePath;
    inFilePath->repaint();
    refreshAiControls();
    // A keyword typed but not yet added is dropped here, also after a successful save, since
    // reportSave() calls this method too.
    termInput.clear();
    rebuildTermCards();
    // A save keeps the shown result, which must go on turning outdated.
    if (model.hasTestResult())
        startTimer (testWatchIntervalMs);
    else
        stopTimer();
    syncListSelection();
    updateDeleteButton();
    repaint();
}

void SmartCollectionEditorModal::syncListSelection()
{
    // selectRow() reports back through selectedRowsChanged() before it returns. While this flag is
    // set that report is ignored; without it, showing the selection would be taken for a request
    // to load a row. The old value comes back at the end of the scope.
    const juce::ScopedValueSetter<bool> syncing (syncingList, true);
    // The list must learn the new row count first, or a row that was just added could not be
    // selected.
    collectionList.updateContent();
    const auto row = model.getSelectedIndex();
    if (juce::isPositiveAndBelow (row, model.getNumRows()))
    {
        collectionList.selectRow (row, false, true);
        collectionList.scrollToEnsureRowIsOnscreen (row);
    }
    else
    {
        collectionList.deselectAllRows();
    }
    collectionList.repaint();
}

void SmartCollectionEditorModal::updateDeleteButton() { deleteButton.setEnabled (model.canDelete()); }

// The mode segment holds its own copies of the state, so they are set here. The types container
// reads the form through its pointer and asks isLocked, so it needs just the repaint.
void SmartCollectionEditorModal::refreshAiControls()
{
    aiModeSegment->matchTypes = model.isAiFilterActive();
    aiModeSegment->locked = model.areAiTypesLocked();
    aiModeSegment->repaint();
    aiTypesContainer->repaint();
}

// Serves both a click on a swatch and showForm(). A colour that is not in the palette leaves all
// swatches unselected.
void SmartCollectionEditorModal::setSelectedColour (juce::uint32 colour)
{
    model.setColour (colour);
    for (auto* swatch : colourSwatches)
        swatch->setSelected (swatch->getColour() == colour);
}

// Builds the cards anew from the form's terms. Each card remembers its index, so a change to the
// list of terms must end in a rebuild: when term 1 of 0 to 2 is removed, the old term 2 becomes 1
// and needs a card that says so.
void SmartCollectionEditorModal::rebuildTermCards()
{
    const auto& terms = model.getForm().searchTerms;
    searchTermsLabel.setText (TRANS ("Search terms") + " (n=" + juce::String (terms.size()) + "): ",
                              juce::dontSendNotification);
    // Destroying a card also takes it out of termCardsContent, as a JUCE component leaves its
    // parent when it is deleted.
    termCards.clear();
    for (int i = 0; i < terms.size(); ++i)
    {
        // The card's cross is the button being clicked: removing the card at
        // once would delete it inside its own click, so the removal is posted.
        auto remove = [safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this), flag = destroyedFlag, i] {
            juce::MessageManager::callAsync ([safe, flag, i] {
                if (! flag->load() && safe != nullptr)
                    safe->removeSearchTerm (i);
            });
        };
        termCards.push_back (std::make_unique<SearchTermCard> (terms[i], std::move (remove)));
        termCardsContent.addAndMakeVisible (*termCards.back());
    }
    layoutTermCards();
    updateSearchTermControls();
}

void SmartCollectionEditorModal::layoutTermCards()
{
    // The scroll bar's width is held back whether or not the bar is showing, so the cards do not
    // reflow when it appears. In the constructor the viewport has no width yet and the method
    // returns; resized() calls it again once there is one.
    const auto contentWidth = termCardsViewport.getWidth() - termCardsViewport.getScrollBarThickness();
    if (contentWidth <= 0)
        return;
    std::vector<int> widths;
    for (auto& card : termCards)
        widths.push_back (card->getIdealWidth());
    int contentHeight = 0;
    const auto bounds = flowTermCards (widths, contentWidth, termCardsViewport.getHeight(), contentHeight);
    // flowTermCards() returns one rectangle per width in the same order, which is what makes the
    // shared index valid.
    for (size_t i = 0; i < termCards.size(); ++i)
        termCards[i]->setBounds (bounds[i]);
    termCardsContent.setSize (contentWidth, contentHeight);
}

// The matching controls and the cards follow the "Use search terms" switch. The input field also
// needs room for one more term, so it goes off at the limit and comes back when a removal rebuilds
// the cards. The switch itself is left alone here, so the terms can be turned on again.
void SmartCollectionEditorModal::updateSearchTermControls()
{
    const bool on = model.getForm().useSearchTerms;
    const bool room = model.getForm().searchTerms.size() < SmartCollectionEditorModel::maxSearchTerms;
    for (auto* c : std::initializer_list<juce::Component*> { termMatching.get(), inFilePath.get(), &addTermButton,
                                                             &termCardsContent, &termCardsViewport })
        c->setEnabled (on);
    termInput.setEnabled (on && room);
    for (auto* l : { &termMatchingLabel, &searchTermsLabel, &inFilePathLabel })
        l->setColour (juce::Label::textColourId, on ? textColour : greyText);
    termMatching->repaint();
    inFilePath->repaint();
    termCardsContent.repaint();
}

//==============================================================================
void SmartCollectionEditorModal::askBeforeLeaving (std::function<bool (SmartCollectionEditorModel::Answer)> answerWith,
                                                   std::function<void()> proceed)
{
    // answerWith hands the answer to the model and returns whether the step may go on; proceed
    // then carries it out. Both come from callers that capture this bare, so the check at the top
    // of the callback protects them as well.
    showThreeButtonDialog (this, TRANS ("Unsaved Changes"), TRANS ("You have unsaved changes. Save before closing?"),
                           TRANS ("Save"), TRANS ("Discard"), TRANS ("Cancel"),
                           [safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this), flag = destroyedFlag,
                            answerWith = std::move (answerWith), proceed = std::move (proceed)] (int button) {
                               if (flag->load() || safe == nullptr)
                                   return;
                               const auto answer = answerOf (button);
                               const bool leave = answerWith (answer);
                               // Reported before the result of answerWith is acted on, so that
                               // validation errors appear even when the editor stays. The false
                               // skips the success message, because the user is on the way to
                               // something else.
                               if (answer == SmartCollectionEditorModel::Answer::save)
                                   safe->reportSave (safe->model.getLastSaveResult(), false);
                               if (! leave)
                               {
                                   // The list shows the form's row again.
                                   safe->syncListSelection();
                                   return;
                               }
                               proceed();
                           });
}

void SmartCollectionEditorModal::loadIntoForm (int row)
{
    // True means that the model has switched at once and the form just has to be shown.
    if (model.requestSelect (row))
    {
        showForm();
        return;
    }
    // The model holds the row back until the question is answered.
    askBeforeLeaving ([this] (SmartCollectionEditorModel::Answer answer) { return model.answerPendingSelection (answer); },
                      [this] { showForm(); });
}

// No question about unsaved edits is asked on this path; when the model returns false, the form
// stays as it is.
void SmartCollectionEditorModal::selectCollectionById (const juce::String& id)
{
    if (model.selectById (id))
        showForm();
}

// The same steps serve both cases: they run at once when nothing is unsaved, otherwise after an
// answer that lets the user leave.
void SmartCollectionEditorModal::addNewCollection()
{
    auto add = [this] {
        model.addNewCollection();
        showForm();
    };
    if (! model.isDirty())
    {
        add();
        return;
    }
    askBeforeLeaving ([this] (SmartCollectionEditorModel::Answer answer) { return model.answerLeaveQuestion (answer); },
                      std::move (add));
}

void SmartCollectionEditorModal::confirmDelete()
{
    const auto* selected = model.getSelectedCollection();
    if (selected == nullptr || ! model.canDelete())
        return;
    // The id is copied into the callback because the pointer to the selected collection may no
    // longer hold when the answer comes. The model is then asked to delete by that id, not by
    // whatever is selected at that moment.
    showConfirmDialog (this, TRANS ("Confirm Delete"), model.deleteQuestion(), TRANS ("Delete"), TRANS ("Cancel"),
                       [safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this), flag = destroyedFlag,
                        id = selected->id] (bool confirmed) {
                           if (! confirmed || flag->load() || safe == nullptr)
                               return;
                           if (! safe->model.deleteConfirmed (id))
                               return;
                           safe->showForm();
                           // The empty second id stands where reportSave() passes the saved id, so
                           // the listener can tell a deletion from a save.
                           if (safe->onSaved)
                               safe->onSaved (id, {}, false);
                       });
}

// Shared by the Save button and the leave question. On failure the errors are shown one per line
// and the form keeps what was typed. On success the form is reloaded first, then onSaved is told,
// and the optional message comes last.
bool SmartCollectionEditorModal::reportSave (const SmartCollectionEditorModel::SaveResult& result, bool showSuccess)
{
    if (! result.saved)
    {
        showMessageDialog (this, TRANS ("Validation Failed"), result.errors.joinIntoString ("\n"));
        return false;
    }
    showForm();
    if (onSaved)
        onSaved (result.openedId, result.savedId, result.createdEntry);
    if (showSuccess)
        showMessageDialog (this, TRANS ("Success"), TRANS ("Collections saved successfully."));
    return true;
}

void SmartCollectionEditorModal::saveCollection() { reportSave (model.saveCollection(), true); }

// Both the Close button and the Escape key end up here. With nothing to ask, the model is told
// through closing() before the editor goes; otherwise it gets the answer through
// answerCloseQuestion().
void SmartCollectionEditorModal::confirmClose()
{
    if (! model.needsCloseQuestion())
    {
        model.closing();
        closeEditor();
        return;
    }
    askBeforeLeaving ([this] (SmartCollectionEditorModel::Answer answer) { return model.answerCloseQuestion (answer); },
                      [this] { closeEditor(); });
}

// dismiss() still runs on this object after onClose returns, so onClose must not delete the editor
// itself.
void SmartCollectionEditorModal::closeEditor()
{
    if (onClose)
        onClose();
    dismiss();
}

void SmartCollectionEditorModal::dismiss() { exitModalState (0); }

//==============================================================================
void SmartCollectionEditorModal::runTest()
{
    FlexibleCollection rules;
    juce::StringArray errors;
    // The model fills either the rules to count or the errors. A refusal without errors ends
    // quietly, with the button still enabled.
    if (! model.startTest (rules, errors))
    {
        if (! errors.isEmpty())
            showMessageDialog (this, TRANS ("Validation Failed"),
                               TRANS ("Please fix validation errors before testing:") + "\n"
                                   + errors.joinIntoString ("\n"));
        return;
    }
    // Stays off until showTestResult() turns it on again, so the button cannot start a second
    // count during the first.
    testButton.setEnabled (false);
    // The count comes back together with the rules it was made for, since the form may be edited
    // while the count is running.
    CountDone done = [safe = juce::Component::SafePointer<SmartCollectionEditorModal> (this),
                      flag = destroyedFlag] (int matching, int total, const FlexibleCollection& counted) {
        if (! flag->load() && safe != nullptr)
            safe->showTestResult (matching, total, counted);
    };
    // When countTest is set it replaces the runner on the library database; both report through
    // the same done callback.
    if (countTest)
        countTest (rules, std::move (done));
    else
        testRunner.start (libraryDatabasePath, rules,
                          [done = std::move (done)] (SmartCollectionTestCount count, const FlexibleCollection& counted) {
                              done (count.matching, count.total, counted);
                          });
}

void SmartCollectionEditorModal::showTestResult (int matching, int total, const FlexibleCollection& counted)
{
    // Done before the outcome is looked at, so the button also works again after an empty library.
    testButton.setEnabled (true);
    if (! model.testFinished (matching, total, counted))
    {
        showMessageDialog (this, TRANS ("Test Results for ") + counted.name,
                           TRANS ("No files were found in the library. Add folders and rescan to test this collection."));
        return;
    }
    // From now on timerCallback() checks whether later edits have made the figures outdated.
    startTimer (testWatchIntervalMs);
    repaint (testResultArea);
}

juce::String SmartCollectionEditorModal::getTestResultText() const
{
    if (! model.hasTestResult())
        return {};
    // An outdated result keeps its number but swaps the wording: 12 matches give "12", two spaces
    // and the outdated text.
    if (model.isTestOutdated())
        return juce::String (model.getTestMatching()) + "  " + SmartCollectionEditorModel::testOutdatedText();
    return model.testResultText();
}

void SmartCollectionEditorModal::timerCallback()
{
    // The timer ends itself once the result is gone. Until then it is this check that notices an
    // edit, as the edit callbacks do not repaint the result; the repaint covers just the result
    // area and happens when the model reports a change.
    if (! model.hasTestResult())
    {
        stopTimer();
        return;
    }
    if (model.refreshTestOutdated())
        repaint (testResultArea);
}

//==============================================================================
void SmartCollectionEditorModal::addSearchTermFromInput()
{
    // A term that was added or is already there empties the field. At the limit the text stays, so
    // it can be added once another term has been removed.
    switch (model.addSearchTerm (termInput.getText()))
    {
        case SmartCollectionEditorModel::TermAdded::added:
        {
            termInput.clear();
            rebuildTermCards();
            // Read after the rebuild, which sets the new content height. Three rows of cards are
            // 110 high, so in a viewport of 90 the view moves to 20 and the newest card is in
            // sight.
            const auto y = juce::jmax (0, termCardsContent.getHeight() - termCardsViewport.getHeight());
            termCardsViewport.setViewPosition (0, y);
            break;
        }
        case SmartCollectionEditorModel::TermAdded::duplicate:
            termInput.clear();
            break;
        case SmartCollectionEditorModel::TermAdded::tooMany:
            showMessageDialog (this, SmartCollectionEditorModel::tooManyTermsTitle(),
                               SmartCollectionEditorModel::tooManyTermsMessage());
            break;
        case SmartCollectionEditorModel::TermAdded::ignoredEmpty:
            break;
    }
}

void SmartCollectionEditorModal::removeSearchTerm (int index)
{
    if (model.removeSearchTerm (index))
        rebuildTermCards();
}

void SmartCollectionEditorModal::textEditorTextChanged (juce::TextEditor& editor)
{
    // Filters characters on typing and pasting alike. Text that is already clean returns early and
    // is not set again.
    if (&editor != &termInput)
        return;
    const auto text = termInput.getText();
    const auto cleaned = SmartCollectionEditorModel::removeDisallowedTermCharacters (text);
    if (cleaned == text)
        return;
    const auto caret = termInput.getCaretPosition();
    // Without the false this would send another change message and enter this handler again.
    termInput.setText (cleaned, false);
    // Setting the text moves the caret, so it is put back, but no further than the shorter text
    // allows: caret 5 in a text cut to 4 characters becomes 4.
    termInput.setCaretPosition (juce::jmin (caret, cleaned.length()));
}

void SmartCollectionEditorModal::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &termInput)
        addSearchTermFromInput();
}

// A focused TextEditor consumes Escape by default, so in this field the key clears the text
// instead of reaching keyPressed() and closing the editor.
void SmartCollectionEditorModal::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &termInput)
        termInput.clear();
}

void SmartCollectionEditorModal::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == &termInput)
        termInput.setText (termInput.getText().trim(), false);
}

//==============================================================================
bool SmartCollectionEditorModal::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape together with Shift, Ctrl or Alt is not handled, and the false below lets it travel
    // on to the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
    {
        confirmClose();
        return true;
    }
    return false;
}

void SmartCollectionEditorModal::resized()
{
    // Measured in the font and size that compute() expects, and rounded up so that a fraction of a
    // pixel does not cut the text.
    const auto addWidth = (int) std::ceil (makeUiFont (13.0f, juce::Font::plain).getStringWidthFloat (addTermButton.getButtonText()));
    const auto l = SmartCollectionEditorLayout::compute (getWidth(), getHeight(), colourSwatches.size(),
                                                         SmartCollectionEditorModel::builtInCollectionTypes().size(),
                                                         addWidth);
    addButton.setBounds (l.addButton);
    deleteButton.setBounds (l.deleteButton);
    collectionList.setBounds (l.list);
    enabledLabel.setBounds (l.enabledLabel);
    enabledToggle.setBounds (l.enabledToggle);
    // The sections and the test result are painted, not components, so their areas are kept for
    // paint().
    identityArea = l.identity;
    contentArea = l.content;
    keywordRulesArea = l.keywordRules;
    testResultArea = l.testResult;
    iconLabel.setBounds (l.iconLabel);
    iconEditor.setBounds (l.iconEditor);
    nameEditor.setBounds (l.nameEditor);
    // Safe to index because compute() was given this same count.
    for (int i = 0; i < colourSwatches.size(); ++i)
        colourSwatches[i]->setBounds (l.swatches[(size_t) i]);
    aiModeSegment->setBounds (l.aiMode);
    aiTypesContainer->setBounds (l.aiTypes);
    excludeDrumsLabel.setBounds (l.excludeDrumsLabel);
    excludeDrumsToggle.setBounds (l.excludeDrumsToggle);
    useSearchTermsLabel.setBounds (l.useSearchTermsLabel);
    useSearchTermsToggle.setBounds (l.useSearchTermsToggle);
    termMatchingLabel.setBounds (l.termMatchingLabel);
    inFilePathLabel.setBounds (l.inFilePathLabel);
    termMatching->setBounds (l.termMatching);
    inFilePath->setBounds (l.inFilePath);
    addTermButton.setBounds (l.addTermButton);
    termInput.setBounds (l.termInput);
    searchTermsLabel.setBounds (l.searchTermsLabel);
    termCardsViewport.setBounds (l.termCardsViewport);
    saveButton.setBounds (l.saveButton);
    closeButton.setBounds (l.closeButton);
    testButton.setBounds (l.testButton);
    // Comes last because it reads the viewport's new width.
    layoutTermCards();
}

void SmartCollectionEditorModal::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x94));
    // The card depends on the window size alone, so zeros do for the counts and the text width.
    const auto card = SmartCollectionEditorLayout::compute (getWidth(), getHeight(), 0, 0, 0).card;
    if (card.isEmpty())
        return;
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (card.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    // Half a pixel inwards puts the 1 px line inside the card instead of across its edge.
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 8.0f, 1.0f);

    drawSectionCard (g, identityArea, 1, TRANS ("Identity"));
    drawSectionCard (g, contentArea, 2, TRANS ("Content"));
    drawSectionCard (g, keywordRulesArea, 3, TRANS ("Keyword Rules"));

    const auto result = getTestResultText();
    if (result.isNotEmpty() && ! testResultArea.isEmpty())
    {
        g.setColour (model.isTestOutdated() ? greyText : orange);
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.drawText (result, testResultArea, juce::Justification::centredRight, false);
    }
}

void SmartCollectionEditorModal::drawSectionCard (juce::Graphics& g, juce::Rectangle<int> area, int number,
                                                  const juce::String& title)
{
    if (area.isEmpty())
        return;
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (area.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 6.0f, 1.0f);

    // The strip lies in the 20 px that the layout leaves free at the top of each section. The box
    // of 18 and the gap of 6 put the title 36 px from the section's left edge.
    juce::Rectangle<int> strip (area.getX() + 12, area.getY() + 6, area.getWidth() - 24,
                                juce::jmin (20, area.getHeight() - 12));
    auto box = strip.removeFromLeft (juce::jmin (18, strip.getWidth()));
    const auto disc = box.toFloat().withSizeKeepingCentre (16.0f, 16.0f);
    g.setColour (orange);
    g.fillEllipse (disc);
    g.setColour (juce::Colour (0xff141414));
    g.setFont (makeUiFont (10.0f, juce::Font::bold));
    g.drawText (juce::String (number), disc, juce::Justification::centred, false);
    strip.removeFromLeft (6);
    g.setColour (orange);
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (title.toUpperCase(), strip, juce::Justification::centredLeft, true);
}

//==============================================================================
int SmartCollectionEditorModal::getNumRows() { return model.getNumRows(); }

void SmartCollectionEditorModal::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // JUCE may ask for rows beyond the last one to fill the list's empty space, so the row is
    // checked before it is used as an index.
    if (! juce::isPositiveAndBelow (row, model.getNumRows()))
        return;
    const auto& c = model.getCollections()[(size_t) row];
    if (selected)
        g.fillAll (juce::Colour (0xff1d1d1d));
    const auto font = makeUiFont (14.0f, juce::Font::plain);
    g.setFont (font);
    const auto text = model.rowText (row);
    auto limit = width - 10;
    juce::String suffix;
    if (SmartCollectionEditorModel::isBuiltInCollection (c))
    {
        suffix = " " + TRANS ("(default)");
        // Room for the suffix is set aside first. With width 280 and a suffix of 60 the text may
        // take 210; a longer one is cut there and the suffix starts at 220, ending exactly at 280.
        // A text of 100 puts it at 110.
        limit = juce::jmax (0, limit - (int) std::ceil (font.getStringWidthFloat (suffix)));
    }
    g.setColour (selected ? orange : textColour);
    g.drawText (text, 5, 0, limit, height, juce::Justification::centredLeft, true);
    if (suffix.isNotEmpty())
    {
        const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
        const auto x = 5 + juce::jmin (limit, textWidth) + 5;
        g.setColour (greyText);
        g.drawText (suffix, x, 0, juce::jmax (0, width - x), height, juce::Justification::centredLeft, false);
    }
}

// A click reports the row twice (selection changed, then clicked); while the
// first report's question is open the second one is not asked again.
void SmartCollectionEditorModal::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // When the first report loads the row at once, the row is already the selected one by the
    // second report, and the last condition drops it.
    if (! syncingList && ! model.hasPendingSelection() && row != model.getSelectedIndex())
        loadIntoForm (row);
}

void SmartCollectionEditorModal::selectedRowsChanged (int lastRowSelected)
{
    // Selections made by syncListSelection() are ignored, as they show the model's state and do
    // not ask for a change.
    if (! syncingList && ! model.hasPendingSelection() && lastRowSelected != model.getSelectedIndex())
        loadIntoForm (lastRowSelected);
}
