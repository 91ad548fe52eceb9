// CorvaneMasterProcessor: the MidiStack engine it owns. The processor's stack
// members are thin calls into the engine (message thread); the engine reaches
// the processor through ProcessorStackEngineHost.

#include "master/CorvaneMasterProcessor.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "master/stack/EngineStackSeam.h"
#include "midistack/StackExport.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void CorvaneMasterProcessor::createStackEngine()
{
    // The host comes first because the engine is constructed from it. The engine is also given the
    // processor's own stackLock, stackModel and slotCells, so the lock taken by the setters below
    // is the one the engine was handed.
    stackEngineHost = std::make_unique<ProcessorStackEngineHost> (*this);
    stackEngine = std::make_unique<MidiStackEngine> (*stackEngineHost, stackLock, stackModel, slotCells);
    setStackSeam (std::make_unique<EngineStackSeam> (*this));
}

// The forwarders below use stackEngine without a null check, so createStackEngine must have run
// before they are called.
juce::uint64 CorvaneMasterProcessor::nextStackSnapshotId() { return stackEngineHost->nextSnapshotId(); }

void CorvaneMasterProcessor::playStackCell (int row, int column) { stackEngine->playStackCell (row, column); }
void CorvaneMasterProcessor::playStackColumn (int column) { stackEngine->playStackColumn (column); }
void CorvaneMasterProcessor::playStackAll() { stackEngine->playStackAll(); }
void CorvaneMasterProcessor::stopStack() { stackEngine->stopStack(); }

bool CorvaneMasterProcessor::seekStackCell (int row, int column, double fraction)
{
    return stackEngine->seekStackCell (row, column, fraction);
}

bool CorvaneMasterProcessor::hasLoadedStackCells() const { return stackEngine->hasLoadedStackCells(); }

void CorvaneMasterProcessor::expireStackLaunches()
{
    // The position handed over is the one the host recorded for the last block, so launches are
    // judged against the audio side's progress and not against wall-clock time.
    stackEngine->expireStackLaunches (stackEngineHost->lastBlockLaunchPosition());
}

void CorvaneMasterProcessor::clearPendingStackLaunches() { stackEngine->clearPendingLaunches(); }
void CorvaneMasterProcessor::refreshStackPrearm() { stackEngine->refreshStackPrearm(); }
bool CorvaneMasterProcessor::commitPrearmedStackScene() { return stackEngine->commitPrearmedStackScene(); }
void CorvaneMasterProcessor::setTransportFollowSource (int source)
{
    // The value is held twice, in the processor's own atomic and in the engine. Both must change
    // together, or readers of the atomic and the engine would disagree about the source.
    transportFollowSource.store (source);
    stackEngine->setTransportFollowSource (source);
}
bool CorvaneMasterProcessor::republishStackSlot (int slot) { return stackEngine->republishStackSlot (slot); }
void CorvaneMasterProcessor::refreshStackRowTargets() { stackEngine->refreshStackRowTargets(); }

std::array<StackRowPlayback, CorvaneMasterProcessor::numStackRows> CorvaneMasterProcessor::getStackPlaybackStatus()
{
    return stackEngine->getStackPlaybackStatus();
}

bool CorvaneMasterProcessor::isStackPlaybackActive() const { return stackEngine->isAnyStackRowAudible(); }

void CorvaneMasterProcessor::setStackRowInstrument (int row, int program) { stackEngine->setStackRowInstrument (row, program); }
void CorvaneMasterProcessor::setStackRowChannel (int row, int channel) { stackEngine->setStackRowChannel (row, channel); }
void CorvaneMasterProcessor::setStackRowSoloed (int row, bool soloed) { stackEngine->setStackRowSoloed (row, soloed); }
void CorvaneMasterProcessor::setStackRowMuted (int row, bool muted) { stackEngine->setStackRowMuted (row, muted); }

void CorvaneMasterProcessor::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    stackEngine->setStackCellKeyShiftEnabled (row, column, enabled);
}

void CorvaneMasterProcessor::setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats)
{
    stackEngine->setStackCellLoopRegion (row, column, loopStartBeats, loopLenBeats);
}

void CorvaneMasterProcessor::nudgeStackCellOctave (int row, int column, int delta)
{
    stackEngine->nudgeStackCellOctave (row, column, delta);
}

