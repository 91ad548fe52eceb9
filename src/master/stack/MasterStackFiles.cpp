// MasterStack: set files, files sent to the stack (from the file system, the
// library or a split), the files made from it (export and cell drags),
// Random Set to Grid and the grid edits.

#include "master/stack/MasterStack.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "master/MasterContext.h"
#include "master/library/MasterLibrary.h"
#include "midistack/StackExport.h"

#include <cmath>

// The set operations keep no state in this class: each forwards to stackEngine and hands its
// answer back unchanged.
void MasterStack::newEmptyStackSet() { stackEngine->newEmptyStackSet(); }
bool MasterStack::loadStackSet (const juce::File& file) { return stackEngine->loadStackSet (file); }
bool MasterStack::saveStackSet() { return stackEngine->saveStackSet(); }
bool MasterStack::saveStackSetAs (const juce::String& name) { return stackEngine->saveStackSetAs (name); }
juce::String MasterStack::getStackSetName() const { return stackEngine->getStackSetName(); }

// Forwards without looking at the row, column, file or thread. loadFileIntoStackCell makes the
// same engine call after checking all four, and takes a status of 0 as success.
int MasterStack::loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                        const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    return stackEngine->loadStackCellFromFile (row, column, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
}

int MasterStack::loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo,
                                        const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    return stackEngine->loadPathIntoStackCell (row, column, file, tempo, key, loopStartBeats, loopLenBeats);
}

StackPlacementResult MasterStack::sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                      const juce::String& key, bool onlyThisRow)
{
    return stackEngine->sendFileToStackRow (file, row, tempo, key, onlyThisRow);
}

StackPlacementResult MasterStack::sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                                   const juce::String& key)
{
    return stackEngine->sendPartToStack (row, file, dbId, tempo, key);
}

void MasterStack::loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo,
                                    const juce::String& key)
{
    stackEngine->loadFileIntoSlot (slot, file, dbId, tempo, key);
}

double MasterStack::computeLoopLengthBeats (const juce::File& file)
{
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, true).ok)
        return 0.0;
    // A negative format is SMPTE frames, which have no quarter notes to count.
    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0)
        return 0.0;

    // A MidiMessageSequence is held in time order, so the last event of each track is its latest.
    // Events of every type count, not just notes, so a late controller or end-of-track event
    // lengthens the loop too.
    double lastTick = 0.0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        if (const auto* track = midi.getTrack (t); track != nullptr && track->getNumEvents() > 0)
            lastTick = std::max (lastTick, track->getEventPointer (track->getNumEvents() - 1)->message.getTimeStamp());
    // An infinite time would pass through the division and give an infinite loop. A file with no
    // events, or with all of them at tick 0, also ends here.
    if (! std::isfinite (lastTick) || ! (lastTick > 0.0))
        return 0.0;

    const auto metre = getTimeSignature (midi);
    // Converts the metre to quarter notes: 6/8 gives 6 * 4.0 / 8 = 3.0 beats per bar and 7/8 gives
    // 3.5. A zero denominator gives 0.0, which the next test replaces with a 4/4 bar, so the final
    // division never has a zero divisor.
    double beatsPerBar = metre.denominator != 0 ? metre.numerator * 4.0 / metre.denominator : 0.0;
    if (! std::isfinite (beatsPerBar) || ! (beatsPerBar > 0.0))
        beatsPerBar = 4.0;
    return std::ceil (lastTick / ticksPerQuarter / beatsPerBar) * beatsPerBar;
}

// Off the message thread the engine is not called, and the caller gets a default-constructed
// result.
AutoSplitResult MasterStack::autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo,
                                                 const juce::String& key, double loopLengthBeats,
                                                 bool keyShiftBaked)
{
    if (! MasterContext::isMessageThread())
        return {};
    return stackEngine->autoSplitIntoStack (parts, tempo, key, loopLengthBeats, keyShiftBaked);
}

// Works from a file, a library id or both, and adds what the library knows to the engine call.
// Each refusal returns 1 before the engine is reached; otherwise the engine's own status comes
// back.
int MasterStack::loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId,
                                        double loopStartBeats, double loopLenBeats)
{
    if (! juce::isPositiveAndBelow (row, numStackRows) || ! juce::isPositiveAndBelow (column, MidiStackModel::numColumns))
        return 1;
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Cell drop skipped: not on message thread");
        return 1;
    }
    // Without an open library the record stays not found, and a drop can still go ahead from the
    // file alone. The id is tried first; the path lookup is the fallback for a drop with no usable
    // id.
    CorvaneDatabase::FileRecord record;
    if (ctx.library().isOpen())
    {
        if (dbId > 0)
            record = ctx.library().database().getMidiFileById (dbId);
        if (! record.found && file.existsAsFile())
            record = ctx.library().database().getMidiFileByPath (file.getFullPathName());
    }
    // A stored path is outside input: only an absolute one names a file.
    juce::File resolved;
    // An existing dropped file wins over the stored path, even when the id found a record. The
    // stored path serves only when the dropped one does not exist, for instance when a drag
    // carries just an id.
    if (file.existsAsFile())
        resolved = file;
    else if (record.found && juce::File::isAbsolutePath (record.filePath))
        resolved = juce::File (record.filePath);
    if (resolved == juce::File() || ! resolved.existsAsFile())
    {
        CorvaneLog::log ("Cell drop skipped: no resolvable file (dbId " + juce::String (dbId) + ")");
        return 1;
    }
    // A file unknown to the library goes in with id -1, tempo 0 and a default key, so the engine
    // receives no tempo or key from here.
    const juce::int64 id = record.found ? record.id : -1;
    const int status = stackEngine->loadStackCellFromFile (row, column, resolved, id, record.found ? record.tempo : 0,
                                                           record.found ? record.key : juce::String(), loopStartBeats,
                                                           loopLenBeats);
    // Only a successful load is recorded as activity; a refused one leaves at most a log line.
    if (status == 0)
    {
        CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "midistack.cell.load",
                                 "Loaded file into stack cell", { "source", "row", "col", "dbId" },
                                 { "drop", juce::String (row), juce::String (column), juce::String (id) });
    }
    return status;
}

