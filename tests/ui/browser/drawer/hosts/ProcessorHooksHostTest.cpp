// The Hooks panel's audition calls reaching the processor: a card's file
// played with its range, the range of the running audition changed in place,
// and what plays as the panel reads it.

#include "ui/browser/drawer/hosts/ProcessorHooksHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace processor_hooks_host_test
{
TEST (ProcessorHooksHost, ACardsFilePlaysWithItsRangeWhichChangesInPlace)
{
    corvane::test::ScopedTestHome home;
    const auto card = home.home().getChildFile ("drag/Song_Hook_A.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (card, 8));
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    // The function supplies the preview sync mode. The panel reads it through the host and puts it
    // in its request, as done below.
    ProcessorHooksHost host (processor.get(), [] { return 2; });
    auto& audition = processor->audition();

    HooksAuditionRequest request;
    request.path = card.getFullPathName();
    request.loopStart = 0.25;
    request.loopEnd = 0.5;
    request.startMode = host.previewSyncMode();
    EXPECT_EQ (request.startMode, 2);
    host.auditionFile (request);
    EXPECT_EQ (audition.getCurrentAuditionPath(), card.getFullPathName());
    // A copy of the region taken now, so the changes made further down do not alter what these
    // checks compare.
    const auto region = audition.getAuditionLoopRegion();
    EXPECT_TRUE (region.enabled);
    EXPECT_DOUBLE_EQ (region.start, 0.25);
    EXPECT_DOUBLE_EQ (region.end, 0.5);

    // Moves the loop of the running audition without a new request; the loop stays on with its new
    // bounds.
    host.setAuditionLoopRegion (0.5, 0.75);
    EXPECT_DOUBLE_EQ (audition.getAuditionLoopRegion().start, 0.5);
    EXPECT_TRUE (audition.getAuditionLoopRegion().enabled);
    host.clearAuditionLoopRegion();
    EXPECT_FALSE (audition.getAuditionLoopRegion().enabled);

    // The path is empty from here on, so if the missing file below were taken up all the same, it
    // would show as a path.
    host.stopPlayback();
    EXPECT_TRUE (audition.getCurrentAuditionPath().isEmpty());

    // A card file that is gone plays nothing.
    request.path = home.home().getChildFile ("drag/gone.mid").getFullPathName();
    host.auditionFile (request);
    EXPECT_TRUE (audition.getCurrentAuditionPath().isEmpty());

    // A host with neither processor nor sync function still answers: an audition does nothing, the
    // state is not playing and the sync mode is 0.
    ProcessorHooksHost silent;
    silent.auditionFile (request);
    EXPECT_FALSE (silent.playbackState().playing);
    EXPECT_EQ (silent.previewSyncMode(), 0);
}

// toPanelState is a plain conversion that needs no processor, so the states are filled in by hand.
// The panel's library id is dbId when there is one, otherwise fileDbId, and -1 when both are -1.
TEST (ProcessorHooksHost, ALibraryFilePlaysByItsIdAndACardFileByItsPath)
{
    MasterAudition::PlaybackState library;
    library.playing = library.active = true;
    library.dbId = 42;
    library.progress = 0.5f;
    library.lengthBeats = 16.0;
    const auto byId = ProcessorHooksHost::toPanelState (library);
    EXPECT_EQ (byId.libraryId, 42);
    EXPECT_TRUE (byId.filePath.isEmpty());
    EXPECT_FLOAT_EQ (byId.progress, 0.5f);
    EXPECT_DOUBLE_EQ (byId.lengthBeats, 16.0);

    MasterAudition::PlaybackState file;
    file.playing = true;
    file.dbId = -1;
    file.fileDbId = -1;
    file.filePath = "/tmp/drag/Song_Hook_A.mid";
    const auto byPath = ProcessorHooksHost::toPanelState (file);
    EXPECT_EQ (byPath.libraryId, -1);
    EXPECT_EQ (byPath.filePath, file.filePath);
    EXPECT_TRUE (byPath.playing);
    // Playing and active are carried over separately: this state plays without being active,
    // whereas the library state above set both.
    EXPECT_FALSE (byPath.active);

    // The browser's file played by path still names its library id.
    file.fileDbId = 9;
    EXPECT_EQ (ProcessorHooksHost::toPanelState (file).libraryId, 9);
}
} // namespace processor_hooks_host_test
