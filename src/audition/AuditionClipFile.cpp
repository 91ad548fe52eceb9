/*
 * Turns a clip into one block of bytes and such a block back into a clip. Writing fills a memory
 * stream first, so the disk sees a single checked write followed by a move onto the target name.
 * Reading takes the fields in the same order, tests them as it goes and hands back a whole clip or
 * none. The field order and the magic are shared by both directions, so a change to one side needs
 * the same change on the other.
 */
#include "audition/AuditionClipFile.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr char clipMagic[4] = { 'c', 'A', 'v', 'C' };

void writeU32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }
void writeI64 (juce::MemoryOutputStream& out, juce::int64 v) { out.writeInt64 (v); }

// Copies the bit pattern with memcpy, as reading a double through an integer pointer is undefined.
// The value 1.0 has the bits 0x3FF0000000000000 and lands in the file as six zero bytes, then F0
// and 3F.
void writeF64 (juce::MemoryOutputStream& out, double v)
{
    juce::uint64 bits = 0;
    std::memcpy (&bits, &v, sizeof bits);
    out.writeInt64 ((juce::int64) bits);
}

/** Reads exactly `n` bytes; a short read gives all zeros, as the format's
    reader treats a truncated field as 0 and lets the range checks refuse. */
juce::uint64 readLittleEndian (juce::InputStream& in, int n)
{
    juce::uint8 bytes[8] = {};
    if (in.read (bytes, n) != n)
        return 0;
    // Works from the last byte down, so the bytes 34 12 give 0x1234 whatever the byte order of the
    // machine.
    juce::uint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

double readF64 (juce::InputStream& in)
{
    const auto bits = readLittleEndian (in, 8);
    double v = 0.0;
    std::memcpy (&v, &bits, sizeof v);
    return v;
}
} // namespace

juce::String auditionClipFileName (juce::uint64 generation)
{
    return "audition-follow-" + juce::String::toHexString ((juce::int64) generation) + ".cvac";
}

bool writeAuditionClipFile (const AuditionClip& clip, const juce::File& file)
{
    juce::MemoryOutputStream out (256);
    out.write (clipMagic, 4);
    writeU32 (out, AuditionClipFileFormat::version);
    writeF64 (out, clip.lengthBeats);
    writeF64 (out, clip.startFraction);
    writeI64 (out, clip.dbId);

    // Counts with the same size test as the loop below. If the two differed, the reader would look
    // for records that are not there or leave some unread.
    juce::uint32 count = 0;
    for (const auto& e : clip.events)
        if (const int size = e.message.getRawDataSize(); size >= 1 && size <= 3)
            ++count;
    writeU32 (out, count);
    for (const auto& e : clip.events)
    {
        const int size = e.message.getRawDataSize();
        if (size < 1 || size > 3)
            continue;
        writeF64 (out, e.time);
        out.writeByte ((char) size);
        out.write (e.message.getRawData(), (size_t) size);
    }

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;
    // A temporary file beside the target, moved over it, so that a reader sees
    // no file or the whole file. File::replaceWithData would move a partly
    // written file (disk full) into place, so the write is checked here.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the move; Windows refuses to replace from a
        // file that is still open.
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk() || ! stream.write (out.getData(), out.getDataSize()))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

std::unique_ptr<AuditionClip> readAuditionClipFile (const juce::File& file)
{
    using namespace AuditionClipFileFormat;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return nullptr;
    // A file at the event limit needs at most 36 + 1,000,000 x 12 = 12,000,036 bytes, so the size
    // limit turns away nothing the count check would pass for its records.
    const auto size = file.getSize();
    if (size <= 0 || size > maxFileBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    char magic[4] = {};
    if (in.read (magic, 4) != 4 || std::memcmp (magic, clipMagic, 4) != 0)
        return nullptr;
    {
        juce::uint8 v[4] = {};
        if (in.read (v, 4) != 4 || juce::ByteOrder::littleEndianInt (v) != version)
            return nullptr;
    }

    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = readF64 (in);
    clip->startFraction = readF64 (in);
    clip->dbId = (juce::int64) readLittleEndian (in, 8);
    // These reads need no checks of their own: a file cut short in the header yields a count of 0,
    // which is refused next.
    const auto count = (juce::uint32) readLittleEndian (in, 4);

    // The finite tests come first because a NaN compares false with 0 and would pass the range
    // test.
    if (! std::isfinite (clip->lengthBeats) || clip->lengthBeats <= 0.0 || ! std::isfinite (clip->startFraction)
        || count < 1 || count > maxEvents)
        return nullptr;

    // Reserved after the count is known to be in range, so a damaged count cannot ask for
    // gigabytes.
    clip->events.reserve (count);
    for (juce::uint32 i = 0; i < count; ++i)
    {
        const double time = readF64 (in);
        const int n = (int) readLittleEndian (in, 1);
        if (! std::isfinite (time) || time < 0.0 || n < 1 || n > 3)
            return nullptr;
        juce::uint8 bytes[3] = {};
        if (in.read (bytes, n) != n)
            return nullptr;
        juce::MidiMessage message (bytes, n, 0.0);
        clip->events.push_back ({ time, std::move (message) });
    }

    clip->startFraction = juce::jlimit (0.0, 1.0, clip->startFraction);
    return clip;
}
