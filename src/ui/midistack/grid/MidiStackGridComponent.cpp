/*
 * Draws the stack's four by four cells and turns launches, drops and timer ticks into host calls,
 * working from a snapshot of the host's state. refreshFromProcessor() replaces that snapshot and
 * compares text signatures of it with the previous ones, so thumbnails, transforms and full
 * repaints follow a change rather than every refresh. Slow work goes through startWorker(), whose
 * results return on the message thread and are dropped once the grid is closing. An edit calls
 * backupForUndo() first, then changes the host, then calls afterStackEdit().
 */
#include "ui/midistack/grid/MidiStackGridComponent.h"

#include "algorithms/AlgorithmManager.h"
#include "analysis/read/NotePatternRanges.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/SoundBlockTexts.h"
#include "ui/midistack/input/CellDetailRequest.h"
#include "ui/midistack/paint/CellPainter.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/tasks/AlgorithmStackGenerator.h"
#include "ui/midistack/targets/StackInstruments.h"
#include "ui/midistack/toolbar/FollowControls.h"
#include "ui/midistack/toolbar/ToolbarTexts.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace
{
// A cancel flag in its "go on" state; storing true asks every job that holds it to stop.
GridWorkers::Flag freshFlag() { return std::make_shared<std::atomic<bool>> (false); }

juce::String bit (bool b) { return b ? "1" : "0"; }

/** A white trash can, the clear buttons' icon. */
juce::Image makeTrashIcon()
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (12.0f, 12.0f, 40.0f, 5.0f, 2.0f);
    g.fillRect (26.0f, 7.0f, 12.0f, 6.0f);
    juce::Path can;
    can.addRoundedRectangle (16.0f, 20.0f, 32.0f, 38.0f, 4.0f);
    g.strokePath (can, juce::PathStrokeType (4.0f));
    // Three slats, each 3 wide and centred on its x: the first covers 23.5 to 26.5, the last 37.5
    // to 40.5, inside the can's outline from 16 to 48.
    for (float x : { 25.0f, 32.0f, 39.0f })
        g.fillRect (x - 1.5f, 27.0f, 3.0f, 24.0f);
    return image;
}

/** A white circular arrow, the re-roll button's icon. */
juce::Image makeRerollIcon()
{
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    juce::Path arc;
    // JUCE measures these angles in radians clockwise from the top, so the arc from 0.5 to 5.3
    // leaves a gap of about 1.5 radians around the top for the arrow head.
    arc.addCentredArc (32.0f, 34.0f, 22.0f, 22.0f, 0.0f, 0.5f, 5.3f, true);
    g.strokePath (arc, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The path's current position is the end of the arc, and the head is placed relative to it; it
    // moves along when the angles or the radius change.
    const auto tip = arc.getCurrentPosition();
    juce::Path head;
    head.addTriangle (tip.x - 10.0f, tip.y - 6.0f, tip.x + 8.0f, tip.y - 12.0f, tip.x + 2.0f, tip.y + 8.0f);
    g.fillPath (head);
    return image;
}
} // namespace

MidiStackGridComponent::MidiStackGridComponent (MidiStackGridHost& h, NotePatternSource& p)
    : MidiStackGridComponent (h, p, Options {})
{
}

