// CorvaneMasterProcessor: the library half of importing the previous
// generation's data. The runner lives with the processor, not with the
// window, so an import that outlives its window still reopens the library and
// gives maintenance back; the processor's destructor waits for the job, so no
// worker outlives it.

#include "master/CorvaneMasterProcessor.h"

#include "registry/SessionRegistry.h"

class CorvaneMasterProcessor::LegacyImportHost final : public LegacyImportLibraryHost
{
public:
    explicit LegacyImportHost (CorvaneMasterProcessor& p) : processor (p) {}

    bool claimMaintenance() override
    {
        return processor.ensureSessionRegistry().claimMaintenanceOwnership (processor.instanceToken);
    }

    void releaseMaintenance() override { processor.releaseMaintenanceOwnership(); }

    void closeLibraryForImport() override
    {
        // Closing the scanner and the processor's connection comes with the
        // library's close-and-reopen operation. Until then the connection
        // stays open and the database import refuses to replace a file this
        // process holds, so the import reports a failed database and the
        // library is left as it was.
    }

    /** The import's worker: asks the backfill to stop and waits for it
        (50 ms steps, at most 60 s). The state is made in the processor's
        constructor and never replaced, so reading it here is safe. */
    bool waitForBackfillQuiesce() override { return LibraryBackfill::waitForQuiesce (*processor.backfillState); }

    bool reopenLibraryAfterImport (bool) override
    {
        // See closeLibraryForImport: nothing was closed, so nothing reopens
        // and no Galaxy recompute holds maintenance.
        return false;
    }

private:
    CorvaneMasterProcessor& processor;
};

LegacyImportRunner& CorvaneMasterProcessor::getLegacyImportRunner()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (legacyImportRunner == nullptr)
    {
        legacyImportHost = std::make_unique<LegacyImportHost> (*this);
        legacyImportRunner = std::make_unique<LegacyImportRunner> (*legacyImportHost);
    }
    return *legacyImportRunner;
}

void CorvaneMasterProcessor::shutDownLegacyImport()
{
    // Cancels and waits for a running job before the library and the
    // registry it uses go away; the runner settles an outcome whose
    // completion has not arrived (log, "done" flag, maintenance).
    legacyImportRunner.reset();
    legacyImportHost.reset();
}
