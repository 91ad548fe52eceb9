/*
 * Supplies the steps that the drag file writers share: hashing a source path for a cache name,
 * preparing the cache folder, saving finished MIDI data and building opening meta events. Nothing
 * is kept between calls.
 */
#include "ui/pianoroll/export/DragFileWriting.h"

#include "foundation/DragFileFolders.h"
#include "ui/pianoroll/export/MidiDragExport.h"

namespace MidiDragExport::detail
{
juce::String pathHash (const juce::String& path)
{
    // Unsigned arithmetic wraps on long paths, where signed overflow would be undefined. "ab"
    // gives 97 x 31 + 98 = 3105.
    juce::uint32 hash = 0;
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        hash = hash * 31u + (juce::uint32) p.getAndAdvance();
    return juce::String ((juce::int32) hash);
}

juce::File prepareCacheFolder (const juce::File& folder)
{
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return {};
    purgeStaleCacheFiles (folder);
    return folder;
}

bool writeMidiFile (const juce::MidiFile& midi, int format, const juce::File& target)
{
    // Serialised in memory first, so a failed conversion returns before the target is touched.
    juce::MemoryOutputStream bytes (16384);
    if (! midi.writeTo (bytes, format))
        return false;
    return DragFileFolders::writeDragFile (target, bytes.getData(), bytes.getDataSize());
}

juce::MidiMessage tempoEvent (double bpm)
{
    // 120 bpm gives 60000000 / 120 = 500000 microseconds per quarter note.
    const double tempo = bpm > 0.0 ? bpm : 120.0;
    // Clamped before the conversion: a tiny tempo gives more microseconds
    // than an int holds.
    const double microseconds = juce::jlimit (1.0, (double) 0xffffff, 60000000.0 / tempo);
    return juce::MidiMessage::tempoMetaEvent ((int) microseconds).withTimeStamp (0.0);
}

juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
{
    // JUCE writes the smallest exponent e with 2^e >= denominator.
    return juce::MidiMessage::timeSignatureMetaEvent (juce::jlimit (1, 255, numerator), juce::jmax (1, denominator))
        .withTimeStamp (0.0);
}
} // namespace MidiDragExport::detail
