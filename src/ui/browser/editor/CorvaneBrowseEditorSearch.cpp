// The window's side of the search box: the field and its two buttons, what
// typing, Return, Escape and the buttons do, the remembered terms and their
// menu, and the hint that offers to repeat an empty search over all files.
// The list itself runs through refreshFiles. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/rules/BrowseQuery.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/search/NoResultsHint.h"
#include "ui/browser/search/RecentSearchTerms.h"
#include "ui/browser/search/RecentSearchesMenu.h"
#include "ui/browser/search/SearchRowLayout.h"
#include "ui/widgets/painters/EditorFormatting.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;

// An empty query adds no key at all, so such an event carries only its category, name and detail.
// The key and its value are added together, which keeps both lists the same length and matched by
// index.
void recordBrowseEvent (const char* name, const char* detail, const juce::String& query = {})
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Browse;
    event.name = name;
    event.detail = detail;
    if (query.isNotEmpty())
    {
        event.keys.add ("query");
        event.values.add (query);
    }
    CorvaneActivity::record (event);
}
} // namespace

// Wires the box so that the handlers below carry all behaviour. The clear button and the two hint
// components are added hidden; updateSearchBoxControls and explainFolderOnlySearch decide when
// they appear.
void CorvaneBrowseEditor::buildSearchBox()
{
    searchBox.setTextToShowWhenEmpty (TRANS ("Search..."), juce::Colour (EditorPalette::secondaryText));
    searchBox.setTooltip (juce::StringArray { TRANS ("Search Syntax:"),
                                              TRANS ("- Multiple words: all must match (AND)"),
                                              TRANS ("- a OR b: either may match"),
                                              TRANS ("- filename:xxx - search filename only"),
                                              TRANS ("- notes:xxx - search notes only"),
                                              TRANS ("- key:Am - search by key"),
                                              TRANS ("- tempo:120 or tempo:>100 - by BPM"),
                                              TRANS ("- tempo:>140 OR tempo:100 - OR combines tempo terms"),
                                              TRANS ("- rating:>=3 - by stars"),
                                              TRANS ("- Tip: disable 'Search while typing' in Settings for operators") }
                              .joinIntoString ("\n"));
    // Keeps typed text clear of the magnifier that paintSearchDecorations draws over the field,
    // which reaches 20 pixels in from the left edge.
    searchBox.setIndents (24, searchBox.getTopIndent());
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (EditorPalette::raisedField));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (EditorPalette::raisedFieldOutline));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (EditorPalette::accent));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (EditorPalette::primaryText));
    searchBox.setColour (juce::TextEditor::highlightColourId, juce::Colour (EditorPalette::accent).withAlpha (0.25f));
    searchBox.onTextChange = [this] { onSearchTextChanged(); };
    searchBox.onReturnKey = [this] { onSearchSubmitted(); };
    searchBox.onEscapeKey = [this] { clearSearch(); };
    // While live typing is on, a user may never press Return, so leaving the field is the other
    // moment at which a term is remembered.
    searchBox.onFocusLost = [this] { rememberRecentSearch (searchText); };
    searchBox.setTitle (TRANS ("Search"));
    content.addAndMakeVisible (searchBox);

    searchClearButton.setLookAndFeel (&searchClearLnF);
    searchClearButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    searchClearButton.setTooltip (TRANS ("Clear search (ESC)"));
    // The button must not take the focus on a click: the field losing it would run onFocusLost and
    // remember the term that is about to be cleared.
    searchClearButton.setWantsKeyboardFocus (false);
    searchClearButton.onClick = [this] { clearSearch(); };
    content.addChildComponent (searchClearButton);

    recentSearchesButton.onClick = [this] { showRecentSearchesMenu(); };
    content.addAndMakeVisible (recentSearchesButton);

    emptyResultLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::secondaryText));
    emptyResultLabel.setJustificationType (juce::Justification::centred);
    // The label lies over the file table, so mouse clicks have to pass through it.
    emptyResultLabel.setInterceptsMouseClicks (false, false);
    content.addChildComponent (emptyResultLabel);
    searchAllFilesButton.setButtonText (TRANS ("Search all files"));
    searchAllFilesButton.setWantsKeyboardFocus (false);
    searchAllFilesButton.onClick = [this] { searchAllFiles(); };
    content.addChildComponent (searchAllFilesButton);
}

//==============================================================================
void CorvaneBrowseEditor::onSearchTextChanged()
{
    processor->library().noteLibraryActivity();
    searchText = searchBox.getText();
    // Typing never refreshes the list from here; it only raises a flag, so several quick
    // keystrokes leave a single request. With live typing off, searchText still follows the box
    // but the list waits for Return. Handlers that refresh at once lower the flag, since their
    // refresh already covers the text.
    if (searchLiveTyping)
        searchPending = true;
    updateSearchBoxControls();
}

