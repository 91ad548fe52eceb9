#pragma once

// Small MIDI fixtures built in code: sequences from note lists, files from
// sequences, and raw Standard MIDI File bytes for damaged files.

#include "analysis/read/TempoMap.h"
#include "foundation/WorkCount.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace corvane::test
{
struct TestNote
{
    int note;
    double start;
    double length;  // <= 0: no note-off
    int velocity = 100;
    int channel = 1;
};

inline juce::MidiMessageSequence sequenceOf (std::initializer_list<TestNote> notes)
{
    juce::MidiMessageSequence s;
    for (const auto& n : notes)
    {
        s.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.start));
        if (n.length > 0)
            s.addEvent (juce::MidiMessage::noteOff (n.channel, n.note).withTimeStamp (n.start + n.length));
    }
    s.updateMatchedPairs();
    return s;
}

inline juce::MidiFile fileOf (std::initializer_list<juce::MidiMessageSequence> tracks, int ticksPerQuarter = 480)
{
    juce::MidiFile f;
    f.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& t : tracks)
        f.addTrack (t);
    return f;
}

inline juce::MidiMessageSequence eventsOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiMessageSequence s;
    for (const auto& m : messages)
        s.addEvent (m);
    return s;
}

inline std::vector<std::uint8_t> bytesOf (const juce::MidiFile& f, int type = 1)
{
    juce::MemoryOutputStream out;
    f.writeTo (out, type);
    const auto* p = static_cast<const std::uint8_t*> (out.getData());
    return { p, p + out.getDataSize() };
}

/** A file's bytes with a time-code division: frames per second and ticks per
    frame, the header's division then being negative. (JUCE's
    setSmpteTimeFormat builds that division by shifting a negative number,
    which is undefined behaviour.) */
inline std::vector<std::uint8_t> withSmpteDivision (std::vector<std::uint8_t> bytes, int framesPerSecond, int ticksPerFrame)
{
    bytes.at (12) = (std::uint8_t) (256 - framesPerSecond);
    bytes.at (13) = (std::uint8_t) ticksPerFrame;
    return bytes;
}

/** The file that JUCE's reader makes of the bytes. */
inline juce::MidiFile midiFileOf (const std::vector<std::uint8_t>& bytes)
{
    juce::MidiFile f;
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    f.readFrom (in);
    return f;
}

inline void appendBigEndian (std::vector<std::uint8_t>& b, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back ((std::uint8_t) (v >> (8 * i)));
}

/** "MThd", length 6, format, track count, division. */
inline std::vector<std::uint8_t> headerChunk (int format, int tracks, int division)
{
    std::vector<std::uint8_t> b { 'M', 'T', 'h', 'd' };
    appendBigEndian (b, 6, 4);
    appendBigEndian (b, (std::uint32_t) format, 2);
    appendBigEndian (b, (std::uint32_t) tracks, 2);
    appendBigEndian (b, (std::uint32_t) division, 2);
    return b;
}

/** A chunk with the given name around the given event bytes. */
inline std::vector<std::uint8_t> chunk (const char* name, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> b (name, name + 4);
    appendBigEndian (b, (std::uint32_t) body.size(), 4);
    b.insert (b.end(), body.begin(), body.end());
    return b;
}

/** Track events: a note-on at 0, its note-off 480 ticks later, end of track. */
inline std::vector<std::uint8_t> oneNoteTrack (int note = 60)
{
    return chunk ("MTrk", { 0x00, 0x90, (std::uint8_t) note, 0x64, 0x83, 0x60, 0x80, (std::uint8_t) note, 0x00,
                            0x00, 0xff, 0x2f, 0x00 });
}

inline std::vector<std::uint8_t> concat (std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

/** A conductor track that changes tempo `changes` times, 10 ticks apart,
    and its metre at every tenth change; beside it a track of 2,000 notes.
    Its analysis must cost in proportion to the changes, not their square. */
inline juce::MidiFile tempoChangesFile (int changes)
{
    juce::MidiMessageSequence conductor, notes;
    for (int i = 0; i < changes; ++i)
    {
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent (400000 + (i % 200) * 1000).withTimeStamp (i * 10.0));
        if (i % 10 == 0)
            conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (1 + (i / 10) % 12, 4).withTimeStamp (i * 10.0));
    }
    for (int i = 0; i < 2000; ++i)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 48 + i % 24, (juce::uint8) 90).withTimeStamp (i * 240.0));
        notes.addEvent (juce::MidiMessage::noteOff (1, 48 + i % 24).withTimeStamp (i * 240.0 + 200.0));
    }
    notes.updateMatchedPairs();
    return fileOf ({ conductor, notes });
}

/** The work of the tempo maps run by `work` on this thread, and all its
    counted steps. */
struct TempoMapWork
{
    std::uint64_t tempoMap = 0;
    std::uint64_t all = 0;
};

template <typename Work>
TempoMapWork countTempoMapWork (Work&& work)
{
    const auto before = corvane::TempoMap::workOnThisThread();
    corvane::WorkCount count;
    work();
    return { corvane::TempoMap::workOnThisThread() - before, count.steps() };
}

/** A file's description converted its times through a tempo map (not
    JUCE's conversion, which walks the map again for every event) and all its
    counted work grew linearly, from a file of 10,000 changes to one of
    100,000. */
inline ::testing::AssertionResult describedInLinearWork (const TempoMapWork& small, const TempoMapWork& large)
{
    if (small.tempoMap == 0 || large.tempoMap < 100'000)
        return ::testing::AssertionFailure() << "the times did not go through a tempo map: " << small.tempoMap
                                             << " then " << large.tempoMap << " steps";
    const auto growth = (double) large.all / (double) small.all;
    if (growth >= 10.0)
        return ::testing::AssertionFailure() << "the work grew " << growth << " times for ten times the changes";
    return ::testing::AssertionSuccess() << "the work grew " << growth << " times";
}

/** A fresh folder for one test, below the process's test home. */
inline juce::File freshFolder()
{
    auto folder = processTestHome().getChildFile ("fixtures").getNonexistentChildFile ("case", "", false);
    folder.createDirectory();
    return folder;
}

inline juce::File writeFile (const juce::File& folder, const juce::String& name, const std::vector<std::uint8_t>& bytes)
{
    auto f = folder.getChildFile (name);
    f.replaceWithData (bytes.data(), bytes.size());
    return f;
}

inline juce::File writeMidi (const juce::File& folder, const juce::String& name, const juce::MidiFile& midi, int type = 1)
{
    return writeFile (folder, name, bytesOf (midi, type));
}
} // namespace corvane::test
