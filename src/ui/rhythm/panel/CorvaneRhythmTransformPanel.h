#pragma once

// The drawer's Rhythm Transform tool: reworks the rhythm of the drum file
// selected in the browser. For one source (a 4/4 drum loop) it lists, under
// one header per group, the six reworks of the engine ("Rework") and every
// style pattern of every pattern family, a family's patterns a second time
// with its companion parts when "companions" is on. Each row is rendered to
// a preview file in the background, shown with its picture, and can be
// auditioned (with an A/B switch against the source), opened in the detail
// piano roll, saved to the library, sent to the MidiStack or dragged out.
//
// Design. The panel renders nothing on the message thread: recompute builds
// the row requests and hands them to one job on its one-thread pool
// (preview/), whose batch comes back through the message loop. A job is
// known by the generation it was started for: every new source and every
// accepted recompute raises `jobGeneration`, and a batch of another
// generation is dropped. recompute runs only while the panel's tab shows and
// only when its signature (source path and time, options, channel, type
// text) changed, so repeated clicks that end in the same state cost
// nothing. A rework's amount slider renders its one row again through the
// debounce (RhythmRecomputeQueue) as revision = sequence; a one-row batch is
// applied only to a row still waiting for that sequence.
//
// States: no source ("Select a 4/4 drum file"), working ("Working...") and
// the list (options, legend, column titles, rows); a full batch with no row
// written shows its whole-file text instead of the list.
//
// Audition state: playingRowKey / playingPath / playingSource say what the
// panel started; auditionStarted bridges the time until the player reports
// playing. updateAudition (the window's playback refresh) marks the playing
// row and forgets a finished audition.
//
// Lifetime: the destructor raises the shared destroyed flag, then closes
// the pool, waiting a bounded time for a running job (which stops before
// its next row); a job still running after that finishes on its own with
// the copies it carries. A batch or menu answer that arrives later finds
// the flag set and does nothing.
//
// Member functions by concern: construction, source, recompute and layout
// here; results (applying batches) in ...Results.cpp; audition in
// ...Audition.cpp; title, help, channel menu, filter and groups in
// ...Header.cpp; send, save and open in ...HandOff.cpp. Message thread only.

