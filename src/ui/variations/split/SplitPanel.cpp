/*
 * Owns the split tool's parts and joins them into one panel. A new source resets the parts in a
 * fixed order and marks a split as due; becoming visible lets a waiting split start. Layout works
 * from the top down, with each step cutting its rows from the area that is left, and first decides
 * whether the mode tabs need a row to themselves. The parts reach each other through the shared
 * context, which also holds the worker and the flag that tells late callbacks the panel is gone.
 */
#include "ui/variations/split/SplitPanel.h"

#include "analysis/read/NoteOverview.h"
#include "ui/help/HelpPages.h"
#include "ui/variations/split/SplitLayout.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace split_panel
{
// Rounded up, so a fraction of a pixel never cuts the text short.
int textWidth (const juce::Font& font, const juce::String& text) { return juce::roundToInt (std::ceil (font.getStringWidthFloat (text))); }
} // namespace split_panel

NotePattern SplitHost::loadPartPattern (const juce::File& partFile)
{
    return loadNoteOverview (partFile);
}

SplitPanel::SplitPanel (SplitHost& h, const CorvaneSettings* s) : ctx (*this, *this, *this, h, s)
{
    // Filled before any part is called, since the parts look each other up through ctx.
    ctx.parts = { &source, &modes, &extraction, &transforms, &cards, &sends, &listening, &instruments };

    addStyledLabel (*this, statusLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    statusLabel.setJustificationType (juce::Justification::centredRight);

    modes.updateModeControls();
    listening.updatePlayAllButton();

    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this]
    {
        const auto page = HelpPages::buildSplitHelpPage();
        helpOverlay.setContent (page.title, page.intro, page.paragraphs);
        helpOverlay.show();
    };
    addAndMakeVisible (helpButton);
    // Added hidden; the help button shows it.
    addChildComponent (helpOverlay);
}

SplitPanel::~SplitPanel()
{
    // The order matters. The flag goes first so that results already posted to the message thread
    // return without touching the panel. Then the timer stops so no new job starts, and the worker
    // is waited for without a time limit, because a running job still uses the host and this
    // panel's context. The cards go last.
    ctx.alive->dead = true;
    extraction.cancel();
    ctx.worker.removeAllJobs (true, -1);
    cards.clearCards();
}

void SplitPanel::setStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void SplitPanel::setSourceFile (const juce::File& file, const juce::String& displayName, const juce::String& summary)
{
    // An empty file never counts as the same one, so clearing the source always takes the full
    // reset below.
    const bool sameFile = file != juce::File() && file == source.getFile();
    // Comes first, so a split still running for the old source is already stale when the parts are
    // reset.
    extraction.sourceChanged (sameFile);
    source.setFile (file);
    cards.forgetCards();
    // Choosing the same file again keeps the selection, the instruments and the source parts; only
    // the cards are rebuilt by the new split.
    if (! sameFile)
    {
        listening.forgetSource();
        instruments.forgetSource();
        cards.forgetSelection();
        modes.forgetSourceParts();
    }
    source.showTexts (displayName, summary);

    if (file == juce::File())
    {
        // sourceChanged() leaves a due split pending, so it is cleared here.
        extraction.cancel();
        setStatus ({});
        return;
    }
    // Shown, the split follows at once, or when the running one ends.
    setStatus (isShowing() ? TRANS ("Pattern loading") : TRANS ("Select Split tab to extract"));
    // Called while hidden too: the split stays pending until visibilityChanged() schedules it.
    extraction.markOutOfDate();
}

void SplitPanel::visibilityChanged()
{
    if (! isShowing() && helpOverlay.isVisible())
        helpOverlay.dismiss();
    transforms.refreshPill();
    // Starts a split that became due while the panel was hidden; does nothing when none is.
    extraction.schedule();
}

