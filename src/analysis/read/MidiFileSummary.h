#pragma once

// The facts the library stores for every file besides key and roles: tempo,
// note and track counts, time signature and length in bars.
//
// The scanner reads the file's timing while its times are still ticks
// (findLibraryTiming), takes the tempo from the file name (bpmFromFileName)
// or else from that timing, detects the key, converts the file's times to
// seconds and then calls computeFileSummary with that tempo, key and timing.
// All functions are pure and cannot fail; they fall back to their defaults.
//
// Many files open with a count-in or a set-up bar in a tempo or metre of its
// own, so the library lists the tempo and the metre that hold for the longest
// stretch of the file's notes, not the first ones. Playback reads the file's
// own tempo map and uses nothing here.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct MidiFileSummary
{
    std::int32_t noteCount = 0;          // note-ons with velocity above 0, all tracks
    std::int32_t trackCount = 0;         // distinct (track, channel) pairs holding such note-ons
    double bars = 0.0;                   // a whole number
    std::int32_t bpm = 120;              // the caller's tempo
    std::int32_t timeSigNumerator = 4;   // see computeFileSummary
    std::int32_t timeSigDenominator = 4;
    juce::String key;                    // the caller's key text
};

/** The tempo and metre a file is listed with, read from its times in ticks.

    Stretches are measured in ticks from the file's first note-on to its last
    note event; a value's stretches add up, and on equal totals the value that
    comes into force first wins. The first tempo and the first metre hold from
    the start of the file; of several events at one time the first in track
    order holds. A file whose notes span no time keeps the first event found
    in track order, as bpmFromMidi and the first time signature do; so does,
    by every rule, a file with one tempo and one metre. */
struct LibraryTiming
{
    std::int32_t bpm = 120;               // whole BPM in 40..220, as bpmFromMidi reads an event
    std::int32_t timeSigNumerator = 4;    // 4/4 without a usable time-signature event
    std::int32_t timeSigDenominator = 4;
    /** Length in bars along the file's metre map, counted in quarter notes
        from time 0 to its last channel event, before rounding; below 0 for a
        file with one tempo and one metre, or in SMPTE time, whose bars come
        from the tempo and its length in seconds. A tempo event of 0
        microseconds per quarter note stops the file's clock, so a file
        holding one has its bars counted along the metre map whatever else
        it holds. */
    double barsAlongMetreMap = -1.0;
    /** The exact tempo behind `bpm` when the file keeps one tempo throughout
        (`bpm` is that tempo cut to whole BPM and held to 40..220); 0 when the
        tempo changes. Bars are counted with it, so 128.985 BPM is not read
        as 128 over the length of a long file. */
    double exactBpm = 0.0;
    /** True when the file counts its time in ticks per quarter note: its own
        tempo then decides how long a bar lasts in its seconds, whatever
        tempo its name or the library lists. */
    bool timeInTicks = false;
};

inline constexpr std::int32_t minFileBpm = 40;
inline constexpr std::int32_t maxFileBpm = 220;

/** A tempo written in a file name, 40..220, or 0 when the name holds none:
    digits before "bpm" ("124bpm", "124 BPM"), or digits before the key
    ("Chill 90 C#m.mid"). */
std::int32_t bpmFromFileName (const juce::String& fileName);

/** The first tempo event's tempo (tracks in order), truncated and clamped to
    40..220; 120 when the file has no usable tempo event. */
std::int32_t bpmFromMidi (const juce::MidiFile& file);

/** The tempo and metre the library lists for a file whose timestamps are
    still ticks, and its length along its metre map. */
LibraryTiming findLibraryTiming (const juce::MidiFile& fileInTicks);

/** The length in bars of a file whose timestamps are still ticks: the
    quarter notes from time 0 to `endTick`, each stretch divided by the bar
    length of the metre then in force (the first from the start, 4/4 without
    one). Bars lie along the file's beats, so no tempo of the file, however
    it changes, moves them; the library's bar count of a file that changes
    tempo or metre is this one. Below 0 for a file in SMPTE time, which has
    no beats of its own. */
double barsAlongMetres (const juce::MidiFile& fileInTicks, double endTick);

/** Summary of a file whose timestamps are in seconds, with the time signature
    of its first time-signature event (tracks in order) and bars from `bpm`
    and the time of its last channel event. */
MidiFileSummary computeFileSummary (const juce::MidiFile& fileInSeconds, std::int32_t bpm, const juce::String& key);

/** The summary the library stores: as above, with the time signature of
    `timing` (findLibraryTiming of the same file before its times became
    seconds) and, for a file that changes tempo or metre, the bars along its
    metre map. A file in ticks has its bars measured with its own tempo, so
    a name stating another tempo ("Song_60BPM" rewritten to 90) changes the
    listed tempo but not the length in bars. */
MidiFileSummary computeFileSummary (const juce::MidiFile& fileInSeconds, std::int32_t bpm, const juce::String& key,
                                    const LibraryTiming& timing);
