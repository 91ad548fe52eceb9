#pragma once

// The Standard MIDI File parser under loadMidiFileWithRecovery: the bytes of
// a file in memory become a juce::MidiFile.
//
// It gives what juce::MidiFile::readFrom gives without note-off pairing,
// but for one rule: a channel message (note, aftertouch, controller, program,
// pressure, pitch wheel) with a data byte above 127 is left out, as no note
// or value is above 127 (JUCE keeps "90 FB 40" as a note 251, which every
// table of 128 notes would be indexed with). Otherwise the same events with
// the same bytes and times in the same order
// (each track sorted by time, note-offs before note-ons at one time), the
// same time format and file type, and the same refusals: a header that is
// not "MThd" (or "MThd" within the first words after "RIFF"), a header
// length beyond the data, a format above 2, a format 0 file that declares
// more than one track, a chunk that runs past the data, or bytes left over
// after the declared tracks; and one refusal of its own: a division that can
// time no event (0 ticks per quarter note, or SMPTE frames of 0 ticks). Events are read as JUCE reads them (running
// status, system exclusive, meta events), by JUCE's own MidiMessage.
//
// Unlike readFrom it can be stopped: it asks its stop check between tracks,
// every few thousand events and just before each track's sort, so a thread
// that gave up on a huge file gets its memory back soon instead of after the
// whole parse. Sorting one track is the only part that cannot be stopped.
//
// Stateless; any thread, each call with its own MidiFile.

#include "foundation/StopCheck.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

namespace corvane
{
enum class MidiParseOutcome
{
    parsed,
    failed,     // not a file readFrom would take
    stopped     // the stop check said so
};

/** Walks the events of one track chunk's `size` bytes as the parser reads
    them: a delay, then a message read by JUCE's MidiMessage with the running
    status (which a meta or system message leaves as it was). Calls
    onEvent (message, offset of the message's first byte in data, tick) for
    each, with the message's time stamp its tick, until the chunk ends, a
    delay or a message is cut short, or onEvent returns false; then returns
    whether onEvent stopped it. Ticks are counted in 64 bits. */
template <typename OnEvent>
bool walkTrackEvents (const juce::uint8* data, int size, OnEvent&& onEvent)
{
    const auto* const start = data;
    juce::int64 tick = 0;
    juce::uint8 lastStatusByte = 0;
    while (size > 0)
    {
        const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);
        if (! delay.isValid())
            break;
        data += delay.bytesUsed;
        size -= delay.bytesUsed;
        tick += delay.value;
        if (size <= 0)
            break;

        int messageSize = 0;
        juce::MidiMessage message (data, size, messageSize, lastStatusByte, (double) tick);
        if (messageSize <= 0)
            break;
        const auto firstByte = *message.getRawData();
        if ((firstByte & 0xf0) != 0xf0)
            lastStatusByte = firstByte;
        if (! onEvent (message, (size_t) (data - start), tick))
            return true;
        size -= messageSize;
        data += messageSize;
    }
    return false;
}

/** Parses `size` bytes at `data` into `into` (replaced; left empty unless
    parsed) and sets fileType to the header's format when parsed. Counts one
    WorkCount step per event read. */
MidiParseOutcome parseMidiFile (const juce::uint8* data, size_t size, juce::MidiFile& into, int& fileType,
                                const StopCheck& shouldStop = {});
} // namespace corvane