MidiStackGridComponent::MidiStackGridComponent (MidiStackGridHost& h, NotePatternSource& p, Options o)
    : host (h), patterns (p), options (std::move (o))
{
    // Flash start and flash age are both read from this clock, in milliseconds, so a replacement
    // has to count in milliseconds too.
    if (! options.clock)
        options.clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    variationGenerator = options.variationGenerator != nullptr
                             ? options.variationGenerator
                             : std::make_shared<AlgorithmStackGenerator> (std::make_shared<AlgorithmManager>());
    variationService = std::make_shared<MidiStackVariationService> (variationGenerator);
    setWantsKeyboardFocus (true);
    for (auto& flag : rowCancelFlags)
        flag = freshFlag();
    rerollIcon = makeRerollIcon();
    trashIcon = makeTrashIcon();

    // The snapshot comes first: the signatures, the key shift label and plugInToolbar(), which
    // picks the build kind from it, all read it.
    snapshot = host.takeSnapshot();
    stateSignature = computeStateSignature();
    keyShiftLabelText = keyShiftLabel();
    plugInToolbar();
    // Stored before the pass starts, so the first refresh finds an equal signature and does not
    // render the same thumbnails again.
    transformSignature = computeTransformSignature (snapshot, patterns.getGeneration());
    renderTransformThumbnails();

    askOverwriteRow = [this] (std::function<void (bool, bool)> answer) {
        showConfirmWithCheckBoxDialog (this, TRANS ("Overwrite Row"),
                                       TRANS ("Generate variations for all cells in this row?\nExisting files will be replaced."),
                                       TRANS ("Generate"), TRANS ("Cancel"), TRANS ("Don't ask again this session"), false,
                                       nullptr, std::move (answer));
    };
    askReplaceCell = [this] (std::function<void (bool, bool)> answer) {
        showConfirmWithCheckBoxDialog (this, TRANS ("Replace cell?"), TRANS ("This cell already contains a file. Replace it?"),
                                       TRANS ("Replace"), TRANS ("Cancel"), TRANS ("Don't ask again"), false, nullptr,
                                       std::move (answer));
    };
    // showMenuAsync() is not const, so a copy of the menu is shown. JUCE passes 0 to the callback
    // when the menu is dismissed without a choice.
    showLearnMenu = [this] (const juce::PopupMenu& menu, juce::Rectangle<int> screenArea, std::function<void (int)> chosen) {
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (screenArea),
                            std::move (chosen));
    };

    if (auto* learn = host.getLearnAdapter())
    {
        // The safe pointer turns null when the grid is deleted, so a notice that arrives late
        // finds no grid and does nothing.
        juce::Component::SafePointer<MidiStackGridComponent> safe (this);
        learn->addListener (
            this,
            [safe] {
                if (auto* grid = safe.getComponent())
                    grid->repaint();
            },
            [safe] {
                if (auto* grid = safe.getComponent())
                    grid->learnModeChanged();
            });
    }
    // Started last, since a tick reads the snapshot, the view and the learn adapter that the lines
    // above set up.
    startTimer (timerIntervalMs);
}

MidiStackGridComponent::~MidiStackGridComponent()
{
    // The grid's own address is the key it registered under in the constructor.
    if (auto* learn = host.getLearnAdapter())
        learn->removeListener (this);
    // All flags go up before the wait below: running jobs can then notice them and end early,
    // where otherwise the wait could use its whole timeout.
    workers.raiseDestroyed();
    stopTimer();
    for (auto& flag : rowCancelFlags)
        flag->store (true);
    // A timeout is logged and closing goes on; results such a worker still posts are dropped by
    // the destroyed flag in startWorker().
    if (! workers.waitUntilIdle (options.workerJoinTimeoutMs))
        CorvaneLog::log ("Grid close: workers still running=" + juce::String (workers.running()));
}

//==============================================================================
void MidiStackGridComponent::refreshFromProcessor()
{
    // Everything below compares against or draws from this snapshot, so it is replaced before any
    // check runs.
    snapshot = host.takeSnapshot();
    // A renamed set may need a line of its own under the bar, or no longer.
    if (const auto title = gridTitleText (snapshot); title != laidOutTitle)
    {
        // laidOutTitle holds the title the bar was last laid out for; comparing with it spares a
        // new layout on each refresh.
        laidOutTitle = title;
        toolbar->layoutToolbar();
    }
    if (isGridShowing())
        requestThumbnailsIfChanged();
    else
        thumbnailsRequested = false;

    // The target segment under the mouse may have moved with the routing.
    int targetRow = -1, targetSegment = -1;
    if (isMouseOver (true))
    {
        const auto mouse = getMouseXYRelative();
        // An empty playback picture is enough here, as these inputs serve to find the header
        // geometry and not to paint.
        GridPaintInputs in = makePaintInputs ({});
        for (int r = 0; r < 4 && targetRow < 0; ++r)
        {
            const auto segments = rowTargetSegments (snapshot, rowHeaderLayout (in, r), r);
            for (size_t i = 0; i < segments.size(); ++i)
                if (segments[i].bounds.contains (mouse))
                {
                    targetRow = r;
                    targetSegment = (int) i;
                    break;
                }
        }
    }
    // With the mouse off every segment both values are still -1, so this also clears a highlight
    // left from before.
    if (targetRow != view.hoverTargetRow || targetSegment != view.hoverTargetSegment)
    {
        view.hoverTargetRow = targetRow;
        view.hoverTargetSegment = targetSegment;
        repaint();
    }

    const auto signature = computeStateSignature();
    if (signature != stateSignature)
    {
        stateSignature = signature;
        repaintWholeGrid();
    }

    const auto label = keyShiftLabel();
    if (label != keyShiftLabelText)
    {
        keyShiftLabelText = label;
        toolbar->syncKeyShiftButton();
        if (onKeyShiftLabelChanged)
            onKeyShiftLabelChanged (label);
    }
    refreshTransformThumbnailsIfChanged();
}