// Return runs the search at once, whether or not live typing is on.
void CorvaneBrowseEditor::onSearchSubmitted()
{
    processor->library().noteLibraryActivity();
    searchText = searchBox.getText();
    // Lowered before the check, so that a refused text does not stay pending either.
    searchPending = false;
    // Comes before anything is changed: a refused text is not remembered here, and the list on
    // show stays as it is.
    if (refuseUnsearchableText())
        return;
    rememberRecentSearch (searchText);
    clearSpecialList();
    refreshFiles();
    // An empty search still shows the whole scope but is not a search run.
    if (searchText.isNotEmpty())
        recordBrowseEvent ("search.run", "Ran search", searchText);
}

// Returns true when the text was refused and the user has been told, so callers simply return. It
// reads searchText and not the box, which means searchText must be up to date before the call.
bool CorvaneBrowseEditor::refuseUnsearchableText()
{
    // The limit is on the text as typed, as for every other caller of a
    // browse; the library would refuse the query and show an empty list.
    BrowseQuery typed;
    typed.text = searchText;
    const auto problem = typed.searchTextProblem();
    if (problem.isEmpty())
        return false;
    showStatusNotice (TRANS ("Search not run: ") + problem);
    return true;
}

void CorvaneBrowseEditor::clearSearch()
{
    // Read before the text is wiped, because the event is logged only if there was something to
    // clear. Escape in an empty box still drops a special list and refreshes.
    const bool hadText = searchText.isNotEmpty();
    // Set silently, so onSearchTextChanged does not run and raise searchPending again. The steps
    // it would have done, updating searchText and the controls, are therefore done by hand here.
    searchBox.setText ({}, juce::dontSendNotification);
    searchText.clear();
    searchPending = false;
    clearSpecialList();
    refreshFiles();
    updateSearchBoxControls();
    if (hadText)
        recordBrowseEvent ("search.clear", "Cleared search");
}

void CorvaneBrowseEditor::rememberRecentSearch (const juce::String& text) { RecentSearchTerms::remember (settings, text); }

// Repeats the current search without its scope: searchText stays, while collections and folders
// are dropped both in memory and in the settings.
void CorvaneBrowseEditor::searchAllFiles()
{
    // A text no search can run leaves the scope, the settings and the log as
    // they were.
    if (refuseUnsearchableText())
        return;
    // Both halves of the scope have to go, as isScopeLimited looks at the two together.
    // refreshFiles takes no arguments, so they must be empty before it is called.
    activeCollections.clear();
    folderScope.clear();
    selectedFileId = 0;
    selectedByPlay = false;
    // The now empty selection is what the next start restores.
    BrowseSettings::setBrowseFolderSelectedPaths (settings, {});
    BrowseSettings::clearLastBrowseCollection (settings);
    recordBrowseEvent ("search.fallback_all", "Searched all files");
    refreshFiles();
    endPinnedChoice();
}

//==============================================================================
void CorvaneBrowseEditor::explainFolderOnlySearch()
{
    // Collects everything the decision depends on and leaves the decision to shouldShow. The same
    // call shows or hides the hint, so it has to run again whenever one of these inputs changes.
    NoResultsHint::State state;
    auto* model = fileTable.getModel();
    state.hasModel = model != nullptr;
    // Without a model this stays false, so "no model" and "a model with no rows" remain distinct:
    // the first gives false and false, the second true and true.
    state.modelEmpty = model != nullptr && model->getNumRows() == 0;
    state.loading = loadingLabel.isVisible();
    state.searchText = searchText;
    state.scopeLimited = NoResultsHint::isScopeLimited (activeCollections, folderScope);
    state.specialListShown = similarityActive || similarityIsRandomSet;
    state.scanning = processor->library().isLibraryScanning();
    state.listViewShown = centerTab == 0;

    const bool show = NoResultsHint::shouldShow (state);
    emptyResultLabel.setVisible (show);
    searchAllFilesButton.setVisible (show);
    if (! show)
        return;
    // Lifts the hint above the table; passing false leaves the keyboard focus where it is, so
    // typing can go on. The button goes last and ends up above the label.
    emptyResultLabel.toFront (false);
    searchAllFilesButton.toFront (false);
    emptyResultLabel.setText (NoResultsHint::text (describeScope (activeCollections, folderScope)), juce::dontSendNotification);
    layoutNoResultsHint();
}

