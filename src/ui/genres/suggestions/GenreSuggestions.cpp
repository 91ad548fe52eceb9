/*
 * Turns the folder names counted by a scan into keyword suggestions, matches them against the
 * genres' keywords, and shows them in a collapsible section. The free functions hold the rules,
 * texts and row geometry; the header and the panel draw from a GenreSuggestionsView and report
 * back through its callbacks. Expanding the header starts a scan if there is no result yet, and a
 * press on a row's plus sign asks the editor to add that suggestion. Painting, hit testing and
 * content height share one row grid that starts 2 pixels down, so they must change together.
 */
#include "ui/genres/suggestions/GenreSuggestions.h"

#include "ui/widgets/painters/EditorFormatting.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace genre_suggestions_detail
{
// Colours are 0xAARRGGBB. The header's literals ending in e8a040 are this accent at a lower alpha,
// so a new accent has to be changed there as well.
constexpr juce::uint32 accent = 0xffe8a040;
constexpr juce::uint32 linkBlue = 0xff4488cc;
constexpr juce::uint32 greyText = 0xff808080;

/** Replaces each token in one pass, so a replacement that happens to
    contain another token stays as it is. */
juce::String fillTokens (const juce::String& text, std::initializer_list<std::pair<const char*, juce::String>> tokens)
{
    // The position moves over the source text alone, so inserted values are not searched again. If
    // two tokens match at one place, the first in the list wins.
    juce::String result;
    int i = 0;
    while (i < text.length())
    {
        bool replaced = false;
        for (const auto& [token, value] : tokens)
        {
            // A token must not be empty: it would match without moving the position, and the loop
            // would not end.
            const juce::String name (token);
            if (text.substring (i, i + name.length()) == name)
            {
                result << value;
                i += name.length();
                replaced = true;
                break;
            }
        }
        if (! replaced)
        {
            result << text.substring (i, i + 1);
            ++i;
        }
    }
    return result;
}
} // namespace genre_suggestions_detail

//==============================================================================
std::vector<GenreFolderSuggestion> genreSuggestionsFromCounts (const FolderNameCounts& counts,
                                                               const std::vector<GenreManager::Genre>& genres)
{
    // The scan job calls this on its own thread with a copy of the genres, so it must keep to its
    // arguments.
    return suggestGenresFromFolders (counts, genres, genreSuggestionsMinimumFiles);
}

// The height the panel needs for what paint draws. A collapsed list with more suggestions than its
// limit gets one extra row for the "Show NUM more..." line; otherwise 4 pixels are added, 2 of
// them above the first row.
int genreSuggestionsContentHeight (int numSuggestions, bool scanned, bool showAll)
{
    // Room for the one-line message: paint insets it by 4 pixels above and below, which leaves 22.
    if (! scanned || numSuggestions <= 0)
        return 30;
    if (showAll)
        return numSuggestions * genreSuggestionsRowHeight + 4;
    const auto rows = std::min (numSuggestions, genreSuggestionsCollapsedRows);
    return rows * genreSuggestionsRowHeight + (numSuggestions > genreSuggestionsCollapsedRows ? genreSuggestionsRowHeight : 4);
}

int genreSuggestionsShownRows (int numSuggestions, bool showAll)
{
    // A negative count gives 0 in both cases, so callers can use the result as a loop bound and as
    // an index limit.
    return showAll ? std::max (0, numSuggestions) : std::clamp (numSuggestions, 0, genreSuggestionsCollapsedRows);
}

int genreSuggestionRowAt (int y)
{
    // The inverse of y = 2 + row * height in paintRow. Division truncates toward zero, so y = 0
    // gives row 0, and so do positions just above the panel; a caller that cares must test for a
    // negative y itself.
    return (y - 2) / genreSuggestionsRowHeight;
}

int countUnmatchedSuggestions (const std::vector<GenreFolderSuggestion>& suggestions)
{
    return (int) std::count_if (suggestions.begin(), suggestions.end(),
                                [] (const GenreFolderSuggestion& s) { return ! s.matchesExistingGenre; });
}

// Works the matches out afresh from the current keywords, so a suggestion becomes available again
// once the keyword that covered it is gone. Disabled genres count too.
void refreshGenreSuggestionMatches (std::vector<GenreFolderSuggestion>& suggestions,
                                    const std::vector<GenreManager::Genre>& genres)
{
    for (auto& suggestion : suggestions)
    {
        suggestion.matchesExistingGenre = false;
        suggestion.matchedGenreName.clear();
        // Both sides go through compactFolderToken, so names and keywords are compared in the same
        // form.
        const auto key = compactFolderToken (suggestion.displayName);

        for (const auto& genre : genres)
        {
            const auto covers = std::any_of (genre.keywords.begin(), genre.keywords.end(), [&] (const juce::String& keyword) {
                const auto token = compactFolderToken (keyword);
                // A keyword covers the suggestion by equalling its compacted name or, ignoring
                // case, one of its variants.
                return token == key || suggestion.variants.contains (token, false);
            });
            if (covers)
            {
                suggestion.matchesExistingGenre = true;
                suggestion.matchedGenreName = genre.name;
                // The first genre in list order gives its name to the row's pill.
                break;
            }
        }
    }
}

