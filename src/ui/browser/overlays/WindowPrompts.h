#pragma once

// WindowPrompts: what the window puts before the user besides the file
// actions' questions: the settings overlay (and the library report it runs),
// the About box, the help overlay, the update notice, the processor's
// dialogs (a second Radude on the machine, finished library requests), the
// start-up prompts with the setup pagers, and the import of the previous
// generation's data with its overlay and dialogs. At build it registers the parts' library
// pools and cancel flags with the library barrier, so an import can swap
// the library file. When the settings close it puts what they changed into
// effect across the parts. Message thread only, except the empty-folder
// probe, which runs on the probe pool and posts back.

#include "ui/browser/editor/WindowContext.h"
#include "master/library/ScanCompletionDialog.h"
#include "tools/analysis/report/LibraryReport.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/header/HelpOverlay.h"
#include "ui/services/EditorLegacyImport.h"
#include "ui/services/EditorLibraryBarrier.h"
#include "ui/services/LegacyImportProgressOverlay.h"
#include "ui/services/StartupPromptPages.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/services/UpdateNotificationDialog.h"
#include "ui/services/WindowDialogs.h"
#include "ui/services/WindowImportOverlay.h"
#include "ui/settings/frame/SettingsOverlay.h"
#include "ui/setup/WindowSetupPager.h"

class LibraryReport;

#include <juce_gui_basics/juce_gui_basics.h>

class WindowPrompts : private StartupPromptActions
{
public:
    explicit WindowPrompts (WindowContext& context);
    ~WindowPrompts() override;

    // Building and the start-up prompts.
    void buildImportAndPrompts();
    void runStartupPrompts();
    /** This window holds the process-wide start-up prompt flag, itself or
        through the pages it shows. */
    bool ownsStartupPrompts() const noexcept;
    void checkLowDiskSpace() override;
    /** The tree lists with the value in force from its first listing on. */
    void takeShowEmptyFoldersInForce();

    // Shutdown.
    /** Shutdown: the help overlay goes; its completion finds the flag set. */
    void closeHelpOverlayNow();
    /** Shutdown: the pages' pagers go (the overview alone first, then the
        first-run pager) and the flag the pages hold is given back. */
    void releaseStartupPrompts();
    /** Shutdown: an import still running is cancelled and settles on the
        processor's side (library reopened, maintenance given back). */
    void cancelLegacyImport();

    // The timer and the layout.
    /** The timer's step: a notice waits while a modal overlay is open. */
    void tickUpdateNotice();
    /** The window's size changed: the notice stays centred, the import card
        and the settings cover the window. */
    void windowResized();
    /** The help overlay over the content, with the layout's areas. */
    void placeHelpOverlay();

    // The settings overlay and the header's other overlays.
    /** Opens the settings over the whole window, modal; nothing while it is
        open. Opening changes no setting. */
    void openSettings();
    /** The settings overlay's end: deletes it and puts what the tabs changed
        into effect (autoplay, browser arm, live search, tooltips, empty
        folders, subfolder and collection counts). */
    void reapplySettingsAfterOverlay();
    /** The About box over the window; it deletes itself, the window keeps
        no pointer to it. */
    void showAbout();
    /** The help overlay's map of the window, modal over the content; nothing
        while it is open. */
    void showHelpOverlay();
    void closeHelpOverlay();
    /** The setup pager as an overview of the plug-ins, after the caller
        (the settings) has closed. */
    void showSetupWizardAsync();
    /** The folders the empty-folder switch hid, as the probe pool found them:
        they leave the folder selection unless the switch changed again. */
    void forgetHiddenSelectedFolders (const juce::StringArray& hidden, int generation);

    // The processor's dialogs, installed when the window is built and taken
    // back when it goes: the warning of a second Radude on the machine and
    // what a finished library request tells the user.
    /** The warning's dialog with its "don't show again" box; onClosed gets
        the box's state however the dialog closed. */
    void showMasterConflictWarning (std::function<void (bool dontShowAgain)> onClosed);
    void showScanCompletionDialog (const ScanCompletionDialog& dialog);

