#include "analysis/transform/MidiFileRewrites.h"

#include "analysis/read/MidiFileParser.h"
#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/music/NoteOffPairing.h"
#include "platform/files/FileMode.h"
#include "platform/files/RegularFile.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double minRewriteBpm = 20.0;
constexpr double maxRewriteBpm = 1000.0;

juce::uint32 bigEndian32 (const juce::uint8* b) noexcept
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3];
}

void putBigEndian32 (juce::uint8* b, juce::uint32 value) noexcept
{
    for (int i = 0; i < 4; ++i)
        b[i] = (juce::uint8) (value >> (24 - 8 * i));
}

/** Where a file's tempo events lie in its bytes, found by walking its chunks
    and events exactly as the reader does (MidiFileParser), so that the same
    bytes are the tempo events for both. */
struct TempoLayout
{
    struct Tempo
    {
        size_t valueAt = 0;       // offset of the event's first data byte
        int dataBytes = 0;
        juce::int64 tick = 0;
    };

    bool readable = false;
    int tracksDeclared = 0;
    int tracksRead = 0;
    size_t headerAt = 0;          // "MThd"
    size_t firstTrackAt = 0;      // offset of the first "MTrk" chunk; 0 when none
    size_t end = 0;               // end of the last declared chunk
    std::vector<Tempo> tempos;    // in the reader's order: by track, then by position
};

TempoLayout findTempoEvents (const juce::uint8* data, size_t size)
{
    TempoLayout layout;

    // The header, found as the reader finds it: at the start, or within the
    // first words after "RIFF"; a longer header's extra bytes are read as
    // the first chunk, as JUCE reads them.
    size_t at = 0;
    if (size >= 4 && std::memcmp (data, "RIFF", 4) == 0)
        for (size_t word = 1; word <= 8 && (word + 1) * 4 <= size; ++word)
            if (std::memcmp (data + word * 4, "MThd", 4) == 0)
            {
                at = word * 4;
                break;
            }
    if (size < at + 14 || std::memcmp (data + at, "MThd", 4) != 0 || bigEndian32 (data + at + 4) > size - at - 8)
        return layout;
    layout.headerAt = at;
    layout.tracksDeclared = (data[at + 10] << 8) | data[at + 11];

    size_t position = at + 14;
    for (int t = 0; t < layout.tracksDeclared; ++t)
    {
        if (size - position < 8)
            return layout;
        const auto length = (size_t) bigEndian32 (data + position + 4);
        if (size - position - 8 < length)
            return layout;
        const size_t begin = position + 8;
        const bool isTrack = std::memcmp (data + position, "MTrk", 4) == 0;
        if (isTrack && layout.tracksRead++ == 0)
            layout.firstTrackAt = position;
        position = begin + length;
        if (! isTrack)
            continue;

        // The events as the reader reads them; a meta event in the file is
        // the bytes its message holds.
        corvane::walkTrackEvents (data + begin, (int) length, [&] (const juce::MidiMessage& message, size_t offset, juce::int64 tick)
        {
            if (corvane::midimeta::isTempoEvent (message) && data[begin + offset] == 0xff)
            {
                const int lengthBytes = message.getRawDataSize() - 2 - message.getMetaEventLength();
                layout.tempos.push_back ({ begin + offset + 2 + (size_t) lengthBytes, message.getMetaEventLength(), tick });
            }
            return true;
        });
    }
    layout.end = position;
    layout.readable = true;
    return layout;
}

/** The file's bytes, read whole; false for anything but a regular file the
    reader would take in full. */
bool readFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! corvane::platform::RegularFile::isRegularFileOfAtMost (file, maxSalvageBytes))
        return false;
    auto stream = file.createInputStream();
    if (stream == nullptr || ! stream->openedOk())
        return false;
    const auto size = stream->getTotalLength();
    if (size < 0 || size > maxSalvageBytes)
        return false;
    bytes.setSize ((size_t) size);
    return size == 0 || stream->read (bytes.getData(), (int) size) == (int) size;
}