void MidiStackGridComponent::resetAsyncState()
{
    // The old flag is raised and then replaced, not lowered again: a job holding a copy of the old
    // one stays cancelled even if it looks late, while jobs started from now on get a flag that
    // reads false.
    for (auto& flag : rowCancelFlags)
    {
        flag->store (true);
        flag = freshFlag();
    }
    resetSuggestions();
    view.selectedCells.clear();
    view.hoverRow = view.hoverColumn = -1;
    view.hoverPart = CellPart::none;
    view.clearAllButtonHover = false;
    view.clearRowButtonHover = {};
    animatingLastTick = false;
    variations.reset();
    if (onResetAsyncState)
        onResetAsyncState();
    repaint();
}

// Tries the sources in order: the transformed pattern when the last pass made one, else the file's
// pattern if the source has it ready. Null means an empty cell, a place outside the grid, or a
// pattern not loaded yet; nothing is requested here.
std::shared_ptr<const NotePattern> MidiStackGridComponent::getCellPattern (int row, int column) const
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return nullptr;
    const auto& cell = snapshot.cell (row, column);
    if (cell.filePath.isEmpty())
        return nullptr;
    if (auto transformed = getTransformedPattern (row, column))
        return transformed;
    auto pattern = patterns.getReady (cellPatternKey (cell));
    if (pattern == nullptr || cell.loopLenBeats <= 0.0)
        return pattern;
    // The slice takes a start and an end, while the cell stores a start and a length: a loop from
    // beat 4 with length 8 becomes the range 4 to 12.
    return std::make_shared<const NotePattern> (
        slicePatternRange (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats));
}

// Only state 1 yields the path; a cell in another state reads as "" even when its snapshot holds a
// path.
juce::String MidiStackGridComponent::getCellFilePath (int row, int column) const
{
    const auto& cell = snapshot.cell (row, column);
    return cell.state == 1 ? cell.filePath : juce::String();
}

// Answers from the last snapshot, so a launch shows up after the next refresh; -1 for a row
// outside the grid.
int MidiStackGridComponent::getPlayingColumn (int row) const
{
    return row >= 0 && row < 4 ? snapshot.rows[(size_t) row].playingColumn : -1;
}

// Returns start and length in beats, not start and end. A cell without a loop length covers the
// whole file from 0: 1920 snapped ticks give { 0, 4 }.
std::pair<double, double> MidiStackGridComponent::cellLoopRange (const MidiStack::Cell& cell)
{
    if (cell.loopLenBeats > 0.0)
        return { cell.loopStartBeats, cell.loopLenBeats };
    return { 0.0, cell.snappedTicks / 480.0 };
}

// Calling this again while a flash runs restarts its 300 ms, which tick() measures from
// flashStartMs; tick() also ends the flash, so the timer has to be running.
void MidiStackGridComponent::flashCell (int row, int column)
{
    view.flashRow = row;
    view.flashColumn = column;
    view.flashStartMs = options.clock();
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
    repaint();
}

// Writes what the grid shows into one text, compared as a whole in refreshFromProcessor(). A new
// field that should trigger a repaint when it changes has to be added here. The separators keep
// neighbouring values apart, so 1 and 12 cannot read the same as 11 and 2.
juce::String MidiStackGridComponent::computeStateSignature() const
{
    const auto& s = snapshot;
    juce::String sig;
    sig << "set=" << s.setName << (s.setDirty ? "*" : "") << "|";
    // Targets other than 1 and 2 are all written as 0, so a change between two of them causes no
    // repaint.
    sig << "mode=" << (s.auditionOutputTarget == 1 || s.auditionOutputTarget == 2 ? s.auditionOutputTarget : 0) << "|";
    const auto& f = s.follow;
    sig << "follow=" << bit (f.enabled) << f.mode << ":" << f.periodBars << bit (f.blocked) << bit (f.active) << ":"
        << f.nextColumn;
    for (int target : f.nextTargets)
        sig << "," << target;
    sig << "|routing=";
    for (const auto& [uuid, row] : s.receiverRouting)
        sig << uuid << ":" << row << ",";
    sig << "|live=";
    for (const auto& r : s.liveReceivers)
        sig << r.uuid << ":" << r.displayName << ":" << r.slot << ",";
    sig << "|";
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = s.rows[(size_t) r];
        sig << row.label << ":" << row.channel << ":" << bit (row.muted) << bit (row.soloed) << bit (row.silenced) << ":"
            << row.instrument << ":" << row.activeVariation << ":" << bit (row.slotFlag) << ":" << bit (row.switchPending)
            << ":" << bit (row.onSynth) << ":" << s.rowReceiverUuid (r) << "|";
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = s.cell (r, c);
            const auto& ks = s.cellKeyShift[(size_t) (r * 4 + c)];
            // The loop region, bars, key and note count change with a reload of
            // the same file: the picture and the badges follow them.
            sig << cell.state << "," << (cell.state != 0 ? cellPatternKey (cell) : 0) << "," << bit (cell.fileMissing) << ","
                << cell.octaveOffset << "," << ks.status << "," << ks.targetKey << "," << cell.loopStartBeats << ","
                << cell.loopLenBeats << "," << cell.bars << "," << cell.key << "," << cell.totalNotes << ";";
        }
    }
    return sig;
}

