/*
 * Each job works on the worker thread and hands its outcome back through callAsync, so the two
 * callbacks run on the message thread. There the closed flag is tested before any member is read,
 * then the number captured when the job was posted. Runs and pattern loads count separately:
 * starting a run leaves a pending pattern valid, while invalidate outdates both.
 */
#include "ui/variations/panel/VariationGeneration.h"

#include "analysis/read/NoteOverview.h"

#include <juce_events/juce_events.h>

GenerationOutcome runGenerationJob (VariationsHost& host, const VariationRunRequest& request,
                                    const VariationStopFlag& stop)
{
    GenerationOutcome outcome;
    for (const auto& made : host.generateVariations (request, stop, outcome.problems))
    {
        // The overviews are read after the host has returned, so the flag is tested here too; a
        // partly filled outcome is still returned.
        if (stop != nullptr && stop->load())
            break; // nobody is left to show the rest
        outcome.files.push_back ({ made.path, made.algorithmId, made.label, loadNoteOverview (juce::File (made.path)) });
    }
    return outcome;
}

VariationGeneration::VariationGeneration (std::shared_ptr<VariationsHost> hostToUse) : host (std::move (hostToUse))
{
    jassert (host != nullptr);
}

VariationGeneration::~VariationGeneration()
{
    closed->store (true);
    stopRun();
    worker.close();
}

void VariationGeneration::stopRun()
{
    if (runStop != nullptr)
        runStop->store (true);
}

void VariationGeneration::invalidate()
{
    stopRun();
    ++counter;
    ++sourceCounter;
}

void VariationGeneration::start (VariationRunRequest request)
{
    stopRun();
    // A fresh flag for each run: lowering the old one again could undo a stop that the earlier job
    // has yet to see.
    runStop = std::make_shared<std::atomic<bool>> (false);
    const int run = ++counter;
    // The job holds the host and the flags, never this object: it may outlive it.
    worker.post ([this, hostRef = host, flag = closed, stopThisRun = runStop, run,
                  request = std::move (request)] (const VariationStopFlag&) {
        auto outcome = std::make_shared<GenerationOutcome> (runGenerationJob (*hostRef, request, stopThisRun));
        juce::MessageManager::callAsync ([this, flag, run, outcome] {
            // The flag comes first because the lambda shares its ownership, whereas counter
            // belongs to an object that may be gone.
            if (flag->load() || run != counter)
                return;
            if (onDelivered)
                onDelivered (*outcome);
        });
    });
}

void VariationGeneration::loadPattern (const juce::String& path)
{
    // Read, not raised, so two loads for one source are both delivered.
    const int load = sourceCounter;
    worker.post ([this, flag = closed, load, path] (const VariationStopFlag&) {
        auto pattern = std::make_shared<NotePattern> (loadNoteOverview (juce::File (path)));
        juce::MessageManager::callAsync ([this, flag, load, pattern] {
            if (flag->load() || load != sourceCounter)
                return;
            if (onPatternLoaded)
                onPatternLoaded (*pattern);
        });
    });
}
