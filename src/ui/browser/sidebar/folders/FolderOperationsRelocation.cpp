// FolderOperations: pointing a missing watched folder to its new place. The
// folder tree starts it ("Change Location..." or a click on a root's
// "Missing" chip). A disk that came back under another name is looked for on
// the other volumes first (off the message thread, given up after a
// time-out); otherwise the user chooses the folder. The processor samples the
// folder's files at the new place, and those of other missing folders that
// the same path change would move; the dialog shows what was found and the
// processor moves the folders.
//
// Every continuation holds the destroyed flag and a weak reference and does
// nothing once the window is gone; a move already handed to the processor
// still runs to its end. Message thread, except the lookup job.

#include "ui/browser/sidebar/folders/FolderOperations.h"

#include "foundation/CorvaneLog.h"
#include "library/database/rules/PathKeys.h"
#include "master/CorvaneMasterProcessor.h"
#include "platform/files/NetworkPath.h"
#include "ui/folders/ops/FolderOpsTexts.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
using SafeEditor = WindowRef;

// True when a continuation must leave without touching the window. The order matters: the flag
// pointer is tested before it is loaded, and the weak reference comes last. The callers run on the
// message thread; the lookup job, which does not, reads the flag alone and leaves this test to the
// step it posts back.
bool isGone (const EditorDestroyedFlag& flag, const SafeEditor& safe)
{
    return flag == nullptr || flag->load() || safe == nullptr;
}
} // namespace

