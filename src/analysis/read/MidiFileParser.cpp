#include "analysis/read/MidiFileParser.h"

#include "analysis/read/MidiNumbers.h"

#include "foundation/WorkCount.h"

#include <algorithm>
#include <optional>

namespace corvane
{
namespace
{
using Holder = juce::MidiMessageSequence::MidiEventHolder;

/** Reads a big-endian value and moves past it; nothing when too few bytes
    remain (the data is then left where it was). */
template <typename Integral>
std::optional<Integral> readBigEndian (const juce::uint8*& data, size_t& remaining)
{
    if (remaining < sizeof (Integral))
        return std::nullopt;

    Integral value = 0;
    for (size_t i = 0; i < sizeof (Integral); ++i)
        value = (Integral) ((value << 8) | data[i]);

    data += sizeof (Integral);
    remaining -= sizeof (Integral);
    return value;
}

constexpr juce::uint32 fourCharacters (const char* text)
{
    return ((juce::uint32) (juce::uint8) text[0] << 24) | ((juce::uint32) (juce::uint8) text[1] << 16)
           | ((juce::uint32) (juce::uint8) text[2] << 8) | (juce::uint32) (juce::uint8) text[3];
}

struct Header
{
    size_t bytesRead = 0;
    short timeFormat = 0;
    short fileType = 0;
    short numberOfTracks = 0;
};

/** The header as JUCE reads it. Note that a header longer than 6 bytes is
    not skipped: its extra bytes are read as the start of the first chunk. */
std::optional<Header> readHeader (const juce::uint8* const start, const size_t size)
{
    auto* data = start;
    auto remaining = size;

    auto id = readBigEndian<juce::uint32> (data, remaining);
    if (! id.has_value())
        return std::nullopt;

    if (*id != fourCharacters ("MThd"))
    {
        bool found = false;
        if (*id == fourCharacters ("RIFF"))
        {
            for (int i = 0; i < 8 && ! found; ++i)
            {
                id = readBigEndian<juce::uint32> (data, remaining);
                if (! id.has_value())
                    return std::nullopt;
                found = *id == fourCharacters ("MThd");
            }
        }
        if (! found)
            return std::nullopt;
    }

    const auto length = readBigEndian<juce::uint32> (data, remaining);
    if (! length.has_value() || *length > remaining)
        return std::nullopt;

    const auto format = readBigEndian<juce::uint16> (data, remaining);
    if (! format.has_value() || *format > 2)
        return std::nullopt;

    const auto tracks = readBigEndian<juce::uint16> (data, remaining);
    if (! tracks.has_value() || (*format == 0 && *tracks != 1))
        return std::nullopt;

    const auto division = readBigEndian<juce::uint16> (data, remaining);
    if (! division.has_value())
        return std::nullopt;

    Header header;
    header.fileType = (short) *format;
    header.timeFormat = (short) *division;
    header.numberOfTracks = (short) *tracks;
    header.bytesRead = size - remaining;
    return header;
}

/** A channel message (note, aftertouch, controller, program, pressure,
    pitch wheel) whose data bytes are not all 0..127. */
bool hasDataByteAbove127 (const juce::MidiMessage& message) noexcept
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1 || raw[0] < 0x80 || raw[0] >= 0xf0)
        return false;
    for (int i = 1; i < size; ++i)
        if (raw[i] > 0x7f)
            return true;
    return false;
}

/** One track chunk's events in time order, note-offs before note-ons at
    one time; nothing when stopped. */
