// The Analysis panel's two jobs: when the file analysis and the similar-files
// query start, their bodies on the workers, and what a result changes on the
// message thread.

#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"

#include "foundation/CorvaneLog.h"
#include "ui/analysis/tab/panel/AnalysisSettings.h"

void CorvaneAnalysisPanel::scheduleAnalysis()
{
    const auto& path = selectedFile.filePath;
    if (path.isEmpty())
        return;
    const auto key = FileAnalysisJob::analysisKey (path);
    if (key == lastAnalysisKey)
        return;

    analysing = true;
    lastAnalysisKey = key;
    const int generation = ++analysisGeneration;
    ++analysesStarted;

    // The job holds copies and shared pointers only; the panel pointer is
    // used on the message thread, after the destroyed flag said it lives.
    analysisWorker.post ([analyse = seams.analyse, file = juce::File (path), destroyed = destroyedFlag, generation,
                          panel = this] (const std::atomic<bool>& closing)
                         {
                             // An exception must not leave the worker's thread (it would end
                             // the program): a file that could not be analysed, say one too
                             // big for memory, shows as one without notes.
                             std::optional<FileAnalysisOutcome> outcome;
                             try
                             {
                                 outcome = analyse ? analyse (file, closing) : FileAnalysisJob::run (file, closing);
                             }
                             catch (...)
                             {
                                 outcome = FileAnalysisOutcome {};
                             }
                             if (! outcome.has_value() || closing.load())
                                 return;
                             juce::MessageManager::callAsync (
                                 [panel, destroyed, generation, result = std::move (*outcome)]() mutable
                                 {
                                     if (destroyed->load() || panel->analysisGeneration != generation)
                                         return;
                                     panel->applyAnalysisResult (std::move (result));
                                 });
                         });
    repaint();
}

void CorvaneAnalysisPanel::applyAnalysisResult (FileAnalysisOutcome outcome)
{
    report = std::move (outcome.report);
    hasNotes = report.valid;
    analysed = true;
    analysing = false;

    pattern = std::move (outcome.pattern);
    thumbnail.beatsPerBar = outcome.barBeats > 0.0 ? outcome.barBeats : 4.0;
    thumbnail.repaint();
    chordFrames = std::move (outcome.chords);
    thumbnail.setPattern (pattern->notes.empty() ? nullptr : &*pattern);
    // Without notes to draw, the finished analysis says so instead of
    // "Pattern loading": "File not found" when the file is gone, an empty
    // picture when it holds no notes or could not be read.
    thumbnail.fileMissing = outcome.missing;
    thumbnail.hideLoadingText = ! outcome.missing;

    applyViewOptions();
    refreshForSelection();
    rebuildThumbnailMarkers();
    CorvaneLog::log (FileAnalysisJob::logLine (report));
    updateGrooveStrip();
    resized();
    repaint();
}

//==============================================================================
void CorvaneAnalysisPanel::scheduleSimilarFilesQuery()
{
    if (! active || subtab != similarTab || ! hasFile || selectedFile.id < 1 || selectedFile.filePath.isEmpty())
        return;

    const int strictness = getAnalysisDuplicateStrictness (settings);
    const auto key = FileAnalysisJob::similarKey (selectedFile.filePath, similarityMode, strictness);
    if (key == lastSimilarKey && (similarLoaded || similarLoading))
        return;

    const auto database = host.libraryDatabaseFile();
    lastSimilarKey = key;
    similarLoading = true;
    similarLoaded = false;
    rows.clear();
    playingRow = nullptr;
    layoutSimilarList();
    const int generation = ++similarGeneration;
    ++similarQueriesStarted;
    if (similarCancel != nullptr)
        similarCancel->store (true);
    similarCancel = std::make_shared<std::atomic<bool>> (false);
    similarWorker.dropQueued();
    repaint();

    similarWorker.post ([query = seams.similarQuery, database, id = selectedFile.id, mode = similarityMode, strictness,
                         cancel = similarCancel, destroyed = destroyedFlag, generation,
                         panel = this] (const std::atomic<bool>& closing)
                        {
                            SimilarFilesQueryResult lists;
                            try
                            {
                                lists = query ? query (database, id, mode, strictness, cancel)
                                              : runSimilarFilesQuery (database, id, mode, strictness, cancel);
                            }
                            catch (...)
                            {
                                lists = {};   // as the analysis: an empty list rather than an ended program
                            }
                            if (closing.load())
                                return;
                            // Posted even when cancelled: the generation drops it.
                            juce::MessageManager::callAsync (
                                [panel, destroyed, generation, result = std::move (lists)]() mutable
                                {
                                    if (destroyed->load() || panel->similarGeneration != generation)
                                        return;
                                    panel->applySimilarFilesResult (std::move (result));
                                });
                        });
}

void CorvaneAnalysisPanel::applySimilarFilesResult (SimilarFilesQueryResult result)
{
    CorvaneLog::log (similarFilesLogLine (result));
    duplicates = std::move (result.duplicates);
    similarFiles = std::move (result.similarFiles);
    similarLoading = false;
    similarLoaded = true;

    rebuildSimilarRows();
    layoutSimilarList();
    repaint();
}
