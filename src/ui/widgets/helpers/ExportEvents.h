#pragma once

// Activity events for MIDI files that leave the window, by drag or by bulk
// export. The surface names where it happened ("card", "table", "split", ...).
// Any thread (the activity log is thread-safe).

#include <juce_core/juce_core.h>

/** Records "file.export.drag" (Browse) with surface and count. */
void recordDragExportEvent (const juce::String& surface, int count);

/** Records "file.export.bulk" (Browse) with surface and count. */
void recordBulkExportEvent (const juce::String& surface, int count);
