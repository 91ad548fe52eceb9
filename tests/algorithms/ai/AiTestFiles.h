#pragma once

// Fixtures of the AI generator tests: small MIDI files built in code, files
// read back as (track, tick, message) rows, and the tiny models that
// make_test_models.py writes with the declared interfaces.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace corvane::test::ai
{
struct Row
{
    int track;
    int tick;
    juce::MidiMessage message;
};

/** Writes one track per entry (events' time stamps are ticks). */
inline juce::File writeMidi (const juce::File& file, const std::vector<juce::MidiMessageSequence>& tracks,
                             int ticksPerQuarter = 480, int type = 1)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& track : tracks)
        midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, type);
    return file;
}

inline juce::MidiMessage at (juce::MidiMessage m, int tick)
{
    m.setTimeStamp (tick);
    return m;
}

/** A track of notes (key, on tick, off tick) on a 1-based channel. */
inline juce::MidiMessageSequence notesTrack (const std::vector<std::array<int, 3>>& notes, int channel = 1)
{
    juce::MidiMessageSequence s;
    for (const auto& n : notes)
    {
        s.addEvent (at (juce::MidiMessage::noteOn (channel, n[0], (juce::uint8) 100), n[1]));
        s.addEvent (at (juce::MidiMessage::noteOff (channel, n[0], (juce::uint8) 0), n[2]));
    }
    s.sort();
    return s;
}

/** Every event of a file, track by track, with the header's format. */
struct ReadBack
{
    bool ok = false;
    int type = -1;
    int ticksPerQuarter = 0;
    int tracks = 0;
    std::vector<Row> rows;

    std::vector<Row> noteOns() const
    {
        std::vector<Row> out;
        for (const auto& r : rows)
            if (r.message.isNoteOn())
                out.push_back (r);
        return out;
    }
    std::vector<Row> noteOffs() const
    {
        std::vector<Row> out;
        for (const auto& r : rows)
            if (r.message.isNoteOff (false))
                out.push_back (r);
        return out;
    }
    juce::String trackName (int track) const
    {
        for (const auto& r : rows)
            if (r.track == track && r.message.isTrackNameEvent())
                return r.message.getTextFromTextMetaEvent();
        return {};
    }
};

inline ReadBack readBack (const juce::File& file)
{
    ReadBack result;
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    int type = -1;
    if (! in.openedOk() || ! midi.readFrom (in, false, &type))
        return result;
    result.ok = true;
    result.type = type;
    result.ticksPerQuarter = midi.getTimeFormat();
    result.tracks = midi.getNumTracks();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (auto* e : *midi.getTrack (t))
            result.rows.push_back ({ t, (int) e->message.getTimeStamp(), e->message });
    return result;
}

/** Runs make_test_models.py into `folder`; true when it succeeded. */
inline bool makeTestModels (const juce::File& folder, const juce::String& kindAndVariants)
{
    const auto command = "/usr/bin/python3 '" + juce::String (CORVANE_AI_MODEL_SCRIPT) + "' '"
                         + folder.getFullPathName() + "' " + kindAndVariants + " >/dev/null 2>&1";
    return std::system (command.toRawUTF8()) == 0;
}
} // namespace corvane::test::ai
