#pragma once

// The shown file's note picture and note range. Without a live transform the
// picture is the window's cached one; with one, a job on this part's own
// thread reads the file through the transform chain and brings back the
// range and the transformed picture. Each job carries the generation it was
// started for and a key of the file, its stamp and the transforms' revision;
// a result for an older generation or another file is dropped, and none is
// taken once the part has gone. Message thread only, apart from the job.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "ui/inspector/panel/InspectorContext.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class InspectorPicture
{
public:
    explicit InspectorPicture (InspectorContext& context);
    ~InspectorPicture();

    /** Another file is shown (or the same one again, `sameNotes`): the
        cache's picture when it has one, else the shown one stays while the
        cache reads the file again. */
    void showFile (bool sameNotes);
    /** No file: no picture, no range. */
    void clear();
    /** A pattern the cache finished: shown when the picture still has none. */
    void refreshPattern();
    /** Reads the range again unless it was asked for the file, its stamp
        and the transforms' revision. */
    void refreshNoteRange();
    /** Forgets what was asked and taken, and reads the range again. */
    void restartNoteRange();

    const juce::String& getRangeText() const noexcept { return rangeText; }
    /** The notes the detail roll opens on: the shown picture, else the cache's. */
    std::shared_ptr<const NotePattern> patternForDetail() const;

private:
    struct RangeResult
    {
        int generation = 0;
        juce::String key, range;
        juce::int64 id = 0;
        bool anyTransform = false;
        std::shared_ptr<const NotePattern> pattern;
    };
    static void computeRange (const juce::String& path, const TransformChain& chain, RangeResult& job);
    void applyRange (const RangeResult& r);
    void showPattern (std::shared_ptr<const NotePattern> pattern, bool transformed = false);

    InspectorContext& ctx;
    std::shared_ptr<const NotePattern> shownPattern;
    bool shownPatternTransformed = false;   // the range job's picture with the live transforms

    juce::String rangeText { "-" };
    juce::String rangeKeyRequested, rangeKeyApplied;
    int rangeGeneration = 0;
    juce::ThreadPool rangePool { 1 };
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE (InspectorPicture)
};
