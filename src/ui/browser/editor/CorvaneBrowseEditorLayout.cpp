// CorvaneBrowseEditor: the layout pass that places the parts, the UI scale
// and the window's size and place.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/editor/UiScaleSteps.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
// The header takes this height at the top of the content. The layout pass cuts it down when the
// content itself is shorter.
constexpr int layoutHeaderBand = 50;
constexpr int collapsedLeftWidth = 30;
// Floor for an open sidebar when the layout pass takes width from it. A stored width already below
// 120 is left as it is, because its slack counts as zero.
constexpr int minLeftWidth = 120;
// Floor for the browser column when space runs short, and also its least width while the drawer is
// collapsed.
constexpr int minBrowserWidth = 330;
constexpr int drawerMinWidth = Drawer::minimumWidth;
// What a collapsed drawer keeps at the right edge; the browser column takes the rest of the width
// beside the sidebar.
constexpr int drawerRailWidth = 18;

juce::String layoutBoundsText (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight());
}
} // namespace

//==============================================================================
CorvaneBrowseEditor::ContentComp::ContentComp (CorvaneBrowseEditor& owner) : editor (owner) {}

// JUCE calls this when the content's size changes. A change that leaves the size alone, such as
// switching a drawer tab, has to call layoutStatusAndToolbars itself.
void CorvaneBrowseEditor::ContentComp::resized() { editor.layoutStatusAndToolbars(); }

// Runs after the children have painted, so the search decorations lie on top of them.
void CorvaneBrowseEditor::ContentComp::paintOverChildren (juce::Graphics& g) { editor.search().paintSearchDecorations (g); }

//==============================================================================
void CorvaneBrowseEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (CorvaneLookAndFeel::Palette::windowBackground)); }

// Tells whether a window exists for the editor, not whether it is visible; resized checks
// isShowing separately for that. The size translation and the logs depend on this answer.
bool CorvaneBrowseEditor::hasNativeWindow() const
{
    return getPeer() != nullptr || (getParentComponent() != nullptr && getParentComponent()->getPeer() != nullptr);
}

juce::DocumentWindow* CorvaneBrowseEditor::findDocumentWindow() const
{
    // The standalone wrapper's window holds the editor as its content.
    return findParentComponentOfClass<juce::DocumentWindow>();
}

// Turns the editor's real size into the logical size the content is laid out in. The content
// carries a scale transform, so 1500 pixels at scale 1.25 hold 1200 logical ones, provided that is
// not below the minimum.
void CorvaneBrowseEditor::resized()
{
    // Without a window, or with an empty size, the logical size stays as it was.
    // reconcileLogicalSize makes up for a translation skipped here.
    if (hasNativeWindow() && getWidth() > 0 && getHeight() > 0)
    {
        // The minimum wins over the real size, so in a very small editor the content is larger
        // than the editor and is cut off at the right and bottom.
        logicalWidth = juce::jmax (BrowseSettings::minLogicalWidth, juce::roundToInt (getWidth() / uiScale));
        logicalHeight = juce::jmax (BrowseSettings::minLogicalHeight, juce::roundToInt (getHeight() / uiScale));
        auto* window = findDocumentWindow();
        // saveWindowLayout stores this pair for a window closed at full screen, so full-screen
        // sizes must not reach it. With no document window above the editor, the size counts as
        // normal.
        if (window == nullptr || ! (window->isFullScreen() || window->isKioskMode()))
        {
            lastNormalLogicalWidth = logicalWidth;
            lastNormalLogicalHeight = logicalHeight;
        }
    }

    // saveWindowLayout stores nothing until this flag is set, which takes a resize with the editor
    // both showing and in a window. Up to then each pass logs its state.
    if (! shownOnce)
    {
        CorvaneLog::log ("Browse resized pre-show: bounds=" + layoutBoundsText (getBounds()) + " logical="
                         + juce::String (logicalWidth) + "x" + juce::String (logicalHeight) + " scale="
                         + juce::String (uiScale, 2) + " peer=" + (hasNativeWindow() ? "yes" : "no")
                         + " showing=" + (isShowing() ? "yes" : "no"));
        if (isShowing() && hasNativeWindow())
            shownOnce = true;
    }

    // A changed logical size runs the layout pass from inside this call. The overlay calls below
    // follow on every resize, even when the logical size stayed the same.
    content.setBounds (0, 0, logicalWidth, logicalHeight);
    ctx.galaxy().hideGalaxyStackChooser();

    // The notice stays centred; the import card, the file actions' overlays,
    // the settings and the genre and smart-collection editors dim and block
    // the whole window, whatever its size.
    ctx.prompts().windowResized();
    ctx.overlays().coverWindow();
    ctx.collectionEditing().coverWindow();
    ctx.transforms().coverWindowWithTransformOverlays();
}

