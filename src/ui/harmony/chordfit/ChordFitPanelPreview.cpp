// The Chord Fit panel's preview half: the fitted preview of the selected
// file, the looped reference, the two files in the preview folder, the three
// auditions with their markers and playheads, drags and the detail roll.
//
// Auditions: Idle, or one of reference / preview / together playing. Each
// starts waiting (playbackSeen false) and runs once the host reports it
// playing; only a running audition is ended by a state that does not play.
// An audition the host refuses never leaves Idle. Starting one stops the
// others first; a rebuilt preview stops the preview and pair auditions.

#include "ui/harmony/chordfit/ChordFitPanel.h"

#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/read/NoteOverview.h"
#include "audition/AuditionLength.h"
#include "foundation/DragFileFolders.h"
#include "midistack/MidiFileRef.h"
#include "ui/harmony/chordfit/ChordFitPaths.h"
#include "ui/harmony/chordfit/ChordFitPreviewFiles.h"

#include <algorithm>
#include <limits>

namespace
{
/** One merged sequence of a file at 480 per quarter; empty when unreadable. */
juce::MidiMessageSequence loadChordFitMerged (const juce::String& path, int& ticksPerQuarter)
{
    // The tick count is zeroed before the load, so a load that never sets it still reads as a
    // failure. Callers test both for no events and for a count of 0 or less.
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    ticksPerQuarter = 0;
    return loadMergedSequence480 (cell, ticksPerQuarter);
}

// Bar length in quarter notes, taken from the chords: 1440 ticks per bar at 480 per quarter gives
// 3.0. Without chords, or when either count is zero or negative, it falls back to 4.0, so callers
// can divide by it.
double chordFitBeatsPerBar (const MidiAlgorithms::ChordFitData::Ptr& chords)
{
    if (chords != nullptr && chords->ticksPerBar > 0 && chords->ticksPerQuarter > 0)
        return (double) chords->ticksPerBar / (double) chords->ticksPerQuarter;
    return 4.0;
}
} // namespace

// Derives the audition from three flags. The toggles stop the other auditions before setting their
// own flag, so at most one is true; the order of the tests would matter only if that rule were
// broken.
ChordFitPanel::Audition ChordFitPanel::getAudition() const noexcept
{
    if (referencePlaying)
        return Audition::reference;
    if (previewPlaying)
        return Audition::preview;
    if (togetherPlaying)
        return Audition::together;
    return Audition::idle;
}

// Asks the disk on every call, so a reference removed while the panel is open disables its markers
// and the pair button at their next refresh.
bool ChordFitPanel::referenceExists() const
{
    return chordFitFileExists (referencePath);
}

// Needs both events and a usable resolution. clearPreview resets the two together, which turns off
// the preview's markers, its file writing and the pair audition at once.
bool ChordFitPanel::previewReady() const
{
    return previewSequence.getNumEvents() > 0 && previewTicksPerQuarter >= 1;
}

// A folder set in the seams wins over the one under the cache root; an unset juce::File means no
// override.
juce::File ChordFitPanel::getPreviewFolder() const
{
    return seams.previewFolder != juce::File() ? seams.previewFolder
                                               : DragFileFolders::cacheRoot().getChildFile ("ChordFitPreview");
}