juce::StringArray CorvaneMasterProcessor::getStackRowLabels() const { return stackEngine->getStackRowLabels(); }
bool CorvaneMasterProcessor::isStackSetDirty() const { return stackEngine->isStackSetDirty(); }
void CorvaneMasterProcessor::setStackChordFitEnabled (bool enabled) { stackEngine->setStackChordFitEnabled (enabled); }
void CorvaneMasterProcessor::setStackKeyFitAnchor (int row) { stackEngine->setStackKeyFitAnchor (row); }
int CorvaneMasterProcessor::getKeyFitAnchorRow() const { return stackEngine->getKeyFitAnchorRow(); }

// Copies the cell and the settings in one hold of the lock, so that they belong to the same
// moment, and resolves them after the lock is released. A row or column outside the grid gives a
// default-constructed result.
CellKeyShiftInfo CorvaneMasterProcessor::resolveCellKeyShift (int row, int column) const
{
    // isPositiveAndBelow accepts zero: row 0 passes, while -1 and numStackRows itself are turned
    // away.
    if (! juce::isPositiveAndBelow (row, numStackRows) || ! juce::isPositiveAndBelow (column, MidiStackModel::numColumns))
        return {};
    MidiStack::Cell cell;
    KeyShiftSettings settings;
    {
        const juce::ScopedLock sl (stackLock);
        cell = stackModel.cellAt (row, column);
        settings = keyShiftSettings;
    }
    // The leading :: selects the free function. Without it the name would find this member, which
    // takes other arguments, and the call would not compile.
    return ::resolveCellKeyShift (settings, row, cell);
}

CellRenderRequest CorvaneMasterProcessor::getChordAnchorSource (int kind, int column) const
{
    return stackEngine->resolveChordAnchorSource (kind, column);
}

void CorvaneMasterProcessor::rerenderPlayingStackRows() { stackEngine->rerenderPlayingStackRows(); }

//==============================================================================
void CorvaneMasterProcessor::setKeyShiftTargetRoot (int root)
{
    // Only the stored setting changes here and nothing is republished. It takes effect when a clip
    // is next rendered, as in renderCellToSlot, which fetches the settings afresh for each call.
    const juce::ScopedLock sl (stackLock);
    // The root is clamped, not wrapped around the octave: 12 becomes 11 and -1 becomes 0.
    keyShiftSettings.targetRoot = juce::jlimit (0, 11, root);
}

void CorvaneMasterProcessor::setChordFitSettings (const ChordFitSettings& settings)
{
    const juce::ScopedLock sl (stackLock);
    // The settings are replaced as a whole under the lock, so a reader that holds it never sees a
    // mixture of old and new fields.
    chordFitSettings = settings;
}

// Gives a null pointer when the file yields no chords, so a caller tests the pointer and need not
// look for an empty chord list.
MidiAlgorithms::ChordFitData::Ptr CorvaneMasterProcessor::loadChordFitReference (const juce::String& path) const
{
    auto data = MidiAlgorithms::ChordFitData::fromFile (juce::File (path));
    if (data.chords.empty())
        return {};
    // The data is moved into a shared const object, so that several holders can use one loaded
    // reference without copying it or changing it for each other.
    return std::make_shared<const MidiAlgorithms::ChordFitData> (std::move (data));
}

GrooveSettings CorvaneMasterProcessor::getStoredGrooveSettings() const { return getGrooveSettingsCopy(); }

void CorvaneMasterProcessor::setGroovePresetNameAndPath (const juce::String& name, const juce::String& filePath)
{
    const juce::ScopedLock sl (stackLock);
    // Name and path change in one hold of the lock, because getStateInformation copies both under
    // it and would otherwise be able to save the name of one preset with the path of another.
    groovePresetName = name;
    groovePresetPath = filePath;
}

// Returns a copy made while the lock is held, so the caller can go on using the path after another
// thread has chosen a new preset.
juce::String CorvaneMasterProcessor::getGroovePresetPath() const
{
    const juce::ScopedLock sl (stackLock);
    return groovePresetPath;
}

void CorvaneMasterProcessor::setDrumMapSettings (const DrumMapSettings& settings)
{
    const juce::ScopedLock sl (stackLock);
    // As with the key shift root and the chord fit settings, storing the values renders nothing
    // again by itself.
    drumMapSettings = settings;
}

