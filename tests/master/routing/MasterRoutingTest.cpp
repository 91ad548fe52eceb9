#include "master/MasterProcessorTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"

#include "foundation/CorvaneSettings.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace corvane::test::master;

TEST (MasterReceiverSlots, AWriterIndexSurvivesUntilTheSlotsEpochChangesOrTheSlotIsPruned)
{
    auto p = std::make_unique<CorvaneMasterProcessor>();
    auto& registry = p->registry().ensureSessionRegistry();
    ASSERT_TRUE (registry.isOpen());

    const auto claim = registry.claimReceiverSlot ("Rx", "writer-uuid", {}, "writer-instance");
    ASSERT_GE (claim.slot, 0);

    EXPECT_EQ (p->routing().snapshotWriterIndexFor (claim.slot), 0);
    p->routing().snapshotWriterIndexFor (claim.slot) = 2;   // as a publish leaves it
    EXPECT_EQ (p->routing().snapshotWriterIndexFor (claim.slot), 2);

    // Bound (epoch + 1): the slot's buffers start over, and so does the index.
    ASSERT_TRUE (registry.claimMasterSlot ("k", "t").slot >= 0);
    ASSERT_TRUE (registry.bindReceiver (claim.slot, "writer-uuid", "writer-instance", "k", 1));
    EXPECT_EQ (p->routing().snapshotWriterIndexFor (claim.slot), 0);

    p->routing().snapshotWriterIndexFor (claim.slot) = 1;
    p->routing().pruneSnapshotWriters ({ claim.slot });
    EXPECT_EQ (p->routing().snapshotWriterIndexFor (claim.slot), 1);
    p->routing().pruneSnapshotWriters ({});
    EXPECT_EQ (p->routing().snapshotWriterIndexFor (claim.slot), 0);

    registry.releaseReceiverSlot (claim.slot, "writer-uuid");
}

// Closing the second-Radude warning keeps "don't show again" only when the
// user ticked it; a plain OK leaves the warning to come back next time.
TEST (MasterConflictWarning, closingItRemembersOnlyATickedDontShowAgain)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    p->routing().onMasterConflictWarningClosed (false);
    EXPECT_FALSE (CorvaneSettings().getMasterConflictWarnDismissed());
    p->routing().onMasterConflictWarningClosed (true);
    EXPECT_TRUE (CorvaneSettings().getMasterConflictWarnDismissed());
}