// Returns true only if the list changed; the editor marks itself dirty on that. The comparison
// ignores case, so "Deep House" is not added beside "deep house".
bool addSuggestionToGenreKeywords (GenreManager::Genre& genre, const GenreFolderSuggestion& suggestion)
{
    if (genre.keywords.contains (suggestion.displayName, false))
        return false;
    genre.keywords.add (suggestion.displayName);
    return true;
}

GenreSuggestionsHeaderTexts genreSuggestionsHeaderTexts (bool scanning, bool scanned, int numUnmatched)
{
    // Tested first, so a running scan hides the count of an earlier result.
    if (scanning)
        return { TRANS ("Scanning folders..."), TRANS ("Looking for matching genre folders") };
    if (scanned)
        return { TRANS ("Find & add keywords from folder names"),
                 TRANS ("NUM unmatched folders").replace ("NUM", juce::String (numUnmatched)) };
    return { TRANS ("Find & add keywords from folder names"), TRANS ("Scan your library for matching folders") };
}

// An empty result means there are rows to draw; paint relies on that.
juce::String genreSuggestionsListMessage (bool scanning, bool scanned, int numSuggestions)
{
    if (scanning)
        return TRANS ("Scanning folders...");
    if (! scanned)
        return TRANS ("Expand to scan your folder structure");
    // The number in this text does not follow genreSuggestionsMinimumFiles; a change to that
    // constant needs one here and in the translations.
    if (numSuggestions <= 0)
        return TRANS ("No suggestions found (all folders < 20 files or stopwords)");
    return {};
}

juce::String genreSuggestionAddTooltip (const juce::String& keyword, const GenreManager::Genre* selectedGenre)
{
    const auto genreName = selectedGenre != nullptr ? selectedGenre->name : TRANS ("this genre");
    // Chained replacing would go wrong with a folder named "GENRE" and the genre "House": it would
    // give "Add 'House' as keyword to House". One pass gives "Add 'GENRE' as keyword to House".
    return genre_suggestions_detail::fillTokens (TRANS ("Add 'KEYWORD' as keyword to GENRE"), { { "KEYWORD", keyword }, { "GENRE", genreName } });
}

//==============================================================================
GenreSuggestionsHeader::GenreSuggestionsHeader (GenreSuggestionsView v) : view (std::move (v)) {}

void GenreSuggestionsHeader::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Colour accentColour (genre_suggestions_detail::accent);

    g.setColour (juce::Colour (hovered ? 0x20e8a040u : 0x14e8a040u));
    g.fillRoundedRectangle (2.0f, 3.0f, w - 4.0f, h - 6.0f, 5.0f);
    g.setColour (accentColour);
    g.fillRoundedRectangle (2.0f, 3.0f, 3.0f, h - 6.0f, 2.0f);

    // A folder glyph in a tinted circle.
    const juce::Rectangle<float> circle (16.0f, (h - 34.0f) / 2.0f + 3.0f, 28.0f, 28.0f);
    // The circle's top works out as (h - 28) / 2, which centres it: at a height of 40 it runs from
    // 6 to 34.
    g.setColour (juce::Colour (0x26e8a040u));
    g.fillEllipse (circle);
    const auto body = juce::Rectangle<float> (16.0f, 12.8f).withCentre (circle.getCentre().translated (0.0f, 0.8f));
    juce::Path folder;
    // The tab reaches 1.6 pixels into the body. A Path fills by non-zero winding unless told
    // otherwise, so the overlap stays solid.
    folder.addRoundedRectangle (body.getX(), body.getY() - 1.6f, 6.4f, 3.2f, 1.0f);
    folder.addRoundedRectangle (body, 2.0f);
    g.setColour (accentColour);
    g.fillPath (folder);

    const juce::Point<float> centre (w - 12.0f, h / 2.0f);
    juce::Path chevron;
    // Points down when expanded and right when collapsed.
    if (view.expanded)
    {
        chevron.startNewSubPath (centre.translated (-4.0f, -2.0f));
        chevron.lineTo (centre.translated (0.0f, 2.0f));
        chevron.lineTo (centre.translated (4.0f, -2.0f));
    }
    else
    {
        chevron.startNewSubPath (centre.translated (-2.0f, -4.0f));
        chevron.lineTo (centre.translated (2.0f, 0.0f));
        chevron.lineTo (centre.translated (-2.0f, 4.0f));
    }
    g.setColour (juce::Colour (0x80e8a040u));
    g.strokePath (chevron, juce::PathStrokeType (1.5f));

    // The unmatched count is taken at each paint, so after a change of matches a repaint is
    // enough.
    const auto texts = genreSuggestionsHeaderTexts (view.scanning, view.scanned, countUnmatchedSuggestions (view.suggestions));
    const auto k = (h - 6.0f) / 2.0f;
    g.setColour (accentColour);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    // The text starts at 52 and ends at w - 22, clear of the chevron, whose leftmost point is w -
    // 16.
    g.drawText (texts.title, juce::Rectangle<float> (52.0f, 3.0f, w - 74.0f, k), juce::Justification::centredLeft, true);
    if (getWidth() >= 280)
    {
        g.setColour (juce::Colour (genre_suggestions_detail::greyText));
        g.setFont (juce::Font (10.5f));
        g.drawText (texts.subtitle, juce::Rectangle<float> (52.0f, 3.0f + k, w - 74.0f, h - 6.0f - k),
                    juce::Justification::centredLeft, true);
    }
}

