#pragma once

// FolderOperations: what the folder tree's menus and drops do to folders.
// It places files dropped on a tree folder (the transformed copy of a
// library file the current transforms change), exports a folder's files
// through the current transforms behind the export card (the card's slot,
// what it exports and the running export), removes watched folders after a
// confirmation, points a missing folder to its new place (the volume
// lookup's state and the probe pool it runs on), runs the folder menu's Set
// Type, genre and transpose actions on a folder's files and saves the file
// menu's transformed copies beside their files. It asks the file actions
// for the rendered copies, the overlays for the card and the confirmation,
// the sidebar for its one folder chooser, and the processor's library for
// the scans, removals, probes and moves. Message thread only, except the
// volume lookup's job, which posts back; the export runs in short slices.

#include "ui/browser/editor/WindowContext.h"
#include "library/database/CorvaneDatabase.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/ops/FolderFilesAction.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/folders/relocation/OtherVolumeLookup.h"
#include "ui/folders/relocation/RelocationRules.h"
#include "ui/widgets/helpers/DelayedCalls.h"

class FolderExportOverlay;

#include <juce_gui_basics/juce_gui_basics.h>

class FolderOperations
{
public:
    /** The bulk probes of one relocation, shared by their completions. */
    struct PendingBulkRelocateProbes
    {
        SharedPathChange change;
        std::vector<BulkRelocateCandidate> candidates;
        int remaining = 0;
        bool dbFailed = false;
    };
    /** What tests put in place of the disk and the processor; empty members
        use the real ones. */
    struct RelocationSeams
    {
        std::function<OtherVolumeAnswer (const juce::String& oldRoot)> lookUpOtherVolumes;
        std::function<void (juce::int64, const juce::String&, int,
                            std::function<void (const MasterLibrary::RelocateProbeResult&)>)>
            probeRelocate;
        std::function<void (std::vector<MasterLibrary::RelocateItem>,
                            std::function<void (const MasterLibrary::RelocateResult&)>)>
            relocateFolders;
        std::function<void (const juce::String& title)> openChooser;
        int volumeLookupTimeoutMs = 10000;
    };

private:
    struct BulkExportJob;

public:
    explicit FolderOperations (WindowContext& context);
    ~FolderOperations();

    // Files dropped on a folder of the tree.
    /** Copies the files into the target folder, or moves them with move; a
        library file (id above 0) that the current transforms change is
        placed as its transformed copy, which is always copied. A taken name
        gets "_1", "_2", ...; a file already in the target is skipped. The
        target (and a folder files left) is scanned again. Says how it went
        in the status line; true when at least one file was placed. The ids
        may be shorter than the paths or empty. */
    bool importDroppedFiles (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                             const juce::String& targetFolder, bool move);
    /** The enabled watched folder holding the path (the deepest one); 0 when none. */
    juce::int64 findWatchedFolderIdForPath (const juce::String& path);
    /** A transformed copy of the library file when the current transforms
        or its loop region change it (a temporary file), with its name
        without extension in outName; empty when nothing changes. */
    juce::String renderChangedCopy (juce::int64 id, juce::String& outName);

    // Exporting a folder with the current transforms.
    /** The folder's library files into a chosen folder, transformed, in
        short slices behind the export card; nothing while one is open or runs. */
    void openFolderExportWithTransformations (const juce::String& folderPath);
    void chooseFolderExportTarget();
    void onFolderExportTargetChosen (const juce::File& chosen);
    void startBulkExport (const juce::String& targetFolder);
    void runBulkExportSlice (std::shared_ptr<BulkExportJob> job);

    // The folder menu's actions on every library file under a folder.
    /** Set Type opens the type list for the files, a genre is set or
        cleared through the library (a failure shows "Genre Failed"), each
        after a question when there are more than 50 files; a transpose goes
        to the file actions with the files' ids and the folder's name. A
        folder without library files only logs that. */
    void actOnFolderFiles (const juce::String& folderPath, const juce::String& folderName,
                           const FolderFilesAction& action);

