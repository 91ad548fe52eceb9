#include "analysis/read/RobustMidiLoader.h"

#include "foundation/music/NoteOffPairing.h"
#include "platform/ExternalText.h"
#include "platform/files/RegularFile.h"

#include <cstring>

namespace
{
constexpr int readBufferBytes = 8192;
constexpr size_t headerBytes = 14;

std::uint32_t bigEndian32 (const juce::uint8* p)
{
    return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
}

int bigEndian16 (const juce::uint8* p)
{
    return (p[0] << 8) | p[1];
}

bool readMidi (juce::InputStream& stream, juce::MidiFile& into, bool createMatchingNoteOffs, int& fileType)
{
    if (! into.readFrom (stream, false, &fileType))
        return false;

    // The reader takes a division of 0 as 0 ticks per quarter note, which no
    // reader can turn into beats, bars or seconds: the file is unusable, not
    // a file of some length.
    if (into.getTimeFormat() == 0)
    {
        into = juce::MidiFile();
        return false;
    }

    // Reading with the reader's own pairing is quadratic on unterminated
    // notes; the linear pairing gives the same result.
    if (createMatchingNoteOffs)
        corvane::matchNoteOffPairs (into);

    return true;
}

//==============================================================================
struct ChunkScan
{
    bool headerValid = false;
    int declaredTracks = 0;
    int completeTracks = 0;
    size_t end = headerBytes;
};

ChunkScan scanCompleteChunks (const juce::uint8* data, size_t size)
{
    ChunkScan scan;

    if (size < headerBytes || std::memcmp (data, "MThd", 4) != 0 || bigEndian32 (data + 4) != 6)
        return scan;

    scan.headerValid = true;
    scan.declaredTracks = bigEndian16 (data + 10);

    size_t position = headerBytes;

    while (scan.completeTracks < scan.declaredTracks && size - position >= 8)
    {
        if (std::memcmp (data + position, "MTrk", 4) != 0)
            break;

        const auto chunkEnd = (std::uint64_t) position + 8 + bigEndian32 (data + position + 4);
        if (chunkEnd > size)
            break;

        ++scan.completeTracks;
        position = (size_t) chunkEnd;
    }

    scan.end = position;
    return scan;
}
} // namespace

//==============================================================================
MidiLoadResult loadMidiFileWithRecovery (const juce::File& file, juce::MidiFile& midiFile, bool createMatchingNoteOffs)
{
    midiFile = juce::MidiFile();
    MidiLoadResult result;

    // Opening a FIFO or a device would block or never end; only regular files
    // (or links to them) are read.
    if (! corvane::platform::RegularFile::isRegularFile (file))
        return result;

    {
        auto stream = file.createInputStream();
        if (stream == nullptr || ! stream->openedOk())
            return result;

        result.opened = true;

        juce::BufferedInputStream buffered (*stream, readBufferBytes);
        int fileType = -1;

        if (readMidi (buffered, midiFile, createMatchingNoteOffs, fileType))
        {
            result.ok = true;
            result.fileType = fileType;
            result.tracksLoaded = result.tracksDeclared = midiFile.getNumTracks();
            return result;
        }
    }

    midiFile = juce::MidiFile();

    juce::MemoryBlock block;
    {
        auto stream = file.createInputStream();
        if (stream == nullptr || ! stream->openedOk())
            return result;

        stream->readIntoMemoryBlock (block, (ssize_t) maxSalvageBytes);
    }

    auto* data = static_cast<juce::uint8*> (block.getData());
    const auto scan = scanCompleteChunks (data, block.getSize());

    result.tracksDeclared = scan.headerValid ? scan.declaredTracks : 0;

    if (scan.completeTracks == 0
        || (scan.completeTracks == scan.declaredTracks && scan.end == block.getSize()))
        return result;

    data[10] = (juce::uint8) (scan.completeTracks >> 8);
    data[11] = (juce::uint8) (scan.completeTracks & 0xff);

    juce::MemoryInputStream cut (data, scan.end, false);
    int fileType = -1;

    if (! readMidi (cut, midiFile, createMatchingNoteOffs, fileType))
    {
        midiFile = juce::MidiFile();
        return result;
    }

    result.ok = true;
    result.salvaged = true;
    result.fileType = fileType;
    result.tracksLoaded = scan.completeTracks;

    juce::Logger::writeToLog ("Recovered " + juce::String (scan.completeTracks) + "/"
                              + juce::String (scan.declaredTracks) + " tracks: " + file.getFullPathName());
    return result;
}

MidiHeaderPeek peekMidiHeader (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    const auto size = file.getSize();
    if (size < (juce::int64) headerBytes || size >= peekSizeLimit)
        return {};

    auto stream = file.createInputStream();
    if (stream == nullptr || ! stream->openedOk())
        return {};

    juce::uint8 header[headerBytes];
    if (stream->read (header, (int) headerBytes) != (int) headerBytes)
        return {};

    if (std::memcmp (header, "MThd", 4) != 0)
        return {};

    const int tracks = bigEndian16 (header + 10);
    if (tracks < 1 || tracks > 64)
        return {};

    const int division = bigEndian16 (header + 12);
    if ((header[12] & 0x80) != 0 || division == 0)
        return {};

    return { tracks, division, true };
}

juce::String stringFromBytesUtf8OrLatin1 (const juce::MidiMessage& metaEvent)
{
    if (! metaEvent.isMetaEvent())
        return {};

    const int length = metaEvent.getMetaEventLength();
    if (length <= 0)
        return {};

    return corvane::platform::ExternalText::fromBytes (metaEvent.getMetaEventData(), (size_t) length);
}
