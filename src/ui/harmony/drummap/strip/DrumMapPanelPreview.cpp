// The file selected in the browser, before and after the mapping: reading it
// once per path, mapping it in memory after every edit, the thumbnails with
// their markers, the 32-step lanes and the header's step strip that follows
// the playhead, the preview file the Mapping thumbnail drags out and the
// one-note files a row's drag handle hands out.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/read/RobustMidiLoader.h"
#include "audition/AuditionLength.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/DragFileFolders.h"
#include "midistack/MidiFileRef.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "platform/files/DurableFile.h"
#include "ui/widgets/helpers/ExportEvents.h"

#include <cmath>

namespace
{
// Tests the record only; the file itself may be missing from the disk.
bool drumMapHasFile (const CorvaneDatabase::FileRecord& record)
{
    return record.found && record.filePath.isNotEmpty();
}

juce::String drumMapLegalName (const juce::String& path)
{
    return juce::File::createLegalFileName (juce::File (path).getFileName());
}

/** A copy of a pattern with the file's metre. */
NotePattern drumPatternOf (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, double beatsPerBar)
{
    auto pattern = buildNoteOverview (sequence, ticksPerQuarter);
    pattern.beatsPerBar = beatsPerBar;
    return pattern;
}

bool writeDrumMidiBytes (const juce::MidiFile& midi, juce::MemoryOutputStream& out)
{
    // The 1 is the standard MIDI file type for several tracks played together.
    return midi.writeTo (out, 1);
}
} // namespace

//==============================================================================
// Refresh