    // Transformed copies of chosen files.
    /** The file menu's "Save Copy with Transformations": the files are
        grouped by their folder and each group placed as a drop into it
        (importDroppedFiles), so that a changed copy lands beside its file
        under its changed name and the library scans it in at once; a file
        the transforms leave as it is counts as skipped. */
    void saveChangedCopies (const std::vector<juce::int64>& ids);

    // Removing watched folders.
    /** Asks, then removes the watched folders with these ids from the library;
        nothing while the library is scanned or a removal runs. */
    void removeFolders (const std::vector<juce::int64>& ids);
    /** Hands the folders to the library's removal, which runs beside the
        window; the status line says so until foldersRemoved. */
    void removeFoldersConfirmed (std::vector<CorvaneDatabase::WatchedFolder> folders, bool confirmed);
    /** The removal's outcome: the removed folders leave the selection, the
        notice says how it went, the tree, the collections and the list are
        read again. */
    void foldersRemoved (const std::vector<CorvaneDatabase::WatchedFolder>& folders,
                         const std::vector<juce::int64>& removedIds);
    /** The folders whose removal runs; empty when none does. */
    const std::vector<CorvaneDatabase::WatchedFolder>& getFoldersBeingRemoved() const noexcept { return foldersBeingRemoved; }

    // Relocating missing folders (FolderOperationsRelocation.cpp): the same
    // folder on another volume, else a chooser; a sample check of the new
    // place; other missing folders that share the path change; the move.
    /** Does nothing while a chooser is open or a volume lookup runs. The
        lookup runs once per folder and window life. */
    void chooseRelocateTarget (juce::int64 folderId, const juce::String& oldRoot, bool tryOtherVolumes);
    void startRelocateVolumeLookup (juce::int64 folderId, const juce::String& oldRoot);
    void volumeLookupDone (juce::int64 folderId, const juce::String& oldRoot, juce::uint64 generation,
                           const juce::String& found);
    /** The chooser's answer (the chosen folders, none when cancelled). */
    void relocateChooserDone (juce::int64 folderId, const juce::String& oldRoot, const juce::Array<juce::File>& results);
    void sampleRelocateTarget (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                               bool foundOnOtherDrive);
    void showRelocateProbeResult (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                                  int sampled, int found, int total, const PendingBulkRelocateProbes& pending,
                                  bool foundOnOtherDrive);
    void startRelocate (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                        std::vector<MasterLibrary::RelocateItem> items);
    void onRelocateDone (const MasterLibrary::RelocateResult& result, int itemCount);

    class FolderExportOverlay* getFolderExportOverlay() const noexcept;
    bool isFolderExportRunning() const noexcept { return bulkExportJob != nullptr; }
    bool isVolumeLookupPending() const noexcept { return volumeLookupPending; }
    bool wasVolumeLookedUp (juce::int64 folderId) const { return volumeLookupDoneIds.count (folderId) > 0; }

    // Public for this part's own posted steps and for tests: the export
    // card's Cancel marks the running export, the lookup's time-out compares
    // its generation, and tests put their stand-ins in relocationSeams. No
    // other part uses them.
    std::shared_ptr<BulkExportJob> bulkExportJob;
    RelocationSeams relocationSeams;
    juce::uint64 volumeLookupGeneration = 0;

private:
    WindowContext& ctx;

    std::vector<CorvaneDatabase::WatchedFolder> foldersBeingRemoved;

    // The export card (in the overlays' slot) and what it exports, kept
    // until the next card opens.
    std::unique_ptr<juce::Component> folderExportSlot;
    juce::String exportSourceFolder;
    std::vector<CorvaneDatabase::FolderFileItem> exportFiles;

    // The volume lookup: one at a time, once per folder; its pool is taken
    // with the first lookup.
    bool volumeLookupPending = false;
    std::set<juce::int64> volumeLookupDoneIds;
    std::shared_ptr<FolderProbePool> relocationProbePool;

    // The pauses between export slices and the volume lookup's time-out:
    // still waiting when the window goes, they go with it.
    DelayedCalls delayedCalls;

    JUCE_DECLARE_NON_COPYABLE (FolderOperations)
};