//==============================================================================
void CorvaneBrowseEditor::layoutStatusAndToolbars()
{
    // All numbers in this pass are logical pixels. Heights are settled first, then the column
    // widths, and only then are the parts placed, because they all share those results.
    const int W = content.getWidth();
    const int H = content.getHeight();

    // Header and status bar are cut to what is there, so the rest cannot go negative: a height of
    // 800 gives 50, 22 and 728, while a height of 60 gives 50, 10 and 0.
    const int headerH = juce::jmin (H, layoutHeaderBand);
    ctx.header().layoutHeader (W, juce::jmax (0, headerH));

    const int statusH = juce::jmin (22, H - headerH);
    ctx.statusBar().layoutStatusBar (W, H, statusH);
    const int restH = H - headerH - statusH;

    // Column widths, shrinking the sidebar and the browser to leave the drawer its minimum.
    auto& sidebar = ctx.sidebar();
    auto& inspector = ctx.inspector();
    auto& drawer = ctx.drawer();
    int leftW = sidebar.isLeftCollapsed() ? collapsedLeftWidth : sidebar.getLeftPanelWidth();
    int bw = inspector.getInspectorWidth();
    // The most the sidebar and the browser may take together if the drawer is to keep its minimum
    // width.
    const int room = juce::jmax (0, W - drawerMinWidth);
    // The excess is shared in proportion to how far each column is above its floor. With room 700,
    // an open sidebar of 300 and a browser of 500, the excess is 100 and the slacks are 180 and
    // 170; the sidebar gives 51 and the browser 49, leaving 249 and 451.
    if (leftW + bw > room)
    {
        int overflow = leftW + bw - room;
        const int leftSlack = juce::jmax (0, leftW - (sidebar.isLeftCollapsed() ? collapsedLeftWidth : minLeftWidth));
        const int browserSlack = juce::jmax (0, bw - minBrowserWidth);
        // With both columns at their floors nothing is taken and the drawer gets less than its
        // minimum. The test also keeps the division below from dividing by zero.
        if (leftSlack + browserSlack > 0)
        {
            const auto share = (double) leftSlack * overflow / (double) (leftSlack + browserSlack);
            const int fromLeft = juce::jmin (leftSlack, (int) std::round (share));
            leftW -= fromLeft;
            overflow -= fromLeft;
            // The browser gives what the rounded sidebar share left over, so the two parts add up
            // exactly. When the excess is larger than both slacks, both columns stop at their
            // floors.
            bw -= juce::jmin (browserSlack, overflow);
        }
    }
    // An open drawer has a widest size, and space beyond it goes to the browser. If 900 remain
    // beside the sidebar and the drawer may take 500, the browser gets at least 400.
    if (! drawer.isDrawerCollapsed())
        bw = juce::jmax (bw, W - leftW - Drawer::widestDrawerWidth (W - leftW));
    // Recorded before the collapsed drawer stretches the column below, so it keeps the width that
    // belongs to an open drawer.
    inspectorLaidOutWidth = bw;
    // A collapsed sidebar leaves the last open width in place instead of overwriting it with the
    // width of the rail.
    if (! sidebar.isLeftCollapsed())
        leftLaidOutWidth = leftW;
    // With the drawer collapsed the browser takes all but the rail: a width of 1200 with a sidebar
    // of 240 gives 942. In a narrow window its floor wins and the drawer column may shrink to
    // nothing.
    if (drawer.isDrawerCollapsed())
        bw = juce::jmax (minBrowserWidth, W - leftW - drawerRailWidth);
    const int leftCol = juce::jmin (W, leftW);
    const int drawerX = leftCol + bw;
    const int drawerW = juce::jmax (0, W - leftCol - bw);

    // Left sidebar: a rail when collapsed, else the chips row, then the
    // Folders and Collections sections.
    sidebar.layoutSidebar (leftCol, headerH, restH);
    // Browser column: the inspector, then the search row and the list.
    const int inspH = inspector.isInspectorCollapsed() ? 30 : 186;
    // The inspector is cut to the height between header and status bar. Of 728 an open one takes
    // 186 and the list below gets 542; if the inspector uses up the height, the list gets zero.
    inspector.layoutInspector ({ leftCol, headerH, bw, juce::jmin (inspH, juce::jmax (0, restH)) });
    // The collapsed sidebar's toggle lines up with the inspector chevron.
    sidebar.alignCollapsedToggle (inspector.getCollapseButton().getY(), headerH);

    const int listTop = headerH + juce::jmin (inspH, juce::jmax (0, restH));
    ctx.fileList().layoutListArea ({ leftCol, listTop, bw, juce::jmax (0, headerH + juce::jmax (0, restH) - listTop) });

    // Drawer column.
    drawer.layoutDrawer ({ drawerX, headerH, drawerW, juce::jmax (0, restH) });
    // The drag handle is six wide and straddles the drawer's left edge, from 897 to 903 for an
    // edge at 900. A collapsed drawer has no width to drag, so the handle is hidden and its bounds
    // emptied.
    sidebar.getInspectorResizer().setVisible (! drawer.isDrawerCollapsed());
    sidebar.getInspectorResizer().setBounds (drawer.isDrawerCollapsed() ? juce::Rectangle<int>()
                                                                         : juce::Rectangle<int> (drawerX - 3, headerH, 6, juce::jmax (0, restH)));

    // The toggles stay above whatever the panels put there.
    syncCollapseToggles();
    // Among siblings a later entry ends above an earlier one. The false argument raises a
    // component without giving it the keyboard focus.
    for (juce::Component* c : { (juce::Component*) &sidebar.getCollapseButton(), (juce::Component*) &inspector.getCollapseButton(),
                                (juce::Component*) &drawer.getToolHeaderCollapseButton(), (juce::Component*) &drawer.getToolsCollapseButton(),
                                (juce::Component*) &sidebar.getLeftResizer(), (juce::Component*) &sidebar.getSectionResizer(),
                                (juce::Component*) &sidebar.getInspectorResizer() })
        c->toFront (false);

    // The areas a help overlay points at, before clamping to the window.
    headerArea = { 0, 0, W, layoutHeaderBand };
    leftArea = { 0, headerH, leftW, restH };
    browserArea = { leftW, headerH, bw, restH };
    drawerArea = { leftW + bw, headerH, juce::jmax (0, W - leftW - bw), restH };
    // The collections header stays on screen with either section shut; only
    // a collapsed sidebar hides it.
    auto& collectionsHeader = sidebar.getCollectionsHeader();
    // Holds the middle of the collections header, or -1 when there is no header to point at.
    collectionsHeaderY = collectionsHeader.isVisible() && ! collectionsHeader.getBounds().isEmpty()
                             ? collectionsHeader.getBounds().getCentreY()
                             : -1;
    // Comes last, when the areas and the header position above hold the values of this pass.
    ctx.prompts().placeHelpOverlay();
}

