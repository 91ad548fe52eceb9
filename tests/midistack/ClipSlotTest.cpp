// Handing clip snapshots to the audio thread: the slot's triple buffer and
// the pitch offset that a Receiver's copy cannot carry.

#include "MidiStackTestSupport.h"

#include "midistack/ClipSlot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ClipSlotTests
{
using namespace corvane::test::midistack;

// Follows one slot from its fresh state, which equals the empty snapshot byte for byte, through
// skipped, repeated and later takes to a reset. A take that returns false leaves the audio copy as
// it was, so the reader can go on playing from it.
TEST (ClipSlot, TakesOnlyTheNewestPublishedSnapshotAndOnlyOnce)
{
    auto slot = std::make_unique<ClipSlot>();
    EXPECT_EQ (std::memcmp (&slot->audioCopy(), &RowSnapshot::empty(), sizeof (RowSnapshot)), 0);
    EXPECT_FALSE (slot->takeRealTime());

    slot->publish (*makeClip (1, 1, 4.0, { { 0.0, 1.0, 60 } }));
    slot->publish (*makeClip (2, 1, 4.0, { { 0.0, 1.0, 62 } }));
    EXPECT_TRUE (slot->hasNewData());
    ASSERT_TRUE (slot->takeRealTime());
    EXPECT_EQ (slot->audioCopy().serial, 2u) << "the intermediate snapshot is skipped";
    EXPECT_EQ (slot->audioCopy().notes[0].pitch, 62);
    EXPECT_FALSE (slot->takeRealTime()) << "an unchanged slot costs no copy";
    EXPECT_EQ (slot->audioCopy().serial, 2u);

    slot->publish (*makeClip (3, 1, 4.0, {}));
    ASSERT_TRUE (slot->takeRealTime());
    EXPECT_EQ (slot->audioCopy().serial, 3u);

    // Serial 3 has already been taken here, so the reset must also put the reader's copy back to
    // serial 0, not just drop pending data.
    slot->reset();
    EXPECT_FALSE (slot->hasNewData());
    EXPECT_EQ (slot->audioCopy().serial, 0u);
}

TEST (ClipSlot, ReaderNeverSeesAHalfWrittenSnapshot)
{
    // Every snapshot the writer publishes is uniform: all its note pitches and
    // its note count derive from its serial. A torn copy would mix two.
    auto slot = std::make_unique<ClipSlot>();
    constexpr uint64_t lastSerial = 3000;
    std::atomic<bool> writerDone { false };

    std::thread writer ([&]
    {
        auto clip = std::make_unique<RowSnapshot>();
        makeClipSnapshot (*clip);
        // One clip is refilled for every serial, which works only because publish has copied it
        // before it returns. Neighbouring serials always differ in pitch, for example 127 and then
        // 0 for serial 128, so a mix of two successive snapshots shows.
        for (uint64_t serial = 1; serial <= lastSerial; ++serial)
        {
            clip->serial = serial;
            clip->noteCount = (int32_t) (serial % RowSnapshot::maxNotes);
            for (auto& note : clip->notes)
                note.pitch = (int32_t) (serial % 128);
            slot->publish (*clip);
        }
        writerDone = true;
    });

    uint64_t lastSeen = 0;
    int torn = 0, backwards = 0, taken = 0;
    while (true)
    {
        // The flag must be read before the take. If it were read after a failed take, the writer
        // could publish its last snapshot in between, and the loop would end without seeing it.
        const bool done = writerDone.load();
        if (slot->takeRealTime())
        {
            const auto& copy = slot->audioCopy();
            ++taken;
            // Serials start at 1 and must strictly rise, so a snapshot delivered twice counts as
            // an error too. Gaps are fine, because the reader may miss intermediate ones.
            backwards += copy.serial <= lastSeen ? 1 : 0;
            lastSeen = copy.serial;
            torn += copy.noteCount != (int32_t) (copy.serial % RowSnapshot::maxNotes) ? 1 : 0;
            // All slots are checked, including those beyond the note count, since the writer fills
            // every one of them.
            for (const auto& note : copy.notes)
                if (note.pitch != (int32_t) (copy.serial % 128))
                {
                    ++torn;
                    break;
                }
        }
        else if (done)
        {
            break;
        }
    }
    writer.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    // Without at least one take, the two zero counts above would prove nothing.
    EXPECT_GT (taken, 0);
    EXPECT_EQ (lastSeen, lastSerial) << "the last snapshot published is the one that stays";
}

TEST (ClipSnapshot, FoldedPitchOffsetSoundsTheSameFromACopyWithoutIt)
{
    // With the offset of 4 these pitches become 64, 127 and 6; 125 + 4 = 129 is held at the top of
    // the MIDI range.
    auto clip = makeClip (9, 2, 2.0, { { 0.0, 0.5, 60 }, { 0.5, 0.5, 125 }, { 1.0, 0.5, 2 } });
    setClipPitchOffset (*clip, 4);
    clip->notes[clip->noteCount].pitch = 126;   // beyond the count: not a note, left alone

    auto folded = std::make_unique<RowSnapshot> (*clip);
    foldPitchOffsetIntoNotes (*folded);
    EXPECT_EQ (clipPitchOffset (*folded), 0);
    EXPECT_EQ (folded->notes[0].pitch, 64);
    EXPECT_EQ (folded->notes[1].pitch, 127);
    EXPECT_EQ (folded->notes[3].pitch, 126);

    // What reaches a Receiver: the registry clears bytes 40..47 of its copy.
    folded->clearReservedBytes();
    // Each version gets its own player, and both run through the same three blocks in order, so
    // state carried from one block to the next is compared as well.
    auto original = std::make_unique<RowSnapshotPlayer>();
    auto receiver = std::make_unique<RowSnapshotPlayer>();
    for (double start : { 0.0, 2.0, 4.0 })
    {
        const int length = samplesBetween (start, start + 2.0);
        EXPECT_EQ (render (*original, *clip, playingAt (start), length), render (*receiver, *folded, playingAt (start), length))
            << "block at " << start;
    }

    // The counter-check: clearing the reserved bytes of a copy that was not folded wipes the
    // offset while its notes still hold the unshifted pitches.
    auto unfolded = std::make_unique<RowSnapshot> (*clip);
    unfolded->clearReservedBytes();
    EXPECT_EQ (clipPitchOffset (*unfolded), 0) << "without folding the offset would be lost";
}
} // namespace ClipSlotTests
