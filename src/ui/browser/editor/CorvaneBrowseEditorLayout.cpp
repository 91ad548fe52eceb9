// CorvaneBrowseEditor: layout passes, UI scale and the window's size and place.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/editor/UiScaleSteps.h"
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <cmath>

namespace
{
constexpr int layoutHeaderBand = 50;
constexpr int collapsedLeftWidth = 30;
constexpr int minLeftWidth = 120;
constexpr int minBrowserWidth = 330;
constexpr int drawerMinWidth = 260;
constexpr int drawerRailWidth = 18;

/** Slots taken from one end of a span: each takes min(n, what is left). */
struct LayoutSpan
{
    int left, right;
    int free() const { return juce::jmax (0, right - left); }
    int takeRight (int n, int& start)
    {
        const int slot = juce::jmin (n, free());
        right -= slot;
        start = right;
        return slot;
    }
    int takeLeft (int n, int& start)
    {
        const int slot = juce::jmin (n, free());
        start = left;
        left += slot;
        return slot;
    }
};

/** A control of size w x h centred in a slot; it overhangs a smaller slot. */
juce::Rectangle<int> centredInSlot (int slotX, int slotW, int bandH, int w, int h)
{
    return { slotX + (slotW - w) / 2, (bandH - h) / 2, w, h };
}

int layoutTextWidth (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

juce::String layoutBoundsText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight());
}
} // namespace

//==============================================================================
CorvaneBrowseEditor::ContentComp::ContentComp (CorvaneBrowseEditor& owner) : editor (owner) {}

void CorvaneBrowseEditor::ContentComp::resized() { editor.layoutStatusAndToolbars(); }

//==============================================================================
void CorvaneBrowseEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (CorvaneLookAndFeel::Palette::windowBackground)); }

bool CorvaneBrowseEditor::hasNativeWindow() const
{
    return getPeer() != nullptr || (getParentComponent() != nullptr && getParentComponent()->getPeer() != nullptr);
}

juce::DocumentWindow* CorvaneBrowseEditor::findDocumentWindow() const
{
    // The standalone wrapper's window holds the editor as its content.
    return findParentComponentOfClass<juce::DocumentWindow>();
}

void CorvaneBrowseEditor::resized()
{
    if (hasNativeWindow() && getWidth() > 0 && getHeight() > 0)
    {
        logicalWidth = juce::jmax (BrowseSettings::minLogicalWidth, juce::roundToInt (getWidth() / uiScale));
        logicalHeight = juce::jmax (BrowseSettings::minLogicalHeight, juce::roundToInt (getHeight() / uiScale));
        auto* window = findDocumentWindow();
        if (window == nullptr || ! (window->isFullScreen() || window->isKioskMode()))
        {
            lastNormalLogicalWidth = logicalWidth;
            lastNormalLogicalHeight = logicalHeight;
        }
    }

    if (! shownOnce)
    {
        CorvaneLog::log ("Browse resized pre-show: bounds=" + layoutBoundsText (getBounds()) + " logical="
                         + juce::String (logicalWidth) + "x" + juce::String (logicalHeight) + " scale="
                         + juce::String (uiScale, 2) + " peer=" + (hasNativeWindow() ? "yes" : "no")
                         + " showing=" + (isShowing() ? "yes" : "no"));
        if (isShowing() && hasNativeWindow())
            shownOnce = true;
    }

    content.setBounds (0, 0, logicalWidth, logicalHeight);
    hideGalaxyStackChooser();

    if (updateNotice != nullptr)
        updateNotice->setTopLeftPosition ((getWidth() - updateNotice->getWidth()) / 2, (getHeight() - updateNotice->getHeight()) / 2);
    if (importOverlay != nullptr)
        importOverlay->windowResized();
    // The file actions' overlays and the genre and smart-collection editors
    // dim and block the whole window, whatever its size.
    if (settingsOverlay != nullptr)
        settingsOverlay->setBounds (getLocalBounds());
    for (auto* slot : { &messageOverlaySlot, &confirmOverlaySlot, &typeOverlaySlot, &textInputOverlaySlot, &genreEditorSlot,
                        &smartCollectionEditorSlot })
        if (*slot != nullptr)
            (*slot)->setBounds (getLocalBounds());
    if (batchRenameDialog != nullptr)
        batchRenameDialog->setBounds (getLocalBounds());
    coverWindowWithTransformOverlays();
}

