// CorvaneBrowseEditor: reactions of the sidebar, inspector and drawer frame
// that act on the layout state and the settings only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"

namespace
{
void writeFlag (const CorvaneSettings& settings, const char* key, bool value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}

void writeNumber (const CorvaneSettings& settings, const char* key, int value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}
} // namespace

void CorvaneBrowseEditor::toggleSectionCollapsed (bool collectionsSection)
{
    // References to the members, so one body serves both sections and changes the real flags.
    bool& clicked = collectionsSection ? collectionsCollapsed : foldersCollapsed;
    bool& other = collectionsSection ? foldersCollapsed : collectionsCollapsed;
    // Example: collections open and folders collapsed. A click on collections collapses it, both
    // flags are then true, and folders is reopened.
    clicked = ! clicked;
    // The two sections are never shut together.
    if (clicked && other)
        other = false;
    // The clicked chevron turns; the other one follows when it was reopened.
    SectionHeader& clickedHeader = collectionsSection ? collectionsHeader : foldersHeader;
    SectionHeader& otherHeader = collectionsSection ? foldersHeader : collectionsHeader;
    // The chevron is given the collapsed flag, so its "open" state here means a collapsed section.
    clickedHeader.chevron.setOpen (clicked, true);
    if (otherHeader.chevron.isOpen() != other || otherHeader.chevron.isAnimating())
        otherHeader.chevron.setOpen (other, true);
    // Both flags are saved because one click can change both.
    writeFlag (settings, "browseCollectionsCollapsed", collectionsCollapsed);
    writeFlag (settings, "browseFoldersCollapsed", foldersCollapsed);
    layoutStatusAndToolbars();
}

// dragSection works from this start value at each call, so its delta is the whole distance since
// the drag began, not the step since the last call.
void CorvaneBrowseEditor::beginSectionDrag() { splitDragStart = collectionsSplitPermille; }

