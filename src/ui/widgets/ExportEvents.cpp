/*
 * Records one activity event for each reported MIDI export, whether dragged or in bulk. Both
 * public functions go through one helper and differ only in the event name and detail text.
 */
#include "ui/widgets/ExportEvents.h"

#include "foundation/CorvaneActivity.h"

namespace
{
void recordExport (const char* name, const char* detail, const juce::String& surface, int count)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Browse;
    event.name = name;
    event.detail = detail;
    // Keys and values correspond by position, so both lists must keep the same order.
    event.keys = { "surface", "count" };
    event.values = { surface, juce::String (count) };
    CorvaneActivity::record (event);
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