//==============================================================================
void CorvaneBrowseEditor::layoutStatusAndToolbars()
{
    const int W = content.getWidth();
    const int H = content.getHeight();

    // Header band: a right group, a left group, the middle between them.
    const int headerH = juce::jmin (H, layoutHeaderBand);
    const int band = juce::jmax (0, headerH);
    LayoutSpan span { 8, 8 + juce::jmax (0, W - 16) };
    int x = 0;

    int slot = span.takeRight (30, x);
    settingsButton.setBounds (centredInSlot (x, slot, band, 26, 26));
    span.takeRight (8, x);
    slot = span.takeRight (80, x);
    uiScaleCombo.setBounds (centredInSlot (x, slot, band, 80, 24));
    span.takeRight (4, x);
    const juce::Font plain11 (11.0f), bold11 (11.0f, juce::Font::bold);
    const auto border = uiScaleLabel.getBorderSize();
    const int labelW = juce::jmax (58, layoutTextWidth (plain11, uiScaleLabel.getText()) + border.getLeftAndRight() + 4);
    slot = span.takeRight (labelW, x);
    uiScaleLabel.setBounds (centredInSlot (x, slot, band, labelW, 22));
    span.takeRight (6, x);
    const auto stopText = stopAllButton.getLabel();
    const float measured = stopText.isEmpty() ? 0.0f : bold11.getStringWidthFloat (stopText);
    const float t = measured > 0.0f ? measured + 2.0f : 0.0f;
    const int stopW = juce::jlimit (80, 220, (int) std::ceil (t + 26.0f + 16.0f));
    slot = span.takeRight (stopW, x);
    stopAllButton.setBounds (centredInSlot (x, slot, band, stopW, 26));
    span.takeRight (8, x);

    // Left group: the logo, the version, the help chip and a separator.
    slot = span.takeLeft (36, x);
    logoButton.setBounds (centredInSlot (x, slot, band, 36, 36));
    span.takeLeft (8, x);
    const int versionW = juce::jlimit (0, 152, span.free() - 9);
    slot = span.takeLeft (versionW, x);
    versionLabel.setBounds (centredInSlot (x, slot, band, versionW, 22));
    span.takeLeft (6, x);
    slot = span.takeLeft (24, x);
    helpChipArea = centredInSlot (x, slot, band, 24, 26);
    helpChip.setBounds (helpChipArea);
    span.takeLeft (6, x);
    slot = span.takeLeft (1, x);
    headerSeparatorLeft.setBounds (centredInSlot (x, slot, band, 1, 32));
    span.takeLeft (8, x);

    // The middle, left to right: the picker under its caption, a separator,
    // the DAW setup button and the DAW's status in what is left.
    {
        const int inner = juce::jmax (0, band - 4);
        const int captionH = juce::jmin (14, inner);
        const int rowTop = captionH + 2;
        const int rowH = inner - captionH;
        const auto inRow = [rowTop, rowH] (int slotX, int slotW, int w, int h) {
            return juce::Rectangle<int> (slotX + (slotW - w) / 2, rowTop + (rowH - h) / 2, w, h);
        };
        const int midStart = span.left;
        const int pickerW = outputPreviewPicker.getPreferredWidth (span.free());
        slot = span.takeLeft (pickerW, x);
        outputPreviewPicker.setBounds (inRow (x, slot, pickerW, 24));
        outputCaption.setBounds (midStart, 2, juce::jmin (span.right - midStart, juce::jmax (pickerW, 160)), captionH);
        span.takeLeft (12, x);
        slot = span.takeLeft (1, x);
        headerSeparatorOutput.setBounds (inRow (x, slot, 1, 32));
        span.takeLeft (12, x);
        const int setupNeeded = getTextButtonWidth (dawSetupButton.getButtonText(), juce::Font::plain)
                                + (dawSetupButton.hasIcon() ? 30 : 12);
        const int setupW = juce::jmin (setupNeeded, span.free());
        slot = span.takeLeft (setupW, x);
        dawSetupButton.setBounds (inRow (x, slot, setupW, 30));
        span.takeLeft (10, x);
        slot = span.takeLeft (span.free(), x);
        dawCaption.setBounds (inRow (x, slot, slot, 16));
    }

    // Status bar.
    const int statusH = juce::jmin (22, H - headerH);
    statusPanel.setBounds (0, H - statusH, W, juce::jmax (0, statusH));
    const int restH = H - headerH - statusH;
    {
        const int iw = juce::jmax (0, W - 16);
        const int buttonW = juce::jmin (92, iw);
        scanCancelButton.setBounds (8 + iw - buttonW, H - statusH + 1, buttonW, juce::jmax (0, statusH - 2));
        statusPanel.setRightInset (scanCancelButton.isVisible() ? 100 : 0);
    }

    // Column widths, shrinking the sidebar and the browser to leave the drawer its minimum.
    int leftW = leftCollapsed ? collapsedLeftWidth : leftPanelWidth;
    int bw = inspectorWidth;
    const int room = juce::jmax (0, W - drawerMinWidth);
    if (leftW + bw > room)
    {
        int overflow = leftW + bw - room;
        const int leftSlack = juce::jmax (0, leftW - (leftCollapsed ? collapsedLeftWidth : minLeftWidth));
        const int browserSlack = juce::jmax (0, bw - minBrowserWidth);
        if (leftSlack + browserSlack > 0)
        {
            const auto share = (double) leftSlack * overflow / (double) (leftSlack + browserSlack);
            const int fromLeft = juce::jmin (leftSlack, (int) std::round (share));
            leftW -= fromLeft;
            overflow -= fromLeft;
            bw -= juce::jmin (browserSlack, overflow);
        }
    }
    inspectorLaidOutWidth = bw;
    if (! leftCollapsed)
        leftLaidOutWidth = leftW;
    if (drawerCollapsed)
        bw = juce::jmax (minBrowserWidth, W - leftW - drawerRailWidth);
    const int leftCol = juce::jmin (W, leftW);
    const int drawerX = leftCol + bw;
    const int drawerW = juce::jmax (0, W - leftCol - bw);

    // Left sidebar: a rail when collapsed, else the chips row, then the
    // Folders and Collections sections.
    layoutSidebar (leftCol, headerH, restH);
    // Browser column.
    const int inspH = inspectorCollapsed ? 30 : 186;
    inspectorCollapseButton.setVisible (true);
    layoutInspector ({ leftCol, headerH, bw, juce::jmin (inspH, juce::jmax (0, restH)) });
    if (leftCollapsed)
    {
        // The collapsed sidebar's toggle lines up with the inspector chevron
        // and the rail's content starts 6 px below it.
        leftCollapseButton.setTopLeftPosition (leftCollapseButton.getX(), inspectorCollapseButton.getY());
        const int inset = leftCollapseButton.getBottom() - headerH + 6;
        if (inset != leftRailTopInset)
        {
            leftRailTopInset = inset;
            if (leftRailView != nullptr)
                leftRailView->repaint();
        }
    }

    int y = headerH + juce::jmin (inspH, juce::jmax (0, restH));
    const int columnBottom = headerH + juce::jmax (0, restH);
    auto freeH = [&] { return juce::jmax (0, columnBottom - y); };
    const int rowH = juce::jmin (centerTab == 1 ? 58 : 34, freeH());
    {
        // The List/Galaxy switch sits at the right end of the search row.
        const int ch = juce::jmin (26, juce::jmax (0, rowH - 8));
        const int iw = juce::jmax (0, bw - 16);
        const int switchW = juce::jmin (iw, 16 + CenterTabStrip::getTabWidth (0) + CenterTabStrip::getTabWidth (1) + 2);
        centerTabStrip.setBounds (leftCol + 8 + iw - switchW, y + 4, switchW, ch);
        searchBox.setBounds (leftCol + 8, y + 4, juce::jmax (0, iw - switchW - 6), ch);
        updateSearchBoxControls();
    }
    y += rowH;

    // The result tabs, then the banner, directly above the list; the Galaxy
    // view shows neither.
    if (centerTab == 0)
    {
        const int stripH = juce::jmin (26, freeH());
        browseTabStrip.setBounds (leftCol, y, bw, stripH);
        y += stripH;
        const int bannerH = juce::jmin (26, freeH());
        const int ideal = statusBanner.getIdealWidth();
        const bool shareRow = columnFilterChips.hasChips() && ideal >= 0;
        if (shareRow)
        {
            const int bannerW = juce::jmin (ideal, bw * 45 / 100, bw);
            statusBanner.setBounds (leftCol, y, bannerW, bannerH);
            columnFilterChips.setBounds (leftCol + 2 + bannerW, y, juce::jmax (0, bw - bannerW - 4), bannerH);
        }
        else
        {
            statusBanner.setBounds (leftCol, y, bw, bannerH);
        }
        statusBanner.setInlineLayout (shareRow);
        y += bannerH;
        if (! shareRow && columnFilterChips.hasChips())
        {
            const int chipsH = juce::jmin (26, freeH());
            columnFilterChips.setBounds (leftCol + 2, y, juce::jmax (0, bw - 4), chipsH);
            y += chipsH;
        }
        else if (! shareRow)
        {
            columnFilterChips.setBounds ({});
        }
    }
    else
    {
        browseTabStrip.setBounds ({});
        statusBanner.setBounds ({});
        // The Galaxy view keeps the chips in a row of their own.
        if (columnFilterChips.hasChips())
        {
            const int chipsH = juce::jmin (26, freeH());
            columnFilterChips.setBounds (leftCol + 2, y, juce::jmax (0, bw - 4), chipsH);
            y += chipsH;
        }
        else
        {
            columnFilterChips.setBounds ({});
        }
    }
    browseTabStrip.setVisible (centerTab == 0);
    statusBanner.setVisible (centerTab == 0);

    fileTable.setBounds (leftCol, y, bw, freeH());
    fileTable.setVisible (centerTab == 0);
    layoutGalaxyView (fileTable.getBounds());
    if (learnPillsOverlay != nullptr)
    {
        learnPillsOverlay->setBounds (fileTable.getBounds());
        if (learnPillsOverlay->isVisible())
            learnPillsOverlay->toFront (false);
    }
    {
        const int loadingW = juce::jmax (120, fileTable.getWidth() - 16);
        loadingLabel.setBounds (fileTable.getBounds().withSizeKeepingCentre (loadingW, 48));
        if (centerTab != 0)
            loadingLabel.setVisible (false);
        layoutNoResultsHint();
    }

    // Drawer column.
    const int stripH = drawerCollapsed ? juce::jmax (0, restH) : (toolHeaderCollapsed ? 30 : 186);
    if (drawerCollapsed)
        toolsCollapseButton.setBounds (drawerX + (drawerW - 18) / 2, headerH + 2, 18, 18);
    else
        toolsCollapseButton.setBounds (drawerX + drawerW - 26, headerH + 6, 18, 18);
    toolsCollapseButton.setVisible (true);
    toolHeaderCollapseButton.setVisible (! drawerCollapsed);
    toolHeaderCollapseButton.setBounds (drawerCollapsed ? juce::Rectangle<int>() : juce::Rectangle<int> (drawerX + 8, headerH + 6, 18, 18));
    drawerTabs.setCollapsed (drawerCollapsed);
    drawerTabs.setBounds (drawerX, headerH, drawerW, stripH);
    layoutVariationsPanel ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutSplitPanel ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutHooksPanel ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutAnalysisPanel ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutRhythmPanel ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutTransformPanels ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    layoutMidiStackGrid ({ drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) });
    inspectorResizer.setVisible (! drawerCollapsed);
    inspectorResizer.setBounds (drawerCollapsed ? juce::Rectangle<int>() : juce::Rectangle<int> (drawerX - 3, headerH, 6, juce::jmax (0, restH)));

    // The toggles stay above whatever the panels put there.
    syncCollapseToggles();
    for (juce::Component* c : { (juce::Component*) &leftCollapseButton, (juce::Component*) &inspectorCollapseButton,
                                (juce::Component*) &toolHeaderCollapseButton, (juce::Component*) &toolsCollapseButton,
                                (juce::Component*) &leftResizer, (juce::Component*) &sectionResizer,
                                (juce::Component*) &inspectorResizer })
        c->toFront (false);

    // The areas a help overlay points at, before clamping to the window.
    headerArea = { 0, 0, W, layoutHeaderBand };
    leftArea = { 0, headerH, leftW, restH };
    browserArea = { leftW, headerH, bw, restH };
    drawerArea = { leftW + bw, headerH, juce::jmax (0, W - leftW - bw), restH };
    // The collections header stays on screen with either section shut; only
    // a collapsed sidebar hides it.
    collectionsHeaderY = collectionsHeader.isVisible() && ! collectionsHeader.getBounds().isEmpty()
                             ? collectionsHeader.getBounds().getCentreY()
                             : -1;
    placeHelpOverlay();
}

