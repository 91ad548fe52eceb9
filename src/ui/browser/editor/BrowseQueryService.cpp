/*
 * Gives counts a thread of their own and lets shutdown run again from the destructor.
 */
#include "ui/browser/editor/BrowseQueryService.h"

BrowseQueryService::BrowseQueryService() : pagePool (2), countPool (1) {}

BrowseQueryService::~BrowseQueryService() { shutdown(); }

void BrowseQueryService::shutdown()
{
    pagePool.removeAllJobs (true, 2000);
    countPool.removeAllJobs (true, -1);
}