// Narrower than the state signature: a mute or a new label does not appear in it, so such changes
// ask for no thumbnails.
juce::String MidiStackGridComponent::computeThumbnailRequestSignature() const
{
    juce::String sig;
    // A reload of the same file (a new region, or the file rewritten) asks
    // again; the source skips a request whose file stamp it has already.
    for (const auto& cell : snapshot.cells)
        sig << cell.state << "," << cellPatternKey (cell) << "," << cell.loopStartBeats << "," << cell.loopLenBeats << ","
            << cell.totalNotes << ";";
    return sig;
}

void MidiStackGridComponent::requestCellThumbnails()
{
    for (const auto& cell : snapshot.cells)
    {
        // Relative paths are left out before the File is made, since juce::File expects an
        // absolute path.
        if (cell.state == 0 || cell.filePath.isEmpty() || ! juce::File::isAbsolutePath (cell.filePath))
            continue;
        const juce::File file (cell.filePath);
        if (! file.existsAsFile())
            continue;
        // The modification time goes along as the file's stamp, so a file rewritten under the same
        // path can be told from the one already read.
        patterns.request (cellPatternKey (cell), cell.filePath, file.getLastModificationTime().toMilliseconds());
    }
}

// Asks when the grid has just come into view, when a cell's content changed, or when the source's
// generation moved. A hidden grid asks for nothing and forgets that it had asked, so it asks
// afresh once shown.
void MidiStackGridComponent::requestThumbnailsIfChanged()
{
    if (! isGridShowing())
    {
        thumbnailsRequested = false;
        return;
    }
    const auto signature = computeThumbnailRequestSignature();
    const int generation = patterns.getGeneration();
    // Worked out before the remembered values are overwritten below; after that the comparison
    // would always find them equal.
    const bool due = ! thumbnailsRequested || signature != thumbnailRequestSignature
                     || generation != thumbnailRequestCacheGeneration;
    thumbnailRequestSignature = signature;
    thumbnailRequestCacheGeneration = generation;
    thumbnailsRequested = true;
    if (due)
        requestCellThumbnails();
}

juce::String MidiStackGridComponent::keyShiftLabel() const { return keyShiftButtonText (snapshot.keyShift); }

// Runs the refresh steps by hand, in the order snapshot, transform pass, state signature, because
// the pass has to start even when its signature is unchanged.
void MidiStackGridComponent::syncChordFitButton()
{
    toolbar->syncChordFitButton();
    snapshot = host.takeSnapshot();
    if (onChordFitButtonSync)
        onChordFitButtonSync (snapshot.chordFitEnabled);
    // The processor's chord fit changed: a new pass whatever the signature says.
    transformSignature = computeTransformSignature (snapshot, patterns.getGeneration());
    renderTransformThumbnails();
    // Brought up to date here so that the next refresh does not see the same change again and
    // repaint a second time.
    stateSignature = computeStateSignature();
    repaintWholeGrid();
}

// Repaints after every call, whether or not the change altered anything, so callers need not ask
// for it themselves.
void MidiStackGridComponent::updateViewState (const std::function<void (GridViewState&)>& change)
{
    change (view);
    repaint();
}

//==============================================================================
void MidiStackGridComponent::startWorker (
    std::function<void (const GridWorkers::Flag& destroyed, const PostToGrid& post)> job)
{
    // The safe pointer is made here, on the message thread. The worker merely carries it; it is
    // first asked for the grid inside the posted call, back on the message thread.
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    PostToGrid post = [safe, flag = workers.getDestroyedFlag()] (std::function<void (MidiStackGridComponent&)> result) {
        // Both checks run when the message is delivered, not when it is posted, since the grid may
        // close in between. post may be called several times by one job; each call delivers its
        // own result.
        juce::MessageManager::callAsync ([safe, flag, result = std::move (result)] {
            if (flag->load())
                return;
            if (auto* grid = safe.getComponent())
                result (*grid);
        });
    };
    workers.start ([job = std::move (job), post] (const GridWorkers::Flag& destroyed) { job (destroyed, post); });
}

