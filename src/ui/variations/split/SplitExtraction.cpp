/*
 * Takes a due split from the first request to finished cards. On the message thread schedule()
 * starts a timer and run() snapshots the options; the worker then analyses and splits the file and
 * posts its result back, where finish() rebuilds the cards. The pending and running flags allow
 * one job at a time, and finish() calls schedule() again so that work which became due meanwhile
 * is not lost. The generation number ties each result to the source it was started for.
 */
#include "ui/variations/split/SplitExtraction.h"

#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/cards/SplitPartSends.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/variations/split/preview/SplitChannelInstruments.h"
#include "ui/variations/split/source/SplitSourceView.h"

#include <utility>

namespace split_extraction
{
constexpr int coalesceMs = 80;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// Lets finish() tell the card builder whether this split repeats the last one. The channel remap
// is not in the key, so two splits that differ only in it count as the same.
juce::String splitKeyOf (const juce::File& source, const SplitOptions& o)
{
    return source.getFullPathName() + "|" + juce::String ((int) o.mode) + "|" + juce::String (o.sourcePart) + "|"
         + juce::String (o.voiceCount) + "|" + juce::String (o.direction) + "|" + o.drumMap;
}
} // namespace split_extraction

SplitExtraction::SplitExtraction (SplitPanelContext& context) : ctx (context) {}

SplitExtraction::~SplitExtraction() { stopTimer(); }

void SplitExtraction::sourceChanged (bool sameFile)
{
    // A run still on the worker now holds an older number, so finish() drops its result.
    ++generation;
    sendAfterSplit = false;
    if (! sameFile)
        sourceAnalysed = false;
}

void SplitExtraction::cancel()
{
    // Leaves running alone: a job already on the worker still ends in finish(), which clears it.
    stopTimer();
    pending = false;
    requestedAt = 0.0;
}

void SplitExtraction::markOutOfDate()
{
    pending = true;
    schedule();
}

SplitOptions SplitExtraction::currentOptions() const
{
    auto o = ctx.modes().currentOptions();
    // Only channel parts move to other channels.
    if (o.mode == SplitMode::byChannels)
        o.remap = ctx.instruments().buildChannelRemapSpec();
    return o;
}

void SplitExtraction::schedule()
{
    // Returning here keeps pending set, so a later call, from finish() or when the panel shows,
    // can still start the split.
    if (! ctx.panel.isShowing() || ! pending || running || ctx.source().getFile() == juce::File())
        return;
    // Keeps the time of the first request in a burst; the logged wait counts from it.
    if (requestedAt <= 0.0)
        requestedAt = split_extraction::nowMs();
    ctx.shell().setStatus (TRANS ("Splitting..."));
    // Later requests do not restart the timer: the split runs 80 ms after the
    // first change of a burst and takes every change made until then.
    if (! isTimerRunning())
        startTimer (split_extraction::coalesceMs);
}

bool SplitExtraction::deferSendUntilSplit()
{
    if (! pending && ! running)
        return false;
    sendAfterSplit = true;
    // Due but not started: run now instead of waiting out the timer. If a split is running,
    // finish() picks up the flag.
    if (pending && ! running)
    {
        stopTimer();
        run();
    }
    return true;
}

void SplitExtraction::timerCallback()
{
    // A JUCE timer repeats until stopped.
    stopTimer();
    run();
}

void SplitExtraction::run()
{
    const auto file = ctx.source().getFile();
    // Checked again because the panel may have been hidden since the timer started.
    if (! ctx.panel.isShowing() || ! pending || running || file == juce::File())
        return;

    // Cleared before the options are read, so a change made during the job sets it again and
    // finish() sees it.
    pending = false;
    running = true;
    ctx.cards().forgetCards();
    const auto runGeneration = ++generation;
    ctx.shell().setStatus (TRANS ("Pattern loading"));

    // The source counts as analysed from here on; finish() takes that back if the result turns out
    // stale.
    const bool analyse = ! sourceAnalysed;
    sourceAnalysed = true;
    // Only the first analysis to arrive picks the mode. Later sources keep the mode that is set.
    const bool takeModeFromAnalysis = analyse && ! modeFromAnalysis;
    auto options = currentOptions();
    const auto askedAt = requestedAt;
    auto* host = &ctx.host;
    auto flag = ctx.alive;

    ctx.worker.addJob ([this, host, file, options, analyse, takeModeFromAnalysis, askedAt, runGeneration, flag]() mutable
    {
        using namespace split_extraction;
        SplitSourceAnalysis analysis;
        if (analyse)
        {
            analysis = host->analyseSplitSource (file);
            if (takeModeFromAnalysis)
                options.mode = analysis.suggestedMode;
            // The snapshot's part number was chosen before this analysis, so the default for the
            // new part list replaces it.
            options.sourcePart = SplitModeRules::defaultSourcePart (analysis.parts, options.mode);
        }
        const auto started = nowMs();
        auto result = host->applySplit (file, options);
        const auto workMs = nowMs() - started;
        // Includes the analysis, because started is taken after it: 80 ms on the timer and 200 ms
        // of analysis log as about 280 ms waited.
        const auto waitedMs = askedAt > 0.0 ? started - askedAt : 0.0;
        auto key = splitKeyOf (file, options);

        juce::MessageManager::callAsync ([this, flag, runGeneration, key, options, analyse, analysis = std::move (analysis),
                                          result = std::move (result), workMs, waitedMs]() mutable
        {
            // The message can arrive after the panel is destroyed, so the flag is tested before
            // this is touched.
            if (flag->dead)
                return;
            if (analyse && runGeneration == generation)
            {
                auto& modes = ctx.modes();
                if (! modeFromAnalysis)
                {
                    modeFromAnalysis = true;
                    modes.takeSuggestedMode (options.mode);
                }
                modes.takeSourceParts (analysis.parts, options.sourcePart);
            }
            finish (runGeneration, key, std::move (result), analyse, workMs, waitedMs);
        });
    });
}

void SplitExtraction::finish (int runGeneration, const juce::String& key, SplitResult result, bool analysed, double workMs,
                              double waitedMs)
{
    juce::Logger::writeToLog ("split: extracted " + juce::String ((int) result.parts.size()) + " parts, work "
                              + juce::String (juce::roundToInt (workMs)) + " ms, waited "
                              + juce::String (juce::roundToInt (waitedMs)) + " ms");
    requestedAt = 0.0;
    // Must come before schedule(), which does nothing while a split runs.
    running = false;

    if (runGeneration != generation)
    {
        // A newer source was chosen while this split ran; its analysis is still due.
        if (analysed)
            sourceAnalysed = false;
        schedule();
        return;
    }

    // Compared before the next line overwrites the old key.
    ctx.cards().buildPartCards (result.parts, key == lastSplitKey);
    lastSplitKey = key;
    ctx.source().takeSplitPicture (std::move (result.sourcePattern), result.parts);
    ctx.shell().setStatus (result.parts.empty() ? TRANS ("No parts found")
                                                : juce::String ((int) result.parts.size()) + " " + TRANS ("parts extracted"));
    // The cards exist by now, so the selection can be sent; the exchange makes it happen once.
    if (std::exchange (sendAfterSplit, false))
        ctx.sends().sendSelectionToStack();
    // Options changed while the split ran: split again with them.
    schedule();
}
