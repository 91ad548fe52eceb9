#pragma once

// WindowContext: what the parts of one browser window share. The editor
// (CorvaneBrowseEditor) builds it before any part and hands each part a
// reference at construction; it outlives every part.
//
// - `window` is the editor as a component: the parent of whole-window
//   overlays and the target of every weak reference a closure holds.
//   `content` is the one scaled component every panel lives in.
// - `destroyedFlag` is raised once, first thing in the editor's destructor.
//   Every closure that can outlive the window holds a copy (or a WindowRef)
//   and does nothing once it is raised; worker jobs read their copy to stop
//   early.
// - `libraryBarrier` lets go of the library file while an import swaps it;
//   the parts register their pools, flags and engines with it.
// - The parts reach each other through the accessors below and the window
//   itself only through `shell()`; no part includes the editor's header.
//   A part's constructor reaches no sibling (they are made one after the
//   other).
//
// Message thread only, except the flag and the barrier's paused flag,
// which worker jobs read.

#include "ui/browser/editor/EditorAsync.h"
#include "ui/browser/editor/WindowSeams.h"
#include "ui/services/EditorLibraryBarrier.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CorvaneLookAndFeel;
class CorvaneMasterProcessor;
class CorvaneSettings;
class TooltipWindowHolder;

class AnalysisTools;
class AuditionControl;
class CollectionEditing;
class CollectionsSection;
class ColumnFilterBar;
class ControllerHost;
class DetailRollHost;
class Drawer;
class FileActions;
class FileListArea;
class FileTableHost;
class FolderOperations;
class GalaxyHost;
class InspectorHost;
class PinnedChips;
class SearchBar;
class BrowseSidebar;
class SidebarCounts;
class StackHost;
class TransformTools;
class VariationTools;
class WindowHeader;
class WindowNotifications;
class WindowOverlays;
class WindowPrompts;
class WindowStatusBar;

/** What the parts ask of the window itself: its scale, its layout and its
    native window. The editor implements it. */
class WindowShell
{
public:
    virtual ~WindowShell() = default;

    virtual float getUiScale() const noexcept = 0;
    virtual void setUiScale (float scale) = 0;
    /** Places every part again in the content (after a part's size changed). */
    virtual void layoutStatusAndToolbars() = 0;
    /** The window is on screen in a native window of its own or its host's. */
    virtual bool hasNativeWindow() const = 0;
    /** The four areas of the last layout pass and the vertical centre of
        the collections header (-1 while hidden), in content coordinates. */
    struct HelpAreas
    {
        juce::Rectangle<int> headerArea, leftArea, browserArea, drawerArea;
        int collectionsHeaderY = -1;
    };
    virtual HelpAreas getHelpAreas() const noexcept = 0;
    /** The sidebar's and the inspector's widths as the last layout pass gave them. */
    virtual int getLeftLaidOutWidth() const noexcept = 0;
    virtual int getInspectorLaidOutWidth() const noexcept = 0;
    virtual TooltipWindowHolder& getTooltipWindowHolder() noexcept = 0;
    /** The top-level component that forwards its keys to the window. */
    virtual juce::Component* getKeyListenerHost() const noexcept = 0;
};

class WindowContext
{
public:
    WindowContext (juce::Component& windowToUse, juce::Component& contentToUse, WindowShell& shellToUse,
                   CorvaneMasterProcessor& processorToUse, CorvaneSettings& settingsToUse,
                   CorvaneLookAndFeel& lookAndFeelToUse, WindowSeams seamsToUse)
        : window (windowToUse), content (contentToUse), processor (processorToUse), settings (settingsToUse),
          lookAndFeel (lookAndFeelToUse), seams (std::move (seamsToUse)), shellRef (shellToUse)
    {
    }

    juce::Component& window;
    juce::Component& content;
    CorvaneMasterProcessor& processor;
    CorvaneSettings& settings;
    CorvaneLookAndFeel& lookAndFeel;
    const WindowSeams seams;
    const EditorDestroyedFlag destroyedFlag = makeEditorDestroyedFlag();
    EditorLibraryBarrier libraryBarrier;

    WindowShell& shell() const noexcept { return shellRef; }

    /** The timer's millisecond clock (the seam's when set). */
    double nowMs() const;
    /** The standalone program (or a test that runs its paths). */
    bool isStandaloneApp() const;

