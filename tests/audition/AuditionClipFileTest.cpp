/*
 * Checks the clip file format from both sides: clips are written with writeToFile, their bytes are
 * inspected or altered in memory, and the result is put back on disk for readAuditionClipFile.
 * Most tests start from the same four-event clip, whose 84-byte file is the known good input.
 * Altered bytes go back through replaceWithData, so the reader meets them as an ordinary file. A
 * refusal shows as a null pointer, which is why tests that look inside a clip assert on the
 * pointer first.
 */
#include "audition/AuditionClipFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace AuditionClipFileTest
{
// Launch mode and program are left unset, so the round trip also shows what their defaults read
// back as. The fraction and times are exact in binary, which lets the tests compare doubles with
// plain equality.
AuditionClip twoNotes()
{
    AuditionClip clip;
    clip.lengthBeats = 4.0;
    clip.startFraction = 0.25;
    clip.dbId = 42;
    clip.events = { { 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                    { 0.5, juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90) },
                    { 1.0, juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0) },
                    { 1.5, juce::MidiMessage::noteOff (2, 64, (juce::uint8) 0) } };
    return clip;
}

// A failed write is recorded but doesn't stop the caller, because gtest's ASSERT macros can't be
// used in a function that returns a value.
juce::MemoryBlock bytesOf (const AuditionClip& clip, const juce::File& file)
{
    EXPECT_TRUE (clip.writeToFile (file));
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Shifting the bit pattern puts the low byte first whatever the machine's byte order: 1.5 is
// 0x3FF8000000000000, so F8 and 3F land in the last two bytes. The block must already hold offset
// + 8 bytes.
void putF64 (juce::MemoryBlock& block, size_t offset, double v)
{
    juce::uint64 bits;
    std::memcpy (&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        block[offset + (size_t) i] = (char) ((bits >> (8 * i)) & 0xff);
}

// The home must stay declared before dir, whose initialiser uses it. The runtime folder isn't
// created here; the first write does that.
struct Folder
{
    corvane::test::ScopedTestHome home;
    juce::File dir = home.home().getChildFile ("runtime");
    juce::File file (const char* name) const { return dir.getChildFile (name); }
};

// A record is an f64 time, a size byte and the message: 12 bytes for a note.
constexpr size_t recordAt (int index) { return 36 + 12 * (size_t) index; }

TEST (AuditionClipFile, twoNotePairsMakeAFileOfTheHeaderAndFourRecordsThatReadsBackTheSame)
{
    Folder f;
    const auto file = f.file (auditionClipFileName (255).toRawUTF8());
    EXPECT_EQ (file.getFileName(), "audition-follow-ff.cvac");
    EXPECT_EQ (auditionClipFileName (1), "audition-follow-1.cvac");

    const auto bytes = bytesOf (twoNotes(), file);   // also creates the missing folder
    // 36 header bytes plus 4 records of 12. The assertion also guards the indexing below.
    ASSERT_EQ (bytes.getSize(), 84u);
    EXPECT_EQ (std::memcmp (bytes.getData(), "cAvC\x01\x00\x00\x00", 8), 0);
    EXPECT_EQ ((juce::uint8) bytes[32], 4);   // event count, little-endian
    EXPECT_EQ ((juce::uint8) bytes[recordAt (0) + 8], 3);   // first record's size byte
    EXPECT_EQ ((juce::uint8) bytes[recordAt (0) + 9], 0x90);
    // 0x81 is a note-off on channel 2: the low four bits hold the channel minus one.
    EXPECT_EQ ((juce::uint8) bytes[recordAt (3) + 9], 0x81);

    const auto clip = readAuditionClipFile (file);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->lengthBeats, 4.0);
    EXPECT_EQ (clip->startFraction, 0.25);
    EXPECT_EQ (clip->dbId, 42);
    EXPECT_EQ (clip->launchMode, AuditionClip::Immediate);
    EXPECT_EQ (clip->program, -1);
    ASSERT_EQ (clip->events.size(), 4u);
    EXPECT_EQ (clip->events[1].time, 0.5);
    EXPECT_TRUE (clip->events[1].message.isNoteOn());
    EXPECT_EQ (clip->events[1].message.getChannel(), 2);
    EXPECT_EQ (clip->events[3].message.getNoteNumber(), 64);
    // The time is carried by the event alone; the message's own timestamp stays zero.
    EXPECT_EQ (clip->events[3].message.getTimeStamp(), 0.0);
}

TEST (AuditionClipFile, longMessagesAreLeftOutAndAClipOfOnlyThoseIsRefused)
{
    Folder f;
    AuditionClip clip = twoNotes();
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    // With its F0 and F7 framing this message is 6 bytes long. It sits between two notes, so the
    // unchanged 84 bytes show it was skipped without losing its neighbours.
    clip.events.insert (clip.events.begin() + 1, { 0.25, juce::MidiMessage::createSysExMessage (sysex, 4) });
    EXPECT_EQ (bytesOf (clip, f.file ("a.cvac")).getSize(), 84u);

    clip.events = { { 0.0, juce::MidiMessage::createSysExMessage (sysex, 4) } };
    // Writing still succeeds and gives a bare header; it is the reader that turns it down.
    EXPECT_EQ (bytesOf (clip, f.file ("b.cvac")).getSize(), 36u);
    EXPECT_EQ (readAuditionClipFile (f.file ("b.cvac")), nullptr);
}

TEST (AuditionClipFile, theStartFractionIsClampedAndExtraBytesAreIgnored)
{
    Folder f;
    const auto file = f.file ("c.cvac");
    const auto good = bytesOf (twoNotes(), file);
    for (auto [stored, read] : { std::pair { 1.5, 1.0 }, std::pair { -0.25, 0.0 } })
    {
        auto bytes = good;
        // Offset 16 holds the start fraction.
        putF64 (bytes, 16, stored);
        bytes.append ("trailing", 8);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const auto clip = readAuditionClipFile (file);
        ASSERT_NE (clip, nullptr) << stored;
        EXPECT_EQ (clip->startFraction, read);
        EXPECT_EQ (clip->events.size(), 4u);
    }
}

TEST (AuditionClipFile, everyDamagedFieldRefusesTheWholeFile)
{
    Folder f;
    const auto file = f.file ("d.cvac");
    const auto good = bytesOf (twoNotes(), file);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
    };
    // Offset 8 is the length and 32 the event count. The bytes 41 42 0f make 0x0f4241, or
    // 1,000,001, one over the limit.
    const Case cases[] = {
        { "magic", [] (auto& b) { b[0] = 'C'; } },
        { "version 2", [] (auto& b) { b[4] = 2; } },
        { "length 0", [] (auto& b) { putF64 (b, 8, 0.0); } },
        { "length negative", [] (auto& b) { putF64 (b, 8, -4.0); } },
        { "length infinite", [inf] (auto& b) { putF64 (b, 8, inf); } },
        { "length NaN", [nan] (auto& b) { putF64 (b, 8, nan); } },
        { "start NaN", [nan] (auto& b) { putF64 (b, 16, nan); } },
        { "count 0", [] (auto& b) { b[32] = 0; } },
        { "count above the records", [] (auto& b) { b[32] = 5; } },
        { "count above 1,000,000", [] (auto& b) { b[32] = 0x41; b[33] = 0x42; b[34] = 0x0f; } },
        { "size byte 0", [] (auto& b) { b[recordAt (1) + 8] = 0; } },
        { "size byte 4", [] (auto& b) { b[recordAt (1) + 8] = 4; } },
        { "time -0.001", [] (auto& b) { putF64 (b, recordAt (2), -0.001); } },
        { "time NaN", [nan] (auto& b) { putF64 (b, recordAt (2), nan); } },
        { "file ends inside a record", [] (auto& b) { b.setSize (b.getSize() - 1); } },
        { "header only half there", [] (auto& b) { b.setSize (20); } },
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case keeps one case's damage out of the next.
        auto bytes = good;
        c.damage (bytes);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        EXPECT_EQ (readAuditionClipFile (file), nullptr) << c.name;
    }

    // A time of exactly 0 is fine; a missing file, a folder and an empty file are not.
    file.replaceWithData (good.getData(), good.getSize());
    // The undamaged bytes pass at the same path, so the refusals above come from the damage.
    EXPECT_NE (readAuditionClipFile (file), nullptr);
    EXPECT_EQ (readAuditionClipFile (f.file ("missing.cvac")), nullptr);
    EXPECT_EQ (readAuditionClipFile (f.dir), nullptr);
    ASSERT_TRUE (f.file ("empty.cvac").create().wasOk());
    EXPECT_EQ (readAuditionClipFile (f.file ("empty.cvac")), nullptr);
}

TEST (AuditionClipFile, theSizeLimitIsSixtyFourMebibytesExactly)
{
    Folder f;
    const auto file = f.file ("big.cvac");
    auto bytes = bytesOf (twoNotes(), file);
    // The added bytes are zeroed and lie after the last record, where they are ignored, so only
    // the size is being tested.
    bytes.setSize ((size_t) AuditionClipFileFormat::maxFileBytes, true);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_NE (readAuditionClipFile (file), nullptr);

    ASSERT_TRUE (file.appendData ("x", 1));
    EXPECT_EQ (file.getSize(), 67108865);
    EXPECT_EQ (readAuditionClipFile (file), nullptr);
}

TEST (AuditionClipFile, aWriteThatCannotMakeItsFolderFailsAndLeavesNothing)
{
    Folder f;
    const auto blocker = f.home.home().getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The parent here is a plain file, so no folder can be made at that path.
    const auto file = blocker.getChildFile ("clip.cvac");
    EXPECT_FALSE (twoNotes().writeToFile (file));
    EXPECT_FALSE (file.exists());
}
} // namespace AuditionClipFileTest
