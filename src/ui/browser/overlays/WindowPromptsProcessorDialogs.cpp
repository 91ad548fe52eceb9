// WindowPrompts: the dialogs the processor asks the window to show. The
// processor decides when (the adoption tick's conflict rule, a scanner
// completion); the window owns the texts and the dialog. Each hook the
// processor keeps reaches the window through its destroyed flag and a weak
// reference, and the window takes the hooks back when it goes.

#include "ui/browser/overlays/WindowPrompts.h"

#include "master/MasterContext.h"
#include "master/routing/MasterRouting.h"
#include "ui/browser/overlays/ScanCompletionTexts.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

void WindowPrompts::installProcessorDialogs()
{
    ctx.processor.routing().showMasterConflictDialog = [safe = WindowRef (ctx), flag = ctx.destroyedFlag] (
                                                           std::function<void (bool)> onClosed) {
        // A window going away as the tick asks: answered at once, or the
        // processor would wait for this dialog for good.
        if (flag->load() || safe == nullptr)
        {
            if (onClosed != nullptr)
                onClosed (false);
            return;
        }
        safe->prompts().showMasterConflictWarning (std::move (onClosed));
    };
    ctx.processor.notifications().onScanCompletionDialog = guardedWindowHook (
        ctx, [] (WindowContext& window, const ScanCompletionDialog& dialog) { window.prompts().showScanCompletionDialog (dialog); });
}

void WindowPrompts::removeProcessorDialogs()
{
    ctx.processor.routing().showMasterConflictDialog = nullptr;
    ctx.processor.notifications().onScanCompletionDialog = nullptr;
}

void WindowPrompts::showMasterConflictWarning (std::function<void (bool)> onClosed)
{
    // The processor's answer outlives the window: it is called however the
    // dialog ends, also when the window closes under it.
    showMessageWithCheckBoxDialog (&ctx.window, TRANS ("Several Masters are open."),
                                   TRANS ("You can keep several Masters open. Change genres, smart collections, pinned "
                                          "items, browser tabs and folders, and start scans, in only one of them. "
                                          "Otherwise the Radude that saved last overwrites the others."),
                                   TRANS ("OK"), TRANS ("Got it - don't show this again"),
                                   [onClosed = std::move (onClosed)] (bool ticked) {
                                       if (onClosed != nullptr)
                                           onClosed (ticked);
                                   });
}

void WindowPrompts::showScanCompletionDialog (const ScanCompletionDialog& dialog)
{
    const auto texts = scanCompletionTexts (dialog);
    showMessageDialog (&ctx.window, texts.title, texts.message);
}
