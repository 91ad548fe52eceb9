/*
 * Keeps the picture and the range text in step with ctx.shown. showFile and refreshPattern take
 * notes from the cache behind ctx.callbacks, while refreshNoteRange runs computeRange on a
 * one-thread pool and posts applyRange back to the message thread. applyRange then sets the text
 * and picks either the transformed notes or the cached ones. rangeKeyRequested stops repeated
 * refreshes from starting the same job again. The job works on copies of the path, the chain and
 * the result.
 */
#include "ui/inspector/panel/InspectorPicture.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "midistack/MidiFileRef.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/inspector/panel/InspectorTransformChips.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <algorithm>
#include <cmath>

InspectorPicture::InspectorPicture (InspectorContext& context) : ctx (context) {}

InspectorPicture::~InspectorPicture()
{
    // Set before the wait, because an applyRange already posted may run after this object is gone.
    // The lambdas share ownership of the flag, so they can still read it then.
    destroyedFlag->store (true);
    // Interrupts the jobs and waits up to ten seconds for a running one to end.
    rangePool.removeAllJobs (true, 10000);
}

void InspectorPicture::showPattern (std::shared_ptr<const NotePattern> pattern, bool transformed)
{
    shownPattern = std::move (pattern);
    // A null pattern never counts as transformed, so the flag can be read as "transformed notes
    // are on show".
    shownPatternTransformed = transformed && shownPattern != nullptr;
    ctx.thumbnail.setPattern (shownPattern.get());
}

void InspectorPicture::showFile (bool sameNotes)
{
    const auto& shown = ctx.shown;
    auto& cb = ctx.callbacks;
    std::shared_ptr<const NotePattern> pattern;
    if (shown.shown && cb.requestPattern)
        cb.requestPattern (shown.record.id, shown.record.filePath, shown.lastModified);
    if (shown.shown && cb.getReadyPattern)
        pattern = cb.getReadyPattern (shown.record.id);
    // The old picture stays only for the same notes. Another file with nothing cached clears it,
    // so the previous file's notes are not shown under the new name.
    const bool keepShown = pattern == nullptr && sameNotes;
    showPattern (keepShown ? shownPattern : pattern, keepShown && shownPatternTransformed);
}

void InspectorPicture::clear()
{
    showPattern (nullptr);
    // A job still running now fails the generation test in applyRange.
    ++rangeGeneration;
}

void InspectorPicture::refreshPattern()
{
    // A picture already on show, transformed or not, is left alone.
    if (ctx.shown.shown && shownPattern == nullptr && ctx.callbacks.getReadyPattern)
        if (auto pattern = ctx.callbacks.getReadyPattern (ctx.shown.record.id))
        {
            showPattern (std::move (pattern));
            ctx.panel.repaint();
        }
}

std::shared_ptr<const NotePattern> InspectorPicture::patternForDetail() const
{
    if (shownPattern != nullptr || ! ctx.callbacks.getReadyPattern)
        return shownPattern;
    return ctx.callbacks.getReadyPattern (ctx.shown.record.id);
}

//==============================================================================
void InspectorPicture::restartNoteRange()
{
    rangeKeyRequested.clear();
    rangeKeyApplied.clear();
    refreshNoteRange();
}

