#pragma once

// Byte forms of the similarity data's float lists, as the library keeps them
// in BLOB columns.
//
//   f32 blob:         value i at offset 4*i, IEEE 754 single precision,
//                     little-endian; exactly 4*n bytes, no header. The empty
//                     list is the empty blob. (galaxy_vectors.vector, and the
//                     rhythm onsets of fingerprint rows with rhythm_codec 0.)
//   zlib rhythm blob: a complete zlib stream (level 6, 32 KiB window, memory
//                     level 8, default strategy, so it starts 78 9C) whose
//                     content is the f32 blob. The empty list is the empty
//                     blob, never an empty stream. (rhythm_codec 1.)
//
// A corrupt blob decodes to an empty list plus one log line; callers treat an
// empty list as absent data. Stateless; any thread.
//
// A rhythm blob is inflated only as far as the list its row can hold: the
// rhythm is the gaps between the melody's onsets, so a row never holds more
// rhythm values than melody intervals, and a stream that inflates past that
// (64 KiB can inflate to 64 MiB) is corrupt and stops there.

#include <juce_core/juce_core.h>

#include <vector>

struct GalaxyBlobCodec
{
    static std::vector<juce::uint8> encodeFloats (const std::vector<float>& values);
    static std::vector<float> decodeFloats (const void* data, size_t numBytes);

    static std::vector<juce::uint8> encodeRhythm (const std::vector<float>& values);
    /** At most maxValues values: a stream that holds more is corrupt. */
    static std::vector<float> decodeRhythm (const void* data, size_t numBytes, size_t maxValues);
};
