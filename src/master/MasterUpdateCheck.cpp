/*
 * Makes at most one update request per object; a failure is logged and not retried. A newer,
 * undismissed version is stored before the listener is called, so it stays readable even when no
 * listener is set.
 */
#include "master/MasterUpdateCheck.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"
#include "services/UpdateChecker.h"

MasterUpdateCheck::MasterUpdateCheck (MasterContext& context) : ctx (context) {}

MasterUpdateCheck::~MasterUpdateCheck()
{
    // Set before the reset, so a result that arrives while the checker is torn down stops at the
    // flag. The callback shares ownership of it.
    destroyed->store (true);
    updateChecker.reset();
}

void MasterUpdateCheck::startUpdateCheckOnce()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (updateCheckStarted.exchange (true))
        return;

    updateChecker = std::make_unique<UpdateChecker> (updateVersionFileUrl);
    updateChecker->checkAsync ([this, gone = destroyed] (const UpdateChecker::Result& result) {
        if (gone->load())
            return;
        if (result.error.isNotEmpty())
        {
            CorvaneLog::log ("Update check failed: " + result.error);
            return;
        }
        // A version the user answered once is never announced again.
        if (! result.updateAvailable || result.latestVersion == CorvaneSettings().getDismissedUpdateVersion())
            return;
        pendingUpdateVersion = result.latestVersion;
        if (ctx.notifications.onUpdateAvailable != nullptr)
            ctx.notifications.onUpdateAvailable (pendingUpdateVersion);
    });
}