//==============================================================================
void ChordFitPanel::rebuildPreview()
{
    // Both stops come before the visibility test, so a hidden panel does not go on playing a fit
    // that is about to be replaced.
    if (togetherPlaying)
        stopTogetherAudition();
    if (previewPlaying)
        stopPreviewAudition();
    if (! isShowing())
    {
        // A hidden panel records that a rebuild is due and does no loading or fitting. Its
        // previous sequence, thumbnail and stale flags stay as they were until the rebuild runs.
        pendingRefresh = true;
        return;
    }
    pendingRefresh = false;

    // The loop, length and pattern are reset before any of the checks below, so each early return
    // leaves an empty thumbnail instead of the previous file's notes.
    resetPreviewLoop();
    previewThumbnail.lengthOverrideBeats = 0.0;
    previewPattern.reset();
    previewThumbnail.setPattern (nullptr);
    previewThumbnail.beatsPerBar = 4.0;
    previewThumbnail.repaint();

    if (! selectedFile.found || selectedFile.filePath.isEmpty() || chordData == nullptr || chordData->chords.empty())
    {
        clearPreview();
        return;
    }

    // An earlier, longer selection may have left the reference drawn repeated, with the bar counts
    // in its label. The plain name and pattern are put back first; showLoopedReference replaces
    // them again if this selection also runs past the chords.
    if (referencePath.isNotEmpty())
    {
        fileNameLabel.setText (chordFitFileNameOf (referencePath), juce::dontSendNotification);
        if (loopedBarsShown)
        {
            loopedBarsShown = false;
            loadReferenceThumbnail();
        }
    }

    int ticksPerQuarter = 0;
    auto loaded = loadChordFitMerged (selectedFile.filePath, ticksPerQuarter);
    if (loaded.getNumEvents() == 0 || ticksPerQuarter <= 0)
    {
        clearPreview();
        return;
    }

    // With fitting on, the preview is the file mapped to the chords in the current mode; with it
    // off, the preview is the file as loaded. What follows treats both alike.
    if (enabled)
    {
        auto fitted = ChordFitPreviewFiles::fitPreview (loaded, ticksPerQuarter, *chordData, parseChordFitMode (mappingMode));
        // The end is above zero only when the selected file runs past the chords, which is the one
        // case where the reference is drawn repeated.
        if (fitted.selectedEndInChordTicks > 0)
            showLoopedReference (fitted.selectedEndInChordTicks);
        previewSequence = std::move (fitted.sequence);
    }
    else
    {
        previewSequence = std::move (loaded);
    }
    // Sorting must come first: pairing looks forward from each note-on for its note-off, so it
    // relies on time order.
    previewSequence.sort();
    previewSequence.updateMatchedPairs();
    previewTicksPerQuarter = ticksPerQuarter;
    // Both files on disk now hold older content. They are marked here and rewritten only when an
    // audition, a drag or the detail roll asks for them, so changing the selection writes nothing.
    previewFileStale = togetherFileStale = true;
    // The texts are cleared because previewFile still names the earlier result; writePreviewFile
    // sets them again once the file matches the sequence.
    previewThumbnail.setTexts ({}, {});

    // The pattern is kept in a member because the thumbnail is handed its address, not a local's.
    // A sequence with events but no notes gives a null pattern, although previewReady is still
    // true.
    previewPattern = ChordFitPreviewFiles::buildPatternFromSequence (previewSequence, previewTicksPerQuarter);
    previewThumbnail.setPattern (previewPattern->notes.empty() ? nullptr : &*previewPattern);
    previewThumbnail.beatsPerBar = chordFitBeatsPerBar (chordData);
    previewThumbnail.lengthOverrideBeats = std::max (0.0, previewLengthBeats());
    previewThumbnail.repaint();

    refreshPreviewMarkers();
    refreshPlayTogetherButton();
}

// Empties the preview but keeps the path in previewFile. The stale flag prevents that file from
// being reused, and prepareFileSlot still needs the path to delete it at the next write.
void ChordFitPanel::clearPreview()
{
    previewSequence.clear();
    previewTicksPerQuarter = 0;
    previewFileStale = togetherFileStale = true;
    previewThumbnail.setTexts ({}, {});
    refreshPreviewMarkers();
    refreshPlayTogetherButton();
}