//==============================================================================
void CorvaneMasterProcessor::onStackFollowTimer() { stackEngine->onStackFollowTimer(); }
void CorvaneMasterProcessor::setStackFollowEnabled (bool enabled) { stackEngine->setStackFollowEnabled (enabled); }
void CorvaneMasterProcessor::setStackFollowMode (int mode) { stackEngine->setStackFollowMode (mode); }
void CorvaneMasterProcessor::setStackFollowPeriodBars (int bars) { stackEngine->setStackFollowPeriodBars (bars); }
StackFollowStatus CorvaneMasterProcessor::getStackFollowState() const { return stackEngine->getStackFollowState(); }
void CorvaneMasterProcessor::resetStackFollowState() { stackEngine->resetStackFollowState(); }
void CorvaneMasterProcessor::stopStackRow (int row) { stackEngine->stopStackRow (row); }
void CorvaneMasterProcessor::stopStackColumn (int column) { stackEngine->stopStackColumn (column); }

//==============================================================================
bool CorvaneMasterProcessor::canUndoStackGridChange() const { return stackEngine->canUndoStackGridChange(); }
void CorvaneMasterProcessor::backupStackGridForUndo() { stackEngine->backupStackGridForUndo(); }
bool CorvaneMasterProcessor::undoStackGridChange() { return stackEngine->undoStackGridChange(); }
void CorvaneMasterProcessor::clearStackCell (int row, int column) { stackEngine->clearStackCell (row, column); }
void CorvaneMasterProcessor::clearStackRow (int row) { stackEngine->clearStackRow (row); }
void CorvaneMasterProcessor::clearStackColumn (int column) { stackEngine->clearStackColumn (column); }
void CorvaneMasterProcessor::clearAllStackCells() { stackEngine->clearAllStackCells(); }

bool CorvaneMasterProcessor::moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly)
{
    return stackEngine->moveStackCell (fromRow, fromColumn, toRow, toColumn, copyOnly);
}

void CorvaneMasterProcessor::showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry)
{
    stackEngine->showStackCellSuggestion (row, column, entry);
}

//==============================================================================
void CorvaneMasterProcessor::newEmptyStackSet() { stackEngine->newEmptyStackSet(); }
bool CorvaneMasterProcessor::loadStackSet (const juce::File& file) { return stackEngine->loadStackSet (file); }
bool CorvaneMasterProcessor::saveStackSet() { return stackEngine->saveStackSet(); }
bool CorvaneMasterProcessor::saveStackSetAs (const juce::String& name) { return stackEngine->saveStackSetAs (name); }
juce::String CorvaneMasterProcessor::getStackSetName() const { return stackEngine->getStackSetName(); }
void CorvaneMasterProcessor::setStackRowLabel (int row, const juce::String& text) { stackEngine->setStackRowLabel (row, text); }

void CorvaneMasterProcessor::setStackActiveVariation (int row, int column)
{
    stackEngine->setStackActiveVariation (row, column);
}

//==============================================================================
int CorvaneMasterProcessor::loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                                   const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    // The engine's status is passed back unchanged; loadFileIntoStackCell takes 0 as success.
    return stackEngine->loadStackCellFromFile (row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
}

int CorvaneMasterProcessor::loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo,
                                                   const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    // The variant without a library id: tempo and key have to come from the caller, as there is no
    // database record to name.
    return stackEngine->loadPathIntoStackCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats);
}

StackPlacementResult CorvaneMasterProcessor::sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                                 const juce::String& key, bool onlyThisRow)
{
    return stackEngine->sendFileToStackRow (file, row, tempo, key, onlyThisRow);
}

StackPlacementResult CorvaneMasterProcessor::sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                                              const juce::String& key)
{
    return stackEngine->sendPartToStack (row, file, dbId, tempo, key);
}

void CorvaneMasterProcessor::loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo,
                                               const juce::String& key)
{
    stackEngine->loadFileIntoSlot (slot, file, dbId, tempo, key);
}