// A job has to keep its own copy of the flag, not this reference: resetAsyncState() puts a new
// flag in the same place, and the job would then look at one that was never raised.
const GridWorkers::Flag& MidiStackGridComponent::getRowCancelFlag (int row) const
{
    // A row outside the grid has no jobs: its flag reads as cancelled, so a
    // job started for it stops at once and never touches another row's work.
    static const GridWorkers::Flag noRow = std::make_shared<std::atomic<bool>> (true);
    if (row < 0 || row > 3)
        return noRow;
    return rowCancelFlags[(size_t) row];
}

//==============================================================================
bool MidiStackGridComponent::transformsActive() const
{
    // Asks the host and not the snapshot, so a switch turned off since the last refresh already
    // counts.
    return host.isStackChordFitEnabled() || host.getKeyShiftSettings().enabled;
}

// The source's generation is part of the signature, so a pass also runs when the source has moved
// on although no cell changed.
void MidiStackGridComponent::refreshTransformThumbnailsIfChanged()
{
    auto signature = computeTransformSignature (snapshot, patterns.getGeneration());
    if (signature == transformSignature)
        return;
    transformSignature = std::move (signature);
    renderTransformThumbnails();
}

// Null stands for "no transformed version", and getCellPattern() then falls back to the file's own
// pattern.
std::shared_ptr<const NotePattern> MidiStackGridComponent::getTransformedPattern (int row, int column) const
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return nullptr;
    // Cells lie row by row: row 2, column 1 is index 9.
    return transformedPatterns[(size_t) (row * 4 + column)];
}

// Starts a pass from nothing: drops the old pictures, cancels the running pass, and hands a new
// job to a worker. Until applyTransformThumbResults() runs, the cells show their untransformed
// patterns.
void MidiStackGridComponent::renderTransformThumbnails()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto& pattern : transformedPatterns)
        pattern = nullptr;
    if (transformCancel != nullptr)
        transformCancel->store (true);
    // Raised even when no transform is active, so a result still on its way from an earlier pass
    // no longer matches.
    const int generation = ++transformGeneration;

    // Repaint and notice come before the early returns: when transforms have just been turned off,
    // the old pictures must vanish although no new pass follows.
    repaintWholeGrid();
    if (onCellPatternsChanged)
        onCellPatternsChanged();
    if (! transformsActive())
        return;

    auto plan = planTransformThumbPass (snapshot, generation);
    view.transformAnchorRow = plan.anchorRow;
    view.anchorChordsFound = false;
    // A plan without a job ends here, and its status is then the final one; with a job the status
    // becomes settled when the results are applied.
    view.transformStatusSettled = plan.statusSettled;
    if (! plan.job)
        return;

    // Each pass gets its own flag, so cancelling this one later does not touch the next.
    transformCancel = freshFlag();
    startWorker ([job = std::move (*plan.job), cancel = transformCancel] (const GridWorkers::Flag& destroyed,
                                                                          const PostToGrid& post) {
        // The pass watches two flags: destroyed for the closing grid, cancel for a newer pass.
        // Without a result nothing is posted and the view stays as it is.
        auto result = runTransformThumbPass (job, *destroyed, *cancel);
        if (! result)
            return;
        post ([result = std::move (*result), cancel] (MidiStackGridComponent& grid) {
            grid.applyTransformThumbResults (result, cancel);
        });
    });
}

void MidiStackGridComponent::applyTransformThumbResults (const TransformThumbResult& result,
                                                         const GridWorkers::Flag& cancel)
{
    // The result was made from an older snapshot, so it is checked again on arrival: if pass 7
    // finishes after pass 8 has begun, 7 no longer equals transformGeneration and is dropped,
    // leaving the cells to pass 8.
    if (getDestroyedFlag()->load() || cancel->load() || ! transformsActive() || result.generation != transformGeneration)
        return;
    view.transformAnchorRow = result.anchorRow;
    view.anchorChordsFound = result.chordsFound;
    view.transformStatusSettled = true;
    // Cells the result does not name keep the null set at the start of the pass and go on showing
    // their own pattern.
    for (const auto& cell : result.cells)
        transformedPatterns[(size_t) (cell.row * 4 + cell.column)] = cell.pattern;

    CorvaneLog::log ("MidiStack transform thumbs: applied " + juce::String ((int) result.cells.size())
                     + " cell(s), keyShift=" + juce::String (result.keyShiftOn ? 1 : 0)
                     + " chordFit=" + juce::String (result.chordFitOn ? 1 : 0));
    repaintWholeGrid();
    if (onCellPatternsChanged)
        onCellPatternsChanged();
}

