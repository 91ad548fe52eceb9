/*
 * Carries the grid's reads and commands to the processor's stack, routing, audition, transforms,
 * library and audio state objects. A refresh goes through takeSnapshot, which asks the routing
 * first and then copies the rest under one hold of the stack lock; a repaint goes through
 * readPlayback, which fetches just the clip records and the clock. Most commands are plain
 * forwards. The others turn a result code into a bool, look up metadata before a load, or refresh
 * the row targets after a routing change. The host keeps no stack state of its own, so each answer
 * is as fresh as the call.
 */
#include "ui/midistack/grid/ProcessorGridHost.h"

#include "ui/midistack/grid/AdapterGridLearn.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"

// The processor is held by reference and not owned, so it must outlive this host.
ProcessorGridHost::ProcessorGridHost (CorvaneMasterProcessor& p) : processor (p)
{
    // Asked once, at construction: an input adapter that the processor gains later is not picked
    // up, and learn stays null for the life of the host.
    if (auto* adapter = p.getMidiInputAdapter())
        learn = std::make_unique<AdapterGridLearn> (*adapter);
}

ProcessorGridHost::~ProcessorGridHost() = default;

// Works in two phases: the Receiver lists without the stack lock, then everything else with it. A
// new field that comes from the stack belongs in the second phase, otherwise it can disagree with
// the cells and rows.
StackGridSnapshot ProcessorGridHost::takeSnapshot()
{
    // This checks the thread in debug builds only.
    JUCE_ASSERT_MESSAGE_THREAD
    StackGridSnapshot s;
    auto& stack = processor.stack();
    auto& engine = stack.getStackEngine();
    auto& routing = processor.routing();

    // The session registry takes a lock shared with other processes: ask it
    // before holding the stack lock, which the audio side also takes.
    s.receiverRouting = routing.getReceiverRouting();
    // Both Receiver lists are a moment older than the rest of the snapshot, and a routed uuid may
    // be absent from this one; isReceiverLive tells the two cases apart.
    s.liveReceivers = listAuditionReceivers();

    // The rest is one picture: the lock is held to the end (it is re-entrant).
    const juce::ScopedLock sl (stack.getStackLock());
    // The model below is a reference into this local copy, so the copy has to stay in scope until
    // the last field is filled.
    const auto picture = stack.takeStackPicture();
    const auto& model = picture.model;
    const auto synthRows = routing.getInternalSynthFlags();

    for (int r = 0; r < 4; ++r)
    {
        auto& row = s.rows[(size_t) r];
        row.label = model.getRowLabel (r);
        row.channel = model.getRowChannel (r);
        row.instrument = model.getRowInstrument (r);
        row.muted = model.isRowMuted (r);
        row.soloed = model.isRowSoloed (r);
        row.silenced = model.isRowSilenced (r);
        row.activeVariation = model.getActiveVariation (r);
        row.playingColumn = picture.liveColumn[(size_t) r];
        row.onSynth = synthRows[(size_t) r];

        // While a launch waits, the row's output slot still holds what played
        // before it (the live column, -1 when the row was silent).
        const auto pending = engine.getPendingLaunch (r);
        // Example: column 1 sounds and a launch waits for column 3, so playingColumn is 1,
        // pendingColumn 3 and switchPending true. The same launch on a silent row gives
        // playingColumn -1 and switchPending false, while slotFlag is true in both cases.
        const bool slotActive = row.playingColumn >= 0;
        row.slotFlag = pending.pending || slotActive;
        // Only a row that sounds now switches at the launch point; a silent
        // row with a waiting launch merely starts there.
        row.switchPending = pending.pending && slotActive;
        // The kind is read only while a launch waits; otherwise it is 0. A follow step is folded
        // into the cell kind, so the grid needs no case of its own for it.
        row.pendingLaunchKind = ! pending.pending ? 0
                              : pending.kind == StackLaunchKind::follow ? StackLaunchKind::cell
                                                                        : pending.kind;
        row.pendingColumn = pending.pending ? pending.column : -1;

        for (int c = 0; c < 4; ++c)
        {
            // Row-major, the same formula StackGridSnapshot::cell uses: row 2, column 3 is index
            // 11.
            const auto i = (size_t) (r * 4 + c);
            s.cells[i] = model.cellAt (r, c);
            // A silenced row keeps its playingColumn but marks no cell as playing. With row 1
            // muted and column 2 live, playingColumn is 2 and cellPlaying[6] is false.
            s.cellPlaying[i] = row.playingColumn == c && ! row.silenced;
            // This asks the stack itself rather than the picture; the lock still held keeps the
            // two in step.
            s.cellKeyShift[i] = stack.resolveCellKeyShift (r, c);
        }
    }

    // The scope column counts only under column scope; for other scopes the scene column is -1,
    // and columnScenePlaying is then false even if the stack is live.
    s.sceneColumn = picture.scope == StackScope::column ? picture.scopeColumn : -1;
    s.columnScenePlaying = s.sceneColumn >= 0 && picture.live;
    s.masterKey = model.getMasterKey();
    s.masterTempo = model.getMasterTempo();
    s.setName = model.getSetName();
    s.setDirty = model.isDirty();
    s.hasLoadedCells = stack.hasLoadedStackCells();
    s.auditionOutputTarget = processor.audition().getAuditionOutputTarget();
    s.follow = stack.getStackFollowState();
    s.keyShift = processor.transforms().getKeyShiftSettings();
    s.chordFitEnabled = processor.transforms().isStackChordFitEnabled();
    s.keyFitAnchorRow = stack.getKeyFitAnchorRow();
    // Every wrapper type except standalone counts as a plugin build. rowUsesSynth depends on this:
    // a row without a Receiver falls back to the synthesiser only when it is false.
    s.pluginBuild = processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
    return s;
}

