// CorvaneBrowseEditor: the drawer's tool tab strip. The strip asks the editor
// for the open tool, the order and the live transforms' states, and reports
// clicks, moves and the collapse toggle; the editor keeps and saves all three.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/formatting/BrowserHeuristics.h"

void CorvaneBrowseEditor::buildDrawerTabs()
{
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
    auto& transforms = processor->transforms();
    drawerTabs.getKeyShiftStatus = [&transforms] { return describeKeyShiftTarget (transforms.getKeyShiftSettings(), false); };
    drawerTabs.getChordFitStatus = [this] { return describeChordFitForDrawer(); };
    drawerTabs.getDrumMapStatus = [this] { return describeDrumMapForDrawer(); };
    drawerTabs.getGrooveStatus = [&transforms] { return describeGrooveSummary (transforms.getGrooveSettingsCopy()); };
    drawerTabs.isKeyShiftOn = [&transforms] { return transforms.getKeyShiftSettings().enabled; };
    drawerTabs.isChordFitOn = [&transforms] { return transforms.getChordFitSettings().enabled; };
    drawerTabs.isDrumMapOn = [&transforms] { return transforms.getDrumMapSettings().enabled; };
    drawerTabs.isGrooveOn = [&transforms] { return transforms.getGrooveSettingsCopy().enabled; };

    drawerTabs.setCollapsed (drawerCollapsed);
    content.addAndMakeVisible (drawerTabs);
}

void CorvaneBrowseEditor::toggleDrawerCollapsed() { setDrawerCollapsed (! drawerCollapsed); }
