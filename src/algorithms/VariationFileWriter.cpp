#include "algorithms/VariationFileWriter.h"

#include "platform/files/NoReplaceRename.h"

#include <cstdio>
#include <limits>

VariationFileWriter::Outcome VariationFileWriter::writeTemporary (const juce::MidiFile& file, int midiFileType,
                                                                  const juce::File& temporary)
{
    // TemporaryFile picked a name that did not exist; a file that appeared
    // since would be appended to, so refuse it.
    if (temporary.exists())
        return Outcome::cannotCreate;

    // JUCE's writer rounds each time to an int and subtracts the one before:
    // a time outside 0..2^31-1 (or not a number) would overflow there.
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            const double time = holder->message.getTimeStamp();
            if (! (time >= 0.0 && time <= (double) std::numeric_limits<int>::max() - 1.0))
                return Outcome::cannotWrite;
        }

    juce::FileOutputStream stream (temporary, 16384);
    if (! stream.openedOk())
        return Outcome::cannotCreate;

    if (! file.writeTo (stream, midiFileType))
        return Outcome::cannotWrite;

    stream.flush();
    return stream.getStatus().wasOk() ? Outcome::written : Outcome::cannotWrite;
}

VariationFileWriter::Outcome VariationFileWriter::writeNewFile (const juce::MidiFile& file, int midiFileType,
                                                                const juce::File& target)
{
    if (target.exists())
        return Outcome::targetExists;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto outcome = writeTemporary (file, midiFileType, temporary.getFile());
    if (outcome != Outcome::written)
        return outcome;

    switch (corvane::platform::NoReplaceRename::rename (temporary.getFile(), target))
    {
        case corvane::platform::NoReplaceRename::Outcome::renamed:      return Outcome::written;
        case corvane::platform::NoReplaceRename::Outcome::targetExists: return Outcome::targetExists;
        case corvane::platform::NoReplaceRename::Outcome::failed:       break;
    }
    return Outcome::cannotReplace;
}

VariationFileWriter::Outcome VariationFileWriter::writeReplacing (const juce::MidiFile& file, int midiFileType,
                                                                  const juce::File& target)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto outcome = writeTemporary (file, midiFileType, temporary.getFile());
    if (outcome != Outcome::written)
        return outcome;

    // rename(2) replaces the target in one step: a reader sees the old file
    // or the new one, never a mix.
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return Outcome::cannotReplace;
    return Outcome::written;
}
