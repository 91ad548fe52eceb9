/*
 * Puts a slot's buffers and its audio-side copy into the empty state together.
 */
#include "midistack/ClipSlot.h"

ClipSlot::ClipSlot()
    : buffers (RowSnapshot::empty()),
      copy (RowSnapshot::empty())
{
}

void ClipSlot::reset() noexcept
{
    buffers.reset (RowSnapshot::empty());
    copy = RowSnapshot::empty();
}
