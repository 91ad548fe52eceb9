// Drawer: the tool drawer's frame. Its tab strip and what the strip asks,
// the collapse of the drawer and of the strip's header, the open tab and the
// tabs' order (all kept in the settings), and the layout of the open tool.

#include "ui/browser/drawer/Drawer.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/controls/CollapseToggleSync.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/VariationTools.h"

Drawer::Drawer (WindowContext& context) : ctx (context) {}

Drawer::~Drawer() = default;

void Drawer::buildDrawerTabs()
{
    // The strip asks for the open tab and the order through these callbacks, so a change to either
    // field shows only once the strip repaints.
    drawerTabs.getActiveTool = [this] { return drawerActiveTab; };
    drawerTabs.getTabOrder = [this] { return drawerTabOrderIds; };
    // Opening a tool shows its panel, so a collapsed drawer expands first; the
    // rail then sees the drawer open and does not toggle it back.
    drawerTabs.onToolClicked = [this] (int tab)
    {
        if (drawerCollapsed)
            setDrawerCollapsed (false);
        selectDrawerTab (tab);
    };
    drawerTabs.onToolMoved = [this] (int from, int to) { moveDrawerTab (from, to); };
    drawerTabs.onToggleCollapsed = [this] { toggleDrawerCollapsed(); };

    // Read during every paint: each takes one copy of the processor's settings.
    auto& transforms = ctx.processor.transforms();
    // Capturing this reference binds to the processor's own object, not to the local name, so the
    // callbacks outlive this method but must not outlive the processor.
    drawerTabs.getKeyShiftStatus = [&transforms] { return describeKeyShiftTarget (transforms.getKeyShiftSettings(), false); };
    drawerTabs.getChordFitStatus = [this] { return ctx.transforms().describeChordFitForDrawer(); };
    drawerTabs.getDrumMapStatus = [this] { return ctx.transforms().describeDrumMapForDrawer(); };
    drawerTabs.getGrooveStatus = [&transforms] { return describeGrooveSummary (transforms.getGrooveSettingsCopy()); };
    drawerTabs.isKeyShiftOn = [&transforms] { return transforms.getKeyShiftSettings().enabled; };
    drawerTabs.isChordFitOn = [&transforms] { return transforms.getChordFitSettings().enabled; };
    drawerTabs.isDrumMapOn = [&transforms] { return transforms.getDrumMapSettings().enabled; };
    drawerTabs.isGrooveOn = [&transforms] { return transforms.getGrooveSettingsCopy().enabled; };

    drawerTabs.setCollapsed (drawerCollapsed);
    ctx.content.addAndMakeVisible (drawerTabs);
}
void Drawer::toggleDrawerCollapsed() { setDrawerCollapsed (! drawerCollapsed); }
void Drawer::setToolHeaderCollapsed (bool collapsed)
{
    // The flag changes before the relayout because layoutDrawer picks the strip's height from it.
    toolHeaderCollapsed = collapsed;
    BrowseSettings::setToolHeaderCollapsed (ctx.settings, collapsed);
    ctx.shell().layoutStatusAndToolbars();
}
void Drawer::setDrawerCollapsed (bool collapsed)
{
    // The flag has to be set first: updateDrawerToolsShown and the relayout both read it to decide
    // which tools work and which are visible.
    drawerCollapsed = collapsed;
    BrowseSettings::setDrawerCollapsed (ctx.settings, collapsed);
    drawerTabs.setCollapsed (collapsed);
    updateDrawerToolsShown();
    ctx.shell().layoutStatusAndToolbars();
}
void Drawer::selectDrawerTab (int tab)
{
    // The value is a tool id, not a position in the strip; 12 becomes 9 and -1 becomes 0. It is
    // stored before the calls below, which read it back from the drawer.
    drawerActiveTab = juce::jlimit (0, 9, tab);
    BrowseSettings::setDrawerActiveTab (ctx.settings, drawerActiveTab);
    updateDrawerToolsShown();
    ctx.transforms().loadLastChordFitReferenceOnFirstShow();
    ctx.shell().layoutStatusAndToolbars();
    drawerTabs.repaint();
}
// Switches the analysis tools' work on or off from the open tab and the collapse flag, so both
// must be final before the call. It moves no panel; a relayout has to follow for the bounds and
// visibility.
void Drawer::updateDrawerToolsShown()
{
    ctx.analysisTools().updateHooksShown();
    ctx.analysisTools().updateAnalysisShown();
    ctx.analysisTools().updateRhythmShown();
}
void Drawer::moveDrawerTab (int from, int to)
{
    // Both arguments are positions in the strip, unlike the ids that selectDrawerTab takes.
    from = juce::jlimit (0, 9, from);
    to = juce::jlimit (0, 9, to);
    if (from == to)
        return;
    // A move, not a swap: the tabs between shift by one.
    const int id = drawerTabOrderIds[(size_t) from];
    // With the order 0, 1, 9, 2, 8, 7..., moving 1 to 4 shifts 9, 2, 8 left and gives 0, 9, 2, 8,
    // 1, 7... Moving 4 to 1 shifts 1, 9, 2 right instead; that range overlaps its target from the
    // left, so it is copied from the back to avoid overwriting ids not yet moved.
    if (from < to)
        std::move (drawerTabOrderIds.begin() + from + 1, drawerTabOrderIds.begin() + to + 1, drawerTabOrderIds.begin() + from);
    else
        std::move_backward (drawerTabOrderIds.begin() + to, drawerTabOrderIds.begin() + from, drawerTabOrderIds.begin() + from + 1);
    drawerTabOrderIds[(size_t) to] = id;
    BrowseSettings::setDrawerTabOrder (ctx.settings, drawerTabOrderIds);
    drawerTabs.repaint();
}