#include "library/database/CorvaneDatabase.h"
#include "ui/rhythm/panel/RhythmPanelHost.h"
#include "ui/rhythm/preview/RhythmClock.h"
#include "ui/rhythm/preview/RhythmPreviewJob.h"
#include "ui/rhythm/preview/RhythmPreviewPool.h"
#include "ui/rhythm/preview/RhythmRecomputeQueue.h"
#include "ui/rhythm/preview/RhythmSessionFolders.h"
#include "ui/rhythm/rows/RhythmGroupHeader.h"
#include "ui/rhythm/rows/RhythmLegendLine.h"
#include "ui/rhythm/rows/RhythmListHeader.h"
#include "ui/rhythm/rows/RhythmRow.h"
#include "ui/rhythm/rows/RhythmRowTexts.h"
#include "foundation/CorvaneSettings.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CorvaneRhythmTransformPanel : public juce::Component,
                                    public juce::SettableTooltipClient,
                                    private juce::Timer
{
public:
    using RowModel = RhythmRowModel;
    using RhythmRow = ::RhythmRow;
    using GroupHeader = RhythmGroupHeader;
    using ListHeader = RhythmListHeader;
    using LegendLine = RhythmLegendLine;

    /** What tests replace: the steady clock the amount debounce waits on
        (the real one when empty). The session folder's keep-alive always
        reads the wall clock, as it is compared with file times. */
    struct Seams
    {
        RhythmClock recomputeClock;
    };

    /** `host` must outlive the panel. */
    explicit CorvaneRhythmTransformPanel (RhythmPanelHost& host, Seams seams = {});
    ~CorvaneRhythmTransformPanel() override;

    /** Opens the detail piano roll on (pattern, file, title); set by the window. */
    std::function<void (const NotePattern&, const juce::File&, const juce::String&)> onOpenInDetailView;

    //==========================================================================
    // What the window calls.

    /** The file selected in the browser; an empty record for none. */
    void setSource (const CorvaneDatabase::FileRecord& record);
    /** The panel's tab shows (true) or hides. Showing it with a source
        recomputes when something changed while it was hidden. */
    void setActive (bool active);
    /** The window's playback refresh. */
    void updateAudition (const RhythmPlaybackState& state);

    //==========================================================================
    // The list.

    /** Rebuilds the list when the source or an option changed. */
    void recompute();
    /** The handler of every posted batch. */
    void applyPreviewResult (PreviewBatch batch);
    void clearRows();
    void updateFilterChips();
    void updateNotDrumsWarning();
    bool isNotClassifiedAsDrums (const juce::String& typeText) const;

    /** A rework row's amount changed: a preview while its slider moves. */
    void queueRecompute (const juce::String& rowKey, bool preview);
    void recomputeRework (const juce::String& rowKey, const PendingRecompute& recompute);
    /** A committed amount: stored, and written when it changed. */
    void setAmount (const juce::String& reworkId, int amount);
    int amountFor (const RhythmRework& rework) const;

    static juce::String wholeFileStatusText (int status) { return rhythmWholeFileStatusText (status); }
    static RhythmRefusalTexts rowRefusalTexts (int status) { return rhythmRowRefusalTexts (status); }

    //==========================================================================
    // Audition.

    void playRow (const juce::String& rowKey, double startFraction, bool toggle);
    void seekRow (const juce::String& rowKey, double fraction);
    void stopAudition();
    void stopIfPlayingRowHidden();
    void switchVersion (bool toSource);
    void toggleExpanded (const juce::String& rowKey);
    /** The channel a source audition is forced to: the chosen one, on Auto
        10 for a drum source, else 0 (the file's own). */
    int effectiveOutputChannel() const;

    //==========================================================================
    // Header, channel menu, filter and groups.

    void showHelp();
    void showChannelMenu();
    /** A menu answer: 100 Auto, 1..16 a channel, 0 dismissed. */
    void channelChosen (int itemId);
    void updateChannelButton();
    void setFilterFamily (const juce::String& familyId, bool persist);
    void toggleGroupCollapsed (const juce::String& familyId);
    bool isGroupCollapsed (const juce::String& familyId) const;

    /** The channel menu's items, Auto ticked for channel 0. */
    static juce::PopupMenu buildChannelMenu (int outputChannel);
    static juce::String channelButtonLabel (int outputChannel);

    //==========================================================================
    // Hand-offs.

    void sendRowToStack (const juce::String& rowKey);
    void saveRowToLibrary (const juce::String& rowKey);
    void openRowInDetailView (const juce::String& rowKey);
    /** The events of one channel of a result file (with every meta and
        system event) as a format-0 file in the session folder, named after
        the result and the part; its path, or empty. */
    juce::String writeChannelPart (const juce::File& resultFile, int channel, const juce::String& partId) const;
    static void recordRhythmActivity (const juce::String& action, const juce::String& familyId,
                                      const juce::String& itemId);
    /** The label of a stack row, "Row <index>" when the stack has none. */
    juce::String stackRowLabel (int row, const juce::StringArray& labels) const;

    //==========================================================================
    // State, for the window's tests and this panel's.

    RhythmRow* findRow (const juce::String& rowKey) const;
    int getNumRows() const noexcept { return rows.size(); }
    RhythmRow* getRow (int index) const noexcept { return rows[index]; }
    int getNumGroupHeaders() const noexcept { return groupHeaders.size(); }
    GroupHeader* getGroupHeader (int index) const noexcept { return groupHeaders[index]; }
    bool isListShown() const { return listViewport.isVisible(); }
    bool isEmptyStateShown() const { return emptyStateLabel.isVisible(); }
    juce::String getEmptyStateText() const { return emptyStateLabel.getText(); }
    juce::String getStatusText() const { return statusLabel.getText(); }
    bool isNotDrumsWarningShown() const { return notDrumsWarning.isVisible(); }
    int getJobGeneration() const noexcept { return jobGeneration; }
    int getOutputChannel() const noexcept { return outputChannel; }
    int getSourceChannel() const noexcept { return sourceChannel; }
    const juce::String& getFilterFamily() const noexcept { return filterFamily; }
    const juce::String& getPlayingRowKey() const noexcept { return playingRowKey; }
    const juce::String& getPlayingPath() const noexcept { return playingPath; }
    bool isPlayingSource() const noexcept { return playingSource; }
    const juce::String& getExpandedRowKey() const noexcept { return expandedRowKey; }
    bool hasSourceNotes() const noexcept { return hasSourcePattern; }
    const juce::File& getSessionFolder() const noexcept { return session.getFolder(); }
    bool isBusy() const { return previewPool.isBusy(); }
    int getNumFilterChips() const noexcept { return filterChips.size(); }
    PillToggle* getFilterChip (int index) const noexcept { return filterChips[index]; }
    const juce::StringArray& getFilterChipIds() const noexcept { return filterChipIds; }
    PillToggle& getGhostNotesToggle() noexcept { return ghostNotesToggle; }
    PillToggle& getAccentsToggle() noexcept { return accentsToggle; }
    PillToggle& getKeepSourceToggle() noexcept { return keepSourceToggle; }
    PillToggle& getChannelButton() noexcept { return channelButton; }
    juce::Component& getOptionsArea() noexcept { return optionsArea; }
    juce::Component& getListContent() noexcept { return listContent; }
    juce::Viewport& getListViewport() noexcept { return listViewport; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    /** Runs the debounce's timer tick now (tests drive it). */
    void runRecomputeTick() { timerCallback(); }

    /** The options area's height at a width; places its parts when apply is set. */
    int layoutOptions (int width, bool apply);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void submitJob (std::vector<RowSpec> specs, int revision);
    std::vector<RowSpec> buildRowSpecs() const;
    void showEmptyState (const juce::String& text);
    void layoutList();
    void wireRow (RhythmRow& row);
    void applyOneRowResult (PreviewBatch& batch);
    void followPlayingResult (const RhythmRow& row);
    void auditionPath (const juce::String& path, double start, const std::optional<std::array<int, 16>>& programs,
                       int launchMode, bool takeover, int forcedChannel);
    std::optional<std::array<int, 16>> companionPrograms (const RhythmRow& row) const;
    juce::String currentAuditionFile() const;
    bool sourceFileExists() const;
    void setStatus (const juce::String& text);
    void optionToggled (PillToggle& toggle, bool on);

    struct KeepAliveTimer : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    };

    RhythmPanelHost& host;
    CorvaneSettings settings;
    std::map<juce::String, int> amounts;
    StyledButton helpButton { "?", StyledButton::subtle };
    HelpCardOverlay helpCard;
    juce::Label emptyStateLabel, notDrumsWarning;
    juce::Component optionsArea;
    juce::StringArray filterChipIds;
    juce::OwnedArray<PillToggle> filterChips;
    PillToggle ghostNotesToggle { "Ghost notes", PillToggle::chip };
    PillToggle accentsToggle { "Accents", PillToggle::chip };
    PillToggle keepSourceToggle { "Keep my beat", PillToggle::chip };
    PillToggle channelButton { "Channel", PillToggle::chip };
    ListHeader listHeader;
    LegendLine legend;
    juce::Viewport listViewport;
    juce::Component listContent;
    juce::Label statusLabel;
    std::vector<std::pair<juce::String, juce::String>> families;   // id, name: "rework" first
    juce::OwnedArray<GroupHeader> groupHeaders;
    juce::OwnedArray<RhythmRow> rows;
    std::map<juce::String, bool> collapsedGroups;
    std::map<juce::String, int> familyDeclineStatus;
    juce::String filterFamily;
    juce::String expandedRowKey, playingRowKey, playingPath;
    bool playingSource = false, auditionStarted = false;
    juce::String lastAuditionLog;
    NotePattern sourcePattern;
    bool hasSourcePattern = false;
    CorvaneDatabase::FileRecord source;
    bool hasSource = false;
    bool isActive = false;
    bool keepGhosts = true, protectAccents = false, keepSource = true, withCompanions = true;
    int outputChannel = 0;
    int sourceChannel = 10;
    juce::String sourceKey, settingsSignature;
    int jobGeneration = 0;
    RhythmRecomputeQueue recomputes;
    RhythmSessionFolder session;
    std::shared_ptr<RhythmSourceAnalysis> sourceAnalysis = std::make_shared<RhythmSourceAnalysis>();
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    KeepAliveTimer keepAliveTimer;
    RhythmPreviewPool previewPool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneRhythmTransformPanel)
};
