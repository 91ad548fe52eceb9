// CorvaneBrowseEditor: the inspector of the selected file. The panel reports
// what the user does; the reactions here call the processor, the rows and the
// settings and push the outcome back into the panel.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/inspector/panel/InspectorRules.h"

void CorvaneBrowseEditor::buildInspector()
{
    // The hooks capture the editor alone: it owns the panel, which goes first.
    inspector.onPlayStop = [this] {
        if (selectedFileId != 0)
            stopAudition (selectedFileId);
    };
    inspector.onThumbnailClick = [this] (double position) {
        if (selectedFileId != 0)
            autoPlaySelection (selectedFileId, position);
    };
    inspector.onRatingChanged = [this] (juce::int64 id, int stars) {
        processor->library().edits().setFileRating (id, stars);
        setFileRatingInRows (id, stars);
        if (id == selectedFileId)
            inspector.setRating (stars);
    };
    inspector.onNotesChanged = [this] (juce::int64 id, const juce::String& text) { commitFileNotes (id, text); };
    // What the preview plays: the mapped drum version while it plays, else
    // every live transform with the file's own shift.
    inspector.getTransformChain = [this] {
        TransformChain chain;
        return buildPreviewChain (chain);
    };
    inspector.getTransformRevision = [this] { return transformVersion; };
    inspector.onKeyShiftToggled = [this] (bool on) {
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
    inspector.onAutoplayChanged = [this] (bool on) { BrowseSettings::setAutoPlayEnabled (settings, on); };
    inspector.onSpeedChanged = [this] (double factor) { setAuditionSpeedFromInspector (factor); };
    inspector.onTempoEdited = [this] (double bpm) { setAuditionTempoFromInspector (bpm); };
    inspector.onLoopRegionSet = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    inspector.onLoopRegionCleared = [this] { clearPreviewLoopRegion(); };
    inspector.snapPosition = [this] (double x) { return snapToBeatGrid (x); };
    inspector.onMidiLearnClicked = [this] (juce::Rectangle<int> iconBounds) { showMidiControllerPopup (iconBounds); };
    inspector.onDragFile = [this] { startInspectorDrag(); };
    inspector.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name) {
        openDetailPianoRoll (shiftedForSelection (pattern), file, name, true);
    };
    inspector.onRevealFile = [] (const juce::String& path) { revealPathInFileManager (path); };
    inspector.requestPattern = [this] (juce::int64 id, const juce::String& path, juce::int64 stamp) {
        noteCache.request (id, path, stamp);
    };
    inspector.getReadyPattern = [this] (juce::int64 id) { return noteCache.getReady (id); };
    inspector.paintStars = [] (juce::Graphics& g, juce::Rectangle<int> area, int rating, float scale, int hover) {
        paintRatingStars (g, area, rating, juce::Colour (0xff5a5a5a), scale, hover);
    };

    const auto transforms = processor->transforms().getValues();
    inspector.setTransformStates (transforms.keyShift.enabled, transforms.chordFit.enabled, transforms.groove.enabled,
                                  transforms.drumMap.enabled);
    inspector.setAutoplay (BrowseSettings::getAutoPlayEnabled (settings));
    inspector.setCollapsed (inspectorCollapsed);
    content.addAndMakeVisible (inspector);
}

void CorvaneBrowseEditor::setAuditionSpeedFromInspector (double factor)
{
    auto& audition = processor->audition();
    audition.setCustomTempo (0.0);
    audition.setAuditionSpeed (InspectorRules::clampSpeedFactor (factor));
    inspector.setTempoHighlight (false);
    inspector.setTempo (audition.getAuditionTempo());
    CorvaneActivity::record (CorvaneActivity::Category::Playback, "audition.speed.set", "Set audition speed", { "factor" },
                             { juce::String (factor, 2) });
}

void CorvaneBrowseEditor::setAuditionTempoFromInspector (double bpm)
{
    auto& audition = processor->audition();
    const double stored = InspectorRules::clampTypedTempo (bpm);
    audition.setCustomTempo (stored);
    // Only the built-in synthesiser plays at a typed tempo; a Receiver and a
    // host MIDI output follow their own clock.
    const int target = audition.getAuditionOutputTarget();
    inspector.setTempoHighlight (target != 1 && target != 2 && stored > 0.0);
    inspector.setTempo (audition.getAuditionTempo());
}

void CorvaneBrowseEditor::showSelectedFileInInspector()
{
    const auto* row = selectedBrowseRow();
    if (row == nullptr)
    {
        if (inspector.hasShownFile())
            inspector.clearFile();
        return;
    }
    const auto record = fileRecordOfRow (*row);
    inspector.setFile (record, row->rating, row->lastModified);
    inspector.setAutoplay (BrowseSettings::getAutoPlayEnabled (settings));
}

const CorvaneDatabase::BrowseRow* CorvaneBrowseEditor::selectedBrowseRow() const
{
    if (selectedFileId == 0 || fileTableModel == nullptr)
        return nullptr;
    const int index = fileTableModel->findFirstRowOfFile (selectedFileId);
    return index >= 0 ? fileTableModel->getRow (index) : nullptr;
}