void CorvaneBrowseEditor::dragSection (int delta)
{
    const int d = juce::roundToInt (delta / uiScale);
    // At least 1, since the height divides below.
    const int h = juce::jmax (1, content.getHeight() - 126);
    // With h 500, a start of 400 and d 25, the share becomes 400 - 50 = 350 permille. It stays
    // within 100 to 900, so neither section loses all its room.
    collectionsSplitPermille = juce::jlimit (100, 900, splitDragStart - d * 1000 / h);
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::endSectionDrag() { writeNumber (settings, "browseCollectionsSplitPermille", collectionsSplitPermille); }

// The drag starts from the width last laid out, which can differ from the stored leftPanelWidth.
void CorvaneBrowseEditor::beginSidebarDrag()
{
    leftDragStartWidth = leftLaidOutWidth;
    leftDragStartInspectorWidth = inspectorWidth;
}

void CorvaneBrowseEditor::dragSidebar (int delta)
{
    const int d = juce::roundToInt (delta / uiScale);
    const int w = content.getWidth();
    // The 590 kept free is the inspector's minimum of 330 plus 260 for the middle. At a content
    // width of 1400 the sidebar can reach 810; below 710 it is held at 120.
    leftPanelWidth = juce::jmax (120, juce::jmin (leftDragStartWidth + d, juce::jmax (120, w - 590)));
    const int room = w - leftPanelWidth - 260;
    // Measured against the inspector's width at drag start, so it can grow back. With w 1400 and a
    // start of 700, a sidebar of 500 leaves room for 640; back at 300 the inspector is 700 again.
    inspectorWidth = room >= 330 ? juce::jmin (leftDragStartInspectorWidth, room) : 330;
    layoutStatusAndToolbars();
}

// Both widths are saved because dragging the sidebar can also narrow the inspector.
void CorvaneBrowseEditor::endSidebarDrag()
{
    BrowseSettings::setLeftPanelWidth (settings, leftPanelWidth);
    BrowseSettings::setInspectorWidth (settings, inspectorWidth);
}

void CorvaneBrowseEditor::beginInspectorDrag() { inspectorDragStartWidth = inspectorLaidOutWidth; }

void CorvaneBrowseEditor::dragInspector (int delta)
{
    inspectorWidth = juce::jlimit (330, 1200, inspectorDragStartWidth + juce::roundToInt (delta / uiScale));
    layoutStatusAndToolbars();
}

void CorvaneBrowseEditor::endInspectorDrag() { BrowseSettings::setInspectorWidth (settings, inspectorWidth); }

void CorvaneBrowseEditor::selectDrawerTab (int tab)
{
    // Clamped before it is stored, so the saved tab is within 0 to 9.
    drawerActiveTab = juce::jlimit (0, 9, tab);
    BrowseSettings::setDrawerActiveTab (settings, drawerActiveTab);
    updateDrawerToolsShown();
    loadLastChordFitReferenceOnFirstShow();
    layoutStatusAndToolbars();
    drawerTabs.repaint();
}

void CorvaneBrowseEditor::updateDrawerToolsShown()
{
    updateHooksShown();
    updateAnalysisShown();
    updateRhythmShown();
}

void CorvaneBrowseEditor::moveDrawerTab (int from, int to)
{
    // from and to are positions in the tab order; the array entries are the tab ids.
    from = juce::jlimit (0, 9, from);
    to = juce::jlimit (0, 9, to);
    if (from == to)
        return;
    // A move, not a swap: the tabs between shift by one.
    const int id = drawerTabOrderIds[(size_t) from];
    // From 0 to 2, A B C D shifts to B C C D and then becomes B C A D. From 2 to 0 the shift runs
    // to the right over an overlapping range, which needs move_backward. The moved id is saved
    // first because the shift overwrites its slot.
    if (from < to)
        std::move (drawerTabOrderIds.begin() + from + 1, drawerTabOrderIds.begin() + to + 1, drawerTabOrderIds.begin() + from);
    else
        std::move_backward (drawerTabOrderIds.begin() + to, drawerTabOrderIds.begin() + from, drawerTabOrderIds.begin() + from + 1);
    drawerTabOrderIds[(size_t) to] = id;
    BrowseSettings::setDrawerTabOrder (settings, drawerTabOrderIds);
    drawerTabs.repaint();
}

void CorvaneBrowseEditor::chooseOutputTarget (int kind, const juce::String& receiverUuid, bool namesOne)
{
    juce::String mode;
    // The kinds are not the target numbers: 0, 1 and 2 select targets 2, 0 and 1. An unknown kind
    // returns before any activity is recorded.
    switch (kind)
    {
        case 0: processor->audition().setAuditionOutputTarget (2, true); mode = "direct"; break;
        case 1: processor->audition().setAuditionOutputTarget (0, true); mode = "gm"; break;
        case 2:
            // An entry naming one Receiver chooses it first, so that the
            // switch plays to that one and not the one chosen before.
            if (namesOne)
                processor->routing().setAuditionReceiverUuid (receiverUuid);
            processor->audition().setAuditionOutputTarget (1, true);
            mode = "receiver";
            break;
        default: return;
    }

    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Playback;
    event.name = "output.mode.set";
    event.detail = "Set audition output target";
    event.keys.add ("mode");
    event.values.add (mode);
    // The uuid is recorded even when namesOne is false and it was not passed to the routing.
    if (kind == 2 && receiverUuid.isNotEmpty())
    {
        event.keys.add ("uuid");
        event.values.add (receiverUuid);
    }
    CorvaneActivity::record (event);
}

void CorvaneBrowseEditor::forgetOutputReceiver()
{
    // An empty uuid stops a clip staged on the Receiver and forgets it, so a
    // later Receiver choice does not quietly pick the removed one again.
    processor->routing().setAuditionReceiverUuid ({});
    // Falls back to the target that chooseOutputTarget records as "gm" in the standalone app, and
    // as "direct" otherwise.
    processor->audition().setAuditionOutputTarget (isStandaloneApp() ? 0 : 2, true);
}
