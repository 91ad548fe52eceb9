#pragma once

// Drawer: the tool drawer's frame at the window's foot. It owns the tool tab
// strip (a rail while the drawer is collapsed), the two chevrons (the tools'
// collapse and the tab strip's header), the open tab, the tabs' order and
// the collapse flags, all kept in the settings. It lays the open tool out
// below the strip through the tool parts (variations, analysis, transforms,
// the stack), tells the analysis tools when what shows changed, and asks the
// transform tools for the strip's status lines. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/controls/SidebarToggleButton.h"
#include "ui/inspector/strips/DrawerTabStrip.h"
#include "ui/widgets/controls/ChevronToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Drawer
{
public:
    explicit Drawer (WindowContext& context);
    ~Drawer();

    // Building and layout.
    void buildDrawerTabs();
    void buildCollapseToggles();
    /** The drawer's tab, tab order, height and collapse as the settings hold them. */
    void readLayoutSettings();
    /** The tab strip and the open tool in the drawer column (the strip alone,
        as a rail, while the drawer is collapsed). */
    void layoutDrawer (juce::Rectangle<int> column);
    /** The widest the open drawer is laid out, given the width right of the
        sidebar: a window wider than the columns ask for gives the rest to
        the file list, so that a maximised window shows more of the list
        rather than a drawer over most of the screen. Never below the
        drawer's minimum, so a window at its first size is laid out as
        before. */
    static int widestDrawerWidth (int widthRightOfSidebar);
    static constexpr int minimumWidth = 260;

    // Collapse.
    void setDrawerCollapsed (bool collapsed);
    void toggleDrawerCollapsed();
    void setToolHeaderCollapsed (bool collapsed);
    void startCollapsePulse();
    void syncCollapseToggles();

    // The tabs. The drawer's tab strip raises these.
    void selectDrawerTab (int tab);
    void moveDrawerTab (int from, int to);
    /** After the open tab or the drawer's collapse changed. */
    void updateDrawerToolsShown();

    bool isDrawerCollapsed() const noexcept { return drawerCollapsed; }
    int getDrawerActiveTab() const noexcept { return drawerActiveTab; }
    const std::array<int, 10>& getDrawerTabOrder() const noexcept { return drawerTabOrderIds; }
    DrawerTabStrip& getDrawerTabs() noexcept { return drawerTabs; }
    ChevronToggleButton& getToolHeaderCollapseButton() noexcept { return toolHeaderCollapseButton; }
    SidebarToggleButton& getToolsCollapseButton() noexcept { return toolsCollapseButton; }

    // The chevrons and the drawer's state. The analysis tools read the open
    // tab to know whether their panel shows; the stack host and the header's
    // DAW setup open a tab and expand the drawer by setting the tab and the
    // collapse flag themselves. The rest is read and written here only.
    SidebarToggleButton toolsCollapseButton { "Tools collapse", 1 };
    ChevronToggleButton toolHeaderCollapseButton { "Tool header collapse" };
    int drawerActiveTab = 0;
    std::array<int, 10> drawerTabOrderIds { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };
    bool drawerCollapsed = false;
    bool toolHeaderCollapsed = false;

private:
    WindowContext& ctx;
    // The drawer's tool tab strip.
    DrawerTabStrip drawerTabs;

    JUCE_DECLARE_NON_COPYABLE (Drawer)
};
