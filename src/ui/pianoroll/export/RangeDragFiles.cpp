// Range cuts and note lists: files that are not renders of a whole file.
// Each lands in a fresh per-drag folder, so names inside never collide.
#include "ui/pianoroll/export/MidiDragExport.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/CorvaneLog.h"
#include "foundation/DragFileFolders.h"
#include "ui/pianoroll/export/DragFileWriting.h"

#include <cmath>
#include <map>
#include <set>

namespace MidiDragExport
{
namespace
{
// A sounding note: (channel index + 1) x 128 + note number.
int noteKey (const juce::MidiMessage& m)
{
    // Channels count from 1 here, so channel 1, note 60 gives 188. Dividing by 128 gives back the
    // channel and the remainder gives the note.
    return m.getChannel() * 128 + m.getNoteNumber();
}

bool isNoteOff (const juce::MidiMessage& m)
{
    // The true argument makes a note-on with velocity 0 count as a note-off, which many files use
    // to end notes.
    return m.isNoteOff (true);
}

/** What holds at the cut: the last tempo and metre, the per-channel state
    that a note after the cut depends on, and the notes still sounding. Other
    controllers and pitch bend are not chased: a modulation value is a
    gesture, not a setting. */
struct ChaseState
{
    // These pointers, and those in the maps below, refer to messages inside the scanned track.
    // They hold only while that track lives and stays unchanged.
    const juce::MidiMessage* tempo = nullptr;
    const juce::MidiMessage* timeSignature = nullptr;
    std::map<int, const juce::MidiMessage*> programs, sustain, volume, pan;
    std::map<int, int> sounding; // note key -> velocity
};

// Walks the track up to the cut and lets each later event overwrite the earlier one, so what
// remains is the state in force at `start`.
ChaseState chaseBefore (const juce::MidiMessageSequence& track, double start)
{
    ChaseState state;
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        // Relies on the track being in time order. An event exactly at `start` is left out,
        // because cutTrack copies it itself and would otherwise write it twice.
        if (m.getTimeStamp() >= start)
            break;
        if (m.isTempoMetaEvent())
            state.tempo = &m;
        else if (m.isTimeSignatureMetaEvent())
            state.timeSignature = &m;
        else if (m.isProgramChange())
            state.programs[m.getChannel()] = &m;
        else if (m.isController())
        {
            const int cc = m.getControllerNumber();
            if (cc == 64)
                state.sustain[m.getChannel()] = &m;
            else if (cc == 7)
                state.volume[m.getChannel()] = &m;
            else if (cc == 10)
                state.pan[m.getChannel()] = &m;
        }
        else if (m.isNoteOn())
            state.sounding[noteKey (m)] = m.getVelocity();
        else if (isNoteOff (m))
            state.sounding.erase (noteKey (m));
    }
    return state;
}

// Builds one track of the cut: chased state at tick 0, then the events inside the range moved back
// by `start`, then closing note-offs at `span`. With a range of 480 to 960, a note from 400 to 600
// becomes one from 0 to 120.
juce::MidiMessageSequence cutTrack (const juce::MidiMessageSequence& track, double start, double end, double span)
{
    const auto chased = chaseBefore (track, start);
    juce::MidiMessageSequence out;
    std::set<int> open;

    const auto atZero = [&out] (const juce::MidiMessage& m) { out.addEvent (m.withTimeStamp (0.0)); };
    if (chased.tempo != nullptr)
        atZero (*chased.tempo);
    if (chased.timeSignature != nullptr)
        atZero (*chased.timeSignature);
    // Added before the sounding notes: events with equal times keep the order in which they were
    // added, so program, pedal, volume and pan apply before the first note starts.
    for (const auto* map : { &chased.programs, &chased.sustain, &chased.volume, &chased.pan })
        for (const auto& [channel, message] : *map)
            atZero (*message);
    // Notes held across the cut are struck again at tick 0 with their original velocity, and count
    // as open until a note-off is written.
    for (const auto& [key, velocity] : chased.sounding)
    {
        const int channel = juce::jlimit (1, 16, key / 128);
        out.addEvent (juce::MidiMessage::noteOn (channel, key % 128, (juce::uint8) juce::jmin (127, velocity)));
        open.insert (key);
    }

    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        const double t = m.getTimeStamp();
        // The old end marker is dropped, since the cut gets its own at `span`.
        if (m.isEndOfTrackMetaEvent())
            continue;
        // Track names and other descriptive meta events at the very start survive even when the
        // range begins later. The `continue` avoids a second copy when `start` is 0. Tempo and
        // metre are excluded because the chase or the normal copy handles them.
        if (m.isMetaEvent() && t <= 0.0 && ! m.isTempoMetaEvent() && ! m.isTimeSignatureMetaEvent())
        {
            atZero (m);
            continue;
        }
        if (t < start)
            continue;
        // The range excludes its end: for 960, an event at 959 stays and one at 960 does not. The
        // loop goes on past the end to find the note-offs of notes still open, which are pulled
        // back to `span`.
        if (t >= end - 0.001)
        {
            if (isNoteOff (m) && open.erase (noteKey (m)) > 0)
                out.addEvent (m.withTimeStamp (span));
            continue;
        }
        // A note-off without an open note in the cut is skipped, so no stray one is written.
        if (m.isNoteOn())
            open.insert (noteKey (m));
        else if (isNoteOff (m) && open.erase (noteKey (m)) == 0)
            continue;
        out.addEvent (m.withTimeStamp (t - start));
    }

