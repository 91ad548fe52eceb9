// InspectorHost: the inspector of the selected file. The panel reports what
// the user does; the reactions here call the processor, the rows and the
// settings and push the outcome back into the panel. Also the inspector's
// width, collapse and chevron, and the groove refresh's debounce.

#include "ui/browser/audition/InspectorHost.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "midistack/MidiFileRef.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/editor/UiScaleSteps.h"
#include "ui/browser/controls/CollapseToggleSync.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/DetailRollHost.h"

// Only the reference is kept, so the context must outlive this part. The panel has no hooks until
// buildInspector runs, and the width and collapse keep their defaults of 400 and false until
// readLayoutSettings.
InspectorHost::InspectorHost (WindowContext& context) : ctx (context) {}

InspectorHost::~InspectorHost() = default;

// The hooks are set first, then the panel is given the state that already holds, and it joins the
// window's content last, so it is wired and filled before it can be clicked.
void InspectorHost::buildInspector()
{
    // The hooks capture this part alone: it owns the panel, which goes first.
    inspector.onPlayStop = [this] {
        // An id of 0 means that no file is selected, and the press then does nothing. The id is
        // read at the click, not captured when the hook is set.
        if (ctx.fileList().getSelectedFileId() != 0)
            ctx.audition().stopAudition (ctx.fileList().getSelectedFileId());
    };
    inspector.onThumbnailClick = [this] (double position) {
        if (ctx.fileList().getSelectedFileId() != 0)
            ctx.audition().autoPlaySelection (ctx.fileList().getSelectedFileId(), position);
    };
    // For ratings and notes the id comes from the panel, not from the list's selection, so an edit
    // reported after the selection has moved on still goes to the file it was made for.
    inspector.onRatingChanged = [this] (juce::int64 id, int stars) { ctx.table().fileEdits().commitRating ({ id }, stars); };
    inspector.onNotesChanged = [this] (juce::int64 id, const juce::String& text) { ctx.table().fileEdits().commitNotes (id, text); };
    // What the preview plays: the mapped drum version while it plays, else
    // every live transform with the file's own shift.
    inspector.getTransformChain = [this] {
        TransformChain chain;
        return ctx.audition().buildPreviewChain (chain);
    };
    inspector.getTransformRevision = [this] { return ctx.audition().getTransformVersion(); };
    inspector.onKeyShiftToggled = [this] (bool on) {
        // The switch comes before the reveal, so the tool's tab opens on the new state. The number
        // names the tab: 3 for key shift, 4 for ChordFit, 5 for DrumMap, 6 for groove.
        setKeyShiftEnabled (on);
        revealToolAfterChip (3, on);
    };
    inspector.onChordFitToggled = [this] (bool on) {
        setChordFitEnabled (on);
        revealToolAfterChip (4, on);
    };
    inspector.onDrumMapToggled = [this] (bool on) {
        setDrumMapEnabled (on);
        revealToolAfterChip (5, on);
    };
    inspector.onGrooveToggled = [this] (bool on) {
        setGrooveEnabled (on);
        revealToolAfterChip (6, on);
    };
    inspector.onAutoplayChanged = [this] (bool on) { BrowseSettings::setAutoPlayEnabled (ctx.settings, on); };
    inspector.onSpeedChanged = [this] (double factor) { setAuditionSpeedFromInspector (factor); };
    inspector.onTempoEdited = [this] (double bpm) { setAuditionTempoFromInspector (bpm); };
    inspector.onLoopRegionSet = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    inspector.onLoopRegionCleared = [this] { ctx.audition().clearPreviewLoopRegion(); };
    inspector.snapPosition = [this] (double x) { return ctx.audition().snapToBeatGrid (x); };
    inspector.onMidiLearnClicked = [this] (juce::Rectangle<int> iconBounds) { ctx.controller().showMidiControllerPopup (iconBounds); };
    inspector.onDragFile = [this] { startInspectorDrag(); };
    inspector.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name) {
        // The roll gets a shifted copy; the panel's pattern stays as it is. The shift is looked up
        // for the list's selected file, not for the file passed in.
        ctx.roll().openDetailPianoRoll (shiftedForSelection (pattern), file, name, true);
    };
    inspector.onRevealFile = [this] (const juce::String& path) { revealPathInFileManagerOrSay (path, &ctx.window); };
    // requestPattern and getReadyPattern are two halves of one route through the table's note
    // cache. The first hands over id, path and stamp, the second asks by id alone, so both must be
    // given the same id.
    inspector.requestPattern = [this] (juce::int64 id, const juce::String& path, juce::int64 stamp) {
        ctx.table().getNoteCache().request (id, path, stamp);
    };
    inspector.getReadyPattern = [this] (juce::int64 id) { return ctx.table().getNoteCache().getReady (id); };
    inspector.paintStars = [] (juce::Graphics& g, juce::Rectangle<int> area, int rating, float scale, int hover) {
        paintRatingStars (g, area, rating, juce::Colour (0xff5a5a5a), scale, hover);
    };

    // The hooks report later changes only. Without this the chips would not show a transform that
    // was already on when the panel was built.
    const auto transforms = ctx.processor.transforms().getValues();
    inspector.setTransformStates (transforms.keyShift.enabled, transforms.chordFit.enabled, transforms.groove.enabled,
                                  transforms.drumMap.enabled);
    inspector.setAutoplay (BrowseSettings::getAutoPlayEnabled (ctx.settings));
    inspector.setCollapsed (inspectorCollapsed);
    ctx.content.addAndMakeVisible (inspector);
}
void InspectorHost::setAuditionSpeedFromInspector (double factor)
{
    auto& audition = ctx.processor.audition();
    // Setting a speed ends a typed tempo, 0.0 standing for none, whereas typing a tempo leaves the
    // speed factor untouched.
    audition.setCustomTempo (0.0);
    audition.setAuditionSpeed (InspectorRules::clampSpeedFactor (factor));
    inspector.setTempoHighlight (false);
    // This comes after both setters because selectedFileTempoShown asks the processor; asked
    // earlier, it would answer with the tempo from before the change.
    inspector.setTempo (selectedFileTempoShown());
    CorvaneActivity::record (CorvaneActivity::Category::Playback, "audition.speed.set", "Set audition speed", { "factor" },
                             { juce::String (factor, 2) });
}
void InspectorHost::setAuditionTempoFromInspector (double bpm)
{
    auto& audition = ctx.processor.audition();
    const double stored = InspectorRules::clampTypedTempo (bpm);
    audition.setCustomTempo (stored);
    // Only the built-in synthesiser plays at a typed tempo; a Receiver and a
    // host MIDI output follow their own clock.
    const int target = audition.getAuditionOutputTarget();
    // With target 0, a stored tempo of 120 is highlighted; with target 1 or 2 the same 120 is
    // stored but not highlighted. A stored 0 ends the typed tempo and its highlight on any target.
    inspector.setTempoHighlight (target != 1 && target != 2 && stored > 0.0);
    inspector.setTempo (selectedFileTempoShown());
}
void InspectorHost::showSelectedFileInInspector()
{
    if (const auto* row = selectedBrowseRow())
    {
        // The rating travels beside the record because fileRecordOfRow does not copy it.
        inspector.setFile (fileRecordOfRow (*row), row->rating, row->lastModified);
    }
    else if (const auto record = selectedFileRecord(); record.found)
    {
        // A file chosen outside the loaded rows (a point on the Galaxy map,
        // far down a long list): the library's record and rating, with the
        // edits still on their way to the library.
        const auto* pending = ctx.table().getPendingEdits().ratings.find (record.id);
        // A rating still waiting to be written wins over the library's, which would otherwise show
        // the old stars again until the write is done.
        const int rating = pending != nullptr ? *pending : ctx.processor.library().getFileRating (record.id);
        // Here the rating is limited to 0..5, so a 7 would show as 5 and a -1 as 0.
        inspector.setFile (record, juce::jlimit (0, 5, rating), record.lastModified);
    }
    else
    {
        // With neither a row nor a library record the panel is emptied, but only if it shows a
        // file, so repeated calls without a selection do nothing.
        if (inspector.hasShownFile())
            inspector.clearFile();
        return;
    }
    inspector.setAutoplay (BrowseSettings::getAutoPlayEnabled (ctx.settings));
}
const CorvaneDatabase::BrowseRow* InspectorHost::selectedBrowseRow() const
{
    if (ctx.fileList().getSelectedFileId() == 0 || ctx.fileList().getActiveModel() == nullptr)
        return nullptr;
    // The first match is taken, so a file listed more than once resolves to a single row. A
    // negative index means the file is not among the rows, and the nullptr sends callers on to the
    // library.
    const int index = ctx.fileList().getActiveModel()->findFirstRowOfFile (ctx.fileList().getSelectedFileId());
    return index >= 0 ? ctx.fileList().getActiveModel()->getRow (index) : nullptr;
}
double InspectorHost::selectedFileTempoShown() const
{
    auto& audition = ctx.processor.audition();
    // The file's own tempo goes in, and the audition answers with the one in effect, so callers
    // change the speed or typed tempo first and ask afterwards.
    return audition.getTempoForFile (audition.getSelectedFileTempo());
}
CorvaneDatabase::FileRecord InspectorHost::selectedFileRecord() const
{
    if (const auto* row = selectedBrowseRow())
        return fileRecordOfRow (*row);
    // A file chosen outside the loaded rows (a point on the Galaxy map) is
    // the selection all the same: the library knows it, and the notes and
    // type sent to it since show as they do in the rows.
    if (ctx.fileList().getSelectedFileId() <= 0)
        return {};
    // Only positive ids get this far. An id the library does not know comes back with found unset,
    // and callers must test that before using the other fields.
    auto record = ctx.processor.library().getLibraryFileById (ctx.fileList().getSelectedFileId());
    if (record.found)
    {
        // Pending notes and type replace the library's values in this copy only; nothing is
        // written. A pending rating is not merged here: showSelectedFileInInspector looks it up
        // itself.
        const auto& pending = ctx.table().getPendingEdits();
        if (const auto* notes = pending.notes.find (record.id))
            record.description = *notes;
        if (const auto* type = pending.types.find (record.id))
            record.classification = *type;
    }
    return record;
}
CorvaneDatabase::FileRecord InspectorHost::fileRecordOfRow (const CorvaneDatabase::BrowseRow& row)
{
    CorvaneDatabase::FileRecord record;
    // This flag is what separates a real record from the empty one that selectedFileRecord returns
    // without a selection.
    record.found = true;
    record.id = row.id;
    record.filePath = row.filePath;
    record.fileName = row.fileName;
    record.key = row.key;
    record.duration = row.duration;
    record.tempo = row.tempo;
    record.noteCount = row.noteCount;
    record.trackCount = row.trackCount;
    record.genre = row.genre;
    record.classification = row.classification;
    record.timeSignature = row.timeSignature;
    record.description = row.description;
    record.lastModified = row.lastModified;
    record.isDrum = row.isDrum;
    return record;
}
void InspectorHost::layoutInspector (juce::Rectangle<int> area)
{
    // The collapsed state and the bounds are set before the slot is computed, since the layout
    // calls take no arguments and can only go by what the panel holds.
    inspector.setCollapsed (inspectorCollapsed);
    inspector.setBounds (area);
    inspector.setVisible (true);
    const auto slot = inspectorCollapsed ? inspector.computeCollapsedLayout().toggleSlot : inspector.computeLayout().toggleSlot;
    // The slot is in the panel's coordinates, but the chevron is the panel's sibling in the
    // window's content, so the area's position is added. A slot centred at (10, 20) in an area at
    // (600, 40) gives a centre of (610, 60) and a button from (601, 51), 18 pixels each way.
    inspectorCollapseButton.setBounds (juce::Rectangle<int> (18, 18).withCentre (slot.getCentre() + area.getPosition()));
}
void InspectorHost::revealToolAfterChip (int tab, bool on)
{
    // Switching a transform off leaves the open tab alone, whatever the setting says.
    if (on && BrowseSettings::getAutoRevealToolTab (ctx.settings))
        ctx.audition().revealToolTab (tab);
}
void InspectorHost::setChordFitEnabled (bool on)
{
    auto& transforms = ctx.processor.transforms();
    // The settings are read, changed in one flag and written back whole, so the other ChordFit
    // values survive. The write must come before the replay and before noteTransformSwitched,
    // which both work from the processor's state.
    auto chordFit = transforms.getChordFitSettings();
    chordFit.enabled = on;
    transforms.setChordFitSettings (chordFit);
    ctx.audition().applyChordFitToPreview();
    noteTransformSwitched ("chordfit", "ChordFit", on);
}
void InspectorHost::setDrumMapEnabled (bool on)
{
    auto& transforms = ctx.processor.transforms();
    // Same order as for ChordFit: write the flag, replay the preview, then update the displays.
    auto drumMap = transforms.getDrumMapSettings();
    drumMap.enabled = on;
    transforms.setDrumMapSettings (drumMap);
    ctx.audition().applyDrumMapToPreview();
    noteTransformSwitched ("drummap", "DrumMap", on);
}
void InspectorHost::setGrooveEnabled (bool on)
{
    // Through the whole value set: switching the groove does not make its
    // preset count as edited.
    auto& transforms = ctx.processor.transforms();
    auto values = transforms.getValues();
    values.groove.enabled = on;
    transforms.setValues (values);
    // A groove edit still waiting for its refresh would apply the old state.
    grooveRefresh.cancel();
    // The version is raised by hand on this path and before the replay. The panel reads it through
    // getTransformRevision and could otherwise take its chain for current.
    ++ctx.audition().transformVersion;
    ctx.audition().applyGrooveToPreview();
    noteTransformSwitched ("groove", "Groove", on);
}
void InspectorHost::noteTransformSwitched (const char* name, const char* label, bool on)
{
    // All four states are read back from the processor, so the chips show what is stored there and
    // not merely the argument. The callers must therefore have written their settings already.
    const auto values = ctx.processor.transforms().getValues();
    inspector.setTransformStates (values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled, values.drumMap.enabled);
    // The tab strip's dots and the tools' own switches show which are on.
    ctx.drawer().getDrawerTabs().repaint();
    ctx.transforms().syncTransformPanelSwitches();
    ctx.audition().refreshPatternPreview();
    // The name builds the event's id and the label its text: "chordfit" and "ChordFit" give
    // "transform.chordfit.enable" with "Enabled ChordFit". Switching off keeps the same id and
    // differs in the text and the value "0".
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform." + juce::String (name) + ".enable",
                             (on ? "Enabled " : "Disabled ") + juce::String (label), { "enabled" }, { on ? "1" : "0" });
}
// The time noted here is later compared with the one given to applyDueGrooveRefresh, so both must
// come from the same clock.
void InspectorHost::scheduleGrooveRefresh (juce::int64 fileId) { grooveRefresh.note (ctx.nowMs(), fileId); }
void InspectorHost::applyDueGrooveRefresh (double now)
{
    if (! grooveRefresh.isDue (now))
        return;
    // Cancelling first makes a burst count once, and a refresh that fails the test below is
    // dropped, not retried. The test still reads fileId, so cancel() has to leave that field in
    // place.
    grooveRefresh.cancel();
    // Only the file the edits were made for is heard again, and only while it
    // is still the selected one: a burst must not re-groove a file started since.
    const auto state = ctx.processor.audition().getPlaybackState();
    // If the edits were made for file 7 and file 9 is playing by now, dbId is 9 and nothing is
    // applied. The same holds if 7 still plays but 9 is selected.
    if (state.active && state.dbId == grooveRefresh.fileId && grooveRefresh.fileId == ctx.fileList().getSelectedFileId())
        ctx.audition().applyGrooveToPreview();
}
juce::File InspectorHost::inspectorDragFile() const
{
    if (! inspector.hasShownFile())
        return {};
    const auto& path = inspector.getFile().filePath;
    // juce::File expects an absolute path, so an empty or relative one is turned away before a
    // File is built from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    // A missing file and a folder both give the empty File, which startInspectorDrag takes as
    // nothing to drag.
    return file.existsAsFile() ? file : juce::File();
}
void InspectorHost::startInspectorDrag()
{
    const auto file = inspectorDragFile();
    if (file == juce::File())
        return;
    const auto id = inspector.getFile().id;
    // Playback stops only once there is a file to drag, so a drag without one leaves the preview
    // running.
    ctx.audition().stopPlaybackForDrag();
    // The same drag as a row's: the payload names the file and its id, and
    // leaving the window renders it into the per-user drag folder. The
    // picture stays inside the window for the reason the row drag gives.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&inspector))
        container->startDragging (makeDragPayload (file.getFullPathName(), id), &inspector,
                                  ctx.fileActions().makeDragImageForFile ({ inspector.getFile().fileName }, id), false);
}
NotePattern InspectorHost::shiftedForSelection (const NotePattern& pattern) const
{
    // Octaves count as twelve semitones: a semitone shift of -2 with an octave shift of 1 gives
    // 10. Without a list model or a selected file the shift is 0.
    const int shift = ctx.fileList().getActiveModel() != nullptr && ctx.fileList().selectedFileId > 0
                          ? ctx.fileList().getActiveModel()->getSemitoneShift (ctx.fileList().getSelectedFileId()) + 12 * ctx.fileList().getActiveModel()->getOctaveShift (ctx.fileList().getSelectedFileId())
                          : 0;
    auto shifted = pattern;
    if (shift == 0)
        return shifted;
    // The bounds start the wrong way round so that the first note sets both. A pattern without
    // notes keeps 127 and 0 when a shift applies.
    shifted.lowestNote = 127;
    shifted.highestNote = 0;
    for (auto& note : shifted.notes)
    {
        // Notes pushed past the MIDI range stay at its edge: 120 with a shift of 12 becomes 127,
        // not 132. The lowest and highest are taken after this limit, so they match the notes as
        // drawn.
        note.noteNumber = juce::jlimit (0, 127, note.noteNumber + shift);
        shifted.lowestNote = juce::jmin (shifted.lowestNote, note.noteNumber);
        shifted.highestNote = juce::jmax (shifted.highestNote, note.noteNumber);
    }
    return shifted;
}
void InspectorHost::setInspectorCollapsed (bool collapsed)
{
    // The field is set before the layout runs, because layoutInspector takes the state from it.
    inspectorCollapsed = collapsed;
    BrowseSettings::setInspectorCollapsed (ctx.settings, collapsed);
    ctx.shell().layoutStatusAndToolbars();
}
void InspectorHost::setInspectorWidth (int width)
{
    inspectorWidth = juce::jlimit (330, 1200, width);
    // The limited width is what gets saved: a request for 200 is stored as 330.
    BrowseSettings::setInspectorWidth (ctx.settings, inspectorWidth);
    ctx.shell().layoutStatusAndToolbars();
}
void InspectorHost::setKeyShiftEnabled (bool enabled)
{
    auto& transforms = ctx.processor.transforms();
    // The whole settings go through the toggle rule, which may change more than the enabled flag.
    // That is why the code below reads them back instead of relying on the argument.
    transforms.setKeyShiftSettings (RollHostRules::keyShiftToggled (transforms.getKeyShiftSettings(), enabled));
    if (ctx.roll().getDetailRoll() != nullptr)
    {
        const auto now = transforms.getKeyShiftSettings();
        ctx.roll().getDetailRoll()->setKeyShiftLabel (now.enabled, describeKeyShiftTarget (now, false));
    }
    // Raises the transform version and hears the playing file with the switch;
    // the chip, the tab strip's card, the Pattern column and an open roll follow.
    ctx.audition().reapplyKeyShiftToPreview();
    // Key shift does not go through noteTransformSwitched but takes similar steps here, adding the
    // open roll and its own panel. A new display of the switches has to be updated in both places.
    const auto values = transforms.getValues();
    inspector.setTransformStates (values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled,
                                  values.drumMap.enabled);
    ctx.drawer().getDrawerTabs().repaint();
    ctx.audition().refreshPatternPreview();
    ctx.roll().refreshDetailRollPattern();
    // Switching on may have moved the target to the selected file's key.
    if (ctx.transforms().getKeyShiftPanel() != nullptr)
        ctx.transforms().getKeyShiftPanel()->refreshFromProcessor();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.keyshift.enable",
                             enabled ? "Enabled key shift" : "Disabled key shift", { "enabled" }, { enabled ? "1" : "0" });
}
// The drag starts from the width on screen, not from inspectorWidth. Where the two differ, the
// first movement would otherwise make the edge jump.
void InspectorHost::beginInspectorDrag() { inspectorDragStartWidth = ctx.shell().getInspectorLaidOutWidth(); }
void InspectorHost::dragInspector (int delta)
{
    // The delta is the whole distance since the drag began, not the last step, as it is added to
    // the start width each time. It is divided by the interface scale: from 400, 150 pixels at a
    // scale of 1.5 give 500.
    inspectorWidth = juce::jlimit (330, 1200, inspectorDragStartWidth + juce::roundToInt (delta / ctx.shell().getUiScale()));
    ctx.shell().layoutStatusAndToolbars();
}
// The width is saved once, at the end, so the moves in between do not write to the settings.
void InspectorHost::endInspectorDrag() { BrowseSettings::setInspectorWidth (ctx.settings, inspectorWidth); }

