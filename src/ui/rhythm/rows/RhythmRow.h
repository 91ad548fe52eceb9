#pragma once

// One row of the Rhythm Transform list: a rendered rework or style pattern
// with its picture, play button, detail and drag icons, title and family,
// kept statistics, Save and Send buttons and, for a rework with a
// parameter, the amount slider. The row shows; the panel decides: every
// gesture goes out through a callback with the row's key, and the panel
// answers through setPlaying, setExpanded, setSaved, updateResult and
// showPattern. Message thread only.
//
// States: collapsed (the Result picture, no A/B pills), expanded (orange
// outline, Result / Original pills on the second line), showing the source
// (the open row's picture is the source file's), declined (a status other
// than 0: every action off, the picture dimmed, the refusal text shown).
//
// Width decides the look: from 520 pixels the row has a Kept column and a
// Save text button; below it a save icon on the title line and a summary
// line instead of the Kept column.

#include "ui/rhythm/rows/RhythmRowColumns.h"
#include "ui/rhythm/rows/RhythmRowIconButton.h"
#include "ui/rhythm/rows/RhythmRowModel.h"
#include "ui/rhythm/rows/RhythmRowPlayButton.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SendToStackButton.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class RhythmRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    using KeyCallback = std::function<void (const juce::String& rowKey)>;

    KeyCallback onPlay, onOpen, onToggleExpanded, onSave, onSend, onAmountCommitted, onAmountChanged;
    std::function<void (const juce::String& rowKey, double fraction)> onSeek;
    /** true: the source side of the A/B switch, false: the result. */
    std::function<void (const juce::String& rowKey, bool toSource)> onVersionSwitch;
    /** Starts the drag of the row's file; by default the picture's drag export. */
    std::function<void()> onDragOut;

    /** 96 pixels with an amount parameter, else 72. */
    static int heightFor (const RhythmRowModel& model) { return model.parameter.has_value() ? 96 : 72; }

    explicit RhythmRow (RhythmRowModel model);
    ~RhythmRow() override;

    const RhythmRowModel& getModel() const noexcept { return model; }
    RhythmRowModel& getModel() noexcept { return model; }
    juce::String rowKey() const { return model.rowKey(); }
    juce::String rowFileName() const;
    juce::String narrowSummary() const;

    void setPlaying (bool shouldPlay);
    void setExpanded (bool shouldExpand);
    void setSaved (bool saved);
    bool isExpanded() const noexcept { return expanded; }
    bool isShowingSource() const noexcept { return showingSource; }

    /** A one-row recompute arrived: the new file and picture. */
    void updateResult (const juce::String& previewPath, NotePattern pattern, std::vector<int> marks,
                       std::optional<double> keptShare, int removedSteps);

    /** What the picture shows: the result with its marks, or the source file
        (no marks); the A/B pills follow. */
    void showPattern (const NotePattern& pattern, std::vector<int> marks, bool isSource);
    /** The row's own result, as rendered. */
    void showResult() { showPattern (model.pattern, model.noteMarks, false); }

    /** Enables the Original pill (the open row, when the source has notes). */
    void setOriginalAvailable (bool available) { originalToggle.setEnabled (available); }

    void applyDeclinedState();

    // The parts, for the panel and for tests.
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    RhythmRowPlayButton& getPlayButton() noexcept { return playButton; }
    RhythmRowIconButton& getDetailButton() noexcept { return detailButton; }
    RhythmRowIconButton& getSaveIconButton() noexcept { return saveIconButton; }
    RhythmRowIconButton& getDragButton() noexcept { return dragButton; }
    SendToStackButton& getSendButton() noexcept { return sendButton; }
    StyledButton& getSaveButton() noexcept { return saveButton; }
    PillToggle& getResultToggle() noexcept { return resultToggle; }
    PillToggle& getOriginalToggle() noexcept { return originalToggle; }
    juce::Slider& getAmountKnob() noexcept { return amountKnob; }
    bool hasAmountKnob() const noexcept { return model.parameter.has_value(); }
    bool isKeptColumnShown() const noexcept { return keptShown; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getKeptText() const noexcept { return keptText; }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void call (const KeyCallback& callback) const;
    void refreshThumbnailTexts();
    void setPlayableFromPattern();
    double loopBeatsOf (const NotePattern& pattern) const;

    RhythmRowModel model;
    std::optional<double> pendingSeek;
    NoteThumbnailComponent thumbnail;
    RhythmRowPlayButton playButton;
    RhythmRowIconButton detailButton { RhythmRowIconButton::detailKind };
    RhythmRowIconButton saveIconButton { RhythmRowIconButton::saveKind };
    SendToStackButton sendButton;
    RhythmRowIconButton dragButton { RhythmRowIconButton::dragKind };
    StyledButton saveButton { "Save", StyledButton::secondary };
    PillToggle resultToggle { "Result", PillToggle::chip };
    PillToggle originalToggle { "Original", PillToggle::chip };
    juce::Slider amountKnob { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    bool knobDragging = false;
    juce::String title, familyText, keptText;
    bool expanded = false, showingSource = false, keptShown = false;
    juce::Rectangle<int> titleArea, secondLineArea, keptArea, parameterLabelArea, amountValueArea, refusalArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmRow)
};
