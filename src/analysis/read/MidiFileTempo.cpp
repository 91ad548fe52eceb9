#include "analysis/read/MidiFileTempo.h"

#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/RobustMidiLoader.h"

#include <cmath>

namespace
{
constexpr double maxMicrosecondsPerQuarter = 16777215.0;

/** The earliest tempo event over all tracks; on equal times the first found. */
const juce::MidiMessage* findEarliestTempoEvent (const juce::MidiFile& file)
{
    const juce::MidiMessage* earliest = nullptr;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;

            if (corvane::midimeta::isTempoEvent (m)
                && (earliest == nullptr || m.getTimeStamp() < earliest->getTimeStamp()))
                earliest = &m;
        }
    }

    return earliest;
}

} // namespace

int clampedTempoMicroseconds (double micros)
{
    // Compared before rounding so that a huge or non-finite value cannot
    // overflow the conversion.
    if (! (micros >= 1.0))
        return 1;
    if (micros >= maxMicrosecondsPerQuarter)
        return (int) maxMicrosecondsPerQuarter;
    return (int) std::lround (micros);
}

std::optional<double> getFirstTempoBpm (const juce::MidiFile& file)
{
    if (const auto* tempo = findEarliestTempoEvent (file))
    {
        const double secondsPerQuarter = corvane::midimeta::tempoSecondsPerQuarter (*tempo);
        if (secondsPerQuarter > 0.0)
            return 60.0 / secondsPerQuarter;
    }

    return std::nullopt;
}

void setFileTempo (juce::MidiFile& file, double bpm)
{
    const double target = bpm > 0.0 ? bpm : 120.0;
    const auto firstBpm = getFirstTempoBpm (file);

    juce::MidiFile result;
    result.setTicksPerQuarterNote (file.getTimeFormat());  // keeps an SMPTE value as it is

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        // The copy keeps note-on/note-off pairing; tempo events are replaced
        // in place so that nothing moves.
        juce::MidiMessageSequence track (*file.getTrack (t));

        if (firstBpm.has_value())
        {
            for (auto* holder : track)
            {
                auto& m = holder->message;
                if (! corvane::midimeta::isTempoEvent (m))
                    continue;

                const double seconds = corvane::midimeta::tempoSecondsPerQuarter (m);
                const int micros = clampedTempoMicroseconds (seconds * 1000000.0 * *firstBpm / target);
                // Copied, not moved, in: JUCE 7.0.5's move assignment never
                // frees the heap copy of a long event it replaces (a tempo
                // event of 67 bytes, say).
                const auto replacement = juce::MidiMessage::tempoMetaEvent (micros).withTimeStamp (m.getTimeStamp());
                m = replacement;
            }
        }
        else if (t == 0)
        {
            track.addEvent (juce::MidiMessage::tempoMetaEvent (clampedTempoMicroseconds (60000000.0 / target)));
            track.sort();
        }

        result.addTrack (track);
    }

    if (! firstBpm.has_value() && result.getNumTracks() == 0)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (clampedTempoMicroseconds (60000000.0 / target)));
        result.addTrack (track);
    }

    file = std::move (result);
}

std::optional<double> readFirstTempoBpm (const juce::File& file)
{
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, false).ok)
        return std::nullopt;
    return getFirstTempoBpm (midi);
}