//==============================================================================
void InspectorHost::readLayoutSettings()
{
    inspectorWidth = BrowseSettings::getInspectorWidth (ctx.settings);
    inspectorCollapsed = BrowseSettings::getInspectorCollapsed (ctx.settings);
    // Open is the opposite of collapsed, here and in syncCollapseToggle; the two calls must keep
    // the same sense.
    inspectorCollapseButton.setOpen (! inspectorCollapsed, false);
}

void InspectorHost::buildCollapseToggle()
{
    inspectorCollapseButton.setWantsKeyboardFocus (false);
    // The click inverts the current field, so a collapse set from elsewhere is taken into account.
    // The button is a member, so the hook cannot outlive this part.
    inspectorCollapseButton.onClick = [this] { setInspectorCollapsed (! inspectorCollapsed); };
    ctx.content.addAndMakeVisible (inspectorCollapseButton);
}

void InspectorHost::startCollapsePulse() { inspectorCollapseButton.startPulse(); }

void InspectorHost::syncCollapseToggle()
{
    // Both texts are translated at each call, so a change of language reaches the button with the
    // next sync.
    syncCollapseToggleButton (inspectorCollapseButton, inspectorCollapsed, TRANS ("Expand inspector"), TRANS ("Collapse inspector"));
    inspectorCollapseButton.setOpen (! inspectorCollapsed, true);
}