// Length in beats, extended to whole bars so that a rest at the end is shown: a last event at 3600
// ticks with 480 per quarter is 7.5 beats, which becomes 8 in bars of four. Without a resolution
// it is 0, which also avoids dividing by zero.
double ChordFitPanel::previewLengthBeats() const
{
    if (previewTicksPerQuarter < 1)
        return 0.0;
    const double lastTime = previewSequence.getNumEvents() > 0 ? previewSequence.getEndTime() : 0.0;
    return roundUpToMultiple (lastTime / previewTicksPerQuarter, chordFitBeatsPerBar (chordData));
}

void ChordFitPanel::resetPreviewLoop()
{
    previewLoop = {};
    // The stored loop has been reset in any case, but the drawn range is touched only in drag mode
    // 0; in other modes the thumbnail keeps its range.
    if (previewThumbnail.getDragMode() == 0)
    {
        previewThumbnail.setSelectionRange (0.0, 1.0, false);
        previewThumbnail.repaint();
    }
}

// Redraws the reference repeated up to the selected file's end, given in chord ticks. Only the
// picture, the label and the pattern given to the detail roll change; the reference audition still
// plays the file at referencePath. On unusable input it returns with the plain reference still
// shown.
void ChordFitPanel::showLoopedReference (juce::int64 selectedEnd)
{
    if (referencePath.isEmpty() || chordData == nullptr || chordData->ticksPerQuarter <= 0 || chordData->totalTicks <= 0
        || chordData->ticksPerBar <= 0)
        return;
    int q = 0;
    const auto reference = loadChordFitMerged (referencePath, q);
    if (reference.getNumEvents() == 0 || q <= 0)
        return;

    // Chord ticks become reference ticks, multiplied in 64 bits before dividing to keep precision.
    // With 480 per quarter in the chords and 960 in the reference, an end of 7680 becomes 15360
    // and a chord length of 3840 becomes a period of 7680, so the reference is heard twice over
    // that span.
    const juce::int64 c = chordData->ticksPerQuarter;
    const juce::int64 target = selectedEnd * q / c;
    const juce::int64 period = (juce::int64) chordData->totalTicks * q / c;
    // The loop function is given ints, so lengths that would not survive the casts below are
    // turned away here, as are those that round down to zero.
    if (target <= 0 || period <= 0 || target > std::numeric_limits<int>::max() || period > std::numeric_limits<int>::max())
        return;

    const auto looped = MidiAlgorithms::loopMidiFileToLength (ChordFitPreviewFiles::oneTrackFile (reference, q),
                                                              (int) target, (int) period);
    referencePattern = noteOverviewFromLoadedFile (looped, juce::File (referencePath));
    showReferencePattern (referencePattern->notes.empty() ? nullptr : &*referencePattern);
    // Tells the next rebuildPreview that the plain reference has to be restored.
    loopedBarsShown = true;
    // The label shows both lengths in bars: chords of 3840 ticks and an end of 7680, at 1920 per
    // bar, read "2 -> 4".
    fileNameLabel.setText (chordFitFileNameOf (referencePath) + " | "
                               + juce::String (ChordFitPreviewFiles::roundedBars (chordData->totalTicks, chordData->ticksPerBar))
                               + " -> " + juce::String (ChordFitPreviewFiles::roundedBars (selectedEnd, chordData->ticksPerBar))
                               + " " + juce::translate ("bars (looped)"),
                           juce::dontSendNotification);
}

//==============================================================================
void ChordFitPanel::refreshReferenceMarkers()
{
    // The markers are built anew at each change of state, since the first one's id and text depend
    // on whether the reference plays. Its click handler is the same toggle either way.
    const bool on = referenceExists();
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = referencePlaying ? "stop" : "play";
    markers[0].description = referencePlaying ? juce::translate ("Stop") : juce::translate ("Play");
    markers[0].onClick = [this] { toggleReferenceAudition(); };
    markers[1].id = "expand";
    markers[1].description = juce::translate ("Open detailed piano roll");
    markers[1].onClick = [this] { openReferenceDetailRoll(); };
    markers[2].id = "drag";
    markers[2].description = juce::translate ("Drag MIDI file to DAW or desktop");
    markers[2].onDrag = [this] { dragOut (referenceThumbnail); };
    for (auto& m : markers)
        m.enabled = on;
    referenceThumbnail.setGutterMarkers (std::move (markers));
}

