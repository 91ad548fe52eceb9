#pragma once

// A scanned record's every value as text, so that two records compare whole
// and a difference names its field.

#include "library/database/ScannedFileRecord.h"

#include <string>
#include <vector>

namespace corvane::test
{
/** Texts are compared as their bytes; a vector counts only with withVector. */
inline std::vector<std::string> recordValues (const ScannedFileRecord& r, bool withVector)
{
    const auto bytes = [] (const juce::String& text) { return std::string (text.toRawUTF8()); };
    const auto list = [] (const auto& values) {
        std::string out;
        for (const auto v : values)
            out += juce::String ((double) v, 9).toStdString() + ",";
        return out;
    };
    const auto& f = r.fingerprint;
    const auto& v = r.galaxyVector;
    return { "name " + bytes (r.fileName), "path " + bytes (r.filePath), "relative " + bytes (r.relativePath),
             "key " + bytes (r.key), "folder " + std::to_string (r.watchedFolderId),
             "duration " + juce::String (r.duration, 17).toStdString(), "tempo " + std::to_string (r.tempo),
             "notes " + std::to_string (r.noteCount), "tracks " + std::to_string (r.trackCount),
             "size " + std::to_string (r.fileSize), "modified " + std::to_string (r.lastModified),
             "time signature " + bytes (r.timeSignature), "classification " + bytes (r.midiClassification),
             "instruments " + bytes (r.instrumentsData), "genre " + bytes (r.genre) + "/" + bytes (r.genreSource),
             "key unsure " + std::to_string (r.keyUnsure) + "/" + bytes (r.keySource) + "/" + bytes (r.classificationSource),
             "fingerprint " + std::to_string (f.version) + " " + list (f.melodyIntervals) + " " + list (f.rhythmOnsets)
                 + " " + list (f.chordDegrees) + " " + std::to_string (f.chordCount) + " "
                 + std::to_string (f.articulationScore),
             "vector " + std::to_string (withVector) + " " + std::to_string (v.version) + " "
                 + (withVector ? list (v.vector) : std::string()) + " " + juce::String (v.snippetOffset, 9).toStdString()
                 + " " + std::to_string (v.quality) };
}
} // namespace corvane::test
