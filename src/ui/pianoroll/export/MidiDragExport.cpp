// The drag render request's key and the two places drag files are written.
// The folders and the clean-up rule belong to the foundation, which the
// stack's own drag files share; these forward to it.
#include "ui/pianoroll/export/MidiDragExport.h"

#include "foundation/DragFileFolders.h"

namespace MidiDragExport
{
juce::String drumRequestKey (const DragRenderSpec& spec)
{
    if (! spec.drumRequest.has_value())
        return {};
    const auto& q = *spec.drumRequest;
    return "drum|" + q.contextType + "|" + q.classification + "|" + q.fileStem + "|" + (q.inDrumFolder ? "1" : "0");
}

juce::File getDragCacheFolder()
{
    return DragFileFolders::cacheFolder();
}

void purgeStaleCacheFiles (const juce::File& folder, juce::Time now)
{
    DragFileFolders::purgeStaleFiles (folder, now);
}

juce::File makeTempDragFolder (bool dashed)
{
    return DragFileFolders::makePerDragFolder (dashed);
}
} // namespace MidiDragExport