void DrumMapPanel::refreshPreview()
{
    // A hidden panel neither reads nor maps. It only notes that a refresh is due, and the next
    // call that finds it showing does the whole work.
    if (! isShowing())
    {
        refreshPending = true;
        return;
    }
    refreshPending = false;

    // Emptied before the branches below, so the expand marker cannot open the pattern of an
    // earlier mapping when no new one is built.
    mappedPattern.reset();
    const auto summary = drumMapSummary (rows);
    statusLabel.setText (summary.text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (summary.colour));
    statusLabel.setTooltip (summary.tooltip);
    updateChooserPlaceholder();

    if (drumMapHasFile (currentFile))
    {
        // loadedPath is the cache key: after an edit of the rows the path is the same, so the file
        // is not read again and only the mapping pass below runs.
        if (currentFile.filePath != loadedPath)
        {
            MidiStack::Cell cell;
            cell.state = 1;
            cell.filePath = currentFile.filePath;
            int tpq = 480;
            sourceSequence = loadMergedSequence480 (cell, tpq);
            ticksPerQuarter = (short) tpq;
            loadedPath = currentFile.filePath;
            const auto signature = readFileTimeSignature (juce::File (loadedPath));
            // The bar's length in quarter notes: 6/8 gives 6 * 4 / 8 = 3.0 and 7/8 gives 3.5. A
            // denominator of 0 gives 0.0, which the next line replaces with 4.
            const auto bpb = signature.denominator > 0 ? signature.numerator * 4.0 / signature.denominator : 0.0;
            beatsPerBar = std::isfinite (bpb) && bpb > 0.0 ? bpb : 4.0;
            // The mapping touches these alone, so only these are pictured.
            drumNotes = findDrumNotes (sourceSequence, ticksPerQuarter, loadedPath);
            if (sourceSequence.getNumEvents() > 0)
                originalPattern = drumPatternOf (sourceSequence, ticksPerQuarter, beatsPerBar);
            else
                originalPattern.reset();
            originalThumbnail.setPattern (originalPattern.has_value() ? &*originalPattern : nullptr);
            originalThumbnail.setTexts (loadedPath, drumMapLegalName (loadedPath));
            refreshTable();
        }

        mappedSequence.clear();
        // Marks the exported preview as outdated. The file is written again only when it is
        // dragged, not at each edit.
        previewDirty = true;

        if (sourceSequence.getNumEvents() > 0)
        {
            // Works on a copy: the next edit must start from the unmapped notes again, otherwise
            // mappings would pile up on each other.
            auto mapped = sourceSequence;
            // The lookup and the octave offset are kept in the panel because the step grid, the
            // dimmed notes and the row files have to resolve notes exactly as this pass does.
            mappingLookup = DrumMapProcessor::buildLookup (rows);
            // Mapped as the transform chain maps it: the drum notes alone.
            octaveOffset = applyDrumMapToDrumNotes (mapped, mappingLookup, true, drumNotes);
            // The note numbers have changed, so each note-on must be paired with its note-off
            // again before the pattern is built from them.
            mapped.sort();
            mapped.updateMatchedPairs();
            mappedSequence.swapWith (mapped);
            mappedPattern = drumPatternOf (mappedSequence, ticksPerQuarter, beatsPerBar);
            mappingThumbnail.setPattern (mappedSequence.getNumEvents() > 0 ? &*mappedPattern : nullptr);
            // These calls read mappingLookup and octaveOffset, so they must follow the mapping
            // pass. buildStepGrid also rebuilds the visible rows, which the table refresh below
            // then shows.
            updateUnmappedFlags();
            buildStepGrid();
            showDrumNotesNotice (drumNotes.kind == DrumNotes::Kind::none);
            refreshTable();
            updateOriginalMarkers();
            updateMappingMarkers();
            refreshThumbnailLoopRegion();
            return;
        }

        // Reached with a file that has no events: the original thumbnail keeps the file's name,
        // the mapping one is emptied.
        mappingThumbnail.setPattern (nullptr);
        mappingThumbnail.setTexts ({}, {});
    }
    else
    {
        // With the key cleared, selecting the same file again loads it anew.
        loadedPath.clear();
        sourceSequence.clear();
        drumNotes = {};
        mappedSequence.clear();
        previewDirty = true;
        originalThumbnail.setTexts ({}, {});
        originalThumbnail.setPattern (nullptr);
        mappingThumbnail.setTexts ({}, {});
        mappingThumbnail.setPattern (nullptr);
        originalPattern.reset();
    }

    // Shared by "no file" and "file without events". The results of an earlier mapping are cleared
    // before the rows, flags and markers are worked out, since those calls read them.
    stepVelocities.clear();
    usedSourceNotes.clear();
    mappingLookup.clear();
    sequencerStrip.axisBeats = 0.0;
    octaveOffset = 0;
    showDrumNotesNotice (false);
    rebuildVisibleRows();
    updateUnmappedFlags();

    refreshTable();
    updateOriginalMarkers();
    updateMappingMarkers();
    refreshThumbnailLoopRegion();
}

//==============================================================================
// Steps

void DrumMapPanel::buildStepGrid()
{
    // Without an original pattern the axis stays 0. The strip, the lanes and the playhead step all
    // take their length from sequencerStrip.axisBeats, so they keep to the same scale.
    double axis = 0.0;
    if (originalPattern.has_value())
        axis = roundUpToMultipleOr (originalPattern->contentEndBeats, originalPattern->lengthBeats,
                                    originalPattern->beatsPerBar);
    sequencerStrip.axisBeats = axis;
    sequencerStrip.beatsPerBar = originalPattern.has_value() && originalPattern->beatsPerBar > 0.0 ? originalPattern->beatsPerBar : 4.0;

    // Built from the unmapped sequence, with velocities kept under the source note, which is how
    // paintStepLane looks them up.
    auto grid = buildDrumStepGrid (sourceSequence, ticksPerQuarter, mappingLookup, octaveOffset, axis, drumNotes);
    stepVelocities = std::move (grid.velocities);
    usedSourceNotes = std::move (grid.usedSourceNotes);
    rebuildVisibleRows();
}

