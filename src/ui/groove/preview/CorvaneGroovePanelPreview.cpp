// CorvaneGroovePanel: the Preview section. The selected file as the window's
// transform chain plays it (groove included), coloured by lane, with the
// donor's steps behind the notes on request; its gutter plays and stops the
// audition, opens the detail roll, drags the rendered file out and switches
// the donor picture; a range marked on it becomes the preview loop region.

#include "ui/groove/CorvaneGroovePanel.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "audition/AuditionLength.h"
#include "foundation/DragFileFolders.h"
#include "midistack/MidiFileRef.h"
#include "ui/groove/donors/GrooveProfileOverlay.h"
#include "ui/groove/preview/GrooveDragFile.h"
#include "ui/pianoroll/roll/DragOut.h"
#include "ui/widgets/helpers/ExportEvents.h"

#include <cmath>

namespace
{
// The resolution comes back through ticksPerQuarter, which is zeroed first so that callers can
// take 0 as "nothing was read".
juce::MidiMessageSequence readPreviewSource (const juce::String& path, int& ticksPerQuarter)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    ticksPerQuarter = 0;
    return loadMergedSequence480 (cell, ticksPerQuarter);
}

// Bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3, and 4/4 gives 4. A zero denominator, or a
// result that is not finite and positive, falls back to 4, so the result can serve as a divisor.
double beatsPerBarOf (const juce::String& path)
{
    const auto metre = readFileTimeSignature (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    const double beats = metre.denominator != 0 ? metre.numerator * 4.0 / metre.denominator : 0.0;
    return std::isfinite (beats) && beats > 0.0 ? beats : 4.0;
}
} // namespace

void CorvaneGroovePanel::setupThumbnail()
{
    thumbnail.setShowKeyboard (true);
    thumbnail.enableBarGrid();
    // The source is read synchronously, so no load is ever in flight: a
    // thumbnail without notes shows no "Pattern loading".
    thumbnail.hideLoadingText = true;
    thumbnail.onRangeSelected = [this] (double start, double end)
    {
        thumbnail.setSelectionRange (start, end, true);
        if (onLoopRegionChanged)
            onLoopRegionChanged (start, end);
    };
    thumbnail.onSelectionCleared = [this]
    {
        // The picture is reset at drag mode 0 alone, but the listener below hears of the clearing
        // in either case.
        if (thumbnail.getDragMode() == 0)
        {
            thumbnail.setSelectionRange (0.0, 1.0, false);
            thumbnail.repaint();
        }
        if (onLoopRegionCleared)
            onLoopRegionCleared();
    };
    // Snaps a 0..1 position to whole beats. With 16 beats, x = 0.3 becomes round (4.8) / 16 =
    // 0.3125. The playing clip's length wins over the pattern's; with neither there is no grid,
    // and x comes back unchanged.
    thumbnail.snapPosition = [this] (double x)
    {
        double beats = 0.0;
        if (previewPlaying && host.getPlayingClipLengthBeats() > 0.0)
            beats = host.getPlayingClipLengthBeats();
        else if (previewPattern.has_value() && previewPattern->lengthBeats > 0.0)
            beats = roundUpToMultiple (previewPattern->lengthBeats, previewPattern->beatsPerBar);
        if (beats <= 0.0)
            return x;
        // A length that is not whole can round past the end: 4.5 beats at x = 1 give 5 / 4.5,
        // which the limit brings back to 1.
        return juce::jlimit (0.0, 1.0, std::round (beats * x) / beats);
    };
}

juce::String CorvaneGroovePanel::sourceFileName() const
{
    return sourcePath.fromLastOccurrenceOf ("/", false, false);
}

void CorvaneGroovePanel::clearPreviewPattern()
{
    // The bar length goes back to 4 along with the pattern, so an empty thumbnail does not keep
    // the metre of the file before.
    previewPattern.reset();
    thumbnail.setPattern (nullptr);
    thumbnail.beatsPerBar = 4.0;
    thumbnail.repaint();
}

void CorvaneGroovePanel::setSourceFile (const std::optional<CorvaneDatabase::FileRecord>& record)
{
    sourceInfo = record;
    // Library paths are absolute; anything else cannot be read and counts as none.
    sourceLoaded = record.has_value() && juce::File::isAbsolutePath (record->filePath);
    sourcePath = sourceLoaded ? record->filePath : juce::String();
    thumbnail.setTexts (sourcePath, {});
    updateSourcePresence();

    previewHeader.setSecondaryText (previewCollapsed && sourcePath.isNotEmpty() ? sourceFileName() : juce::String());
    rerollButton.setEnabled (enabled);
    resetButton.setEnabled (enabled);
    updateTransformsActive();

    // When refreshLanes returns false the preview is still to be checked, which the last branch
    // below does; it is not checked from here after a true.
    const bool rebuilt = refreshLanes (! previewCollapsed);
    if (previewCollapsed || ! sourceLoaded)
    {
        // With the key emptied, a later refresh reloads even if the same file and generation come
        // back.
        previewKey.clear();
        clearPreviewPattern();
        refreshThumbnailButtons();
        // The loop region can wait here, because togglePreviewCollapsed sets it again when the
        // section opens.
        if (previewCollapsed)
            return;
    }
    else if (! rebuilt)
    {
        refreshPreviewIfStale (false);
    }
    refreshThumbnailLoopRegion();
}

