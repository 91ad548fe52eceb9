#pragma once

// SearchBar: the window's search row. It owns the search field and its two
// buttons, the search as last run and what typing, Return, Escape and the
// buttons do, the remembered terms and their menu, and the hint that offers
// to repeat an empty search over all files. The list itself runs through the
// file list area (refreshFiles); the active tab keeps the text while another
// tab shows. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/search/RecentSearchesButton.h"
#include "ui/browser/search/SearchBox.h"
#include "ui/browser/search/SearchClearLnF.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SearchBar
{
public:
    explicit SearchBar (WindowContext& context);
    ~SearchBar();

    void buildSearchBox();
    /** The live-typing switch as the settings hold it. */
    void readLayoutSettings();

    /** Typing: keeps the text; with live typing on, the timer searches later. */
    void onSearchTextChanged();
    /** Return: remembers the term, leaves a special list and runs the search;
        a text too long to search shows why in the status line instead. */
    void onSearchSubmitted();
    /** Escape and the clear button: empties the search and runs the list. */
    void clearSearch();
    /** Adds a term to the remembered search terms. */
    void rememberRecentSearch (const juce::String& text);
    /** "Search all files": drops the tab's scope, keeps the search, runs it. */
    void searchAllFiles();
    /** Ctrl+F: the field takes the focus with its text selected. */
    void focusSearchBox();
    /** The timer's step: a search typed while live typing is on runs here,
        at most every 60 ms; a text too long to search says why, as Return does. */
    void runPendingSearch();
    /** A text too long to search: the status line says why; true then. */
    bool refuseUnsearchableText();

    /** Shows the no-results hint while an empty search result comes only from
        a limited scope; run whenever the list's content may have changed. */
    void explainFolderOnlySearch();
    void layoutNoResultsHint();
    /** Shows the clear button while there is text and places both buttons. */
    void updateSearchBoxControls();
    /** The field's magnifier and its buttons' outline, over the content. */
    void paintSearchDecorations (juce::Graphics&);
    /** Opens the remembered terms under the history button. */
    void showRecentSearchesMenu();
    /** A menu answer: the chosen term of the list the menu showed is searched
        for, without remembering it again. */
    void applyRecentSearch (int result, const juce::StringArray& terms);

    // The active tab's search: the tabs store and restore it on a switch.
    const juce::String& getSearchText() const noexcept { return searchText; }
    void setSearchText (const juce::String& text) { searchText = text; }
    bool isSearchPending() const noexcept { return searchPending; }
    /** The pending search leaves with the tab it was typed in. */
    bool takePendingSearch() noexcept { return std::exchange (searchPending, false); }
    void setSearchPending (bool pending) noexcept { searchPending = pending; }
    void setLiveTyping (bool on) noexcept { searchLiveTyping = on; }

    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::Button& getSearchClearButton() noexcept { return searchClearButton; }
    juce::Button& getRecentSearchesButton() noexcept { return recentSearchesButton; }
    juce::Label& getNoResultsLabel() noexcept { return emptyResultLabel; }
    juce::TextButton& getSearchAllFilesButton() noexcept { return searchAllFilesButton; }

private:
    WindowContext& ctx;
    SearchBox searchBox;
    SearchClearLnF searchClearLnF;
    juce::TextButton searchClearButton { "x" };
    RecentSearchesButton recentSearchesButton;
    juce::TextButton searchAllFilesButton { "Search all files" };
    juce::Label emptyResultLabel;
    juce::String searchText;   // the search as last run
    bool searchPending = false;
    bool searchLiveTyping = false;

    JUCE_DECLARE_NON_COPYABLE (SearchBar)
};
