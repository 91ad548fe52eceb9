// The row renderer runs on the audio thread: with an output buffer sized
// beforehand it must not allocate, whatever the clip does.

#include "MidiStackTestSupport.h"

#include "midistack/ClipSlot.h"
#include "support/CountedAllocations.h"

#include <gtest/gtest.h>

namespace RenderAllocationTests
{
using namespace corvane::test::midistack;
using corvane::test::AllocationCounts;
using corvane::test::CountedAllocations;

// The count itself must see JUCE's allocations, or a zero below proves nothing.
TEST (RowSnapshotPlayer, AllocationCountSeesAGrowingMidiBuffer)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    juce::MidiBuffer unsized;
    AllocationCounts counts;
    {
        const CountedAllocations counting (counts);
        for (int i = 0; i < 64; ++i)
            unsized.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
    }
    EXPECT_GT (counts.calls.load(), 0);
    EXPECT_EQ (unsized.getNumEvents(), 64);
}

TEST (RowSnapshotPlayer, RendersLaunchesAndReleasesWithoutAllocating)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    auto slot = std::make_unique<ClipSlot>();
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto a = makeClip (1, 1, 1.0, { { 0.0, 0.25, 60 }, { 0.5, 2.0, 64 } });
    a->gmProgram = 10;
    auto b = makeClip (2, 2, 2.0, { { 0.0, 0.1, 36, 100, 10 }, { 1.0, 4.0, 38, 100, 10 } });
    b->launchPosition = 6.0;
    auto armed = makeClip (3, 3, 4.0, { { 0.0, 8.0, 48 } });
    armed->preArmed = 1;

    juce::MidiBuffer out;
    out.ensureSize (64 * 1024);
    const int blockLength = 512;
    const double blockBeats = blockLength / samplesPerBeatAt120;
    const RowSnapshot* toPublish[] = { a.get(), b.get(), armed.get() };

    int noteOns = 0;
    AllocationCounts counts;
    {
        const CountedAllocations counting (counts);
        double position = 0.0;
        for (int block = 0; block < 2000; ++block, position += blockBeats)
        {
            if (block % 400 == 0)
                slot->publish (*toPublish[(block / 400) % 3]);
            slot->takeRealTime();
            out.clear();
            const bool playing = block % 700 < 650;
            const auto domain = block >= 1800 ? TransportDomain::internal : TransportDomain::host;
            player->renderBlock (slot->audioCopy(), playingAt (position, 120.0, playing), blockLength, sampleRate, out,
                                 true, domain, true);
            noteOns += player->getNoteOnsInBlock();
            if (block == 1500)
                player->launchImmediately (*a, position, out);
        }
    }
    EXPECT_EQ (counts.calls.load(), 0);
    EXPECT_GT (noteOns, 20) << "the blocks did play notes";
}
// A legal clip can ask for more events in one block than any buffer sized up
// front holds: 4096 short notes on one start need 72 KB.
TEST (RowSnapshotPlayer, DenseClipDoesNotGrowTheSizedBuffer)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    auto dense = makeClip (1, 1, 0.0, {});
    for (int i = 0; i < RowSnapshot::maxNotes; ++i)
        dense->notes[i] = { 0.0, 0.01, i % 128, 100, 1 + (i / 128) % 16, 0 };
    dense->noteCount = dense->sourceNoteCount = RowSnapshot::maxNotes;
    dense->playable = 1;
    const int blockLength = 512;
    const double blockBeats = blockLength / samplesPerBeatAt120;
    // Then long notes launched at the next clip's first block, held until a
    // third clip takes over and releases them all at once.
    auto held = makeClip (2, 2, 0.0, {});
    *held = *dense;
    held->serial = 2;
    held->cellId = 2;
    held->launchPosition = 3 * blockBeats;
    for (int i = 0; i < RowSnapshot::maxNotes; ++i)
        held->notes[i].length = 64.0;
    auto again = makeClip (3, 3, 0.0, {});
    *again = *dense;
    again->serial = 3;
    again->cellId = 3;
    again->launchPosition = 6 * blockBeats;

    auto player = std::make_unique<RowSnapshotPlayer>();
    juce::MidiBuffer out;
    out.ensureSize (RowSnapshotPlayer::defaultOutputCapacity);
    int noteOns = 0, dropped = 0;
    AllocationCounts counts;
    {
        const CountedAllocations counting (counts);
        double position = 0.0;
        for (const auto* clip : { dense.get(), held.get(), again.get() })
        {
            for (int block = 0; block < 3; ++block, position += blockBeats)
            {
                out.clear();
                player->renderBlock (*clip, playingAt (position), blockLength, sampleRate, out, true,
                                     TransportDomain::host, true);
                noteOns += player->getNoteOnsInBlock();
                dropped += player->getDroppedEventsInBlock();
            }
        }
    }
    EXPECT_EQ (counts.calls.load(), 0);
    EXPECT_GT (noteOns, 2 * RowSnapshotPlayer::maxNoteOnsPerBlock) << "all three clips played";
    EXPECT_GT (dropped, 0) << "and did not all fit";
}
} // namespace RenderAllocationTests
