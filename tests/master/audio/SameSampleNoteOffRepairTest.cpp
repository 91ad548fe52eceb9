// The second note-off after a note-off that shares its sample with another
// note's start: which note-offs get one, where it lands (next sample, the
// block's last sample, ahead of later events) and the order of the result.

#include "master/audio/SameSampleNoteOffRepair.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace SameSampleNoteOffRepairTest
{
// An event cut down to its sample and raw bytes, so that two buffers compare byte for byte. A
// note-on with velocity 0 and a note-off for the same note end a note alike but are unequal here,
// which lets the table tell an original event from an added one.
struct Ev
{
    int sample;
    std::vector<juce::uint8> bytes;

    bool operator== (const Ev& o) const { return sample == o.sample && bytes == o.bytes; }
};

// GoogleTest finds this through the namespace of Ev when a comparison fails. The cast to int
// matters: a juce::uint8 would be streamed as a character. on (10, 1, 62) prints as "10: 144 62
// 100".
std::ostream& operator<< (std::ostream& os, const Ev& e)
{
    os << e.sample << ":";
    for (auto b : e.bytes)
        os << " " << (int) b;
    return os;
}

// Channels count from 1 here and from 0 in the status byte, so channel 16 gives 0x9f. Nothing
// checks the range: channel 17 would spill over into 0xa0, another kind of message.
Ev on (int sample, int ch, int note, int vel = 100) { return { sample, { (juce::uint8) (0x90 + ch - 1), (juce::uint8) note, (juce::uint8) vel } }; }
Ev off (int sample, int ch, int note, int vel = 0) { return { sample, { (juce::uint8) (0x80 + ch - 1), (juce::uint8) note, (juce::uint8) vel } }; }
Ev cc (int sample, int ch, int number) { return { sample, { (juce::uint8) (0xb0 + ch - 1), (juce::uint8) number, 0 } }; }

// The buffer sorts by sample and puts an event behind those already at the same sample. The list's
// order within one sample therefore survives, while a list out of sample order comes back sorted.
juce::MidiBuffer bufferOf (const std::vector<Ev>& events)
{
    juce::MidiBuffer b;
    for (const auto& e : events)
        b.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
    return b;
}

// The bytes are copied out, since m.data points into the buffer's own storage and would not
// outlive a change to it.
std::vector<Ev> eventsOf (const juce::MidiBuffer& b)
{
    std::vector<Ev> out;
    for (const auto m : b)
        out.push_back ({ m.samplePosition, std::vector<juce::uint8> (m.data, m.data + m.numBytes) });
    return out;
}

struct Case
{
    const char* name;
    int numSamples;
    std::vector<Ev> in;
    std::vector<Ev> expected;   // empty: the buffer is left as it was
};

TEST (SameSampleNoteOffRepair, TableOfCases)
{
    // Two rows worth tracing: with 8 samples the last is 7, so the note-off at 10 asks for 11 and
    // its extra is pulled back to 7, behind the controller there and ahead of its own note-off.
    // With 0 samples the last one counts as 0, and the extra follows its note-off directly.
    const std::vector<Case> cases {
        { "off beside another note's start", 16,
          { on (10, 1, 62), off (10, 1, 60) },
          { on (10, 1, 62), off (10, 1, 60), off (11, 1, 60) } },
        { "same note restarted: no repair", 16, { off (4, 1, 60), on (4, 1, 60), on (4, 1, 62) }, {} },
        { "other note on another channel: no repair", 16, { off (4, 1, 60), on (4, 2, 62) }, {} },
        { "other note at another sample: no repair", 16, { off (4, 1, 60), on (5, 1, 62) }, {} },
        { "note-on with velocity 0 counts as a note-off", 16,
          { on (5, 1, 62), on (5, 1, 60, 0) },
          { on (5, 1, 62), on (5, 1, 60, 0), off (6, 1, 60) } },
        { "a velocity-0 start is no other note", 16, { off (5, 1, 60), on (5, 1, 62, 0) }, {} },
        { "release velocity dropped on the extra", 16,
          { off (2, 3, 60, 64), on (2, 3, 61) },
          { off (2, 3, 60, 64), on (2, 3, 61), off (3, 3, 60) } },
        { "last sample: extra right after its note-off", 16,
          { off (15, 1, 60), on (15, 1, 62), off (15, 1, 61) },
          { off (15, 1, 60), off (15, 1, 60), on (15, 1, 62), off (15, 1, 61), off (15, 1, 61) } },
        { "no samples: everything lands on sample 0", 0,
          { on (0, 10, 36), off (0, 10, 38) },
          { on (0, 10, 36), off (0, 10, 38), off (0, 10, 38) } },
        { "extras at the next sample precede its events", 16,
          { on (3, 1, 62), off (3, 1, 60), on (4, 1, 65), off (4, 1, 64) },
          { on (3, 1, 62), off (3, 1, 60), off (4, 1, 60), on (4, 1, 65), off (4, 1, 64), off (5, 1, 64) } },
        { "extra landing on the last sample before its own repairs", 16,
          { on (14, 1, 62), off (14, 1, 60), on (15, 1, 63), off (15, 1, 61) },
          { on (14, 1, 62), off (14, 1, 60), off (15, 1, 60), on (15, 1, 63), off (15, 1, 61), off (15, 1, 61) } },
        { "repeated note-offs each get one", 16,
          { on (2, 1, 62), off (2, 1, 60), off (2, 1, 60) },
          { on (2, 1, 62), off (2, 1, 60), off (2, 1, 60), off (3, 1, 60), off (3, 1, 60) } },
        { "beyond the block: extras pulled back to the last sample", 8,
          { cc (7, 1, 64), off (10, 1, 60), on (10, 1, 62), on (11, 1, 70), off (12, 1, 61), on (12, 1, 63) },
          { cc (7, 1, 64), off (7, 1, 60), off (7, 1, 61), off (10, 1, 60), on (10, 1, 62), on (11, 1, 70),
            off (12, 1, 61), on (12, 1, 63) } },
        { "negative sample", 16,
          { on (-2, 1, 62), off (-2, 1, 60), cc (0, 1, 7) },
          { on (-2, 1, 62), off (-2, 1, 60), off (-1, 1, 60), cc (0, 1, 7) } },
        { "only the channel with another start", 16,
          { off (6, 1, 60), off (6, 2, 60), on (6, 2, 64), on (6, 1, 60), off (6, 2, 64) },
          { off (6, 1, 60), off (6, 2, 60), on (6, 2, 64), on (6, 1, 60), off (6, 2, 64), off (7, 2, 60) } },
        { "sysex and controllers copied in place", 16,
          { { 1, { 0xf0, 0x7e, 0x01, 0xf7 } }, off (1, 16, 127), on (1, 16, 0), cc (1, 16, 1) },
          { { 1, { 0xf0, 0x7e, 0x01, 0xf7 } }, off (1, 16, 127), on (1, 16, 0), cc (1, 16, 1), off (2, 16, 127) } },
    };

    // One object serves every row of the table, so anything it kept from one call would show up in
    // the next case.
    SameSampleNoteOffRepair repair;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto row = bufferOf (c.in);
        juce::MidiBuffer scratch;
        // The work space starts with a foreign event: it must not turn up in a repaired row, and
        // it must still be there when nothing was repaired.
        scratch.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
        const bool repaired = repair.apply (row, scratch, c.numSamples);
        EXPECT_EQ (repaired, ! c.expected.empty());
        EXPECT_EQ (eventsOf (row), c.expected.empty() ? c.in : c.expected);
        if (! repaired)
        {
            EXPECT_EQ (scratch.getNumEvents(), 1);   // the work space is not touched either
        }
    }
}