CorvaneDatabase::FileRecord CorvaneBrowseEditor::selectedFileRecord() const
{
    if (const auto* row = selectedBrowseRow())
        return fileRecordOfRow (*row);
    // A file chosen outside the loaded rows (a point on the Galaxy map) is
    // the selection all the same: the library knows it.
    if (selectedFileId > 0)
        return processor->library().getLibraryFileById (selectedFileId);
    return {};
}

CorvaneDatabase::FileRecord CorvaneBrowseEditor::fileRecordOfRow (const CorvaneDatabase::BrowseRow& row)
{
    CorvaneDatabase::FileRecord record;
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

void CorvaneBrowseEditor::layoutInspector (juce::Rectangle<int> area)
{
    inspector.setCollapsed (inspectorCollapsed);
    inspector.setBounds (area);
    inspector.setVisible (true);
    const auto slot = inspectorCollapsed ? inspector.computeCollapsedLayout().toggleSlot : inspector.computeLayout().toggleSlot;
    inspectorCollapseButton.setBounds (juce::Rectangle<int> (18, 18).withCentre (slot.getCentre() + area.getPosition()));
}

void CorvaneBrowseEditor::revealToolAfterChip (int tab, bool on)
{
    if (on && BrowseSettings::getAutoRevealToolTab (settings))
        revealToolTab (tab);
}

void CorvaneBrowseEditor::setChordFitEnabled (bool on)
{
    auto& transforms = processor->transforms();
    auto chordFit = transforms.getChordFitSettings();
    chordFit.enabled = on;
    transforms.setChordFitSettings (chordFit);
    applyChordFitToPreview();
    noteTransformSwitched ("chordfit", "ChordFit", on);
}

void CorvaneBrowseEditor::setDrumMapEnabled (bool on)
{
    auto& transforms = processor->transforms();
    auto drumMap = transforms.getDrumMapSettings();
    drumMap.enabled = on;
    transforms.setDrumMapSettings (drumMap);
    applyDrumMapToPreview();
    noteTransformSwitched ("drummap", "DrumMap", on);
}

void CorvaneBrowseEditor::setGrooveEnabled (bool on)
{
    // Through the whole value set: switching the groove does not make its
    // preset count as edited.
    auto& transforms = processor->transforms();
    auto values = transforms.getValues();
    values.groove.enabled = on;
    transforms.setValues (values);
    // A groove edit still waiting for its refresh would apply the old state.
    grooveRefresh.cancel();
    ++transformVersion;
    applyGrooveToPreview();
    noteTransformSwitched ("groove", "Groove", on);
}

void CorvaneBrowseEditor::noteTransformSwitched (const char* name, const char* label, bool on)
{
    const auto values = processor->transforms().getValues();
    inspector.setTransformStates (values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled, values.drumMap.enabled);
    // The tab strip's dots and the tools' own switches show which are on.
    drawerTabs.repaint();
    syncTransformPanelSwitches();
    refreshPatternPreview();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform." + juce::String (name) + ".enable",
                             (on ? "Enabled " : "Disabled ") + juce::String (label), { "enabled" }, { on ? "1" : "0" });
}

void CorvaneBrowseEditor::scheduleGrooveRefresh (juce::int64 fileId) { grooveRefresh.note (nowMs(), fileId); }

void CorvaneBrowseEditor::applyDueGrooveRefresh (double now)
{
    if (! grooveRefresh.isDue (now))
        return;
    grooveRefresh.cancel();
    // Only the file the edits were made for is heard again, and only while it
    // is still the selected one: a burst must not re-groove a file started since.
    const auto state = processor->audition().getPlaybackState();
    if (state.active && state.dbId == grooveRefresh.fileId && grooveRefresh.fileId == selectedFileId)
        applyGrooveToPreview();
}

juce::File CorvaneBrowseEditor::inspectorDragFile() const
{
    if (! inspector.hasShownFile())
        return {};
    const auto& path = inspector.getFile().filePath;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

void CorvaneBrowseEditor::startInspectorDrag()
{
    const auto file = inspectorDragFile();
    if (file == juce::File())
        return;
    const auto id = inspector.getFile().id;
    stopPlaybackForDrag();
    // The same drag as a row's: the payload names the file and its id, and
    // leaving the window renders it into the per-user drag folder. The
    // picture stays inside the window for the reason the row drag gives.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&inspector))
        container->startDragging (makeDragPayload (file.getFullPathName(), id), &inspector,
                                  makeDragImageForFile ({ inspector.getFile().fileName }, id), false);
}

NotePattern CorvaneBrowseEditor::shiftedForSelection (const NotePattern& pattern) const
{
    const int shift = fileTableModel != nullptr && selectedFileId > 0
                          ? fileTableModel->getSemitoneShift (selectedFileId) + 12 * fileTableModel->getOctaveShift (selectedFileId)
                          : 0;
    auto shifted = pattern;
    if (shift == 0)
        return shifted;
    shifted.lowestNote = 127;
    shifted.highestNote = 0;
    for (auto& note : shifted.notes)
    {
        note.noteNumber = juce::jlimit (0, 127, note.noteNumber + shift);
        shifted.lowestNote = juce::jmin (shifted.lowestNote, note.noteNumber);
        shifted.highestNote = juce::jmax (shifted.highestNote, note.noteNumber);
    }
    return shifted;
}