double CorvaneMasterProcessor::computeLoopLengthBeats (const juce::File& file)
{
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, true).ok)
        return 0.0;
    // A negative format is SMPTE frames, which have no quarter notes to count.
    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0)
        return 0.0;

    double lastTick = 0.0;
    // A MidiMessageSequence keeps its events in time order, so the last one of each track is
    // enough. An end-of-track event counts like any other, so silence in front of it belongs to
    // the length.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        if (const auto* track = midi.getTrack (t); track != nullptr && track->getNumEvents() > 0)
            lastTick = std::max (lastTick, track->getEventPointer (track->getNumEvents() - 1)->message.getTimeStamp());
    // A last tick of 0 means that there are no events or that all of them sit at the very start,
    // which leaves nothing to round up.
    if (! std::isfinite (lastTick) || ! (lastTick > 0.0))
        return 0.0;

    const auto metre = getTimeSignature (midi);
    // Beats are quarter notes whatever the metre says: 6/8 gives 6 * 4.0 / 8 = 3 beats a bar and
    // 7/8 gives 3.5. A zero denominator is kept out of the division and ends in the fallback of 4
    // beats.
    double beatsPerBar = metre.denominator != 0 ? metre.numerator * 4.0 / metre.denominator : 0.0;
    if (! std::isfinite (beatsPerBar) || ! (beatsPerBar > 0.0))
        beatsPerBar = 4.0;
    // The rounding is done in bars and then turned back into beats. In 6/8, with 3 beats a bar, a
    // last event at beat 7 is 2.33 bars, so the result is 3 bars or 9.0 beats.
    return std::ceil (lastTick / ticksPerQuarter / beatsPerBar) * beatsPerBar;
}

AutoSplitResult CorvaneMasterProcessor::autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo,
                                                            const juce::String& key, double loopLengthBeats,
                                                            bool keyShiftBaked)
{
    // Off the message thread the request is dropped, not queued, and the caller gets a
    // default-constructed result without a log entry.
    if (! isCallerOnMessageThread())
        return {};
    return stackEngine->autoSplitIntoStack (parts, tempo, key, loopLengthBeats, keyShiftBaked);
}

// Looks for a library record, settles on a file, and hands both to the engine. The checks made
// here answer with 1; past them the engine's status is returned as it is, with 0 for success.
int CorvaneMasterProcessor::loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId,
                                                   double loopStartBeats, double loopLenBeats)
{
    if (! juce::isPositiveAndBelow (row, numStackRows) || ! juce::isPositiveAndBelow (column, MidiStackModel::numColumns))
        return 1;
    if (! isCallerOnMessageThread())
    {
        CorvaneLog::log ("Cell drop skipped: not on message thread");
        return 1;
    }
    CorvaneDatabase::FileRecord record;
    if (libraryDb != nullptr && libraryDb->isOpen())
    {
        // An id of 0 or below means that the caller has none, so the lookup goes straight to the
        // path.
        if (dbId > 0)
            record = libraryDb->getMidiFileById (dbId);
        // The path lookup also serves an id that the library did not find. A file unknown to the
        // library still loads, just without a record.
        if (! record.found && file.existsAsFile())
            record = libraryDb->getMidiFileByPath (file.getFullPathName());
    }
    // A stored path is outside input: only an absolute one names a file.
    juce::File resolved;
    // The file that was handed in wins over the stored path whenever it exists, even if the record
    // names another place. The record then supplies only the id, tempo and key.
    if (file.existsAsFile())
        resolved = file;
    else if (record.found && juce::File::isAbsolutePath (record.filePath))
        resolved = juce::File (record.filePath);
    // An empty juce::File is left when neither source applied. The second test catches a record
    // whose file has since been moved or deleted.
    if (resolved == juce::File() || ! resolved.existsAsFile())
    {
        CorvaneLog::log ("Cell drop skipped: no resolvable file (dbId " + juce::String (dbId) + ")");
        return 1;
    }
    // Without a record the engine gets -1 and not the caller's dbId, which the library could not
    // confirm. Tempo 0 and an empty key go with it.
    const juce::int64 id = record.found ? record.id : -1;
    const int status = stackEngine->loadStackCellFromFile (row, column, resolved, id, record.found ? record.tempo : 0,
                                                           record.found ? record.key : juce::String(), loopStartBeats,
                                                           loopLenBeats);
    // Only a load that succeeded is recorded as an activity; a failed status goes back to the
    // caller alone.
    if (status == 0)
    {
        CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "midistack.cell.load",
                                 "Loaded file into stack cell", { "source", "row", "col", "dbId" },
                                 { "drop", juce::String (row), juce::String (column), juce::String (id) });
    }
    return status;
}

