// PLACEHOLDER of the contract branch: the export share replaces this file.
#include "ui/pianoroll/export/MidiDragExport.h"

namespace MidiDragExport
{
juce::String drumRequestKey (const DragRenderSpec&) { return {}; }
juce::File getDragCacheFolder() { return {}; }
void purgeStaleCacheFiles (const juce::File&, juce::Time) {}
juce::File makeTempDragFolder (bool) { return {}; }
juce::String renderTransformedFile (const DragRenderSpec& spec) { return spec.sourcePath; }
juce::String prepareDrumChannelFile (const juce::String& path, const DragRenderSpec&) { return path; }
juce::String prepareDragFile (const DragRenderSpec& spec) { return prepareDrumChannelFile (renderTransformedFile (spec), spec); }
juce::File writeLoopFilteredFile (const juce::String&, double, double, std::optional<double>, const juce::String&) { return {}; }
juce::File writeEventsDragFile (const std::vector<DragNote>&, int, double, const juce::String&) { return {}; }
} // namespace MidiDragExport
