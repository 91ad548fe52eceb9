/*
 * Loads a referenced file, then flattens its tracks and rescales them to the clip's tick rate,
 * with the loaded file passed from one call to the next.
 */
#include "audition/AuditionFileRef.h"

#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TrackFlattening.h"

namespace
{
constexpr int clipTicksPerQuarter = 480;
}

bool loadMidiFileRef (const AuditionFileRef& ref, juce::MidiFile& file)
{
    if (! ref.valid || ref.path.isEmpty() || ! juce::File::isAbsolutePath (ref.path))
        return false;
    const juce::File source (ref.path);
    if (! source.existsAsFile())
        return false;
    return loadMidiFileWithRecovery (source, file, true).ok;
}

void buildFullSequenceFromFileRef (juce::MidiMessageSequence& out, const AuditionFileRef& ref, int& ticksPerQuarter,
                                   const juce::MidiFile& file)
{
    out.clear();
    ticksPerQuarter = clipTicksPerQuarter;
    if (! ref.valid)
        return;
    int fileTpq = 0;
    out = flattenTracks (file, FlattenMode::withProgramsAndBanks, fileTpq, juce::File (ref.path).getFileName());
    // Without a positive tick rate there is nothing to scale by, so the events are dropped.
    if (fileTpq <= 0)
    {
        out.clear();
        return;
    }
    if (fileTpq != clipTicksPerQuarter)
    {
        // A file at 960 ticks gets the factor 0.5, so tick 1920 becomes 960. One positive factor
        // for all events keeps their order, and no new sort is needed.
        const double factor = (double) clipTicksPerQuarter / fileTpq;
        for (auto* e : out)
            e->message.setTimeStamp (e->message.getTimeStamp() * factor);
    }
}