// Loads by library id alone, so there is no dropped file to fall back on: a closed library, an
// unknown id or a vanished file is logged and the engine is not called. A slot above 15 returns
// without a log line.
void MasterStack::loadLibraryFileIntoStackRow (int slot, juce::int64 dbId)
{
    if (slot > 15)
        return;
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Library load skipped: not on message thread");
        return;
    }
    if (! ctx.library().isOpen())
    {
        CorvaneLog::log ("Library load skipped: database not ready");
        return;
    }
    const auto record = ctx.library().database().getMidiFileById (dbId);
    if (! record.found)
    {
        CorvaneLog::log ("Library load skipped: db id not found " + juce::String (dbId));
        return;
    }
    // The absolute-path test must come before the juce::File is built, because that constructor
    // expects a full path.
    if (record.filePath.isEmpty() || ! juce::File::isAbsolutePath (record.filePath)
        || ! juce::File (record.filePath).existsAsFile())
    {
        CorvaneLog::log ("Library load skipped: file missing for db id " + juce::String (dbId) + " at " + record.filePath);
        return;
    }
    stackEngine->loadFileIntoSlot (slot, juce::File (record.filePath), record.id, record.tempo, record.key);
    CorvaneActivity::record (CorvaneActivity::Category::MidiStack, "midistack.cell.load", "Loaded file into stack row",
                             { "source", "row", "dbId" }, { "library", juce::String (slot), juce::String (record.id) });
}

// First of two steps: the picks returned here are what applyRandomSetToGrid takes. Off the message
// thread the list is empty, which that method answers with 0.
std::vector<RandomSetPick> MasterStack::buildRandomSetForGrid (bool fillEmpty)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("buildRandomSetForGrid skipped: not on message thread");
        return {};
    }
    return stackEngine->buildRandomSetForGrid (fillEmpty);
}

int MasterStack::applyRandomSetToGrid (const std::vector<RandomSetPick>& picks)
{
    // Tested before the thread, so an empty list returns 0 from any thread without a log line.
    if (picks.empty())
        return 0;
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("applyRandomSetToGrid skipped: not on message thread");
        return 0;
    }
    return stackEngine->applyRandomSetToGrid (picks);
}

// The chooser receives the proposed file and a callback to call with the chosen one. While it is
// set it replaces the built-in dialog; setting an empty function brings the dialog back.
void MasterStack::setStackExportChooser (
                                         std::function<void (const juce::File&, std::function<void (const juce::File&)>)> chooser)
{
    stackExportChooser = std::move (chooser);
}

// The content is built before any chooser opens, so the file holds the stack as it was when the
// export was asked for, whatever is edited while the dialog is open. No content means no dialog.
void MasterStack::exportStackToMidi()
{
    auto content = stackEngine->buildStackExport();
    if (! content.has_value())
        return;
    const auto proposed = StackExport::proposedFile (getSetsFolder (getAppDataRoot()), stackEngine->getStackSetName());
    // The dialog answers after this method has returned. Shared ownership keeps the MIDI data
    // alive until then and lets copies of the callback use one MidiFile.
    auto file = std::make_shared<juce::MidiFile> (std::move (*content));
    // Captured separately so that the callback can test for shutdown before it touches this
    // object.
    auto flag = ctx.shutdownFlag;
    auto done = [this, file, flag] (const juce::File& target)
    {
        if (! flag->load())
            writeStackExport (*file, target);
    };
    if (stackExportChooser)
    {
        stackExportChooser (proposed, done);
        return;
    }
    // The dialog's own callback captures this pointer, which keeps the FileChooser alive; as a
    // plain local it would be destroyed on return, taking the dialog with it.
    auto chooser = std::make_shared<juce::FileChooser> ("Export MidiStack as MIDI", proposed, "*.mid");
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [chooser, done] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void MasterStack::writeStackExport (const juce::MidiFile& content, const juce::File& target)
{
    // A cancelled FileChooser gives an empty juce::File, so cancelling writes nothing.
    if (target == juce::File())
        return;
    StackExport::write (content, target);
}

StackCellDragFile MasterStack::renderStackCellDragFile (int row, int column) const
{
    return stackEngine->renderStackCellDragFile (row, column);
}

// The clear and move calls below take no backup at this level; backupStackGridForUndo is a
// separate call.
bool MasterStack::canUndoStackGridChange() const { return stackEngine->canUndoStackGridChange(); }
void MasterStack::backupStackGridForUndo() { stackEngine->backupStackGridForUndo(); }
bool MasterStack::undoStackGridChange() { return stackEngine->undoStackGridChange(); }
void MasterStack::clearStackCell (int row, int column) { stackEngine->clearStackCell (row, column); }
void MasterStack::clearStackRow (int row) { stackEngine->clearStackRow (row); }
void MasterStack::clearStackColumn (int column) { stackEngine->clearStackColumn (column); }
void MasterStack::clearAllStackCells() { stackEngine->clearAllStackCells(); }

bool MasterStack::moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly)
{
    return stackEngine->moveStackCell (fromRow, fromColumn, toRow, toColumn, copyOnly);
}

void MasterStack::showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry)
{
    stackEngine->showStackCellSuggestion (row, column, entry);
}
