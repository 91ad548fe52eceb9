/*
 * Turns RowSpecs into rendered MIDI rows on the pool thread and hands them back to the message
 * thread. submitPreviewJob queues a lambda around runPreviewJob, which loads or reuses the shared
 * source analysis, settles one channel for the whole batch and calls renderRow spec by spec. A
 * finished batch goes through callAsync to the caller's `apply`; a stopped one is discarded. The
 * analysis is changed here without a lock, so jobs that share it must not overlap.
 */
#include "ui/rhythm/preview/RhythmPreviewJob.h"

#include "ui/rhythm/preview/RhythmSessionFolders.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "analysis/read/NoteOverview.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/RoleWords.h"

#include <juce_events/juce_events.h>

// Helpers in a named namespace: the module is built in unity batches with
// the panel's files, whose file-local helpers must not meet these.
namespace rhythm_preview_job
{
// The returned request points into `spec` (its rework, or its family and pattern), so it must not
// outlive it; renderRow uses it up while its own spec reference is still valid.
RhythmTransformRequest engineRequestFor (const RowSpec& spec, int channel)
{
    RhythmTransformRequest request;
    if (spec.isRework)
    {
        request.rework = &spec.rework;
    }
    else
    {
        request.family = &spec.family;
        request.pattern = &spec.pattern;
    }
    request.keepGhosts = spec.keepGhosts;
    request.protectAccents = spec.protectAccents;
    request.companions = spec.withCompanions;
    request.keepSourceBeat = spec.keepSource;
    request.amount = spec.amount;
    request.companionsOnly = spec.companionsRow;
    request.outputChannel = channel;
    return request;
}

RowResult renderRow (const RowSpec& spec, const RhythmSource& source, int channel, const juce::File& outputFolder,
                     int revision)
{
    const auto request = engineRequestFor (spec, channel);

    RowResult row;
    row.familyId = spec.familyId;
    row.itemId = spec.itemId;
    row.familyName = spec.familyName;
    row.baseName = rhythmOutputLabel (request);

    const auto file = outputFolder.getChildFile (rhythmRowFileName (row.baseName, spec.preview, revision));
    auto outcome = runRhythmTransform (source, request, file);

    // The engine names nothing for a source it could not read; the row
    // still shows what it would have been.
    row.displayName = outcome.displayName.isNotEmpty() ? outcome.displayName
                                                       : (spec.isRework ? spec.rework.name : spec.pattern.name);
    row.errorText = outcome.error;
    row.status = outcome.status;
    row.keptSteps = outcome.kept;
    row.addedSteps = outcome.added;
    row.removedSteps = outcome.removed;
    row.ok = outcome.written;
    if (row.ok)
    {
        row.outputPath = outcome.outputFile.getFullPathName();
        // Order matters: the marks are matched against row.pattern.notes, so the overview comes
        // first, and both read `outcome` before its sequence and marks are moved out below.
        row.pattern = buildNoteOverview (outcome.sequence, source.timeFormat);
        row.noteMarks = markKindsForNotes (outcome.marks, row.pattern.notes, source.timeFormat);
        row.notes = std::move (outcome.sequence);
    }
    // Outside the block: a row that wrote no file still gets whatever marks the engine returned.
    row.laneEvents = std::move (outcome.marks);

    if (spec.isRework)
        row.parameter = spec.rework.param;
    row.amount = spec.amount;
    row.companionsRow = spec.companionsRow;
    row.preview = spec.preview;
    row.revision = revision;
    return row;
}
} // namespace rhythm_preview_job

PreviewJobRequest makePreviewJobRequest (std::shared_ptr<const std::atomic<bool>> destroyed, int generation,
                                         int revision, const juce::String& sourcePath, int outputChannel,
                                         const juce::String& typeText, const juce::File& outputFolder,
                                         std::vector<RowSpec> specs,
                                         std::shared_ptr<RhythmSourceAnalysis> analysis)
{
    PreviewJobRequest request;
    request.destroyed = std::move (destroyed);
    request.generation = generation;
    request.revision = revision;
    // An empty or relative path becomes File(), which runPreviewJob treats as no source: it skips
    // the load and reports an error.
    request.sourceFile = juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File();
    request.outputChannel = outputChannel;
    request.typeText = typeText;
    // The name as the file system splits it: "/" separates folders, the last
    // dot the extension. A "\" is part of a Linux name.
    request.melodicName = request.sourceFile != juce::File()
                          && nameHasMelodicKeyword (request.sourceFile.getFileNameWithoutExtension());
    request.outputFolder = outputFolder;
    request.specs = std::move (specs);
    request.analysis = std::move (analysis);
    return request;
}