//==============================================================================
void MidiStackGridComponent::tick()
{
    // Row activity is read live from the host, while pending switches come from the snapshot and
    // so change with a refresh.
    bool anyRowPlaying = false;
    for (const auto& row : host.readPlayback().rows)
        anyRowPlaying = anyRowPlaying || row.active;
    bool anySwitchPending = false;
    for (const auto& row : snapshot.rows)
        anySwitchPending = anySwitchPending || row.switchPending;
    auto* learn = host.getLearnAdapter();
    const bool learnMode = learn != nullptr && learn->copyLearnState().learnMode;

    bool flashing = false;
    // A flashRow of -2 means no flash. At 299 ms the cell still flashes; from 300 ms on the row is
    // set back to -2.
    if (view.flashRow != -2)
    {
        if (options.clock() - view.flashStartMs < 300.0)
            flashing = true;
        else
            view.flashRow = -2;
    }
    bool fillPending = false;
    for (bool pending : view.columnFillPending)
        fillPending = fillPending || pending;
    const bool followRunning = host.isFollowPeriodRunning();

    // The two LastTick values give one more repaint after movement ends; without it the last frame
    // of a playhead or flash would stay on screen.
    const bool animating = anyRowPlaying || anySwitchPending || learnMode || flashing || fillPending;
    if (animating || followRunning || animatingLastTick || followPulseLastTick)
        repaintWholeGrid();
    animatingLastTick = animating;
    followPulseLastTick = followRunning;

    // Done on every tick while the LED output is open, also when nothing on screen moves.
    if (learn != nullptr && learn->isLedOutputOpen())
        learn->refreshLedFeedback();
}

// Counts the full repaints it asks for; code that calls repaint() directly leaves the counter
// alone.
void MidiStackGridComponent::repaintWholeGrid()
{
    ++fullRepaints;
    repaint();
}

// The option, when set, replaces JUCE's own answer for the whole grid, including the toolbar,
// which asks through this method.
bool MidiStackGridComponent::isGridShowing() const
{
    return options.showing ? options.showing (*this) : isShowing();
}