//==============================================================================
void SplitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    auto box = [&g] (juce::Rectangle<int> r, float radius, juce::Colour fill, juce::Colour outline)
    {
        if (r.isEmpty())
            return;
        g.setColour (fill);
        g.fillRoundedRectangle (r.toFloat(), radius);
        g.setColour (outline);
        // The half pixel inset puts the 1 px outline on whole pixels inside the box.
        g.drawRoundedRectangle (r.toFloat().reduced (0.5f), radius, 1.0f);
    };
    box (topBox, 7.0f, juce::Colour (0xff141414), juce::Colour (0xff3a3a3a));
    box (modes.getOptionsBox(), 5.0f, juce::Colour (0xff141414), juce::Colour (0xff3a3a3a));
    box (cards.getSelectionBar(), 4.0f, juce::Colour (0x29ff8c00), juce::Colour (0x4cff8c00));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
}

void SplitPanel::resized()
{
    const auto metrics = getSplitLayoutMetrics (getHeight());
    // Decided before the areas are computed, because a second row makes the top area taller: by 24
    // + 6 = 30 px, or 20 + 4 = 24 px when compact.
    const auto ownRow = modeTabsNeedOwnRow (getWidth() - 2 * metrics.margin, metrics.compact);
    const auto rowHeight = metrics.compact ? 20 : 24;
    const auto areas = computeSplitPanelAreas (getWidth(), getHeight(), modes.getMode(), source.isCollapsed(),
                                               ownRow ? rowHeight + (metrics.compact ? 4 : 6) : 0);
    // Kept for paint(), which draws the frame around the top area.
    topBox = areas.top;
    helpButton.setBounds (getWidth() - 28, 6, 22, 22);
    if (helpOverlay.isVisible())
        helpOverlay.setBounds (getLocalBounds());

    auto top = areas.top;
    const auto gap = metrics.compact ? 4 : 6;
    layoutTabRow (top, metrics.compact, ownRow);
    top.removeFromTop (gap);
    source.layout (top, metrics.compact);
    top.removeFromTop (juce::jmin (gap, top.getHeight()));
    modes.layoutOptions (top, metrics.compact);
    layoutResults (areas.results, metrics.compact);
}

// Takes its one or two rows off the caller's rectangle, so what follows starts below them. The
// pill is placed from the right, then the status; the tabs get the rest of that row, or the whole
// first row when ownRow is set.
void SplitPanel::layoutTabRow (juce::Rectangle<int>& top, bool compact, bool ownRow)
{
    const auto gap = compact ? 4 : 6;
    const auto rowHeight = compact ? 20 : 24;
    auto tabRow = top.removeFromTop (rowHeight);
    // Leaves the corner free for the help button, which resized() places over this row.
    auto tabs = tabRow.withTrimmedRight (34);
    auto rowRight = tabs;
    if (ownRow)
    {
        top.removeFromTop (juce::jmin (gap, top.getHeight()));
        rowRight = top.removeFromTop (juce::jmin (rowHeight, top.getHeight())).withTrimmedRight (34);
    }
    auto& pill = transforms.getPill();
    const auto expanded = pillExpandsAt (tabRow.getWidth(), compact);
    pill.setExpanded (expanded);
    const auto pillWidth = juce::jmin (rowRight.getWidth(), pill.getNaturalWidth (expanded));
    pill.setBounds (rowRight.removeFromRight (pillWidth).withSizeKeepingCentre (pillWidth, compact ? 16 : 18));
    rowRight.removeFromRight (gap);
    // Sharing a row, the status gets a third of it within 120 to 220 px: a 780 px row gives 260,
    // cut to 220. On the second row it takes all that the pill leaves.
    const auto statusWidth = ownRow ? rowRight.getWidth()
                                    : juce::jmin (rowRight.getWidth(), juce::jlimit (120, 220, tabRow.getWidth() / 3));
    statusLabel.setBounds (rowRight.removeFromRight (statusWidth));
    if (! ownRow)
        tabs = rowRight;
    const auto tabWidths = computeModeTabWidths (tabs.getWidth());
    const auto& modeTabs = modes.getTabs();
    for (int i = 0; i < modeTabs.size(); ++i)
        modeTabs[i]->setBounds (tabs.removeFromLeft (tabWidths[(size_t) i]));
}