// Rows and clock come from two separate calls with no lock held here across them, so the clock can
// be slightly newer than the records.
GridPlaybackPicture ProcessorGridHost::readPlayback()
{
    GridPlaybackPicture picture;
    const auto records = processor.stack().getStackPlaybackStatus();
    // The index runs over the records but also addresses picture.rows, which has four entries, so
    // the records must not outnumber them.
    for (size_t r = 0; r < records.size(); ++r)
    {
        const auto& rec = records[r];
        auto& row = picture.rows[r];
        row.active = rec.audible;
        row.launchBeat = rec.launchPpq;
        // A loop region, when set, replaces the clip length as the sweep's period: a 4-quarter
        // loop in a 16-quarter clip gives 4, and a loop of 0 gives 16.
        row.lengthBeats = rec.loopQuarters > 0.0 ? rec.loopQuarters : rec.lengthQuarters;
        row.originBeat = rec.anchorPpq;
        // Compared with clockInternal in rowPlayFraction, which shows no sweep for a row anchored
        // to the other clock.
        row.internalClock = rec.anchorDomain == 1;
    }
    const auto clock = processor.audioState().readEffectiveTransport();
    // Without a valid position the clock reads 0, so a row launched at beat 8 counts as not yet
    // started and shows no sweep.
    picture.clockBeats = clock.ppqValid ? clock.ppq : 0.0;
    picture.clockInternal = clock.internal;
    picture.clockBpm = clock.bpm;
    return picture;
}

SoundBlock ProcessorGridHost::whyLaunchWouldBeSilent()
{
    return processor.audition().whyNoAudioDeviceRuns();
}

bool ProcessorGridHost::canUndoStackGridChange() { return processor.stack().canUndoStackGridChange(); }
void ProcessorGridHost::playStackCell (int row, int column) { processor.stack().playStackCell (row, column); }
void ProcessorGridHost::playStackColumn (int column) { processor.stack().playStackColumn (column); }
void ProcessorGridHost::playStackAll() { processor.stack().playStackAll(); }
void ProcessorGridHost::stopStack() { processor.stack().stopStack(); }
void ProcessorGridHost::stopStackRow (int row) { processor.stack().stopStackRow (row); }
void ProcessorGridHost::stopStackColumn (int column) { processor.stack().stopStackColumn (column); }
void ProcessorGridHost::clearStackCell (int row, int column) { processor.stack().clearStackCell (row, column); }
void ProcessorGridHost::clearStackRow (int row) { processor.stack().clearStackRow (row); }
void ProcessorGridHost::clearAllStackCells() { processor.stack().clearAllStackCells(); }
void ProcessorGridHost::backupStackGridForUndo() { processor.stack().backupStackGridForUndo(); }
bool ProcessorGridHost::undoStackGridChange() { return processor.stack().undoStackGridChange(); }

