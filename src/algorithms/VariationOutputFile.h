#pragma once

// The first and last steps every rule-based generator shares: read the source
// file, and write a variant's MIDI file under the name makeVariationOutputPath
// picked and fill in the result.
//
// The name was picked by testing for existence without reserving it, and
// when every numbered name is taken it is an existing file; such a variant
// fails rather than overwriting or appending to a file it does not own.

#include "algorithms/VariationResult.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

struct VariationOutputFile
{
    /** Reads the source with recovery (note-offs matched); on failure sets
        the result's error ("Failed to open source file" or "Failed to parse
        MIDI file") and returns false. */
    static bool readSource (const juce::File& sourceFile, juce::MidiFile& source, VariationResult& result);

    /** The latest tick a generator takes from a source. The generators hold
        ticks as ints and add, scale and stretch them (up to four times, plus
        lengths and bars), so a source must leave them room: a note past tick
        2^31, which a MIDI file can carry, would overflow. At 480 ticks per
        quarter note this is some 150 hours at 60 BPM. */
    static constexpr double latestSourceTick = 268435456.0;   // 2^28

    /** False, with the result's error "Source events lie past tick 268435456",
        when an event of the loaded source lies past latestSourceTick or is
        not a finite time. */
    static bool checkSourceTimes (const juce::MidiFile& source, VariationResult& result);
    /** The same test, true when every event time is within range. */
    static bool sourceTimesFit (const juce::MidiFile& source);
    static juce::String sourceTimesError();

    /** Writes `midi` as a file of `midiFileType` (1 unless given) to
        `target`; on success sets the result's path and success, else its
        error ("Failed to create output file", "Failed to write MIDI file" or
        "Output file already exists: " + name) and leaves the path empty.
        Returns result.success. */
    static bool write (const juce::MidiFile& midi, const juce::File& target, VariationResult& result,
                       int midiFileType = 1);

    /** An empty MIDI file with the time format (ticks per quarter, or the
        time-code format) of `source`. */
    static juce::MidiFile withTimeFormatOf (const juce::MidiFile& source);

    /** What a generator that rewrites a file track by track makes of one
        track with events: (track, track index, the source's time format). */
    using TrackRewrite = std::function<juce::MidiMessageSequence (const juce::MidiMessageSequence&, int, int)>;

    /** One variant of such a generator: reads the source, keeps a track
        without events as an empty one, rewrites every other and writes the
        file under the name pickTarget gives once all tracks are done. The
        result carries `label`. An exception on the way becomes the result's
        error ("Exception: " and its text), logged as logName + " error: "
        and the error when logName is not empty. */
    static VariationResult rewriteTracks (const juce::File& sourceFile, const juce::String& label,
                                          const TrackRewrite& rewrite, const std::function<juce::File()>& pickTarget,
                                          const juce::String& logName = {});
};
