#pragma once

// Files written for a drag out of the window. The loop-cut copy of a file
// (only the marked range, as heard) comes with the detail piano roll's drag
// export; until then writeLoopFilteredFile writes nothing and returns an
// empty file, and callers drag the whole file.

#include <juce_core/juce_core.h>

#include <optional>

namespace MidiDragExport
{
/** A file holding the range [startFraction, endFraction] of `path`, where the
    fractions are of lengthBeats (the drawn length, when known). Empty when it
    could not be written. */
juce::File writeLoopFilteredFile (const juce::String& path, double startFraction, double endFraction,
                                  std::optional<double> lengthBeats, const juce::String& nameSuffix);
} // namespace MidiDragExport
