/*
 * Caches every file's feature vector in one list sorted by file id and answers which files lie
 * nearest to a given one. prepareGalaxySimilaritySearch fetches or builds the list, looks the
 * source file up by binary search and packs both into a job; runGalaxySimilaritySearch needs only
 * that job. The finished list is const and shared, so a job can go on reading it after the index
 * has dropped it.
 */
#include "GalaxySimilarityIndex.h"

#include <algorithm>

namespace
{
// std::lower_bound passes the list element first and the sought id second, hence the two different
// parameter types.
bool candidateIdBelow (const NearestFileCandidate& candidate, juce::int64 fileId) noexcept
{
    return candidate.fileId < fileId;
}
} // namespace

GalaxySimilarityCandidates makeGalaxySimilarityCandidates (GalaxyVectorRows rows)
{
    GalaxySimilarityCandidates candidates;
    candidates.reserve (rows.size());
    // The loop variable is a non-const reference so that each vector is moved out of rows, not
    // copied.
    for (auto& row : rows)
        candidates.push_back ({ row.first, std::move (row.second) });
    // The library reads in id order already; the sort keeps the lookup's
    // binary search right for any other source.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const NearestFileCandidate& a, const NearestFileCandidate& b) { return a.fileId < b.fileId; });
    return candidates;
}

std::shared_ptr<const GalaxySimilarityCandidates> GalaxySimilarityIndex::getOrBuild (const ReadVectors& readVectors)
{
    if (candidates != nullptr)
        return candidates;

    auto rows = readVectors ? readVectors() : GalaxyVectorRows();
    // An empty read leaves candidates null, so it is not remembered as a built index.
    if (rows.empty())
    {
        juce::Logger::writeToLog ("[Galaxy] Similarity: no vectors, cannot find similar");
        return nullptr;
    }
    candidates = std::make_shared<const GalaxySimilarityCandidates> (makeGalaxySimilarityCandidates (std::move (rows)));
    juce::Logger::writeToLog ("[Galaxy] Similarity index built: " + juce::String ((int) candidates->size()) + " vectors");
    return candidates;
}

std::optional<std::vector<float>> findGalaxySourceVector (const GalaxySimilarityCandidates& candidates,
                                                          juce::int64 fileId)
{
    // lower_bound gives the first entry whose id is not below fileId, which need not be a match:
    // with ids 3, 7 and 9, a search for 8 lands on 9 and the id check turns that into no vector.
    const auto it = std::lower_bound (candidates.begin(), candidates.end(), fileId, candidateIdBelow);
    if (it == candidates.end() || it->fileId != fileId)
        return std::nullopt;
    return it->values;
}

std::optional<GalaxySimilarityJob> prepareGalaxySimilaritySearch (GalaxySimilarityIndex& index, juce::int64 fileId,
                                                                  const GalaxySimilarityIndex::ReadVectors& readVectors,
                                                                  std::shared_ptr<const std::atomic<bool>> destroyed)
{
    if (destroyed != nullptr && destroyed->load())
        return std::nullopt;

    auto candidates = index.getOrBuild (readVectors);
    if (candidates == nullptr)
        return std::nullopt;

    // The lookup copies the vector and must come before candidates is moved into the job below.
    auto source = findGalaxySourceVector (*candidates, fileId);
    if (! source)
    {
        juce::Logger::writeToLog ("[Galaxy] Similarity: source vector not found for id " + juce::String (fileId));
        return std::nullopt;
    }

    GalaxySimilarityJob job;
    job.index = std::move (candidates);
    job.sourceId = fileId;
    job.sourceVector = std::move (*source);
    job.destroyed = std::move (destroyed);
    return job;
}

std::optional<std::set<juce::int64>> runGalaxySimilaritySearch (const GalaxySimilarityJob& job)
{
    if (job.destroyed != nullptr && job.destroyed->load())
        return std::nullopt;

    std::set<juce::int64> ids;
    // An empty set still counts as an answer with no neighbours; nullopt is kept for a destroyed
    // window.
    if (job.index == nullptr)
        return ids;
    for (const auto& match : findNearestByFeatureVector (job.sourceId, job.sourceVector, *job.index,
                                                         galaxySimilarNeighbourCount))
        ids.insert (match.fileId);
    return ids;
}

void logGalaxySimilarityHighlight (size_t neighbourCount, juce::int64 fileId)
{
    juce::Logger::writeToLog ("[Galaxy] Similarity highlight: " + juce::String ((int) neighbourCount)
                              + " neighbors for fileId " + juce::String (fileId));
}
