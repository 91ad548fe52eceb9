/*
 * Admits a MIDI file into the stack folder by checking its extension, kind and size, reading it
 * whole, and finding a name that is free or already holds the same bytes. The comparison and the
 * copy both use the bytes read once from the source.
 */
#include "midistack/StackFilePreparation.h"

#include "platform/files/DurableFile.h"
#include "platform/files/RegularFile.h"

namespace
{
bool hasStackExtension (const juce::File& file)
{
    const auto name = file.getFileName();
    const int dot = name.lastIndexOfChar ('.');
    if (dot < 0)
        return false;
    // Only the last dot counts and case does not: "Song.MID" passes, "song.mid.txt" is refused.
    const auto extension = name.substring (dot).toLowerCase();
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

/** Reads at most maxBytes + 1 bytes, so a file that grew past the limit
    (or never ends) is noticed without reading it all. */
bool readWithin (const juce::File& file, std::int64_t maxBytes, juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // readIntoMemoryBlock appends, so old contents must go first.
    bytes.reset();
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    return (std::int64_t) read <= maxBytes;
}
} // namespace

std::optional<juce::File> StackFilePreparation::prepareFileForStack (const juce::File& file, const juce::File& stackFolder)
{
    if (file.getFullPathName().isEmpty() || ! hasStackExtension (file)
        || ! corvane::platform::RegularFile::isRegularFileOfAtMost (file, maxFileBytes))
        return std::nullopt;
    if (file.isAChildOf (stackFolder))
        return file;

    juce::MemoryBlock source;
    // The source is read before the folder is created, so an unreadable file does not leave a new
    // folder behind.
    if (! readWithin (file, maxFileBytes, source) || ! stackFolder.createDirectory().wasOk())
        return std::nullopt;

    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    auto target = stackFolder.getChildFile (file.getFileName());
    for (int n = 2; target.exists(); ++n)
    {
        juce::MemoryBlock existing;
        // The cheap size test comes first and spares reading files that cannot match. A name taken
        // by something unreadable or irregular is passed over like a different file.
        if (target.getSize() == (juce::int64) source.getSize()
            && corvane::platform::RegularFile::isRegularFileOfAtMost (target, maxFileBytes)
            && readWithin (target, maxFileBytes, existing) && existing == source)
            return target;
        target = stackFolder.getChildFile (stem + "_" + juce::String (n) + extension);
    }

    if (! corvane::platform::DurableFile::replaceWithData (target, source.getData(), source.getSize()))
        return std::nullopt;
    return target;
}