    // Closes notes for which the track holds no note-off after the cut began, so none hangs when
    // the file is looped.
    for (const int key : open)
        out.addEvent (juce::MidiMessage::noteOff (juce::jlimit (1, 16, key / 128), key % 128, (juce::uint8) 0)
                          .withTimeStamp (span));
    out.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (span));
    out.sort();
    return out;
}
} // namespace

juce::File writeLoopFilteredFile (const juce::String& sourcePath, double startFraction, double endFraction,
                                  std::optional<double> lengthBeats, const juce::String& name)
{
    const juce::File source (sourcePath);
    // Written as a negated comparison so that NaN fractions are refused along with empty or
    // reversed ranges.
    if (sourcePath.isEmpty() || ! source.existsAsFile() || ! (startFraction < endFraction))
        return {};

    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (source, midi, true).ok)
        return {};
    // SMPTE timing has a negative format value. Its ticks are then read as 480 per quarter note,
    // without rescaling the events.
    const int tickRate = midi.getTimeFormat() < 1 ? 480 : midi.getTimeFormat();

    // A known length wins over the last event, which may come before the musical end. Four beats
    // at 480 ticks make 1920.
    double length = 0.0;
    if (lengthBeats.has_value() && *lengthBeats > 0.0)
        length = tickRate * *lengthBeats;
    else
        for (int t = 0; t < midi.getNumTracks(); ++t)
            length = std::max (length, midi.getTrack (t)->getEndTime());
    if (! (length > 0.0))
        return {};

    // Rounded to whole ticks: fractions 0.25 and 0.5 of 1920 give 480 and 960, a span of 480. A
    // range narrower than a tick can round to nothing and is refused below.
    const double start = (double) std::llround (startFraction * length);
    const double end = (double) std::llround (endFraction * length);
    const double span = end - start;
    if (! (span > 0.0))
        return {};

    juce::MidiFile cut;
    cut.setTicksPerQuarterNote (tickRate);
    for (int t = 0; t < midi.getNumTracks(); ++t)
        cut.addTrack (cutTrack (*midi.getTrack (t), start, end, span));

    // Created only after the source has been read and cut, so an unreadable file or empty range
    // leaves no folder behind.
    const auto folder = makeTempDragFolder (true);
    if (folder == juce::File())
        return {};
    // A caller's name is display text and is cleaned; the source's own stem
    // is already a file name and is kept as it is ("C#m Arp").
    const auto fileName = name.isNotEmpty() ? DragFileFolders::legalDragFileName (name + ".mid")
                                            : source.getFileNameWithoutExtension() + "_loop.mid";
    if (fileName.isEmpty())
        return {};
    const auto target = folder.getChildFile (fileName);
    if (! detail::writeMidiFile (cut, 1, target))
        return {};
    CorvaneLog::log ("MidiDragExport: loop-filtered drag file " + target.getFileName());
    return target;
}

juce::File writeEventsDragFile (const std::vector<DragNote>& notes, int ticksPerQuarter, double bpm,
                                const juce::String& name)
{
    if (notes.empty() || ticksPerQuarter <= 0)
        return {};
    // The name comes from the caller's display text: one legal file name,
    // never a path that could lead out of the drag folder.
    const auto fileName = DragFileFolders::legalDragFileName (name);
    if (fileName.isEmpty())
        return {};

    // The earliest start becomes tick 0, whatever the order of the list: starts of 960 and 1200
    // become 0 and 240.
    int base = notes.front().startTick;
    for (const auto& note : notes)
        base = std::min (base, note.startTick);

    juce::MidiMessageSequence track;
    track.addEvent (detail::tempoEvent (bpm));
    for (const auto& note : notes)
    {
        const int channel = juce::jlimit (0, 15, note.channel) + 1;
        // The pitch keeps its low seven bits, so 130 becomes 2, whereas the channel above is
        // clamped to its range.
        const int pitch = note.pitch & 0x7f;
        track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) juce::jmin (127, (int) note.velocity))
                            .withTimeStamp ((double) note.startTick - base));
        // Summed as double, so a large start plus length cannot overflow an int.
        track.addEvent (juce::MidiMessage::noteOff (channel, pitch, (juce::uint8) 0)
                            .withTimeStamp ((double) note.startTick + note.lengthTicks - base));
    }
    track.updateMatchedPairs();
    track.sort();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);

    const auto folder = makeTempDragFolder (false);
    if (folder == juce::File())
        return {};
    const auto target = folder.getChildFile (fileName + ".mid");
    // getChildFile resolves ".." and absolute paths, so the parent is compared before anything is
    // written. Format 0 fits because there is exactly one track.
    if (target.getParentDirectory() != folder || ! detail::writeMidiFile (midi, 0, target))
        return {};
    return target;
}
} // namespace MidiDragExport