void DrumMapPanel::updateUnmappedFlags()
{
    auto unmapped = originalPattern.has_value() ? unmappedNoteFlags (*originalPattern, mappingLookup, octaveOffset, drumNotes)
                                                : std::vector<std::uint8_t>();
    // A refresh follows every edit, and most of the repaint can be spared when the flags come out
    // the same.
    if (unmapped == originalThumbnail.dimmedNotes)
        return;
    originalThumbnail.dimmedNotes = std::move (unmapped);
    originalThumbnail.repaint();
}

void DrumMapPanel::showDrumNotesNotice (bool fileHasNoDrumNotes)
{
    // Without it an empty grid and an unchanged Mapping picture would look
    // like a mapping that matches nothing.
    drumNotesNotice.setVisible (fileHasNoDrumNotes);
    if (fileHasNoDrumNotes)
        drumNotesNotice.toFront (false);
}

void DrumMapPanel::paintStepLane (juce::Graphics& g, juce::Rectangle<int> area, int sourceNote)
{
    const auto found = stepVelocities.find (sourceNote);
    // A row whose note is not in the file passes null, and its lane is still drawn.
    paintDrumStepLane (g, area, found != stepVelocities.end() ? &found->second : nullptr, sequencerStrip.playheadStep,
                       sequencerStrip.beatsPerBar, sequencerStrip.axisBeats);
}

// Keeps the header's step strip aligned with table column 7. The position is converted from header
// to table coordinates, so horizontal scrolling is included.
void DrumMapPanel::updateStripColumn()
{
    auto& header = table.getHeader();
    // The true counts visible columns only, so a hidden column gives -1 and the strip gets x = 0
    // and width = 0.
    const auto visibleIndex = header.getIndexOfColumnId (7, true);
    int x = 0, width = 0;
    if (visibleIndex >= 0)
    {
        const auto column = table.getLocalArea (&header, header.getColumnPosition (visibleIndex));
        x = column.getX();
        width = column.getWidth();
    }
    if (x == sequencerStrip.columnX && width == sequencerStrip.columnWidth)
        return;
    sequencerStrip.columnX = x;
    sequencerStrip.columnWidth = width;
    sequencerStrip.repaint();
}

void DrumMapPanel::scrollBarMoved (juce::ScrollBar*, double)
{
    // Scrolling shifts the header's columns, so the strip's place is worked out again.
    updateStripColumn();
}

//==============================================================================
// Playback

void DrumMapPanel::setPlaybackState (bool playingThisFile, bool mappedMode, float position, double lengthBeats)
{
    // At most one of the two is true, and both are false while another file plays.
    const bool originalNow = playingThisFile && ! mappedMode;
    const bool mappedNow = playingThisFile && mappedMode;
    const bool originalChanged = originalNow != originalPlaying;
    const bool mappedChanged = mappedNow != mappedPlaying;
    originalPlaying = originalNow;
    mappedPlaying = mappedNow;

    // The gutter and the thumbnail are redrawn only when the state flips, while the playhead below
    // is passed on at every call.
    if (originalChanged)
    {
        originalThumbnail.getGutter().setPlaying (originalPlaying);
        originalThumbnail.repaint();
    }
    if (mappedChanged)
    {
        mappingThumbnail.getGutter().setPlaying (mappedPlaying);
        mappingThumbnail.repaint();
    }
    // The thumbnail that is not playing gets -1 and a length of 0.
    originalThumbnail.setPlayhead (originalPlaying ? position : -1.0f, originalPlaying ? lengthBeats : 0.0);
    mappingThumbnail.setPlayhead (mappedPlaying ? position : -1.0f, mappedPlaying ? lengthBeats : 0.0);

    // Uses the flags stored above, so it has to come after them.
    setPlayheadStep (drumMapPlayheadStep (originalPlaying || mappedPlaying, sequencerStrip.axisBeats, position));

    // Both marker sets show "stop" while either plays.
    if (originalChanged || mappedChanged)
    {
        updateOriginalMarkers();
        updateMappingMarkers();
    }
}

