#pragma once

// The Galaxy feature vector: 58 numbers between 0 and 1 that place a file on
// the library's similarity map.
//
// Rows 0-23 and 28 come from the file's fingerprint, 24-33 from its library
// record (GalaxyFileInfo), and 34-57 from a fresh read of the file with times
// in seconds (pitch classes, tempo, timing, note lengths, monophony, drums,
// pitch variety and motion). The file read also finds the snippet offset,
// where the busiest 1.5 s of the file begin.
//
//     auto features = buildGalaxyVector (file, fingerprint, info);
//     if (features.status < 0) ...   // rows 34-57 are 0; 0-33 still valid
//
// Pure computation over the caller's data and a file opened for reading; the
// scanner calls it from several worker threads at once.

#include "analysis/similarity/MidiFingerprint.h"
#include "foundation/StopCheck.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t galaxyVectorSize = 58;

/** Row of the drums flag: 1 for a drum file. */
inline constexpr std::size_t galaxyDrumsRow = 30;

/** What the scanner knows of the file from its library record. */
struct GalaxyFileInfo
{
    std::int32_t tempo = 0;         // BPM as the library records it
    std::int32_t noteTotal = 0;     // note-ons, from the file summary
    std::int32_t trackTotal = 0;
    double lengthBars = 0.0;
    juce::String classification;    // role words joined with ";"
    bool inDrumFolder = false;
};

struct GalaxyFeatures
{
    std::array<float, galaxyVectorSize> values {};
    float snippetOffsetSeconds = 0.0f;
    std::int32_t status = 0;        // 1 read, -1 unopenable or unparsable, 0 built without the file
};

/** Rows 0-33 from the fingerprint and info, then the file's own rows. A file
    that cannot be opened logs "Galaxy cannot open file: <full path>"; one
    that cannot be parsed (or is larger than the salvage limit) gives status
    -1 without a line. The read of the file asks `shouldStop` between tracks
    and every few thousand events and, when it says so, gives up with
    status -1. */
GalaxyFeatures buildGalaxyVector (const juce::File& file, const MidiFingerprint& fingerprint, const GalaxyFileInfo& info,
                                  const corvane::StopCheck& shouldStop = {});

/** The same features from a file the caller has already read as
    buildGalaxyVector reads it (parsed whole, note-offs matched) and
    converted to seconds, so a file just parsed is not read a second time.
    status is 1. */
GalaxyFeatures buildGalaxyVectorFromParsedFile (const juce::MidiFile& fileInSeconds, const MidiFingerprint& fingerprint,
                                                const GalaxyFileInfo& info);

/** Rows 0-33 only; the rest, the snippet offset and status are 0. */
GalaxyFeatures buildGalaxyVectorFromFingerprint (const MidiFingerprint& fingerprint, const GalaxyFileInfo& info);