std::optional<juce::MidiMessageSequence> readTrack (const juce::uint8* data, int size, const StopCheck& shouldStop)
{
    int sinceCheck = 0;
    juce::MidiMessageSequence track;

    const bool stopped = walkTrackEvents (data, size, [&] (juce::MidiMessage& message, size_t, juce::int64)
    {
        if (++sinceCheck == eventsBetweenStopChecks)
        {
            sinceCheck = 0;
            if (shouldStop && shouldStop())
                return false;
        }
        WorkCount::add();

        // Times never go back within a chunk, so every event is appended;
        // but not a channel message with a data byte above 127, which names
        // no note, controller or value (JUCE keeps "90 FB 40" as note 251).
        if (! hasDataByteAbove127 (message))
            track.addEvent (std::move (message));
        return true;
    });
    if (stopped)
        return std::nullopt;

    // The sort cannot be stopped once begun, so the stop is asked for just
    // before it: a track read in full may take seconds to sort.
    if (shouldStop && shouldStop())
        return std::nullopt;

    // The reader's own order: by time, and at one time a note-off before a
    // note-on, so that a note ending where the next one starts stays apart.
    // (JUCE's readFrom sorts with std::stable_sort; the same sort keeps the
    // order of events it finds equal the same.)
    std::stable_sort (track.begin(), track.end(), [] (const Holder* a, const Holder* b)
    {
        const auto t1 = a->message.getTimeStamp();
        const auto t2 = b->message.getTimeStamp();
        if (t1 < t2)
            return true;
        if (t2 < t1)
            return false;
        return a->message.isNoteOff() && b->message.isNoteOn();
    });

    return track;
}
} // namespace

MidiParseOutcome parseMidiFile (const juce::uint8* data, size_t size, juce::MidiFile& into, int& fileType,
                                const StopCheck& shouldStop)
{
    into = juce::MidiFile();

    // A fresh file, so that nothing of a stopped or failed parse stays behind.
    auto outcome = [&into] (MidiParseOutcome o)
    {
        into = juce::MidiFile();
        return o;
    };

    if (size == 0)
        return outcome (MidiParseOutcome::failed);

    const auto header = readHeader (data, size);
    if (! header.has_value())
        return outcome (MidiParseOutcome::failed);

    // 0 ticks per quarter note, or SMPTE frames of 0 ticks: every time in
    // the file would be 0/0 (NaN), which no reader can make beats, bars or
    // seconds of. Such a file is refused, not read as a file of no length.
    if (! midi::divisionCanTimeEvents (header->timeFormat))
        return outcome (MidiParseOutcome::failed);

    data += header->bytesRead;
    size -= header->bytesRead;

    juce::MidiFile parsed;
    parsed.setTicksPerQuarterNote (header->timeFormat);   // stores the raw division, SMPTE ones too

    for (int t = 0; t < header->numberOfTracks; ++t)
    {
        if (shouldStop && shouldStop())
            return outcome (MidiParseOutcome::stopped);

        const auto chunkType = readBigEndian<juce::uint32> (data, size);
        if (! chunkType.has_value())
            return outcome (MidiParseOutcome::failed);

        const auto chunkSize = readBigEndian<juce::uint32> (data, size);
        if (! chunkSize.has_value() || size < *chunkSize)
            return outcome (MidiParseOutcome::failed);

        if (*chunkType == fourCharacters ("MTrk"))
        {
            auto track = readTrack (data, (int) *chunkSize, shouldStop);
            if (! track.has_value())
                return outcome (MidiParseOutcome::stopped);
            // The parsed events move into the file's own track: addTrack
            // would copy every event, and a huge track would be held twice.
            // MidiFile hands its tracks out read-only but owns them as
            // ordinary mutable objects, so changing one through a cast is
            // well defined. The track has no note-off links yet, so the
            // copy would have been the same events.
            parsed.addTrack (juce::MidiMessageSequence());
            const_cast<juce::MidiMessageSequence*> (parsed.getTrack (parsed.getNumTracks() - 1))->swapWith (*track);
        }

        size -= *chunkSize;
        data += *chunkSize;
    }

    if (size != 0)
        return outcome (MidiParseOutcome::failed);

    fileType = header->fileType;
    into = std::move (parsed);
    return MidiParseOutcome::parsed;
}
} // namespace corvane