void CorvaneBrowseEditor::layoutSidebar (int leftCol, int headerH, int restH)
{
    auto place = [] (juce::Component* c, juce::Rectangle<int> bounds, bool visible) {
        if (c == nullptr)
            return;
        c->setBounds (visible ? bounds : juce::Rectangle<int>());
        c->setVisible (visible);
    };
    juce::Component* const sectionParts[] = { &collectionsHeader, &foldersHeader, &addFolderButton, &removeFolderButton,
                                              &newSmartCollectionButton, &deleteSmartCollectionButton, &pinnedChipsBar };

    if (leftCollapsed)
    {
        place (leftRailView, { 0, headerH, leftCol, juce::jmax (0, restH) }, true);
        leftCollapseButton.setBounds (leftCol / 2 - 9, headerH, 18, 18);
        for (auto* c : sectionParts)
            place (c, {}, false);
        place (collectionsListView, {}, false);
        place (folderTreeView, {}, false);
        place (&sectionResizer, {}, false);
        place (&libraryCountLabel, {}, false);
        place (&leftResizer, {}, false);
        hideSelectionHighlights();
        return;
    }

    place (leftRailView, {}, false);
    for (auto* c : sectionParts)
        c->setVisible (true);

    // The pinned chips row is as high as its chips need at the sidebar's width.
    const int chipsH = juce::jmin (juce::jmax (0, restH), pinnedChipsBar.getRequiredHeight (leftCol - 24));
    leftCollapseButton.setBounds ((juce::jmin (24, leftCol) - 18) / 2, headerH + (juce::jmin (38, chipsH) - 18) / 2, 18, 18);
    place (&pinnedChipsBar, { juce::jmin (24, leftCol), headerH, leftCol - juce::jmin (24, leftCol), chipsH }, true);
    const int top = headerH + chipsH;
    const int bottom = top + juce::jmax (0, restH - chipsH);
    int y = top;
    auto take = [&] (int n) {
        const int slot = juce::jmin (n, juce::jmax (0, bottom - y));
        y += slot;
        return slot;
    };

    // Each header keeps 70 px at its right for its "+" and "-" in 32 px slots.
    auto placeHeader = [&] (SectionHeader& header, int headerTop, int height, juce::Button& minus, juce::Button& plus) {
        header.rightReserve = 70;
        header.setBounds (0, headerTop, leftCol, height);
        int freeW = leftCol;
        const int s1 = juce::jmin (32, freeW);
        freeW -= s1;
        const int s2 = juce::jmin (32, freeW);
        minus.setBounds (leftCol - s1 + 2, headerTop + 3, juce::jmax (0, s1 - 4), 22);
        plus.setBounds (leftCol - s1 - s2 + 2, headerTop + 3, juce::jmax (0, s2 - 4), 22);
    };
    // The count label lies over the bottom of the folder tree's space.
    auto placeTree = [&] (int treeTop, int treeH) {
        const int countH = juce::jmin (24, treeH);
        place (&libraryCountLabel, { 8, treeTop + treeH - countH, juce::jmax (0, leftCol - 16), countH }, true);
        place (folderTreeView, { 0, treeTop, leftCol, treeH - countH }, true);
    };

    const int foldersTop = y;
    const int foldersH = take (28);
    placeHeader (foldersHeader, foldersTop, foldersH, removeFolderButton, addFolderButton);

    if (! collectionsCollapsed && ! foldersCollapsed)
    {
        const int avail = juce::jmax (0, restH - chipsH - 86);
        const int collH = avail * collectionsSplitPermille / 1000;
        const int treeTop = y;
        const int treeH = take (juce::jmax (0, avail - collH));
        placeTree (treeTop, treeH);
        const int barTop = y;
        place (&sectionResizer, { 0, barTop, leftCol, take (6) }, true);
        const int collTop = y;
        placeHeader (collectionsHeader, collTop, take (28), deleteSmartCollectionButton, newSmartCollectionButton);
        const int listTop = y;
        place (collectionsListView, { 0, listTop, leftCol, take (bottom - y) }, true);
    }
    else if (collectionsCollapsed)
    {
        place (&sectionResizer, {}, false);
        place (collectionsListView, {}, false);
        const int collH = juce::jmin (28, juce::jmax (0, bottom - y));
        placeHeader (collectionsHeader, bottom - collH, collH, deleteSmartCollectionButton, newSmartCollectionButton);
        placeTree (y, juce::jmax (0, bottom - collH - y));
    }
    else
    {
        place (&sectionResizer, {}, false);
        place (folderTreeView, {}, false);
        place (&libraryCountLabel, {}, false);
        const int collTop = y;
        placeHeader (collectionsHeader, collTop, take (28), deleteSmartCollectionButton, newSmartCollectionButton);
        const int listTop = y;
        place (collectionsListView, { 0, listTop, leftCol, take (bottom - y) }, true);
    }

    place (&leftResizer, { leftCol - 3, headerH, 6, juce::jmax (0, restH) }, true);
    hideSelectionHighlights();
}