// Mirrors the reference markers, but is enabled by a sequence in memory and not by a file on disk.
void ChordFitPanel::refreshPreviewMarkers()
{
    const bool on = previewReady();
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = previewPlaying ? "stop" : "play";
    markers[0].description = previewPlaying ? juce::translate ("Stop") : juce::translate ("Play");
    markers[0].onClick = [this] { togglePreviewAudition(); };
    markers[1].id = "expand";
    markers[1].description = juce::translate ("Open detailed piano roll");
    markers[1].onClick = [this] { openPreviewDetailRoll(); };
    markers[2].id = "drag";
    markers[2].description = juce::translate ("Drag MIDI file to DAW or desktop");
    // The preview may not have been written yet, or may be stale, so the file is brought up to
    // date first; a failed write starts no drag.
    markers[2].onDrag = [this] {
        if (writePreviewFile())
            dragOut (previewThumbnail);
    };
    for (auto& m : markers)
        m.enabled = on;
    previewThumbnail.setGutterMarkers (std::move (markers));
}

void ChordFitPanel::refreshPlayTogetherButton()
{
    // The pair needs both halves. This is why changes to either one, and every start or stop, end
    // in a call to this method.
    const bool ready = referenceExists() && previewReady();
    playTogetherButton.setEnabled (ready);
    playTogetherButton.setButtonText (togetherPlaying ? juce::translate ("Stop Together") : juce::translate ("Play Together"));
    if (! ready)
        playTogetherButton.setTooltip (juce::translate ("Load reference and preview first"));
    else if (togetherPlaying)
        playTogetherButton.setTooltip (juce::translate ("Stop reference + preview audition"));
    else
        playTogetherButton.setTooltip (juce::translate ("Play reference + preview together"));
}

//==============================================================================
void ChordFitPanel::toggleReferenceAudition()
{
    if (referencePlaying)
    {
        stopReferenceAudition();
        return;
    }
    // The others must be stopped before the new audition is requested: each stop calls the same
    // host.stopPlayback, which would otherwise end the one just started.
    if (togetherPlaying)
        stopTogetherAudition();
    if (previewPlaying)
        stopPreviewAudition();
    if (referenceExists() && host.auditionFile (referencePath, referenceLoop))
    {
        referencePlaying = true;
        playbackSeen = false;
        referenceThumbnail.getGutter().setPlaying (true);
    }
    // Refreshed after a refusal too, since the reference may have vanished from disk since the
    // markers were last built.
    refreshReferenceMarkers();
    refreshPlayTogetherButton();
}

void ChordFitPanel::togglePreviewAudition()
{
    if (previewPlaying)
    {
        stopPreviewAudition();
        return;
    }
    if (togetherPlaying)
        stopTogetherAudition();
    // The file is written before the reference is stopped, so a failed write leaves a playing
    // reference alone. The pair audition has already been stopped by then, whatever the write
    // gives.
    if (writePreviewFile())
    {
        if (referencePlaying)
            stopReferenceAudition();
        if (host.auditionFile (previewFile, previewLoop))
        {
            previewPlaying = true;
            playbackSeen = false;
            previewThumbnail.getGutter().setPlaying (true);
        }
    }
    refreshPreviewMarkers();
    refreshPlayTogetherButton();
}

