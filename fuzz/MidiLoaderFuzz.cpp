// Fuzz target for the MIDI loader, the header peek and everything that
// describes a loaded file. Each input is written to a file (the loader reads
// from disk, as in real use) and loaded with and without note-off pairing;
// a loaded file then goes through the scanner's whole description. Besides
// crashes and sanitizer reports, a difference between our parse and note-off
// pairing and the reader's own, or between our conversion of ticks to
// seconds and JUCE's, is reported as a crash.

#include "analysis/harmony/KeyDetection.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/NoteList.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TempoMap.h"
#include "analysis/roles/InstrumentNames.h"
#include "analysis/roles/TrackRoles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unistd.h>

namespace
{
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

const juce::File& scratchFile()
{
    static const juce::File file = []
    {
        static SilentLogger silent;
        juce::Logger::setCurrentLogger (&silent);

        const char* tmp = std::getenv ("TMPDIR");
        return juce::File (tmp != nullptr ? tmp : "/tmp")
            .getChildFile ("corvane-fuzz-" + juce::String ((int) ::getpid()) + ".mid");
    }();
    return file;
}

/** Whether a channel message holds a data byte over 127. Our parse leaves
    such a message out (it names no note or value); JUCE's reader keeps it,
    and its pairing then differs from ours. */
bool hasDataBytesOver127 (const juce::MidiFile& midi)
{
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* h : *midi.getTrack (t))
        {
            const auto* raw = h->message.getRawData();
            if (raw[0] >= 0x80 && raw[0] < 0xf0)
                for (int i = 1; i < h->message.getRawDataSize(); ++i)
                    if (raw[i] > 0x7f)
                        return true;
        }
    return false;
}

/** Aborts when our pairing differs from what the reader's own pairing gives. */
void checkPairingMatchesReader (const juce::MidiFile& ours, const std::uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile reference;
    if (! reference.readFrom (in, true) || reference.getNumTracks() != ours.getNumTracks())
        std::abort();
    if (hasDataBytesOver127 (reference))
        return;
    if (hasDataBytesOver127 (ours))
        std::abort();

    for (int t = 0; t < ours.getNumTracks(); ++t)
    {
        const auto& a = *ours.getTrack (t);
        const auto& b = *reference.getTrack (t);
        if (a.getNumEvents() != b.getNumEvents())
            std::abort();

        for (int i = 0; i < a.getNumEvents(); ++i)
        {
            const auto& ma = a.getEventPointer (i)->message;
            const auto& mb = b.getEventPointer (i)->message;
            if (ma.getRawDataSize() != mb.getRawDataSize() || ma.getTimeStamp() != mb.getTimeStamp()
                || std::memcmp (ma.getRawData(), mb.getRawData(), (size_t) ma.getRawDataSize()) != 0
                || a.getIndexOfMatchingKeyUp (i) != b.getIndexOfMatchingKeyUp (i))
                std::abort();
        }
    }
}

/** JUCE reads a tempo event's three data bytes without looking at its
    length, and the type byte of a lone 0xff (a meta event cut short) that
    it does not hold; only where neither happens can the two agree. */
bool juceReadsTheTempoMapSafely (const juce::MidiFile& midi)
{
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* h : *midi.getTrack (t))
        {
            const auto& m = h->message;
            if (m.getRawDataSize() < 2 && m.getRawData()[0] == 0xff)
                return false;
            if (m.getMetaEventType() == 0x51 && m.getMetaEventLength() < 3)
                return false;
        }
    return true;
}

/** Aborts when our conversion to seconds differs from JUCE's in any bit. */
void checkConversionMatchesJuce (const juce::MidiFile& ticks, const juce::MidiFile& ours)
{
    if (! juceReadsTheTempoMapSafely (ticks))
        return;

    juce::MidiFile reference (ticks);
    reference.convertTimestampTicksToSeconds();
    for (int t = 0; t < ours.getNumTracks(); ++t)
        for (int i = 0; i < ours.getTrack (t)->getNumEvents(); ++i)
        {
            const double a = ours.getTrack (t)->getEventPointer (i)->message.getTimeStamp();
            const double b = reference.getTrack (t)->getEventPointer (i)->message.getTimeStamp();
            if (std::memcmp (&a, &b, sizeof a) != 0 && ! (std::isnan (a) && std::isnan (b)))
                std::abort();
        }
}

void describe (const juce::MidiFile& midi, const juce::File& file)
{
    const auto name = file.getFileName();
    const auto tempo = firstTrackTempo (midi);
    auto bpm = bpmFromFileName (name);
    if (bpm == 0)
        bpm = bpmFromMidi (midi);

    const auto detected = detectKey (midi);
    const auto merged = mergeDetectedAndNamedKey (detected, name);

    const auto overview = noteOverviewFromLoadedFile (midi, file);
    juce::ignoreUnused (overview);

    std::set<int> noteTracks;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* h : *midi.getTrack (t))
            if (h->message.isNoteOn())
            {
                noteTracks.insert (t);
                break;
            }

    if (midi.getNumTracks() > 0)
    {
        const auto list = extractNoteList (*midi.getTrack (0), midi.getTimeFormat());
        const auto rebuilt = buildSequenceFromNotes (list);
        juce::ignoreUnused (rebuilt);
    }

    juce::MidiFile seconds (midi);
    corvane::convertTicksToSeconds (seconds);
    checkConversionMatchesJuce (midi, seconds);
    const auto summary = computeFileSummary (seconds, bpm, merged.text);
    const auto names = collectInstrumentNames (seconds, name, noteTracks);
    const auto roles = analyzeFileRoles (seconds, tempo);
    juce::ignoreUnused (summary, names, roles);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    if (! file.replaceWithData (data, size) && size > 0)
        return 0;
    if (size == 0)
        file.create();

    const auto peek = peekMidiHeader (file);
    juce::ignoreUnused (peek);

    juce::MidiFile unpaired;
    loadMidiFileWithRecovery (file, unpaired, false);

    juce::MidiFile midi;
    const auto result = loadMidiFileWithRecovery (file, midi, true);

    if (result.ok && ! result.salvaged)
        checkPairingMatchesReader (midi, data, size);

    if (result.ok)
        describe (midi, file);

    return 0;
}