void CorvaneMasterProcessor::loadLibraryFileIntoStackRow (int slot, juce::int64 dbId)
{
    // The highest of the 16 clip slots is 15, so despite its name this method reaches past the
    // four stack rows.
    if (slot > 15)
        return;
    if (! isCallerOnMessageThread())
    {
        // The method returns nothing, so this line and the ones below are the only sign that a
        // load was refused.
        CorvaneLog::log ("Library load skipped: not on message thread");
        return;
    }
    if (libraryDb == nullptr || ! libraryDb->isOpen())
    {
        CorvaneLog::log ("Library load skipped: database not ready");
        return;
    }
    const auto record = libraryDb->getMidiFileById (dbId);
    if (! record.found)
    {
        CorvaneLog::log ("Library load skipped: db id not found " + juce::String (dbId));
        return;
    }
    // The absolute test comes before a juce::File is built from the path, because JUCE would
    // resolve a relative one against the current working folder.
    if (record.filePath.isEmpty() || ! juce::File::isAbsolutePath (record.filePath)
        || ! juce::File (record.filePath).existsAsFile())
    {
        CorvaneLog::log ("Library load skipped: file missing for db id " + juce::String (dbId) + " at " + record.filePath);
        return;
    }
    // Tempo and key come from the library record, so the file is loaded with the values stored
    // there.
    stackEngine->loadFileIntoSlot (slot, juce::File (record.filePath), record.id, record.tempo, record.key);
    CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "midistack.cell.load", "Loaded file into stack row",
                             { "source", "row", "dbId" }, { "library", juce::String (slot), juce::String (record.id) });
}

//==============================================================================
std::vector<RandomSetPick> CorvaneMasterProcessor::buildRandomSetForGrid (bool fillEmpty)
{
    if (! isCallerOnMessageThread())
    {
        CorvaneLog::log ("buildRandomSetForGrid skipped: not on message thread");
        return {};
    }
    // The picks are returned to the caller, and applyRandomSetToGrid takes a list of the same
    // type, so the choice can be shown or trimmed in between.
    return stackEngine->buildRandomSetForGrid (fillEmpty);
}

int CorvaneMasterProcessor::applyRandomSetToGrid (const std::vector<RandomSetPick>& picks)
{
    // An empty list is answered before the thread check, so it returns 0 from any thread and
    // leaves no log line.
    if (picks.empty())
        return 0;
    if (! isCallerOnMessageThread())
    {
        CorvaneLog::log ("applyRandomSetToGrid skipped: not on message thread");
        return 0;
    }
    return stackEngine->applyRandomSetToGrid (picks);
}

//==============================================================================
void CorvaneMasterProcessor::setStackExportChooser (
    std::function<void (const juce::File&, std::function<void (const juce::File&)>)> chooser)
{
    // When set, this function stands in for the file dialog in exportStackToMidi. It receives the
    // proposed file and a callback that expects the chosen one; storing an empty function brings
    // the dialog back.
    stackExportChooser = std::move (chooser);
}

void CorvaneMasterProcessor::exportStackToMidi()
{
    // The content is built before a target is asked for, so edits made while the dialog is open do
    // not reach the exported file. With nothing to export, no dialog opens at all.
    auto content = stackEngine->buildStackExport();
    if (! content.has_value())
        return;
    const auto proposed = StackExport::proposedFile (getSetsFolder (getAppDataRoot()), stackEngine->getStackSetName());
    // The callback can run long after this method has returned, so it has to co-own the content.
    // Sharing also spares a copy of the MIDI data each time the std::function is copied.
    auto file = std::make_shared<juce::MidiFile> (std::move (*content));
    auto flag = shutdownFlag;
    auto done = [this, file, flag] (const juce::File& target)
    {
        // The flag is tested before the processor is touched, because shutdown may have begun by
        // the time the user answers.
        if (! flag->load())
            writeStackExport (*file, target);
    };
    if (stackExportChooser)
    {
        stackExportChooser (proposed, done);
        return;
    }
    // launchAsync returns at once, so the lambda holds the chooser itself to keep it alive.
    // Without that capture the chooser would be destroyed at the end of this method, and the
    // dialog with it.
    auto chooser = std::make_shared<juce::FileChooser> ("Export MidiStack as MIDI", proposed, "*.mid");
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [chooser, done] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void CorvaneMasterProcessor::writeStackExport (const juce::MidiFile& content, const juce::File& target)
{
    // A cancelled dialog hands back an empty file, which ends the export without writing.
    if (target == juce::File())
        return;
    StackExport::write (content, target);
}

StackCellDragFile CorvaneMasterProcessor::renderStackCellDragFile (int row, int column) const
{
    return stackEngine->renderStackCellDragFile (row, column);
}