// Having no source does not count as missing. The thumbnail repaints on a change of state alone,
// so repeated calls cost a file check and no drawing.
void CorvaneGroovePanel::updateSourcePresence()
{
    const bool missing = sourceLoaded && ! juce::File (sourcePath).existsAsFile();
    if (thumbnail.fileMissing == missing)
        return;
    thumbnail.fileMissing = missing;
    thumbnail.repaint();
}

void CorvaneGroovePanel::catchUpAfterHidden()
{
    if (! hiddenRefreshPending || ! panelShowing())
        return;
    // Cleared before the work, so a call that leads back here during refreshLanes returns at once
    // instead of starting over.
    hiddenRefreshPending = false;
    if (refreshLanes (! previewCollapsed))
        refreshThumbnailLoopRegion();
}

// Reloads when the path or the transform generation has changed since the last load. `force`
// passes the hidden and collapsed checks but not the key comparison, so a caller that wants a
// reload whatever the key must empty previewKey first.
void CorvaneGroovePanel::refreshPreviewIfStale (bool force)
{
    // A hidden panel reads nothing; it notes the debt, and the first call once
    // it shows again pays it.
    if (! force && ! panelShowing())
    {
        hiddenRefreshPending = true;
        return;
    }
    catchUpAfterHidden();
    if ((previewCollapsed && ! force) || ! sourceLoaded || ! transformGeneration)
        return;
    updateTransformsActive();
    const auto key = sourcePath + "|" + juce::String (transformGeneration());
    if (key == previewKey)
        return;
    // Stored before the read and kept if that fails, so an unreadable file is not read again on
    // each call, but when the path or generation changes or the key is cleared.
    previewKey = key;
    reloadPreview();
}

void CorvaneGroovePanel::reloadPreview()
{
    updateSourcePresence();
    if (sourceLoaded)
    {
        int ticksPerQuarter = 0;
        auto sequence = readPreviewSource (sourcePath, ticksPerQuarter);
        if (sequence.getNumEvents() > 0 && ticksPerQuarter > 0)
        {
            setPreviewSequence (std::move (sequence), ticksPerQuarter);
            return;
        }
    }
    // Reached without a usable sequence. The buttons are refreshed here because
    // setPreviewSequence, which otherwise does it, was not called.
    clearPreviewPattern();
    refreshThumbnailButtons();
}

// The chain works on the sequence in place, so the overview has to be built after it to show what
// is heard. The metre still comes from the source file. Without a chain provider the notes are
// shown as they were read.
void CorvaneGroovePanel::setPreviewSequence (juce::MidiMessageSequence sequence, int ticksPerQuarter)
{
    clearPreviewPattern();
    if (transformChainProvider)
        applyTransformChain (sequence, transformChainProvider(), ticksPerQuarter, sourcePath);

    auto pattern = buildNoteOverview (sequence, ticksPerQuarter);
    pattern.beatsPerBar = beatsPerBarOf (sourcePath);
    previewPattern = pattern;
    thumbnail.beatsPerBar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
    // The address is the member's, since the local pattern ends with this function. A pattern
    // without notes stays in previewPattern, but the thumbnail gets null.
    thumbnail.setPattern (pattern.notes.empty() ? nullptr : &*previewPattern);

    updateThumbnailNoteColours();
    // The notes have just been replaced, so a lane that was selected before is selected again on
    // the new ones.
    if (selectedLane >= 0)
        selectLane (selectedLane);
    refreshThumbnailButtons();
}

// Rebuilds the whole marker list from the current state instead of changing single markers. Code
// that changes previewPlaying, showDonor, the source or the pattern has to call this afterwards,
// or the gutter shows the old state.
void CorvaneGroovePanel::refreshThumbnailButtons()
{
    const bool hasNotes = previewPattern.has_value() && ! previewPattern->notes.empty();
    std::vector<ThumbnailGutter::Marker> markers;

    ThumbnailGutter::Marker play;
    play.id = previewPlaying ? "stop" : "play";
    play.description = previewPlaying ? "Stop" : "Play";
    play.tooltip = previewPlaying ? juce::translate ("Stop") : juce::translate ("Play");
    play.onClick = [this] { if (onPlayToggle) onPlayToggle(); };
    play.enabled = sourceLoaded;
    markers.push_back (std::move (play));

    ThumbnailGutter::Marker expand;
    expand.id = "expand";
    expand.description = juce::translate ("Open detailed piano roll");
    expand.tooltip = juce::translate ("View detailed piano roll");
    expand.onClick = [this] { openDetailRoll(); };
    // Needs notes as well as a file, matching openDetailRoll, which does nothing for an empty
    // pattern.
    expand.enabled = sourceLoaded && hasNotes;
    markers.push_back (std::move (expand));

    ThumbnailGutter::Marker drag;
    drag.id = "drag";
    drag.description = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.tooltip = juce::translate ("Drag to DAW");
    drag.onDrag = [this] { dragOutGroovedFile(); };
    drag.enabled = sourceLoaded;
    markers.push_back (std::move (drag));

    if (donorTemplate.has_value())
    {
        ThumbnailGutter::Marker donor;
        donor.id = "donor";
        donor.tooltip = juce::translate ("Show donor");
        donor.onClick = [this]
        {
            showDonor = ! showDonor;
            refreshDonorBackground();
            refreshThumbnailButtons();
        };
        donor.active = showDonor;
        markers.push_back (std::move (donor));
    }
    thumbnail.setGutterMarkers (std::move (markers));
}