void CorvaneBrowseEditor::syncCollapseToggles()
{
    ctx.sidebar().syncCollapseToggle();
    ctx.inspector().syncCollapseToggle();
    ctx.drawer().syncCollapseToggles();
}

//==============================================================================
void CorvaneBrowseEditor::setUiScale (float requested)
{
    // The request is replaced by the nearest supported choice, and everything below uses that
    // value. The logical size is the starting point and the editor's real size follows: 1200 by
    // 800 at 1.25 asks for 1500 by 1000.
    uiScale = UiScaleSteps::snap (requested);
    content.setTransform (juce::AffineTransform::scale (uiScale));
    const auto minimum = UiScaleSteps::minimumSize (uiScale);
    setResizeLimits (minimum.x, minimum.y, 10000, 10000);
    // Rounded up so the editor is not a fraction of a pixel too small for the content: 801 at 1.5
    // is 1201.5 and becomes 1202.
    const int w = (int) std::ceil (logicalWidth * uiScale);
    const int h = (int) std::ceil (logicalHeight * uiScale);
    setSize (w, h);
    // Set without a notification, so showing the scale does not fire the combo's change callback.
    ctx.header().getUiScaleCombo().setSelectedId (UiScaleSteps::idOf (uiScale), juce::dontSendNotification);
    // Does nothing in a host, because maxEditorSizeOnScreen reports no limit there.
    clampWindowToScreen ("scale");

    // A host may refuse the new size. The check is posted so it compares the size the editor has
    // later, and it only logs; it does not change the scale back.
    if (! ctx.isStandaloneApp())
        postToEditorIfAlive (*this, ctx.destroyedFlag, [w, h] (CorvaneBrowseEditor& editor) {
            if (editor.getWidth() < w || editor.getHeight() < h)
                CorvaneLog::log ("UI scale: host kept the editor at " + juce::String (editor.getWidth()) + "x"
                                 + juce::String (editor.getHeight()) + " instead of " + juce::String (w) + "x"
                                 + juce::String (h) + " -- content is clipped at this scale");
        });
}