    // Update notice: shown over the window for a version the user has not
    // answered yet; "Not now" and "Download" both remember the version. The
    // notification callbacks clear and close it.
    void showUpdateNotice (const juce::String& version);
    void clearPendingUpdateVersion();
    void closeUpdateNotice();

    // Import of the previous generation's data: the processor's runner does
    // the work; the window shows the overlay and the result, and lets go of
    // the library file while it is swapped.
    void startLegacyImport (bool overwrite, std::function<void()> onDone);
    /** Settings' re-import: asks first, then imports replacing the files. */
    void confirmLegacyReimport();

    SettingsOverlay* getSettingsOverlay() const noexcept { return settingsOverlay.get(); }
    HelpOverlay* getHelpOverlay() const noexcept { return helpOverlay.get(); }
    UpdateNotificationDialog* getUpdateNotice() const noexcept { return updateNotice.get(); }
    LegacyImportProgressOverlay* getLegacyImportOverlay() const noexcept { return importOverlay->getOverlay(); }
    EditorLibraryBarrier& getLibraryBarrier() noexcept { return ctx.libraryBarrier; }
    StartupPromptQueue* getStartupPromptQueue() const noexcept { return startupPromptQueue.get(); }
    const StartupPromptPages* getStartupPages() const noexcept { return startupPages.get(); }
    /** The setup pagers this part owns: the first-run pager unless
        Seams::setupPager replaces it, and the plug-in overview alone. */
    WindowSetupPager* getWindowSetupPager() const noexcept { return windowSetupPager.get(); }

    // The import's overlay, dialogs and runner, the help overlay, and the
    // start-up prompts and pagers. The sidebar counts ask their questions
    // through windowDialogs; the folder tree reads
    // the empty-folder setting in force. Each of these goes before what it
    // refers to (the import before its overlay and dialogs, the pages before
    // the pager).
    std::unique_ptr<WindowImportOverlay> importOverlay;
    std::unique_ptr<WindowDialogs> windowDialogs;
    std::unique_ptr<EditorLegacyImport> legacyImport;
    // The help overlay while it is open; the layout passes it the areas.
    std::unique_ptr<HelpOverlay> helpOverlay;
    // The display settings in force, compared when the settings close.
    bool showEmptyFoldersInForce = true;
    bool ownsStartupPromptFlag = false;
    std::unique_ptr<StartupPromptQueue> startupPromptQueue;
    std::unique_ptr<WindowSetupPager> windowSetupPager;
    std::unique_ptr<StartupPromptPages> startupPages;

private:
    WindowContext& ctx;
    /** The setup pagers and the start-up pages over them. */
    void buildSetupPagers();
    // What the start-up pages ask of the window.
    void startFirstRunImport (std::function<void()> onDone) override;
    void setUsageConsent (const juce::String& consent) override;
    SettingsTabFactories makeSettingsTabFactories();
    void installProcessorDialogs();
    void removeProcessorDialogs();
    /** Empty folders switched off: the selected subfolders the tree now
        hides (no library file under them, nothing inside on disk) leave the
        folder selection. The disk is looked at on the probe pool; the answer
        is dropped when the switch changed again meanwhile. */
    void dropSelectedFoldersHiddenAsEmpty();

    std::unique_ptr<UpdateNotificationDialog> updateNotice;
    // The library report the settings run (kept by this part so that a
    // report outlives the overlay; declared first, so the overlay's tab goes
    // before it), and the settings overlay while it is open.
    std::unique_ptr<LibraryReport> libraryReport;
    std::unique_ptr<SettingsOverlay> settingsOverlay;
    std::shared_ptr<FolderProbePool> emptyFolderProbePool;
    int emptyFolderCheckGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE (WindowPrompts)
};
