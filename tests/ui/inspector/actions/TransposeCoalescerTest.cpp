// Quick transpose steps of one file end in one stored value; nothing pending
// is lost to another file, a batch or the window closing.

#include "ui/inspector/actions/TransposeCoalescer.h"

#include <gtest/gtest.h>

namespace transpose_coalescer_test
{
using Which = TransposeCoalescer::Which;

// One call of the store callback, kept in order so that a test can check what was stored, how
// often and in which sequence.
struct Stored
{
    juce::int64 id;
    Which which;
    int value;
    // Comparing whole vectors with EXPECT_EQ needs this.
    bool operator== (const Stored& o) const { return id == o.id && which == o.which && value == o.value; }
};

// Both callbacks hold the fixture's address, so it must stay where it was built. The list and the
// flag are declared before the coalescer and therefore outlive it.
struct Fixture
{
    std::vector<Stored> stored;
    bool closing = false;
    TransposeCoalescer coalescer { [this] (juce::int64 id, Which w, int v) { stored.push_back ({ id, w, v }); },
                                   [this] { return closing; } };
};

TEST (TransposeCoalescer, threeQuickStepsOnOneFileStoreTheLastValueOnce)
{
    // Declared before the fixture, so JUCE is up before the coalescer is built and goes down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    Fixture f;
    for (int v = 1; v <= 3; ++v)
        f.coalescer.schedule (7, Which::semitone, v);
    EXPECT_TRUE (f.stored.empty());
    EXPECT_TRUE (f.coalescer.isWaiting());
    EXPECT_EQ (f.coalescer.pendingValue (7, Which::semitone), 3);

    // Stands in for the timer running out, so the test need not wait. The second call below finds
    // nothing pending and must not store the value again.
    f.coalescer.fireNow();
    EXPECT_EQ (f.stored, (std::vector<Stored> { { 7, Which::semitone, 3 } }));
    EXPECT_FALSE (f.coalescer.isWaiting());
    f.coalescer.fireNow();
    EXPECT_EQ (f.stored.size(), 1u);
}

// Octave and semitone of one file wait side by side. The step on file 8 first stores both values
// of file 7, octave before semitone, and only then becomes the pending one.
TEST (TransposeCoalescer, aStepOnAnotherFileStoresThePendingOneFirst)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Fixture f;
    f.coalescer.schedule (7, Which::octave, 1);
    f.coalescer.schedule (7, Which::semitone, -2);
    f.coalescer.schedule (8, Which::octave, -1);
    EXPECT_EQ (f.stored, (std::vector<Stored> { { 7, Which::octave, 1 }, { 7, Which::semitone, -2 } }));
    EXPECT_EQ (f.coalescer.pendingValue (8, Which::octave), -1);
    EXPECT_FALSE (f.coalescer.pendingValue (8, Which::semitone).has_value());
}

TEST (TransposeCoalescer, closingFlushesWhatIsPendingButALateTimerStoresNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        Fixture f;
        f.coalescer.schedule (4, Which::octave, 2);
        f.coalescer.flush();   // what the window's destructor does first
        EXPECT_EQ (f.stored, (std::vector<Stored> { { 4, Which::octave, 2 } }));
    }
    {
        Fixture f;
        f.coalescer.schedule (4, Which::octave, 2);
        f.closing = true;
        // With the closing flag set, firing discards the pending step instead of keeping it for
        // later.
        f.coalescer.fireNow();
        EXPECT_TRUE (f.stored.empty());
        EXPECT_FALSE (f.coalescer.hasPending());
    }
}

TEST (TransposeCoalescer, aBatchOverThePendingFileDropsItsStep)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Fixture f;
    f.coalescer.schedule (4, Which::octave, 2);
    // File 4 is not in this batch, so its step has to survive.
    f.coalescer.cancelIfPendingIn ({ 1, 2, 3 });
    EXPECT_TRUE (f.coalescer.hasPending());
    f.coalescer.cancelIfPendingIn ({ 3, 4 });
    EXPECT_FALSE (f.coalescer.hasPending());
    EXPECT_FALSE (f.coalescer.isWaiting());
    // A flush after the cancel shows that the value itself is gone, not just the wait for it.
    f.coalescer.flush();
    EXPECT_TRUE (f.stored.empty());
}
} // namespace transpose_coalescer_test