bool verifyWrittenFile (const juce::File& written, int expectedFileType, int expectedTracks, double bpm)
{
    juce::MidiFile reread;
    const auto load = loadMidiFileWithRecovery (written, reread, false);

    if (! load.ok || load.salvaged || load.fileType != expectedFileType || load.tracksLoaded != expectedTracks)
        return false;

    const auto tempo = getFirstTempoBpm (reread);
    return tempo.has_value() && std::lround (*tempo) == std::lround (bpm);
}
} // namespace

bool rewriteMidiFileTempo (const juce::File& file, double bpm, juce::String& error)
{
    if (! (bpm >= minRewriteBpm && bpm <= maxRewriteBpm))
    {
        error = "Invalid BPM";
        return false;
    }

    juce::MemoryBlock bytes;
    if (! readFileBytes (file, bytes))
    {
        error = "Could not read MIDI file";
        return false;
    }

    // The file must read as the rest of the program reads it; the parse
    // works on a copy, as a salvage would cut the bytes it is given.
    juce::MidiFile midi;
    auto copy = bytes;
    const auto load = loadMidiBytesWithRecovery (copy, file.getFullPathName(), midi, false);
    copy.reset();
    const auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto layout = findTempoEvents (data, bytes.getSize());

    if (! load.ok || (! load.salvaged && ! layout.readable))
    {
        error = "Could not read MIDI file";
        return false;
    }

    // A file whose declared tracks were not all read as tracks (cut short,
    // or a chunk that is not a track where one should be) is left alone:
    // the rewrite must not lose, or seem to confirm, what could not be read.
    const int tracksRead = load.salvaged ? load.tracksLoaded : layout.tracksRead;
    const int tracksDeclared = load.salvaged ? load.tracksDeclared : layout.tracksDeclared;
    if (load.salvaged || tracksRead < tracksDeclared)
    {
        error = "MIDI file is damaged (only " + juce::String (tracksRead) + " of "
                + juce::String (tracksDeclared) + " tracks could be read); it was not changed";
        return false;
    }

    if (midi.getTimeFormat() <= 0)
    {
        error = "SMPTE time format is not supported";
        return false;
    }

    // Only the tempo events change: every other byte of the user's file
    // stays as it was (note pairing, running status, chunks the reader
    // skips, times no int can hold). The earliest tempo event (the first
    // found on equal ticks) becomes bpm and later ones keep their ratio to
    // it, as setFileTempo does; a file without one gets one at the start of
    // its first track.
    const TempoLayout::Tempo* earliest = nullptr;
    for (const auto& tempo : layout.tempos)
        if (earliest == nullptr || tempo.tick < earliest->tick)
            earliest = &tempo;

    auto secondsPerQuarter = [data] (const TempoLayout::Tempo& tempo)
    {
        if (tempo.dataBytes < 3)
            return 0.0;
        const auto* v = data + tempo.valueAt;
        return (double) (((unsigned int) v[0] << 16) | ((unsigned int) v[1] << 8) | v[2]) / 1000000.0;
    };

    juce::MemoryBlock written;
    const double firstSeconds = earliest != nullptr ? secondsPerQuarter (*earliest) : 0.0;
    if (firstSeconds > 0.0)
    {
        written = bytes;
        auto* out = static_cast<juce::uint8*> (written.getData());
        const double firstBpm = 60.0 / firstSeconds;
        for (const auto& tempo : layout.tempos)
        {
            // An event too short to hold a tempo carries none and stays.
            if (tempo.dataBytes < 3)
                continue;
            const int micros = clampedTempoMicroseconds (secondsPerQuarter (tempo) * 1000000.0 * firstBpm / bpm);
            out[tempo.valueAt] = (juce::uint8) (micros >> 16);
            out[tempo.valueAt + 1] = (juce::uint8) (micros >> 8);
            out[tempo.valueAt + 2] = (juce::uint8) micros;
        }
    }
    else
    {
        const int micros = clampedTempoMicroseconds (60000000.0 / bpm);
        const juce::uint8 event[] { 0x00, 0xff, 0x51, 0x03, (juce::uint8) (micros >> 16), (juce::uint8) (micros >> 8),
                                    (juce::uint8) micros };
        if (layout.firstTrackAt != 0)
        {
            const auto length = bigEndian32 (data + layout.firstTrackAt + 4);
            if (length > 0xffffffffu - sizeof (event))
            {
                error = "Could not write temporary MIDI file";
                return false;
            }
            written.append (data, layout.firstTrackAt + 8);
            putBigEndian32 (static_cast<juce::uint8*> (written.getData()) + layout.firstTrackAt + 4,
                            length + (juce::uint32) sizeof (event));
            written.append (event, sizeof (event));
            written.append (data + layout.firstTrackAt + 8, bytes.getSize() - layout.firstTrackAt - 8);
        }
        else
        {
            // No track at all: one is added after the declared chunks.
            const juce::uint8 chunk[] { 'M', 'T', 'r', 'k', 0, 0, 0, (juce::uint8) (sizeof (event) + 4) };
            const juce::uint8 endOfTrack[] { 0x00, 0xff, 0x2f, 0x00 };
            written.append (data, layout.end);
            auto* header = static_cast<juce::uint8*> (written.getData()) + layout.headerAt;
            header[10] = 0;
            header[11] = 1;
            written.append (chunk, sizeof (chunk));
            written.append (event, sizeof (event));
            written.append (endOfTrack, sizeof (endOfTrack));
            written.append (data + layout.end, bytes.getSize() - layout.end);
        }
    }
    const int expectedTracks = juce::jmax (1, layout.tracksRead);
    bytes.reset();

    // The temporary file is deleted by its destructor on every path that
    // does not move it over the target.
    juce::TemporaryFile temporary (file);

    {
        std::unique_ptr<juce::FileOutputStream> out (temporary.getFile().createOutputStream());

        if (out == nullptr || ! out->openedOk())
        {
            error = "Could not create temporary MIDI file";
            return false;
        }

        if (! out->write (written.getData(), written.getSize()))
        {
            error = "Could not write temporary MIDI file";
            return false;
        }

        out->flush();

        if (out->getStatus().failed())
        {
            error = "Could not flush temporary MIDI file";
            return false;
        }
    }

    if (! verifyWrittenFile (temporary.getFile(), load.fileType, expectedTracks, bpm))
    {
        error = "Temporary MIDI file verification failed";
        return false;
    }

    // Best effort: a file whose bits cannot be read keeps the defaults.
    corvane::platform::FileMode::copyPermissions (file, temporary.getFile());

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "Could not replace MIDI file";
        return false;
    }

    return true;
}

