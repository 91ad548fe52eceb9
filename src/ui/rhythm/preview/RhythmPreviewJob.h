#pragma once

// The Rhythm Transform panel's preview job: every requested row rendered by
// the rhythm-transform engine into a MIDI file of the panel's session
// folder, and the rows posted back to the message thread as one
// PreviewBatch.
//
// The panel never renders on the message thread. It builds a request there
// (copies of everything: the rows' RowSpecs, the source's path, type text and
// melodic-name flag, the channel, the output folder of the generation) and
// queues it on its pool; the job reads the source once per generation into
// the analysis the panel shares with its jobs, renders the rows in order and
// logs one line:
//
//     [RhythmTransform] gen=3 sourceOk=1 rows=14 ok=12 firstStatus=Ok channel=10 (auto)
//
// Threads: makePreviewJobRequest, makeReworkRecomputeSpec and the `apply`
// callback run on the message thread; runPreviewJob on the pool's one
// thread, so jobs never overlap and only jobs touch the shared analysis. The
// job looks at the pool's stop flag before each row; a stopped job's batch
// is incomplete and never posted. A posted batch is dropped on arrival when
// the panel's destroyed flag is set; the panel still checks the generation
// (and, for one-row batches, the row's pending sequence) itself.
//
//     // full list (revision 0), after ++jobGeneration:
//     submitPreviewJob (previewPool,
//                       makePreviewJobRequest (destroyedFlag, jobGeneration, 0, source.filePath, outputChannel,
//                                              source.classification, session.generationFolder (jobGeneration),
//                                              std::move (specs), sourceAnalysis),
//                       [safe = SafePointer (this)] (PreviewBatch batch)
//                       { if (safe != nullptr) safe->applyPreviewResult (std::move (batch)); });
//
//     // one rework row (timer): same generation, revision = the sequence
//     if (auto spec = makeReworkRecomputeSpec (rowKey, familyId, itemId, keepGhosts, protectAccents, due.recompute))
//         submitPreviewJob (previewPool, makePreviewJobRequest (..., jobGeneration, due.recompute.sequence, ...,
//                                                               { std::move (*spec) }, sourceAnalysis), ...);

#include "ui/rhythm/preview/RhythmPreviewPool.h"
#include "ui/rhythm/preview/RhythmPreviewRecords.h"

#include "algorithms/rhythm/RhythmTransform.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The panel's `sourceAnalysis` and `analysisGeneration`: the source as the
    engine read it for one generation. Created by the panel, shared with its
    jobs, touched only on the pool's thread. */
struct RhythmSourceAnalysis
{
    int generation = -1;
    RhythmSource source;
};

/** Everything one job uses. */
struct PreviewJobRequest
{
    std::shared_ptr<const std::atomic<bool>> destroyed;   // the panel's flag, passed on with the batch
    int generation = 0;
    int revision = 0;                  // 0: the full list; else the recompute's sequence
    juce::File sourceFile;
    int outputChannel = 0;             // 1..16, or 0 for Auto
    juce::String typeText;             // the source's library type text (";"-separated)
    bool melodicName = false;          // the source's name (no folder, no extension) has a melodic keyword
    juce::File outputFolder;           // the session folder's generation folder
    std::vector<RowSpec> specs;
    std::shared_ptr<RhythmSourceAnalysis> analysis;   // null: read the source for this job alone
};

/** Message thread: the request with its melodic-name flag taken from the
    source's file name without folder and extension. */
PreviewJobRequest makePreviewJobRequest (std::shared_ptr<const std::atomic<bool>> destroyed, int generation,
                                         int revision, const juce::String& sourcePath, int outputChannel,
                                         const juce::String& typeText, const juce::File& outputFolder,
                                         std::vector<RowSpec> specs,
                                         std::shared_ptr<RhythmSourceAnalysis> analysis);

/** The job's body (pool thread). Creates the output folder, reads the source
    when the shared analysis belongs to another generation, chooses the
    channel (the requested one, else the engine's automatic choice for a
    read source, else 10), renders every RowSpec in order and logs the job's
    line. `shouldStop` is asked before each row; when it says stop, the
    batch returned is incomplete. */
PreviewBatch runPreviewJob (const PreviewJobRequest& request, const std::function<bool()>& shouldStop = {});

/** Queues the job on the pool. A complete batch is posted to the message
    thread, where `apply` runs unless the batch's destroyed flag is set by
    then. */
void submitPreviewJob (RhythmPreviewPool& pool, PreviewJobRequest request,
                       std::function<void (PreviewBatch)> apply);

/** Message thread: the one-row RowSpec of a rework row's recompute, or nothing
    when `itemId` names no rework of the catalogue that has a parameter.
    Logs "RhythmTransform: recompute <rowKey> amount=<a> rev=<sequence>
    preview|final". */
std::optional<RowSpec> makeReworkRecomputeSpec (const juce::String& rowKey, const juce::String& familyId,
                                                const juce::String& itemId, bool keepGhosts, bool protectAccents,
                                                const PendingRecompute& recompute);