// The pill shows its long form only if 400 px stay free for the rest of the row. A 780 px row that
// is not compact leaves 780 - 34 - 400 = 346 px for it.
bool SplitPanel::pillExpandsAt (int tabRowWidth, bool compact)
{
    return tabRowWidth - 34 + (compact ? 4 : 0) - 400 >= transforms.getPill().getNaturalWidth (true);
}

// Works out the room the tabs would get on a shared row, with the same steps as layoutTabRow().
// The two must stay in step, or the tabs could be squeezed on a row judged wide enough.
bool SplitPanel::modeTabsNeedOwnRow (int tabRowWidth, bool compact)
{
    using split_panel::textWidth;
    const auto font = makeUiFont (11.0f, juce::Font::bold);
    const auto& modeTabs = modes.getTabs();
    int wanted = 0;
    for (auto* tab : modeTabs)
        wanted += textWidth (font, tab->getText()) + 12;
    auto room = juce::jmax (0, tabRowWidth - 34);
    room -= juce::jmin (room, transforms.getPill().getNaturalWidth (pillExpandsAt (tabRowWidth, compact)));
    room -= juce::jmin (room, compact ? 4 : 6);
    room -= juce::jmin (room, juce::jlimit (120, 220, tabRowWidth / 3));
    const auto tabWidths = computeModeTabWidths (room);
    // Each tab is checked by itself because the widths are fixed from 268 px up: a translated name
    // 80 px wide needs 92 and does not fit a tab of 86, however wide the row is.
    for (int i = 0; i < modeTabs.size(); ++i)
        if (tabWidths[(size_t) i] < textWidth (font, modeTabs[i]->getText()) + 12)
            return true;
    return room < wanted;
}

void SplitPanel::layoutResults (juce::Rectangle<int> results, bool compact)
{
    using split_panel::textWidth;
    const auto bold = makeUiFont (13.0f, juce::Font::bold);
    auto toolbar = results.removeFromTop (compact ? 18 : 24);
    // The wider of the two labels, with room for a two-digit count, so the button keeps its width
    // when its text changes.
    const auto playAllWidth = juce::jmax (textWidth (bold, TRANS ("Stop all") + " (99)"), textWidth (bold, TRANS ("Play all") + " (99)")) + 50;
    // In By Channels with view mode 1 the button is hidden, and its width of 0 tells
    // isSplitToolbarCompact() to leave it out.
    const auto autoAssignShown = ! (cards.getViewMode() == 1 && modes.getMode() == SplitMode::byChannels);
    const auto autoAssignWidth = autoAssignShown ? textWidth (bold, TRANS ("Auto-assign")) + 50 : 0;
    const auto cardsWidth = textWidth (bold, TRANS ("Cards")) + 50;
    const auto listWidth = textWidth (bold, TRANS ("List")) + 50;
    // Decided from the full text widths before anything is placed, so all the toolbar buttons
    // switch to icons together.
    toolbarCompact = isSplitToolbarCompact (toolbar.getWidth(), playAllWidth, cardsWidth, listWidth, autoAssignWidth);
    cards.placeViewButtons (toolbar, toolbarCompact, cardsWidth, listWidth);
    // An icon takes 30 px; the clamps keep a very narrow toolbar from handing out more than it
    // has.
    listening.placePlayAllButton (toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), toolbarCompact ? 30 : playAllWidth)));
    toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), 4));
    instruments.placeAutoAssignButton (toolbar.removeFromLeft (juce::jmin (toolbar.getWidth(), toolbarCompact ? 30 : autoAssignWidth)),
                                       autoAssignShown, toolbarCompact);
    listening.updatePlayAllButton();

    cards.layoutSelectionBar (results, compact);
    results.removeFromTop (4);
    instruments.layoutFooter (results, compact);
    cards.layoutResults (results);
}