// The rule spelt out event by event, to compare with on random buffers.
std::vector<Ev> referenceRepair (const std::vector<Ev>& in, int n)
{
    // The size check comes first, so sysex and other lengths are ruled out before bytes 1 and 2
    // are read.
    auto isOn = [] (const Ev& e) { return e.bytes.size() == 3 && (e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] != 0; };
    auto isOff = [] (const Ev& e)
    { return e.bytes.size() == 3 && ((e.bytes[0] & 0xf0) == 0x80 || ((e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] == 0)); };
    std::vector<Ev> sequence;
    // A block of 0 samples still has sample 0 as its last, hence the max.
    const int last = std::max (0, n - 1);
    for (const auto& e : in)
    {
        sequence.push_back (e);
        if (! isOff (e))
            continue;
        bool other = false, same = false;
        // The whole input is searched, not just what came before, because the other note's start
        // may stand on either side of the note-off.
        for (const auto& o : in)
        {
            if (o.sample == e.sample && isOn (o) && (o.bytes[0] & 0x0f) == (e.bytes[0] & 0x0f))
                (o.bytes[1] == e.bytes[1] ? same : other) = true;
        }
        // The extra is pushed right behind its note-off, so before sorting it already precedes
        // later events. With n = 16, sample 4 gives 5 and sample 15 stays 15. The + 1 on the
        // channel undoes the - 1 in off().
        if (other && ! same)
            sequence.push_back (off (std::min (e.sample + 1, last), (e.bytes[0] & 0x0f) + 1, e.bytes[1]));
    }
    // The sort has to be stable: events at equal samples keep the sequence's order, which puts an
    // extra ahead of the events of the next sample.
    std::stable_sort (sequence.begin(), sequence.end(), [] (const Ev& a, const Ev& b) { return a.sample < b.sample; });
    return sequence;
}