void DrumMapPanel::setPlayheadStep (int step)
{
    // Positions within the same step end here, so playback repaints once per step and not at each
    // position update.
    if (step == sequencerStrip.lastLoggedStep)
        return;
    // Logs only the change between off (negative) and on: -1 to 0 logs "on", 0 to 1 nothing, 5 to
    // -1 "off".
    if ((step < 0) != (sequencerStrip.lastLoggedStep < 0))
        CorvaneLog::log (juce::String ("DrumMap sequencer: playhead ") + (step >= 0 ? "on" : "off")
                         + " axisBeats=" + juce::String (sequencerStrip.axisBeats, 2));
    sequencerStrip.lastLoggedStep = step;
    if (step != sequencerStrip.playheadStep)
    {
        sequencerStrip.playheadStep = step;
        sequencerStrip.repaint();
    }
    auto& header = table.getHeader();
    if (const auto visibleIndex = header.getIndexOfColumnId (7, true); visibleIndex >= 0)
    {
        const auto column = table.getLocalArea (&header, header.getColumnPosition (visibleIndex));
        // Only the lane column below the header shows the playhead, so the other columns are not
        // repainted.
        table.repaint (column.getX(), table.getHeaderHeight(), column.getWidth(),
                       std::max (0, table.getHeight() - table.getHeaderHeight()));
    }
}

//==============================================================================
// Markers

void DrumMapPanel::updateOriginalMarkers()
{
    const bool enabled = drumMapHasFile (currentFile);
    const bool playing = originalPlaying || mappedPlaying;
    // Sized to three at once: the references below point into the vector and would dangle if it
    // grew afterwards.
    std::vector<ThumbnailGutter::Marker> markers (3);

    auto& play = markers[0];
    play.id = playing ? "stop" : "play";
    play.description = play.tooltip = playing ? juce::translate ("Stop") : juce::translate ("Play");
    // The callback is tested at the click, so it may be set after the markers were built.
    play.onClick = [this] { if (onPlayOriginal) onPlayOriginal(); };

    auto& expand = markers[1];
    expand.id = "expand";
    expand.description = expand.tooltip = juce::translate ("Open detailed piano roll");
    expand.onClick = [this]
    {
        // A file without events has no pattern, and then the click does nothing although the
        // marker is enabled.
        if (onOpenPianoRoll && originalPattern.has_value())
            onOpenPianoRoll (*originalPattern, juce::File (currentFile.filePath),
                             juce::File (currentFile.filePath).getFileNameWithoutExtension(), false);
    };

    auto& drag = markers[2];
    drag.id = "drag";
    drag.description = drag.tooltip = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.onDrag = [this] { seams.dragThumbnailOut (originalThumbnail); };

    // Disabled markers stay in place, so the gutter looks the same without a file.
    for (auto& marker : markers)
        marker.enabled = enabled;
    originalThumbnail.setGutterMarkers (std::move (markers));
}

