// AuditionPlayer::buildClip: a MIDI file turned into a clip the player can
// take. Kept apart from the player's real-time code; runs on any thread that
// may read files (the Radude's message thread).

#include "audition/AuditionFileRef.h"
#include "audition/AuditionLength.h"
#include "audition/AuditionPlayer.h"
#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/MidiMetaEvents.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/music/NoteOffPairing.h"

namespace
{
constexpr double clipTicks = 480.0;

void sortAndPair (juce::MidiMessageSequence& sequence)
{
    sequence.sort();
    corvane::matchNoteOffPairs (sequence);
}

bool isBankOrProgramOn (const juce::MidiMessage& m, int channel)
{
    return m.getChannel() == channel
           && (m.isProgramChange()
               || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32)));
}

/** Quarter notes per bar from the first time signature met in track order. */
double barLengthOf (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            for (const auto* e : *track)
                if (e->message.isTimeSignatureMetaEvent())
                {
                    // Read with its length and exponent checked: a file may
                    // hold "FF 58 00" or a denominator power of 255.
                    corvane::midimeta::TimeSignature signature;
                    if (corvane::midimeta::readTimeSignature (e->message, signature) && signature.numerator > 0)
                        return 4.0 * signature.numerator / signature.denominator;
                    return 4.0;
                }
    return 4.0;
}
} // namespace

std::unique_ptr<AuditionClip> AuditionPlayer::buildClip (const juce::File& file, const TransformChain* chain,
                                                         juce::int64 dbId, double startFraction,
                                                         const std::array<int, 16>* programs, bool useOverviewLength)
{
    const AuditionFileRef ref { true, file.getFullPathName() };
    juce::MidiFile midiFile;
    if (! loadMidiFileRef (ref, midiFile))
        return nullptr;

    juce::MidiMessageSequence sequence;
    int tpq = 0;
    buildFullSequenceFromFileRef (sequence, ref, tpq, midiFile);
    if (sequence.getNumEvents() == 0 || tpq <= 0)
        return nullptr;

    if (chain != nullptr)
    {
        applyTransformChain (sequence, *chain, (int) clipTicks, file.getFileName());
        sortAndPair (sequence);
    }

    if (programs != nullptr)
    {
        for (int ch = 1; ch <= 16; ++ch)
        {
            const int p = (*programs)[(size_t) ch - 1];
            if (p < 0)
                continue;
            for (int i = sequence.getNumEvents(); --i >= 0;)
                if (isBankOrProgramOn (sequence.getEventPointer (i)->message, ch))
                    sequence.deleteEvent (i, false);
            sequence.addEvent (juce::MidiMessage::programChange (ch, juce::jmin (p, 127)), 0.0);
        }
        sortAndPair (sequence);
    }

    // A file whose events all lie at time 0 has nothing to play: its length
    // rounds to 0, and the player would stop at once after the caller had
    // already reported a start.
    const double endBeats = sequence.getEndTime() / clipTicks;
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = roundUpToMultiple (endBeats, barLengthOf (midiFile));
    if (! (clip->lengthBeats > 0.0))
        return nullptr;

    if (useOverviewLength && midiFile.getNumTracks() <= maxOverviewTracks)
    {
        const auto overview = noteOverviewFromLoadedFile (midiFile, file);
        const double overviewBeats = overview.contentEndBeats > 0.0 ? overview.contentEndBeats : overview.lengthBeats;
        const double rounded = roundUpToMultiple (overviewBeats, overview.beatsPerBar);
        if (rounded > 0.0)
            clip->lengthBeats = rounded;
    }

    clip->startFraction = juce::jlimit (0.0, 1.0, startFraction);
    clip->dbId = dbId;
    clip->fileTempoBpm = getFirstTempoBpm (midiFile).value_or (0.0);
    clip->events.reserve ((size_t) sequence.getNumEvents());
    for (const auto* e : sequence)
    {
        auto message = e->message;
        message.setTimeStamp (0.0);
        clip->events.push_back ({ e->message.getTimeStamp() / clipTicks, std::move (message) });
    }
    clip->sortEvents();
    return clip;
}
