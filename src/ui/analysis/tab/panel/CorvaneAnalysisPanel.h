#pragma once

// The drawer's Analysis tool: for the file selected in the browser it shows a
// note picture with three view toggles (chord frames, track colours, notes
// out of scale) and one of three sub-views below it: the Overview (headline
// tiles, the pitch-class histogram and the findings, with a copy chip), the
// Groove (the groove strip and five figures) and Similar files (duplicates
// and similar files of the library, to audition and to find).
//
// Design. The window builds one panel, fills its callbacks and calls
// setActive (whether the drawer shows the tool), setSelectedFile (the
// selection), refreshForSelection (the selected file's loop region changed)
// and updateAudition (every playback update). The panel reaches the program
// only through AnalysisPanelHost.
//
// States. A file is named by its analysis key (path and last-write time).
// setSelectedFile resets everything for a new key: the generation rises (an
// analysis still on its way is dropped when it arrives), the report, the
// pattern and the similar lists are emptied, and the last analysis key is
// forgotten too, so the next scheduling always starts a job; a key left
// behind would make a reopened tab think an analysis was queued that had
// been dropped, and it would read "Analysing…" for ever. analysing is true
// from scheduling until a result of the current generation is applied;
// analysed once one was; hasNotes when that result had notes.
//
// Jobs (CorvaneAnalysisPanelJobs.cpp in job/). Two workers of one thread
// each: the file analysis, and the similar-files query, whose queued jobs are
// dropped and running one cancelled when a newer query is asked for. Every
// job holds copies, the destroyed flag and its generation; its result comes
// back as a posted message that checks both before it touches the panel.
//
// Destruction raises the destroyed flag, cancels the query and closes both
// workers with a bounded wait (Seams::closeWaitMs), so a long parse cannot
// hold up closing the window; what a late job posts finds the flag raised.
//
// Views (views/) and the similar list (similar/) are painted from the
// panel's state by the frame (CorvaneAnalysisPanelFrame.cpp). Message thread
// only, apart from the jobs.

#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "tools/analysis/similar/SimilarFilesQuery.h"
#include "ui/analysis/tab/AnalysisPanelHost.h"
#include "foundation/SerialWorker.h"
#include "ui/analysis/tab/job/FileAnalysisJob.h"
#include "ui/analysis/tab/similar/SimilarFileRow.h"
#include "ui/analysis/tab/views/AnalysisViewState.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/painters/GrooveProfileStrip.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>


/** What tests replace in the panel. */
struct AnalysisPanelSeams
{
    /** The analysis job's body; empty: FileAnalysisJob::run. */
    std::function<std::optional<FileAnalysisOutcome> (const juce::File&, const std::atomic<bool>& closing)> analyse;
    /** The similar query's body; empty: runSimilarFilesQuery. */
    std::function<SimilarFilesQueryResult (const juce::File& database, juce::int64 id, int mode, int strictness,
                                           const std::shared_ptr<std::atomic<bool>>& cancel)> similarQuery;
    /** The longest the destructor waits for each running job. */
    int closeWaitMs = 2000;
    /** The folder of "settings.json"; empty: the data root. */
    juce::File settingsFolder;
    /** How long the copy chip reads "Copied" or "Copy failed". */
    int copiedMs = 1200;
};

