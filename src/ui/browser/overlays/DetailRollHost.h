#pragma once

// DetailRollHost: the detail piano roll over the whole window, one at a
// time. A panel hands it a pattern, its file, how the file's loop region is
// reached and, if it wants, a chain of its own; this part makes the roll,
// connects its actions to the browse settings, the audition (play, seek and
// transpose start the processor's audition directly) and the loop regions,
// shows it modally and deletes it when its modal state ends. It keeps a roll
// of the selected file in step with the live transforms, rendering on its
// preview pool, and steps it through the list's files. Message thread only,
// except the renders on the pool, which post back.

#include "ui/browser/editor/WindowContext.h"
#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DetailRollHost
{
public:
    // How the opener of a roll reaches its file's loop region.
    using RollLoopAccessor = RollHostRules::LoopAccessor;
    // A step to the next or previous file that waits for the note cache.
    struct PendingRollStep
    {
        juce::int64 id = -1;
        int row = -1;
        juce::int64 previousRollId = -1;
    };

    explicit DetailRollHost (WindowContext& context);
    ~DetailRollHost();

    // Opening and closing.
    /** Opens the roll; dropped while one is open. libraryMode: the file is
        the selected library file. */
    void openDetailPianoRoll (NotePattern pattern, const juce::File& file, const juce::String& name,
                              bool libraryMode, RollLoopAccessor accessor = {},
                              bool storedTranspositionInPattern = false, std::optional<TransformChain> chain = std::nullopt);
    void closeDetailPianoRoll (bool libraryMode, const juce::String& path);

    // The roll's loop region and audition.
    void handOverRollLoop (bool libraryMode, const juce::String& path, const RollLoopAccessor& accessor,
                           RollHostRules::LoopRegion region);
    /** What the roll's play and seek start: the opener's chain, else the preview chain plus the roll's own shift. */
    TransformChain rollAuditionChain (const DetailPianoRollOverlay& roll);

    // The roll's notes: kept in step with the live transforms, and stepped
    // to the previous or next file of the list.
    /** Keeps a roll that shows the selected file in step with the live
        transforms and the file's shift: the cached notes when nothing
        changes them, else a render on the preview pool (the newest wins). */
    void refreshDetailRollPattern();
    /** Moves the roll and the list selection by delta rows (clamped). */
    void stepDetailRoll (int delta);
    void showSteppedRollPattern (NotePattern pattern, const juce::String& path, const juce::String& name,
                                 juce::int64 id, bool transformed);
    /** The pattern cache answered: a step that waited for it completes. */
    void completePendingRollStep();
    /** The file's notes as the chain changes them, read at 480 ticks per
        quarter; an empty pattern (127..0, 4 beats a bar) when unreadable. */
    static NotePattern renderPatternWithChain (const juce::String& path, const TransformChain& chain);

    juce::ThreadPool& getPreviewBuildPool() noexcept { return *previewBuildPool; }
    DetailPianoRollOverlay* getDetailRoll() const noexcept { return detailRoll.get(); }
    /** The tempo the roll's header shows: what the roll's file plays at now
        (its own tempo, else the selected file's), not what plays meanwhile;
        on a stack cell that plays, the stack's tempo. */
    double rollTempo() const;
    PendingRollStep getPendingRollStep() const noexcept { return pendingRollStep; }
    int getRollRenderGeneration() const noexcept { return rollRenderGeneration; }

    // The chain the opener gave the roll (none: the live preview chain),
    // which the roll's drag render reads through the window, and the pool
    // the roll's renders run on (one thread).
    std::optional<TransformChain> rollChain;
    std::unique_ptr<juce::ThreadPool> previewBuildPool = std::make_unique<juce::ThreadPool> (1);

private:
    WindowContext& ctx;
    /** The chain a roll render applies: the selected file's preview chain. */
    TransformChain rollPreviewChain();
    void queueRollRender (const juce::String& path, juce::int64 id, const juce::String& name, bool step);

    std::unique_ptr<DetailPianoRollOverlay> detailRoll;
    double rollFileTempo = 0.0;   // the roll's file's own tempo, 0: unknown
    PendingRollStep pendingRollStep;
    int rollRenderGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE (DetailRollHost)
};