// From here on findScreenPlacement answers with these values and succeeds even without a window.
// Moving the window still needs a real peer.
void CorvaneBrowseEditor::setScreenPlacementForTesting (juce::Rectangle<int> userArea, juce::BorderSize<int> frame)
{
    placementOverride = true;
    overrideUserArea = userArea;
    overrideFrame = frame;
}

// Finds the usable screen area and the window's frame. Both references are written only on
// success; on false the caller must not use them.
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
    // The centre of the window picks the display, so a window lying across two screens is measured
    // against one of them.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (peer->getBounds().getCentre());
    if (display == nullptr)
        return false;
    userArea = display->userArea;
    // Where the platform reports no frame size, the frame counts as zero on all sides.
    if (auto f = peer->getFrameSizeIfPresent())
        frame = *f;
    else
        frame = {};
    return true;
}

// An empty point means that no limit applies, either because the editor is hosted or because no
// screen was found. clampWindowToScreen relies on that to leave the window alone.
juce::Point<int> CorvaneBrowseEditor::maxEditorSizeOnScreen()
{
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    if (! ctx.isStandaloneApp())
        return {};
    if (! findScreenPlacement (userArea, frame))
        return {};
    auto* top = getTopLevelComponent();
    const auto available = UiScaleSteps::availableEditorSize (
        { userArea, frame, { getWidth(), getHeight() }, { top->getWidth(), top->getHeight() } });
    const auto minimum = UiScaleSteps::minimumSize (uiScale);
    // The minimum for the current scale outranks the screen: with 900 available and a minimum of
    // 1000 the answer is 1000, so the result can exceed the screen.
    return { juce::jmax (minimum.x, available.x), juce::jmax (minimum.y, available.y) };
}

// An unknown screen counts as fitting, so no scale is withheld merely because there is no window
// yet.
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
    auto& combo = ctx.header().getUiScaleCombo();
    combo.clear (juce::dontSendNotification);
    // The item id is the step's index plus one, since a combo uses 0 for no selection. It has to
    // agree with UiScaleSteps::idOf, which the selection below goes by.
    for (int i = 0; i < UiScaleSteps::numSteps; ++i)
    {
        const auto step = UiScaleSteps::steps[i];
        // The current scale is listed even if it does not fit the screen; otherwise the combo
        // would have no item to show as selected.
        if (UiScaleSteps::idOf (step) == UiScaleSteps::idOf (uiScale) || uiScaleFitsScreen (step))
            combo.addItem (juce::String (juce::roundToInt (step * 100.0f)) + "%", i + 1);
    }
    combo.setSelectedId (UiScaleSteps::idOf (uiScale), juce::dontSendNotification);

    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;
    // Remembers the usable area that goes with this list. Without a window the previous area
    // stays.
    if (hasNativeWindow() && findScreenPlacement (userArea, frame))
        lastUserArea = userArea;
}

// Shrinks the editor first and then moves the window, so the position is worked out for the
// reduced size. A hosted editor, a full-screen window and an unknown screen are left alone.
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

    // Bottom right minus top left gives width and height as one point, which makes the comparison
    // at the end short.
    const auto oldSize = getBounds().getBottomRight() - getPosition();
    // setSize runs resized before it returns, so with a window present the logical size already
    // follows the smaller editor when the move below starts.
    if (getWidth() > m.x || getHeight() > m.y)
        setSize (juce::jmin (getWidth(), m.x), juce::jmin (getHeight(), m.y));

    auto* top = getTopLevelComponent();
    juce::Point<int> oldPos, newPos;
    if (auto* peer = top->getPeer())
    {
        const auto b = peer->getBounds();
        oldPos = newPos = b.getPosition();
        // The window's bounds are taken without its frame, so the frame narrows the permitted
        // range. An area of 1920 at x 0 with borders of 8 left and right gives minX 8 and availW
        // 1904; a window 1200 wide at x 900 then moves to 712.
        const int minX = userArea.getX() + frame.getLeft(), minY = userArea.getY() + frame.getTop();
        const int availW = userArea.getWidth() - frame.getLeftAndRight(), availH = userArea.getHeight() - frame.getTopAndBottom();
        // The inner jmax keeps the upper limit from falling below the lower one. A window larger
        // than the area is therefore pinned to the top left.
        newPos = { juce::jlimit (minX, juce::jmax (minX, minX + availW - b.getWidth()), b.getX()),
                   juce::jlimit (minY, juce::jmax (minY, minY + availH - b.getHeight()), b.getY()) };
        if (newPos != oldPos)
            peer->setBounds (b.withPosition (newPos), false);
    }

    const auto newSize = getBounds().getBottomRight() - getPosition();
    // Without a peer both positions stay at zero, so only a changed size is logged.
    if (newSize != oldSize || newPos != oldPos)
        CorvaneLog::log ("Browse window clamp (" + reason + "): size " + juce::String (oldSize.x) + "x" + juce::String (oldSize.y)
                         + " -> " + juce::String (newSize.x) + "x" + juce::String (newSize.y) + " position "
                         + oldPos.toString() + " -> " + newPos.toString() + " userArea=" + layoutBoundsText (userArea));
}