bool ProcessorGridHost::moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly)
{
    return processor.stack().moveStackCell (fromRow, fromColumn, toRow, toColumn, copyOnly);
}

bool ProcessorGridHost::loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId,
                                               double loopStartBeats, double loopLengthBeats)
{
    // The stack answers with a code where 0 means loaded; each other code becomes false, so the
    // caller does not learn the reason.
    return processor.stack().loadFileIntoStackCell (row, column, file, dbId, loopStartBeats, loopLengthBeats) == 0;
}

bool ProcessorGridHost::loadOutsideFileIntoStackCell (int row, int column, const juce::File& file)
{
    // The file is copied into the stack folder; one the library knows keeps
    // its tempo and key.
    CorvaneDatabase::FileRecord record;
    // With the library closed the lookup is skipped and the record keeps its default values.
    if (auto& library = processor.library(); library.isOpen())
        record = library.database().getMidiFileByPath (file.getFullPathName());
    // An unknown file goes in with tempo 0 and an empty key. The library id is not handed over
    // even when the record was found; it appears only in the activity entry below.
    const bool loaded = processor.stack().loadPathIntoStackCell (row, column, file, record.found ? record.tempo : 0,
                                                                 record.found ? record.key : juce::String(), 0.0, 0.0)
                        == 0;
    // A refused file leaves a log line and no activity entry.
    if (! loaded)
    {
        CorvaneLog::log ("Cell drop skipped: could not load " + file.getFileName());
        return false;
    }
    // Names and values pair up by position, so both lists must change together. The id is -1 for a
    // file the library does not know.
    CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "midistack.cell.load", "Loaded file into stack cell",
                             { "source", "row", "col", "dbId" },
                             { "file", juce::String (row), juce::String (column), juce::String (record.found ? record.id : -1) });
    return true;
}

bool ProcessorGridHost::loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                               const juce::String& key, double loopStartBeats, double loopLengthBeats)
{
    return processor.stack().loadStackCellFromFile (row, column, file, dbId, tempo, key, loopStartBeats, loopLengthBeats)
           == 0;
}

bool ProcessorGridHost::loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo,
                                               const juce::String& key, double loopStartBeats, double loopLengthBeats)
{
    // Uses the same stack call as loadOutsideFileIntoStackCell, but takes tempo, key and loop from
    // the caller and writes no log or activity entry here.
    return processor.stack().loadPathIntoStackCell (row, column, file, tempo, key, loopStartBeats, loopLengthBeats) == 0;
}

void ProcessorGridHost::showStackCellSuggestion (int row, int column, const StackCellSuggestion& suggestion)
{
    processor.stack().showStackCellSuggestion (row, column, suggestion);
}

void ProcessorGridHost::nudgeStackCellOctave (int row, int column, int delta)
{
    processor.stack().nudgeStackCellOctave (row, column, delta);
}

void ProcessorGridHost::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    processor.stack().setStackCellKeyShiftEnabled (row, column, enabled);
}

void ProcessorGridHost::setStackRowMuted (int row, bool muted) { processor.stack().setStackRowMuted (row, muted); }
void ProcessorGridHost::setStackRowSoloed (int row, bool soloed) { processor.stack().setStackRowSoloed (row, soloed); }
void ProcessorGridHost::setStackRowInstrument (int row, int program) { processor.stack().setStackRowInstrument (row, program); }
void ProcessorGridHost::setStackRowLabel (int row, const juce::String& text) { processor.stack().setStackRowLabel (row, text); }
void ProcessorGridHost::setStackKeyFitAnchor (int row) { processor.stack().setStackKeyFitAnchor (row); }

void ProcessorGridHost::setStackActiveVariation (int row, int column)
{
    processor.stack().setStackActiveVariation (row, column);
}