//==============================================================================
void Drawer::readLayoutSettings()
{
    // The fields are filled directly rather than through the setters, so loading neither writes
    // the settings back nor starts a layout.
    toolHeaderCollapsed = BrowseSettings::getToolHeaderCollapsed (ctx.settings);
    drawerCollapsed = BrowseSettings::getDrawerCollapsed (ctx.settings);
    drawerTabOrderIds = BrowseSettings::getDrawerTabOrder (ctx.settings);
    drawerActiveTab = BrowseSettings::getDrawerActiveTab (ctx.settings);
    toolHeaderCollapseButton.setOpen (! toolHeaderCollapsed, false);
}

void Drawer::buildCollapseToggles()
{
    // The chevrons share a parent with the strip and lie over it, and JUCE puts later children in
    // front, so the strip should be added before them.
    toolHeaderCollapseButton.setWantsKeyboardFocus (false);
    toolHeaderCollapseButton.onClick = [this] { setToolHeaderCollapsed (! toolHeaderCollapsed); };
    ctx.content.addAndMakeVisible (toolHeaderCollapseButton);
    toolsCollapseButton.setWantsKeyboardFocus (false);
    toolsCollapseButton.onClick = [this] { toggleDrawerCollapsed(); };
    ctx.content.addAndMakeVisible (toolsCollapseButton);
}

void Drawer::startCollapsePulse() { toolsCollapseButton.startPulse(); }

// The collapse setters do not touch the chevrons themselves; this brings their texts and state in
// line with the flags, so it belongs after a flag change.
void Drawer::syncCollapseToggles()
{
    syncCollapseToggleButton (toolHeaderCollapseButton, toolHeaderCollapsed, TRANS ("Expand tool tabs"), TRANS ("Collapse tool tabs"));
    toolHeaderCollapseButton.setOpen (! toolHeaderCollapsed, true);
    syncCollapseToggleButton (toolsCollapseButton, drawerCollapsed, TRANS ("Expand tools"), TRANS ("Collapse tools"));
    toolsCollapseButton.active = drawerCollapsed;
}

// Multiplying before dividing keeps the integer percentage from becoming zero. Below 578 px the
// minimum wins: 500 px would give 225, so 260 is returned.
int Drawer::widestDrawerWidth (int widthRightOfSidebar)
{
    // 45 %: at the first size (880 wide) the drawer's 296 px stay under it;
    // maximised on a 1920 px screen the drawer keeps about 780 px, four
    // stack cells of some 145 px, and the list gets the rest.
    return juce::jmax (minimumWidth, widthRightOfSidebar * 45 / 100);
}

void Drawer::layoutDrawer (juce::Rectangle<int> column)
{
    const int drawerX = column.getX(), headerH = column.getY(), drawerW = column.getWidth(), restH = column.getHeight();
    // A collapsed drawer gives the strip the full height and leaves no tool area. With 600 px of
    // height, the open drawer leaves 414 px for the tool, or 570 px with the header collapsed.
    const int stripH = drawerCollapsed ? restH : (toolHeaderCollapsed ? 30 : 186);
    // The rail centres the chevron; the open drawer keeps it 8 px from the right edge, mirroring
    // the header chevron on the left.
    if (drawerCollapsed)
        toolsCollapseButton.setBounds (drawerX + (drawerW - 18) / 2, headerH + 2, 18, 18);
    else
        toolsCollapseButton.setBounds (drawerX + drawerW - 26, headerH + 6, 18, 18);
    toolsCollapseButton.setVisible (true);
    toolHeaderCollapseButton.setVisible (! drawerCollapsed);
    toolHeaderCollapseButton.setBounds (drawerCollapsed ? juce::Rectangle<int>() : juce::Rectangle<int> (drawerX + 8, headerH + 6, 18, 18));
    drawerTabs.setCollapsed (drawerCollapsed);
    drawerTabs.setBounds (drawerX, headerH, drawerW, stripH);
    // Needs the chevron's visibility and bounds and the strip's position from the lines above.
    // Subtracting that position turns content coordinates into the strip's own, here (8, 6) at 18
    // by 18.
    drawerTabs.setCoveredArea (toolHeaderCollapseButton.isVisible() ? toolHeaderCollapseButton.getBounds() - drawerTabs.getPosition()
                                                                    : juce::Rectangle<int>());

    // A column shorter than the strip yields height 0, not a negative one: 150 px under a 186 px
    // strip leaves an empty area, which hides the analysis panels and the stack grid.
    const juce::Rectangle<int> toolArea { drawerX, headerH + stripH, drawerW, juce::jmax (0, restH - stripH) };
    // Tools are laid out whichever tab is open, because the analysis panels and the stack grid
    // compare the open tab with their own; skipping a closed one would leave its old panel on
    // screen.
    ctx.variationTools().layoutVariationsPanel (toolArea);
    ctx.variationTools().layoutSplitPanel (toolArea);
    ctx.analysisTools().layoutHooksPanel (toolArea);
    ctx.analysisTools().layoutAnalysisPanel (toolArea);
    ctx.analysisTools().layoutRhythmPanel (toolArea);
    ctx.transforms().layoutTransformPanels (toolArea);
    ctx.stack().layoutMidiStackGrid (toolArea);
}
