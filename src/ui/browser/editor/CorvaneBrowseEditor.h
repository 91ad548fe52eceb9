#pragma once

// CorvaneBrowseEditor: the Radude's editor, the browser window of the library.
// The processor's createEditor builds it on the message thread whenever the
// window opens; it lives until the window closes while the processor lives on.
//
// Design note
// -----------
// Parts. The window is a shell around a few parts, each a class in the folder
// of its concern under src/ui/browser (the header bar, the status bar, the
// file list area, the sidebar, the inspector and audition, the drawer and its
// tools, the Galaxy host, the overlays and prompts). What they share is one
// WindowContext, built first and destroyed last; a part reaches its siblings
// only through it. The shell builds the parts in their order, lays them out,
// fans its timer out to them, routes the keys to the part that owns them and
// hands the parts out (`editor.fileList()`, `editor.sidebar()`, ...). A new
// window operation goes into the part that owns the state it touches.
//
// Scale. Every child lives in one ContentComp laid out in logical pixels and
// drawn under an AffineTransform of the UI scale; the editor's own size is in
// physical pixels. Neither the desktop's global scale nor the editor's host
// scale factor is touched: those belong to the host's DPI handling.
//
// Lifetime. Work that finishes later reaches the window through posted
// closures that hold a copy of the context's destroyed flag and a weak
// reference (WindowContext.h). The destructor raises the flag before it tears
// anything down, so a closure that finds the flag clear runs while the window
// is whole; the parts' shutdown steps then run in the order below, and the
// parts go in the reverse of their construction, the inspector first.
//
// Threads. Message thread only, except the jobs on the parts' pools, which
// only read their copies of the cancel flags and post.

#include "foundation/CorvaneSettings.h"
#include "ui/browser/controls/TooltipWindowHolder.h"
#include "ui/browser/editor/EditorTimingMonitor.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/look/StandaloneWindowLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class CorvaneMasterProcessor;

