// The Analysis panel's shell: construction and destruction, the window's
// calls, the picture with its markers and view options, the groove strip and
// the copy chip.

#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"

#include "audition/AuditionLength.h"
#include "tools/analysis/findings/AnalysisTextReport.h"
#include "ui/analysis/tab/panel/AnalysisSettings.h"
#include "ui/analysis/tab/similar/SimilarFileRow.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/helpers/ExportEvents.h"

#include <cmath>

// The settings are built from the seams member, not from the parameter, which has been moved from
// by then. This relies on seams being declared before settings in the class.
CorvaneAnalysisPanel::CorvaneAnalysisPanel (AnalysisPanelHost& hostToUse, NotePatternSource* patternSource,
                                            Seams seamsToUse)
    : host (hostToUse), patterns (patternSource), seams (std::move (seamsToUse)), settings (seams.settingsFolder)
{
    grooveStrip.setTimingAmount (100);
    grooveStrip.setVelocityAmount (100);

    helpButton.setTooltip (juce::translate ("Help"));
    helpButton.setTitle (HelpPages::buildAnalysisHelpPage().title);
    // The page is built again on each press, so the card gets the text of that moment.
    helpButton.onClick = [this]
    {
        const auto page = HelpPages::buildAnalysisHelpPage();
        helpCard.setContent (page.title, page.intro, page.paragraphs);
        helpCard.show();
        resized();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    similarityMode = getAnalysisSimilarityMode (settings);
    subtab = getAnalysisSubtab (settings);

    addAndMakeVisible (thumbnail);
    addChildComponent (grooveStrip);
    // The false keeps ownership here: similarContent is a member, and a viewport that deleted it
    // would free it wrongly.
    similarViewport.setViewedComponent (&similarContent, false);
    similarViewport.setScrollBarsShown (true, false, false, false);
    addChildComponent (similarViewport);

    thumbnail.setShowKeyboard (true);
    thumbnail.enableBarGrid();
    thumbnail.showVelocityLane = true;
    thumbnail.velocityLaneHeight = 36;
    thumbnail.repaint();
    // The range is marked on the picture first and then reported. Without a callback set, marking
    // a range is only visual.
    thumbnail.onRangeSelected = [this] (double start, double end)
    {
        thumbnail.setSelectionRange (start, end, true);
        if (onLoopRegionChanged)
            onLoopRegionChanged (start, end);
    };
    // Clearing writes 0..1, the whole file, as an inactive range, the same state
    // refreshForSelection falls back to.
    thumbnail.onSelectionCleared = [this]
    {
        thumbnail.setSelectionRange (0.0, 1.0, false);
        thumbnail.repaint();
        if (onLoopRegionCleared)
            onLoopRegionCleared();
    };
    thumbnail.snapPosition = [this] (double x) { return snapFraction (x); };

    rebuildThumbnailMarkers();
}

CorvaneAnalysisPanel::~CorvaneAnalysisPanel()
{
    // Set before anything else: a finished job may already have queued its callback, which can run
    // after the panel is gone and tests this flag before using the panel pointer. The job holds
    // its own shared pointer to the flag, so the flag outlives the panel.
    destroyedFlag->store (true);
    ++analysisGeneration;
    ++similarGeneration;
    // Both jobs are told to stop before either is waited for, so the two
    // waits overlap: the second only waits for what the first left of it.
    if (similarCancel != nullptr)
        similarCancel->store (true);
    // One time budget covers both workers. With 500 ms allowed and 300 spent on the first, the
    // second gets 200; once the deadline is reached it gets 0.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (0, seams.closeWaitMs);
    analysisWorker.close (seams.closeWaitMs);
    const auto now = juce::Time::getMillisecondCounter();
    similarWorker.close (now < deadline ? (int) (deadline - now) : 0);

    rows.clear();
    playingRow = nullptr;
    // These callbacks capture this, so they are removed before the members they use start to be
    // destroyed.
    thumbnail.onRangeSelected = nullptr;
    thumbnail.onSelectionCleared = nullptr;
    thumbnail.snapPosition = nullptr;
    thumbnail.setGutterMarkers ({});
}

//==============================================================================
void CorvaneAnalysisPanel::setActive (bool shouldBeActive)
{
    // While the panel is inactive, setSelectedFile only records the file; the change from inactive
    // to active is what starts its analysis.
    const bool wasActive = active;
    active = shouldBeActive;
    updateGrooveStrip();
    if (! wasActive && active && hasFile)
        scheduleAnalysis();
    // Also reached when the panel is being hidden, where the query's own test of active makes it
    // return at once.
    scheduleSimilarFilesQuery();
}

void CorvaneAnalysisPanel::setSelectedFile (const CorvaneDatabase::FileRecord& record)
{
    const auto key = FileAnalysisJob::analysisKey (record.filePath);
    // An empty key never counts as unchanged. Selecting the same file again keeps its results,
    // while a file written meanwhile has a new modification time, so its key differs and the panel
    // starts empty.
    const bool unchanged = key.isNotEmpty() && key == lastAnalysisKey && (hasNotes || analysing || analysed);

    // Replaced even when the results are kept, so the record's other fields stay current.
    selectedFile = record;
    hasFile = record.filePath.isNotEmpty();
    thumbnail.setTexts (record.filePath, displayName());

    if (! unchanged)
        resetForNewFile();

    repaint();
    if (active && hasFile)
        scheduleAnalysis();
    scheduleSimilarFilesQuery();
}

void CorvaneAnalysisPanel::resetForNewFile()
{
    // The running analysis is not interrupted, only disowned; the similar-files query further down
    // also has a cancel flag that is raised.
    ++analysisGeneration;
    // Forgotten with the result: a job of the old generation is dropped on
    // arrival, so a key left behind would stop the next scheduling of the
    // same file and leave it "Analysing…" for good.
    lastAnalysisKey.clear();
    hasNotes = analysed = analysing = false;
    report = FileAnalysisResult();
    pattern.reset();
    // applyAnalysisResult hands the thumbnail the address of this optional's content, so the
    // thumbnail is given null together with the reset.
    thumbnail.setPattern (nullptr);
    thumbnail.fileMissing = thumbnail.hideLoadingText = false;   // "Pattern loading" until the analysis ends
    chordFrames.clear();

    duplicates.clear();
    similarFiles.clear();
    rows.clear();
    // Points at an object owned by rows, so it must be nulled whenever rows is cleared;
    // updateAudition calls through it.
    playingRow = nullptr;
    similarLoading = similarLoaded = false;
    lastSimilarKey.clear();
    clearSimilarHover();
    ++similarGeneration;
    if (similarCancel != nullptr)
        similarCancel->store (true);
    similarViewport.setViewPosition (0, 0);
    reportNotice.clear();

    // Must follow the clearing of chordFrames and report, which it copies into the picture; run
    // earlier, it would put the old file's chords back.
    applyViewOptions();
    resized();
    layoutSimilarList();
    rebuildThumbnailMarkers();
    updateGrooveStrip();
    refreshForSelection();
}

void CorvaneAnalysisPanel::refreshForSelection()
{
    const auto& path = selectedFile.filePath;
    // A loop the owner knows for this path is restored as an active range; otherwise the range
    // goes back to the whole file, inactive.
    if (loopRegionFor && path.isNotEmpty())
        if (const auto region = loopRegionFor (path))
        {
            thumbnail.setSelectionRange (region->first, region->second, true);
            return;
        }
    // setSelectionRange is ignored while the user drags the range.
    thumbnail.setSelectionRange (0.0, 1.0, false);
    thumbnail.repaint();
}

// Compares each state before changing it, so a call that brings only a new fraction moves the
// playheads without rebuilding markers or searching the rows.
void CorvaneAnalysisPanel::updateAudition (bool playingSelected, float fraction, double lengthBeats,
                                           juce::int64 nowPlayingId)
{
    // The old row is released before the new one is looked up. If the playing file has no row,
    // playingRow stays null and only the id is remembered.
    if (nowPlayingId != playingId)
    {
        if (playingRow != nullptr)
            playingRow->setPlaying (false);
        playingRow = nullptr;
        playingId = nowPlayingId;
        for (auto& row : rows)
            if (row->getRecord().id == playingId)
            {
                playingRow = row.get();
                playingRow->setPlaying (true);
                break;
            }
    }

    // The first marker's id and texts depend on this flag, so the markers are rebuilt when it
    // flips.
    if (playingSelected != playing)
    {
        playing = playingSelected;
        rebuildThumbnailMarkers();
    }
    auto& gutter = thumbnail.getGutter();
    // The gutter has a playing flag of its own, so it is compared with the panel's directly and
    // brought into line even when the panel's did not just change.
    if (gutter.isPlaying() != playing)
    {
        gutter.setPlaying (playing);
        gutter.updateAnimationTimer();
        gutter.repaint();
    }
    // When stopped, the picture gets -1, which lies outside the 0..1 of a real position. The
    // picture follows the selected file only, while the row below follows whichever id plays, so a
    // row can move while the picture stands still.
    thumbnail.setPlayhead (playing ? fraction : -1.0f, playing ? lengthBeats : 0.0);

    if (playingRow != nullptr)
        playingRow->getThumbnail().setPlayhead (playingId > 0 ? fraction : -1.0f, playingId > 0 ? lengthBeats : 0.0);
}

void CorvaneAnalysisPanel::refreshRowThumbnails()
{
    // The pattern source is optional; without one the rows are left as they are.
    if (patterns == nullptr)
        return;
    for (auto& row : rows)
        row->refreshThumbnail (*patterns);
}

//==============================================================================
void CorvaneAnalysisPanel::updateGrooveStrip()
{
    // The strip needs a finished analysis, so applyAnalysisResult stores the report and clears
    // analysing before it calls this. In the other case the profile is dropped too, and no former
    // file's groove stays in the hidden strip.
    if (subtab == grooveTab && hasFile && ! analysing && hasNotes && report.hasGroove)
    {
        grooveStrip.profile = report.groove;
        grooveStrip.setVisible (true);
    }
    else
    {
        grooveStrip.profile.reset();
        grooveStrip.setVisible (false);
    }
    grooveStrip.repaint();
}

void CorvaneAnalysisPanel::applyViewOptions()
{
    // Sections are rebuilt from the kept chordFrames, so switching the chords off and on needs no
    // new analysis.
    thumbnail.sections.clear();
    if (toggles[0])
        for (const auto& chord : chordFrames)
            thumbnail.sections.push_back ({ chord.startBeat, chord.endBeat, chord.label, chord.chordIndex });
    thumbnail.repaint();
    thumbnail.velocityShading = false;
    thumbnail.repaint();
    thumbnail.colourByTrack = toggles[1];
    thumbnail.repaint();
    // A report without harmony turns the highlight off even while its chip stays on.
    thumbnail.highlightPitchClasses = toggles[2] && report.hasHarmony;
    thumbnail.pitchClassMask = report.foreignPitchClasses;
    thumbnail.repaint();
}

double CorvaneAnalysisPanel::snapFraction (double x)
{
    // The number of beats the full width stands for, which makes the snap step one beat. A playing
    // clip's length comes first, then the pattern's length rounded up to whole bars: 14.5 beats in
    // bars of 4 give 16, so x = 0.30 becomes 4.8, rounds to 5 and returns 0.3125. With no length
    // known, x comes back unchanged.
    double units = 0.0;
    if (playing)
        units = host.playbackState().lengthBeats;
    // Written as a negation so that NaN also falls through to the pattern; units <= 0.0 would be
    // false for it.
    if (! (units > 0.0) && pattern.has_value() && pattern->lengthBeats > 0.0)
        units = roundUpToMultiple (pattern->lengthBeats, pattern->beatsPerBar);
    return units > 0.0 ? juce::jlimit (0.0, 1.0, std::round (x * units) / units) : x;
}

juce::String CorvaneAnalysisPanel::displayName() const
{
    const auto& path = selectedFile.filePath;
    // A separator that is absent leaves the string whole, so both kinds of path work.
    // "songs/bass.v2.mid" gives "bass.v2", and ".mid" stays ".mid" because its only dot is at
    // index 0.
    auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') && name.lastIndexOfChar ('.') > 0 ? name.upToLastOccurrenceOf (".", false, false)
                                                                      : name;
}

//==============================================================================
void CorvaneAnalysisPanel::rebuildThumbnailMarkers()
{
    // Sized up front because references to the elements are held below; growing the vector could
    // move them. The texts and enabled states are taken now, so this must run again after playing,
    // hasFile or pattern changes.
    std::vector<ThumbnailGutter::Marker> markers (3);
    auto& play = markers[0];
    play.id = playing ? "stop" : "play";
    play.description = playing ? juce::translate ("Stop") : juce::translate ("Play");
    play.tooltip = play.description;
    play.onClick = [this]
    {
        if (onTogglePlay)
            onTogglePlay();
    };
    play.enabled = hasFile;

    auto& expand = markers[1];
    expand.id = "expand";
    expand.description = juce::translate ("Open detailed piano roll");
    expand.tooltip = juce::translate ("View detailed piano roll");
    expand.onClick = [this] { openDetailRoll(); };
    // The same test as in openDetailRoll; change both together.
    expand.enabled = hasFile && pattern.has_value() && ! pattern->notes.empty();

    auto& drag = markers[2];
    drag.id = "drag";
    drag.description = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.tooltip = juce::translate ("Drag to DAW");
    drag.onDrag = [this] { dragFileOut(); };
    drag.enabled = hasFile;

    thumbnail.setGutterMarkers (std::move (markers));
}

void CorvaneAnalysisPanel::openDetailRoll()
{
    // The marker can be enabled with no callback set, so the callback is tested here as well.
    if (! onOpenDetailRoll || ! hasFile || ! pattern.has_value() || pattern->notes.empty())
        return;
    onOpenDetailRoll (*pattern, juce::File (selectedFile.filePath), displayName(), RollHostRules::LoopAccessor {});
}

void CorvaneAnalysisPanel::dragFileOut()
{
    if (! hasFile)
        return;
    // The thumbnail decides which path is dragged for the current selection; an empty answer ends
    // here with nothing recorded.
    const auto file = thumbnail.getDragFileForSelection (selectedFile.filePath);
    if (file.isEmpty())
        return;
    // Recorded only when the host reports a started drag, so a host with the default methods
    // records none.
    if (host.dragFilesOut (juce::StringArray (file), &thumbnail))
        recordDragExportEvent ("analysis", 1);
}

//==============================================================================
void CorvaneAnalysisPanel::exportReportFile (bool saveToFile)
{
    // Without notes there is no valid report, so neither the file nor the copy is produced.
    if (! hasFile || ! hasNotes)
        return;
    if (saveToFile)
    {
        const auto folder = reportsFolder ? reportsFolder() : AnalysisTextReport::defaultFolder();
        // An empty File means the save failed; the notice then names the folder that was tried,
        // and nothing is revealed.
        const auto saved = AnalysisTextReport::save (selectedFile, report, folder, juce::Time::getCurrentTime());
        // Said on screen as well: the file manager may not open, and the
        // folder is a fallback the user would not guess.
        reportNotice = saved != juce::File() ? juce::translate ("Saved to:") + " " + saved.getFullPathName()
                                             : juce::translate ("Save failed") + ": " + folder.getFullPathName();
        repaint();
        if (saved != juce::File())
            host.revealInFileManager (saved.getFullPathName());
        return;
    }
    const bool copied = AnalysisTextReport::copy (selectedFile, report, [this] (const juce::String& text)
                                                  { return host.copyToClipboard (text); });
    setCopyState (copied ? AnalysisCopyState::copied : AnalysisCopyState::failed);
}

void CorvaneAnalysisPanel::setCopyState (AnalysisCopyState state)
{
    // A failed copy takes the same path as a successful one, so its label also returns to idle
    // after copiedMs.
    copyState = state;
    repaint();
    // Every press starts its own timer and none is cancelled: the label
    // returns a fixed while after the first of several quick presses.
    copyStateEnds.callAfter (seams.copiedMs, [this]
                             {
                                 copyState = AnalysisCopyState::idle;
                                 repaint();
                             });
}

AnalysisViewState CorvaneAnalysisPanel::viewState() const
{
    AnalysisViewState state;
    // The record and report are pointers to the panel's members while the flags are copies. Use
    // the state at once: kept across a new selection, its flags would no longer match what the
    // pointers show, and it must not outlive the panel.
    state.record = &selectedFile;
    state.report = &report;
    state.hasFile = hasFile;
    state.analysing = analysing;
    state.analysed = analysed;
    state.hasNotes = hasNotes;
    state.copyState = copyState;
    state.copyHovered = copyButtonHovered;
    return state;
}
