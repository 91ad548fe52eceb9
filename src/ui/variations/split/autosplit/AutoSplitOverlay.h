#pragma once

// The card over the whole window in which the user decides which part of a
// split file goes to which MidiStack row before the parts are sent. It lists
// one PartRow per part (thumbnail, preview button, four row buttons), says
// how many parts will be sent and hands the edited choice back through
// onSend; the window sends and closes it. It owns no stack state: all it
// changes is its copy of the proposal's row choice.
//
// Design: rowOfPart is the one state the user edits; every change goes
// through assignRow, which keeps each stack row with at most one part and
// then pushes the choice to the rows and the counter. The part preview is
// one audition through the host: previewIndex is the part that was started,
// and the window's 20 ms playback update (updatePreviewPlayback) decides
// when that preview has ended. Thumbnails load on a pool of one thread; each
// job and its posted result hold the shared cancelled flag, raised first
// thing in the destructor, so a late result or click does nothing. Message
// thread only, apart from the thumbnail jobs.

#include "master/split/SplitResults.h"
#include "ui/variations/split/autosplit/AutoSplitHost.h"
#include "ui/variations/split/autosplit/AutoSplitLayout.h"
#include "ui/widgets/controls/PlayStyledButton.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AutoSplitOverlay : public juce::Component
{
public:
    /** One part: preview button, name and facts, thumbnail and the four row
        buttons, which the row paints itself. */
    class PartRow : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        PartRow (const SplitPartDto& part, const juce::StringArray& rowLabels);

        /** -1 leaves the part out. */
        void setAssignedRow (int row);
        int getAssignedRow() const noexcept { return assignedRow; }
        /** Which rows other parts hold. */
        void setRowsTaken (const std::array<bool, AutoSplitLayout::numStackRows>& taken);
        bool isRowTaken (int row) const { return row >= 0 && row < AutoSplitLayout::numStackRows && rowTaken[(size_t) row]; }
        void setPlaying (bool playing);
        bool isPlaying() const noexcept { return playButton.isPlaying(); }
        void setPattern (const NotePattern& newPattern);
        const NotePattern& getPattern() const noexcept { return pattern; }
        int getHoverButton() const noexcept { return hoverButton; }

        PlayStyledButton& getPlayButton() noexcept { return playButton; }
        NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
        juce::Label& getNameLabel() noexcept { return nameLabel; }
        juce::Label& getInfoLabel() noexcept { return infoLabel; }
        AutoSplitLayout::Row getLayout() const { return AutoSplitLayout::computeRow (getWidth(), getHeight()); }

        std::function<void (int)> onAssignRow;
        std::function<void()> onPlay;
        std::function<void (double)> onSeek;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        void setHoverButton (int button);
        void applyRowColour();

        PlayStyledButton playButton;
        juce::Label nameLabel, infoLabel;
        NoteThumbnailComponent thumbnail;
        NotePattern pattern;
        juce::StringArray rowLabels;
        int assignedRow = -1;
        std::array<bool, AutoSplitLayout::numStackRows> rowTaken {};
        int hoverButton = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PartRow)
    };

    /** `host` must outlive the overlay. `partsMode`: parts chosen in the
        Split panel; otherwise a whole library file split by channel. */
    AutoSplitOverlay (AutoSplitHost& host, const juce::String& sourceFileName, const AutoSplitProposal& proposal,
                      bool partsMode);
    ~AutoSplitOverlay() override;

    /** Set by the window: Cancel and Escape; before a part preview starts;
        Send, with one row per part (-1 left out). */
    std::function<void()> onCancel;
    std::function<void()> onBeforePreview;
    std::function<void (const std::vector<int>&)> onSend;

    const std::vector<int>& getRowChoice() const noexcept { return rowOfPart; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    PartRow* getRow (int index) const noexcept { return index >= 0 && index < (int) rows.size() ? rows[(size_t) index].get() : nullptr; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    const juce::String& getCounterText() const noexcept { return counter; }
    StyledButton& getSendButton() noexcept { return sendButton; }
    StyledButton& getCancelButton() noexcept { return cancelButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    AutoSplitLayout::Card getCardLayout() const;

    /** What a part row's buttons do, by part index. */
    void assignRow (int part, int row);
    void playPart (int part);
    void seekPart (int part, double position);

    /** The window's playback update: follows the preview's file, and ends
        the preview when another file plays, when it stopped after it had
        started, or when it has not started within 25 updates while no
        launch is pending. */
    void updatePreviewPlayback (const AutoSplitPlayback& state);
    int getPreviewIndex() const noexcept { return previewIndex; }
    int getPreviewWaitTicks() const noexcept { return previewWaitTicks; }
    bool hasPreviewStarted() const noexcept { return previewStarted; }

    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void refreshRows();
    void refreshCounter();
    void startPreview (int part, double position);
    void clearPreview();
    bool isPreviewPlaying();
    bool partFileExists (int part) const;
    void queueThumbnail (int part);

    AutoSplitHost& host;
    std::vector<SplitPartDto> parts;
    std::vector<int> rowOfPart;
    juce::StringArray rowLabels;
    juce::String fileName;
    bool partsMode = false;
    juce::String title, subtitle, counter;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<PartRow>> rows;
    StyledButton cancelButton { "Cancel", StyledButton::secondary }, sendButton { "Send", StyledButton::primary };
    int previewIndex = -1;
    int previewWaitTicks = 0;
    bool previewStarted = false;
    juce::ThreadPool thumbnailPool { 1 };
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoSplitOverlay)
};