class CorvaneAnalysisPanel : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Seams = AnalysisPanelSeams;
    using SimilarFile = CorvaneDatabase::SimilarFileRecord;

    enum Subtab
    {
        overviewTab = 0,
        grooveTab = 1,
        similarTab = 2
    };

    //==========================================================================
    // The window's callbacks; an unset one is skipped.

    /** The play marker: start or stop the browser's audition of its selection. */
    std::function<void()> onTogglePlay;
    /** A range (fractions of the file) marked on the picture, and its removal. */
    std::function<void (double start, double end)> onLoopRegionChanged;
    std::function<void()> onLoopRegionCleared;
    /** The expand marker: open the detail piano roll on the file's pattern. */
    std::function<void (const NotePattern&, const juce::File&, const juce::String& title,
                        const RollHostRules::LoopAccessor&)> onOpenDetailRoll;
    /** A row's "Show in browser": select the library file; false when the
        browser could not find it. */
    std::function<bool (juce::int64 libraryId)> onShowInBrowser;
    /** The stored loop region of a path (fractions), if any. */
    std::function<std::optional<std::pair<double, double>> (const juce::String& path)> loopRegionFor;

    /** `host` must outlive the panel; `patterns` (may be null) too. */
    CorvaneAnalysisPanel (AnalysisPanelHost& host, NotePatternSource* patterns, Seams seams = Seams());
    ~CorvaneAnalysisPanel() override;

    //==========================================================================
    // Called by the window.

    void setActive (bool active);
    bool isActive() const noexcept { return active; }
    /** The browser's selection (an empty path: none). */
    void setSelectedFile (const CorvaneDatabase::FileRecord& record);
    /** Shows the selected file's stored loop region on the picture, or the whole file. */
    void refreshForSelection();
    /** playingSelected: the browser's selected file plays; playingId: the
        playing library id or -1. */
    void updateAudition (bool playingSelected, float fraction, double lengthBeats, juce::int64 playingId);
    /** The pattern source has new patterns: the rows pick theirs up. */
    void refreshRowThumbnails();

    //==========================================================================
    // Jobs (CorvaneAnalysisPanelJobs.cpp).

    void scheduleAnalysis();
    void applyAnalysisResult (FileAnalysisOutcome outcome);
    void scheduleSimilarFilesQuery();
    void applySimilarFilesResult (SimilarFilesQueryResult result);

    int getAnalysisGeneration() const noexcept { return analysisGeneration; }
    int getSimilarGeneration() const noexcept { return similarGeneration; }
    int getAnalysesStarted() const noexcept { return analysesStarted; }
    int getSimilarQueriesStarted() const noexcept { return similarQueriesStarted; }
    const juce::String& getLastAnalysisKey() const noexcept { return lastAnalysisKey; }
    const juce::String& getLastSimilarKey() const noexcept { return lastSimilarKey; }
    bool isAnalysing() const noexcept { return analysing; }
    bool isAnalysed() const noexcept { return analysed; }
    bool hasAnalysableNotes() const noexcept { return hasNotes; }
    bool isSimilarLoading() const noexcept { return similarLoading; }
    bool isSimilarLoaded() const noexcept { return similarLoaded; }
    const FileAnalysisResult& getReport() const noexcept { return report; }
    const std::vector<SimilarFile>& getDuplicates() const noexcept { return duplicates; }
    const std::vector<SimilarFile>& getSimilarFiles() const noexcept { return similarFiles; }

    //==========================================================================
    // The shell (CorvaneAnalysisPanel.cpp).

    void updateGrooveStrip();
    void applyViewOptions();
    void rebuildThumbnailMarkers();
    void openDetailRoll();
    void dragFileOut();
    /** The copy chip: copies the text report, or with saveToFile writes it
        into the reports folder, says where under the Overview ("Saved to:
        <path>", or "Save failed: <folder>") until another file is selected,
        and shows it in the file manager. */
    void exportReportFile (bool saveToFile);
    const juce::String& getReportNotice() const noexcept { return reportNotice; }
    /** Where saved reports go (a seam for tests; default the reports folder). */
    std::function<juce::File()> reportsFolder;

    int getSubtab() const noexcept { return subtab; }
    int getSimilarityMode() const noexcept { return similarityMode; }
    bool getToggle (int index) const noexcept { return toggles[(size_t) juce::jlimit (0, 2, index)]; }
    bool hasSelectedFile() const noexcept { return hasFile; }
    AnalysisCopyState getCopyState() const noexcept { return copyState; }
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    GrooveProfileStrip& getGrooveStrip() noexcept { return grooveStrip; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    const std::vector<MidiAlgorithms::ChordSpan>& getChordFrames() const noexcept { return chordFrames; }
    const std::optional<NotePattern>& getPattern() const noexcept { return pattern; }

    juce::Rectangle<int> getToggleBounds (int i) const noexcept { return toggleBounds[(size_t) i]; }
    juce::Rectangle<int> getSubtabBounds (int i) const noexcept { return subtabBounds[(size_t) i]; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    juce::Rectangle<int> getCopyButtonBounds() const noexcept { return copyButtonBounds; }
    juce::Rectangle<int> getGrooveStripBounds() const noexcept { return grooveStripBounds; }

    //==========================================================================
    // The similar list (CorvaneAnalysisPanelSimilar.cpp in similar/).

    class SimilarContent : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit SimilarContent (CorvaneAnalysisPanel& p) : panel (p) {}
        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;

    private:
        CorvaneAnalysisPanel& panel;
    };

    class SimilarViewport : public juce::Viewport
    {
    public:
        explicit SimilarViewport (CorvaneAnalysisPanel& p) : panel (p) {}
        void visibleAreaChanged (const juce::Rectangle<int>& area) override;

    private:
        CorvaneAnalysisPanel& panel;
    };

    void layoutSimilarList();
    int getSimilarContentHeight() const;
    void layoutModePills (juce::Rectangle<int> titleRow);
    void paintSimilarList (juce::Graphics& g);
    void rebuildSimilarRows();
    void addSimilarRow (const SimilarFile& record, bool duplicate);
    void clearSimilarHover();
    void similarContentMouseMove (const juce::MouseEvent& e);
    void similarContentMouseDown (const juce::MouseEvent& e);
    /** A row's buttons. */
    void toggleRowAudition (const SimilarFileRow& row);
    void showRowInBrowser (SimilarFileRow& row);
    void revealRow (SimilarFileRow& row);
    void dragRowOut (SimilarFileRow& row);

    int getNumSimilarRows() const noexcept { return (int) rows.size(); }
    SimilarFileRow* getSimilarRow (int index) const;
    SimilarFileRow* getPlayingRow() const noexcept { return playingRow; }
    juce::int64 getPlayingId() const noexcept { return playingId; }
    NotePatternSource* getPatternSource() const noexcept { return patterns; }
    SimilarContent& getSimilarContent() noexcept { return similarContent; }
    SimilarViewport& getSimilarViewport() noexcept { return similarViewport; }
    juce::Rectangle<int> getModePillBounds (int i) const noexcept { return modePills[(size_t) i]; }
    juce::Rectangle<int> getSimilarTitleRow() const noexcept { return similarTitleRow; }
    juce::Rectangle<int> getDuplicatesTitle() const noexcept { return duplicatesTitle; }

    //==========================================================================
    // The frame (CorvaneAnalysisPanelFrame.cpp).

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;

private:
    AnalysisViewState viewState() const;
    void resetForNewFile();
    void setCopyState (AnalysisCopyState state);
    double snapFraction (double fraction);
    juce::String displayName() const;

    AnalysisPanelHost& host;
    NotePatternSource* patterns = nullptr;
    Seams seams;

    NoteThumbnailComponent thumbnail;
    GrooveProfileStrip grooveStrip;
    std::optional<NotePattern> pattern;
    std::vector<MidiAlgorithms::ChordSpan> chordFrames;

    int subtab = overviewTab;
    std::array<bool, 3> toggles { true, true, false };   // chords, tracks, out of scale
    int hoveredToggle = -1;
    std::array<juce::Rectangle<int>, 3> toggleBounds;
    juce::Rectangle<int> copyButtonBounds;
    bool copyButtonHovered = false;
    AnalysisCopyState copyState = AnalysisCopyState::idle;
    DelayedCalls copyStateEnds;   // each press's return to idle, dropped with the panel
    juce::String reportNotice;

    StyledButton helpButton { "?", StyledButton::subtle };
    HelpCardOverlay helpCard;
    juce::Rectangle<int> titleRow, subtabRow, contentArea, grooveStripBounds;
    std::array<juce::Rectangle<int>, 3> subtabBounds;
    int hoveredSubtab = -1;

    SerialWorker analysisWorker;
    int analysisGeneration = 0;
    int analysesStarted = 0;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    SerialWorker similarWorker;
    int similarGeneration = 0;
    int similarQueriesStarted = 0;
    std::shared_ptr<std::atomic<bool>> similarCancel;
    juce::String lastSimilarKey;
    bool similarLoading = false;
    bool similarLoaded = false;

    std::vector<SimilarFile> duplicates, similarFiles;
    std::vector<std::unique_ptr<SimilarFileRow>> rows;
    SimilarFileRow* playingRow = nullptr;
    std::array<juce::Rectangle<int>, 5> modePills;
    juce::Rectangle<int> duplicatesTitle, similarTitleRow, duplicatesHeader, similarHeader;
    int similarityMode = 0;
    juce::int64 playingId = -1;
    int hoveredPill = -1;
    SimilarContent similarContent { *this };
    SimilarViewport similarViewport { *this };

    CorvaneDatabase::FileRecord selectedFile;
    bool hasFile = false;
    bool active = false;
    FileAnalysisResult report;
    bool hasNotes = false, analysing = false, analysed = false, playing = false;
    juce::String lastAnalysisKey;
    CorvaneSettings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAnalysisPanel)
};
