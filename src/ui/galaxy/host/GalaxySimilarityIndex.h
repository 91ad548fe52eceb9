#pragma once

// "Find Similar in Galaxy": the library files whose Galaxy feature vectors
// lie nearest to one file's vector, for the renderer's similar highlight.
//
// GalaxySimilarityIndex holds every stored vector as an immutable list in
// ascending file-id order, built on first use from what the processor's
// getAllGalaxyVectors reads. Searches share it through a shared pointer, so
// dropping or rebuilding it never disturbs a search that runs. The window
// owns one and calls invalidate() whenever a new layout has loaded (every
// load result, empty ones included): vectors written since the last build
// then reach the next search instead of staying "not found" for the life of
// the window.
//
// The index lives on the message thread; the search job on the load pool
// reads only the shared list and its own copy of the source vector.
//
//     auto job = prepareGalaxySimilaritySearch (index, fileId, [&] { return processor.getAllGalaxyVectors(); },
//                                               destroyedFlag);
//     if (job) pool: if (auto ids = runGalaxySimilaritySearch (*job)) post (fileId, *ids);
//     message: if shown: renderer.setSimilarHighlight (fileId, ids); logGalaxySimilarityHighlight (ids.size(), fileId);

#include "analysis/similarity/NearestFiles.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

/** (file id, vector) pairs as the library reads them. */
using GalaxyVectorRows = std::vector<std::pair<juce::int64, std::vector<float>>>;
using GalaxySimilarityCandidates = std::vector<NearestFileCandidate>;

/** The neighbours a search asks for. */
inline constexpr int galaxySimilarNeighbourCount = 20;

class GalaxySimilarityIndex
{
public:
    using ReadVectors = std::function<GalaxyVectorRows()>;

    /** The index, built from readVectors when there is none: null when it
        reads no vector ("[Galaxy] Similarity: no vectors, cannot find
        similar"; the next call reads again), else "[Galaxy] Similarity index
        built: N vectors" once per build. */
    std::shared_ptr<const GalaxySimilarityCandidates> getOrBuild (const ReadVectors& readVectors);

    /** Drops the index; the next request builds it again. Searches already
        running keep the list they hold. */
    void invalidate() noexcept { candidates.reset(); }

    bool isBuilt() const noexcept { return candidates != nullptr; }

private:
    std::shared_ptr<const GalaxySimilarityCandidates> candidates;
};

/** The candidates in ascending file-id order (the library's order; a file
    listed twice keeps its first vector). */
GalaxySimilarityCandidates makeGalaxySimilarityCandidates (GalaxyVectorRows rows);

/** The stored vector of the file, or none. */
std::optional<std::vector<float>> findGalaxySourceVector (const GalaxySimilarityCandidates& candidates,
                                                          juce::int64 fileId);

struct GalaxySimilarityJob
{
    std::shared_ptr<const GalaxySimilarityCandidates> index;
    juce::int64 sourceId = 0;
    std::vector<float> sourceVector;
    std::shared_ptr<const std::atomic<bool>> destroyed;   // may be null
};

/** The request (message thread): the index (built when needed) and the
    file's vector for a search job; none, logged, when there is no vector at
    all ("... no vectors ...") or none for the file ("[Galaxy] Similarity:
    source vector not found for id F"), or when the window is destroyed. */
std::optional<GalaxySimilarityJob> prepareGalaxySimilaritySearch (GalaxySimilarityIndex& index, juce::int64 fileId,
                                                                  const GalaxySimilarityIndex::ReadVectors& readVectors,
                                                                  std::shared_ptr<const std::atomic<bool>> destroyed);

/** The search job (load pool): the ids of the 20 nearest files by the
    weighted Manhattan distance of findNearestByFeatureVector, the source
    left out. None when the window is destroyed. A source vector that does
    not hold 58 values finds nothing. */
std::optional<std::set<juce::int64>> runGalaxySimilaritySearch (const GalaxySimilarityJob& job);

/** "[Galaxy] Similarity highlight: N neighbors for fileId F", written once
    the window has handed the set to the renderer (also when that switched
    the highlight off). */
void logGalaxySimilarityHighlight (size_t neighbourCount, juce::int64 fileId);
