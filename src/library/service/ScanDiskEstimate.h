#pragma once

// How much disk a scan may need, so that a scan refuses to start rather than
// fill the volume that holds the library.

#include <juce_core/juce_core.h>

/** Below this many free bytes (1 GiB) no scan starts; 0 free means unknown
    and passes. */
inline constexpr juce::int64 scanHardFloorBytes = 1'073'741'824;

/** Bytes a scan may add: 900 per new row, 2048 per changed or deleted row,
    500 per Galaxy row when the layout may be recomputed (no rows yet, or the
    new files exceed 5 % of them), a quarter of the new-row bytes for the
    indexes, and 256 MiB of headroom for the WAL and a checkpoint. Negative
    inputs count as 0; the sum saturates at the largest int64. */
juce::int64 estimateScanDiskNeed (juce::int64 adds, juce::int64 updates, juce::int64 deletes, juce::int64 galaxyRows);