// Entry point as well as the way back in: volumeLookupDone and the dialogs' "Choose another
// folder..." call it again with tryOtherVolumes false, which leads straight to the chooser. With
// true it hands over to the volume lookup and returns, and the chooser may then come later or not
// at all.
void FolderOperations::chooseRelocateTarget (juce::int64 folderId, const juce::String& oldRoot, bool tryOtherVolumes)
{
    // The sidebar has one chooser slot, and filling it again would destroy a chooser that is still
    // open. Ids of 0 or below name no folder and are refused without a message.
    if (ctx.sidebar().activeFolderChooser != nullptr || folderId <= 0 || volumeLookupPending)
        return;

    // For folder 7, the first call with true starts a lookup; once that has ended, 7 is in
    // volumeLookupDoneIds, so a second call with true falls through to the chooser.
    if (tryOtherVolumes && volumeLookupDoneIds.count (folderId) == 0)
    {
        startRelocateVolumeLookup (folderId, oldRoot);
        return;
    }

    const auto title = TRANS ("Select the new location of this folder");
    // The mount table alone says whether the old place was on another
    // machine; a folder there is not asked about on this thread.
    using corvane::platform::NetworkPath;
    const auto mountInfo = NetworkPath::currentMountInfo();
    // The absolute path test short-circuits: an empty or relative old root is not matched against
    // the mounts and counts as not remote.
    const bool remote = juce::File::isAbsolutePath (oldRoot)
                        && NetworkPath::isNetworkMountType (NetworkPath::findMount (mountInfo, oldRoot).type);
    const auto start = relocateChooserStartFolder (oldRoot, juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                   ! remote);
    // With the chooser seamed, no native dialog is looked for: that look
    // starts "which zenity" as a child process.
    ctx.sidebar().activeFolderChooser = std::make_unique<juce::FileChooser> (title, start, "", ! relocationSeams.openChooser);
    // launchAsync returns at once, so the chooser has to stay alive in the sidebar's slot until
    // its callback. The seam receives just the title, so its answer has to arrive through a
    // separate call of relocateChooserDone.
    if (relocationSeams.openChooser)
        relocationSeams.openChooser (title);
    else
        ctx.sidebar().activeFolderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                          [safe = SafeEditor (ctx), flag = ctx.destroyedFlag, folderId,
                                           oldRoot] (const juce::FileChooser& chooser) {
                                              if (isGone (flag, safe))
                                                  return;
                                              // relocateChooserDone frees the chooser whose
                                              // callback is running here, so nothing after this
                                              // call may use chooser.
                                              safe->folderOps().relocateChooserDone (folderId, oldRoot, chooser.getResults());
                                          });
    ctx.sidebar().updateFolderButtons();
}
void FolderOperations::relocateChooserDone (juce::int64 folderId, const juce::String& oldRoot,
                                               const juce::Array<juce::File>& results)
{
    // The slot is emptied before anything else, on cancel too: while it is filled,
    // chooseRelocateTarget returns at once, and a later "Choose another folder..." would do
    // nothing.
    ctx.sidebar().activeFolderChooser.reset();
    ctx.sidebar().updateFolderButtons();
    if (results.isEmpty())
        return;
    const auto newRoot = results.getFirst().getFullPathName();
    // Choosing the old place again ends the relocation without a message, just as a cancel does.
    if (newRoot != oldRoot)
        sampleRelocateTarget (folderId, oldRoot, newRoot, false);
}
// Runs a pool job against a time-out. Both end in volumeLookupDone with the same generation; the
// first to arrive decides how the relocation goes on and the other is dropped.
void FolderOperations::startRelocateVolumeLookup (juce::int64 folderId, const juce::String& oldRoot)
{
    // Set before the job is queued and cleared in volumeLookupDone; in between,
    // chooseRelocateTarget refuses further requests, for other folders too.
    volumeLookupPending = true;
    // Tells a late answer from the current one. If lookup 1 times out and lookup 2 starts for
    // another folder, the pending flag is true again when the answer of 1 arrives, but it carries
    // 1 while the counter stands at 2, so it is ignored.
    const auto generation = ++volumeLookupGeneration;

    if (relocationProbePool == nullptr)
        relocationProbePool = FolderProbePool::acquire();
    // Copied here on the message thread, so that the job does not reach into this object, which
    // may be gone by the time the job runs.
    auto lookUp = relocationSeams.lookUpOtherVolumes;
    // Past the pool's cap: the user is waiting for this one.
    relocationProbePool->addJob ([editor = SafeEditor (ctx), flag = ctx.destroyedFlag, folderId, oldRoot, generation,
                                  lookUp = std::move (lookUp)] {
        // The job may have waited in the queue while the window closed. Off the message thread
        // just the flag is read; the weak reference is carried along and tested in the posted
        // step.
        if (flag->load())
            return;
        const auto answer = lookUp ? lookUp (oldRoot) : lookUpOnOtherVolumes (oldRoot, VolumeLayout::current());
        // This branch does no more than log. What happens next hangs on answer.found: a path goes
        // on to the sample check, an empty string to the chooser.
        if (answer.existing > 1)
            CorvaneLog::log ("Relocate: " + juce::String (answer.existing) + " volumes hold " + oldRoot
                             + " -- asking instead of guessing");
        if (flag->load())
            return;
        juce::MessageManager::callAsync ([editor, flag, folderId, oldRoot, generation, found = answer.found] {
            if (! isGone (flag, editor))
                editor->folderOps().volumeLookupDone (folderId, oldRoot, generation, found);
        });
    });

    // The time-out does not stop the job, which runs on and has its answer dropped later.
    // Capturing this relies on delayedCalls being a member: calls still waiting go when this
    // object goes.
    delayedCalls.callAfter (relocationSeams.volumeLookupTimeoutMs,
                            [this, flag = ctx.destroyedFlag, folderId, oldRoot, generation] {
                                // volumeLookupDone makes the same pending and generation test; it
                                // is made here as well so that the log does not report a time-out
                                // for a lookup that was answered in time.
                                if (flag->load() || ! volumeLookupPending || volumeLookupGeneration != generation)
                                    return;
                                CorvaneLog::log ("Relocate: volume lookup timed out, asking instead: " + oldRoot);
                                volumeLookupDone (folderId, oldRoot, generation, {});
                            });
}
void FolderOperations::volumeLookupDone (juce::int64 folderId, const juce::String& oldRoot, juce::uint64 generation,
                                            const juce::String& found)
{
    // Whichever of the answer and the time-out comes second finds nothing to do.
    if (! volumeLookupPending || generation != volumeLookupGeneration)
        return;
    // Has to be cleared before the chooser is asked for below, since chooseRelocateTarget returns
    // early while a lookup is pending.
    volumeLookupPending = false;
    // A time-out is recorded like an answer, so the user does not wait a second time for the same
    // folder in this window.
    volumeLookupDoneIds.insert (folderId);

    if (found.isNotEmpty())
    {
        CorvaneLog::log ("Relocate: found on another volume " + oldRoot + " -> " + found);
        sampleRelocateTarget (folderId, oldRoot, found, true);
    }
    else
    {
        chooseRelocateTarget (folderId, oldRoot, false);
    }
}
// Works in two rounds. The missing folder itself is probed first; if its move yields a path change
// that fits other missing folders, each of those is probed at its remapped place. The dialog opens
// after the last answer, or right after the first round when no other folder fits.
void FolderOperations::sampleRelocateTarget (juce::int64 folderId, const juce::String& oldRoot,
                                                const juce::String& newRoot, bool foundOnOtherDrive)
{
    CorvaneLog::log ("Relocate: probing " + oldRoot + " -> " + newRoot);

    // Copied into the first completion, which needs it again for the second round. It holds a bare
    // this, so that copy may be called only after isGone has returned false.
    auto probe = [this] (juce::int64 id, const juce::String& root, int count,
                         std::function<void (const MasterLibrary::RelocateProbeResult&)> done) {
        if (relocationSeams.probeRelocate)
            relocationSeams.probeRelocate (id, root, count, std::move (done));
        else
            ctx.processor.library().probeRelocateAsync (id, root, count, std::move (done));
    };

    // The main folder is probed with a count of 20, the others below with 5 each, which keeps the
    // second round small when many folders are missing.
    probe (folderId, newRoot, 20,
           [safe = SafeEditor (ctx), flag = ctx.destroyedFlag, folderId, oldRoot, newRoot, foundOnOtherDrive,
            probe] (const MasterLibrary::RelocateProbeResult& first) {
               if (isGone (flag, safe))
                   return;
               auto* editor = safe.getComponent();
               // A probe that could not run ends the relocation here. One that ran and found
               // nothing is a valid result and goes on to the dialog.
               if (! first.ran)
               {
                   showMessageDialog (&editor->window, TRANS ("Change location"), relocateFailureText ("db-open-failed"));
                   return;
               }

               // Shared, because the second round's completions arrive after this one has returned
               // and count down the same record.
               auto pending = std::make_shared<PendingBulkRelocateProbes>();
               // Without a common path change there is nothing to apply to other folders, so the
               // dialog is about this folder alone.
               if (! deriveSharedPathChange (oldRoot, newRoot, pending->change))
               {
                   editor->folderOps().showRelocateProbeResult (folderId, oldRoot, newRoot, first.sampled, first.found, first.total,
                                                    {}, foundOnOtherDrive);
                   return;
               }

               const std::vector<PathPrefixPair> pairs { { pending->change.oldPrefix, pending->change.newPrefix } };
               // File counts are left out of this query because nothing here reads them; a
               // candidate's total comes from its probe.
               const auto watched = editor->processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
               for (const auto& folder : watched)
               {
                   // Candidates are enabled folders that are offline. A folder that is online is
                   // still where the library expects it and must not be drawn into the move.
                   if (! folder.enabled || folder.id == folderId || folder.isOnline)
                       continue;
                   BulkRelocateCandidate candidate;
                   candidate.folderId = folder.id;
                   // Named as the tree names it.
                   candidate.displayName = folderDisplayName (folder);
                   candidate.rootPath = folder.folderPath;
                   const auto mapped = remapPathByPrefix (folder.folderPath, pairs);
                   // With a change from /Volumes/Old to /Volumes/New, a missing /Volumes/Old/Loops
                   // becomes /Volumes/New/Loops and is counted. A folder outside the old prefix,
                   // or one mapped onto itself, does not fit and gets no probe.
                   if (mapped.found && mapped.path != folder.folderPath)
                   {
                       candidate.remappedRoot = mapped.path;
                       candidate.fitsPathChange = true;
                       // Counted up completely before the first probe of the second round starts.
                       // Counting while starting them would let an early answer reach zero and
                       // open the dialog too soon.
                       ++pending->remaining;
                   }
                   // Folders that do not fit are kept as well, because the dialog is built from
                   // the whole candidate list.
                   pending->candidates.push_back (candidate);
               }

               // No completion would ever come to open the dialog, so it is opened from here.
               if (pending->remaining == 0)
               {
                   editor->folderOps().showRelocateProbeResult (folderId, oldRoot, newRoot, first.sampled, first.found, first.total,
                                                    {}, foundOnOtherDrive);
                   return;
               }

               for (size_t i = 0; i < pending->candidates.size(); ++i)
               {
                   const auto& candidate = pending->candidates[i];
                   if (! candidate.fitsPathChange)
                       continue;
                   // The completion carries the index and the shared record, not the loop's
                   // reference. The candidate list no longer grows at this point, so slot i stays
                   // the same folder whatever the order of the answers.
                   probe (candidate.folderId, candidate.remappedRoot, 5,
                          [safe, flag, folderId, oldRoot, newRoot, foundOnOtherDrive, first, pending,
                           i] (const MasterLibrary::RelocateProbeResult& outcome) {
                              if (isGone (flag, safe))
                                  return;
                              auto& c = pending->candidates[i];
                              if (outcome.ran)
                              {
                                  c.sampled = outcome.sampled;
                                  c.found = outcome.found;
                                  c.total = outcome.total;
                              }
                              else
                              {
                                  // A failure is noted and the countdown goes on, so that one
                                  // message appears at the end instead of one for each failed
                                  // probe.
                                  pending->dbFailed = true;
                              }
                              // With three fitting folders, remaining goes from 3 to 2 and 1,
                              // where the completions return, and the one that reaches 0 reports
                              // for all of them.
                              if (--pending->remaining > 0)
                                  return;
                              // One probe that could not run is enough to replace the dialog with
                              // the failure message, even when the main folder's own sample went
                              // well.
                              if (pending->dbFailed)
                                  showMessageDialog (&safe->window, TRANS ("Change location"),
                                                     relocateFailureText ("db-open-failed"));
                              else
                                  safe->folderOps().showRelocateProbeResult (folderId, oldRoot, newRoot, first.sampled, first.found,
                                                                 first.total, *pending, foundOnOtherDrive);
                          });
               }
           });
}
// Turns the probe counts into a dialog and wires its buttons to the next step. pending may be a
// temporary and is read just while the dialog is built, so the callbacks hold copies of the paths
// and the moved list of fitting folders instead of the reference.
void FolderOperations::showRelocateProbeResult (juce::int64 folderId, const juce::String& oldRoot,
                                                   const juce::String& newRoot, int sampled, int found, int total,
                                                   const PendingBulkRelocateProbes& pending, bool foundOnOtherDrive)
{
    CorvaneLog::log ("Relocate: probe " + juce::String (found) + "/" + juce::String (sampled) + " of "
                     + juce::String (total) + " files");
    auto dialog = buildRelocateDialog (oldRoot, newRoot, sampled, found, total, pending.change, pending.candidates,
                                       foundOnOtherDrive);

    const SafeEditor safe (ctx);
    const auto flag = ctx.destroyedFlag;
    switch (dialog.kind)
    {
        case RelocateDialog::Kind::reject:
            showConfirmDialog (&ctx.window, dialog.title, dialog.message, TRANS ("Choose another folder..."), TRANS ("Cancel"),
                               [safe, flag, folderId, oldRoot] (bool choose) {
                                   if (choose && ! isGone (flag, safe))
                                       safe->folderOps().chooseRelocateTarget (folderId, oldRoot, false);
                               });
            break;

        case RelocateDialog::Kind::confirmWithOthers:
        {
            // Read before dialog.fits is moved into the callback below. The caption counts the
            // main folder too: with 3 fitting others the check box speaks of 3 and the button's
            // caption is made for 4.
            const int n = (int) dialog.fits.size();
            showConfirmWithCheckBoxDialog (
                &ctx.window, dialog.title, dialog.message, relocateConfirmCaption (n + 1, true), TRANS ("Cancel"),
                TRANS ("Also move the %d other folders").replace ("%d", juce::String (n)), true,
                [n] (bool checked) { return relocateConfirmCaption (n + 1, checked); },
                [safe, flag, folderId, oldRoot, newRoot, fits = std::move (dialog.fits)] (bool confirmed, bool checked) {
                    if (! confirmed || isGone (flag, safe))
                        return;
                    // Stays empty when the box is unchecked; startRelocate then fills in the main
                    // folder alone. When it is checked, the main folder goes in first, since
                    // startRelocate logs the front item as the primary one.
                    std::vector<MasterLibrary::RelocateItem> items;
                    if (checked)
                    {
                        items.push_back ({ folderId, oldRoot, newRoot });
                        for (const auto& c : fits)
                            items.push_back ({ c.folderId, c.rootPath, c.remappedRoot });
                    }
                    safe->folderOps().startRelocate (folderId, oldRoot, newRoot, std::move (items));
                });
            break;
        }

        case RelocateDialog::Kind::confirm:
            showConfirmDialog (&ctx.window, dialog.title, dialog.message, TRANS ("Change location"), TRANS ("Cancel"),
                               [safe, flag, folderId, oldRoot, newRoot] (bool confirmed) {
                                   if (confirmed && ! isGone (flag, safe))
                                       safe->folderOps().startRelocate (folderId, oldRoot, newRoot, {});
                               });
            break;

        case RelocateDialog::Kind::confirmOrChoose:
            showThreeButtonDialog (&ctx.window, dialog.title, dialog.message, TRANS ("Change location"),
                                   TRANS ("Choose another folder..."), TRANS ("Cancel"),
                                   [safe, flag, folderId, oldRoot, newRoot] (int result) {
                                       if (isGone (flag, safe))
                                           return;
                                       // The results 1 and 2 stand for the first two buttons; with
                                       // any other result nothing is moved and no chooser opens.
                                       if (result == 1)
                                           safe->folderOps().startRelocate (folderId, oldRoot, newRoot, {});
                                       else if (result == 2)
                                           safe->folderOps().chooseRelocateTarget (folderId, oldRoot, false);
                                   });
            break;
    }
}
void FolderOperations::startRelocate (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                                         std::vector<MasterLibrary::RelocateItem> items)
{
    // An empty list means the main folder by itself. This also guarantees a front item for the log
    // line below.
    if (items.empty())
        items.push_back ({ folderId, oldRoot, newRoot });
    // Taken before the list is moved away; onRelocateDone needs the number of folders for its
    // notice.
    const int n = (int) items.size();
    CorvaneLog::log ("Relocate: starting " + juce::String (n) + " folder move(s), primary=" + items.front().oldRoot
                     + " -> " + items.front().newRoot);

    // If the window closes during the move, the outcome is dropped here: neither the notice nor a
    // failure message appears.
    auto done = [safe = SafeEditor (ctx), flag = ctx.destroyedFlag, n] (const MasterLibrary::RelocateResult& result) {
        if (! isGone (flag, safe))
            safe->folderOps().onRelocateDone (result, n);
    };
    if (relocationSeams.relocateFolders)
        relocationSeams.relocateFolders (std::move (items), std::move (done));
    else
        ctx.processor.library().relocateFoldersAsync (std::move (items), std::move (done));
}
// The result is one verdict for the whole batch, not one per folder. On failure the user sees the
// text chosen by the code, while the detailed message goes to the log alone; pins and status line
// are left as they were.
void FolderOperations::onRelocateDone (const MasterLibrary::RelocateResult& result, int itemCount)
{
    if (! result.ok)
    {
        CorvaneLog::log ("Relocate: failed reason=" + result.code + " detail=" + result.message);
        showMessageDialog (&ctx.window, TRANS ("Change location"), relocateFailureText (result.code));
        return;
    }

    CorvaneLog::log ("Relocate: done, " + juce::String (result.relinkedFiles) + " files re-linked");
    ctx.pins().reloadPinnedItems();
    // The processor announces the library change; the timer then refreshes
    // the tree and the list.
    ctx.statusBar().showStatusNotice (relocateDoneNotice (itemCount, result.relinkedFiles));
}