juce::MidiFile mergeMidiFiles (const std::vector<juce::MidiFile>& files)
{
    if (files.empty())
        return {};

    const auto& base = files.front();

    for (const auto& f : files)
        if (f.getTimeFormat() != base.getTimeFormat())
            return {};

    juce::MidiMessageSequence merged;
    if (base.getNumTracks() > 1)
        merged = *base.getTrack (1);

    for (size_t i = 1; i < files.size(); ++i)
    {
        for (int t = 0; t < files[i].getNumTracks(); ++t)
        {
            // Gathered per track and added in one go: addSequence appends
            // and sorts once, where single inserts would be quadratic.
            juce::MidiMessageSequence channelEvents;

            for (const auto* holder : *files[i].getTrack (t))
                if (corvane::midimeta::isChannelVoiceMessage (holder->message))
                    channelEvents.addEvent (holder->message);

            merged.addSequence (channelEvents, 0.0);
        }
    }

    merged.sort();
    corvane::matchNoteOffPairs (merged);

    juce::MidiFile result;
    result.setTicksPerQuarterNote (base.getTimeFormat());

    for (int t = 0; t < base.getNumTracks(); ++t)
        result.addTrack (t == 1 ? merged : *base.getTrack (t));

    if (base.getNumTracks() < 2)
        result.addTrack (merged);

    return result;
}