void CorvaneBrowseEditor::layoutNoResultsHint()
{
    // The button width is measured from its translated text, so it follows the language. The hint
    // is placed from the table's bounds and must be laid out again when the table moves.
    const auto hint = SearchRowLayout::layoutNoResultsHint (fileTable.getBounds(),
                                                            getTextButtonWidth (searchAllFilesButton.getButtonText(), juce::Font::plain));
    emptyResultLabel.setBounds (hint.label);
    searchAllFilesButton.setBounds (hint.button);
}

void CorvaneBrowseEditor::updateSearchBoxControls()
{
    // Set before the size check, so visibility is already right when the window gets its first
    // real size.
    searchClearButton.setVisible (searchText.isNotEmpty());
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        // Empty bounds also tell paintSearchDecorations to leave out the outline around the
        // buttons.
        searchClearButton.setBounds ({});
        recentSearchesButton.setBounds ({});
        return;
    }
    const auto controls = SearchRowLayout::layoutControls (searchBox.getBounds(), searchText.isNotEmpty());
    searchBox.setBorder (controls.fieldBorder);
    searchClearButton.setBounds (controls.clearButton);
    recentSearchesButton.setBounds (controls.recentButton);
    // The decorations are painted by content and not by the field, so content has to be repainted.
    // The 2 extra pixels on each side cover strokes that fall just outside the field.
    content.repaint (searchBox.getBounds().expanded (2));
}

// Runs after the children have painted; drawn any earlier, the magnifier would be hidden behind
// the field's own background.
void CorvaneBrowseEditor::ContentComp::paintOverChildren (juce::Graphics& g) { editor.paintSearchDecorations (g); }

void CorvaneBrowseEditor::paintSearchDecorations (juce::Graphics& g)
{
    // Nothing shows through an overlay that covers the whole content.
    for (auto* child : content.getChildren())
        if (child->isVisible() && child->getBounds().contains (content.getLocalBounds()))
            return;

    if (searchBox.isVisible())
    {
        const auto field = searchBox.getBounds();
        // For a field at x 10, y 4 and 24 high the centre is (23, 13.5). The circle then spans x
        // 18.5 to 27.5, and the handle starts on its rim, 3.2 out on both axes, and ends at x 30.
        const juce::Point<float> centre ((float) field.getX() + 13.0f, (float) (field.getY() + field.getHeight() / 2) - 2.5f);
        g.setColour (juce::Colour (EditorPalette::secondaryText));
        g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (centre), 1.5f);
        g.drawLine (centre.x + 3.2f, centre.y + 3.2f, centre.x + 7.0f, centre.y + 7.0f, 1.8f);
    }

    if (recentSearchesButton.getWidth() > 0 && recentSearchesButton.getHeight() > 0)
    {
        // Visibility stands in for "has text" here. updateSearchBoxControls sets it from
        // searchText, so painting and layout work from the same arrangement.
        const auto controls = SearchRowLayout::layoutControls (searchBox.getBounds(), searchClearButton.isVisible());
        g.setColour (juce::Colour (EditorPalette::outline));
        g.drawRoundedRectangle (controls.outline, 3.0f, 1.0f);
        // The line is 1 pixel wide, centred on separatorX and 3 pixels short at each end: an
        // outline 24 high gets a line of 18. A value of zero or below draws none.
        if (controls.separatorX > 0.0f)
            g.fillRect (controls.separatorX - 0.5f, controls.outline.getY() + 3.0f, 1.0f, controls.outline.getHeight() - 6.0f);
    }
}

//==============================================================================
void CorvaneBrowseEditor::showRecentSearchesMenu()
{
    const auto terms = BrowseSettings::getRecentSearchTerms (CorvaneSettings());
    auto menu = RecentSearchesMenu::build (terms);
    menu.setLookAndFeel (&lookAndFeel);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&recentSearchesButton);
    // The menu returns at once and may outlive the editor, so the callback checks its own copy of
    // the flag, then the safe pointer, before touching the editor. It also carries its own terms,
    // because the result must be matched to the list the menu was built from, even if the
    // remembered terms change meanwhile.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag, terms] (int result) {
        if (flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->applyRecentSearch (result, terms);
    });
}

void CorvaneBrowseEditor::applyRecentSearch (int result, const juce::StringArray& terms)
{
    // A menu closed without a choice reports 0. When no term comes back, the box, the list and any
    // special list are left alone.
    const auto term = RecentSearchesMenu::chosenTerm (result, terms);
    if (! term.has_value())
        return;
    // Silent for the same reason as in clearSearch: the refresh below already runs this term, and
    // a raised flag would ask for it a second time.
    searchBox.setText (*term, juce::dontSendNotification);
    searchText = *term;
    searchPending = false;
    clearSpecialList();
    refreshFiles();
    updateSearchBoxControls();
}