void ChordFitPanel::togglePlayTogether()
{
    if (togetherPlaying)
    {
        stopTogetherAudition();
        return;
    }
    if (referencePlaying)
        stopReferenceAudition();
    if (previewPlaying)
        stopPreviewAudition();
    // The pair's file holds one tempo of 120 BPM; the pair is the selected
    // file against the chords, so it plays at the selected file's tempo.
    const double togetherTempo = selectedFile.found && selectedFile.tempo > 0 ? (double) selectedFile.tempo : -1.0;
    // The file is written first, and the host is asked only if that worked. The pair gets a
    // default loop region, so loops set on the two thumbnails do not apply to it; a tempo of -1 is
    // passed when the selected file has none.
    if (writeTogetherFile() && host.auditionFile (togetherFile, LoopRegion {}, togetherTempo))
    {
        togetherPlaying = true;
        playbackSeen = false;
        referenceThumbnail.getGutter().setPlaying (true);
        previewThumbnail.getGutter().setPlaying (true);
        refreshReferenceMarkers();
        refreshPreviewMarkers();
    }
    refreshPlayTogetherButton();
}

void ChordFitPanel::stopReferenceAudition()
{
    // When the reference is not playing the host is left alone, so this call cannot cut off
    // another audition.
    if (! referencePlaying)
    {
        refreshReferenceMarkers();
        return;
    }
    host.stopPlayback();
    referencePlaying = false;
    playbackSeen = false;
    referenceThumbnail.getGutter().setPlaying (false);
    referenceThumbnail.setPlayhead (-1.0f, referenceLengthBeats);
    refreshReferenceMarkers();
    refreshPlayTogetherButton();
}

void ChordFitPanel::stopPreviewAudition()
{
    // Same rule as for the reference: no call to the host unless the preview is what it was asked
    // to play.
    if (! previewPlaying)
    {
        refreshPreviewMarkers();
        return;
    }
    host.stopPlayback();
    previewPlaying = false;
    playbackSeen = false;
    previewThumbnail.getGutter().setPlaying (false);
    previewThumbnail.setPlayhead (-1.0f, 0.0);
    refreshPreviewMarkers();
    refreshPlayTogetherButton();
}

void ChordFitPanel::stopTogetherAudition()
{
    // Both thumbnails show the pair, so both are reset here. The button is refreshed even when
    // nothing was playing.
    if (togetherPlaying)
    {
        host.stopPlayback();
        togetherPlaying = false;
        playbackSeen = false;
        referenceThumbnail.getGutter().setPlaying (false);
        previewThumbnail.getGutter().setPlaying (false);
        referenceThumbnail.setPlayhead (-1.0f, referenceLengthBeats);
        previewThumbnail.setPlayhead (-1.0f, 0.0);
        refreshReferenceMarkers();
        refreshPreviewMarkers();
    }
    refreshPlayTogetherButton();
}

void ChordFitPanel::updatePlaybackState (const ChordFitPlaybackState& state)
{
    // While the panel is idle, host playback started elsewhere does not move its playheads.
    if (getAudition() == Audition::idle)
        return;
    if (state.playing)
        playbackSeen = true;
    // For reports of not playing, playing, not playing, this is false, false, true: the first
    // report comes before the host has started and must not end the audition.
    const bool ended = playbackSeen && ! state.playing;

    if (referencePlaying)
    {
        // The host has already stopped, so only the panel's own state is cleared, without calling
        // host.stopPlayback.
        if (ended)
        {
            referencePlaying = false;
            playbackSeen = false;
            referenceThumbnail.getGutter().setPlaying (false);
            referenceThumbnail.setPlayhead (-1.0f, referenceLengthBeats);
            refreshReferenceMarkers();
            refreshPlayTogetherButton();
        }
        else if (state.playing)
        {
            referenceThumbnail.getGutter().setPlaying (true);
            referenceThumbnail.setPlayhead (state.progress, state.lengthBeats);
        }
    }
    else if (togetherPlaying)
    {
        // The pair reuses the stop method, which resets both halves and also calls
        // host.stopPlayback on the stopped host.
        if (ended)
        {
            stopTogetherAudition();
        }
        else if (state.playing)
        {
            for (auto* thumbnail : { &referenceThumbnail, &previewThumbnail })
            {
                thumbnail->getGutter().setPlaying (true);
                thumbnail->setPlayhead (state.progress, state.lengthBeats);
            }
        }
    }
    else if (previewPlaying)
    {
        if (ended)
        {
            previewPlaying = false;
            playbackSeen = false;
            previewThumbnail.getGutter().setPlaying (false);
            previewThumbnail.setPlayhead (-1.0f, 0.0);
            refreshPreviewMarkers();
            refreshPlayTogetherButton();
        }
        else if (state.playing)
        {
            previewThumbnail.getGutter().setPlaying (true);
            previewThumbnail.setPlayhead (state.progress, state.lengthBeats);
        }
    }
}