TEST (SameSampleNoteOffRepair, RandomBuffersFollowTheRule)
{
    // The fixed seed gives the same buffers on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random (20261217);
    SameSampleNoteOffRepair repair;
    for (int round = 0; round < 400; ++round)
    {
        // Block lengths run from 0 to 11 and samples from -1 to 12, so empty blocks, negative
        // samples and samples beyond the end all occur. Two channels and four notes make clashes
        // frequent.
        const int n = (int) (random() % 12);
        std::vector<Ev> in;
        const int count = (int) (random() % 40);
        for (int i = 0; i < count; ++i)
        {
            const int sample = (int) (random() % 14) - 1;
            const int ch = 1 + (int) (random() % 2);
            const int note = 60 + (int) (random() % 4);
            switch (random() % 4)
            {
                case 0: in.push_back (on (sample, ch, note)); break;
                case 1: in.push_back (on (sample, ch, note, 0)); break;
                case 2: in.push_back (off (sample, ch, note)); break;
                default: in.push_back (cc (sample, ch, note)); break;
            }
        }
        auto row = bufferOf (in);
        // Read back before the repair: the random events were not made in sample order, and the
        // reference needs the order the buffer gave them.
        const auto sortedIn = eventsOf (row);
        juce::MidiBuffer scratch;
        repair.apply (row, scratch, n);
        ASSERT_EQ (eventsOf (row), referenceRepair (sortedIn, n)) << "round " << round;
    }
}

TEST (SameSampleNoteOffRepair, FourThousandEventsAtOneSampleStayCheap)
{
    // 2,000 note-offs beside 2,000 other notes' starts, all at one sample:
    // every note-off gets its extra, and each event is looked at a fixed
    // number of times (comparing the events of a sample pairwise would look
    // at four times the events sixteen times as often).
    const auto oneSample = [] (int pairs)
    {
        std::vector<Ev> in;
        for (int i = 0; i < pairs; ++i)
        {
            // Starts use notes 64 to 127 and note-offs 0 to 63, so no note-off meets a start of
            // its own note, while each has another note's start on its channel. After 1,024 pairs
            // the notes repeat.
            in.push_back (on (100, 1 + i % 16, 64 + (i / 16) % 64));
            in.push_back (off (100, 1 + i % 16, (i / 16) % 64));
        }
        return bufferOf (in);
    };
    auto quarter = oneSample (500);
    juce::MidiBuffer quarterScratch;
    quarterScratch.ensureSize ((size_t) quarter.data.size() * 2);
    SameSampleNoteOffRepair quarterRepair;
    ASSERT_TRUE (quarterRepair.apply (quarter, quarterScratch, 512));

    auto row = oneSample (2000);
    juce::MidiBuffer scratch;
    scratch.ensureSize ((size_t) row.data.size() * 2);
    SameSampleNoteOffRepair repair;
    ASSERT_TRUE (repair.apply (row, scratch, 512));
    // 4,000 events plus one extra for each of the 2,000 note-offs. The extras lie at 100 + 1, well
    // inside the 512 samples.
    EXPECT_EQ (row.getNumEvents(), 6000);
    EXPECT_EQ (row.getLastEventTime(), 101);
    // The lower bound shows that the counter really counts; without it a counter stuck at 0 would
    // pass the next check.
    EXPECT_GE (repair.eventsVisited(), 4000u);
    EXPECT_LE (repair.eventsVisited(), 4 * quarterRepair.eventsVisited() + 16);
}
} // namespace SameSampleNoteOffRepairTest
