// The Analysis panel's frame: layout, the title row with its toggle chips,
// the sub-tabs, handing the content area to the sub-view, and the mouse
// (hover, tooltips, toggles, the copy chip and sub-tab selection).

#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"

#include "tools/analysis/findings/AnalysisTexts.h"
#include "ui/analysis/tab/panel/AnalysisPanelLayout.h"
#include "ui/analysis/tab/panel/AnalysisSettings.h"
#include "ui/analysis/tab/views/AnalysisGrooveView.h"
#include "ui/analysis/tab/views/AnalysisOverviewView.h"
#include "ui/analysis/tab/views/AnalysisPlaceholder.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
juce::String analysisToggleLabel (int index)
{
    switch (index)
    {
        case 0: return juce::translate ("Chords");
        case 1: return juce::translate ("Tracks");
        default: break;
    }
    return juce::translate ("Out of scale");
}

juce::String analysisToggleTooltip (int index)
{
    switch (index)
    {
        case 0: return juce::translate ("Show chord frames in the thumbnail");
        case 1: return juce::translate ("Colour notes by track");
        default: break;
    }
    return juce::translate ("Highlight out-of-scale notes in red");
}

juce::String analysisSubtabLabel (int index)
{
    switch (index)
    {
        case 0: return juce::translate ("Overview");
        case 1: return juce::translate ("Groove");
        default: break;
    }
    return juce::translate ("Similar files");
}

juce::String analysisSubtabTooltip (int index)
{
    switch (index)
    {
        case 0: return juce::translate ("All analysis results: harmony, pitch classes, playing style, file");
        case 1: return juce::translate ("Same info as the main Groove tab - apply it there");
        default: break;
    }
    return juce::translate ("Duplicates and similar files in the library");
}

// Rounds up, so a fractional width never makes the box narrower than its text: 41.2 becomes 42.
int analysisTextWidth (const juce::String& text, float height)
{
    return (int) std::ceil (makeUiFont (height, juce::Font::bold).getStringWidthFloat (text));
}
} // namespace

void CorvaneAnalysisPanel::resized()
{
    // A hidden card keeps its old bounds; only an open one has to follow the panel's size.
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());

    // The chips are measured from their translated labels, at the 11-point size paint draws them
    // in, so a longer translation gets a wider chip. The extra 24 pixels leave room around the
    // text.
    std::array<int, 3> chips {};
    for (int i = 0; i < 3; ++i)
        chips[(size_t) i] = analysisTextWidth (analysisToggleLabel (i), 11.0f) + 24;
    const auto lay = computeAnalysisPanelLayout (getWidth(), getHeight(), chips,
                                                 analysisTextWidth (juce::translate ("Analysis"), 13.0f));
    titleRow = lay.titleRow;
    helpButton.setBounds (lay.helpButton);
    toggleBounds = lay.toggles;
    thumbnail.setBounds (lay.thumbnail);
    subtabRow = lay.subtabRow;
    subtabBounds = lay.subtabs;
    contentArea = lay.content;
    grooveStripBounds = lay.grooveStrip;
    grooveStrip.setBounds (grooveStripBounds);
    // This must come after contentArea is set, because the list's viewport is placed inside it. It
    // also shows or hides that viewport for the current sub-tab, which is why a sub-tab change has
    // to end in resized.
    layoutSimilarList();
}

void CorvaneAnalysisPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    // 10 pixels are kept free on either side; a panel narrower than 20 pixels gives a width of 0
    // rather than a negative one.
    const int innerW = std::max (0, getWidth() - 20);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.drawText (juce::translate ("Analysis"), 10, 10, innerW, titleRow.getHeight(), juce::Justification::centredLeft,
                false);

    if (! subtabRow.isEmpty())
        for (int i = 0; i < 3; ++i)
            drawUnderlineTab (g, subtabBounds[(size_t) i], analysisSubtabLabel (i), subtab == i,
                              hoveredSubtab == i && subtab != i);

    // The chips are drawn only with a file selected. For the out-of-scale chip the condition on i
    // == 2 is true exactly when mouseDown would ignore a click on it: no notes, or no harmony in
    // the report.
    if (hasFile && ! titleRow.isEmpty())
        for (int i = 0; i < 3; ++i)
            if (! toggleBounds[(size_t) i].isEmpty())
                drawChipButton (g, toggleBounds[(size_t) i], analysisToggleLabel (i), toggles[(size_t) i],
                                hoveredToggle == i, i == 2 && ! (hasNotes && report.hasHarmony), 11.0f, false);

    // The copy chip's place is known only once the Overview has painted itself, so it is emptied
    // on each paint and filled in again below. On the other sub-tabs it stays empty, and the mouse
    // handlers then find no chip to hit.
    copyButtonBounds = {};
    // Outside the similar list its titles and pills are emptied as well. Coming back to that
    // sub-tab runs resized, and layoutSimilarList places them again.
    if (subtab != similarTab)
    {
        similarTitleRow = duplicatesTitle = duplicatesHeader = similarHeader = {};
        modePills = {};
    }

    switch (subtab)
    {
        case overviewTab:
        {
            // Where the last saved report went, on the Overview's last line.
            const int noticeHeight = reportNotice.isNotEmpty() ? std::min (contentArea.getHeight(), 16) : 0;
            // The notice takes its line from the bottom of the view: with 200 pixels of content
            // the Overview gets 184 and the notice 16. Without a notice the view keeps the full
            // height, and a content area lower than 16 pixels gives all it has to the notice.
            copyButtonBounds = AnalysisOverviewView::paint (g, contentArea.withTrimmedBottom (noticeHeight), viewState());
            if (noticeHeight > 0)
            {
                g.setColour (juce::Colour (0xff8a8a8a));
                g.setFont (makeUiFont (10.0f, juce::Font::plain));
                g.drawText (reportNotice, contentArea.withTop (contentArea.getBottom() - noticeHeight),
                            juce::Justification::centredLeft, true);
            }
            break;
        }
        case grooveTab:
            AnalysisGrooveView::paint (g, contentArea, grooveStripBounds.getHeight(), viewState());
            break;
        case similarTab:
            // The hint appears only when there are rows to act on. It is drawn in the 16 pixels
            // that layoutSimilarList leaves free below the viewport, so the list never covers it.
            if (hasFile && selectedFile.id >= 1 && similarLoaded && ! (duplicates.empty() && similarFiles.empty()))
            {
                g.setColour (juce::Colour (0xff8a8a8a).withMultipliedAlpha (0.82f));
                g.setFont (makeUiFont (10.0f, juce::Font::plain));
                g.drawText (juce::translate ("Play = audition") + juce::String::fromUTF8 (" \xc2\xb7 ")
                                + juce::translate ("Switch only through Show in browser"),
                            contentArea.withTop (contentArea.getBottom() - std::min (contentArea.getHeight(), 16)),
                            juce::Justification::centredLeft, true);
            }
            break;
        default: paintAnalysisPlaceholder (g, contentArea, AnalysisTexts::missingValue()); break;
    }
}