//==============================================================================
bool ChordFitPanel::prepareFileSlot (juce::String& current, const juce::File& target)
{
    // Gets the folder ready and frees the target name for a write. The folder is tested after the
    // attempt to create it, so one that already existed passes too.
    const auto folder = target.getParentDirectory();
    folder.createDirectory();
    if (! folder.isDirectory())
        return false;
    DragFileFolders::purgeStaleFiles (folder, seams.now ? seams.now() : juce::Time::getCurrentTime());

    // The file of another library id is the old preview: it goes.
    if (chordFitFileExists (current) && juce::File (current) != target)
        juce::File (current).deleteFile();
    if (target.existsAsFile())
        target.deleteFile();
    return true;
}

bool ChordFitPanel::writePreviewFile()
{
    if (! previewReady())
        return false;
    // Reuse needs both conditions: the sequence has not changed since the write, and the file is
    // still on disk, as it may have been removed in between.
    if (! previewFileStale && chordFitFileExists (previewFile))
    {
        previewThumbnail.setTexts (previewFile, {});
        return true;
    }

    // An id of -1 selects the file name without a number.
    const auto id = selectedFile.found ? selectedFile.id : (juce::int64) -1;
    const auto target = getPreviewFolder().getChildFile (ChordFitPreviewFiles::previewFileName (id));
    if (prepareFileSlot (previewFile, target)
        && ChordFitPreviewFiles::writeSequenceFile (target, previewSequence, previewTicksPerQuarter))
    {
        previewFile = target.getFullPathName();
        // Cleared only after a successful write, so a failed one is tried again at the next
        // request.
        previewFileStale = false;
        previewThumbnail.setTexts (previewFile, {});
        return true;
    }
    target.deleteFile();
    previewThumbnail.setTexts ({}, {});
    return false;
}

bool ChordFitPanel::writeTogetherFile()
{
    // The pair is built from the two source files, not from previewSequence; previewReady is still
    // required, in line with the state of the button.
    if (! referenceExists() || ! selectedFile.found || selectedFile.filePath.isEmpty() || ! previewReady())
        return false;
    if (! togetherFileStale && chordFitFileExists (togetherFile))
        return true;

    const auto id = selectedFile.found ? selectedFile.id : (juce::int64) -1;
    const auto target = getPreviewFolder().getChildFile (ChordFitPreviewFiles::togetherFileName (id));
    // prepareFileSlot removes only a file at the target, so a folder of that name would still be
    // in the way. Each failure clears whichever is there, leaving no partial pair behind.
    const auto fail = [&target] {
        if (target.isDirectory())
            target.deleteRecursively();
        else
            target.deleteFile();
        return false;
    };
    if (! prepareFileSlot (togetherFile, target))
        return fail();

    int qR = 0, qS = 0;
    const auto referenceSequence = loadChordFitMerged (referencePath, qR);
    const auto selectedSequence = loadChordFitMerged (selectedFile.filePath, qS);
    if (referenceSequence.getNumEvents() == 0 || qR <= 0 || selectedSequence.getNumEvents() == 0 || qS <= 0)
        return fail();

    // Lengths are aligned before fitting, so the copies added by looping are fitted to the chords
    // they sound against.
    auto reference = ChordFitPreviewFiles::oneTrackFile (referenceSequence, qR);
    auto selected = ChordFitPreviewFiles::oneTrackFile (selectedSequence, qS);
    if (chordData != nullptr)
        ChordFitPreviewFiles::alignTogetherLengths (reference, selected, *chordData);
    // Fitted as the preview is, chords repeating: the reference in the pair
    // repeats too, and a file fitted only up to the chords' first end would
    // play its later bars unfitted against it.
    if (enabled && chordData != nullptr && ! chordData->chords.empty())
        selected = MidiAlgorithms::fitMidiFileToChords (selected, *chordData, parseChordFitMode (mappingMode), true, true);

    // The 480 has to agree with buildTogetherSequence, which rescales both parts to that
    // resolution.
    if (! ChordFitPreviewFiles::writeSequenceFile (target, ChordFitPreviewFiles::buildTogetherSequence (reference, selected), 480))
        return fail();
    togetherFile = target.getFullPathName();
    togetherFileStale = false;
    return true;
}

