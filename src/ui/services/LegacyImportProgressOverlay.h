#pragma once

// Covers the window while the previous generation's data is imported: four
// stage rows (copying, verifying, optimising, compacting) with a check mark,
// a percentage or a moving sweep, the elapsed time and a Cancel button that
// is hidden while the copy is verified (that step cannot stop half-way).
//
// Progress arrives on the message thread through setProgress; a 33 ms timer
// moves the sweep and the clock. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LegacyImportProgressOverlay final : public juce::Component, private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    /** The clock is the system's millisecond counter unless a test gives one. */
    explicit LegacyImportProgressOverlay (Clock clock = {});
    ~LegacyImportProgressOverlay() override;

    std::function<void()> onCancel;

    void setProgress (juce::int64 done, juce::int64 total, int phase);

    /** "mm:ss" of the milliseconds since the overlay was made. */
    juce::String getElapsedText() const;
    static juce::String formatElapsed (juce::uint32 elapsedMs);

    /** A phase shows a percentage when its total is known and it is neither
        the verification nor the compaction. */
    bool isDeterminate() const noexcept;
    float getFraction() const noexcept;
    float getSweepPosition() const noexcept { return sweep; }

    juce::Rectangle<int> getPanelBounds() const;
    StyledButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int panelWidth = 440;
    static constexpr int panelHeight = 300;

private:
    void timerCallback() override;
    void paintStageRow (juce::Graphics& g, juce::Rectangle<int> row, int stage) const;

    StyledButton cancelButton { "legacyImportCancel", StyledButton::secondary };
    juce::int64 done = 0;
    juce::int64 total = 0;
    int phase = 0;
    Clock clock;
    juce::uint32 startMs = 0;
    float sweep = 0.0f;
};
