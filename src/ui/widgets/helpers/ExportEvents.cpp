/*
 * Records both kinds of MIDI export through one helper, so they share a category and the same two
 * keys.
 */
#include "ui/widgets/helpers/ExportEvents.h"

#include "foundation/CorvaneActivity.h"

namespace
{
void recordExport (const char* name, const char* detail, const juce::String& surface, int count)
{
    // Keys and values pair up by position, so both lists must keep the same order.
    CorvaneActivity::record (CorvaneActivity::Category::Browse, name, detail, { "surface", "count" },
                             { surface, juce::String (count) });
}
} // namespace

void recordDragExportEvent (const juce::String& surface, int count)
{
    recordExport ("file.export.drag", "Dragged MIDI export", surface, count);
}

void recordBulkExportEvent (const juce::String& surface, int count)
{
    recordExport ("file.export.bulk", "Bulk exported MIDI files", surface, count);
}