PreviewBatch runPreviewJob (const PreviewJobRequest& request, const std::function<bool()>& shouldStop)
{
    PreviewBatch batch;
    batch.destroyed = request.destroyed;
    batch.generation = request.generation;
    batch.revision = request.revision;

    // A failure here is reported by every row ("Cannot create output file").
    (void) request.outputFolder.createDirectory();

    auto analysis = request.analysis != nullptr ? request.analysis : std::make_shared<RhythmSourceAnalysis>();
    // An analysis stamped 3 serves a one-row recompute of generation 3 without reading the file
    // again; generation 4 reloads it. The null test forces the load for a job's private analysis,
    // whose initial -1 could otherwise match the request.
    if (analysis->generation != request.generation || request.analysis == nullptr)
    {
        analysis->source = request.sourceFile != juce::File() ? loadRhythmSource (request.sourceFile) : RhythmSource();
        if (! analysis->source.loaded && analysis->source.error.isEmpty())
            analysis->source.error = "Cannot open source file";
        // Stamped after a failed load too, so later jobs of this generation reuse the error and
        // don't retry the file.
        analysis->generation = request.generation;
    }
    const auto& source = analysis->source;

    // A request of 0 is Auto, 12 is used as it is, and 17 is clamped to 16. Auto with an unread
    // source keeps 10, as there are no notes to choose from.
    const bool autoChannel = request.outputChannel < 1;
    int channel = 10;
    if (! autoChannel)
        channel = juce::jlimit (1, 16, request.outputChannel);
    else if (source.loaded)
        channel = chooseRhythmOutputChannel (source.sequence, request.typeText, request.melodicName);
    batch.channel = channel;
    batch.sourceOk = source.loaded;

    batch.rows.reserve (request.specs.size());
    for (const auto& spec : request.specs)
    {
        // Returning here leaves batch.complete false, so submitPreviewJob drops even the rows
        // already rendered; their files are not removed here.
        if (shouldStop && shouldStop())
        {
            CorvaneLog::log ("[RhythmTransform] gen=" + juce::String (request.generation) + " stopped after "
                             + juce::String ((int) batch.rows.size()) + " of "
                             + juce::String ((int) request.specs.size()) + " rows");
            return batch;
        }
        // An unread source doesn't end the job: the specs still yield their rows, so a complete
        // batch matches them in number and order.
        batch.rows.push_back (rhythm_preview_job::renderRow (spec, source, channel, request.outputFolder, request.revision));
    }

    int okRows = 0;
    for (const auto& row : batch.rows)
        okRows += row.ok ? 1 : 0;

    juce::String line;
    line << "[RhythmTransform] gen=" << request.generation << " sourceOk=" << (source.loaded ? 1 : 0)
         << " rows=" << (int) batch.rows.size() << " ok=" << okRows << " firstStatus="
         << (batch.rows.empty() ? juce::String ("none") : rhythmTransformErrorName (batch.rows.front().status))
         << " channel=" << channel;
    if (autoChannel)
        line << " (auto)";
    if (! source.loaded)
        line << " err=" << source.error;
    CorvaneLog::log (line);

    // A recompute, with its non-zero revision, leaves sourcePattern empty; the receiver must not
    // take that for a source without notes.
    if (request.revision == 0 && source.loaded)
        batch.sourcePattern = buildNoteOverview (source.sequence, source.timeFormat);
    batch.complete = true;
    return batch;
}

void submitPreviewJob (RhythmPreviewPool& pool, PreviewJobRequest request, std::function<void (PreviewBatch)> apply)
{
    pool.addJob ([request = std::move (request), apply = std::move (apply)] (const std::atomic<bool>& stop) mutable
                 {
                     // Capturing the flag by reference is enough, because runPreviewJob returns
                     // before this lambda does.
                     auto batch = runPreviewJob (request, [&stop] { return stop.load(); });
                     if (! batch.complete)
                         return;
                     // The job runs once: its callback moves on to the message thread.
                     juce::MessageManager::callAsync ([batch = std::move (batch), apply = std::move (apply)]() mutable
                                                      {
                                                          // Tested on arrival, since the flag may be raised
                                                          // while the callback waits in the message queue.
                                                          if (batch.destroyed != nullptr && batch.destroyed->load())
                                                              return;
                                                          if (apply)
                                                              apply (std::move (batch));
                                                      });
                 });
}

std::optional<RowSpec> makeReworkRecomputeSpec (const juce::String& rowKey, const juce::String& familyId,
                                                const juce::String& itemId, bool keepGhosts, bool protectAccents,
                                                const PendingRecompute& recompute)
{
    // A rework without a parameter has no amount to change, so it is refused like an unknown id.
    const auto* rework = findRhythmRework (itemId);
    if (rework == nullptr || ! rework->param.has_value())
        return std::nullopt;

    // Fields not set below keep RowSpec's defaults, such as withCompanions true and keepSource
    // false. The recompute's sequence has no place in the spec; it travels as the request's
    // revision.
    RowSpec spec;
    spec.familyId = familyId;
    spec.itemId = itemId;
    spec.familyName = "Rework";
    spec.rework = *rework;
    spec.isRework = true;
    spec.keepGhosts = keepGhosts;
    spec.protectAccents = protectAccents;
    spec.amount = recompute.amount;
    spec.preview = recompute.preview;

    CorvaneLog::log ("RhythmTransform: recompute " + rowKey + " amount=" + juce::String (recompute.amount) + " rev="
                     + juce::String (recompute.sequence) + (recompute.preview ? " preview" : " final"));
    return spec;
}