// The notice carries no value, so the mode is read back from the adapter; without an adapter it
// counts as off.
void MidiStackGridComponent::learnModeChanged()
{
    auto* learn = host.getLearnAdapter();
    const bool on = learn != nullptr && learn->copyLearnState().learnMode;
    toolbar->setLearnState (learn != nullptr, on);
    if (onLearnModeChanged)
        onLearnModeChanged (on);
    // Called directly because the component's size has not changed, so JUCE would not lay the
    // toolbar out again by itself.
    resized();
    repaint();
    if (on)
        grabKeyboardFocus();
    else
    {
        view.learnTargetHovered = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

// One set of inputs serves painting, hit tests and the label editor's position, so what is drawn
// and what is clicked share the same geometry. It holds pointers into the grid and a lambda on
// this, so it must not be kept beyond the grid's life.
GridPaintInputs MidiStackGridComponent::makePaintInputs (const GridPlaybackPicture& playback) const
{
    auto* learn = host.getLearnAdapter();
    GridPaintInputs in (snapshot, view);
    in.layout = getLayout();
    in.playback = playback;
    in.nowMs = options.clock();
    in.patterns = &patterns;
    in.learn = learn != nullptr ? learn->copyLearnState() : GridLearnState {};
    in.learnAdapter = learn;
    in.rerollIcon = &rerollIcon;
    in.trashIcon = &trashIcon;
    in.instrumentLabel = instrumentLabel;
    in.rowTargetNames = &rowTargetNames;
    in.transformedPattern = [this] (int r, int c) { return getTransformedPattern (r, c); };
    // Null tells the painter to work without the picture cache.
    in.cellPictures = options.cellPictures ? &cellPictures : nullptr;
    return in;
}

void MidiStackGridComponent::paint (juce::Graphics& g)
{
    const auto in = makePaintInputs (host.readPlayback());
    paintGrid (g, in, chromeHooks);
}

void MidiStackGridComponent::paintOverChildren (juce::Graphics& g)
{
    // The help card covers the whole grid, learn mode's way out included.
    if (toolbar->getHelpOverlay().isVisible())
        return;
    // Painted after the children, so the toolbar's components cannot cover the button.
    paintExitLearnButton (g, makePaintInputs ({}));
}

void MidiStackGridComponent::resized()
{
    toolbar->gridResized();
    if (onLayoutToolBar)
    {
        const auto layout = getLayout();
        // In a window narrower than the two margins the width is held at 0 instead of turning
        // negative.
        onLayoutToolBar ({ GridLayout::margin, 4, std::max (0, getWidth() - 2 * GridLayout::margin), layout.barHeight });
    }
}

void MidiStackGridComponent::visibilityChanged()
{
    toolbar->gridVisibilityChanged();
}

void MidiStackGridComponent::syncKeyShiftButton()
{
    toolbar->syncKeyShiftButton();
}

//==============================================================================
void MidiStackGridComponent::plugInToolbar()
{
    // The toolbar has to exist before resized() or visibilityChanged() run, as both call it
    // without a check.
    toolbar = std::make_unique<StackToolbar> (*this, host);
    // The window sets its hooks after construction: read them at click time.
    toolbar->onSetMenuRequested = [this] {
        if (onSetMenuRequested)
            onSetMenuRequested();
    };
    toolbar->onKeyShiftToggled = [this] (bool enable) {
        if (onKeyShiftToggled)
            onKeyShiftToggled (enable);
    };
    toolbar->onMidiControllerRequested = [this] {
        if (onMidiControllerRequested)
            onMidiControllerRequested();
    };
    toolbar->onTransformsMaybeChanged = [this] { refreshFromProcessor(); };
    // Takes the title from the snapshot at the moment the toolbar asks, so a renamed set is
    // measured with its new name.
    toolbar->titleWidthWanted = [this] { return gridTitleNarrowestWidth (gridTitleText (snapshot)); };
    toolbar->isGridShowing = [this] { return isGridShowing(); };
    auto* learn = host.getLearnAdapter();
    toolbar->setLearnState (learn != nullptr, learn != nullptr && learn->copyLearnState().learnMode);

    // The build kind is fixed here from the first snapshot; later snapshots do not change it.
    rowTargets = std::make_unique<RowTargets> (host, snapshot.pluginBuild ? RadudeBuild::plugin : RadudeBuild::standalone);
    rowTargets->refresh = [this] { refreshFromProcessor(); };

    labelEditor = std::make_unique<RowLabelEditor> (*this);
    // The label goes to the host first and comes back through the refresh, so the grid shows what
    // the host holds and not the typed text.
    labelEditor->onCommit = [this] (int row, const juce::String& text) {
        host.setStackRowLabel (row, text);
        refreshFromProcessor();
    };

    // paintGrid() gets these hooks from paint(); through them it reaches the toolbar's title span
    // and the follow state without knowing either.
    chromeHooks.titleSpan = [this] { return titleSpan(); };
    chromeHooks.paintFollowButton = [this] (juce::Graphics& g, const GridPaintInputs& in) { paintFollowPill (g, in); };
    chromeHooks.paintFollowMarkers = [this] (juce::Graphics& g, const GridPaintInputs& in) { paintFollowMarkerLayer (g, in); };
}

std::pair<int, int> MidiStackGridComponent::titleSpan() const { return toolbarTitleSpan (toolbar->getLayout()); }

void MidiStackGridComponent::paintFollowPill (juce::Graphics& g, const GridPaintInputs& in)
{
    // Read at paint time: the follow progress moves between refreshes.
    paintFollowButton (g, in.layout.followButtonBounds(), in.layout.followMenuArrowBounds(), host.getStackFollowState(),
                       view.followButtonHover);
}

// Collects geometry and row states into one plain scene. The playing columns and pending switches
// come from the snapshot, the follow state live from the host.
void MidiStackGridComponent::paintFollowMarkerLayer (juce::Graphics& g, const GridPaintInputs& in)
{
    const auto& l = in.layout;
    FollowMarkerScene scene;
    for (int c = 0; c < 4; ++c)
    {
        scene.columnHeaders[(size_t) c] = l.columnHeaderBounds (c);
        for (int r = 0; r < 4; ++r)
            scene.cells[(size_t) r][(size_t) c] = l.cellBounds (r, c);
    }
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = snapshot.rows[(size_t) r];
        scene.playingColumn[(size_t) r] = row.playingColumn;
        scene.slotFlag[(size_t) r] = row.slotFlag;
        scene.switchPending[(size_t) r] = row.switchPending;
    }
    scene.hoverRow = view.hoverRow;
    scene.hoverColumn = view.hoverColumn;
    paintFollowMarkers (g, host.getStackFollowState(), scene);
}

//==============================================================================
void MidiStackGridComponent::toggleCellPlayback (int row, int column)
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return;
    // Taken afresh, because the choice between stop and play depends on what plays now: with an
    // old snapshot a click on a cell that has just ended would stop the row instead of starting
    // it.
    snapshot = host.takeSnapshot();
    const auto where = "row=" + juce::String (row) + " col=" + juce::String (column);
    if (snapshot.rows[(size_t) row].playingColumn == column)
    {
        CorvaneLog::log ("Grid: cell-stop " + where);
        host.stopStackRow (row);
    }
    else if (! sayWhyLaunchWouldBeSilent (where))
    {
        CorvaneLog::log ("Grid: cell-play " + where);
        host.playStackCell (row, column);
    }
    refreshFromProcessor();
}

