// The window's side of the search box: the field and its two buttons, what
// typing, Return, Escape and the buttons do, the remembered terms and their
// menu, and the hint that offers to repeat an empty search over all files.
// The list itself runs through refreshFiles. Message thread only.

#include "ui/browser/search/SearchBar.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/search/NoResultsHint.h"
#include "ui/browser/search/RecentSearchTerms.h"
#include "ui/browser/search/RecentSearchesMenu.h"
#include "ui/browser/search/SearchRowLayout.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;

// Keys and values are parallel lists, so both get an entry or neither does; an event without a
// query carries no empty one.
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

SearchBar::SearchBar (WindowContext& context) : ctx (context) {}

SearchBar::~SearchBar() = default;

// The controls are members here but become children of the window's content. The field and the
// history button show from the start; the clear button, the hint label and its button are added
// hidden until updateSearchBoxControls or explainFolderOnlySearch shows them.
void SearchBar::buildSearchBox()
{
    searchBox.setTextToShowWhenEmpty (TRANS ("Search..."), juce::Colour (EditorPalette::secondaryText));
    searchBox.setTooltip (juce::StringArray { TRANS ("Search Syntax:"),
                                              TRANS ("- Multiple words: all must match (AND)"),
                                              TRANS ("- a OR b: either may match"),
                                              TRANS ("- filename:xxx - search filename only"),
                                              TRANS ("- notes:xxx - search notes only"),
                                              TRANS ("- key:Am - search by key"),
                                              TRANS ("- tempo:120 or tempo:>100 - by BPM"),
                                              TRANS ("- tempo:>=100 tempo:<=130 - a range of BPM"),
                                              TRANS ("- tempo:>140 OR tempo:100 - OR combines tempo terms"),
                                              TRANS ("- rating:>=3 - by stars"),
                                              TRANS ("- Tip: disable 'Search while typing' in Settings for operators") }
                              .joinIntoString ("\n"));
    // The left indent leaves room for the magnifier that paintSearchDecorations draws over the
    // field; its handle ends 20 px from the field's left edge.
    searchBox.setIndents (24, searchBox.getTopIndent());
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (EditorPalette::raisedField));
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (EditorPalette::raisedFieldOutline));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (EditorPalette::accent));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (EditorPalette::primaryText));
    searchBox.setColour (juce::TextEditor::highlightColourId, juce::Colour (EditorPalette::accent).withAlpha (0.25f));
    searchBox.onTextChange = [this] { onSearchTextChanged(); };
    searchBox.onReturnKey = [this] { onSearchSubmitted(); };
    searchBox.onEscapeKey = [this] { clearSearch(); };
    // Live typing searches without Return, and runPendingSearch remembers nothing, so leaving the
    // field is what stores such a term.
    searchBox.onFocusLost = [this] { rememberRecentSearch (searchText); };
    searchBox.setTitle (TRANS ("Search"));
    ctx.content.addAndMakeVisible (searchBox);

    // The look and feel is declared before the button in the class, so the button is destroyed
    // first and does not outlive what it points to. Keep that order.
    searchClearButton.setLookAndFeel (&searchClearLnF);
    searchClearButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    searchClearButton.setTooltip (TRANS ("Clear search (ESC)"));
    searchClearButton.setWantsKeyboardFocus (false);
    searchClearButton.onClick = [this] { clearSearch(); };
    ctx.content.addChildComponent (searchClearButton);

    recentSearchesButton.onClick = [this] { showRecentSearchesMenu(); };
    ctx.content.addAndMakeVisible (recentSearchesButton);

    emptyResultLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::secondaryText));
    emptyResultLabel.setJustificationType (juce::Justification::centred);
    // The label lies over the list's area, so clicks pass through it to what is beneath.
    emptyResultLabel.setInterceptsMouseClicks (false, false);
    ctx.content.addChildComponent (emptyResultLabel);
    searchAllFilesButton.setButtonText (TRANS ("Search all files"));
    searchAllFilesButton.setWantsKeyboardFocus (false);
    searchAllFilesButton.onClick = [this] { searchAllFiles(); };
    ctx.content.addChildComponent (searchAllFilesButton);
}
// Does not refresh the list itself. With live typing on it raises a flag that runPendingSearch
// takes, so several keystrokes between two timer steps cost one refresh; with it off the text
// waits for Return. Either way searchText changes at once and may be ahead of the rows shown.
void SearchBar::onSearchTextChanged()
{
    ctx.processor.library().noteLibraryActivity();
    searchText = searchBox.getText();
    if (searchLiveTyping)
        searchPending = true;
    updateSearchBoxControls();
}
void SearchBar::onSearchSubmitted()
{
    ctx.processor.library().noteLibraryActivity();
    searchText = searchBox.getText();
    // Return takes over a pending live search; left raised, the flag would have the next timer
    // step refresh the list a second time.
    searchPending = false;
    // Checked before the term is remembered or the list touched, so a refused text leaves both as
    // they were.
    if (refuseUnsearchableText())
        return;
    rememberRecentSearch (searchText);
    ctx.fileList().clearSpecialList();
    ctx.fileList().refreshFiles();
    // An empty search still shows the whole scope but is not a search run.
    if (searchText.isNotEmpty())
        recordBrowseEvent ("search.run", "Ran search", searchText);
}
// Judges searchText, not the field, so a caller has to bring searchText up to date first, as
// onSearchSubmitted does.
bool SearchBar::refuseUnsearchableText()
{
    // The limit is on the text as typed, as for every other caller of a
    // browse; the library would refuse the query and show an empty list.
    BrowseQuery typed;
    typed.text = searchText;
    // Only the text is filled in, so the scope plays no part in the verdict; an empty problem
    // means the text can run.
    const auto problem = typed.searchTextProblem();
    if (problem.isEmpty())
        return false;
    ctx.statusBar().showStatusNotice (TRANS ("Search not run: ") + problem);
    return true;
}
void SearchBar::clearSearch()
{
    // Read before the text is emptied: Escape in an empty field still refreshes the list but
    // records no clear event.
    const bool hadText = searchText.isNotEmpty();
    // Silent, or onSearchTextChanged would run and could raise searchPending again for a search
    // that runs right here. That is why the text, the flag and the buttons are brought up to date
    // by hand.
    searchBox.setText ({}, juce::dontSendNotification);
    searchText.clear();
    searchPending = false;
    ctx.fileList().clearSpecialList();
    ctx.fileList().refreshFiles();
    updateSearchBoxControls();
    if (hadText)
        recordBrowseEvent ("search.clear", "Cleared search");
}
// Callers need not check the text: empty ones and special-list captions are dropped further down.
void SearchBar::rememberRecentSearch (const juce::String& text) { RecentSearchTerms::remember (ctx.settings, text); }
void SearchBar::searchAllFiles()
{
    // A text no search can run leaves the scope, the settings and the log as
    // they were.
    if (refuseUnsearchableText())
        return;
    // These are the two halves isScopeLimited looks at; with both empty the hint that offered this
    // search has no reason to show again. The search text stays, so the refresh repeats the same
    // search over the wider scope.
    ctx.fileList().activeCollections.clear();
    ctx.fileList().folderScope.clear();
    ctx.fileList().selectedFileId = 0;
    ctx.fileList().selectedByPlay = false;
    // The now empty selection is what the next start restores.
    BrowseSettings::setBrowseFolderSelectedPaths (ctx.settings, {});
    BrowseSettings::clearLastBrowseCollection (ctx.settings);
    recordBrowseEvent ("search.fallback_all", "Searched all files");
    ctx.fileList().refreshFiles();
    ctx.pins().endPinnedChoice();
}
// Only gathers the state and applies the answer; the rule is NoResultsHint::shouldShow, so a new
// condition belongs there and in its State.
void SearchBar::explainFolderOnlySearch()
{
    NoResultsHint::State state;
    // A table without a model is not taken for an empty one: hasModel stays false and the hint
    // stays hidden.
    auto* model = ctx.table().getFileTable().getModel();
    state.hasModel = model != nullptr;
    state.modelEmpty = model != nullptr && model->getNumRows() == 0;
    state.loading = ctx.fileList().getLoadingLabel().isVisible();
    state.searchText = searchText;
    state.scopeLimited = NoResultsHint::isScopeLimited (ctx.fileList().getActiveCollections(), ctx.fileList().getFolderScope());
    state.specialListShown = ctx.fileList().isSimilarityActive() || ctx.fileList().similarityIsRandomSet;
    state.scanning = ctx.processor.library().isLibraryScanning();
    state.listViewShown = ctx.galaxy().getCenterView() == 0;

    const bool show = NoResultsHint::shouldShow (state);
    // Set in both directions on each call, so the hint also goes away once rows arrive or a scan
    // starts. The text and the layout are worked out only when it shows.
    emptyResultLabel.setVisible (show);
    searchAllFilesButton.setVisible (show);
    if (! show)
        return;
    // The hint has to lie in front of the other children of the content; false leaves the keyboard
    // focus where it is, so typing goes on undisturbed.
    emptyResultLabel.toFront (false);
    searchAllFilesButton.toFront (false);
    emptyResultLabel.setText (NoResultsHint::text (ctx.fileList().describeScope (ctx.fileList().getActiveCollections(), ctx.fileList().getFolderScope())), juce::dontSendNotification);
    layoutNoResultsHint();
}
void SearchBar::layoutNoResultsHint()
{
    // The width comes from the button's current caption, so a longer translation is allowed for.
    // The table's bounds are used as they are, which takes them to be in the same coordinates as
    // the hint's.
    const auto hint = SearchRowLayout::layoutNoResultsHint (ctx.table().getFileTable().getBounds(),
                                                            getTextButtonWidth (searchAllFilesButton.getButtonText(), juce::Font::plain));
    emptyResultLabel.setBounds (hint.label);
    searchAllFilesButton.setBounds (hint.button);
}
void SearchBar::updateSearchBoxControls()
{
    searchClearButton.setVisible (searchText.isNotEmpty());
    // Without a window size there is nothing to lay out against. The empty bounds also stop
    // paintSearchDecorations from drawing the outline, since it tests the history button's size.
    if (ctx.window.getWidth() <= 0 || ctx.window.getHeight() <= 0)
    {
        searchClearButton.setBounds ({});
        recentSearchesButton.setBounds ({});
        return;
    }
    // The layout depends on whether there is text, so the field's border and both buttons are set
    // together from one result.
    const auto controls = SearchRowLayout::layoutControls (searchBox.getBounds(), searchText.isNotEmpty());
    searchBox.setBorder (controls.fieldBorder);
    searchClearButton.setBounds (controls.clearButton);
    recentSearchesButton.setBounds (controls.recentButton);
    // The magnifier and the outline are painted over the content and not by the field, so the
    // content is repainted, with 2 px to spare on each side.
    ctx.content.repaint (searchBox.getBounds().expanded (2));
}
void SearchBar::paintSearchDecorations (juce::Graphics& g)
{
    // Nothing shows through an overlay that covers the whole content.
    for (auto* child : ctx.content.getChildren())
        if (child->isVisible() && child->getBounds().contains (ctx.content.getLocalBounds()))
            return;

    if (searchBox.isVisible())
    {
        const auto field = searchBox.getBounds();
        // For a field at x 10, y 8 and 24 high the centre is (23, 17.5): the lens spans x 18.5 to
        // 27.5 and the handle ends at 30, short of the text indent at 34.
        const juce::Point<float> centre ((float) field.getX() + 13.0f, (float) (field.getY() + field.getHeight() / 2) - 2.5f);
        g.setColour (juce::Colour (EditorPalette::secondaryText));
        g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (centre), 1.5f);
        g.drawLine (centre.x + 3.2f, centre.y + 3.2f, centre.x + 7.0f, centre.y + 7.0f, 1.8f);
    }

    if (recentSearchesButton.getWidth() > 0 && recentSearchesButton.getHeight() > 0)
    {
        // The clear button's visibility stands in for "there is text"; updateSearchBoxControls
        // keeps the two in step, so this gives the layout the buttons were placed by.
        const auto controls = SearchRowLayout::layoutControls (searchBox.getBounds(), searchClearButton.isVisible());
        g.setColour (juce::Colour (EditorPalette::outline));
        g.drawRoundedRectangle (controls.outline, 3.0f, 1.0f);
        // A separatorX of zero or less means no line. At 40 the bar covers x 39.5 to 40.5 and
        // stops 3 px short of the outline at top and bottom.
        if (controls.separatorX > 0.0f)
            g.fillRect (controls.separatorX - 0.5f, controls.outline.getY() + 3.0f, 1.0f, controls.outline.getHeight() - 6.0f);
    }
}
void SearchBar::showRecentSearchesMenu()
{
    const auto terms = BrowseSettings::getRecentSearchTerms (CorvaneSettings());
    auto menu = RecentSearchesMenu::build (terms);
    menu.setLookAndFeel (&ctx.lookAndFeel);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&recentSearchesButton);
    // The answer comes after this method has returned, when the window may be gone, so the
    // callback holds no this and goes through the flag and the window reference. Its own copy of
    // the terms keeps an id pointing at the entry that was shown, even if another term is
    // remembered meanwhile.
    menu.showMenuAsync (options, [safe = WindowRef (ctx), flag = ctx.destroyedFlag, terms] (int result) {
        if (flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->search().applyRecentSearch (result, terms);
    });
}
void SearchBar::applyRecentSearch (int result, const juce::StringArray& terms)
{
    const auto term = RecentSearchesMenu::chosenTerm (result, terms);
    // A dismissed menu ends here, with the field, the list and a pending live search untouched.
    if (! term.has_value())
        return;
    // Silent as in clearSearch: the search runs below at once, so no pending one may be left for
    // the timer.
    searchBox.setText (*term, juce::dontSendNotification);
    searchText = *term;
    searchPending = false;
    ctx.fileList().clearSpecialList();
    ctx.fileList().refreshFiles();
    updateSearchBoxControls();
}

// Typing reads this cached member and not the settings, so a changed setting counts only after
// this call or setLiveTyping.
void SearchBar::readLayoutSettings() { searchLiveTyping = BrowseSettings::getSearchLiveTyping (ctx.settings); }

void SearchBar::focusSearchBox()
{
    searchBox.grabKeyboardFocus();
    // With the whole text selected, the next key typed replaces the old search.
    searchBox.selectAll();
}

void SearchBar::runPendingSearch()
{
    // The flag is lowered before the check, so a refused text is reported once and not at each
    // timer step, and an idle step skips the check altogether. The term is not remembered here, or
    // pauses in typing would store "k" and "ki" on the way to "kick".
    if (std::exchange (searchPending, false) && ! refuseUnsearchableText())
    {
        ctx.fileList().clearSpecialList();
        ctx.fileList().refreshFiles();
    }
}