void InspectorPicture::refreshNoteRange()
{
    const auto& shown = ctx.shown;
    if (! shown.shown)
    {
        rangeKeyRequested.clear();
        if (rangeText != "-" || rangeKeyApplied.isNotEmpty())
        {
            rangeText = "-";
            rangeKeyApplied.clear();
            ctx.panel.repaint();
        }
        return;
    }
    auto& cb = ctx.callbacks;
    // Leaves before the key is recorded, so a later call can still start the job.
    if (! cb.getTransformChain || ! cb.getTransformRevision)
        return;
    // A transform edit that moves the revision from 3 to 4 changes "a.mid|1700|3" to
    // "a.mid|1700|4" and so starts a new job.
    const auto key = shown.record.filePath + "|" + juce::String (shown.lastModified) + "|" + juce::String (cb.getTransformRevision());
    if (key == rangeKeyRequested)
        return;
    const auto chain = cb.getTransformChain();
    // A transposition alone, with every chip off, also makes the notes differ from the cached
    // picture.
    const bool anyTransform = chain.semitones != 0 || ctx.chips().isAnyOn();
    ++rangeGeneration;
    rangeKeyRequested = key;

    RangeResult job;
    job.generation = rangeGeneration;
    job.key = key;
    job.id = shown.record.id;
    job.anyTransform = anyTransform;
    const auto path = shown.record.filePath;
    rangePool.addJob ([this, flag = destroyedFlag, path, chain, job]() mutable {
        computeRange (path, chain, job);
        // The flag is captured beside this so it can be tested before any member is touched.
        juce::MessageManager::callAsync ([this, flag, job] {
            if (! flag->load())
                applyRange (job);
        });
    });
}

void InspectorPicture::computeRange (const juce::String& path, const TransformChain& chain, RangeResult& job)
{
    job.range = "-";
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    int tpq = 0;
    auto sequence = loadMergedSequence480 (cell, tpq);
    if (sequence.getNumEvents() == 0 || tpq <= 0)
        return;
    applyTransformChain (sequence, chain, tpq, path);
    // Both start outside MIDI's 0..127. Without a note-on, highest stays below lowest and the text
    // becomes "-".
    int lowest = 128, highest = -1;
    for (const auto* e : sequence)
        if (e->message.isNoteOn())
        {
            lowest = std::min (lowest, e->message.getNoteNumber());
            highest = std::max (highest, e->message.getNoteNumber());
        }
    job.range = InspectorRules::noteRangeText (lowest, highest);
    if (job.anyTransform)
    {
        auto pattern = std::make_shared<NotePattern> (buildNoteOverview (sequence, tpq));
        const auto sig = readFileTimeSignature (juce::File (path));
        // Counted in quarter notes: 6/8 gives 6 * 4 / 8 = 3. An unusable signature falls back to
        // 4.
        const double beatsPerBar = sig.denominator > 0 ? sig.numerator * 4.0 / sig.denominator : 0.0;
        pattern->beatsPerBar = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar : 4.0;
        job.pattern = std::move (pattern);
    }
}

void InspectorPicture::applyRange (const RangeResult& r)
{
    const auto& shown = ctx.shown;
    if (r.generation != rangeGeneration || r.id != shown.record.id)
        return;
    rangeText = r.range;
    rangeKeyApplied = r.key;
    if (shown.shown)
    {
        auto& cb = ctx.callbacks;
        auto cached = cb.getReadyPattern ? cb.getReadyPattern (shown.record.id) : nullptr;
        if (r.anyTransform)
        {
            // Works on a copy, since the result's pattern is const and the tracks may be rewritten
            // below. A file without events has no pattern and gets an empty one.
            auto pattern = std::make_shared<NotePattern> (r.pattern != nullptr ? *r.pattern : NotePattern());
            // One source track stays one colour after the transform.
            if (cached != nullptr && ! cached->notes.empty())
            {
                const auto track = cached->notes.front().track;
                const bool oneTrack = std::all_of (cached->notes.begin(), cached->notes.end(),
                                                   [track] (const NotePattern::Note& n) { return n.track == track; });
                if (oneTrack)
                    for (auto& n : pattern->notes)
                        n.track = track;
            }
            showPattern (std::move (pattern), true);
        }
        else
        {
            // A library change empties the cache, also under the shown file:
            // its plain notes stay on show while the cache reads them again,
            // and refreshPattern takes them when nothing is shown.
            if (cached != nullptr || shownPatternTransformed)
                showPattern (cached);
            if (cached == nullptr && cb.requestPattern)
                cb.requestPattern (shown.record.id, shown.record.filePath, shown.lastModified);
        }
    }
    ctx.panel.repaint();
}
