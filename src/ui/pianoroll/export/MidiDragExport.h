#pragma once

// The temporary Standard MIDI Files that leave the window when the user drags
// a file, a transformed preview, a marked range or a note list into another
// program, and that the folder export copies. What reaches the other program
// is what the user hears: the live transforms, the octave and semitone shift,
// the drum channel and the marked range are rendered into the file.
//
// Two places hold these files:
//   - the drag cache, $XDG_CACHE_HOME/Corvane/DragCache: renders named after
//     their source, so a repeated drag of an unchanged file reuses its render;
//   - the per-drag folders below a per-user 0700 root: range and note-list
//     files, one fresh folder per drag, so names never collide.
//
// Every operation reads its source, writes at most one new file and returns
// the new file, the unchanged source or an empty result; none throws and none
// shows a message. Callers fall back to the source file. Stateless apart from
// the files; any thread (the detail roll prepares its drag file on a worker).

#include "analysis/transform/TransformChain.h"
#include "foundation/music/AuditionInstrument.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace MidiDragExport
{
/** What to render for one drag of a file. */
struct DragRenderSpec
{
    juce::String sourcePath;
    juce::int64 dbId = -1;                   // -1: not a library file
    TransformChain transforms;
    bool transformsActive = false;           // transforms.isActive()
    double tempoBpm = 120.0;                 // <= 0 is written as 120
    std::int32_t timeSigNumerator = 4;       // written when the file has none
    std::int32_t timeSigDenominator = 4;
    juce::String outputName;                 // base name of the render and its track name
    std::optional<AuditionInstrumentQuery> drumRequest; // only while "Drum files on channel 10" is on
};

/** Empty without a drum request, else "drum|context|classification|stem|1/0". */
juce::String drumRequestKey (const DragRenderSpec& spec);

/** $XDG_CACHE_HOME/Corvane/DragCache (not created here). */
juce::File getDragCacheFolder();

/** Deletes the "*.mid" files directly in `folder` written more than an hour
    before `now`, except those this process handed out (see the .cpp). */
void purgeStaleCacheFiles (const juce::File& folder, juce::Time now = juce::Time::getCurrentTime());

/** A new, empty folder for one drag below the per-user drag root; an
    invalid File when it cannot be made. dashed selects the UUID's text form
    (8-4-4-4-12 or 32 digits). */
juce::File makeTempDragFolder (bool dashed = true);

/** The source path when the chain is inactive (nothing read or written) or
    its notes come out as they went in (nothing written); else the render in
    the drag cache; empty when nothing could be written. */
juce::String renderTransformedFile (const DragRenderSpec& spec);

/** As above, with the render written into `cacheFolder` instead of the
    drag cache (the browser's shifted copies and the tests name their own). */
juce::String renderTransformedFile (const DragRenderSpec& spec, const juce::File& cacheFolder);

/** A channel-10 copy of a single-channel drum file when the request's drum
    question asks for it; else `path` unchanged. */
juce::String prepareDrumChannelFile (const juce::String& path, const DragRenderSpec& spec);

/** prepareDrumChannelFile (renderTransformedFile (spec), spec). */
juce::String prepareDragFile (const DragRenderSpec& spec);

/** The range [startFraction, endFraction) of the file, chased so that it
    plays on its own, in a fresh per-drag folder; `lengthBeats` is the file's
    length in quarter notes when known; `name` (no extension) may be empty
    (then "<stem>_loop"). An invalid File on any failure. */
juce::File writeLoopFilteredFile (const juce::String& sourcePath, double startFraction, double endFraction,
                                  std::optional<double> lengthBeats, const juce::String& name);

/** One note of a note list. */
struct DragNote
{
    std::int32_t pitch = 60;
    std::int32_t startTick = 0;
    std::int32_t lengthTicks = 0;
    std::uint8_t velocity = 100;
    std::int32_t channel = 0; // 0-based
};

/** The notes as a format-0 file starting at tick 0, in a fresh per-drag
    folder, named `name` reduced to one legal file name. An invalid File on
    any failure or when nothing usable is left of the name. */
juce::File writeEventsDragFile (const std::vector<DragNote>& notes, int ticksPerQuarter, double bpm,
                                const juce::String& name);
} // namespace MidiDragExport
