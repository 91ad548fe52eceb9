// CorvaneMasterProcessor: the once-per-processor update check. The processor
// owns the checker, so the pending version outlives a closed window and a
// later editor still offers it.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"

void CorvaneMasterProcessor::startUpdateCheckOnce()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (updateCheckStarted.exchange (true))
        return;

    updateChecker = std::make_unique<UpdateChecker> (updateVersionFileUrl);
    updateChecker->checkAsync ([this, destroyed = updateCheckDestroyed] (const UpdateChecker::Result& result) {
        if (destroyed->load())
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
        if (onUpdateAvailable != nullptr)
            onUpdateAvailable (pendingUpdateVersion);
    });
}