// True means the caller must not launch. The answer does not depend on the hook: with no window
// listening the launch is still held back and the reason is in the log.
bool MidiStackGridComponent::sayWhyLaunchWouldBeSilent (const juce::String& where)
{
    const auto silent = host.whyLaunchWouldBeSilent();
    if (! silent.blocks())
        return false;
    // Launched, the rows would draw playheads that never move (no device
    // calls the stack): the user learns why instead.
    CorvaneLog::log ("Grid: launch not started, nothing would sound (" + where + "): " + silent.detail);
    if (onLaunchWouldBeSilent)
        onLaunchWouldBeSilent (soundBlockMessage (silent));
    return true;
}

void MidiStackGridComponent::stopAllAndSilence()
{
    host.stopStack();
    // The panic reaches the output with the next audio block even when no row plays.
    host.sendPanic();
    refreshFromProcessor();
}

// Has to run before the edit. The re-roll memory and the host's grid are saved together, so that
// one undo can bring back both in step.
void MidiStackGridComponent::backupForUndo()
{
    variations.saveRerollMemoryForUndo();
    host.backupStackGridForUndo();
}

void MidiStackGridComponent::afterStackEdit()
{
    refreshAndPruneSelection();
}

// The labels are passed in row order, so the index in the list is the row. The summary appears
// even when nothing was assigned.
void MidiStackGridComponent::autoAssignReceivers()
{
    CorvaneLog::log ("Grid click: auto-assign receivers");
    juce::StringArray labels;
    for (const auto& row : snapshot.rows)
        labels.add (row.label);
    const int assigned = rowTargets->autoAssignReceivers (labels);
    showMessageDialog (this, TRANS ("Auto-assign Receivers (all rows)"), autoAssignSummary (assigned));
}

// Without a window hook there is nothing to open, so the call returns before it builds anything.
void MidiStackGridComponent::openCellDetail (int row, int column)
{
    if (row < 0 || row > 3 || column < 0 || column > 3 || ! onOpenCellDetail)
        return;
    const auto& cell = snapshot.cell (row, column);
    CellDetailSeams seams;
    seams.cellPattern = [this] (int r, int c) { return getCellPattern (r, c); };
    seams.openDetail = [this] (const NotePattern& pattern, const juce::String& path, const juce::String& name, int r, int c,
                               double beats) { onOpenCellDetail (pattern, path, name, r, c, beats); };
    // The key is captured by value: cell refers into the snapshot, which the next refresh
    // replaces.
    seams.requestPattern = [this, key = cellPatternKey (cell)] (const juce::String& path, juce::int64 modifiedMs) {
        patterns.request (key, path, modifiedMs);
    };
    ::openCellDetail (row, column, { cell.state, cell.filePath, (juce::int64) cell.snappedTicks }, seams);
}

void MidiStackGridComponent::beginRowLabelEdit (int row)
{
    if (row < 0 || row > 3)
        return;
    // The title's bounds come from the same layout the header is painted with, so the editor opens
    // right over the text it edits.
    labelEditor->begin (row, rowHeaderLayout (makePaintInputs ({}), row).title, snapshot.rows[(size_t) row].label);
}

void MidiStackGridComponent::dropCellText (const juce::String& dragText, StackCellRef target, CopyModifier copy)
{
    const auto decision = decideCellDrop (dragText, target, copy);
    if (decision.action == CellDropAction::none)
        return;
    // The undo point is set after the decision, so a drop that does nothing leaves no empty undo
    // step.
    backupForUndo();
    const bool copyOnly = decision.action == CellDropAction::copy;
    // The variation memory follows when the host reports the move as done; otherwise it would
    // describe a cell that stayed where it was.
    if (host.moveStackCell (decision.source.row, decision.source.column, target.row, target.column, copyOnly))
        variations.moveCell ({ decision.source.row, decision.source.column }, { target.row, target.column }, copyOnly);
    afterStackEdit();
}

juce::Image MidiStackGridComponent::createCellDragImage (int row, int column) const
{
    const auto layout = getLayout();
    const auto bounds = layout.cellBounds (row, column);
    // An image needs at least one pixel each way, so an empty cell area yields a transparent 1 by
    // 1 image, returned below without painting.
    juce::Image image (juce::Image::ARGB, std::max (1, bounds.getWidth()), std::max (1, bounds.getHeight()), true);
    if (bounds.isEmpty())
        return image;
    juce::Graphics g (image);
    // Shifts the origin so that a cell at (200, 120) paints at (0, 0) of the image, using the same
    // bounds as on the grid.
    g.setOrigin (-bounds.getPosition());
    paintCell (g, makePaintInputs (host.readPlayback()), bounds, row, column);
    return image;
}

// Uses the layout and view state as they are now; the playback picture stays empty.
GridHit MidiStackGridComponent::zoneAt (juce::Point<int> point) const
{
    return hitTestGrid (makePaintInputs ({}), point);
}