void GenreSuggestionsHeader::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GenreSuggestionsHeader::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GenreSuggestionsHeader::mouseDown (const juce::MouseEvent&)
{
    view.expanded = ! view.expanded;
    // A finished scan is kept for the editor's life: expanding again shows it at once.
    if (view.expanded && ! view.scanned && ! view.scanning && view.startScan != nullptr)
        view.startScan();
    repaint();
    if (view.layOut != nullptr)
        view.layOut();
}

//==============================================================================
GenreSuggestionsPanel::GenreSuggestionsPanel (GenreSuggestionsView v) : view (std::move (v)) {}

int GenreSuggestionsPanel::getContentHeight() const
{
    return genreSuggestionsContentHeight ((int) view.suggestions.size(), view.scanned, view.showAll);
}

// Draws either the message or the rows, not both.
void GenreSuggestionsPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto n = (int) view.suggestions.size();
    const auto message = genreSuggestionsListMessage (view.scanning, view.scanned, n);
    if (message.isNotEmpty())
    {
        g.setColour (juce::Colour (view.scanning ? 0xffff8c00u : genre_suggestions_detail::greyText));
        g.setFont (juce::Font (11.0f));
        g.drawText (message, 8, 4, w - 16, getHeight() - 8, juce::Justification::centredLeft, true);
        return;
    }

    const auto shown = genreSuggestionsShownRows (n, view.showAll);
    for (int row = 0; row < shown; ++row)
        paintRow (g, row, w);

    if (! view.showAll && n > genreSuggestionsCollapsedRows)
    {
        // Directly below the last shown row, at the height where mouseDown starts to accept the
        // press that shows all.
        const auto y = 2 + genreSuggestionsRowHeight * shown;
        g.setColour (juce::Colour (genre_suggestions_detail::linkBlue));
        g.setFont (juce::Font (11.0f));
        g.drawText (TRANS ("Show NUM more...").replace ("NUM", juce::String (n - genreSuggestionsCollapsedRows)), 8, y + 2, w - 16,
                    18, juce::Justification::centredLeft, true);
    }
}