// Catches up when the editor got its size before it had a window: resized then kept the old
// logical size, and attaching need not bring another resize. The formula must match the one in
// resized, or the two would undo each other.
void CorvaneBrowseEditor::reconcileLogicalSize (const juce::String& reason)
{
    if (! hasNativeWindow() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const int w = juce::jmax (BrowseSettings::minLogicalWidth, juce::roundToInt (getWidth() / uiScale));
    const int h = juce::jmax (BrowseSettings::minLogicalHeight, juce::roundToInt (getHeight() / uiScale));
    // The content is compared as well, because the logical size may already be right while the
    // content still has its old bounds.
    if (w == logicalWidth && h == logicalHeight && content.getWidth() == w && content.getHeight() == h)
        return;
    CorvaneLog::log ("Browse size reconcile (" + reason + "): bounds=" + layoutBoundsText (getLocalBounds()) + " logical "
                     + juce::String (logicalWidth) + "x" + juce::String (logicalHeight) + " -> " + juce::String (w) + "x"
                     + juce::String (h));
    logicalWidth = w;
    logicalHeight = h;
    // Called directly, since the editor's own bounds have not changed and JUCE would not call it.
    resized();
}

// Standalone, the stored size and place are applied and then fitted to the screen. In a host the
// host's bounds stand, the stored size is only logged, and the logical size is matched to them.
void CorvaneBrowseEditor::restoreWindowLayout()
{
    windowLayoutRestored = true;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        CorvaneLog::log ("Screen (logical pixels): " + juce::String (display.isMain ? "main" : "aux") + ": total "
                         + layoutBoundsText (display.totalArea) + " | usable " + layoutBoundsText (display.userArea) + " | scale "
                         + juce::String (display.scale, 2) + " | dpi " + juce::String (display.dpi));

    if (ctx.isStandaloneApp())
    {
        logicalWidth = BrowseSettings::getWindowWidth (settings);
        logicalHeight = BrowseSettings::getWindowHeight (settings);
        CorvaneLog::log ("Browse window restore (standalone): setSize logical=" + juce::String (logicalWidth) + "x"
                         + juce::String (logicalHeight) + " scale=" + juce::String (uiScale, 2));
        setSize ((int) std::ceil (logicalWidth * uiScale), (int) std::ceil (logicalHeight * uiScale));
        const int x = BrowseSettings::getWindowX (settings), y = BrowseSettings::getWindowY (settings);
        // A negative coordinate reads as no stored position; saveWindowLayout writes -1 when there
        // is no peer. The window then stays where it is.
        if (x >= 0 && y >= 0)
            if (auto* peer = getTopLevelComponent()->getPeer())
                peer->setBounds (peer->getBounds().withPosition (x, y), false);
        // The stored place may belong to a larger or missing screen, so the fitting comes after
        // both size and position are set.
        clampWindowToScreen ("restore");
        return;
    }

    CorvaneLog::log ("Browse window restore (hosted): keeping host bounds=" + layoutBoundsText (getBounds()) + " persisted="
                     + juce::String (BrowseSettings::getWindowWidth (settings)) + "x"
                     + juce::String (BrowseSettings::getWindowHeight (settings)));
    reconcileLogicalSize ("host-attach");
}

// Stores the logical size rather than real pixels, so the stored size does not depend on the UI
// scale.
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
    // At full screen the current size would restore as an oversized normal window, so the last
    // normal size is stored instead.
    if (auto* window = standaloneWindow.getComponent(); window != nullptr && window->isFullScreen())
    {
        w = lastNormalLogicalWidth;
        h = lastNormalLogicalHeight;
        if (auto* peer = window->getPeer())
        {
            const auto normal = peer->getNonFullScreenBounds();
            // Empty normal bounds are ignored, and the position read from the peer above stays.
            if (normal.getWidth() > 0 && normal.getHeight() > 0)
            {
                x = normal.getX();
                y = normal.getY();
            }
        }
        CorvaneLog::log ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (w) + "x"
                         + juce::String (h) + " at " + juce::String (x) + ", " + juce::String (y));
    }
    BrowseSettings::setWindowBounds (ctx.settings, w, h, x, y);
}
