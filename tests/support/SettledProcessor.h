#pragma once

// A Radude processor for window tests: the update check points at a closed
// port (no network), the library start-up has run and its backfill has
// ended, so rows and settings a test writes afterwards are not touched by it.
// Header-only; only suites that link the processor include it.

#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"

#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test
{
/** `startupLog` must have been created before the call (it sees the
    start-up's "backfill: done"). */
inline std::unique_ptr<CorvaneMasterProcessor> makeSettledWindowProcessor (const ScopedLogCapture& startupLog)
{
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->updateCheck().setUpdateVersionFileUrl (LocalHttpServer::closedPortUrl ("/v.json"));
    processor->library().initLibraryDatabase();
    EXPECT_TRUE (pumpUntil ([&] { return startupLog.count ("backfill: done") == 1; }, 120000));
    deliverPendingMessages();
    return processor;
}
} // namespace corvane::test
