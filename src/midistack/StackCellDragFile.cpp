/*
 * Gives a cell's own path when nothing alters the clip and otherwise renders the alterations into
 * a new single-track file. The render loads the events at the file's own resolution, applies
 * octave and key changes, puts them behind fresh tempo, meter and name events, and serialises
 * everything in memory before the cache is touched. The file name comes from the source name, the
 * applied changes and a hash of path and loop region. A refused cell gives an empty result, while
 * a later failure still gives the cell's own path.
 */
#include "midistack/StackCellDragFile.h"

#include "analysis/harmony/KeyShift.h"
#include "foundation/DragFileFolders.h"
#include "foundation/music/NoteOffPairing.h"
#include "midistack/MidiStackBuilder.h"

namespace
{
constexpr int maxFileNameBytes = 255;

juce::String dragName (const MidiStack::Cell& cell, const KeyShiftParams& keyShift)
{
    // A negative offset brings its own minus sign, so 2 gives " +2oct" and -1 gives " -1oct".
    auto name = juce::File (cell.filePath).getFileNameWithoutExtension();
    if (cell.octaveOffset > 0)
        name << " +" << cell.octaveOffset << "oct";
    else if (cell.octaveOffset < 0)
        name << " " << cell.octaveOffset << "oct";
    if (keyShift.enabled)
        name << " +key";
    if (cell.loopLenBeats > 0.0)
        name << " +loop";
    return name;
}

/** dragName + "_" + hash + ".mid", the stem cut on whole code points so the
    name fits a file system's 255 bytes. */
juce::String dragFileName (juce::String name, std::int32_t hash)
{
    // Only the stem is shortened, so the hash and extension survive. The longest suffix,
    // "_-2147483648.mid", takes 16 bytes and leaves 239 for the stem.
    const auto suffix = "_" + juce::String (hash) + ".mid";
    while (name.isNotEmpty() && name.getNumBytesAsUTF8() + suffix.getNumBytesAsUTF8() > (size_t) maxFileNameBytes)
        name = name.dropLastCharacters (1);
    return name + suffix;
}
} // namespace

juce::File stackDragCacheFolder()
{
    return DragFileFolders::cacheFolder();
}

std::int32_t stackDragKeyHash (const juce::String& key)
{
    // Unsigned arithmetic makes the wrap well defined. "ab" gives 97 x 31 + 98 = 3105.
    std::uint32_t h = 0;
    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
        h = h * 31u + (std::uint32_t) *p;
    return (std::int32_t) h;
}

int stackDragTempoMicroseconds (int bpm)
{
    // Replacing values below 1 first also keeps zero out of the division: 0 and 120 both give
    // 500000, while 3 would give 20000000 and is capped.
    const int tempo = bpm < 1 ? 120 : bpm;
    // Below 4 BPM the value no longer fits the event's three bytes.
    return juce::jlimit (1, 16777215, 60000000 / tempo);
}

StackCellDragFile renderStackCellDragFile (const MidiStack::Cell& cell, const KeyShiftParams& keyShift,
                                           const juce::File& cacheFolder)
{
    const juce::File source (cell.filePath);
    if (cell.state == 0 || cell.filePath.isEmpty() || cell.fileMissing || ! source.existsAsFile())
        return {};

    const StackCellDragFile ownFile { cell.filePath, true };
    const bool hasLoop = cell.loopLenBeats > 0.0;
    if (cell.octaveOffset == 0 && ! keyShift.enabled && ! hasLoop)
        return ownFile;

    int tpq = 0;
    auto events = MidiStackBuilder::loadCellSequenceNative (cell, tpq);
    // An empty sequence is still rendered when there is a loop, because the silent region has a
    // length worth keeping.
    if (tpq < 1 || (events.getNumEvents() == 0 && ! hasLoop))
        return ownFile;

    MidiStackBuilder::transposeOctaves (events, cell.octaveOffset);
    if (keyShift.enabled)
        applyKeyShiftExceptDrums (events, keyShift);

    const auto name = dragName (cell, keyShift);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (stackDragTempoMicroseconds (cell.tempo)).withTimeStamp (0.0));
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4).withTimeStamp (0.0));
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name).withTimeStamp (0.0));
    for (auto* holder : events)
    {
        // Names carried by the source are dropped so that the one added above stays the only name
        // in the track.
        const auto& message = holder->message;
        if (message.isTrackNameEvent() || (message.isMetaEvent() && message.getMetaEventType() == 4))
            continue;
        track.addEvent (message);
    }
    // The explicit end keeps silence after the last note: 4 beats at 480 ticks end at 1920.
    if (hasLoop)
        track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (tpq * cell.loopLenBeats));
    track.sort();
    // addEvent copied the messages without their note-off links, so pairs are made anew once the
    // order is final.
    corvane::matchNoteOffPairs (track);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (tpq);
    midi.addTrack (track);
    juce::MemoryOutputStream bytes;
    if (! midi.writeTo (bytes, 0))
        return ownFile;

    // Loop values always carry four decimals, so a region from 0 to 4 ends the key with
    // "|0.0000|4.0000".
    const auto key = cell.filePath + "|" + juce::String (cell.loopStartBeats, 4) + "|" + juce::String (cell.loopLenBeats, 4);
    const auto target = cacheFolder.getChildFile (dragFileName (name, stackDragKeyHash (key)));
    if (! cacheFolder.createDirectory().wasOk())
        return ownFile;
    DragFileFolders::purgeStaleFiles (cacheFolder, juce::Time::getCurrentTime());
    if (! DragFileFolders::writeDragFile (target, bytes.getData(), bytes.getDataSize()))
        return ownFile;
    return { target.getFullPathName(), true };
}