void DrumMapPanel::updateMappingMarkers()
{
    // Stricter than for the original: these are also the conditions under which ensurePreviewFile
    // agrees to write, so an enabled drag marker is not turned away for want of notes.
    const bool enabled = drumMapHasFile (currentFile) && mappedSequence.getNumEvents() > 0 && ticksPerQuarter > 0;
    const bool playing = originalPlaying || mappedPlaying;
    std::vector<ThumbnailGutter::Marker> markers (3);

    auto& play = markers[0];
    play.id = playing ? "stop" : "play";
    play.description = play.tooltip = playing ? juce::translate ("Stop") : juce::translate ("Play");
    play.onClick = [this] { if (onPlayMapping) onPlayMapping(); };

    auto& expand = markers[1];
    expand.id = "expand";
    expand.description = expand.tooltip = juce::translate ("Open detailed piano roll");
    expand.onClick = [this]
    {
        // The title tells the two rolls apart: "Beat.mid" opens as "Beat" from the original and,
        // untranslated, as "Beat (Mapping)" from here.
        if (onOpenPianoRoll && mappedPattern.has_value())
            onOpenPianoRoll (*mappedPattern, juce::File (currentFile.filePath),
                             juce::File (currentFile.filePath).getFileNameWithoutExtension() + " ("
                                 + juce::translate ("Mapping") + ")",
                             true);
    };

    auto& drag = markers[2];
    drag.id = "drag";
    drag.description = drag.tooltip = juce::translate ("Drag MIDI file to DAW or desktop");
    // The file is made when the drag begins, and a failed write starts no drag.
    drag.onDrag = [this]
    {
        if (ensurePreviewFile())
            seams.dragThumbnailOut (mappingThumbnail);
    };

    for (auto& marker : markers)
        marker.enabled = enabled;
    mappingThumbnail.setGutterMarkers (std::move (markers));
}

//==============================================================================
// Files handed out

bool DrumMapPanel::ensurePreviewFile()
{
    if (mappedSequence.getNumEvents() == 0 || ticksPerQuarter < 1)
        return false;
    // A preview that still matches the mapping is used again. The disk is checked too, because the
    // file can have been deleted since.
    if (! previewDirty && juce::File (previewFile).existsAsFile())
    {
        mappingThumbnail.setTexts (previewFile, drumMapLegalName (previewFile));
        return true;
    }

    const auto folder = getDrumMapPreviewFolder();
    folder.createDirectory();
    // Record id 12 gives "drummap_preview_12.mid", which later edits of the mapping overwrite. A
    // record without a valid id shares the plain name.
    const auto named = currentFile.found && currentFile.id >= 0;
    const auto target = folder.getChildFile (named ? "drummap_preview_" + juce::String (currentFile.id) + ".mid"
                                                   : juce::String ("drummap_preview.mid"));

    // One preview file per library file: the previous file's goes.
    if (previewFile.isNotEmpty() && juce::File (previewFile).existsAsFile()
        && ! previewFile.equalsIgnoreCase (target.getFullPathName()))
        juce::File (previewFile).deleteFile();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (mappedSequence);
    juce::MemoryOutputStream bytes;
    // The target is touched only if the MIDI data could be built in memory first.
    const bool written = writeDrumMidiBytes (midi, bytes)
                         && corvane::platform::DurableFile::replaceWithDataUnforced (target, bytes.getData(), bytes.getDataSize());
    if (! written)
    {
        // An older preview under this name would hold an outdated mapping, so it goes as well.
        // previewDirty stays true and the next drag tries again.
        target.deleteFile();
        mappingThumbnail.setTexts ({}, {});
        return false;
    }
    previewFile = target.getFullPathName();
    previewDirty = false;
    mappingThumbnail.setTexts (previewFile, drumMapLegalName (previewFile));
    return true;
}

void DrumMapPanel::dragRowNotes (int rowIndex)
{
    if (rowIndex < 0 || rowIndex >= (int) rows.size() || loadedPath.isEmpty())
        return;
    const auto& row = rows[(size_t) rowIndex];
    // Uses loadedPath, the file that drumNotes, mappingLookup and octaveOffset were worked out
    // from; the note filter depends on all three. An empty result means that nothing was written.
    lastRowDragFile = writeRowNoteFile (loadedPath, row.sourceNote, row.targetNote);
    if (lastRowDragFile.isEmpty() || ! juce::File (lastRowDragFile).existsAsFile())
        return;
    // The export is recorded only when the drag reports success.
    if (seams.dragFilesOut (juce::StringArray (lastRowDragFile), this))
        recordDragExportEvent ("table", 1);
}

