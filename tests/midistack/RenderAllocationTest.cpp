// The row renderer runs on the audio thread: with an output buffer sized
// beforehand it must not allocate, whatever the clip does.

#include "MidiStackTestSupport.h"

#include "midistack/ClipSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

// Counts every heap allocation made on the thread that set the flag. JUCE's
// containers (MidiBuffer's storage among them) allocate with malloc and
// realloc rather than operator new, so the C allocator itself is wrapped;
// operator new reaches it too.
namespace RenderAllocationTests
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationsCounted { 0 };

inline void noteAllocation() noexcept
{
    if (countingAllocations)
        ++allocationsCounted;
}
} // namespace RenderAllocationTests

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    RenderAllocationTests::noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    RenderAllocationTests::noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    RenderAllocationTests::noteAllocation();
    return __libc_realloc (p, size);
}
}

namespace RenderAllocationTests
{
using namespace corvane::test::midistack;

struct CountedScope
{
    CountedScope() { allocationsCounted = 0; countingAllocations = true; }
    ~CountedScope() { countingAllocations = false; }
};

TEST (RowSnapshotPlayer, RendersLaunchesAndReleasesWithoutAllocating)
{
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
    {
        CountedScope counting;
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
                                 true, domain);
            noteOns += player->getNoteOnsInBlock();
            if (block == 1500)
                player->launchImmediately (*a, position, out);
        }
    }
    EXPECT_EQ (allocationsCounted.load(), 0);
    EXPECT_GT (noteOns, 20) << "the blocks did play notes";
}
} // namespace RenderAllocationTests
