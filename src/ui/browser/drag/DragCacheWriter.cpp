#include "ui/browser/drag/DragCacheWriter.h"

#include "analysis/read/MidiFileTempo.h"

namespace
{
int clampedShift (const DragCacheRequest& request)
{
    return juce::jlimit (-11, 11, request.semitoneShift) + juce::jlimit (-4, 4, request.octaveShift) * 12;
}

double firstTempoOf (const juce::String& path)
{
    return readFirstTempoBpm (juce::File (path)).value_or (120.0);
}
} // namespace

juce::String dragCacheSuffix (int shift)
{
    const int octaves = shift / 12;
    const int rest = shift % 12;
    juce::String suffix;
    if (octaves >= 1)
        suffix << " +" << octaves << " octave" << (octaves > 1 ? "s" : "");
    else if (octaves <= -1)
        suffix << " " << octaves << " octave" << (octaves < -1 ? "s" : "");
    if (rest >= 1)
        suffix << " +" << rest << " st";
    else if (rest <= -1)
        suffix << " " << rest << " st";
    return suffix;
}

MidiDragExport::DragRenderSpec dragCacheRenderSpec (const DragCacheRequest& request)
{
    const int shift = clampedShift (request);
    MidiDragExport::DragRenderSpec spec;
    spec.sourcePath = request.sourcePath;
    spec.transforms.semitones = shift;
    spec.transformsActive = spec.transforms.isActive();
    // File names on Linux are split at "/" only.
    const auto name = request.sourcePath.fromLastOccurrenceOf ("/", false, false);
    const auto stem = name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
    spec.outputName = stem + dragCacheSuffix (shift);
    // The render sets the file to the requested tempo; a shifted copy must
    // keep the source's own tempo map.
    spec.tempoBpm = firstTempoOf (request.sourcePath);
    return spec;
}

juce::String writeDragCacheFile (const DragCacheRequest& request, const juce::File& cacheFolder)
{
    if (clampedShift (request) == 0 || request.sourcePath.isEmpty() || ! juce::File (request.sourcePath).existsAsFile())
        return {};
    const auto path = MidiDragExport::renderTransformedFile (dragCacheRenderSpec (request), cacheFolder);
    // An inactive chain would hand back the source: not a copy.
    return path == request.sourcePath ? juce::String() : path;
}
