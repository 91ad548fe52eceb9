#pragma once

// A scanned record's every value as text, so that two records compare whole
// and a difference names its field.

#include "library/database/ScannedFileRecord.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace corvane::test
{
/** Texts are compared as their bytes; a vector counts only with withVector. */
inline std::vector<std::string> recordValues (const ScannedFileRecord& r, bool withVector)
{
    const auto bytes = [] (const juce::String& text) { return std::string (text.toRawUTF8()); };
    // Numbers as their bits: a value read back must be the same to the last one.
    const auto bits = [] (auto value) {
        std::conditional_t<sizeof (value) == 8, std::uint64_t, std::uint32_t> pattern;
        std::memcpy (&pattern, &value, sizeof (pattern));
        return juce::String::toHexString ((juce::int64) pattern).toStdString();
    };
    const auto list = [&bits] (const auto& values) {
        std::string out;
        for (const auto v : values)
        {
            if constexpr (std::is_floating_point_v<std::decay_t<decltype (v)>>)
                out += bits (v) + ",";
            else
                out += std::to_string ((int) v) + ",";
        }
        return out;
    };
    const auto& f = r.fingerprint;
    const auto& v = r.galaxyVector;
    return { "name " + bytes (r.fileName), "path " + bytes (r.filePath), "relative " + bytes (r.relativePath),
             "key " + bytes (r.key), "folder " + std::to_string (r.watchedFolderId),
             "duration " + bits (r.duration), "tempo " + std::to_string (r.tempo),
             "notes " + std::to_string (r.noteCount), "tracks " + std::to_string (r.trackCount),
             "size " + std::to_string (r.fileSize), "modified " + std::to_string (r.lastModified),
             "time signature " + bytes (r.timeSignature), "classification " + bytes (r.midiClassification),
             "instruments " + bytes (r.instrumentsData), "genre " + bytes (r.genre) + "/" + bytes (r.genreSource),
             "key unsure " + std::to_string (r.keyUnsure) + "/" + bytes (r.keySource) + "/" + bytes (r.classificationSource),
             "fingerprint " + std::to_string (f.version) + " " + list (f.melodyIntervals) + " " + list (f.rhythmOnsets)
                 + " " + list (f.chordDegrees) + " " + std::to_string (f.chordCount) + " "
                 + std::to_string (f.articulationScore),
             "vector " + std::to_string (withVector) + " " + std::to_string (v.version) + " "
                 + (withVector ? list (v.vector) : std::string()) + " " + bits (v.snippetOffset)
                 + " " + std::to_string (v.quality) };
}
} // namespace corvane::test