// The hover state is worked out afresh on each move and compared with the old one at the end, so
// the panel is repainted only when something lit up or went dark.
void CorvaneAnalysisPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    juce::String tip;
    const int oldToggle = hoveredToggle;
    const bool oldCopy = copyButtonHovered;
    const int oldSubtab = hoveredSubtab;
    hoveredToggle = -1;
    copyButtonHovered = false;
    hoveredSubtab = -1;

    if (hasFile)
    {
        if (! copyButtonBounds.isEmpty() && copyButtonBounds.contains (p))
        {
            tip = juce::translate ("Copy analysis to clipboard (Alt/Option-click: save as text file)");
            copyButtonHovered = true;
        }
        // The first hit supplies the tooltip: the copy chip goes before the toggles, and these
        // before the sub-tabs. Once a tip is set this loop ends, so at most one of the chips is
        // lit.
        for (int i = 0; i < 3 && tip.isEmpty(); ++i)
            if (toggleBounds[(size_t) i].contains (p))
            {
                tip = analysisToggleTooltip (i);
                hoveredToggle = i;
            }
    }
    for (int i = 0; i < 3; ++i)
        if (subtabBounds[(size_t) i].contains (p))
        {
            hoveredSubtab = i;
            if (tip.isEmpty())
                tip = analysisSubtabTooltip (i);
        }

    // Off every target the tip is empty, and setting it then removes the last tooltip.
    if (tip != getTooltip())
        setTooltip (tip);
    if (oldToggle != hoveredToggle || oldCopy != copyButtonHovered || oldSubtab != hoveredSubtab)
        repaint();
}

void CorvaneAnalysisPanel::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
    if (hoveredToggle != -1 || hoveredSubtab != -1 || copyButtonHovered)
    {
        hoveredToggle = hoveredSubtab = -1;
        copyButtonHovered = false;
        repaint();
    }
}

void CorvaneAnalysisPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Clicks on the copy chip and the toggles need notes, while their hover and tooltips need only
    // a file. A file without notes therefore still explains its chips, but clicking them changes
    // nothing.
    if (hasFile && hasNotes)
    {
        if (! copyButtonBounds.isEmpty() && copyButtonBounds.contains (p))
        {
            exportReportFile (e.mods.isAltDown());
            return;
        }
        for (int i = 0; i < 3; ++i)
            if (toggleBounds[(size_t) i].contains (p))
            {
                // Without a harmony there is no scale to compare the notes with, so the click is
                // used up and the toggle keeps its state.
                if (i == 2 && ! report.hasHarmony)
                    return;
                toggles[(size_t) i] = ! toggles[(size_t) i];
                applyViewOptions();
                resized();
                repaint();
                return;
            }
    }
    // A click on the sub-tab already shown does nothing, so it neither writes the setting nor
    // schedules a query.
    for (int i = 0; i < 3; ++i)
        if (subtabBounds[(size_t) i].contains (p) && subtab != i)
        {
            // The new sub-tab is stored before the calls below, since resized reads it through
            // layoutSimilarList to decide whether the list's viewport is visible.
            subtab = i;
            setAnalysisSubtab (settings, subtab);
            scheduleSimilarFilesQuery();
            updateGrooveStrip();
            resized();
            repaint();
            return;
        }
}

void CorvaneAnalysisPanel::visibilityChanged()
{
    // A card left open would still cover the panel when it is shown again.
    if (! isShowing() && helpCard.isVisible())
        helpCard.dismiss();
}