void CorvaneBrowseEditor::syncCollapseToggles()
{
    auto sync = [] (juce::Button& button, bool collapsed, const juce::String& collapsedTip,
                    const juce::String& expandedTip) {
        if (button.getToggleState() != collapsed)
        {
            button.setToggleState (collapsed, juce::dontSendNotification);
            button.repaint();
        }
        button.setTooltip (collapsed ? collapsedTip : expandedTip);
    };
    sync (leftCollapseButton, leftCollapsed, TRANS ("Expand folders"), TRANS ("Collapse folders"));
    leftCollapseButton.active = leftCollapsed;
    sync (inspectorCollapseButton, inspectorCollapsed, TRANS ("Expand inspector"), TRANS ("Collapse inspector"));
    inspectorCollapseButton.setOpen (! inspectorCollapsed, true);
    sync (toolHeaderCollapseButton, toolHeaderCollapsed, TRANS ("Expand tool tabs"), TRANS ("Collapse tool tabs"));
    toolHeaderCollapseButton.setOpen (! toolHeaderCollapsed, true);
    sync (toolsCollapseButton, drawerCollapsed, TRANS ("Expand tools"), TRANS ("Collapse tools"));
    toolsCollapseButton.active = drawerCollapsed;
}

void CorvaneBrowseEditor::setLeftCollapsed (bool collapsed)
{
    leftCollapsed = collapsed;
    BrowseSettings::setLeftCollapsed (settings, collapsed);
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::setInspectorCollapsed (bool collapsed)
{
    inspectorCollapsed = collapsed;
    BrowseSettings::setInspectorCollapsed (settings, collapsed);
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::setToolHeaderCollapsed (bool collapsed)
{
    toolHeaderCollapsed = collapsed;
    BrowseSettings::setToolHeaderCollapsed (settings, collapsed);
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::setDrawerCollapsed (bool collapsed)
{
    drawerCollapsed = collapsed;
    BrowseSettings::setDrawerCollapsed (settings, collapsed);
    drawerTabs.setCollapsed (collapsed);
    updateDrawerToolsShown();
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::setInspectorWidth (int width)
{
    inspectorWidth = juce::jlimit (330, 1200, width);
    BrowseSettings::setInspectorWidth (settings, inspectorWidth);
    layoutStatusAndToolbars();
}

//==============================================================================
void CorvaneBrowseEditor::setUiScale (float requested)
{
    uiScale = UiScaleSteps::snap (requested);
    content.setTransform (juce::AffineTransform::scale (uiScale));
    const auto minimum = UiScaleSteps::minimumSize (uiScale);
    setResizeLimits (minimum.x, minimum.y, 10000, 10000);
    const int w = (int) std::ceil (logicalWidth * uiScale);
    const int h = (int) std::ceil (logicalHeight * uiScale);
    setSize (w, h);
    uiScaleCombo.setSelectedId (UiScaleSteps::idOf (uiScale), juce::dontSendNotification);
    clampWindowToScreen ("scale");

    if (! isStandaloneApp())
        postToEditorIfAlive (*this, destroyedFlag, [w, h] (CorvaneBrowseEditor& editor) {
            if (editor.getWidth() < w || editor.getHeight() < h)
                CorvaneLog::log ("UI scale: host kept the editor at " + juce::String (editor.getWidth()) + "x"
                                 + juce::String (editor.getHeight()) + " instead of " + juce::String (w) + "x"
                                 + juce::String (h) + " -- content is clipped at this scale");
        });
}

bool CorvaneBrowseEditor::isStandaloneApp() const
{
    return seams.forceStandalone || juce::JUCEApplicationBase::isStandaloneApp();
}

void CorvaneBrowseEditor::setScreenPlacementForTesting (juce::Rectangle<int> userArea, juce::BorderSize<int> frame)
{
    placementOverride = true;
    overrideUserArea = userArea;
    overrideFrame = frame;
}

bool CorvaneBrowseEditor::findScreenPlacement (juce::Rectangle<int>& userArea, juce::BorderSize<int>& frame) const
{
    if (placementOverride)
    {
        userArea = overrideUserArea;
        frame = overrideFrame;
        return true;
    }
    auto* top = getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    if (peer == nullptr)
        return false;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (peer->getBounds().getCentre());
    if (display == nullptr)
        return false;
    userArea = display->userArea;
    if (auto f = peer->getFrameSizeIfPresent())
        frame = *f;
    else
        frame = {};
    return true;
}

juce::Point<int> CorvaneBrowseEditor::maxEditorSizeOnScreen()
{
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    if (! isStandaloneApp())
        return {};
    if (! findScreenPlacement (userArea, frame))
        return {};
    auto* top = getTopLevelComponent();
    const auto available = UiScaleSteps::availableEditorSize (
        { userArea, frame, { getWidth(), getHeight() }, { top->getWidth(), top->getHeight() } });
    const auto minimum = UiScaleSteps::minimumSize (uiScale);
    return { juce::jmax (minimum.x, available.x), juce::jmax (minimum.y, available.y) };
}

bool CorvaneBrowseEditor::uiScaleFitsScreen (float scale)
{
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    if (! findScreenPlacement (userArea, frame))
        return true;
    auto* top = getTopLevelComponent();
    return UiScaleSteps::fits (UiScaleSteps::availableEditorSize (
                                   { userArea, frame, { getWidth(), getHeight() }, { top->getWidth(), top->getHeight() } }),
                               scale);
}

void CorvaneBrowseEditor::rebuildUiScaleChoices()
{
    uiScaleCombo.clear (juce::dontSendNotification);
    for (int i = 0; i < UiScaleSteps::numSteps; ++i)
    {
        const auto step = UiScaleSteps::steps[i];
        if (UiScaleSteps::idOf (step) == UiScaleSteps::idOf (uiScale) || uiScaleFitsScreen (step))
            uiScaleCombo.addItem (juce::String (juce::roundToInt (step * 100.0f)) + "%", i + 1);
    }
    uiScaleCombo.setSelectedId (UiScaleSteps::idOf (uiScale), juce::dontSendNotification);

    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    if (hasNativeWindow() && findScreenPlacement (userArea, frame))
        lastUserArea = userArea;
}

void CorvaneBrowseEditor::clampWindowToScreen (const juce::String& reason)
{
    const auto m = maxEditorSizeOnScreen();
    if (m.x == 0 && m.y == 0)
        return;
    if (auto* window = standaloneWindow.getComponent(); window != nullptr && window->isFullScreen())
        return;
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    if (! findScreenPlacement (userArea, frame))
        return;

    const auto oldSize = getBounds().getBottomRight() - getPosition();
    if (getWidth() > m.x || getHeight() > m.y)
        setSize (juce::jmin (getWidth(), m.x), juce::jmin (getHeight(), m.y));

    auto* top = getTopLevelComponent();
    juce::Point<int> oldPos, newPos;
    if (auto* peer = top->getPeer())
    {
        const auto b = peer->getBounds();
        oldPos = newPos = b.getPosition();
        const int minX = userArea.getX() + frame.getLeft(), minY = userArea.getY() + frame.getTop();
        const int availW = userArea.getWidth() - frame.getLeftAndRight(), availH = userArea.getHeight() - frame.getTopAndBottom();
        newPos = { juce::jlimit (minX, juce::jmax (minX, minX + availW - b.getWidth()), b.getX()),
                   juce::jlimit (minY, juce::jmax (minY, minY + availH - b.getHeight()), b.getY()) };
        if (newPos != oldPos)
            peer->setBounds (b.withPosition (newPos), false);
    }

    const auto newSize = getBounds().getBottomRight() - getPosition();
    if (newSize != oldSize || newPos != oldPos)
        CorvaneLog::log ("Browse window clamp (" + reason + "): size " + juce::String (oldSize.x) + "x" + juce::String (oldSize.y)
                         + " -> " + juce::String (newSize.x) + "x" + juce::String (newSize.y) + " position "
                         + oldPos.toString() + " -> " + newPos.toString() + " userArea=" + layoutBoundsText (userArea));
}

void CorvaneBrowseEditor::reconcileLogicalSize (const juce::String& reason)
{
    if (! hasNativeWindow() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const int w = juce::jmax (BrowseSettings::minLogicalWidth, juce::roundToInt (getWidth() / uiScale));
    const int h = juce::jmax (BrowseSettings::minLogicalHeight, juce::roundToInt (getHeight() / uiScale));
    if (w == logicalWidth && h == logicalHeight && content.getWidth() == w && content.getHeight() == h)
        return;
    CorvaneLog::log ("Browse size reconcile (" + reason + "): bounds=" + layoutBoundsText (getLocalBounds()) + " logical "
                     + juce::String (logicalWidth) + "x" + juce::String (logicalHeight) + " -> " + juce::String (w) + "x"
                     + juce::String (h));
    logicalWidth = w;
    logicalHeight = h;
    resized();
}

void CorvaneBrowseEditor::restoreWindowLayout()
{
    windowLayoutRestored = true;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        CorvaneLog::log ("Screen (logical pixels): " + juce::String (display.isMain ? "main" : "aux") + ": total "
                         + layoutBoundsText (display.totalArea) + " | usable " + layoutBoundsText (display.userArea) + " | scale "
                         + juce::String (display.scale, 2) + " | dpi " + juce::String (display.dpi));

    if (isStandaloneApp())
    {
        logicalWidth = BrowseSettings::getWindowWidth (settings);
        logicalHeight = BrowseSettings::getWindowHeight (settings);
        CorvaneLog::log ("Browse window restore (standalone): setSize logical=" + juce::String (logicalWidth) + "x"
                         + juce::String (logicalHeight) + " scale=" + juce::String (uiScale, 2));
        setSize ((int) std::ceil (logicalWidth * uiScale), (int) std::ceil (logicalHeight * uiScale));
        const int x = BrowseSettings::getWindowX (settings), y = BrowseSettings::getWindowY (settings);
        if (x >= 0 && y >= 0)
            if (auto* peer = getTopLevelComponent()->getPeer())
                peer->setBounds (peer->getBounds().withPosition (x, y), false);
        clampWindowToScreen ("restore");
        return;
    }

    CorvaneLog::log ("Browse window restore (hosted): keeping host bounds=" + layoutBoundsText (getBounds()) + " persisted="
                     + juce::String (BrowseSettings::getWindowWidth (settings)) + "x"
                     + juce::String (BrowseSettings::getWindowHeight (settings)));
    reconcileLogicalSize ("host-attach");
}

void CorvaneBrowseEditor::saveWindowLayout()
{
    if (! shownOnce)
    {
        CorvaneLog::log ("Browse editor closed before ever showing; keeping persisted window layout");
        return;
    }
    int w = logicalWidth, h = logicalHeight, x = -1, y = -1;
    auto* top = getTopLevelComponent();
    if (auto* peer = top->getPeer())
    {
        x = peer->getBounds().getX();
        y = peer->getBounds().getY();
    }
    if (auto* window = standaloneWindow.getComponent(); window != nullptr && window->isFullScreen())
    {
        w = lastNormalLogicalWidth;
        h = lastNormalLogicalHeight;
        if (auto* peer = window->getPeer())
        {
            const auto normal = peer->getNonFullScreenBounds();
            if (normal.getWidth() > 0 && normal.getHeight() > 0)
            {
                x = normal.getX();
                y = normal.getY();
            }
        }
        CorvaneLog::log ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (w) + "x"
                         + juce::String (h) + " at " + juce::String (x) + ", " + juce::String (y));
    }
    BrowseSettings::setWindowBounds (settings, w, h, x, y);
}
