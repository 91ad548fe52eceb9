// The Analysis panel's "Similar files" sub-view: the scrolling list with its
// titles, mode pills and column headers, its rows, and what the rows' buttons
// do (audition, show in the browser, show in the file manager, drag out).

#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"

#include "tools/analysis/findings/AnalysisTexts.h"
#include "ui/analysis/tab/panel/AnalysisSettings.h"
#include "ui/analysis/tab/similar/SimilarFileRow.h"
#include "ui/analysis/tab/similar/SimilarListLayout.h"
#include "ui/analysis/tab/views/AnalysisPlaceholder.h"
#include "ui/widgets/helpers/ExportEvents.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
// Uses the 11-point bold font in which the titles are drawn, rounded up so that the text fits the
// width reserved for it.
int similarBoldWidth (const juce::String& text)
{
    return (int) std::ceil (makeUiFont (11.0f, juce::Font::bold).getStringWidthFloat (text));
}

void paintSimilarHeader (juce::Graphics& g, juce::Rectangle<int> r, bool duplicates)
{
    if (r.isEmpty())
        return;
    // The column titles take their cells from the row layout computed for the header's own
    // rectangle. The duplicates list has no match column, so its flag also leaves out that title.
    const auto cells = SimilarListLayout::computeRowLayout (r, duplicates);
    g.setColour (juce::Colour (0xcc8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    const auto put = [&g] (const juce::String& text, juce::Rectangle<int> cell, juce::Justification j)
    {
        // A title too wide for its cell is squeezed to as little as 75 percent of its width, on a
        // single line.
        if (! cell.isEmpty())
            g.drawFittedText (text.toUpperCase(), cell, j, 1, 0.75f);
    };
    put (juce::translate ("Preview"), cells.preview, juce::Justification::centredLeft);
    put (juce::translate ("Name / Score"), cells.name, juce::Justification::centredLeft);
    // Only the horizontal place of the match cell is used. Its top and height are replaced by the
    // header's, so that this title lines up with the others.
    if (! duplicates)
        put (juce::translate ("Match"), cells.match.withY (r.getY()).withHeight (r.getHeight()),
             juce::Justification::centredLeft);
    put (juce::translate ("Key/BPM"), cells.keyTempo, juce::Justification::centredRight);
}

void paintSimilarTitle (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r)
{
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (text, r, juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
void CorvaneAnalysisPanel::SimilarContent::paint (juce::Graphics& g) { panel.paintSimilarList (g); }
void CorvaneAnalysisPanel::SimilarContent::mouseMove (const juce::MouseEvent& e) { panel.similarContentMouseMove (e); }
void CorvaneAnalysisPanel::SimilarContent::mouseDown (const juce::MouseEvent& e) { panel.similarContentMouseDown (e); }
void CorvaneAnalysisPanel::SimilarContent::mouseExit (const juce::MouseEvent&) { panel.clearSimilarHover(); }
// Scrolling moves the content under a mouse that may be standing still, so the lit pill and the
// tooltip would belong to something that is no longer there.
void CorvaneAnalysisPanel::SimilarViewport::visibleAreaChanged (const juce::Rectangle<int>&) { panel.clearSimilarHover(); }

//==============================================================================
int CorvaneAnalysisPanel::getSimilarContentHeight() const
{
    // The same conditions decide in layoutSimilarList whether rows are placed. The two must stay
    // in step, or the content would be too short for its rows or scroll into empty space.
    const bool lists = hasFile && selectedFile.id >= 1 && ! similarLoading && similarLoaded
                       && ! (duplicates.empty() && similarFiles.empty());
    // Without rows only the line with the title and the mode pills needs room.
    if (! lists)
        return 22;
    int h = SimilarListLayout::rowHeight + 1;
    h *= (int) (duplicates.size() + similarFiles.size());
    // The 40 is the title line (22) and the column header (18). Duplicates add their own title and
    // header (38) and a gap (8), which makes 86. Two duplicates and three similar files thus need
    // five times the row height plus one, plus 86, which is where y ends in layoutSimilarList.
    return h + (duplicates.empty() ? 40 : 86);
}

// Places everything inside the scrolling content from the panel's current state. It has to run
// again after a change of the sub-tab, the lists or the loading state, because painting and hit
// tests use the rectangles it leaves behind.
void CorvaneAnalysisPanel::layoutSimilarList()
{
    const bool shown = subtab == similarTab;
    similarViewport.setVisible (shown);
    similarViewport.setEnabled (shown);
    if (! shown)
        clearSimilarHover();

    // The bottom 16 pixels are left to the hint that paint draws. A content area of only 10 pixels
    // gives a height of 0, not -6.
    similarViewport.setBounds (contentArea.withHeight (contentArea.getHeight() - std::min (contentArea.getHeight(), 16)));
    const int width = std::max (1, similarViewport.getMaximumVisibleWidth());
    // The content is at least as high as the visible area, so a placeholder is laid out over the
    // whole view even when the list needs only 22 pixels. The viewport must have its bounds by
    // now, since both sizes are read from it.
    const int height = std::max (getSimilarContentHeight(), similarViewport.getMaximumVisibleHeight());
    similarContent.setSize (width, height);

    // Emptied before the early returns below, so that no title or pill of the previous layout can
    // still be painted or clicked.
    duplicatesTitle = similarTitleRow = duplicatesHeader = similarHeader = {};
    modePills = {};

    if (! hasFile || selectedFile.id < 1)
    {
        similarContent.repaint();
        return;
    }
    // The pills stay in place while a query runs or when it found nothing, so the user can still
    // choose another mode.
    if (similarLoading || ! similarLoaded || (duplicates.empty() && similarFiles.empty()))
    {
        layoutModePills ({ 0, 0, width, 22 });
        similarContent.repaint();
        return;
    }

    // Every size is cut to the height that remains.
    const auto cut = [height] (juce::Rectangle<int> r)
    { return r.withHeight (juce::jlimit (0, std::max (0, height - r.getY()), r.getHeight())); };
    int y = 0;
    size_t index = 0;
    if (! duplicates.empty())
    {
        // The cut works from the content height: at a height of 100, a title of 20 starting at 90
        // keeps 10, and one starting at 120 keeps 0.
        duplicatesTitle = cut ({ 0, y, width, 20 });
        duplicatesHeader = cut ({ 0, y + 20, width, 18 });
        y += 38;
        // Rows hold the duplicates first, in the order rebuildSimilarRows adds them. The index
        // runs on into the loop for the similar files, and the check against rows.size() covers
        // rows that have not been built for the current lists yet.
        for (; index < duplicates.size() && index < rows.size(); ++index)
        {
            rows[index]->setBounds (cut ({ 0, y, width, SimilarListLayout::rowHeight }));
            y += SimilarListLayout::rowHeight + 1;
        }
        y += 8;
    }
    layoutModePills (cut ({ 0, y, width, 22 }));
    similarHeader = cut ({ 0, y + 22, width, 18 });
    y += 40;
    for (; index < rows.size(); ++index)
    {
        rows[index]->setBounds (cut ({ 0, y, width, SimilarListLayout::rowHeight }));
        y += SimilarListLayout::rowHeight + 1;
    }
    similarContent.repaint();
}

// Takes the whole title line and sets the pills one after another behind the title text. Entries
// of modePills that get no place keep the empty rectangle from layoutSimilarList, so they are
// neither drawn nor hit. The number of modes must not exceed the five entries of that array.
void CorvaneAnalysisPanel::layoutModePills (juce::Rectangle<int> r)
{
    similarTitleRow = r;
    int x = r.getX() + similarBoldWidth (juce::translate ("Similar files")) + 10;
    for (int i = 0; i < SimilarListLayout::numModes; ++i)
    {
        const int w = similarBoldWidth (SimilarListLayout::similarityModeName (i)) + 24;
        // The first pill that does not fit ends the line, even if a later one were narrower. In a
        // line ending at 300, a pill of 40 starting at 270 would reach 310 and is left out with
        // all that follow.
        if (x + w > r.getRight())
            break;
        // Centred on the line: in one of 22 pixels the 20-pixel pill starts one pixel below the
        // top.
        modePills[(size_t) i] = { x, r.getY() + r.getHeight() / 2 - 10, w, 20 };
        x += w + 5;
    }
}

void CorvaneAnalysisPanel::paintSimilarList (juce::Graphics& g)
{
    const auto all = similarContent.getLocalBounds();
    if (! hasFile)
    {
        paintAnalysisPlaceholder (g, all, juce::translate ("Select a file to analyse"));
        return;
    }
    if (selectedFile.id < 1)
    {
        paintAnalysisPlaceholder (g, all, AnalysisTexts::missingValue());
        return;
    }
    // Drawn before the loading and empty cases, since the pills stay usable in both; their
    // placeholders start below this line.
    if (! similarTitleRow.isEmpty())
    {
        paintSimilarTitle (g, juce::translate ("Similar files"), similarTitleRow);
        for (int i = 0; i < SimilarListLayout::numModes; ++i)
            if (! modePills[(size_t) i].isEmpty())
                drawChipButton (g, modePills[(size_t) i], SimilarListLayout::similarityModeName (i),
                                i == similarityMode, i == hoveredPill, false, 11.0f, false);
    }
    if (similarLoading || ! similarLoaded)
    {
        paintAnalysisPlaceholder (g, all.withTrimmedTop (similarTitleRow.getBottom()), analysingText());
        return;
    }
    if (duplicates.empty() && similarFiles.empty())
    {
        paintAnalysisPlaceholder (g, all.withTrimmedTop (similarTitleRow.getBottom()),
                                  juce::translate ("No similar files"));
        return;
    }
    if (! duplicatesTitle.isEmpty())
    {
        paintSimilarTitle (g, juce::translate ("Duplicates"), duplicatesTitle);
        paintSimilarHeader (g, duplicatesHeader, true);
    }
    paintSimilarHeader (g, similarHeader, false);
}

//==============================================================================
void CorvaneAnalysisPanel::rebuildSimilarRows()
{
    // Clearing destroys the row components, so playingRow would point at a deleted one if it were
    // not reset; addSimilarRow finds it again through playingId. The new rows have no bounds until
    // layoutSimilarList runs.
    rows.clear();
    playingRow = nullptr;
    for (const auto& d : duplicates)
        addSimilarRow (d, true);
    for (const auto& s : similarFiles)
        addSimilarRow (s, false);
}

void CorvaneAnalysisPanel::addSimilarRow (const SimilarFile& record, bool duplicate)
{
    auto row = std::make_unique<SimilarFileRow> (*this);
    row->setRecord (record, duplicate);
    similarContent.addAndMakeVisible (*row);
    // If the playing file is listed more than once, the first row becomes the playing one.
    if (record.id == playingId && playingRow == nullptr)
        playingRow = row.get();
    // Moving the pointer into the vector leaves the row itself where it is, so playingRow and the
    // parent's child list stay valid as the vector grows.
    rows.push_back (std::move (row));
}

SimilarFileRow* CorvaneAnalysisPanel::getSimilarRow (int index) const
{
    // A negative index or one past the end gives null, so callers have to check.
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? rows[(size_t) index].get() : nullptr;
}

void CorvaneAnalysisPanel::clearSimilarHover()
{
    const bool pillWasHovered = hoveredPill != -1;
    hoveredPill = -1;
    if (similarContent.getTooltip().isNotEmpty())
        similarContent.setTooltip ({});
    // Layout, scrolling and the mouse leaving all end up here, so a repaint is asked for only when
    // a pill was lit.
    if (pillWasHovered)
        similarContent.repaint();
}

void CorvaneAnalysisPanel::similarContentMouseMove (const juce::MouseEvent& e)
{
    // The titles and pills are stored in the content's coordinates, so the event is converted to
    // them whichever component it came from.
    const auto p = e.getEventRelativeTo (&similarContent).getPosition();
    juce::String tip;
    if (duplicatesTitle.contains (p))
        // One literal each: the translation's key is the whole text.
        tip = juce::translate ("Files with identical musical content. Shown for cleanup - nothing is deleted automatically, removal is always manual.");
    else if (similarTitleRow.contains (p))
        tip = juce::translate ("Files with similar musical content, compared by the selected type. Same search as 'Find similar' in the browser context menu.");
    if (tip != similarContent.getTooltip())
        similarContent.setTooltip (tip);

    // The pills lie inside the title line, so they share its tooltip and are searched separately
    // for the highlight.
    int pill = -1;
    for (int i = 0; i < SimilarListLayout::numModes && pill < 0; ++i)
        if (modePills[(size_t) i].contains (p))
            pill = i;
    if (pill != hoveredPill)
    {
        hoveredPill = pill;
        similarContent.repaint();
    }
}

void CorvaneAnalysisPanel::similarContentMouseDown (const juce::MouseEvent& e)
{
    if (! hasFile)
        return;
    const auto p = e.getEventRelativeTo (&similarContent).getPosition();
    for (int i = 0; i < SimilarListLayout::numModes; ++i)
        if (modePills[(size_t) i].contains (p))
        {
            // Clicking the mode already chosen keeps the list and its scroll position and starts
            // no new query.
            if (i == similarityMode)
                return;
            similarityMode = i;
            setAnalysisSimilarityMode (settings, similarityMode);
            // The key of the last query goes before the next one is scheduled, so scheduling finds
            // no key left from the old mode.
            lastSimilarKey.clear();
            // The next list has other rows, so a scroll position from the old one would mean
            // nothing in it.
            similarViewport.setViewPosition (0, 0);
            layoutSimilarList();
            scheduleSimilarFilesQuery();
            similarContent.repaint();
            repaint();
            return;
        }
}

//==============================================================================
void CorvaneAnalysisPanel::toggleRowAudition (const SimilarFileRow& row)
{
    // One button does both: the row of the playing file stops it, another row starts its own.
    // Neither playingId nor playingRow is changed here.
    const auto id = row.getRecord().id;
    if (id == playingId)
        host.stopPlayback();
    else
        host.auditionLibraryFile (id);
}

void CorvaneAnalysisPanel::showRowInBrowser (SimilarFileRow& row)
{
    // The list is as old as its query: a file deleted since is said to be
    // gone rather than silently not found.
    const auto& path = row.getRecord().filePath;
    // The path must be known to be absolute before a juce::File is made from it, because that
    // class asserts on relative paths.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        row.setNotice (juce::translate ("File not found"));
        return;
    }
    // Showing the file selects it in the browser, which rebuilds this list
    // and with it the row whose button is still running this click: the
    // browser is asked once the click has returned, and a refusal is told to
    // whichever row then shows the file.
    const auto id = row.getRecord().id;
    // Only the id is copied into the message, since the row may be gone when it runs. The safe
    // pointer turns null if the panel is deleted first, and it is checked again after the callback
    // because that call could close the panel as well.
    juce::MessageManager::callAsync (
        [panel = juce::Component::SafePointer<CorvaneAnalysisPanel> (this), id]
        {
            if (panel == nullptr || ! panel->onShowInBrowser)
                return;
            const bool shown = panel->onShowInBrowser (id);
            if (shown || panel == nullptr)
                return;
            // The rows are searched anew, as the callback may have rebuilt them; each row with
            // this id gets the notice.
            for (const auto& r : panel->rows)
                if (r->getRecord().id == id)
                    r->setNotice (juce::translate ("Not in the browser's list"));
        });
}

void CorvaneAnalysisPanel::revealRow (SimilarFileRow& row)
{
    // The file manager would be handed a path that leads nowhere.
    const auto& path = row.getRecord().filePath;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        row.setNotice (juce::translate ("File not found"));
        return;
    }
    host.revealInFileManager (path);
}

void CorvaneAnalysisPanel::dragRowOut (SimilarFileRow& row)
{
    const auto& path = row.getRecord().filePath;
    // A file that is gone ends the drag without a notice, unlike the two buttons above.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;
    // The export is recorded only when the host reports the drag as done, with a count of one
    // because a row carries a single file.
    if (host.dragFilesOut (juce::StringArray (path), &row))
        recordDragExportEvent ("analysis", 1);
}
