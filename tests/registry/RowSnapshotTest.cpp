/*
 * Checks the operations that put a row snapshot in order: resetting it to the empty image,
 * clamping its fields with sanitize, and zeroing its reserved bytes. The tests that change a
 * snapshot start from an empty one, spoil chosen fields and compare the result by field or by
 * byte. The byte comparisons depend on the struct's fixed layout.
 */
#include "registry/RowSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// A snapshot has room for 4,096 notes with two doubles each, at least 64 KB, so it lives on the
// heap rather than on the test's stack.
std::unique_ptr<RowSnapshot> makeEmpty()
{
    auto s = std::make_unique<RowSnapshot>();
    s->resetToEmpty();
    return s;
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST (RowSnapshot, EmptyImageIsZeroExceptProgramChannelAndNoteDefaults)
{
    const auto& e = RowSnapshot::empty();
    const auto* bytes = reinterpret_cast<const unsigned char*> (&e);

    EXPECT_EQ (e.gmProgram, -1);
    EXPECT_EQ (e.midiChannel, 1);
    for (size_t i = 0; i < offsetof (RowSnapshot, notes); ++i)
    {
        // gmProgram and midiChannel occupy bytes 24 to 31. Their defaults are not zero (-1 is four
        // 0xFF bytes), so they are checked by name above and left out here.
        const bool programOrChannel = i >= 24 && i < 32;
        if (! programOrChannel)
        {
            EXPECT_EQ (bytes[i], 0) << "header byte " << i;
        }
    }

    for (const auto& note : e.notes)
    {
        ASSERT_EQ (note.start, 0.0);
        ASSERT_EQ (note.length, 0.0);
        ASSERT_EQ (note.pitch, 60);
        ASSERT_EQ (note.velocity, 100);
        ASSERT_EQ (note.channel, 1);
        ASSERT_EQ (note.reserved, 0);
    }
}

TEST (RowSnapshot, SanitizeClampsHeaderFields)
{
    struct Case
    {
        int channel, program, noteCount, sourceNoteCount;
        int expectChannel, expectProgram, expectNoteCount, expectSourceCount;
    };
    // The note count is clamped to 0..4096 first, and the source count is then raised to at least
    // that result: -3 and -7 both become 0, and 10 with 4 gives 10 and 10, while a source count of
    // 5000 stays beside a note count of 4096.
    const Case cases[] = {
        { 0, 200, 5000, 5000, 1, 127, 4096, 5000 },
        { 17, -2, -3, -7, 16, -2, 0, 0 },       // -2 is kept apart from -1
        { 16, -5, 10, 4, 16, -1, 10, 10 },      // source count never below note count
        { 5, 0, 4096, 9000, 5, 0, 4096, 9000 },
    };

    for (const auto& c : cases)
    {
        auto s = makeEmpty();
        s->midiChannel = c.channel;
        s->gmProgram = c.program;
        s->noteCount = c.noteCount;
        s->sourceNoteCount = c.sourceNoteCount;
        s->sanitize();
        EXPECT_EQ (s->midiChannel, c.expectChannel) << "channel " << c.channel;
        EXPECT_EQ (s->gmProgram, c.expectProgram) << "program " << c.program;
        EXPECT_EQ (s->noteCount, c.expectNoteCount) << "count " << c.noteCount;
        EXPECT_EQ (s->sourceNoteCount, c.expectSourceCount) << "source " << c.sourceNoteCount;
    }
}

TEST (RowSnapshot, SanitizeRepairsNonFiniteAndNegativeTimes)
{
    auto s = makeEmpty();
    s->length = -1.0;
    s->tempo = notANumber;
    // NaN becomes -1 here rather than 0 as for the tempo, because a negative launch position means
    // no launch.
    s->launchPosition = notANumber;
    s->anchor = infinity;
    s->anchorValid = 1;
    s->sanitize();
    EXPECT_EQ (s->length, 0.0);
    EXPECT_EQ (s->tempo, 0.0);
    EXPECT_EQ (s->launchPosition, -1.0);
    EXPECT_EQ (s->anchorValid, 0);
    EXPECT_TRUE (std::isinf (s->anchor)) << "the anchor value itself is left alone";

    // Finite values, including a negative launch position ("do not launch"),
    // pass unchanged.
    auto t = makeEmpty();
    t->length = 16.0;
    t->tempo = 92.0;
    t->launchPosition = -4.0;
    t->anchor = -2.0;
    t->anchorValid = 1;
    t->sanitize();
    EXPECT_EQ (t->length, 16.0);
    EXPECT_EQ (t->tempo, 92.0);
    EXPECT_EQ (t->launchPosition, -4.0);
    EXPECT_EQ (t->anchorValid, 1);
}

TEST (RowSnapshot, SanitizeClampsOnlyTheCountedNotes)
{
    auto s = makeEmpty();
    s->noteCount = 2;
    // Velocity 0 is raised to 1 because a MIDI note-on with velocity 0 means note-off.
    s->notes[0] = RowSnapshot::Note { notANumber, -1.0, 200, 0, 0, 0 };
    s->notes[1] = RowSnapshot::Note { 1.5, 0.25, -4, 300, 40, 0 };
    s->notes[2] = RowSnapshot::Note { -9.0, notANumber, 500, 0, 99, 0 };   // beyond the count: untouched
    s->sanitize();

    EXPECT_EQ (s->notes[0].start, 0.0);
    EXPECT_EQ (s->notes[0].length, 0.0);
    EXPECT_EQ (s->notes[0].pitch, 127);
    EXPECT_EQ (s->notes[0].velocity, 1);
    EXPECT_EQ (s->notes[0].channel, 1);

    EXPECT_EQ (s->notes[1].start, 1.5);
    EXPECT_EQ (s->notes[1].length, 0.25);
    EXPECT_EQ (s->notes[1].pitch, 0);
    EXPECT_EQ (s->notes[1].velocity, 127);
    EXPECT_EQ (s->notes[1].channel, 16);

    EXPECT_EQ (s->notes[2].start, -9.0);
    EXPECT_EQ (s->notes[2].pitch, 500);
}

TEST (RowSnapshot, ClearingReservedBytesLeavesEveryFieldIntact)
{
    auto s = makeEmpty();
    s->serial = 77;
    s->length = 8.0;
    s->tempo = 120.0;
    const int32_t pitchOffset = 5;
    std::memcpy (s->reserved40, &pitchOffset, sizeof (pitchOffset));
    s->reserved92[3] = 9;
    // The copy is taken after the reserved bytes are dirtied. Zeroing just those bytes in it by
    // hand gives the expected image, so the final memcmp fails if clearReservedBytes changes any
    // other byte.
    auto before = std::make_unique<RowSnapshot> (*s);

    s->clearReservedBytes();
    for (auto b : s->reserved40)
        EXPECT_EQ (b, 0);
    EXPECT_EQ (s->reserved92[3], 0);

    std::memset (before->reserved40, 0, sizeof (before->reserved40));
    before->reserved92[3] = 0;
    EXPECT_EQ (std::memcmp (before.get(), s.get(), sizeof (RowSnapshot)), 0);
}