void CorvaneGroovePanel::refreshDonorBackground()
{
    if (showDonor && donorTemplate.has_value())
    {
        // The painter captures copies of the groove and the knob's value, so it does not depend on
        // donorTemplate later; a new donor or amount shows once this has run again.
        const auto groove = *donorTemplate;
        const int amount = knobs[(size_t) timingKnob].getValue();
        thumbnail.setBackgroundPainter ([groove, amount] (juce::Graphics& g, juce::Rectangle<int> area, double lengthBeats)
                                        { paintGrooveProfile (g, area, lengthBeats, groove, amount); });
    }
    else
    {
        thumbnail.setBackgroundPainter ({});
    }
}

void CorvaneGroovePanel::setPreviewPlaying (bool playing, float fraction, double lengthBeats)
{
    // The window calls this on every tick, which makes it the one call sure to
    // come once a minimised window or a hidden parent shows the panel again.
    if (hiddenRefreshPending)
        refreshPreviewIfStale (false);
    // The markers are rebuilt when the state flips and not on every tick; the playhead below is
    // set each time, with -1 as "no position".
    if (playing != previewPlaying)
    {
        previewPlaying = playing;
        refreshThumbnailButtons();
    }
    thumbnail.getGutter().setPlaying (previewPlaying);
    if (previewPlaying)
        thumbnail.setPlayhead (fraction, lengthBeats);
    else
        thumbnail.setPlayhead (-1.0f, 0.0);
}

// A region stored for this file wins at once. Without one the full range is put back switched off,
// though at drag mode 0 alone, so that a range being marked is not wiped.
void CorvaneGroovePanel::refreshThumbnailLoopRegion()
{
    if (loopRegionFor && sourcePath.isNotEmpty())
    {
        if (const auto region = loopRegionFor (sourcePath))
        {
            thumbnail.setSelectionRange (region->first, region->second, true);
            return;
        }
    }
    if (thumbnail.getDragMode() == 0)
    {
        thumbnail.setSelectionRange (0.0, 1.0, false);
        thumbnail.repaint();
    }
}

void CorvaneGroovePanel::togglePreviewCollapsed()
{
    previewCollapsed = ! previewCollapsed;
    previewHeader.setSecondaryText (previewCollapsed && sourcePath.isNotEmpty() ? sourceFileName() : juce::String());
    previewHeader.setCollapsed (previewCollapsed, true);
    if (! previewCollapsed)
    {
        // A forced refresh still stops at an equal key, so the key is emptied to get a fresh read
        // at each opening.
        previewKey.clear();
        refreshPreviewIfStale (true);
        refreshThumbnailLoopRegion();
        refreshThumbnailButtons();
    }
    resized();
    repaint();
    thumbnail.repaint();
}

void CorvaneGroovePanel::openDetailRoll()
{
    if (! onOpenDetailRoll)
        return;
    // Forced, so that the roll gets the current transforms even while the preview is collapsed.
    refreshPreviewIfStale (true);
    if (previewPattern.has_value() && ! previewPattern->notes.empty())
    {
        const juce::File file (juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File());
        onOpenDetailRoll (*previewPattern, file, file.getFileNameWithoutExtension());
    }
}

void CorvaneGroovePanel::dragOutGroovedFile()
{
    if (! sourceLoaded || sourcePath.isEmpty() || ! transformChainProvider)
        return;
    refreshPreviewIfStale (true);

    int ticksPerQuarter = 0;
    // Reads and renders the file anew, because previewPattern holds an overview of the notes and
    // not the MIDI events a file needs.
    auto sequence = readPreviewSource (sourcePath, ticksPerQuarter);
    if (sequence.getNumEvents() == 0 || ticksPerQuarter <= 0)
        return;
    applyTransformChain (sequence, transformChainProvider(), ticksPerQuarter, sourcePath);

    const auto stem = juce::File (sourcePath).getFileNameWithoutExtension();
    const auto written = writeGrooveDragFile (sequence, ticksPerQuarter, stem);
    if (written == juce::File())
        return;

    // The thumbnail names the file to drag for its current selection, which need not be the one
    // just written.
    const auto dragged = thumbnail.getDragFileForSelection (written.getFullPathName());
    auto& out = seams.dragOut != nullptr ? *seams.dragOut : DragOut::system();
    out.dragFiles ({ dragged }, &thumbnail);
    recordDragExportEvent ("groove", 1);
}
