#pragma once

// The audition clip file: one AuditionClip carried from the Radude to a
// Receiver in another process. Files live in the "runtime" folder of the data
// root and are named "audition-follow-" + the command generation in
// lower-case hexadecimal + ".cvac"; generations only grow, so a name is never
// rewritten while a Receiver may read it.
//
// Layout, little-endian throughout, f64 = IEEE 754 binary64:
//
//   offset size  field
//   0      4     magic "cAvC" (these four bytes in this order)
//   4      4     u32 format version, 1
//   8      8     f64 lengthBeats      reader: finite and > 0
//   16     8     f64 startFraction    reader: finite, then clamped to 0..1
//   24     8     i64 dbId             any value
//   32     4     u32 eventCount       reader: 1..1,000,000
//   36     ...   eventCount records: f64 time (finite, >= 0), u8 size n
//                (1..3), n message bytes, status byte first
//
// Bytes after the last record are ignored; there is no checksum. Messages
// longer than 3 bytes are neither counted nor written. The launch, loop and
// speed of a clip travel in the registry command, not in the file.

#include "audition/AuditionClip.h"

#include <memory>

namespace AuditionClipFileFormat
{
constexpr juce::uint32 version = 1;
constexpr int headerBytes = 36;
constexpr juce::int64 maxFileBytes = 67108864;   // 64 MiB
constexpr juce::uint32 maxEvents = 1000000;
} // namespace AuditionClipFileFormat

/** "audition-follow-ff.cvac" for generation 255. */
juce::String auditionClipFileName (juce::uint64 generation);

/** The clip as a whole file (AuditionClip::writeToFile). */
bool writeAuditionClipFile (const AuditionClip& clip, const juce::File& file);

/** The clip in `file`, or none when any check above fails. Logs nothing. */
std::unique_ptr<AuditionClip> readAuditionClipFile (const juce::File& file);