    WindowHeader& header() const noexcept { return *parts.header; }
    WindowStatusBar& statusBar() const noexcept { return *parts.statusBar; }
    FileListArea& fileList() const noexcept { return *parts.fileList; }
    FileTableHost& table() const noexcept { return *parts.table; }
    FileActions& fileActions() const noexcept { return *parts.fileActions; }
    SearchBar& search() const noexcept { return *parts.search; }
    ColumnFilterBar& filters() const noexcept { return *parts.filters; }
    BrowseSidebar& sidebar() const noexcept { return *parts.sidebar; }
    FolderOperations& folderOps() const noexcept { return *parts.folderOps; }
    CollectionsSection& collections() const noexcept { return *parts.collections; }
    CollectionEditing& collectionEditing() const noexcept { return *parts.collectionEditing; }
    PinnedChips& pins() const noexcept { return *parts.pins; }
    SidebarCounts& counts() const noexcept { return *parts.counts; }
    AuditionControl& audition() const noexcept { return *parts.audition; }
    InspectorHost& inspector() const noexcept { return *parts.inspector; }
    Drawer& drawer() const noexcept { return *parts.drawer; }
    StackHost& stack() const noexcept { return *parts.stack; }
    VariationTools& variationTools() const noexcept { return *parts.variationTools; }
    AnalysisTools& analysisTools() const noexcept { return *parts.analysisTools; }
    TransformTools& transforms() const noexcept { return *parts.transforms; }
    GalaxyHost& galaxy() const noexcept { return *parts.galaxy; }
    WindowOverlays& overlays() const noexcept { return *parts.overlays; }
    WindowPrompts& prompts() const noexcept { return *parts.prompts; }
    DetailRollHost& roll() const noexcept { return *parts.roll; }
    ControllerHost& controller() const noexcept { return *parts.controller; }
    WindowNotifications& notifications() const noexcept { return *parts.notifications; }

    /** The editor fills these as it makes its parts. */
    struct Parts
    {
        WindowHeader* header = nullptr;
        WindowStatusBar* statusBar = nullptr;
        FileListArea* fileList = nullptr;
        FileTableHost* table = nullptr;
        FileActions* fileActions = nullptr;
        SearchBar* search = nullptr;
        ColumnFilterBar* filters = nullptr;
        BrowseSidebar* sidebar = nullptr;
        FolderOperations* folderOps = nullptr;
        CollectionsSection* collections = nullptr;
        CollectionEditing* collectionEditing = nullptr;
        PinnedChips* pins = nullptr;
        SidebarCounts* counts = nullptr;
        AuditionControl* audition = nullptr;
        InspectorHost* inspector = nullptr;
        Drawer* drawer = nullptr;
        StackHost* stack = nullptr;
        VariationTools* variationTools = nullptr;
        AnalysisTools* analysisTools = nullptr;
        TransformTools* transforms = nullptr;
        GalaxyHost* galaxy = nullptr;
        WindowOverlays* overlays = nullptr;
        WindowPrompts* prompts = nullptr;
        DetailRollHost* roll = nullptr;
        ControllerHost* controller = nullptr;
        WindowNotifications* notifications = nullptr;
    };
    Parts parts;

private:
    WindowShell& shellRef;

    JUCE_DECLARE_NON_COPYABLE (WindowContext)
};

/** A weak reference to the window for a closure that may outlive it: it
    gives the context while the window exists and null once it is gone. */
class WindowRef
{
public:
    explicit WindowRef (WindowContext& context) : window (&context.window), ctx (&context) {}

    WindowContext* getComponent() const noexcept { return window != nullptr ? ctx : nullptr; }
    WindowContext* operator->() const noexcept { return getComponent(); }
    bool operator== (std::nullptr_t) const noexcept { return getComponent() == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return getComponent() != nullptr; }

private:
    juce::Component::SafePointer<juce::Component> window;
    WindowContext* ctx;
};

/** Posts step(context) to the message thread; it runs only when the window's
    destroyed flag is still clear and the window still exists. */
template <typename Step>
void postToWindowIfAlive (WindowContext& ctx, Step step)
{
    juce::MessageManager::callAsync ([safe = WindowRef (ctx), flag = ctx.destroyedFlag, step = std::move (step)]() mutable {
        if (flag == nullptr || flag->load())
            return;
        if (auto* context = safe.getComponent())
            step (*context);
    });
}

/** A hook handed to a panel, call-out or menu that may outlive the window:
    calling it runs action(context, args...) only while the destroyed flag is
    clear and the window exists, and does nothing otherwise. */
template <typename Action>
auto guardedWindowHook (WindowContext& ctx, Action action)
{
    return [safe = WindowRef (ctx), flag = ctx.destroyedFlag, action = std::move (action)] (auto&&... args) mutable {
        if (flag == nullptr || flag->load() || safe == nullptr)
            return;
        action (*safe.getComponent(), std::forward<decltype (args)> (args)...);
    };
}