//==============================================================================
ChordFitPanel::ThumbLoopAccessor ChordFitPanel::makeLoopAccessor (bool reference)
{
    // The roll may outlive the panel: then reads give the whole clip, off,
    // and writes go nowhere.
    juce::Component::SafePointer<ChordFitPanel> safe (this);
    ThumbLoopAccessor accessor;
    accessor.getLoopRegion = [safe, reference]() -> LoopRegion {
        if (safe == nullptr)
            return {};
        return reference ? safe->referenceLoop : safe->previewLoop;
    };
    accessor.setLoopRegion = [safe, reference] (double start, double end, bool on) {
        // A write from the roll updates the stored region, which the next audition uses, and the
        // range drawn on the thumbnail, keeping the two in step.
        if (safe == nullptr)
            return;
        (reference ? safe->referenceLoop : safe->previewLoop) = { start, end, on };
        (reference ? safe->referenceThumbnail : safe->previewThumbnail).setSelectionRange (start, end, on);
    };
    // Taken once, when the accessor is made: unlike the loop region, it does not follow a later
    // rebuild.
    accessor.lengthBeats = reference ? referenceLengthBeats : previewLengthBeats();
    return accessor;
}

void ChordFitPanel::openReferenceDetailRoll()
{
    if (! onOpenDetailRoll || ! referenceThumbnail.hasPattern() || ! referencePattern.has_value())
        return;
    const juce::File file (referencePath);
    onOpenDetailRoll (*referencePattern, file, file.getFileNameWithoutExtension(), makeLoopAccessor (true));
}

void ChordFitPanel::openPreviewDetailRoll()
{
    // The roll is given a file as well as a pattern, so the preview must be written before it
    // opens; a failed write opens nothing.
    if (! onOpenDetailRoll || ! writePreviewFile())
        return;
    const auto pattern = previewThumbnail.hasPattern() && previewPattern.has_value() ? *previewPattern : NotePattern {};
    // The path is tested before a juce::File is made from it, since that class expects absolute
    // paths. Otherwise the title carries no file name.
    const auto title = selectedFile.found && juce::File::isAbsolutePath (selectedFile.filePath)
                           ? juce::File (selectedFile.filePath).getFileNameWithoutExtension() + juce::translate (" (ChordFit Preview)")
                           : juce::translate ("ChordFit Preview");
    onOpenDetailRoll (pattern, juce::File (previewFile), title, makeLoopAccessor (false));
}

void ChordFitPanel::dragOut (NoteThumbnailComponent& thumbnail)
{
    // A drag handler set in the seams replaces the system one, and the thumbnail reaches either
    // through the same function.
    auto& drag = seams.dragOut != nullptr ? *seams.dragOut : DragOut::system();
    const auto throughSeam = [&drag] (const juce::StringArray& files, juce::Component* source) {
        return drag.dragFiles (files, source);
    };
    thumbnail.startDragExport (throughSeam, "chordfit");
}
