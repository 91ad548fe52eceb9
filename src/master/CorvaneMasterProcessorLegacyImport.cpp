// CorvaneMasterProcessor: the library half of importing the previous
// generation's data. The runner lives with the processor, not with the
// window, so an import that outlives its window still reopens the library and
// gives maintenance back; the processor's destructor waits for the job, so no
// worker outlives it.

#include "master/CorvaneMasterProcessor.h"

LegacyImportRunner& CorvaneMasterProcessor::getLegacyImportRunner()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (legacyImportRunner == nullptr)
        legacyImportRunner = std::make_unique<LegacyImportRunner> (static_cast<LegacyImportLibraryHost&> (*this));
    return *legacyImportRunner;
}

void CorvaneMasterProcessor::shutDownLegacyImport()
{
    // Cancels and waits for a running job before the library and the
    // registry it uses go away; the runner settles an outcome whose
    // completion has not arrived (log, "done" flag, maintenance).
    legacyImportRunner.reset();
}