juce::String ProcessorGridHost::renderStackCellDragFile (int row, int column)
{
    const auto file = processor.stack().renderStackCellDragFile (row, column);
    // The ok flag decides, not the path: a failed render yields an empty string whatever the path
    // holds.
    return file.ok ? file.path : juce::String();
}

bool ProcessorGridHost::isStackChordFitEnabled()
{
    // The flag belongs to the transforms object but is read under the stack lock, as in
    // takeSnapshot; the setter goes through the stack for the same flag.
    const juce::ScopedLock sl (processor.stack().getStackLock());
    return processor.transforms().isStackChordFitEnabled();
}

void ProcessorGridHost::setStackChordFitEnabled (bool enabled) { processor.stack().setStackChordFitEnabled (enabled); }

KeyShiftSettings ProcessorGridHost::getKeyShiftSettings()
{
    // The settings are returned by value, and that copy is finished before the lock is released.
    const juce::ScopedLock sl (processor.stack().getStackLock());
    return processor.transforms().getKeyShiftSettings();
}

StackFollowStatus ProcessorGridHost::getStackFollowState() { return processor.stack().getStackFollowState(); }
void ProcessorGridHost::setStackFollowEnabled (bool enabled) { processor.stack().setStackFollowEnabled (enabled); }
void ProcessorGridHost::setStackFollowMode (int mode) { processor.stack().setStackFollowMode (mode); }
void ProcessorGridHost::setStackFollowPeriodBars (int bars) { processor.stack().setStackFollowPeriodBars (bars); }

bool ProcessorGridHost::setStackRowReceiver (int row, const juce::String& uuid)
{
    const bool done = processor.routing().setStackRowReceiver (row, uuid);
    // The routing has to change first, so that the refresh works from the new assignment. It runs
    // even when the change was refused, and the caller still gets the routing's own answer.
    processor.stack().refreshStackRowTargets();
    return done;
}

bool ProcessorGridHost::setStackRowInternalSynth (int row)
{
    const bool done = processor.routing().setStackRowToGm (row);
    // Same order as in setStackRowReceiver: routing first, then the targets.
    processor.stack().refreshStackRowTargets();
    return done;
}

// Reduces each Receiver to uuid, display name and slot, in the order the routing lists them. It
// takes no stack lock, and takeSnapshot calls it before locking; keep callers from holding that
// lock here.
std::vector<StackReceiverEntry> ProcessorGridHost::listAuditionReceivers()
{
    std::vector<StackReceiverEntry> entries;
    for (const auto& receiver : processor.routing().listAuditionReceivers())
        entries.push_back ({ receiver.uuid, receiver.displayName, receiver.slot });
    return entries;
}

std::map<juce::String, int> ProcessorGridHost::getReceiverRouting() { return processor.routing().getReceiverRouting(); }

bool ProcessorGridHost::isRowInternalSynthFlagSet (int row)
{
    // The range test comes first and short-circuits, so row -1 or 4 answers false without indexing
    // the flags.
    return row >= 0 && row < 4 && processor.routing().getInternalSynthFlags()[(size_t) row];
}

juce::String ProcessorGridHost::findRememberedRowReceiver (int row) { return processor.routing().rememberedRowReceiver (row); }
void ProcessorGridHost::setStackRowChannel (int row, int channel) { processor.stack().setStackRowChannel (row, channel); }

void ProcessorGridHost::stopAudition() { processor.audition().stopPlayback(); }
void ProcessorGridHost::sendPanic() { processor.audioState().requestHostPanic(); }

// Reads the same flag a snapshot carries in follow.progress, but fetched anew at each call.
bool ProcessorGridHost::isFollowPeriodRunning() { return processor.stack().getStackFollowState().progress.valid; }

void ProcessorGridHost::clearStackColumn (int column) { processor.stack().clearStackColumn (column); }

void ProcessorGridHost::setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLengthBeats)
{
    processor.stack().setStackCellLoopRegion (row, column, loopStartBeats, loopLengthBeats);
}

int ProcessorGridHost::getFileRating (juce::int64 dbId) { return processor.library().getFileRating (dbId); }