// Writes a file with one row's notes and returns its path, or an empty string on failure. It reads
// the source again because the sequence in memory is a single one, while this file keeps the
// separate tracks.
juce::String DrumMapPanel::writeRowNoteFile (const juce::String& sourcePath, int sourceNote, int targetNote)
{
    const juce::File source (sourcePath);
    if (sourcePath.isEmpty() || ! source.existsAsFile())
        return {};
    juce::MidiFile input;
    if (! loadMidiFileWithRecovery (source, input, false).ok)
        return {};

    // Only names the file: source 38 to target 40 gives "_Note40", an unmapped 38 gives "_Note38".
    const auto note = targetNote >= 0 ? targetNote : sourceNote;
    const auto stem = source.getFileNameWithoutExtension();
    const auto label = stem + "_Note" + juce::String (note);

    auto output = input; // the source's time format, whatever it is
    // Removes the tracks but keeps the time format, so the event times copied below need no
    // conversion.
    output.clear();

    for (int t = 0; t < input.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        // Meta events 3 and 4 are the track and instrument names. The first two tracks get the
        // label, and the source's own names are dropped from every track below.
        if (t < 2)
        {
            track.addEvent (juce::MidiMessage::textMetaEvent (3, label), 0.0);
            track.addEvent (juce::MidiMessage::textMetaEvent (4, label), 0.0);
        }
        for (const auto* holder : *input.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.isMetaEvent() && (m.getMetaEventType() == 3 || m.getMetaEventType() == 4))
                continue;
            // Tempo, metre, controllers and the like are kept, so the notes sound at the same
            // times as in the source.
            if (! m.isNoteOnOrOff())
            {
                track.addEvent (m);
                continue;
            }
            // The notes that light the row's lane: drum notes alone, and a
            // drum note the mapping does not resolve still belongs to the
            // row of its raw (shifted) note.
            if (! drumNotes.contains (m))
                continue;
            const auto n = m.getNoteNumber();
            // Either match is enough: the raw number equals the row's note, or the mapping
            // resolves it to that note.
            if (n != sourceNote && drumMapSourceKey (n, mappingLookup, octaveOffset) != sourceNote)
                continue;
            // An unmapped row hands out its notes unchanged, with their own number and velocity.
            if (targetNote < 0)
            {
                track.addEvent (m);
                continue;
            }
            // A note-on with velocity 0 counts as a note-off in JUCE and is written as a real one.
            auto mapped = m.isNoteOn() ? juce::MidiMessage::noteOn (m.getChannel(), targetNote, (juce::uint8) std::min (127, (int) m.getVelocity()))
                                       : juce::MidiMessage::noteOff (m.getChannel(), targetNote, (juce::uint8) 0);
            // The new message has time 0, so the original time is added here; without it the notes
            // would all land at the start.
            track.addEvent (mapped, m.getTimeStamp());
        }
        // Added even when no note matched, so the track count stays that of the source.
        output.addTrack (track);
    }

    const auto folder = DragFileFolders::cacheFolder();
    folder.createDirectory();
    // Only the latest row file is kept. This comes after reading and filtering, so a source that
    // cannot be read leaves the earlier file on disk.
    if (lastRowDragFile.isNotEmpty() && juce::File (lastRowDragFile).existsAsFile())
        juce::File (lastRowDragFile).deleteFile();

    // The milliseconds in the name keep repeated drags of one row from sharing a file name.
    const auto target = folder.getChildFile ("Corvane_Note" + juce::String (note) + "_" + stem + "_"
                                             + juce::String (juce::Time::currentTimeMillis()) + ".mid");
    juce::MemoryOutputStream bytes;
    if (! output.writeTo (bytes, 1) || ! DragFileFolders::writeDragFile (target, bytes.getData(), bytes.getDataSize()))
    {
        // No half-written file is left behind, and dragRowNotes stops at the empty path.
        target.deleteFile();
        return {};
    }
    CorvaneLog::log ("DrumMap: filtered MIDI for note " + juce::String (sourceNote));
    return target.getFullPathName();
}