class CorvaneBrowseEditor : public juce::AudioProcessorEditor,
                            public juce::DragAndDropContainer,
                            public juce::FileDragAndDropTarget,
                            public juce::KeyListener,
                            public juce::Timer,
                            private WindowShell
{
public:
    using Seams = WindowSeams;
    using HelpAreas = WindowShell::HelpAreas;

    /** The one component every panel lives in; scaled by the UI scale. */
    class ContentComp : public juce::Component
    {
    public:
        explicit ContentComp (CorvaneBrowseEditor& owner);
        void resized() override;
        /** The search field's magnifier and its buttons' outline. */
        void paintOverChildren (juce::Graphics&) override;

    private:
        CorvaneBrowseEditor& editor;
    };

    /** Seams for editors built from now on (the host builds editors itself). */
    static void setSeamsForNewEditors (Seams seams);

    explicit CorvaneBrowseEditor (CorvaneMasterProcessor& processor);
    ~CorvaneBrowseEditor() override;

    //==========================================================================
    // The parts.
    WindowHeader& header() noexcept { return ctx.header(); }
    WindowStatusBar& statusBar() noexcept { return ctx.statusBar(); }
    FileListArea& fileList() noexcept { return ctx.fileList(); }
    FileTableHost& table() noexcept { return ctx.table(); }
    FileActions& fileActions() noexcept { return ctx.fileActions(); }
    SearchBar& search() noexcept { return ctx.search(); }
    ColumnFilterBar& filters() noexcept { return ctx.filters(); }
    BrowseSidebar& sidebar() noexcept { return ctx.sidebar(); }
    FolderOperations& folderOps() noexcept { return ctx.folderOps(); }
    CollectionsSection& collections() noexcept { return ctx.collections(); }
    CollectionEditing& collectionEditing() noexcept { return ctx.collectionEditing(); }
    PinnedChips& pins() noexcept { return ctx.pins(); }
    SidebarCounts& counts() noexcept { return ctx.counts(); }
    AuditionControl& audition() noexcept { return ctx.audition(); }
    InspectorHost& inspector() noexcept { return ctx.inspector(); }
    Drawer& drawer() noexcept { return ctx.drawer(); }
    StackHost& stack() noexcept { return ctx.stack(); }
    VariationTools& variationTools() noexcept { return ctx.variationTools(); }
    AnalysisTools& analysisTools() noexcept { return ctx.analysisTools(); }
    TransformTools& transforms() noexcept { return ctx.transforms(); }
    GalaxyHost& galaxy() noexcept { return ctx.galaxy(); }
    WindowOverlays& overlays() noexcept { return ctx.overlays(); }
    WindowPrompts& prompts() noexcept { return ctx.prompts(); }
    DetailRollHost& roll() noexcept { return ctx.roll(); }
    ControllerHost& controller() noexcept { return ctx.controller(); }
    WindowNotifications& notifications() noexcept { return ctx.notifications(); }

    const EditorDestroyedFlag& getDestroyedFlag() const noexcept { return ctx.destroyedFlag; }
    CorvaneLookAndFeel& getEditorLookAndFeel() noexcept { return lookAndFeel; }

    /** The pools the parts' background work runs on (one thread each). */
    enum class Pool { galaxyLoad, galaxyScope, previewBuild, folderCount, membership, folderRecount, galaxyStore };
    juce::ThreadPool& getPool (Pool pool) noexcept;

    //==========================================================================
    // Layout and scale (CorvaneBrowseEditorLayout.cpp).
    void paint (juce::Graphics&) override;
    void resized() override;
    void layoutStatusAndToolbars() override;
    void syncCollapseToggles();

    void setUiScale (float scale) override;
    float getUiScale() const noexcept override { return uiScale; }
    void rebuildUiScaleChoices();
    bool uiScaleFitsScreen (float scale);
    juce::Point<int> maxEditorSizeOnScreen();
    void clampWindowToScreen (const juce::String& reason);
    void reconcileLogicalSize (const juce::String& reason);
    void restoreWindowLayout();

    /** Tests give the display's user area and the frame instead of the
        desktop's, as a window on a bare X server has neither. */
    void setScreenPlacementForTesting (juce::Rectangle<int> userArea, juce::BorderSize<int> frame);

    int getLogicalWidth() const noexcept { return logicalWidth; }
    int getLogicalHeight() const noexcept { return logicalHeight; }
    int getLeftLaidOutWidth() const noexcept override { return leftLaidOutWidth; }
    int getInspectorLaidOutWidth() const noexcept override { return inspectorLaidOutWidth; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getLeftArea() const noexcept { return leftArea; }
    juce::Rectangle<int> getBrowserArea() const noexcept { return browserArea; }
    juce::Rectangle<int> getDrawerArea() const noexcept { return drawerArea; }
    /** The four areas of the last layout pass, for the help overlay. */
    HelpAreas getHelpAreas() const noexcept override { return { headerArea, leftArea, browserArea, drawerArea, collectionsHeaderY }; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindowHolder.getTooltipWindow(); }

    //==========================================================================
    // Keys: each goes to the part that owns it.
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    bool keyPressedInChild (const juce::KeyPress&, juce::Component* originatingComponent);
    /** A modal component other than the window (or one holding it) is up:
        an overlay, a dialog, a menu. The window's keys and settings wait. */
    bool isBelowModalComponent() const;
    bool openSettingsIfNoModal();
    void parentHierarchyChanged() override;
    juce::Component* getKeyListenerHost() const noexcept override { return keyListenerHost.getComponent(); }

    //==========================================================================
    // The timer: every 20 ms it fans out to the parts, the slower steps on
    // every third tick.
    void timerCallback() override;
    int getSlowTickCount() const noexcept { return slowTickCounter; }

    //==========================================================================
    // Drags: those started inside the window leave it through the file
    // actions (the rendered copies); folders dragged onto it go to the sidebar.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void buildSidebarAndDrawerToggles();
    void readLayoutSettings();
    void installLibraryCallbacks();
    void removeLibraryCallbacks();
    void postStandaloneWindowSetup();
    void setUpStandaloneWindow();
    void saveWindowLayout();
    juce::DocumentWindow* findDocumentWindow() const;
    bool hasNativeWindow() const override;
    bool findScreenPlacement (juce::Rectangle<int>& userArea, juce::BorderSize<int>& frame) const;
    TooltipWindowHolder& getTooltipWindowHolder() noexcept override { return tooltipWindowHolder; }

    //==========================================================================
    CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<StandaloneWindowLookAndFeel> standaloneWindowLookAndFeel;
    juce::Component::SafePointer<juce::DocumentWindow> standaloneWindow;
    TooltipWindowHolder tooltipWindowHolder;
    CorvaneSettings settings;
    ContentComp content { *this };
    WindowContext ctx;

    float uiScale = 1.0f;
    int logicalWidth = 880, logicalHeight = 620;
    int lastNormalLogicalWidth = 880, lastNormalLogicalHeight = 620;
    bool chevronPulsePending = false;
    bool shownOnce = false;
    bool windowLayoutRestored = false;
    bool firstShowingHandled = false;
    juce::Rectangle<int> lastUserArea;
    bool placementOverride = false;
    juce::Rectangle<int> overrideUserArea;
    juce::BorderSize<int> overrideFrame;
    std::shared_ptr<std::atomic<bool>> workerCancelFlag;

    // Derived by each layout pass.
    int leftLaidOutWidth = 184, inspectorLaidOutWidth = 400;
    juce::Rectangle<int> headerArea, leftArea, browserArea, drawerArea;
    int collectionsHeaderY = -1;

    // Timer state.
    EditorTimingMonitor timingMonitor;
    int slowTickCounter = 0;
    double lastHostBpm = 0.0;

    juce::Component::SafePointer<juce::Component> keyListenerHost;

    // The parts, in the order they are made; they go in the reverse order,
    // so the inspector (made last) goes first: the note it may still send
    // while it goes reaches rows and the library that are all still there.
    struct OwnedParts;
    std::unique_ptr<OwnedParts> owned;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneBrowseEditor)
};