// Lays a row out from the left as sign column, name and genre pill, with the file count at the
// right edge. A suggestion that a genre already covers is greyed and has a dash for the plus sign.
void GenreSuggestionsPanel::paintRow (juce::Graphics& g, int row, int w)
{
    const auto& suggestion = view.suggestions[(size_t) row];
    const auto y = 2 + genreSuggestionsRowHeight * row;
    const auto h = genreSuggestionsRowHeight;
    const auto sign = genreSuggestionsSignColumnWidth;

    if (row == hoveredRow && ! suggestion.matchesExistingGenre)
    {
        g.setColour (juce::Colour (0x10ffffffu));
        g.fillRect (0, y, w, h);
    }

    // With 300 pixels beside the sign column, the name takes 140, the pill's share is 80 and the
    // count gets 70 of the last 80. With 100, the name takes them all, and pill and count vanish.
    const auto nameWidth = std::min (w - sign, 140);
    const auto nameEnd = sign + nameWidth;
    auto remaining = w - nameEnd;

    if (suggestion.matchesExistingGenre)
    {
        g.setColour (juce::Colour (0xff3a3a3au));
        g.setFont (juce::Font (11.0f));
        g.drawText ("-", 0, y, sign, h, juce::Justification::centred, false);
        g.setColour (juce::Colour (0xff606060u));
        g.drawText (suggestion.displayName, sign, y, nameWidth, h, juce::Justification::centredLeft, true);

        const auto pillWidth = std::min (remaining, 80);
        const juce::Rectangle<float> pill ((float) nameEnd + 2.0f, (float) y + 4.0f, (float) pillWidth - 4.0f, 18.0f);
        // The pill is 4 pixels narrower than its share, so a share of 4 or less draws none.
        if (pill.getWidth() > 0.0f)
        {
            g.setColour (juce::Colour (0xff2a3a2au));
            g.fillRoundedRectangle (pill, 8.0f);
            g.setColour (juce::Colour (0xff4caf50u));
            g.setFont (juce::Font (9.0f));
            g.drawText (suggestion.matchedGenreName, pill, juce::Justification::centred, true);
        }
        remaining -= std::max (0, pillWidth);
    }
    else
    {
        g.setColour (juce::Colour (genre_suggestions_detail::linkBlue));
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawText ("+", 0, y, sign, h, juce::Justification::centred, false);
        g.setColour (juce::Colour (0xffd3d3d3u));
        g.setFont (juce::Font (11.0f));
        g.drawText (suggestion.displayName, sign, y, nameWidth, h, juce::Justification::centredLeft, true);
    }

    const auto countWidth = std::min (std::max (0, remaining), 70);
    g.setColour (juce::Colour (genre_suggestions_detail::greyText));
    g.setFont (juce::Font (10.0f));
    g.drawText (countedText (suggestion.fileCount, TRANS ("NUM file"), TRANS ("NUM files"), "NUM"),
                w - countWidth, y, countWidth, h,
                juce::Justification::centredRight, true);
}

// hoveredRow is set only while the pointer is over the sign column, the part that reacts to a
// press; -1 means no row. getTooltip and the row highlight read it.
void GenreSuggestionsPanel::mouseMove (const juce::MouseEvent& e)
{
    if (! view.scanned)
        return;
    const auto row = genreSuggestionRowAt (e.y);
    const auto shown = genreSuggestionsShownRows ((int) view.suggestions.size(), view.showAll);
    // The test for y is needed because genreSuggestionRowAt can give 0 for a position above the
    // panel.
    const auto hovered = e.x <= genreSuggestionsSignColumnWidth && e.y >= 0 && row < shown ? row : -1;
    // Mouse moves come in great numbers, so repaint only when the row changes.
    if (hovered != hoveredRow)
    {
        hoveredRow = hovered;
        repaint();
    }
}

void GenreSuggestionsPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

void GenreSuggestionsPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! view.scanned)
        return;
    const auto n = (int) view.suggestions.size();
    const auto row = genreSuggestionRowAt (e.y);
    const auto shown = genreSuggestionsShownRows (n, view.showAll);

    if (row >= shown)
    {
        if (! view.showAll && n > genreSuggestionsCollapsedRows && e.y >= shown * genreSuggestionsRowHeight + 2)
        {
            view.showAll = true;
            // The panel takes its new height before the editor lays out; showAll must be set
            // first, as getContentHeight reads it.
            setSize (getWidth(), getContentHeight());
            if (view.layOut != nullptr)
                view.layOut();
        }
        return;
    }

    // Covered rows and presses beside the sign column do nothing. Shown rows are the first entries
    // of the list, so the row number is also the suggestion's index.
    if (row < 0 || e.x > genreSuggestionsSignColumnWidth || view.suggestions[(size_t) row].matchesExistingGenre)
        return;
    if (view.addSuggestion != nullptr)
        view.addSuggestion (row);
    // The editor's callback marks the suggestion as matched, and this draws the row in its new
    // state.
    repaint();
}

juce::String GenreSuggestionsPanel::getTooltip()
{
    // hoveredRow may date from a longer list, since a new result does not reset it.
    if (hoveredRow < 0 || hoveredRow >= (int) view.suggestions.size())
        return {};
    const auto& suggestion = view.suggestions[(size_t) hoveredRow];
    if (suggestion.matchesExistingGenre)
        return {};
    return genreSuggestionAddTooltip (suggestion.displayName, view.selectedGenre != nullptr ? view.selectedGenre() : nullptr);
}

//==============================================================================
bool GenreSuggestionsScanResult::isCurrent() const
{
    // The pointers are tested before they are read, as they may be unset. Each scan raises the
    // counter, so a result of generation 1 is dropped once the counter stands at 2.
    return destroyedFlag != nullptr && generationCounter != nullptr && ! destroyedFlag->load()
           && generationCounter->load() == generation;
}
